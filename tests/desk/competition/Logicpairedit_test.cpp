// The pair page: lanes typed by start number and by reference number, a typing error that keeps
// the stored heat, insert, add, delete and swap, the first pair number as one unit, a timed lane
// that is not overwritten, the distance chosen and remembered; and the extra tab: copy and
// paste of a start list with what it refuses, swap all, compact, continue the numbering, and
// the presentation's speed.
#include "competition/PairPageKit.h"

#include "competition/Logicpairedit.h"
#include "db/TovoConfig.h"
#include "shell/Numedit.h"
#include "ui/CheckBox.h"
#include "ui/ListBox.h"
#include "ui/PageControl.h"
#include "ui/TabSheet.h"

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
    EXPECT_EQ(dynamic_cast<LogicPairEdit*>(form->currentState), nullptr);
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
