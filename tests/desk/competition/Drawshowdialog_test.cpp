// The drawing presentation opened from the pair page's extra tab: the Sort of all groups with
// its animation, whose waits follow the stored speed held to 1 to 10; a presentation drawn
// group by group, where Exit asks while only some groups are drawn and a drawn group's lines
// appear at once; and a distance that already has pairs, which locks the group choice and
// Sort until deletes leave fewer than two pairs.
#include "competition/PairPageKit.h"

#include "desk/competition/Drawshowdialog.h"
#include "desk/competition/Logicpairedit.h"
#include "db/TovoConfig.h"
#include "desk/shell/Qvcombobox.h"
#include "desk/ui/ListBox.h"

#include <QTimer>

#include <algorithm>
#include <deque>
#include <functional>

namespace {

using pairpagetest::Rows;

class PresentationTest : public pairpagetest::PairPageTest {
protected:
    using Round = std::function<void(TshowDrawingDialog& dialog)>;

    // Opens the presentation of the shown distance; each time the dialog is shown the next
    // round runs in it, then Exit is pressed.
    void present(std::deque<Round> rounds)
    {
        rounds_ = std::move(rounds);
        timerContext_ = std::make_unique<QObject>();
        schedule();
        control<ui::Button>("pairExtraButtonShowDialog")->click();
        timerContext_.reset();   // a showing that did not come is waited for no more
        EXPECT_TRUE(rounds_.empty());
        EXPECT_EQ(page->drawingDialog, nullptr);
    }
    void schedule()
    {
        QTimer::singleShot(0, timerContext_.get(), [this] {
            TshowDrawingDialog* dialog = page->drawingDialog.get();
            ASSERT_NE(dialog, nullptr);
            if (!rounds_.empty()) {
                Round round = std::move(rounds_.front());
                rounds_.pop_front();
                round(*dialog);
            }
            // The next showing, should Exit lead to one.
            schedule();
            dialog->pairBtnOK->click();
        });
    }
    static void chooseGroup(TshowDrawingDialog& d, int textId)
    {
        d.drawGroupComboBox->setText("#" + QString::number(textId));
        d.OnEditCompleted(d.drawGroupComboBox);
    }
    // The waits since the last call, by length.
    std::map<int, int> waits()
    {
        std::map<int, int> out;
        for (int w : sleeper.waits())
            ++out[w];
        sleeper = ui::FakeSleeper();
        return out;
    }
    // One pair line with two listed competitors: two wipes and two blinks of 20 half periods
    // each and the closing pause.
    static constexpr int HALF_PERIODS_PER_LINE = 81;

    LogicPairEdit* page = nullptr;

private:
    std::deque<Round> rounds_;
    std::unique_ptr<QObject> timerContext_;
};

TEST_F(PresentationTest, SortingAllGroupsAnimatesEveryPairAtTheHeldSpeed)
{
    const std::string d1 = distanceFrom(1, 1);
    const std::string g = group(1, {d1});
    for (int n : {4, 2, 3, 1})
        skater(n, g);
    session->configuration->setInt(50, "AnimationSpeed");
    page = openMenu<LogicPairEdit>(2005);
    ASSERT_NE(page, nullptr);
    present({[&](TshowDrawingDialog& d) {
        EXPECT_EQ(d.windowTitle(), "#201423  HEX (Test cup)");
        EXPECT_EQ(d.drawGroupComboBox->itemTexts(),
                  (QStringList{"#201463", "#201462", "#201461", "#201460", "#201464", "#201465"}));
        EXPECT_EQ(d.drawGroupComboBox->text(), "#201465");
        EXPECT_TRUE(d.drawSort1Btn->isEnabled());
        EXPECT_EQ(d.competitorsListBox->itemTexts(), (QStringList{named(1), named(2), named(3), named(4)}));
        EXPECT_TRUE(d.pairLabelDrawing->text().startsWith("#201406   1   500"));
        d.drawSort1Btn->click();

        EXPECT_EQ(pairsOf(d1).size(), 2u);
        const QStringList lines = d.pairListBoxPairs->itemTexts();
        ASSERT_EQ(lines.size(), 2);
        for (const QString& line : lines)
            EXPECT_EQ(line.count("Skater"), 2) << line.toStdString();
        // Speed 50 is held to 10: 100 ms half periods, 30 ms per character.
        const std::map<int, int> w = waits();
        EXPECT_EQ(w.size(), 2u);
        EXPECT_EQ(w.at(100), 2 * HALF_PERIODS_PER_LINE);
        EXPECT_GT(w.at(30), 0);
        // The first pair is shown, the competitors are listed again.
        EXPECT_EQ(d.pairListBoxPairs->itemIndex(), 0);
        EXPECT_EQ(d.competitorsListBox->count(), 4);
        EXPECT_FALSE(d.pairComboBoxInner->text().isEmpty());
    }});
    // All groups drawn: Exit asked nothing; the page shows the drawn pairs.
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(control<ui::ListBox>("pairListBoxPairs")->count(), 2);
    EXPECT_EQ(errors(), "");
}

TEST_F(PresentationTest, APresentationDrawnGroupByGroupAsksBeforeItIsLeftHalfDrawn)
{
    const std::string d1 = distanceFrom(1, 1);
    const std::string g = group(1, {d1});
    skater(1, g, "B");
    skater(2, g, "B");
    skater(3, g, "C");
    skater(4, g, "C");
    session->configuration->setInt(1, "AnimationSpeed");
    page = openMenu<LogicPairEdit>(2005);
    ASSERT_NE(page, nullptr);

    // Nothing drawn: Exit closes without a question.
    present({[](TshowDrawingDialog&) {}});
    EXPECT_EQ(boxes(), std::vector<std::string>{});

    services.messageBox.answer(ui::IDCANCEL);
    services.messageBox.answer(ui::IDOK);
    present({[&](TshowDrawingDialog& d) {
                 chooseGroup(d, 201460);
                 EXPECT_EQ(d.competitorsListBox->itemTexts(), (QStringList{named(1), named(2)}));
                 waits();
                 d.drawSort1Btn->click();
                 EXPECT_EQ(waits().at(10), HALF_PERIODS_PER_LINE);
             },
             [&](TshowDrawingDialog& d) {
                 // Shown again after Cancel: group 2's pair is animated, group 1's appears at once.
                 chooseGroup(d, 201461);
                 d.drawSort1Btn->click();
                 EXPECT_EQ(waits().at(10), HALF_PERIODS_PER_LINE);
                 EXPECT_EQ(d.pairListBoxPairs->count(), 2);
             }});
    const auto& calls = services.messageBox.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().caption, "#201470");
    EXPECT_TRUE(calls.front().text.startsWith("#201471#20146")) << calls.front().text.toStdString();
    EXPECT_EQ(pairsOf(d1).size(), 2u);
}

TEST_F(PresentationTest, AnExistingDrawingLocksTheGroupChoiceUntilFewerThanTwoPairsAreLeft)
{
    const std::string d1 = distanceFrom(1, 1);
    const std::string g = group(1, {d1});
    for (int n = 1; n <= 4; ++n)
        skater(n, g);
    pairs(d1, {{1, 1, 2}, {2, 3, 4}});
    page = openMenu<LogicPairEdit>(2005);
    ASSERT_NE(page, nullptr);
    present({[&](TshowDrawingDialog& d) {
        EXPECT_TRUE(page->sortingLocked);
        EXPECT_FALSE(d.drawGroupComboBox->isEnabled());
        EXPECT_FALSE(d.drawSort1Btn->isEnabled());
        // The pairs are edited in the dialog: its lane fields and buttons.
        EXPECT_EQ(d.pairListBoxPairs->count(), 2);
        EXPECT_EQ(d.pairComboBoxInner->text(), named(1));
        // One pair left is fewer than two.
        d.algButtonDelete->click();
        EXPECT_EQ(d.pairListBoxPairs->count(), 1);
        EXPECT_FALSE(page->sortingLocked);
        EXPECT_TRUE(d.drawGroupComboBox->isEnabled());
        EXPECT_TRUE(d.drawSort1Btn->isEnabled());
        d.algButtonDelete->click();
        EXPECT_EQ(d.pairListBoxPairs->count(), 0);
        d.pairComboBoxInner->setEditText("3");
        d.OnEditCompleted(d.pairComboBoxInner);
        d.algButtonSave->click();
    }});
    EXPECT_EQ(pairsOf(d1), (Rows{"1:3/-"}));
}

} // namespace
