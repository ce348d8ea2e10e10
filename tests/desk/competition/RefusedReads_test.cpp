// Reads the server refuses while a competition page (or the idle page after it) opens or runs
// a step: the page tells the failure through the error report, and neither shows what it did
// not read as read nor stores it. Each case sends one table away for its step; the checks run
// with the table back.
#include "competition/CompetitorPageKit.h"

#include "desk/competition/Logiccompetitionselection.h"
#include "desk/competition/Logicdistanceedit.h"
#include "desk/competition/Logicdrawedit.h"
#include "desk/shell/Logicnullstate.h"

#include "desk/ui/Edit.h"
#include "desk/ui/ListBox.h"

#include <algorithm>
#include <functional>

namespace {

class RefusedReadTest : public cptrtest::CompetitorPageTest {
protected:
    // The menu entry chosen in the menu tree.
    void pick(int menuId)
    {
        form->algMenu->setSelectedNode(form->algMenu->findNode(menuId));
        form->OnMenuMouseClick(form->algMenu);
    }
    std::string competitionColumn(const char* name)
    {
        return db().scalar(std::string("SELECT ") + name + " FROM tbllbcompetitions WHERE cmpID = " + competition);
    }
};

TEST_F(RefusedReadTest, ARefusedReadIsToldAndWhatWasNotReadIsNeitherShownNorStored)
{
    const std::string set = transponderSet("A1");
    const std::string d1 = addDistance(1, 500);
    const std::string skater = competitor(1, person("AB00001", "One"), group(1, {d1}), {set});
    // The competitor has a time.
    tovotest::TestData(db()).add(
        tovotest::HeatRow(competition).id(7001).distance(d1).competitor(skater).pair(1).timeProfile(1).finalTime(40000));
    db().exec("UPDATE tbllbcompetitions SET cmpDrawSettings = 'RPS', cmpDrawClusterSize = 4 WHERE cmpID = " +
              competition);

    const std::string type = competitionColumn("cmpCompetitionType");
    const std::string points = addPointsTable(competition, "Sprint", "5,3,1", 3);
    db().exec("UPDATE tbllbcompetitions SET cmpQVPointsSchemeID = " + points + " WHERE cmpID = " + competition);

    struct Case {
        const char* what;
        const char* table;                // away while step runs
        std::function<void()> step;
        const char* said;                 // the text of the report
        std::function<void()> after;      // with the table back
    };
    const Case cases[] = {
        // The rules shown from an unread competition would be stored over it when the page is left.
        {"draw page", "tbllbcompetitions", [&] { pick(2006); }, "text={getting data of competition}",
         [&] {
             EXPECT_EQ(dynamic_cast<LogicDrawEdit*>(form->currentState.get()), nullptr);
             EXPECT_EQ(competitionColumn("CONCAT(cmpDrawSettings, '/', cmpDrawClusterSize)"), "RPS/4");
         }},
        // A new distance would take its date, start and rink from a competition never read.
        {"distance page", "tbllbcompetitions", [&] { pick(2002); }, "text={getting data of competition}",
         [&] { EXPECT_EQ(dynamic_cast<LogicDistanceEdit*>(form->currentState.get()), nullptr); }},
        // Sets that cannot be listed have no names: read back by name they would be dropped.
        {"transponder sets", "tbltransponders", [&] { ASSERT_NE(openPage(), nullptr); },
         "text={reading transponder sets}",
         [&] {
             save();
             EXPECT_EQ(column("cptTransponderIDs", 1), set);
         }},
        // Heats that cannot be counted: the competitor is not opened, so Delete cannot take one
        // with times.
        {"competitor's heats", "tbllbcompritten",
         [&] {
             LogicCompetitorEdit* page = openPage();
             ASSERT_NE(page, nullptr);
             EXPECT_TRUE(page->isNewRecord);
         },
         "text={getting other Competitor}",
         [&] {
             click("algButtonDelete");
             EXPECT_EQ(competitorCount(), "1");
         }},
        // Distances that cannot be listed: the sheet offers none to time, and says why.
        {"quick times", "tbllbcompdistances",
         [&] {
             db().exec("UPDATE tbllbcompetitions SET cmpCompetitionType = 5 WHERE cmpID = " + competition);
             ASSERT_NE(openPage(), nullptr);
             auto* grid = control<ui::StringGrid>("cptrQuicktimeGrid");
             EXPECT_EQ(grid->rowCount(), 1);
             EXPECT_EQ(grid->cells(0, 0), QString());
         },
         "text={reading the distances for quick times}",
         [&] {
             leave();
             db().exec("UPDATE tbllbcompetitions SET cmpCompetitionType = " + type + " WHERE cmpID = " + competition);
         }},
        // A points table whose name cannot be read is shown empty, said to be unread, and kept
        // by a save: the empty name is no choice of the user's.
        {"points table", "tbllbcompqvpoints",
         [&] {
             pick(2001);
             EXPECT_EQ(shown("compComboBoxPointsTable"), "");
             control<ui::Edit>("compEditName")->setText("Renamed cup");
             save();
         },
         "text={getting the name of the points table}",
         [&] {
             EXPECT_EQ(competitionColumn("cmpCompetitionName"), "Renamed cup");
             EXPECT_EQ(competitionColumn("cmpQVPointsSchemeID"), points);
         }},
        // Times that cannot be counted: no question that says there are none, nothing closed.
        {"close", "tbllbcompritten",
         [&] {
             pick(2503);
             ASSERT_NE(dynamic_cast<LogicCompetitionSelection*>(form->currentState.get()), nullptr);
             services.messageBox.answer(ui::IDYES);
             ui::ListBox* big = form->algListBoxBig;
             ASSERT_GE(big->count(), 1);
             big->setItemIndex(0);
             form->OnListBoxMouseDoubleClick(big);
         },
         "text={counting the times of the competition}",
         [&] {
             const std::vector<std::string> shown = boxes();
             EXPECT_EQ(std::count(shown.begin(), shown.end(), box(8321, 8322)), 0);
             EXPECT_EQ(competitionColumn("cmpDone"), "0");
         }},
        // The own rink's code that cannot be read is told by the idle page, which shows it empty.
        {"idle page", "tblicerinks",
         [&] {
             pick(2006);
             leave();
             ASSERT_NE(dynamic_cast<LogicNullState*>(form->currentState.get()), nullptr);
         },
         "text={getting the code of the own ice rink}", [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = errors().size();
        boxes();
        // A table away under another name refuses every statement on it.
        db().exec(std::string("RENAME TABLE ") + c.table + " TO away");
        c.step();
        db().exec(std::string("RENAME TABLE away TO ") + c.table);
        const std::string said = errors().substr(before);
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        c.after();
        if (form->currentState && !dynamic_cast<LogicNullState*>(form->currentState.get()))
            leave();
    }
}

} // namespace
