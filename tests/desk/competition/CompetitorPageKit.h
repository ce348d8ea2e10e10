/*
 * Starts a test from emptied tables and a few fixed master rows, then lets it build its own data
 * from helpers that return handles as strings, so one result feeds the next: a person, a group and
 * transponder sets go into a competitor. Persons and master rows are written straight to the
 * tables, while groups, competitors and sets pass through the session's createNewRecord. The
 * gesture helpers act on the page that openPage shows, and column and competitorCount read the
 * table back to check what the page stored.
 */
#pragma once
// What the tests of the competitor page share beside the competition pages' kit: an ice-rink
// database whose own rink has the code AB (the prefix of numbers typed with digits), a club,
// two categories and a country, persons with the season's code, groups of the competition,
// competitors and transponder sets made through the library, and the user's gestures on the
// person field.
#include "competition/CompetitionPageKit.h"

#include "desk/competition/Logiccompetitoredit.h"
#include "competition/TovoCompetitorSessionControl.h"
#include "competition/TovoGroupSessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "masterdata/TovoTransponderSessionControl.h"
#include "desk/shell/Qvcombobox.h"
#include "desk/shell/Qvstringgrid.h"
#include "desk/ui/CheckBox.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/StringGrid.h"
#include "support/TestData.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <string>
#include <vector>

namespace cptrtest {

// SetUp repeats this number as a literal for the rink row, so the two must change together.
constexpr int64_t OWN_RINK = 9004;

// A derived fixture with its own SetUp has to call this one before it uses person, which needs the
// season code read there.
class CompetitorPageTest : public comppagetest::CompetitionPageTest {
public:
    static void SetUpTestSuite() { startSuite("cptrpages", 1, OWN_RINK); }

protected:
    void SetUp() override
    {
        // The base runs before the deletes, so rows it may leave in these six tables are gone when
        // the test starts.
        CompetitionPageTest::SetUp();
        for (const char* table : {"tbllbcompetitors", "tblpersons", "tbltransponders", "tblclubs", "tbllbcategories",
                                  "tblcountries"})
            db().exec(std::string("DELETE FROM ") + table);
        // The keys 9004, 41, 37 and 601 return as literals in the helpers or in derived tests; a
        // key changed here alone leaves those rows pointing at nothing.
        tovotest::TestData(db()).add(tovotest::RinkRow(9004).code("AB").number(4).name("Own rink").country(37));
        tovotest::TestData(db()).add(tovotest::ClubRow(41).number(7).code("IJV").name("IJsvereniging"));
        db().exec("INSERT INTO tblcountries (cntID, cntCountryCode, cntCountryNr, cntName1) VALUES (37, 'NED', 1, 'Nederland')");
        db().exec("INSERT INTO tbllbcategories (lbcID, lbcCategoryCode, lbcGender, lbcDescCategory, lbcAgeFrom, lbcAgeTill) "
                  "VALUES (601, 'DS', 0, 'Dames senior', 19, 60), (602, 'HS', 1, 'Heren senior', 19, 60)");
        // Asked of the library instead of fixed, so that persons belong to the season it takes as
        // current.
        season = session->person->getCurrentPersonSeasonCode();
        form->activateWindow();
        // Qt gives keyboard focus only inside the active window; if this fails, the test body is
        // not run.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    LogicCompetitorEdit* openPage()
    {
        // The cast gives null when another page came up. That failure does not stop the test, so
        // the caller must check the pointer before using it.
        auto* page = dynamic_cast<LogicCompetitorEdit*>(open(2004));
        EXPECT_NE(page, nullptr);
        return page;
    }

    // A person with the number; its handle. Further columns as "col = value" pairs.
    std::string person(const std::string& number, const std::string& lastName, const std::string& more = "")
    {
        // The counter rises before use, so the first person is 70001 and the second 70002.
        return tovotest::TestData(db()).add(tovotest::PersonRow(++nextPerson)
                                                .number(number)
                                                .names("Ann", lastName)
                                                .club(41)
                                                .category(601)
                                                .country(37)
                                                .lbClass(2)
                                                .seasonCode(season)
                                                .assign(more));
    }
    // A group of the competition for every category, with the distances in order.
    std::string group(int number, const std::vector<std::string>& distances = {})
    {
        GroupDataRec rec{};
        rec.grpGroupNr = number;
        std::snprintf(rec.grpDescription, sizeof rec.grpDescription, "G%i", number);
        std::snprintf(rec.grpSelCategoryMask, sizeof rec.grpSelCategoryMask, "*");
        std::vector<long long> ids;
        // The encoder takes numbers, so the handles are parsed in their given order; stoll throws
        // on an empty handle.
        for (const std::string& d : distances)
            ids.push_back(std::stoll(d));
        // With -1 as the start value, a failure that leaves err untouched can still be told from
        // code 0 in the message.
        int err = -1;
        // Without distances the field keeps the empty text of the zeroed record.
        if (!ids.empty()) {
            EXPECT_FALSE(session->distance->encodeSelIDs(ids.data(), int(ids.size()), rec.grpDistanceIDs,
                                                         sizeof rec.grpDistanceIDs, err))
                << err;
        }
        char handle[TOVO_HANDLE_SIZE] = {};
        EXPECT_FALSE(session->group->createNewRecord(handle, &rec, competition.data(), 0, err)) << err;
        return handle;
    }
    // Category 601 and club 41 are entered whatever the person's own row says. After a failed
    // creation the test goes on, and an untouched handle comes back empty.
    std::string competitor(int startNumber, const std::string& personHandle, const std::string& groupHandle = "",
                           std::vector<std::string> sets = {}, int trigger = 1)
    {
        CompetitorDataRec rec{};
        rec.cptStartNumber = startNumber;
        std::snprintf(rec.cptPersonID, sizeof rec.cptPersonID, "%s", personHandle.c_str());
        std::snprintf(rec.cptGroupID, sizeof rec.cptGroupID, "%s", groupHandle.c_str());
        std::snprintf(rec.cptCategoryID, sizeof rec.cptCategoryID, "601");
        std::snprintf(rec.cptClubID, sizeof rec.cptClubID, "41");
        // The record is filled for at most four sets. Two handles fill slots 0 and 1 and leave 2
        // and 3 empty; a fifth is dropped silently.
        for (size_t i = 0; i < sets.size() && i < 4; ++i)
            std::snprintf(rec.transponderIDs[i], sizeof rec.transponderIDs[i], "%s", sets[i].c_str());
        rec.cptTriggerCount = trigger;
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = -1;
        EXPECT_FALSE(session->competitor->createNewRecord(handle, &rec, competition.data(), 0, err)) << err;
        return handle;
    }
    // A usable transponder set of that name; its handle.
    std::string transponderSet(const std::string& name, bool usable = true)
    {
        TransponderDataRec rec{};
        std::snprintf(rec.trnSetName, sizeof rec.trnSetName, "%s", name.c_str());
        // The name keeps the two transponders of different sets apart: set 7 gets L7 and R7.
        std::snprintf(rec.trnLeftTransponder, sizeof rec.trnLeftTransponder, "L%s", name.c_str());
        std::snprintf(rec.trnRightTransponder, sizeof rec.trnRightTransponder, "R%s", name.c_str());
        rec.trnStatus = usable;
        TovoResultSet* set = nullptr;
        int err = -1;
        EXPECT_FALSE(session->transponders->createNewRecord(&set, &rec, 0, err)) << err;
        char handle[TOVO_HANDLE_SIZE] = {};
        // The handle has to be copied out before the result set is destroyed, which is up to this
        // caller.
        EXPECT_FALSE(session->transponders->getHandle(set, handle, 0, err)) << err;
        session->destroyResultSet(set);
        return handle;
    }

    TQVComboBox* personCombo() { return control<TQVComboBox>("cptrComboBoxPersID"); }
    // Typed into the person field, which is then left.
    void typePerson(const QString& text)
    {
        // The choice is cleared before the text is set, so the field holds typed text and not a
        // formerly chosen item.
        personCombo()->setItemIndex(-1);
        personCombo()->setEditText(text);
        // Setting the text moves no focus, so the handler for a completed edit is called directly.
        form->OnEditCompleted(personCombo());
    }
    QString hint() { return control<QLabel>("cptrLabelInfo")->text(); }
    std::string column(const char* name, int startNumber)
    {
        return db().scalar(std::string("SELECT ") + name + " FROM tbllbcompetitors WHERE cptCompetitionID = " +
                           competition + " AND cptStartNumber = " + std::to_string(startNumber));
    }
    std::string competitorCount()
    {
        return db().scalar("SELECT COUNT(*) FROM tbllbcompetitors WHERE cptCompetitionID = " + competition);
    }
    // Qt ignores click on a disabled button, so such a call passes without any effect.
    void click(const char* button) { control<QAbstractButton>(button)->click(); }

    int season = 0;
    // GoogleTest makes a new fixture object for each test, so the numbers start again; that works
    // because SetUp empties tblpersons.
    int nextPerson = 70000;
};

} // namespace cptrtest
