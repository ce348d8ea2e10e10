// The draw page: the draw flags shown from and stored into the competition's letters, the
// proposals of the draw boxes before and after races and times, the selection of distances,
// the draw of all distances and of one, which produces what the library draws with the same
// generator, a failing draw that is reported and not called done, an unusable cluster size,
// and the English caption of each option, which says what the option sets.
#include "competition/PairPageKit.h"

#include "desk/competition/Logicdrawedit.h"
#include "desk/competition/Logicpairedit.h"
#include "competition/TovoDrawingProcessControl.h"
#include "desk/shell/Numedit.h"
#include "desk/ui/CheckBox.h"
#include "desk/ui/ListBox.h"

#include <QGroupBox>
#include <QRadioButton>

namespace {

using pairpagetest::Rows;

class DrawPageTest : public pairpagetest::PairPageTest {
protected:
    LogicDrawEdit* openPage() { return openMenu<LogicDrawEdit>(2006); }
    ui::CheckBox* tick(const char* name) { return control<ui::CheckBox>(name); }
    QRadioButton* radio(const char* name) { return control<QRadioButton>(name); }
    std::string letters()
    {
        return db().scalar("SELECT CONCAT(cmpDrawSettings, '/', cmpDrawClusterSize) FROM tbllbcompetitions WHERE "
                           "cmpID = " + competition);
    }
    void storeLetters(const char* code, int cluster)
    {
        db().exec(std::string("UPDATE tbllbcompetitions SET cmpDrawSettings = '") + code +
                  "', cmpDrawClusterSize = " + std::to_string(cluster) + " WHERE cmpID = " + competition);
    }
    void pressDraw() { control<ui::Button>("drawDrawButton")->click(); }
    // A click on the row with Ctrl held: the row joins the selection.
    void addRow(int item)
    {
        ui::ListBox* list = form->algListBoxSmal;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->visualItemRect(list->item(item)).center());
    }

    // Two distances of one group with six skaters who have season times.
    void field()
    {
        d1 = distanceFrom(1, 1);
        d2 = distanceFrom(2, 1, 1000);
        const std::string g = group(1, {d1, d2});
        for (int n = 1; n <= 6; ++n)
            skater(n, g, "", 40000 + 137 * ((n * 5) % 7));
    }
    std::string d1, d2;
};

TEST_F(DrawPageTest, TheFlagsAreShownFromTheLettersAndStoredInTheirOrder)
{
    struct Case {
        const char* stored;
        std::vector<const char*> shown;   // the radio buttons and boxes ticked
        std::string readBack;             // the letters as the page writes them
    };
    const Case cases[] = {
        {"", {"drawSeparateRadioButton", "drawSTORadioButton"}, "/4"},
        {"RPS", {"drawRandomRadioButton", "drawCombineSwapIORadioButton"}, "RPS/4"},
        {"OP", {"drawSTOIRadioButton", "drawCombineRadioButton"}, "PO/4"},
        {"RO", {"drawRandomRadioButton"}, "R/4"},   // both time sources: Random wins
        {"QCGN2ABDX", {"drawQuickestFirstCheckBox", "drawSpreadClubsCheckBox", "drawUseGroupsCheckBox",
                       "drawContinueNumberingCheckBox", "drawEmpty2ndCheckBox", "drawQuickestGroupFirstCheckBox",
                       "drawSeparatePairsCheckBox", "drawNoDefaultGroupCheckBox"}, "QCGN2ABD/4"},
    };
    distanceFrom(1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        storeLetters(c.stored, 4);
        LogicDrawEdit* page = openPage();
        ASSERT_NE(page, nullptr);
        for (const char* name : c.shown) {
            auto* button = form->control<QAbstractButton>(name);
            ASSERT_NE(button, nullptr) << name;
            EXPECT_TRUE(button->isChecked()) << name;
        }
        // Letters out of order or unknown count as a change, which Save writes in order.
        save();
        EXPECT_EQ(letters(), c.readBack);
        leave();
    }
    // A changed flag on leaving: No keeps the stored letters, Cancel stays, Yes stores.
    ASSERT_NE(openPage(), nullptr);
    tick("drawQuickestFirstCheckBox")->setChecked(false);
    services.messageBox.answer(ui::IDCANCEL);
    leave();
    EXPECT_NE(dynamic_cast<LogicDrawEdit*>(form->currentState.get()), nullptr);
    services.messageBox.answer(ui::IDNO);
    leave();
    EXPECT_EQ(letters(), "QCGN2ABD/4");
    ASSERT_NE(openPage(), nullptr);
    tick("drawUseGroupsCheckBox")->setChecked(false);
    // Unticking "Use groups" disables its options and keeps their ticks.
    EXPECT_FALSE(tick("drawSeparatePairsCheckBox")->isEnabled());
    EXPECT_TRUE(tick("drawSeparatePairsCheckBox")->isChecked());
    services.messageBox.answer(ui::IDYES);
    leave();
    EXPECT_EQ(letters(), "QCN2ABD/4");
}

// The page with the installation's English texts.
class DrawPageInEnglishTest : public DrawPageTest {
protected:
    void SetUp() override
    {
        tovotest::writeFile(root->path() + "/lingo/English.xls",
                            tovotest::readFile(std::string(TOVO_INSTALL_LINGO_DIR) + "/English.xls"));
        DrawPageTest::SetUp();
    }
};

TEST_F(DrawPageInEnglishTest, EachOptionSaysWhatItSetsAndShowsWhole)
{
    struct Case {
        std::vector<const char*> chosen;   // the one named, then what it needs ticked first
        std::string caption;               // as shown ("&&" is one "&")
        const char* letters;
    };
    const Case cases[] = {
        {{"drawSeparateRadioButton"}, "Separate: each distance drawn anew", ""},
        {{"drawCombineRadioButton"}, "Combine 1&&2, 3&&4: keep the pairs", "P"},
        {{"drawCombineSwapIORadioButton"}, "Combine 1&&2, 3&&4: keep the pairs, swap lanes", "PS"},
        {{"drawRandomRadioButton"}, "At random", "R"},
        {{"drawSTORadioButton"}, "Season times, all rinks", ""},
        {{"drawSTOIRadioButton"}, "Season times, own rink first", "O"},
        {{"drawEmpty2ndCheckBox"}, "Empty 2nd pair with an odd number of pairs", "2"},
        {{"drawSeparatePairsCheckBox", "drawUseGroupsCheckBox"}, "Pairs within each drawing group", "GB"},
        {{"drawNoDefaultGroupCheckBox", "drawUseGroupsCheckBox"}, "Leave out the default drawing group", "GD"},
    };
    distanceFrom(1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.front());
        storeLetters("", 4);
        ASSERT_NE(openPage(), nullptr);
        auto* named = form->control<QAbstractButton>(c.chosen.front());
        ASSERT_NE(named, nullptr);
        EXPECT_EQ(named->text().toStdString(), c.caption);
        EXPECT_LE(named->sizeHint().width(), named->width()) << named->text().toStdString();
        for (auto name = c.chosen.rbegin(); name != c.chosen.rend(); ++name)
            form->control<QAbstractButton>(*name)->click();
        save();
        EXPECT_EQ(letters(), std::string(c.letters) + "/4");
        leave();
    }
    EXPECT_EQ(control<QGroupBox>("drawCombineGroupBox")->title().toStdString(), "Couples of distances");
}

TEST_F(DrawPageTest, TheDrawBoxesFollowRacesAndTimes)
{
    field();
    struct Case {
        const char* what;
        int time;   // 0: no race; else a race, with a time when above 0
        bool drawAll, drawAllEnabled, redraw, redrawEnabled;
        int selected;
    };
    const Case cases[] = {
        {"no races", 0, true, true, false, false, 2},
        {"races, no times", -1, false, true, false, true, 0},
        {"times", 41000, false, false, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("DELETE FROM tbllbcompritten");
        if (c.time)
            heat(d1, 1, 0, 1, c.time > 0 ? c.time : 0);
        ASSERT_NE(openPage(), nullptr);
        EXPECT_EQ(tick("drawDrawAllCheckBox")->isChecked(), c.drawAll);
        EXPECT_EQ(tick("drawDrawAllCheckBox")->isEnabled(), c.drawAllEnabled);
        EXPECT_EQ(tick("drawRedrawCheckBox")->isChecked(), c.redraw);
        EXPECT_EQ(tick("drawRedrawCheckBox")->isEnabled(), c.redrawEnabled);
        EXPECT_EQ(form->algListBoxSmal->selCount(), c.selected);
        EXPECT_EQ(control<QLabel>("drawSelectionStaticText")->text(), "#202224 " + QString::number(c.selected));
        leave();
    }
    // While "Draw all distances" is ticked a click selects every row again; unticked, a click
    // narrows the choice, and choosing every row ticks it.
    db().exec("DELETE FROM tbllbcompritten");
    ASSERT_NE(openPage(), nullptr);
    chooseRow(0);
    EXPECT_EQ(form->algListBoxSmal->selCount(), 2);
    tick("drawDrawAllCheckBox")->setChecked(false);
    EXPECT_EQ(form->algListBoxSmal->selCount(), 0);
    chooseRow(1);
    EXPECT_EQ(form->algListBoxSmal->selCount(), 1);
    EXPECT_FALSE(tick("drawDrawAllCheckBox")->isChecked());
    addRow(0);
    EXPECT_TRUE(tick("drawDrawAllCheckBox")->isChecked());
}

TEST_F(DrawPageTest, ADrawMakesThePairsTheLibraryDrawsWithTheSameGenerator)
{
    field();
    storeLetters("Q", 0);
    // What the library draws by itself from this seed, for every distance and for the second.
    std::srand(4711);
    int err = 0;
    ASSERT_FALSE(session->drawing->drawAllDistances(competition.data(), false, err)) << err;
    const Rows allFirst = pairsOf(d1), allSecond = pairsOf(d2);
    ASSERT_EQ(allFirst.size(), 3u);
    db().exec("DELETE FROM tbllbcompritten");
    std::srand(4711);
    ASSERT_FALSE(session->drawing->drawSingleDistance(competition.data(), d2.data(), false, err)) << err;
    const Rows oneSecond = pairsOf(d2);
    db().exec("DELETE FROM tbllbcompritten");

    ASSERT_NE(openPage(), nullptr);
    std::srand(4711);
    pressDraw();
    EXPECT_EQ(boxes(), (std::vector<std::string>{box(202226, 202225)}));
    EXPECT_EQ(pairsOf(d1), allFirst);
    EXPECT_EQ(pairsOf(d2), allSecond);
    // Now there are races: the page proposes the chosen distances.
    EXPECT_FALSE(tick("drawDrawAllCheckBox")->isChecked());
    leave();

    db().exec("DELETE FROM tbllbcompritten WHERE crtDistanceID = " + d2);
    ASSERT_NE(openPage(), nullptr);
    chooseRow(1);
    std::srand(4711);
    pressDraw();
    EXPECT_EQ(boxes(), (std::vector<std::string>{box(202226, 202225)}));
    EXPECT_EQ(pairsOf(d1), allFirst);
    EXPECT_EQ(pairsOf(d2), oneSecond);
    leave();

    // The pair page shows them.
    ASSERT_NE(openMenu<LogicPairEdit>(2005), nullptr);
    EXPECT_EQ(control<ui::ListBox>("pairListBoxPairs")->count(), 3);
    EXPECT_EQ(errors(), "");
}

TEST_F(DrawPageTest, AFailingDrawIsReportedAndNotCalledDone)
{
    field();
    refuse("INSERT", "tbllbcompritten");
    ASSERT_NE(openPage(), nullptr);
    pressDraw();
    const std::vector<std::string> shown = boxes();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), box(202226, 202225)), 0);
    EXPECT_NE(errors().find("drawing all distances"), std::string::npos);
    EXPECT_EQ(pairsOf(d1), Rows{});
    EXPECT_TRUE(control<ui::Button>("drawDrawButton")->isEnabled());
}

TEST_F(DrawPageTest, AnEmptyClusterSizeIsRefusedAndNothingIsDrawn)
{
    field();
    storeLetters("C", 4);
    ASSERT_NE(openPage(), nullptr);
    EXPECT_TRUE(tick("drawSpreadClubsCheckBox")->isEnabled());
    control<TNumEdit>("drawClusterSizeEdit")->setText("");
    EXPECT_FALSE(tick("drawSpreadClubsCheckBox")->isEnabled());
    pressDraw();
    const auto& calls = services.messageBox.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ((calls[0].text + "|" + calls[0].caption).toStdString(), box(8111, 8002));
    EXPECT_EQ(calls[1].text, "{unpredicted error}");
    EXPECT_EQ(pairsOf(d1), Rows{});
    services.messageBox.clear();
    control<TNumEdit>("drawClusterSizeEdit")->setText("3");
    EXPECT_TRUE(tick("drawSpreadClubsCheckBox")->isEnabled());
    save();
    EXPECT_EQ(letters(), "C/3");
}

} // namespace
