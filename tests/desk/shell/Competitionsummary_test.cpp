// The idle page's summary of the chosen competition, read through the competition control on
// a database of the test's own.
#include "desk/shell/Competitionsummary.h"
#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Logiclingo.h"
#include "desk/shell/Logicnullstate.h"
#include "support/ShellDatabase.h"
#include "shell/ShellTestKit.h"

#include "competition/TovoCompetitionSessionControl.h"
#include "db/TovoHelpers.h"
#include "db/TovoSessionControl.h"
#include "support/DeskTestEnv.h"
#include "support/TestData.h"
#include "support/TestEnv.h"
#include "desk/ui/ListBox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Stores one competition with two distances, one group and three competitors in a database of its
// own, then lets the idle page write its summary into the big list box and compares the lines.
// SetUp logs a session in, creates the competition through it and gives that session to the form.
// The test hands over the handle through the form's current competition, once with the stored one
// and once with one that has no record.
class SummaryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::writeShellLanguage(root.path(), "English", "");
        tovotest::TestData(base.db).add(tovotest::RinkRow(21).code("HRV").name("Thialf"));
        int err = -1;
        ASSERT_FALSE(session->startClientSession(err, "admin", "admin", rights)) << err;

        CompetitionDataRec rec{};
        std::strcpy(rec.cmpCompetitionCode, "NK26");
        std::strcpy(rec.cmpCompetitionName, "National allround");
        std::strcpy(rec.cmpIcerinkID, "21");
        rec.cmpRevision = 3;
        // The date is a day count with 372 days to a year and 31 to a month, month and day counted
        // from zero: 2026 * 372 + 11 * 31 + 27 = 754040 reads back as 28-12-2026. The time is
        // minutes since midnight, 545 for 9.05.
        rec.cmpStartDate = 2026 * 372 + 11 * 31 + 27;   // 28-12-2026
        rec.cmpStartTime = 9 * 60 + 5;
        ASSERT_FALSE(session->competition->createNewRecord(handle, &rec, 0, err)) << err;
        std::string c = handle;
        tovotest::TestData data(base.db);
        data.add({tovotest::DistanceRow(tovotest::Sql(c)).id(1), tovotest::DistanceRow(tovotest::Sql(c)).id(2)});
        data.add(tovotest::GroupRow(tovotest::Sql(c)).id(1));
        data.add({tovotest::CompetitorRow(tovotest::Sql(c)).id(1), tovotest::CompetitorRow(tovotest::Sql(c)).id(2),
                  tovotest::CompetitorRow(tovotest::Sql(c)).id(3)});

        TControlAccessor::Parts parts;
        parts.session = session;
        parts.lingo = new LogicLingo(0, true);
        form = std::make_unique<TControlAccessor>(parts);
        form->show();
    }
    void TearDown() override
    {
        form.reset();   // stops and deletes the session it was given
    }

    // Declared before the database, which is built from its path; members are initialised in this
    // order.
    tovotest::TempRoot root;
    desktest::ScriptedServices services;
    shelltest::ShellDatabase base{root.path(), "summary"};
    TovoSessionControl* session = new TovoSessionControl(TOVOSESSION_TOVODESK, TOVO_MIDDLELAYER_VERSION);
    bool rights[256] = {};
    char handle[TOVO_HANDLE_SIZE] = {};
    std::unique_ptr<TControlAccessor> form;
};

TEST_F(SummaryTest, TheChosenCompetitionAsTheLibraryHasIt)
{
    form->competitionSelected = true;
    copyField(form->currentCompetitionHandle, handle);
    int err = -1;
    LogicNullState idle;
    idle.activate(err);
    EXPECT_EQ(form->algListBoxBig->itemTexts(),
              (QStringList{"", "Competition", "", "", "   Code NK26 rev. 3", "   National allround", "", "   Thialf",
                           "   starts 28-12-2026 at  9.05", "", "      2 distances", "      1 groups",
                           "      3 competitors"}));

    // A competition that is not there.
    copyField(form->currentCompetitionHandle, "4711");
    // The same page object is activated again, so the error line must replace the earlier summary
    // instead of following it.
    idle.activate(err);
    EXPECT_EQ(form->algListBoxBig->itemTexts(), QStringList{"Unable to retrieve competition data"});

    CompetitionSummary summary;
    // True is the failure result here: without a first argument there is nothing to read from.
    EXPECT_TRUE(readCompetitionSummary(nullptr, handle, summary));
}

} // namespace
