// The competitor page's grids and batch actions: draw groups per distance position, quick
// times written only where the user changed them, free transponder sets for a new
// competitor and a refused count of the sets in use, the distribution of a range and one
// trigger count for all, and the competitor files in and out with renumbering.
#include "competition/CompetitorPageKit.h"

#include "desk/shell/Importerrordialog.h"
#include "desk/ui/Button.h"
#include "desk/ui/ComboBox.h"
#include "desk/ui/Edit.h"
#include "desk/ui/TreeView.h"

#include <QTimer>

namespace {

using cptrtest::CompetitorPageTest;

// Each test fills the database through the fixture's helpers, opens the page, drives it by control
// name and then compares the stored columns. Two reading habits matter: boxes() gives the message
// boxes since it was last asked, so every expected box has to be read before the next step,
// whereas errors() keeps growing. Texts such as "#201464" are text numbers standing in for
// translated words.
class CompetitorExtraTest : public CompetitorPageTest {
protected:
    // Looks the control up at each call instead of keeping a pointer, so the helper also works
    // after a page has been closed and opened again.
    TQVStringGrid* drawGrid() { return control<TQVStringGrid>("cptrStringGridDrawGroup"); }
    ui::StringGrid* quickGrid() { return control<ui::StringGrid>("cptrQuicktimeGrid"); }
    // The combos count from 1 and the record's transponderIDs from 0, so setCombo(1) goes with the
    // first set of the stored list.
    ui::ComboBox* setCombo(int i) { return control<ui::ComboBox>(("cptrComboBoxTransponderSet" + std::to_string(i)).c_str()); }
    // Joins three columns into one text such as "1/0/40120", the same form as the cases use. The
    // heat goes into the SQL unquoted, so it must be a real id; an empty one would be a syntax
    // error.
    std::string heatColumns(const std::string& heat)
    {
        return db().scalar("SELECT CONCAT(crtTimeProfile, '/', crtTimeValid, '/', crtFinalTime) FROM tbllbcompritten "
                           "WHERE crtID = " + heat);
    }
    // The start numbers of this competition in ascending order, joined by commas, so one
    // comparison shows both which competitors exist and how they are numbered.
    std::string numbers()
    {
        return db().scalar("SELECT GROUP_CONCAT(cptStartNumber ORDER BY cptStartNumber) FROM tbllbcompetitors "
                           "WHERE cptCompetitionID = " + competition);
    }
    // The texts of the import dialog's tree, read while it is shown; the dialog is closed.
    QStringList importTree(std::function<void()> action)
    {
        QStringList texts;
        // The timer has to be queued before the action runs. The action blocks in the modal
        // dialog's own event loop, and that loop is what fires the timer while the dialog is on
        // screen.
        QTimer::singleShot(0, [&] {
            // When no import dialog is the active modal window the texts stay empty; the truncated
            // XML case relies on that, as it expects an empty tree and a message box.
            auto* dialog = qobject_cast<TimportErrorDlg*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            for (ui::TreeNode* node : dialog->errorTree->nodes())
                texts << ui::TreeView::nodeText(node);
            // Ends the dialog's event loop, without which the action below would not return.
            dialog->accept();
        });
        action();
        return texts;
    }
};

TEST_F(CompetitorExtraTest, DrawGroupsAreStoredPerDistancePosition)
{
    const std::string d1 = addDistance(1, 500), d2 = addDistance(2, 1000), d3 = addDistance(3, 1500);
    const std::string three = group(1, {d1, d2, d3});
    // Group 2 gets no distances on purpose; the last part of the test moves competitor 1 into it.
    const std::string none = group(2);
    competitor(1, person("AB00001", "One"), three);
    competitor(2, person("AB00002", "Two"), three);
    LogicCompetitorEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    // No draw groups yet: the grid is hidden until the box is ticked.
    EXPECT_FALSE(drawGrid()->isVisibleTo(form.get()));
    click("CptrCheckBoxDrawingGroups");
    ASSERT_TRUE(drawGrid()->isVisibleTo(form.get()));
    // One header row plus three distances, so a row index equals the distance's position in the
    // group.
    EXPECT_EQ(drawGrid()->rowCount(), 4);
    // Column 0 names the distance as its length with its position in brackets.
    EXPECT_EQ(drawGrid()->cells(0, 3), "1500(3)");
    EXPECT_EQ(drawGrid()->cells(1, 1), "#201464");
    drawGrid()->setCells(1, 3, "#201461");
    save();
    // One letter per position: the two rows left at their default give "A" and the changed third
    // row gives "C".
    EXPECT_EQ(column("cptDrawGroup", 1), "AAC");
    // No preference was typed, so the rankings column stays empty even though draw groups are now
    // stored.
    EXPECT_EQ(column("cptDrawRankings", 1), "");
    // A preference above 25 is held at 25 ('Z').
    drawGrid()->setCells(2, 1, "40");
    save();
    // 'A' + 25 is 'Z'. Positions 2 and 3 have no preference, and nothing follows the letter for
    // them.
    EXPECT_EQ(column("cptDrawRankings", 1), "Z");
    // Puts both grid columns back to what they showed at first. With every row at its default the
    // stored text is empty again rather than "AAA".
    drawGrid()->setCells(1, 3, "#201464");
    drawGrid()->setCells(2, 1, "");
    save();
    EXPECT_EQ(column("cptDrawGroup", 1), "");
    // A group without distances hides the grid, and its old rows go to nobody.
    drawGrid()->setCells(1, 2, "#201463");
    // With the record's own text emptied, a draw group turning up later could come only from the
    // cell just changed in the grid.
    page->record.cptDrawGroup[0] = 0;
    // Finds the second group by its "G2" text, so the test does not depend on the list's order; -1
    // means it is not there and stops the test at the assertion below.
    const int item = [&] {
        ui::ListBox* groups = control<ui::ListBox>("cptrListBoxGroup");
        for (int i = 0; i < groups->count(); ++i)
            if (groups->itemText(i).contains("G2"))
                return i;
        return -1;
    }();
    ASSERT_GE(item, 0);
    control<ui::ListBox>("cptrListBoxGroup")->setItemIndex(item);
    // Calls the form's double click handler directly with the list as sender, which assigns the
    // selected group to the shown competitor.
    form->OnCustomDoubleClick(control<ui::ListBox>("cptrListBoxGroup"));
    EXPECT_FALSE(drawGrid()->isVisibleTo(form.get()));
    save();
    EXPECT_EQ(column("cptGroupID", 1), none);
    // Competitor 2 is still in the group with three distances and has no draw groups stored. If
    // the leftover grid rows were read for it, its text would be filled or the page would count as
    // changed.
    chooseRow(1);
    EXPECT_EQ(std::string(page->record.cptDrawGroup), "");
    EXPECT_FALSE(page->isDataChanged());
}

TEST_F(CompetitorExtraTest, QuickTimesWriteOnlyTheRowsTheUserChanged)
{
    db().exec("UPDATE tbllbcompetitions SET cmpCompetitionType = 5 WHERE cmpID = " + competition);
    // One row of the quick time grid: what is typed, and the distance's heat before and after. A
    // null and an empty text differ: null leaves the cell alone, "" overwrites it.
    struct Case {
        const char* typed;     // null: the row is left as shown
        const char* stored;    // "" no heat; else "profile/valid/time" of the heat
        const char* before;    // the heat the distance has, "" none
    };
    // Times are stored in thousandths of a second: "40.12" becomes 40120, "1:20.5" becomes 60000 +
    // 20500 = 80500, and "1.2.3" is taken as 1 minute and 2.3 seconds, 62300. The untouched 40123
    // rows catch a needless rewrite, since a time written back from two decimals would end as
    // 40120.
    const Case cases[] = {
        {"40.12", "1/0/40120", ""},
        {"1:20.5", "1/0/80500", "1/0/70000"},
        {"-", "0/0/0", "1/0/40000"},
        {"__", "0/0/0", "1/0/40000"},
        {"d", "1/3/0", "1/0/40000"},
        {"DQ", "1/3/0", "1/0/40000"},
        {"NF", "1/2/40000", "1/2/40000"},      // no time: left as it was
        {"", "", ""},                          // empty and no heat: none made
        {"", "0/0/0", "1/0/40000"},            // empty over a heat: no result
        {"abc", "1/0/40000", "1/0/40000"},
        {"61:00", "1/0/40000", "1/0/40000"},
        {"1.2.3", "1/0/62300", "1/0/40000"},   // as the time parser reads it
        {nullptr, "1/2/40123", "1/2/40123"},   // NF with its time, untouched
        {nullptr, "1/0/40123", "1/0/40123"},   // thousandths, untouched
        {nullptr, "1/5/0", "1/5/0"},           // WD, untouched
    };
    const std::string c = competitor(1, person("AB00001", "One"), group(1));
    std::vector<std::string> distances, heats;
    int id = 500;
    // Makes one distance per case, in case order, so that grid row i belongs to cases[i].
    for (size_t i = 0; i < std::size(cases); ++i) {
        distances.push_back(addDistance(int(i) + 1, 500));
        std::string heat;
        // An empty "before" makes no heat, which leaves it to the page to insert one or not.
        if (cases[i].before[0]) {
            heat = std::to_string(++id);
            int p = 0, v = 0, t = 0;
            // Splits "profile/valid/time" into the three numbers the heat row is built from.
            std::sscanf(cases[i].before, "%d/%d/%d", &p, &v, &t);
            tovotest::TestData(db()).add(tovotest::HeatRow(tovotest::Sql(competition))
                                             .id(tovotest::Sql(heat))
                                             .distance(tovotest::Sql(distances.back()))
                                             .competitor(tovotest::Sql(c))
                                             .pair(1)
                                             .timeProfile(p)
                                             .timeValid(v)
                                             .finalTime(t));
        }
        // Pushed for distances without a heat too, as an empty text, to keep the three lists on
        // the same index.
        heats.push_back(heat);
    }
    LogicCompetitorEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    // This grid has no header row: the count equals the number of cases and rows start at 0,
    // unlike the draw group grid.
    ASSERT_EQ(quickGrid()->rowCount(), int(std::size(cases)));
    // Quick times are locked until the check box is ticked; the button follows it.
    EXPECT_FALSE(control<ui::Button>("cptrQuicktimeButtonSetTime")->isEnabled());
    click("cptrQuickTimeCheckBoxEnableEdit");
    EXPECT_TRUE(control<ui::Button>("cptrQuicktimeButtonSetTime")->isEnabled());
    // Null cases are skipped so that their cells keep exactly what the page put there.
    for (size_t i = 0; i < std::size(cases); ++i)
        if (cases[i].typed)
            quickGrid()->setCells(1, int(i), cases[i].typed);
    // Must be queued before the click that draws a lane. One number is enough, because of the two
    // distances without a heat only the one with "40.12" gets a heat.
    services.random.push(3);   // below 5 modulo 10: the outer lane for the one heat made
    click("cptrQuicktimeButtonSetTime");
    // One box for the whole click, although both "abc" and "61:00" leave their heats as they were.
    EXPECT_EQ(boxes(), std::vector<std::string>{box(201347, 8002)});
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].typed ? cases[i].typed : "(untouched)");
        // Distances that had a heat are checked by its id, so a heat replaced by another row would
        // be noticed.
        if (!heats[i].empty()) {
            EXPECT_EQ(heatColumns(heats[i]), cases[i].stored);
            continue;
        }
        // Without an earlier heat the id is unknown, so the rows of the distance are counted: one
        // where a result is expected, none for the empty cell.
        const std::string made = db().scalar("SELECT COUNT(*) FROM tbllbcompritten WHERE crtDistanceID = " + distances[i]);
        EXPECT_EQ(made, cases[i].stored[0] ? "1" : "0");
        if (cases[i].stored[0]) {
            // The new heat also carries the lane that came from the queued 3, stored as track 1,
            // and timing mode 4.
            EXPECT_EQ(db().scalar("SELECT CONCAT(crtTimeProfile, '/', crtTimeValid, '/', crtFinalTime, ' ', crtTrack, "
                                  "' ', crtETMode) FROM tbllbcompritten WHERE crtDistanceID = " + distances[i]),
                      std::string(cases[i].stored) + " 1 4");
        }
    }
    EXPECT_EQ(quickGrid()->cells(1, 0), "40.12");
}

// Times the server refuses to store, over a heat and as a new one, are told once, after every
// row was tried; the heats stay as they were.
TEST_F(CompetitorExtraTest, QuickTimesTheServerRefusesAreReportedOnce)
{
    db().exec("UPDATE tbllbcompetitions SET cmpCompetitionType = 5 WHERE cmpID = " + competition);
    const std::string c = competitor(1, person("AB00001", "One"), group(1));
    const std::string d1 = addDistance(1, 500), d2 = addDistance(2, 500);
    // This heat sends the first distance down the update path; the second distance has none and
    // goes down the insert path.
    const std::string heat = tovotest::TestData(db()).add(
        tovotest::HeatRow(competition).id(501).distance(d1).competitor(c).pair(1).timeProfile(1).finalTime(40000));
    // SQLSTATE 45000 makes the server abort the statement that fired the trigger. The triggers
    // come after the fixture's own rows, since the heat above could not be inserted otherwise.
    for (const char* when : {"UPDATE", "INSERT"})
        db().exec(std::string("CREATE TRIGGER refuse_") + when + "_heats BEFORE " + when +
                  " ON tbllbcompritten FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
    ASSERT_NE(openPage(), nullptr);
    click("cptrQuickTimeCheckBoxEnableEdit");
    quickGrid()->setCells(1, 0, "41.00");
    quickGrid()->setCells(1, 1, "42.00");
    // The insert is refused, but the lane is drawn for the new heat, so a number is queued here as
    // well.
    services.random.push(3);
    click("cptrQuicktimeButtonSetTime");
    // Dropped before the checks, so that no later database work runs into them.
    for (const char* when : {"UPDATE", "INSERT"})
        db().exec(std::string("DROP TRIGGER refuse_") + when + "_heats");
    const std::string said = errors();
    const size_t at = said.find("storing quick times");
    EXPECT_NE(at, std::string::npos) << said;
    // The second search starts one past the first hit, so a repeat would be found. Had the first
    // search failed, at + 1 wraps round to 0 and this check simply searches the whole text again.
    EXPECT_EQ(said.find("storing quick times", at + 1), std::string::npos) << said;
    EXPECT_EQ(boxes().size(), 1u);   // the report, and no time went unread
    EXPECT_EQ(heatColumns(heat), "1/0/40000");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tbllbcompritten WHERE crtDistanceID = " + d2), "0");
}

TEST_F(CompetitorExtraTest, ANewCompetitorGetsFreeSetsOnceSetsAreInUse)
{
    const std::string g = group(1);
    const std::string s1 = transponderSet("A1"), s2 = transponderSet("A2"), s3 = transponderSet("A3");
    // Made with false, and accordingly absent from the combo lists checked below.
    transponderSet("X9", false);
    competitor(1, person("AB00001", "One"), g);
    // Two persons who are not yet competitors, so that new competitors can be entered for them.
    person("AB00002", "Two");
    person("AB00003", "Three");
    LogicCompetitorEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    // No set in use in the competition: none given.
    add();
    EXPECT_EQ(std::string(page->record.transponderIDs[0]), "");
    EXPECT_EQ(page->record.cptTriggerCount, 0);
    // Drops the new record, so that choosing the first row does not try to store it.
    restore();
    chooseRow(0);
    // The list is filled when the combo drops down, so the handler is called by hand before the
    // items are read or selected.
    setCombo(1)->OnDropDown(setCombo(1));
    EXPECT_EQ(setCombo(1)->itemTexts(), (QStringList{"", "A1", "A2", "A3"}));
    // Index 0 is the empty choice, so 2 is "A2"; in the second combo index 1 is "A1". The sets are
    // stored in the order of the combos, not of their names, hence s2 before s1 below.
    setCombo(1)->setItemIndex(2);
    setCombo(2)->OnDropDown(setCombo(2));
    // A set another combo shows comes after the separator.
    EXPECT_EQ(setCombo(2)->itemTexts(), (QStringList{"", "A1", "A3", "---", "A2"}));
    setCombo(2)->setItemIndex(1);
    type("cptrEditTriggerCount", "5");
    save();
    // Two sets and trigger count 5: stored with 2.
    EXPECT_EQ(column("cptTransponderIDs", 1), s2 + "," + s1);
    EXPECT_EQ(column("cptTriggerCount", 1), "2");
    add();
    // A1 and A2 are now taken by competitor 1, which leaves A3 as the one free set.
    EXPECT_EQ(std::string(page->record.transponderIDs[0]), s3);
    EXPECT_EQ(std::string(page->record.transponderIDs[1]), "");   // only one free set left
    // The new record starts with trigger count 2 although it holds one set; the count is brought
    // down to 1 when it is stored.
    EXPECT_EQ(page->record.cptTriggerCount, 2);
    typePerson("2");
    save();
    EXPECT_EQ(column("cptTransponderIDs", 2), s3);
    // The stored trigger count is at most the number of sets.
    EXPECT_EQ(column("cptTriggerCount", 2), "1");
}

TEST_F(CompetitorExtraTest, RefusedListsOfThePersonsAndOfTheSetsInUseAreReported)
{
    const std::string g = group(1);
    competitor(1, person("AB00001", "One"), g, {transponderSet("A1")});
    competitor(2, person("AB00002", "Two"), g);
    // The person list is read as the page opens.
    db().exec("RENAME TABLE tblpersons TO away_persons");
    // The table is away just while the page opens and is renamed back before the assertion, so a
    // failed opening does not leave the database without its persons.
    LogicCompetitorEdit* page = openPage();
    db().exec("RENAME TABLE away_persons TO tblpersons");
    ASSERT_NE(page, nullptr);
    EXPECT_NE(errors().find("title={Person selection}, text={accessing the Database}"), std::string::npos)
        << errors();
    // The sets in use are counted for a new competitor, which then gets none.
    db().exec("ALTER TABLE tbllbcompetitors RENAME COLUMN cptTransponderIDs TO away_sets");
    // Here a single column is renamed, so the query naming it fails while the table itself
    // remains.
    add();
    db().exec("ALTER TABLE tbllbcompetitors RENAME COLUMN away_sets TO cptTransponderIDs");
    EXPECT_NE(errors().find("title={Transponder sets}, text={accessing the Database}"), std::string::npos)
        << errors();
    // Competitor 1 has A1 stored, yet after the refused query the list of sets in use is empty and
    // no set is proposed.
    EXPECT_TRUE(page->transponderUse.empty());
    EXPECT_EQ(std::string(page->record.transponderIDs[0]), "");
}

TEST_F(CompetitorExtraTest, DistributionAndOneTriggerCountForAll)
{
    const std::string g = group(1);
    std::vector<std::string> sets;
    // Names T10 to T20 have the same length, so sorting by name keeps the order of creation and
    // combo index i is sets[i].
    for (int i = 0; i < 11; ++i)
        sets.push_back(transponderSet("T" + std::to_string(10 + i)));
    for (int i = 1; i <= 4; ++i)
        competitor(i * 10, person("AB0000" + std::to_string(i), "P" + std::to_string(i)), g);
    LogicCompetitorEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    ui::ComboBox* from = control<ui::ComboBox>("transponderFromCombo");
    ui::ComboBox* to = control<ui::ComboBox>("transponderToCombo");
    // Eleven items for eleven sets: these two combos have no empty choice.
    ASSERT_EQ(from->count(), 11);
    // Three refusals follow, each with its own message: no start chosen, a start without an end,
    // and an end (4) before the start (5).
    click("AutoDistributeButton");
    EXPECT_EQ(boxes(), std::vector<std::string>{box(201341, 201344)});
    from->setItemIndex(5);
    click("AutoDistributeButton");
    EXPECT_EQ(boxes(), std::vector<std::string>{box(201342, 201344)});
    to->setItemIndex(4);
    click("AutoDistributeButton");
    EXPECT_EQ(boxes(), std::vector<std::string>{box(201340, 201344)});
    // A pending change is stored before the sets are handed out.
    type("cptrEditClass", "9");
    // Sets 3 to 10 are eight, exactly what four competitors with two sets each need, so both ends
    // of the range count.
    from->setItemIndex(3);
    to->setItemIndex(10);
    type("SetCountEdit", "2");
    click("AutoDistributeButton");
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(column("cptClass", 10), "9");
    // Competitors are served by start number with consecutive sets: number 10 gets sets 3 and 4,
    // number 40 gets sets 9 and 10.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(column("cptTransponderIDs", (i + 1) * 10), sets[size_t(3 + 2 * i)] + "," + sets[size_t(4 + 2 * i)]);
    // The page's record shows the new sets too, so a later save does not put the old ones back.
    EXPECT_EQ(std::string(page->record.transponderIDs[0]), sets[3]);
    // Five competitors need ten sets: 3 to 10 holds eight.
    competitor(50, person("AB00005", "P5"), g);
    // Taken before the click to show that a range that is too short changes nothing at all, not
    // even for the four competitors it could serve.
    const std::string before = db().scalar("SELECT GROUP_CONCAT(cptTransponderIDs) FROM tbllbcompetitors");
    click("AutoDistributeButton");
    EXPECT_EQ(boxes(), std::vector<std::string>{box(201343, 201344)});
    EXPECT_EQ(db().scalar("SELECT GROUP_CONCAT(cptTransponderIDs) FROM tbllbcompetitors"), before);

    struct Case {
        const char* typed;
        std::string stored;   // every competitor's trigger count afterwards
        std::vector<std::string> box;
    };
    // The cases build on each other's rows. "5" is passed over without a message and leaves the
    // twos, while text and an empty field bring a box. "4" is stored for everyone, though
    // competitors 10 to 40 have two sets each: the limit a normal save applies does not hold here.
    const Case cases[] = {
        {"2", "2,2,2,2,2", {}},
        {"5", "2,2,2,2,2", {}},
        {"abc", "2,2,2,2,2", {box(201345, 201344)}},
        {"", "2,2,2,2,2", {box(201345, 201344)}},
        {"4", "4,4,4,4,4", {}},
        {"1", "1,1,1,1,1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        type("cptrEditTriggerCount", c.typed);
        click("SetAllButton");
        EXPECT_EQ(boxes(), c.box);
        EXPECT_EQ(db().scalar("SELECT GROUP_CONCAT(cptTriggerCount ORDER BY cptStartNumber) FROM tbllbcompetitors"),
                  c.stored);
        // The shown competitor was read anew: nothing to store.
        type("cptrEditTriggerCount", QString::number(page->record.cptTriggerCount));
        // The field may still hold a refused text such as "abc", which would itself be a change;
        // that is why the record's own count is typed back first.
        EXPECT_FALSE(page->isDataChanged());
    }
}

TEST_F(CompetitorExtraTest, RenumberingSavesFirstAndKeepsTheRow)
{
    const std::string g = group(1);
    struct Case {
        std::vector<int> before;
        int from, to, step;
        const char* after;
    };
    // Numbers from "from" upward are renumbered, starting at "to". In the first case 10, 12 and 20
    // become 101, 103 and 105. In the second, new number 6 was in use, but its holder moves as
    // well. In the third, 6 would become 2, which a competitor below the range keeps, so nothing
    // changes.
    const Case cases[] = {
        {{1, 5, 10, 12, 20}, 10, 101, 2, "1,5,101,103,105"},
        {{1, 2, 6}, 1, 5, 1, "5,6,7"},
        {{1, 2, 6, 8}, 3, 2, 1, "1,2,6,8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        db().exec("DELETE FROM tbllbcompetitors");
        int n = 0;
        for (int number : c.before)
            competitor(number, person("AB1" + std::to_string(1000 + number) + std::to_string(n++).substr(0, 0), "R"), g);
        // The page is opened after the competitors are in place, since it reads them on opening.
        LogicCompetitorEdit* page = openPage();
        ASSERT_NE(page, nullptr);
        type("cptrExtraEditFrom", QString::number(c.from));
        type("cptrExtraEditTo", QString::number(c.to));
        type("cptrExtraEditInterval", QString::number(c.step));
        click("cptrExtraButtonRenumber");
        EXPECT_EQ(numbers(), c.after);
        leave();
        // Number 1 occurs in every case and gives the same person code each time, so the persons
        // have to go before the next round.
        db().exec("DELETE FROM tblpersons");
    }
    // A pending change is stored first; a change that cannot be stored stops the renumbering.
    db().exec("DELETE FROM tbllbcompetitors");
    competitor(1, person("AB00001", "One"), g);
    competitor(2, person("AB00002", "Two"), g);
    LogicCompetitorEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    type("cptrEditClass", "5");
    type("cptrExtraEditFrom", "1");
    type("cptrExtraEditTo", "11");
    type("cptrExtraEditInterval", "1");
    click("cptrExtraButtonRenumber");
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(numbers(), "11,12");
    // The class typed before the renumbering is found under the new number 11, so the edit was
    // stored and not lost when the list was read again.
    EXPECT_EQ(column("cptClass", 11), "5");
    EXPECT_EQ(page->listIndex, 0);
    // A new competitor with a number but no person cannot be stored. Had the renumbering gone on,
    // the numbers would have become 40 and 41.
    add();
    type("cptrEditStartNo", "30");
    type("cptrExtraEditTo", "40");
    click("cptrExtraButtonRenumber");
    EXPECT_EQ(numbers(), "11,12");
}

// Numbers that would collide change nothing and say nothing, as the list shows it; a
// renumbering the server refuses is told. Either way the numbers stay.
TEST_F(CompetitorExtraTest, ARefusedRenumberingIsReportedACollidingOneIsNot)
{
    const std::string g = group(1);
    competitor(1, person("AB00001", "One"), g);
    competitor(2, person("AB00002", "Two"), g);
    competitor(6, person("AB00006", "Six"), g);
    const struct {
        const char* what;
        const char* from;
        const char* to;
        const char* reported;   // "" nothing
    } cases[] = {
        {"collision", "3", "2", ""},
        {"refused", "1", "11", "renumbering competitors"},
    };
    ASSERT_NE(openPage(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The trigger exists just for the refused case, whose numbers 11, 12 and 13 are free, so
        // nothing but the server can stop it.
        if (c.reported[0])
            db().exec("CREATE TRIGGER refuse_renumbering BEFORE UPDATE ON tbllbcompetitors FOR EACH ROW "
                      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
        // errors() holds everything reported so far; its length is kept so that the text of this
        // round can be cut out.
        const size_t before = errors().size();
        type("cptrExtraEditFrom", c.from);
        type("cptrExtraEditTo", c.to);
        type("cptrExtraEditInterval", "1");
        click("cptrExtraButtonRenumber");
        // IF EXISTS is needed because the collision round made no trigger.
        db().exec("DROP TRIGGER IF EXISTS refuse_renumbering");
        const std::string said = errors().substr(before);
        if (c.reported[0])
            EXPECT_NE(said.find(c.reported), std::string::npos) << said;
        else
            EXPECT_EQ(said, "");
        EXPECT_EQ(numbers(), "1,2,6");
    }
}

TEST_F(CompetitorExtraTest, CompetitorFilesInAndOut)
{
    const std::string d = addDistance(1, 500);
    const std::string g = group(1, {d});
    competitor(1, person("AB00001", "One"), g);
    competitor(2, person("AB00002", "Two"), g);
    // Not a competitor yet; the text file further down brings this person in.
    person("AB00003", "Three");
    LogicCompetitorEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    tovotest::TempDir dir;
    // The export proposes a safe name made of the competition's code, and can be read again.
    db().exec("UPDATE tbllbcompetitions SET cmpCompetitionCode = 'H/X:1' WHERE cmpID = " + competition);
    // Both formats, chosen by the file's extension; "XML" in capitals has to be recognised too.
    for (const std::string name : {"out.XML", "out.txt"}) {
        SCOPED_TRACE(name);
        // The answer of the file dialog is queued before the click that opens it.
        services.fileDialogs.choose(QString::fromStdString(dir.file(name)));
        click("cptrExtraButtonExport");
        // The slash and the colon of "H/X:1" cannot stand in a file name and each became an
        // underscore.
        EXPECT_EQ(services.fileDialogs.last().fileName, "H_X_1");
        EXPECT_EQ(boxes(), std::vector<std::string>{});
        // Empties the table behind the page's back, so the numbers found after the import can come
        // only from the file.
        db().exec("DELETE FROM tbllbcompetitors");
        services.fileDialogs.choose(QString::fromStdString(dir.file(name)));
        // The trigger count in the field at the moment of the import is given to the imported
        // competitors.
        type("cptrEditTriggerCount", "3");
        const QStringList tree = importTree([&] { click("cptrExtraButtonImport"); });
        EXPECT_TRUE(tree.filter("#").size() >= 1) << tree.join("|").toStdString();
        EXPECT_EQ(numbers(), "1,2");
        EXPECT_EQ(column("cptTriggerCount", 2), "3");
        // The page shows the lowest start number, on its row.
        EXPECT_EQ(page->listIndex, 0);
        EXPECT_EQ(page->record.cptStartNumber, 1);
    }
    // An export that cannot be written says so.
    services.fileDialogs.choose(QString::fromStdString(dir.file("none/out.xml")));
    click("cptrExtraButtonExport");
    EXPECT_EQ(boxes(), std::vector<std::string>{box(201346, 201314)});

    db().exec("DELETE FROM tbllbcompetitors");
    competitor(1, person("AB00005", "Five"), g);
    struct Case {
        const char* what;
        const char* name;
        std::string text;
        const char* tree;     // the tree's texts, joined by "|"
        std::vector<std::string> box;
        const char* numbers;  // start numbers afterwards
    };
    // The rows stay from one case to the next, so the numbers add up: 3, then 9. The tree shows a
    // heading with its count for each kind of message, followed by the line number and the person
    // code. The four text lines bring in person 3, meet a competitor who is already there, name an
    // unknown person, and fail to be read.
    const Case cases[] = {
        {"text, a message of every kind", "in.txt",
         "AB00003\t1\t3\r\nAB00005\t1\t7\r\nZZ99999\t1\t8\r\nAB00004\tx\t9\tTOOLONG\r\n",
         "#220004 (1)|#220001 2: AB00005|#220005 (1)|#220001 3: ZZ99999|#220002 (1)|#220001 1: AB00003|#220003 (1)|"
         "#220001 4",
         {}, "1,3"},
        {"an XML file named in capitals", "in.XML",
         "<?xml version=\"1.0\"?><competition><competitors><competitor><startno>9</startno><natrefno>AB00002</natrefno>"
         "<distancesetid>1</distancesetid></competitor></competitors></competition>",
         "#220002 (1)|#220001 1: AB00002", {}, "1,3,9"},
        {"truncated XML", "cut.xml", "<?xml version=\"1.0\"?><competition><competitors><competitor><natrefno>AB0",
         "", {box(201348, 201313)}, "1,3,9"},
        {"an external entity is not fetched", "ent.xml",
         "<?xml version=\"1.0\"?><!DOCTYPE c [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><competition><competitors>"
         "<competitor><startno>20</startno><natrefno>&x;</natrefno></competitor></competitors></competition>",
         "#220005 (1)|#220001 1: &x;", {}, "1,3,9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tovotest::writeFile(dir.file(c.name), c.text);
        services.fileDialogs.choose(QString::fromStdString(dir.file(c.name)));
        const QStringList tree = importTree([&] { click("cptrExtraButtonImport"); });
        // For the entity case the code stays the literal "&x;", which matches no person.
        EXPECT_EQ(tree.join("|").toStdString(), c.tree);
        EXPECT_EQ(boxes(), c.box);
        EXPECT_EQ(numbers(), c.numbers);
    }
    // A competitor the database refuses.
    db().exec("CREATE TRIGGER cptr_refuse BEFORE INSERT ON tbllbcompetitors FOR EACH ROW "
              "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
    // The person has to exist, otherwise the line would be turned down as unknown before the
    // insert is tried.
    tovotest::writeFile(dir.file("refused.txt"), "AB00004\t1\t30\r\n");
    person("AB00004", "Four");
    services.fileDialogs.choose(QString::fromStdString(dir.file("refused.txt")));
    const QStringList tree = importTree([&] { click("cptrExtraButtonImport"); });
    db().exec("DROP TRIGGER cptr_refuse");
    // Compares just the heading and its count, 11 characters; what follows is left open.
    EXPECT_EQ(tree.join("|").toStdString().substr(0, 11), "#220006 (1)");
    EXPECT_EQ(numbers(), "1,3,9");
}

} // namespace
