// The pair page: lanes typed by start number and by reference number, a typing error that keeps
// the stored heat, insert, add, delete and swap, the first pair number as one unit, a timed lane
// that is not overwritten, the distance chosen and remembered; and the extra tab: copy and
// paste of a start list with what it refuses, swap all, compact, continue the numbering, the
// drawing files written and read back into another competition, and the presentation's speed.
#include "competition/PairPageKit.h"

#include "desk/competition/Logicpairedit.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "db/TovoConfig.h"
#include "desk/shell/Numedit.h"
#include "desk/ui/CheckBox.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/TabSheet.h"

#include <filesystem>
#include <functional>
#include <tuple>

namespace {

using pairpagetest::Rows;

class PairPageTest : public pairpagetest::PairPageTest {
protected:
    LogicPairEdit* openPage() { return openMenu<LogicPairEdit>(2005); }

    ui::ComboBox* lane(const char* name) { return control<ui::ComboBox>(name); }
    // Typed into a lane field and, when leave, the field left.
    void typeLane(const char* name, const QString& text, bool leave = true)
    {
        lane(name)->setEditText(text);
        if (leave)
            form->OnEditCompleted(lane(name));
    }
    QStringList pairLines() { return control<ui::ListBox>("pairListBoxPairs")->itemTexts(); }
    QString pairNumber() { return control<QLabel>("pairLabelNo")->text(); }
    void choosePair(int item) { click(control<ui::ListBox>("pairListBoxPairs"), item); }
    void press(const char* button) { control<ui::Button>(button)->click(); }
};

TEST_F(PairPageTest, LanesAreTypedByStartNumberOrReferenceNumberAndSaved)
{
    const std::string d1 = distanceFrom(1, 1);
    for (int n = 1; n <= 4; ++n)
        skater(n);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    LogicPairEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(form->algStaticText->text(), "#9106: HEX (Test cup)");
    EXPECT_EQ(form->algTabCtrlData->activePage()->caption(), "#201400");
    EXPECT_EQ(pairLines(), QStringList{});
    EXPECT_EQ(pairNumber(), "#201407: 1");
    EXPECT_EQ(lane("pairComboBoxInner")->count(), 4);

    // Enter goes on from the inner lane to the outer one, and from there to Add on a new pair.
    typeLane("pairComboBoxInner", "1");
    EXPECT_EQ(lane("pairComboBoxInner")->text(), named(1));
    char enter = 13;
    page->onCustomKeyPress(lane("pairComboBoxInner"), enter);
    EXPECT_EQ(enter, 0);
    typeLane("pairComboBoxOuter", "ab2");   // a reference number, as the library normalises it
    EXPECT_EQ(lane("pairComboBoxOuter")->text(), named(2));
    enter = 13;
    page->onCustomKeyPress(lane("pairComboBoxOuter"), enter);
    EXPECT_TRUE(form->algButtonAdd->hasFocus());
    save();
    EXPECT_EQ(pairsOf(d1), (Rows{"1:1/2"}));
    EXPECT_EQ(pairLines().size(), 1);
    EXPECT_TRUE(pairLines().at(0).contains("Skater 1"));

    // Add opens pair 2; a start number typed and saved without leaving the field counts too.
    add();
    EXPECT_EQ(pairNumber(), "#201407: 2");
    typeLane("pairComboBoxInner", "3", false);
    save();
    EXPECT_EQ(pairsOf(d1), (Rows{"1:1/2", "2:3/-"}));
    // An existing pair: Enter in the outer lane goes to Save.
    enter = 13;
    page->onCustomKeyPress(lane("pairComboBoxOuter"), enter);
    EXPECT_TRUE(form->algButtonSave->hasFocus());
    // A competitor who skates in another pair moves into this one.
    typeLane("pairComboBoxOuter", "1");
    save();
    EXPECT_EQ(pairsOf(d1), (Rows{"1:-/2", "2:3/1"}));
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(errors(), "");
}

TEST_F(PairPageTest, ATypingErrorKeepsTheStoredCompetitorAndSaysSo)
{
    const std::string d1 = distanceFrom(1, 1);
    for (int n = 1; n <= 3; ++n)
        skater(n);
    pairs(d1, {{1, 1, 2}});
    ASSERT_NE(openPage(), nullptr);
    const struct {
        const char* what;
        const char* typed;
        bool leave;
    } cases[] = {
        {"an unknown start number, field left", "99", true},
        {"an unknown start number, saved at once", "77", false},
        {"an unknown reference number", "ZZ99999", false},
        {"no number at all", "-", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        services.beeper.clear();
        typeLane("pairComboBoxInner", c.typed, c.leave);
        save();
        EXPECT_EQ(boxes(), (std::vector<std::string>{box(201454, 201453)}));
        EXPECT_EQ(lane("pairComboBoxInner")->text(), named(1));
        EXPECT_EQ(pairsOf(d1), (Rows{"1:1/2"}));
        // Leaving the field beeps too.
        EXPECT_EQ(services.beeper.count(), c.leave ? 1 : 0);
    }
    // Emptying a lane on purpose takes its heat away.
    typeLane("pairComboBoxInner", "");
    save();
    EXPECT_EQ(pairsOf(d1), (Rows{"1:-/2"}));
    EXPECT_EQ(boxes(), std::vector<std::string>{});
}

TEST_F(PairPageTest, InsertAddDeleteAndSwapWorkOnTheShownPair)
{
    const std::string d1 = distanceFrom(1, 1);
    for (int n = 1; n <= 6; ++n)
        skater(n);
    pairs(d1, {{1, 1, 2}, {2, 3, 4}});
    LogicPairEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    choosePair(1);
    EXPECT_EQ(pairNumber(), "#201407: 2");

    // Insert before pair 2, and fill the new empty pair.
    form->algButtonInsert->click();
    EXPECT_EQ(pairsOf(d1), (Rows{"1:1/2", "3:3/4"}));
    EXPECT_EQ(pairNumber(), "#201407: 2");
    EXPECT_EQ(lane("pairComboBoxInner")->text(), "");
    typeLane("pairComboBoxInner", "5");
    // The silent save when another pair is chosen.
    choosePair(0);
    EXPECT_EQ(pairsOf(d1), (Rows{"1:1/2", "2:5/-", "3:3/4"}));

    // Swap the lanes of pair 1: the heats stay, only their lanes change.
    const std::string heatsBefore = db().scalar("SELECT GROUP_CONCAT(crtID ORDER BY crtID) FROM tbllbcompritten");
    press("pairButtonSwap");
    save();
    EXPECT_EQ(pairsOf(d1), (Rows{"1:2/1", "2:5/-", "3:3/4"}));
    EXPECT_EQ(db().scalar("SELECT GROUP_CONCAT(crtID ORDER BY crtID) FROM tbllbcompritten"), heatsBefore);

    // Add at the end, then Delete drops the new pair unsaved and touches no stored one.
    add();
    EXPECT_EQ(pairNumber(), "#201407: 4");
    typeLane("pairComboBoxInner", "6");
    remove();
    EXPECT_EQ(pairsOf(d1), (Rows{"1:2/1", "2:5/-", "3:3/4"}));
    EXPECT_EQ(boxes(), std::vector<std::string>{});

    // Delete of pair 2 moves the later pairs down.
    choosePair(1);
    remove();
    EXPECT_EQ(pairsOf(d1), (Rows{"1:2/1", "2:3/4"}));
    EXPECT_EQ(pairLines().size(), 2);
    EXPECT_EQ(errors(), "");
}

// A new pair whose save the server refuses stays the new pair: the next save stores it as
// such and leaves the pair the library names in its place alone.
TEST_F(PairPageTest, ARefusedNewPairStaysNewAndTakesNoOtherPairsPlace)
{
    const std::string d1 = distanceFrom(1, 1);
    for (int n = 1; n <= 3; ++n)
        skater(n);
    pairs(d1, {{1, 1, 2}});
    ASSERT_NE(openPage(), nullptr);
    add();
    typeLane("pairComboBoxInner", "3");
    refuse("INSERT", "tbllbcompritten");
    save();
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_NE(errors().find("saving pair data, will try to continue"), std::string::npos);
    EXPECT_EQ(pairsOf(d1), (Rows{"1:1/2"}));
    EXPECT_EQ(pairNumber(), "#201407: 2");
    EXPECT_EQ(lane("pairComboBoxInner")->text(), named(3));

    db().exec("DROP TRIGGER refuse_INSERT_tbllbcompritten");
    save();
    EXPECT_EQ(pairsOf(d1), (Rows{"1:1/2", "2:3/-"}));
    EXPECT_EQ(pairLines().size(), 2);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
}

// Walking the pairs with the keyboard keeps the focus in the pair list.
TEST_F(PairPageTest, ChoosingAPairLeavesTheFocusInThePairList)
{
    const std::string d1 = distanceFrom(1, 1);
    for (int n = 1; n <= 4; ++n)
        skater(n);
    pairs(d1, {{1, 1, 2}, {2, 3, 4}});
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_NE(openPage(), nullptr);
    auto* list = control<ui::ListBox>("pairListBoxPairs");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(pairNumber(), "#201407: 2");
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(marked(), 0);
}

TEST_F(PairPageTest, TheFirstPairNumberChangesWithItsHeatsOrNotAtAll)
{
    const std::string d1 = distanceFrom(1, 1);
    for (int n = 1; n <= 4; ++n)
        skater(n);
    pairs(d1, {{1, 1, 2}, {2, 3, 4}});
    ASSERT_NE(openPage(), nullptr);
    auto* first = control<TNumEdit>("pairEditPairOffset");
    EXPECT_EQ(first->text(), "1");

    first->setText("11");
    form->OnEditCompleted(first);
    EXPECT_EQ(firstPairOf(d1), "11");
    EXPECT_EQ(pairsOf(d1), (Rows{"11:1/2", "12:3/4"}));
    EXPECT_TRUE(pairLines().at(0).startsWith(" 11"));

    // The heats cannot be moved: the distance keeps its number too, and the failure is told.
    refuse("UPDATE", "tbllbcompritten");
    first->setText("21");
    form->OnEditCompleted(first);
    EXPECT_EQ(firstPairOf(d1), "11");
    EXPECT_EQ(pairsOf(d1), (Rows{"11:1/2", "12:3/4"}));
    EXPECT_EQ(first->text(), "11");
    EXPECT_NE(errors().find("changing the first pair number"), std::string::npos);
}

TEST_F(PairPageTest, ATimedLaneIsNotOverwritten)
{
    const std::string d1 = distanceFrom(1, 1);
    for (int n = 1; n <= 3; ++n)
        skater(n);
    heat(d1, 1, 0, 1, 40120);
    heat(d1, 1, 1, 2);
    ASSERT_NE(openPage(), nullptr);
    typeLane("pairComboBoxInner", "3");
    save();
    EXPECT_EQ(pairsOf(d1), (Rows{"1:1+/2"}));
    EXPECT_NE(errors().find("saving pair data, will try to continue"), std::string::npos);
    EXPECT_TRUE(pairLines().at(0).contains("+"));
}

TEST_F(PairPageTest, AnEmptyDistanceContinuesTheNumberingAndTheDistanceIsRemembered)
{
    const std::string d1 = distanceFrom(1, 1), d2 = distanceFrom(2, 1);
    for (int n = 1; n <= 4; ++n)
        skater(n);
    pairs(d1, {{1, 1, 2}, {2, 3, 4}});
    ASSERT_NE(openPage(), nullptr);
    chooseRow(1);
    EXPECT_EQ(firstPairOf(d2), "3");
    EXPECT_EQ(pairNumber(), "#201407: 3");
    typeLane("pairComboBoxInner", "2");
    leave();
    EXPECT_EQ(pairsOf(d2), (Rows{"3:2/-"}));

    // Opened again on the distance shown last; a distance that has gone gives the first one.
    ASSERT_NE(openPage(), nullptr);
    EXPECT_EQ(marked(), 1);
    EXPECT_EQ(pairNumber(), "#201407: 3");
    leave();
    db().exec("DELETE FROM tbllbcompdistances WHERE cdsID = " + d2);
    ASSERT_NE(openPage(), nullptr);
    EXPECT_EQ(marked(), 0);
    EXPECT_EQ(pairLines().size(), 2);
}

TEST_F(PairPageTest, TheQuartetOptionsAreStoredForTheShownDistanceOnly)
{
    const std::string d1 = distanceFrom(1, 1), d2 = distanceFrom(2, 1);
    auto quartet = [&](const std::string& d) {
        return db().scalar("SELECT CONCAT(cdsQuartet, '/', cdsPairColorScheme) FROM tbllbcompdistances WHERE cdsID = " + d);
    };
    const std::string before = quartet(d2);
    ASSERT_NE(openPage(), nullptr);
    control<ui::CheckBox>("pairCheckBoxQuartet")->setChecked(!control<ui::CheckBox>("pairCheckBoxQuartet")->isChecked());
    auto* start = control<ui::ComboBox>("pairComboStartQuartet");
    EXPECT_EQ(start->itemTexts(), (QStringList{"#201427", "#201428", "#201429"}));
    start->setItemIndex(2);
    form->OnEditCompleted(start);
    const std::string stored = quartet(d1);
    EXPECT_EQ(stored.substr(stored.size() - 2), "/2");
    EXPECT_NE(stored, before);
    // Showing another distance sets the controls from it and writes nothing.
    chooseRow(1);
    EXPECT_EQ(quartet(d2), before);
    EXPECT_EQ(quartet(d1), stored);
    EXPECT_EQ(start->itemIndex(), std::stoi(before.substr(before.size() - 1)));
}

TEST_F(PairPageTest, ACompetitionWithoutDistancesDoesNotOpenThePage)
{
    form->algMenu->setSelectedNode(form->algMenu->findNode(2005));
    form->OnMenuMouseClick(form->algMenu);
    EXPECT_EQ(dynamic_cast<LogicPairEdit*>(form->currentState.get()), nullptr);
    EXPECT_EQ(boxes().at(0), box(201452, 201451));
}

TEST_F(PairPageTest, CopyAndPasteAStartListIntoAnEmptyDistanceOnly)
{
    const std::string d1 = distanceFrom(1, 1), d2 = distanceFrom(2, 1), d3 = distanceFrom(3, 1);
    for (int n = 1; n <= 4; ++n)
        skater(n);
    heat(d1, 1, 0, 1, 41000);
    heat(d1, 1, 1, 2);
    heat(d1, 2, 0, 3);
    heat(d1, 2, 1, 4);
    heat(d3, 1, 0, 4);
    ASSERT_NE(openPage(), nullptr);
    auto* copy = control<ui::Button>("pairExtraButtonCopy");
    auto* paste = control<ui::Button>("pairExtraButtonPaste");
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_FALSE(paste->isEnabled());
    copy->click();
    // Nothing is pasted into the copied distance itself.
    paste->click();
    EXPECT_EQ(pairsOf(d1), (Rows{"1:1+/2", "2:3/4"}));

    // Distance 2 is empty: it continues from pair 3, and takes the list without its times.
    chooseRow(1);
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_TRUE(paste->isEnabled());
    paste->click();
    EXPECT_EQ(pairsOf(d2), (Rows{"3:1/2", "4:3/4"}));
    EXPECT_FALSE(paste->isEnabled());

    // A distance with pairs refuses it.
    chooseRow(2);
    EXPECT_FALSE(paste->isEnabled());
    paste->click();
    EXPECT_EQ(pairsOf(d3), (Rows{"1:4/-"}));
}

TEST_F(PairPageTest, SwapAllCompactAndContinueTheNumbering)
{
    const std::string d1 = distanceFrom(1, 1), d2 = distanceFrom(2, 1), d3 = distanceFrom(3, 1);
    for (int n = 1; n <= 6; ++n)
        skater(n);
    heat(d1, 1, 0, 1, 40500);
    heat(d1, 3, 0, 2);
    heat(d1, 3, 1, 3);
    pairs(d2, {{1, 4, 5}, {2, 6, 0}});
    pairs(d3, {{1, 1, 2}});
    ASSERT_NE(openPage(), nullptr);

    press("pairExtraButtonSwapAll");
    EXPECT_EQ(pairsOf(d1), (Rows{"1:-/1+", "3:3/2"}));
    press("pairExtraButtonSwapAll");
    press("pairExtraButtonCompact");
    EXPECT_EQ(pairsOf(d1), (Rows{"1:1+/2", "2:3/-"}));

    // Distances 2 to 3 continue after distance 2's pairs; distance 1 keeps its numbers.
    control<TNumEdit>("pairEditEditFrom")->setText("2");
    control<TNumEdit>("pairExtraEditTo")->setText("3");
    press("pairExtraButtonContinueNumbering");
    EXPECT_EQ(pairsOf(d1), (Rows{"1:1+/2", "2:3/-"}));
    EXPECT_EQ(pairsOf(d2), (Rows{"1:4/5", "2:6/-"}));
    EXPECT_EQ(pairsOf(d3), (Rows{"3:1/2"}));
    EXPECT_EQ(firstPairOf(d3), "3");
}

// An action of the page, and what the page reports when the server refuses it.
struct RefusedAction {
    const char* action;
    std::function<void()> press;
    const char* reported;
};

// A pair action over the distance that the server refuses says so and leaves the pairs as
// they were.
TEST_F(PairPageTest, APairActionTheServerRefusesIsReported)
{
    const std::string d1 = distanceFrom(1, 1);
    for (int n = 1; n <= 4; ++n)
        skater(n);
    heat(d1, 1, 0, 1);
    heat(d1, 3, 0, 2);
    heat(d1, 3, 1, 3);
    ASSERT_NE(openPage(), nullptr);
    choosePair(1);
    refuse("UPDATE", "tbllbcompritten");
    const RefusedAction cases[] = {
        {"swap all", [&] { press("pairExtraButtonSwapAll"); }, "swapping the tracks of the distance"},
        {"compact", [&] { press("pairExtraButtonCompact"); }, "compacting the pairs of the distance"},
        {"insert", [&] { form->algButtonInsert->click(); }, "inserting an empty pair"},
    };
    for (const auto& c : cases) {
        c.press();
        EXPECT_NE(errors().find(c.reported), std::string::npos) << c.action;
        EXPECT_EQ(pairsOf(d1), (Rows{"1:1/-", "3:2/3"})) << c.action;
    }
}

// The same for the actions over several distances and for the first pair number an empty
// distance takes when it is shown: each says so, and nothing changes.
TEST_F(PairPageTest, AnActionOverDistancesTheServerRefusesIsReported)
{
    const std::string d1 = distanceFrom(1, 1), d2 = distanceFrom(2, 1), d3 = distanceFrom(3, 1);
    for (int n = 1; n <= 4; ++n)
        skater(n);
    pairs(d1, {{1, 1, 2}, {2, 3, 4}});
    pairs(d2, {{1, 1, 0}});
    ASSERT_NE(openPage(), nullptr);
    refuse("UPDATE", "tbllbcompritten");
    refuse("INSERT", "tbllbcompritten");
    refuse("UPDATE", "tbllbcompdistances");
    const RefusedAction cases[] = {
        {"continue numbering",
         [&] {
             control<TNumEdit>("pairEditEditFrom")->setText("1");
             control<TNumEdit>("pairExtraEditTo")->setText("2");
             press("pairExtraButtonContinueNumbering");
         },
         "continuing the pair numbers"},
        // Distance 3 is empty and would continue after distance 2's pairs.
        {"first pair of the shown distance",
         [&] {
             press("pairExtraButtonCopy");
             chooseRow(2);
         },
         "saving distance data"},
        {"paste", [&] { press("pairExtraButtonPaste"); }, "pasting the pairs of a distance"},
    };
    for (const auto& c : cases) {
        const size_t before = errors().size();
        c.press();
        EXPECT_NE(errors().substr(before).find(c.reported), std::string::npos) << c.action;
    }
    EXPECT_EQ(pairsOf(d1), (Rows{"1:1/2", "2:3/4"}));
    EXPECT_EQ(pairsOf(d2), (Rows{"1:1/-"}));
    EXPECT_EQ(pairsOf(d3), (Rows{}));
    EXPECT_EQ(firstPairOf(d2), "1");
    EXPECT_EQ(firstPairOf(d3), "1");
}

// A distance's drawing written through the page as XML and as text, and read through the page
// into the distances of another competition, whose competitors the import enters.
TEST_F(PairPageTest, ADrawingFileWrittenAndReadIntoAnotherCompetitionGivesTheSamePairs)
{
    const std::string d1 = distanceFrom(1, 1);
    for (int n = 1; n <= 4; ++n)
        skater(n);
    pairs(d1, {{1, 1, 2}, {2, 3, 4}});
    // The code is data: it proposes a file name, never a folder.
    db().exec("UPDATE tbllbcompetitions SET cmpCompetitionCode = 'H/X.1' WHERE cmpID = " + competition);
    const std::string folder = root->path() + "/drawings";
    std::filesystem::create_directories(folder);
    const QString xml = QString::fromStdString(folder + "/draw.xml"), text = QString::fromStdString(folder + "/draw.txt");
    ASSERT_NE(openPage(), nullptr);

    services.fileDialogs.choose(xml);
    press("pairExtraButtonExport");
    const ui::FileDialogRequest asked = services.fileDialogs.last();
    EXPECT_EQ(asked.kind, ui::FileDialogKind::Save);
    EXPECT_EQ(asked.filter, "(*.xml)|*.xml");
    EXPECT_EQ(asked.defaultExt, ".xml");
    EXPECT_EQ(asked.title, "#201425");
    EXPECT_EQ(asked.fileName, "H_X_1_1.xml");
    EXPECT_EQ(boxes(), (std::vector<std::string>{box(8267, 8268)}));
    EXPECT_NE(tovotest::readFile(xml.toStdString()).find("<natrefno>AB00004</natrefno>"), std::string::npos);
    // A name that is not an XML file's gets the text form, which the import reads back as such;
    // the folder of the first is remembered.
    services.fileDialogs.choose(text);
    press("pairExtraButtonExport");
    EXPECT_EQ(services.fileDialogs.last().folder.toStdString(), folder);
    EXPECT_EQ(boxes(), (std::vector<std::string>{box(8267, 8268)}));
    EXPECT_EQ(tovotest::readFile(text.toStdString()), "1\tI\t1\tAB00001\r\n1\tO\t2\tAB00002\r\n2\tI\t3\tAB00003\r\n2\tO\t4\tAB00004\r\n");
    leave();
    const std::string first = competition;

    // The other competition has none of the skaters yet; a group admits their category.
    db().exec("REPLACE INTO tbllbcategories (lbcID, lbcCategoryCode) VALUES (61, 'SA')");
    db().exec("UPDATE tblpersons SET prsLBCategoryID = 61, prsSeasonCode = " +
              std::to_string(session->person->getCurrentPersonSeasonCode()));
    competition = newCompetition("HEY", "Other cup");
    choose(competition);
    const std::string t1 = distanceFrom(1, 1), t2 = distanceFrom(2, 1);
    db().exec("UPDATE tbllbcompgroups SET grpSelCategoryMask = 'S*' WHERE grpID = " + group(1, {t1, t2}));
    ASSERT_NE(openPage(), nullptr);
    // Distance 2 first, while it still starts at pair 1 (after distance 1's pairs it would
    // start at pair 3, and the file's pairs 1 and 2 would stand before it).
    for (const auto& [file, row, target] : {std::tuple{text, 1, t2}, std::tuple{xml, 0, t1}}) {
        SCOPED_TRACE(file.toStdString());
        chooseRow(row);
        services.fileDialogs.choose(file);
        press("pairExtraButtonImport");
        const ui::FileDialogRequest& open = services.fileDialogs.last();
        EXPECT_EQ(open.kind, ui::FileDialogKind::Open);
        EXPECT_EQ(open.filter, "XML files (*.xml)|*.XML|TXT files (*.txt)|*.TXT");
        EXPECT_EQ(open.defaultExt, ".xml");
        EXPECT_EQ(open.title, "#201422");
        EXPECT_EQ(open.folder.toStdString(), folder);
        EXPECT_EQ(boxes(), (std::vector<std::string>{box(8271, 8272)}));
        EXPECT_EQ(pairsOf(target), pairsOf(d1));
        EXPECT_EQ(pairLines().size(), 2);
    }
    // The same skaters under the same numbers.
    auto entries = [&](const std::string& of) {
        return db().scalar("SELECT GROUP_CONCAT(cptStartNumber, '=', cptPersonID ORDER BY cptStartNumber) FROM "
                           "tbllbcompetitors WHERE cptCompetitionID = " + of);
    };
    EXPECT_EQ(entries(competition), "1=70001,2=70002,3=70003,4=70004");
    EXPECT_EQ(entries(competition), entries(first));
    EXPECT_EQ(pairsOf(d1), (Rows{"1:1/2", "2:3/4"}));
    EXPECT_EQ(errors(), "");
}

// The reader follows the name's ending in any case; a file that cannot be read or breaks off
// shows the failure as every file job of the program does, what it placed before stays placed
// and shown; a file that cannot be written leaves none; Cancel does nothing.
TEST_F(PairPageTest, DrawingFilesThatFailShowTheirErrorCode)
{
    const std::string d1 = distanceFrom(1, 1);
    for (int n = 1; n <= 3; ++n)
        skater(n);
    pairs(d1, {{1, 1, 0}});
    const std::string folder = root->path() + "/drawfaults";
    std::filesystem::create_directories(folder);
    const std::string xmlText = "<competition><pairs><element><pairno>2</pairno><trackno>O</trackno><startno>2</startno>"
                                "<natrefno>AB00002</natrefno></element></pairs></competition>";
    const struct {
        const char* name;
        std::string content;   // none: no such file
        std::string box;
        Rows after;
    } cases[] = {
        {"DRAW.XML", xmlText, box(8271, 8272), {"1:1/-", "2:-/2"}},
        {"draw", "3\tI\t3\tAB00003\r\n", box(8271, 8272), {"1:1/-", "2:-/2", "3:3/-"}},
        {"draw.xml.txt", xmlText, "#8269\nerrorcode [16]|#8270", {"1:1/-", "2:-/2", "3:3/-"}},
        {"broken.txt", "1\tO\t3\tAB00003\r\n4\tI\t2\r\n", "#8269\nerrorcode [16]|#8270", {"1:1/3", "2:-/2"}},
        {"broken.xml", "<competition><pairs>", "#8269\nerrorcode [16]|#8270", {"1:1/3", "2:-/2"}},
        {"absent.xml", {}, "#8269\nerrorcode [14]|#8270", {"1:1/3", "2:-/2"}},
    };
    ASSERT_NE(openPage(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/" + c.name;
        if (!c.content.empty())
            tovotest::writeFile(path, c.content);
        services.fileDialogs.choose(QString::fromStdString(path));
        press("pairExtraButtonImport");
        EXPECT_EQ(boxes(), (std::vector<std::string>{c.box}));
        EXPECT_EQ(pairsOf(d1), c.after);
        EXPECT_EQ(pairLines().size(), int(c.after.size()));
    }

    const std::string nowhere = folder + "/missing/draw.xml";
    services.fileDialogs.choose(QString::fromStdString(nowhere));
    press("pairExtraButtonExport");
    EXPECT_EQ(boxes(), (std::vector<std::string>{"#8265\nerrorcode [14]|#8266"}));
    EXPECT_FALSE(std::filesystem::exists(nowhere));

    services.fileDialogs.cancel();
    press("pairExtraButtonImport");
    services.fileDialogs.cancel();
    press("pairExtraButtonExport");
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(pairsOf(d1), (Rows{"1:1/3", "2:-/2"}));
}

TEST_F(PairPageTest, TheSpeedListIsHeldToOneToTen)
{
    distanceFrom(1, 1);
    session->configuration->setInt(50, "AnimationSpeed");
    LogicPairEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    auto* speed = control<ui::ComboBox>("pairExtraEffectSpeedComboBox");
    EXPECT_EQ(speed->count(), 10);
    EXPECT_EQ(speed->text(), "10");
    EXPECT_EQ(page->animationSpeed, 10);
    speed->setItemIndex(2);
    form->OnEditCompleted(speed);
    EXPECT_EQ(page->animationSpeed, 3);
    EXPECT_EQ(session->configuration->getInt("AnimationSpeed", 5), 3);
}

TEST_F(PairPageTest, HelpFollowsTheTab)
{
    distanceFrom(1, 1);
    LogicPairEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->getHelpFile(), "PairEdit.html");
    form->algTabCtrlData->setActivePage(control<ui::TabSheet>("pairTabExtra"));
    EXPECT_STREQ(page->getHelpFile(), "PairExtra.html");
}

} // namespace
