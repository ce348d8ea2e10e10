// The season-times page on the real library: a person's times with the index markers, the
// overview tree of the index, a new time that leaves the time shown before it shown, deletes
// down to none, the manual timing mode, the report through the viewer script, the question
// when another person is chosen, and a user who may only look.
#include "support/PageTestKit.h"
#include "support/TestData.h"

#include "desk/admin/Logicseasontimeedit.h"

#include "db/TovoHelpers.h"
#include "desk/ui/TabSheet.h"
#include "desk/ui/TreeView.h"

namespace {

class SeasonTimePageTest : public pagetest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        for (const char* table : {"tblpersons", "tblseasontimes", "tblseasontimes_index", "tblicerinks",
                                  "tblvaliddistances"})
            db().exec(std::string("DELETE FROM ") + table);
        tovotest::TestData(db()).add({tovotest::RinkRow(21).code("HV").number(1).name("Thialf"),
                                      tovotest::RinkRow(22).code("AM").number(2).name("Jaap Eden")});
        db().exec("INSERT INTO tblvaliddistances (vdsDistance) VALUES (500), (1000)");
        tovotest::TestData(db()).add({tovotest::PersonRow(301).number("AB00001").names("Ada", "Skater").initials("A."),
                                      tovotest::PersonRow(302).number("AB00002").names("Bo", "Without").initials("B.")});
        // Ada: two times on 500 m, one on 1000 m, one of them manual (mode 3) and one of the
        // other manual value (2).
        db().exec("INSERT INTO tblseasontimes (sstID, sstPersonID, sstDate, sstIcerinkID, sstDistance, sstFinalTime, "
                  "sstTimeType) VALUES (401, 301, 753500, 21, 500, 38120, 0), (402, 301, 753400, 22, 500, 39000, 3), "
                  "(403, 301, 753450, 21, 1000, 76500, 2)");
        reindex();
    }
    void reindex()
    {
        int err = 0;
        ASSERT_FALSE(session->seasonTimes->createIndex(err, nullptr, nullptr, 0)) << err;
    }
    LogicSeasonTimeEdit* openPage() { return dynamic_cast<LogicSeasonTimeEdit*>(form->currentState.get()); }
    LogicSeasonTimeEdit* choose()
    {
        form->algMenu->setSelectedNode(form->algMenu->findNode(1003));
        form->OnMenuMouseClick(form->algMenu);
        return openPage();
    }
    QStringList times() const { return control<ui::ListBox>("seasontimeListBoxTimes")->itemTexts(); }
    void chooseTime(int item)
    {
        auto* list = control<ui::ListBox>("seasontimeListBoxTimes");
        list->setItemIndex(item);
        form->OnCustomDoubleClick(list);
    }
    void general() { form->algTabCtrlData->setCurrentIndex(1); }
    std::vector<std::string> visibleButtons()
    {
        std::vector<std::string> out;
        for (ui::Button* b : {form->algButtonSave, form->algButtonClose, form->algButtonRestore, form->algButtonAdd,
                              form->algButtonDelete, form->algButtonAbortChanges})
            if (b->isVisibleTo(form.get()))
                out.push_back(b->objectName().toStdString());
        return out;
    }
    std::string liveTimes(int person)
    {
        return db().scalar("SELECT IFNULL(GROUP_CONCAT(sstFinalTime ORDER BY sstFinalTime), '') FROM tblseasontimes WHERE "
                           "sstDeleted = 0 AND sstPersonID = " + std::to_string(person));
    }
};

TEST_F(SeasonTimePageTest, ShowsTheTimesTheirMarkersAndTheIndexTree)
{
    LogicSeasonTimeEdit* page = choose();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(lines(), (QStringList{"AB00001     Ada Skater", "AB00002     Bo Without"}));
    // By distance, the latest first; the personal best and the home-track markers come from the index.
    ASSERT_EQ(times().size(), 3);
    EXPECT_TRUE(times()[0].startsWith("  500m 15-07-2025      38.12  HV    ")) << times()[0].toStdString();
    EXPECT_TRUE(times()[1].startsWith("  500m 08-04-2025      39.00  AM    .   ")) << times()[1].toStdString();
    EXPECT_TRUE(times()[1].contains("MT")) << times()[1].toStdString();
    EXPECT_TRUE(times()[2].startsWith(" 1000m 27-05-2025     1:16.5  HV")) << times()[2].toStdString();
    EXPECT_EQ(form->algTabCtrlData->activePage()->objectName(), "SeasonTimeTabOverview");
    EXPECT_EQ(form->algTabCtrlData->tabText(0), "#200310");
    EXPECT_EQ(form->algTabCtrlData->tabText(1), "#200300");
    EXPECT_EQ(std::string(page->getHelpFile()), "SeasonTimesOverview.html");

    // Two distances of six group lines each, then the personal bests.
    auto* tree = control<ui::TreeView>("seasontimeTreeViewOverview");
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(ui::TreeView::nodeText(tree->topLevelItem(0)), "500 #200325");
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 6);
    EXPECT_TRUE(ui::TreeView::nodeText(tree->topLevelItem(0)->child(0)).startsWith(QString("#200314").leftJustified(20) + ":      38.12   15-07-2025  HV"))
        << ui::TreeView::nodeText(tree->topLevelItem(0)->child(0)).toStdString();
    EXPECT_EQ(tree->topLevelItem(1)->childCount(), 6);
    EXPECT_EQ(ui::TreeView::nodeText(tree->topLevelItem(2)), "#200327");
    EXPECT_EQ(tree->topLevelItem(2)->childCount(), 2);
    EXPECT_TRUE(ui::TreeView::nodeText(tree->topLevelItem(2)->child(1)).startsWith(" 1000m      1:16.5"))
        << ui::TreeView::nodeText(tree->topLevelItem(2)->child(1)).toStdString();

    // The buttons follow the sheet the user turns to: on the overview only Abort.
    general();
    EXPECT_EQ(visibleButtons(), (std::vector<std::string>{"algButtonSave", "algButtonClose", "algButtonRestore",
                                                          "algButtonAdd", "algButtonDelete", "algButtonAbortChanges"}));
    form->algTabCtrlData->setCurrentIndex(0);
    EXPECT_EQ(visibleButtons(), std::vector<std::string>{"algButtonAbortChanges"});
    general();
    EXPECT_EQ(std::string(page->getHelpFile()), "SeasonTimeEdit.html");
    EXPECT_EQ(shown("seasontimeEditDist"), "500");
    EXPECT_EQ(shown("seasontimeEditTime"), "38.12");
    EXPECT_EQ(shown("seasontimeEditIcerink"), "HV  Thialf");
    EXPECT_EQ(control<ui::ComboBox>("seasontimeComboMode")->itemTexts(), (QStringList{"ET", "MT"}));
    EXPECT_EQ(shown("seasontimeComboMode"), "ET");
    // Mode 3 is the installation's manual mode; the other manual value shows as electronic,
    // and stays what it is while the user leaves the combo box alone.
    chooseTime(1);
    EXPECT_EQ(shown("seasontimeComboMode"), "MT");
    chooseTime(2);
    EXPECT_EQ(shown("seasontimeComboMode"), "ET");
    EXPECT_FALSE(page->isDataChanged());
    type("seasontimeEditTime", "1:16.40");
    save();
    EXPECT_EQ(db().scalar("SELECT CONCAT(sstFinalTime, ',', sstTimeType) FROM tblseasontimes WHERE sstID = 403"), "76400,2");
    EXPECT_EQ(errors(), "");
}

TEST_F(SeasonTimePageTest, ANewTimeIsStoredForThePersonAndTheOneBeforeIsShownAgain)
{
    LogicSeasonTimeEdit* page = choose();
    ASSERT_NE(page, nullptr);
    general();
    chooseTime(1);
    add();
    EXPECT_TRUE(page->isNewRecord);
    EXPECT_FALSE(form->algButtonDelete->isEnabled());
    type("seasontimeEditDist", "500");
    type("seasontimeEditTime", "37.99");
    control<ui::ComboBox>("seasontimeEditIcerink")->setItemIndex(0);
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(liveTimes(301), "37990,38120,39000,76500");
    ASSERT_EQ(times().size(), 4);
    // The time shown before Add is shown again, on its new row, and can be changed at once.
    EXPECT_EQ(shown("seasontimeEditTime"), "39.00");
    EXPECT_FALSE(page->isNewRecord);
    EXPECT_TRUE(times().value(control<ui::ListBox>("seasontimeListBoxTimes")->itemIndex()).contains("39.00"));
    // The index follows: the new time is the personal best on 500 m.
    EXPECT_EQ(db().scalar("SELECT sti_PBtime FROM tblseasontimes_index WHERE stiPersonID = 301 AND stiDistance = 500"),
              "37990");
    auto* tree = control<ui::TreeView>("seasontimeTreeViewOverview");
    EXPECT_TRUE(ui::TreeView::nodeText(tree->topLevelItem(0)->child(0)).contains("37.99"));

    // A time text the parser refuses is refused, not stored as no time.
    type("seasontimeEditTime", "0:75.00");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{box(202306, 8002)});
    EXPECT_EQ(liveTimes(301), "37990,38120,39000,76500");
    restore();
    EXPECT_EQ(errors(), "");
}

TEST_F(SeasonTimePageTest, APersonWithoutTimesAndDeletesDownToNone)
{
    LogicSeasonTimeEdit* page = choose();
    ASSERT_NE(page, nullptr);
    general();
    chooseRow(1);
    EXPECT_EQ(page->personIndex, 1);
    EXPECT_TRUE(times().isEmpty());
    EXPECT_TRUE(page->isNewRecord);
    EXPECT_FALSE(form->algButtonDelete->isEnabled());
    EXPECT_EQ(control<ui::TreeView>("seasontimeTreeViewOverview")->topLevelItemCount(), 0);
    type("seasontimeEditDist", "1000");
    type("seasontimeEditTime", "1:20.00");
    save();
    EXPECT_EQ(liveTimes(302), "80000");
    EXPECT_EQ(page->listIndex, 0);
    EXPECT_EQ(marked(), 1);   // the person stays marked
    EXPECT_TRUE(form->algButtonDelete->isEnabled());
    remove();
    EXPECT_EQ(liveTimes(302), "");
    EXPECT_TRUE(page->isNewRecord);
    EXPECT_FALSE(form->algButtonDelete->isEnabled());

    // Back to Ada: deleting the last time shows the new last one.
    chooseRow(0);
    chooseTime(2);
    remove();
    EXPECT_EQ(liveTimes(301), "38120,39000");
    EXPECT_EQ(shown("seasontimeEditTime"), "39.00");
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(errors(), "");
}

TEST_F(SeasonTimePageTest, ChangesAreAskedForAndTheReportIsShown)
{
    LogicSeasonTimeEdit* page = choose();
    ASSERT_NE(page, nullptr);
    general();
    type("seasontimeEditTime", "38.00");
    services.messageBox.answer(ui::IDCANCEL);
    chooseRow(1);
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8101, 8102)});
    EXPECT_EQ(page->personIndex, 0);
    EXPECT_EQ(marked(), 0);
    services.messageBox.answer(ui::IDYES);
    chooseRow(1);
    EXPECT_EQ(page->personIndex, 1);
    EXPECT_EQ(liveTimes(301), "38000,39000,76500");
    boxes();

    chooseRow(0);
    control<ui::Button>("seasontimeButtonReport")->click();
    const std::string report = root->path() + "/reports/times.txt";
    ASSERT_EQ(services.processes.calls().size(), 1u);
    EXPECT_EQ(services.processes.calls()[0].argv, (std::vector<std::string>{root->path() + "/bin/html", report}));
    EXPECT_FALSE(services.processes.calls()[0].wait);
    EXPECT_NE(tovotest::readFile(report).find("Skater"), std::string::npos);
    EXPECT_EQ(errors(), "");
}

TEST_F(SeasonTimePageTest, AUserWithoutTheRightOnlyLooks)
{
    accessRights[33] = false;
    LogicSeasonTimeEdit* page = choose();
    accessRights[33] = true;
    ASSERT_NE(page, nullptr);
    general();
    EXPECT_EQ(visibleButtons(), (std::vector<std::string>{"algButtonClose", "algButtonAbortChanges"}));
    type("seasontimeEditTime", "30.00");
    EXPECT_FALSE(page->isDataChanged());
    save();
    chooseRow(1);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(liveTimes(301), "38120,39000,76500");
}

} // namespace
