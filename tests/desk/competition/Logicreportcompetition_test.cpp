// The competition report page: the catalogue of the competition's template set (or set 0's)
// as a tree of headings and reports, the marking of a report, a run through the report engine
// that writes its output and starts the viewer with the output as its own argument, and the
// messages of a run without a report, of a template that cannot be read and of an output that
// cannot be made or written (with the system's reason); what was chosen shown again when the
// page opens again.
#include "competition/CompetitionPageKit.h"

#include "desk/competition/Logicreportcompetition.h"
#include "desk/shell/Qvtreeview.h"

#include "platform/InstallRoot.h"
#include "desk/ui/CheckBox.h"
#include "desk/ui/ComboBox.h"
#include "desk/ui/ListBox.h"

namespace {

class ReportCompetitionTest : public comppagetest::CompetitionPageTest {
protected:
    void SetUp() override
    {
        CompetitionPageTest::SetUp();
        std::filesystem::remove_all(platform::rootPath("templates"));
        std::filesystem::create_directories(platform::rootPath("templates"));
        std::filesystem::create_directories(platform::rootPath("reports/comp"));
    }
    void catalogue(const char* name, const std::string& text)
    {
        tovotest::writeFile(platform::rootPath(std::string("templates/") + name), text);
    }
    LogicReportCompetition* openPage()
    {
        form->algMenu->setSelectedNode(form->algMenu->findNode(2099));
        form->OnMenuMouseClick(form->algMenu);
        return dynamic_cast<LogicReportCompetition*>(form->currentState.get());
    }
    TQVTreeView* tree() { return form->control<TQVTreeView>("repcMenuRapp"); }
    // The tree as "caption:number" lines, children indented.
    std::vector<std::string> nodes()
    {
        std::vector<std::string> out;
        for (ui::TreeNode* node : tree()->nodes())
            out.push_back((node->parent() ? "  " : "") + ui::TreeView::nodeText(node).toStdString() + ":" +
                          std::to_string(ui::TreeView::nodeNumber(node)));
        return out;
    }
    void click(const char* caption)
    {
        for (ui::TreeNode* node : tree()->nodes())
            if (ui::TreeView::nodeText(node) == caption)
                tree()->setSelectedNode(node);
        form->OnCustomMenuMouseClick(tree());
    }
};

TEST_F(ReportCompetitionTest, TheCatalogueBecomesATreeOfHeadingsAndReports)
{
    const std::string longName(300, 'n');
    catalogue("dir.xls", "Early\ta.tpl\tout.txt\tview\r\n"          // before the first heading: hidden
                         "Results\tx\t*\tx\r\n"                    // heading, line 1
                         "Three\tfields\tonly\r\n"                 // not counted
                         "Per distance\td.tpl\td.txt\tview\textra\r\n"
                         "Lists\tx\t*lists\tx\n"                   // LF only: heading, line 3
                         + longName + "\tl.tpl\tl.txt\tview\r\n"
                         "Unended\tu.tpl\tu.txt\tview");
    LogicReportCompetition* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(nodes(), (std::vector<std::string>{"Results:10001", "  Per distance:2", "Lists:10003",
                                                 "  " + longName.substr(0, 255) + ":4"}));
    EXPECT_EQ(form->algStaticText->text(), "#9201: HEX (Test cup)");
    EXPECT_EQ(form->algTitleBox->text(), "#201401");
    // The headings open, their reports in view.
    EXPECT_TRUE(tree()->topLevelItem(0)->isExpanded() && tree()->topLevelItem(1)->isExpanded());

    // Marking: an entry gets "* "; the marked entry again and a heading change nothing.
    click("Per distance");
    EXPECT_EQ(nodes()[1], "  * Per distance:2");
    click("* Per distance");
    EXPECT_EQ(nodes()[1], "  * Per distance:2");
    click("Lists");
    EXPECT_EQ(nodes()[1], "  * Per distance:2");
    EXPECT_EQ(ui::TreeView::nodeText(page->markedNode), "* Per distance");
}

TEST_F(ReportCompetitionTest, ATemplateSetFallsBackToSetZeroAndWithoutACatalogueThePageDoesNotOpen)
{
    db().exec("UPDATE tbllbcompetitions SET cmpTemplateSet = 3 WHERE cmpID = " + competition);
    catalogue("dir.xls", "Zero\tx\t*\tx\r\n");
    ASSERT_NE(openPage(), nullptr);
    EXPECT_EQ(nodes(), std::vector<std::string>{"Zero:10000"});
    leave();
    catalogue("dir3.xls", "Three\tx\t*\tx\r\n");
    ASSERT_NE(openPage(), nullptr);
    EXPECT_EQ(nodes(), std::vector<std::string>{"Three:10000"});
    leave();

    std::filesystem::remove_all(platform::rootPath("templates"));
    int err = 0;
    LogicReportCompetition page;
    EXPECT_EQ(page.activate(err), 1);
    EXPECT_EQ(err, ERR_NO_CATALOGUE);
}

TEST_F(ReportCompetitionTest, ARunWritesTheOutputAndStartsTheViewerOnIt)
{
    addDistance(1, 500);
    addDistance(2, 1000);
    tovotest::writeFile(platform::rootPath("templates/name.tpl"), "Name #%[Comp(Name)]\r\n");
    catalogue("dir.xls", "Results\tx\t*\tx\r\n"
                         "Name\tC:\\Kavlom\\templates\\name.tpl\tC:\\Kavlom\\reports\\comp\\name.txt\tC:\\Kavlom\\bin\\"
                         "html.bat\r\n"
                         "Broken\tC:\\Kavlom\\templates\\none.tpl\tC:\\Kavlom\\reports\\comp\\none.txt\tview\r\n"
                         "Locked\tC:\\Kavlom\\templates\\name.tpl\tC:\\Kavlom\\reports\\file\\a.txt\tview\r\n");
    // A file where the output's folder would be.
    tovotest::writeFile(platform::rootPath("reports/file"), "");
    LogicReportCompetition* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(form->algListBoxSmal->count(), 2);
    EXPECT_TRUE(form->algListBoxSmal->multiSelect());

    // Nothing chosen: the user's message, no run.
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{box(210196, 210195)});
    EXPECT_TRUE(services.processes.calls().empty());

    click("Name");
    form->algListBoxSmal->setSelected(1, true);
    type("repcClubComboBox", "x12");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_NE(tovotest::readFile(platform::rootPath("reports/comp/name.txt")).find("Test cup"), std::string::npos);
    ASSERT_EQ(services.processes.calls().size(), 1u);
    const std::vector<std::string>& argv = services.processes.calls()[0].argv;
    ASSERT_EQ(argv.size(), 2u);
    EXPECT_NE(argv[0].find("html"), std::string::npos) << argv[0];
    EXPECT_EQ(argv[1], platform::rootPath("reports/comp/name.txt"));
    EXPECT_EQ(page->distanceHandles.size(), 1u);
    EXPECT_EQ(page->reportOptions.clubNumber, 0);

    click("Broken");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{"Report failed, cannot open template C:\\Kavlom\\templates\\none.tpl|Report"});
    click("Locked");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{"Report failed, cannot create output file " +
                                                platform::rootPath("reports/file/a.txt") + " (Not a directory)|Report"});
    EXPECT_EQ(services.processes.calls().size(), 1u);
    // A full disk: the reason, and no empty output where the report of before stood.
    click("Name");
    {
        tovotest::ScopedFileSizeLimit fullDisk(8);
        save();
    }
    EXPECT_EQ(boxes(), std::vector<std::string>{"Report failed, cannot write output file " +
                                                platform::rootPath("reports/comp/name.txt") + " (File too large)|Report"});
    EXPECT_NE(tovotest::readFile(platform::rootPath("reports/comp/name.txt")).find("Test cup"), std::string::npos);
    EXPECT_EQ(services.processes.calls().size(), 1u);

    // More distances than the page once had room for: every chosen one goes to the engine.
    leave();
    for (int number = 3; number <= 40; ++number)
        addDistance(number, 500);
    page = openPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(form->algListBoxSmal->count(), 40);
    for (int item = 0; item < 40; ++item)
        form->algListBoxSmal->setSelected(item, true);
    click("Name");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(page->distanceHandles.size(), 40u);
    EXPECT_EQ(services.processes.calls().size(), 2u);
}

TEST_F(ReportCompetitionTest, WhatWasChosenIsShownAgainWhileTheCompetitionsOwnOptionsStay)
{
    addDistance(1, 500);
    addDistance(2, 1000);
    catalogue("dir.xls", "Results\tx\t*\tx\r\n"
                         "Name\tn.tpl\tn.txt\tview\r\n"
                         "Other\to.tpl\to.txt\tview\r\n");
    db().exec("UPDATE tbllbcompetitions SET cmpReportOptions = 'D', cmpReportSplitlevel = '0' WHERE cmpID = " +
              competition);
    auto box = [this](const char* name) { return control<ui::CheckBox>(name); };
    auto combo = [this](const char* name) { return control<ui::ComboBox>(name); };
    // The report marked, the distances chosen, fastest, disqualified, the split, limited,
    // club and next distance.
    auto shownChoice = [&] {
        return nodes()[2] + " " + std::to_string(form->algListBoxSmal->selected(0)) +
               std::to_string(form->algListBoxSmal->selected(1)) + " " +
               std::to_string(box("optRepFastestCheckBox")->isChecked()) +
               std::to_string(box("optRepDisqCheckBox")->isChecked()) + " " +
               std::to_string(combo("optRepComboBoxSplit")->itemIndex()) + " " +
               std::to_string(box("repcCheckBoxLimited")->isChecked()) + " [" +
               combo("repcClubComboBox")->text().toStdString() + "] [" +
               combo("repcNextDistComboBox")->text().toStdString() + "]";
    };
    ASSERT_NE(openPage(), nullptr);
    EXPECT_EQ(shownChoice(), "  Other:2 00 01 0 0 [] []");
    click("Other");
    form->algListBoxSmal->setSelected(1, true);
    box("optRepFastestCheckBox")->setChecked(true);
    box("optRepDisqCheckBox")->setChecked(false);
    combo("optRepComboBoxSplit")->setItemIndex(3);
    box("repcCheckBoxLimited")->setChecked(true);
    combo("repcClubComboBox")->setEditText("12");
    combo("repcNextDistComboBox")->setEditText("1500");
    leave();

    // Opened again, through another page: as it was left; the competition keeps its own.
    form->algMenu->setSelectedNode(form->algMenu->findNode(2002));
    form->OnMenuMouseClick(form->algMenu);
    leave();
    ASSERT_NE(openPage(), nullptr);
    EXPECT_EQ(shownChoice(), "  * Other:2 01 10 3 1 [12] [1500]");
    EXPECT_EQ(db().scalar("SELECT cmpReportOptions FROM tbllbcompetitions WHERE cmpID = " + competition), "D");
    leave();

    // Once the competition's own options change, the page opens with them.
    db().exec("UPDATE tbllbcompetitions SET cmpReportOptions = 'F' WHERE cmpID = " + competition);
    ASSERT_NE(openPage(), nullptr);
    EXPECT_EQ(shownChoice(), "  Other:2 00 10 0 0 [] []");
    click("Other");
    leave();

    // Another competition opens with its own.
    choose(newCompetition("OTH", "Other cup"));
    ASSERT_NE(openPage(), nullptr);
    EXPECT_EQ(nodes()[2], "  Other:2");
}

TEST_F(ReportCompetitionTest, ACompetitionThatCannotBeReadFailsTheActivationWithAReport)
{
    catalogue("dir.xls", "Zero\tx\t*\tx\r\n");
    std::strcpy(form->currentCompetitionHandle, "987654");
    int err = 0;
    LogicReportCompetition page;
    EXPECT_EQ(page.activate(err), 1);
    EXPECT_NE(errors().find("getting data of competition"), std::string::npos);
}

} // namespace
