// The idle page: the status line by database role, the information page and the summary
// of a chosen competition.
#include "desk/shell/Competitionsummary.h"
#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Logiclingo.h"
#include "desk/shell/Logicnullstate.h"
#include "shell/ShellTestKit.h"

#include "db/TovoHelpers.h"
#include "support/DeskTestEnv.h"
#include "support/TestEnv.h"
#include "desk/ui/ListBox.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

// Tests the idle page, first its status line as a plain function over a table of cases, then the
// page inside a real main window. The fixture writes a language file, builds the window with a
// fixed installation and shows it, and the tests read the window's widgets. Competition data comes
// from a reader function that a test installs before it activates the page with a chosen handle.
// That reader is set outside the fixture's objects and is cleared after each test. The time zone
// is held at UTC meanwhile, because the import date is shown as local time.
class UtcZone {
public:
    UtcZone()
    {
        const char* tz = std::getenv("TZ");
        // Remembered apart from the value: a TZ that was unset and one that was set but empty
        // would both leave the saved text empty.
        had_ = tz != nullptr;
        if (had_)
            saved_ = tz;
        setenv("TZ", "UTC", 1);
        // Makes the C library take over the new TZ; changing the environment alone need not affect
        // later conversions.
        tzset();
    }
    ~UtcZone()
    {
        if (had_)
            setenv("TZ", saved_.c_str(), 1);
        else
            unsetenv("TZ");
        // Needed after either branch, or later tests in the same process could go on converting in
        // UTC.
        tzset();
    }

private:
    bool had_ = false;
    std::string saved_;
};

TEST(IdleStatusLine, ByDatabaseRoleWithTheImportDateAndARemoteServer)
{
    UtcZone utc;
    struct Case {
        // 1 gives the ice-rink form, 2 the central one, and 0 is a database without a role.
        int role;
        // Empty and "0" both count as no home rink. The code is then left out, which is why
        // "PRIMARY" appears in no expected line.
        const char* rink;
        const char* code;
        // Seconds since 1970, shown to the minute: 1700000000 is 22:13:20 and shows as 22:13, 60
        // shows as 00:01, and 0 shows the word passed in for never.
        long import;
        // Null adds nothing; a name adds a second pair of brackets.
        const char* host;
        const char* line;
    } cases[] = {
        {1, "17", "HRV", 1700000000, nullptr, "[ Icerink HRV, Season 2026, Node 3, Import=14-11-2023 22:13]"},
        // A rink whose home rink is not set yet.
        {1, "", "PRIMARY", 0, nullptr, "[ Icerink (no home rink set), Season 2026, Node 3, Import=never]"},
        {1, "0", "PRIMARY", 0, nullptr, "[ Icerink (no home rink set), Season 2026, Node 3, Import=never]"},
        {2, "", "PRIMARY", 0, nullptr, "[ CENTRAL, Season 2026, Node 3, Import=never]"},
        // A database of neither role says so, with its home rink or without.
        {0, "17", "HRV", 0, nullptr, "[ HOME (no role), Icerink HRV, Season 2026, Node 3, Import=never]"},
        {0, "0", "", 0, nullptr, "[ HOME (no role), Season 2026, Node 3, Import=never]"},
        {0, "", "PRIMARY", 60, nullptr, "[ HOME (no role), Season 2026, Node 3, Import=01-01-1970 00:01]"},
        {2, "", "PRIMARY", 0, "db.example", "[ CENTRAL, Season 2026, Node 3, Import=never][Running on db.example]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogicNullState::statusLine(c.role, c.rink, c.code, 2026, 3, c.import, c.host, "never"), c.line);
}

class IdleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before LogicLingo is built, which reads the language files in its constructor.
        shelltest::writeShellLanguage(root.path(), "English", "");
        TControlAccessor::Parts parts;
        parts.lingo = new LogicLingo(0, true);
        parts.installation.dbRole = 1;
        parts.installation.season = 2026;
        parts.installation.nodeNr = 12;
        // Neither empty nor "0", so the status line takes the form for a rink that is set.
        copyField(parts.installation.ownIcerinkID, "4711");
        form = std::make_unique<TControlAccessor>(parts);   // the idle page is current
        // Needed by the isVisible() checks: Qt reports a child as not visible while its window is
        // not shown.
        form->show();
    }
    void TearDown() override
    {
        // The window goes first, while the reader, the services and the folder are still in place.
        form.reset();
        setCompetitionSummaryReader(nullptr);
    }
    QStringList bigList() const { return form->algListBoxBig->itemTexts(); }

    // Declared first and so destroyed last: the zone holds for the whole life of the window.
    UtcZone utc;
    tovotest::TempRoot root;
    desktest::ScriptedServices services;
    std::unique_ptr<TControlAccessor> form;
};

TEST_F(IdleTest, WithoutACompetitionTheEmblemAndTheInformationShow)
{
    ASSERT_NE(dynamic_cast<LogicNullState*>(form->currentState.get()), nullptr);
    // No rink code without a session: the ice-rink form with an empty code.
    // Never imported: the language's word for it.
    EXPECT_EQ(form->algStaticText->text(), "[ Icerink , Season 2026, Node 12, Import=never]");
    EXPECT_TRUE(form->algImageWRDN->isVisible());
    EXPECT_TRUE(form->algInfoText->isVisible());
    // isHidden() asks about the widget itself, whereas isVisible() is also false when just a
    // parent is hidden.
    EXPECT_TRUE(form->algListBoxBig->isHidden());
    EXPECT_TRUE(form->algPanelButtons->isHidden());
    EXPECT_EQ(form->algInfoText->toPlainText(), "Info line 1\nInfo line 2\nInfo line 3\nInfo line 4\nInfo line 5");
    EXPECT_STREQ(form->currentState->getHelpFile(), "Status.html");
    form->currentState->deactivate();
    EXPECT_TRUE(form->algImageWRDN->isHidden());
    EXPECT_TRUE(form->algInfoText->isHidden());
}

TEST_F(IdleTest, F1WithoutTheHelpFileShowsAMessageNamingIt)
{
    form->activateWindow();
    // Focus, and with it the key press below, depends on the window being active, which the window
    // system may bring about later.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->algMenu->setFocus();
    QTest::keyClick(form->algMenu, Qt::Key_F1);
    EXPECT_TRUE(services.processes.calls().empty());
    ASSERT_EQ(services.messageBox.calls().size(), 1u);
    EXPECT_TRUE(services.messageBox.last().text.contains(QString::fromStdString(root.path() + "/help/Status.html")))
        << services.messageBox.last().text.toStdString();
    // With the file in place F1 starts the viewer with it.
    tovotest::writeFile(root.path() + "/help/Status.html", "<html></html>");
    QTest::keyClick(form->algMenu, Qt::Key_F1);
    ASSERT_EQ(services.processes.calls().size(), 1u);
    // argv[0] is the program, so the page to open is the first argument after it.
    EXPECT_EQ(services.processes.calls()[0].argv[1], root.path() + "/help/Status.html");
    // Still the one box from the first key press: the second adds none.
    EXPECT_EQ(services.messageBox.calls().size(), 1u);
}

TEST_F(IdleTest, ChosenCompetitionShowsItsSummary)
{
    setCompetitionSummaryReader([](TovoSessionControl*, const char* handle, CompetitionSummary& c) {
        // The reader returns true for failure and false for success, so handles other than 900
        // count as unreadable.
        if (std::string(handle) != "900")
            return true;
        c.revision = 3;
        c.code = "NK26";
        c.name = "National allround";
        // Dates are packed as year * 372 + (month - 1) * 31 + (day - 1), where 372 is 12 * 31. So
        // 11 stands for December and 27 for the 28th.
        c.startDate = 2026 * 372 + 11 * 31 + 27;   // 28-12-2026
        // Minutes since midnight: 545 is shown as " 9.05", with a blank in place of a leading
        // zero.
        c.startTime = 9 * 60 + 5;
        c.distances = 4;
        c.groups = 2;
        c.competitors = 48;
        c.icerinkName = "Thialf";
        return false;
    });
    form->competitionSelected = true;
    copyField(form->currentCompetitionHandle, "900");
    // Starts at a value other than 0, so that the check below proves activate() sets it.
    int err = -1;
    LogicNullState idle;
    EXPECT_EQ(idle.activate(err), 0);
    EXPECT_EQ(err, 0);
    // The counts are right-aligned to seven places, so "4" has six blanks before it and "48" five.
    EXPECT_EQ(bigList(), (QStringList{"", "Competition", "", "", "   Code NK26 rev. 3", "   National allround", "",
                                      "   Thialf", "   starts 28-12-2026 at  9.05", "", "      4 distances",
                                      "      2 groups", "     48 competitors"}));
    EXPECT_TRUE(form->algListBoxBig->isVisible());

    // Deactivation with a competition clears the list.
    idle.deactivate();
    EXPECT_TRUE(form->algListBoxBig->isHidden());
    EXPECT_EQ(form->algListBoxBig->count(), 0);

    // A competition that cannot be read.
    copyField(form->currentCompetitionHandle, "901");
    idle.activate(err);
    EXPECT_EQ(bigList(), QStringList{"Unable to retrieve competition data"});
    EXPECT_EQ(tovotest::readFile(root.path() + "/logs/Gui_Errors.log"), "");
}

TEST_F(IdleTest, RevisionZeroShowsNoRevision)
{
    setCompetitionSummaryReader([](TovoSessionControl*, const char*, CompetitionSummary& c) {
        c.code = "K1";
        return false;
    });
    form->competitionSelected = true;
    copyField(form->currentCompetitionHandle, "5");
    int err = 0;
    LogicNullState idle;
    idle.activate(err);
    // Item 4 is read next, so the list must have at least five lines.
    ASSERT_GE(form->algListBoxBig->count(), 5);
    EXPECT_EQ(form->algListBoxBig->itemText(4), "   Code K1");
}

TEST_F(IdleTest, AChoiceInTheBigListStaysIdleAndFocusesTheMenu)
{
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->algListBoxBig->addItem("line");
    // Without a competition the idle page hides this list, and a hidden widget cannot take the
    // focus; the test therefore shows it by hand.
    form->algListBoxBig->show();
    form->algListBoxBig->setFocus();
    form->algListBoxBig->setItemIndex(0);
    LogicDefaultInteraction* idle = form->currentState.get();
    form->OnListBoxMouseDoubleClick(form->algListBoxBig);
    // The same object, not just the same kind of page: the choice must not build a new state.
    EXPECT_EQ(form->currentState.get(), idle);
    EXPECT_EQ(form->algListBoxBig->itemIndex(), -1);
    EXPECT_TRUE(form->algMenu->hasFocus());
    EXPECT_EQ(tovotest::readFile(root.path() + "/logs/Gui_Errors.log"), "");
    EXPECT_TRUE(services.messageBox.calls().empty());
}

} // namespace
