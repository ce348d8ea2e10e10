// The distance and competitor selection lists: each lists the current competition's records
// in the big list with the last one worked on selected, and a choice opens its times page;
// the competitor list from the menu forgets the competitor that times move to, and from the
// times page chooses the first or the second competitor.
#include "competition/TimesPageKit.h"

#include "desk/competition/Logiccompetitorselection.h"
#include "desk/competition/Logicdistanceselection.h"
#include "desk/competition/Logictimescompetitoredit.h"
#include "desk/competition/Logictimesdistanceedit.h"

#include "desk/ui/ListBox.h"

namespace {

class SelectionListTest : public timestest::TimesPageTest {
protected:
    LogicDefaultInteraction* menu(int id)
    {
        form->algMenu->setSelectedNode(form->algMenu->findNode(id));
        form->OnMenuMouseClick(form->algMenu);
        return form->currentState.get();
    }
    ui::ListBox* big() { return form->algListBoxBig; }
    void chooseItem(int item)
    {
        big()->setItemIndex(item);
        form->OnListBoxMouseDoubleClick(big());
    }
};

TEST_F(SelectionListTest, TheDistanceListOpensOnTheLastDistanceAndLeadsToItsTimes)
{
    distanceOn(1, 500, comppagetest::RINK_HEE);
    const std::string d1000 = distanceOn(2, 1000, comppagetest::RINK_HEE);
    std::strcpy(form->currentDistanceHandle, d1000.c_str());
    ASSERT_NE(dynamic_cast<LogicDistanceSelection*>(menu(2111)), nullptr);
    EXPECT_EQ(big()->count(), 2);
    EXPECT_EQ(form->algStaticText->text(), "#290101");
    EXPECT_EQ(form->algTitleBox->text(), "#290102");
    EXPECT_FALSE(form->algPanelButtons->isVisible());
    const int marked = big()->itemIndex();
    ASSERT_GE(marked, 0);
    chooseItem(marked);
    auto* times = dynamic_cast<LogicTimesDistanceEdit*>(form->currentState.get());
    ASSERT_NE(times, nullptr);
    EXPECT_EQ(std::string(times->distanceHandle), d1000);
    // Close goes back to the list.
    form->algButtonClose->click();
    EXPECT_NE(dynamic_cast<LogicDistanceSelection*>(form->currentState.get()), nullptr);
    EXPECT_EQ(errors(), "");
}

TEST_F(SelectionListTest, TheCompetitorListChoosesTheFirstOrTheSecondCompetitor)
{
    const std::string ann = skater(1, "Ann");
    const std::string bob = skater(2, "Bob");
    std::strcpy(form->otherCompetitorHandle, ann.c_str());
    std::strcpy(form->currentCompetitorHandle, bob.c_str());
    ASSERT_NE(dynamic_cast<LogicCompetitorSelection*>(menu(2112)), nullptr);
    // From the menu: no competitor to move times to.
    EXPECT_EQ(form->otherCompetitorHandle[0], 0);
    EXPECT_EQ(big()->count(), 2);
    EXPECT_EQ(form->algStaticText->text(), "#290201");
    const int marked = big()->itemIndex();
    ASSERT_GE(marked, 0);
    chooseItem(marked);
    auto* times = dynamic_cast<LogicTimesCompetitorEdit*>(form->currentState.get());
    ASSERT_NE(times, nullptr);
    EXPECT_EQ(std::string(times->competitorHandle), bob);

    // From the times page, as the second competitor: the first stays.
    auto* second = new LogicCompetitorSelection(2112, bob.c_str(), 1);
    int err = 0;
    form->currentState->deactivate();
    form->currentState.reset(second);
    ASSERT_EQ(second->activate(err), 0);
    std::strcpy(form->currentCompetitorHandle, bob.c_str());
    const int annItem = big()->itemIndex() == 0 ? 1 : 0;
    std::unique_ptr<LogicDefaultInteraction> next(second->createListState(annItem, err));
    auto* page = dynamic_cast<LogicTimesCompetitorEdit*>(next.get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(std::string(page->competitorHandle), bob);
    EXPECT_EQ(errors(), "");
}

} // namespace
