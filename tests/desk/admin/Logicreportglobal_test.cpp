// The global report page: the catalogue and its tree, the selection record built from the
// page's controls, the hold of a user to the own area and region, a real template run through
// the engine with its failures; and the batch tab: stored selections saved, read back and run
// into numbered outputs, batches, the folder of a run, the four scripts and the batch right.
#include "admin/ToolPageKit.h"
#include "support/TestData.h"

#include "desk/shell/Globrepcatalogue.h"
#include "desk/admin/Logicreportglobal.h"

#include "desk/shell/Numedit.h"
#include "desk/shell/Qvcombobox.h"
#include "desk/shell/Qvtreeview.h"
#include "desk/shell/Warningwithsuppressdlg.h"

#include "files/TovoGlobRepProcessControl.h"
#include "desk/ui/CheckBox.h"
#include "desk/ui/Edit.h"
#include "desk/ui/Screen.h"
#include "desk/ui/TabSheet.h"

#include <QApplication>
#include <QDateEdit>
#include <QTimer>

namespace {

// Two entries named "Tiny": the second, under a later heading, writes with another template.
const char* const CATALOGUE =
    "Before any heading\tC:\\Kavlom\\templates2\\tiny.tpl\tC:\\Kavlom\\reports\\*x.txt\tC:\\Kavlom\\bin\\html.bat\r\n"
    "Persons\t-\t*\t-\r\n"
    "Tiny\tC:\\Kavlom\\templates2\\tiny.tpl\tC:\\Kavlom\\reports\\*tiny.txt\tC:\\Kavlom\\bin\\html.bat\r\n"
    "Missing\tC:\\Kavlom\\templates2\\missing.tpl\tC:\\Kavlom\\reports\\*missing.txt\tC:\\Kavlom\\bin\\html.bat\r\n"
    "Empty\t-\t*\t-\r\n"
    "Records\t-\t*\t-\r\n"
    "Tiny\tC:\\Kavlom\\templates2\\tiny2.tpl\tC:\\Kavlom\\reports\\*tiny2.txt\tC:\\Kavlom\\bin\\html.bat\r\n";
// Passed to buildTemplateTree to choose a report by its template path. The name "Tiny" occurs
// twice in the catalogue, so only the path tells the entry under Persons from the one under
// Records.
const char* const TINY = "C:\\Kavlom\\templates2\\tiny.tpl";

// Gives each test a small fixed set of rows, a catalogue with two short templates and an empty
// reports folder. The viewer start and the engine's messages go into vectors instead of reaching
// the desktop, so a test can run a report and then look at the output file, the viewer's arguments
// and the messages.
class ReportGlobalTest : public pagetest::ToolPageTest {
protected:
    // The base comes first because the database, the session and the paths used below are its
    // work. The catalogue is written here so that it is in place before a test opens the page.
    void SetUp() override
    {
        ToolPageTest::SetUp();
        // Emptied first so that list positions and report lines depend on the rows added below and
        // on nothing left in the tables.
        for (const char* table : {"tblcountries", "tblareas", "tblclubs", "tblicerinks", "tbllbcategories", "tblpersons",
                                  "tblvaliddistances", "tbllbcompetitions", "tblseasontimes"})
            db().exec(std::string("DELETE FROM ") + table);
        db().exec("INSERT INTO tblcountries (cntID, cntCountryCode, cntName1) VALUES (37, 'NED', 'Nederland')");
        // Each area has its own region code, so a test can tell a corrected area from a corrected
        // region: 11 is NH in N1, 12 is ZH in Z1.
        db().exec("INSERT INTO tblareas (areID, areAreaCode, areRegionCode, areCountryID, areAreaNr, areAreaName) VALUES "
                  "(11, 'NH', 'N1', 37, 3, 'Noord-Holland'), (12, 'ZH', 'Z1', 37, 5, 'Zuid-Holland')");
        tovotest::TestData(db()).add(tovotest::ClubRow(21).number(101).code("HSV").name("Haarlem"));
        // Rink 31 lies in area 11 and rink 32 in area 12. The tests of a rink user log in as rink
        // 31, which makes NH and N1 the own area and region.
        tovotest::TestData(db()).add({tovotest::RinkRow(31).code("HRL").name("Kennemer").country(37).area(11),
                                      tovotest::RinkRow(32).code("THF").name("Thialf").country(37).area(12)});
        // The IDs differ from the list positions on purpose of the checks: position 1 in the
        // category list is ID 44, and the selection must carry the ID.
        db().exec("INSERT INTO tbllbcategories (lbcID, lbcCategoryCode, lbcGender, lbcDescCategory, lbcAgeFrom, lbcAgeTill) "
                  "VALUES (41, 'DC1', 0, 'Meisjes C1', 14, 14), (44, 'HA1', 1, 'Heren A1', 18, 18)");
        // The name order is the reverse of the number order: Bakker has NL00002 and Vries NL00001.
        // A report sorted by name therefore prints NL00002 first.
        tovotest::TestData(db()).add(
            {tovotest::PersonRow(51).number("NL00001").names("Anna", "Vries").rink(31).area(11).category(41),
             tovotest::PersonRow(52).number("NL00002").names("Bea", "Bakker").rink(32).area(12).category(44)});
        db().exec("INSERT INTO tblvaliddistances VALUES (500), (1000)");
        tovotest::TestData(db()).add(tovotest::CompetitionRow(61).code("NK26").name("NK"));
        tovotest::writeFile(path("templates2/dir.xls"), CATALOGUE);
        // The first line prints four values of the selection, the second one reference number per
        // person. That is enough to see both what the page passed on and which persons were
        // selected.
        tovotest::writeFile(path("templates2/tiny.tpl"),
                            "Area=#%[Sel(Area)] TimeType=#%[Sel(TimeType)] Grouping=#%[Sel(Grouping)] "
                            "MaxTime=#%[Sel(MaxTime)]\n#%[%1%Pers]#%[%1&]#%[Pers(NatRef)]\n#%[%1+]#%[%1#]");
        // Plain text without any field, so the output equals the template and proves which of the
        // two "Tiny" entries ran.
        tovotest::writeFile(path("templates2/tiny2.tpl"), "second");
        // Removes the whole folder, including subfolders of batch runs, so that an output found
        // later was written by the current test.
        std::filesystem::remove_all(path("reports"));
        std::filesystem::create_directories(path("reports"));
        // Without these files a test starts with no stored selections or batches; the batch tests
        // write their own.
        std::filesystem::remove(path("batch/selects.txt"));
        std::filesystem::remove(path("batch/batch.txt"));
        std::filesystem::remove(path("logs/Gui_USer_Errors.log"));
        // Records the command line and reports success, so no program is started. The callback
        // holds this, which is why TearDown has to take it back.
        session->globalReport->setViewerLauncher([this](const std::vector<std::string>& argv) {
            viewers.push_back(argv);
            return true;
        });
        session->globalReport->setMessageFunc(
            [this](const char* text, const char* caption, TOVO_MESSAGE_ICON) {
                // The caption stands first here, while the texts from boxes() have the message
                // first and the caption last.
                engineMessages.push_back(std::string(caption) + "|" + text);
            });
    }
    // Both callbacks refer to this fixture and must be gone before it is destroyed. They are
    // cleared before the base teardown, while the session can still be reached.
    void TearDown() override
    {
        session->globalReport->setViewerLauncher({});
        session->globalReport->setMessageFunc(nullptr);
        ToolPageTest::TearDown();
    }

    LogicReportGlobal* openPage() { return openTool<LogicReportGlobal>(4201); }

    // Flattens the tree in node order: a report is indented by two spaces under its heading. The
    // mark "* " is part of the node text, so a marked report reads "  * Tiny".
    std::vector<std::string> tree(LogicReportGlobal* page) const
    {
        std::vector<std::string> out;
        for (ui::TreeNode* node : page->general.templates->nodes())
            out.push_back((node->parent() ? "  " : "") + ui::TreeView::nodeText(node).toStdString());
        return out;
    }
    // Clicks with the mouse at the centre of the node instead of setting the selection, so the
    // page's own click handling takes part.
    void clickNode(LogicReportGlobal* page, ui::TreeNode* node, bool twice = false)
    {
        // A node under a closed parent has no rectangle on screen, and the click would miss it.
        if (node->parent())
            node->parent()->setExpanded(true);
        const QRect at = page->general.templates->visualItemRect(node);
        if (twice)
            QTest::mouseDClick(page->general.templates->viewport(), Qt::LeftButton, {}, at.center());
        else
            QTest::mouseClick(page->general.templates->viewport(), Qt::LeftButton, {}, at.center());
    }
    // Chooses the item of a combo box whose text begins with prefix.
    void choose(ui::ComboBox* combo, const QString& prefix)
    {
        // The first match wins, so the prefix has to be long enough to be unique in the list.
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i).startsWith(prefix)) {
                combo->setItemIndex(i);
                return;
            }
        // Does not stop the test: the combo keeps its old choice and later checks may fail as a
        // result, so look at this message first.
        ADD_FAILURE() << prefix.toStdString();
    }
    std::string output(const std::string& name) { return tovotest::readFile(path("reports/" + name)); }

    // One entry per viewer start, the program first and then its arguments.
    std::vector<std::vector<std::string>> viewers;
    std::vector<std::string> engineMessages;
};

// Needs neither page nor database: parse gets the text of a catalogue and each resulting line is
// written as one string to compare. Numbers start at 0 and are given only to lines that have four
// fields, headings included.
TEST(GlobRepCatalogue, CountsTheLinesOfFourFieldsAndTellsHeadingsFromEntries)
{
    // Longer than the 255 characters a field may keep, so the cut shows.
    const std::string longName(300, 'n');
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;   // "number heading|name|template|output|viewer"
    };
    const std::vector<Case> cases = {
        {"a heading and an entry", "Persons\t-\t*\t-\r\nList\ta.tpl\tout.txt\tview\r\n",
         {"0 H|Persons|-|*|-", "1 E|List|a.tpl|out.txt|view"}},
        {"fewer fields are skipped and do not count", "Persons\t-\t*\r\nList\ta.tpl\tout.txt\tview\r\n",
         {"0 E|List|a.tpl|out.txt|view"}},
        {"fields after the fourth are ignored", "List\ta.tpl\tout.txt\tview\textra\tmore\r\n",
         {"0 E|List|a.tpl|out.txt|view"}},
        {"empty fields are fields", "\t\t\t\r\n", {"0 E||||"}},
        {"a third field of '*' and more makes a heading", "Times\tx\t*all\ty\r\n", {"0 H|Times|x|*all|y"}},
        {"a last line without line end is ignored", "A\tb\tc\td\r\nB\tb\tc\td", {"0 E|A|b|c|d"}},
        {"a line ended by LF alone", "A\tb\tc\td\nB\tb\tc\td\r\n", {"0 E|A|b|c|d", "1 E|B|b|c|d"}},
        {"a field is cut after 255 characters", longName + "\tb\tc\td\r\n",
         {"0 E|" + std::string(255, 'n') + "|b|c|d"}},
        {"nothing", "", {}},
    };
    // The trace names the case in a failure message, since the cases share the same check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> got;
        for (const GlobRepCatalogue::Line& l : GlobRepCatalogue::parse(c.text))
            got.push_back(std::to_string(l.number) + (l.heading ? " H|" : " E|") + l.name + "|" + l.templatePath + "|" +
                          l.outputPath + "|" + l.viewer);
        // Compares the whole list, so a line too many or in the wrong order fails as well.
        EXPECT_EQ(got, c.lines);
    }
}

TEST_F(ReportGlobalTest, WithoutItsCatalogueThePageDoesNotOpen)
{
    // Has to happen after SetUp, which writes the catalogue, and before the menu click, which
    // makes the page read it.
    std::filesystem::remove(path("templates2/dir.xls"));
    // Goes through the menu by hand because the page is expected not to open, and the form must be
    // looked at afterwards.
    form->algMenu->setSelectedNode(form->algMenu->findNode(4201));
    form->OnMenuMouseClick(form->algMenu);
    EXPECT_EQ(dynamic_cast<LogicReportGlobal*>(form->currentState.get()), nullptr);
    // Two messages are expected for the one failure, one about reading the list and one about
    // getting it; the test accepts them in either order.
    EXPECT_NE(errors().find("reading template list"), std::string::npos) << errors();
    EXPECT_NE(errors().find("getting template list"), std::string::npos) << errors();
}

TEST_F(ReportGlobalTest, TheTreeShowsTheCatalogueAndMarksWhatWasClicked)
{
    LogicReportGlobal* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(form->algStaticText->text(), "#9202");
    // Four tabs with the batch right; the last test of this file expects three without it.
    EXPECT_EQ(form->algTabCtrlData->pageCount(), 4);
    EXPECT_EQ(form->algTabCtrlData->tabText(0), "#210200");
    EXPECT_EQ(form->algTabCtrlData->tabText(2), "#210400");
    EXPECT_EQ(form->algTabCtrlData->tabText(3), "#210500");
    EXPECT_EQ(form->algButtonSave->text(), "#901003");
    EXPECT_EQ(page->selComp.label->text(), "#290001");
    EXPECT_EQ(page->selComp.list->count(), 1);
    // The entry before the first heading is not in the tree, while the heading "Empty" is shown
    // although it has no reports.
    EXPECT_EQ(tree(page), (std::vector<std::string>{"Persons", "  Tiny", "  Missing", "Empty", "Records", "  Tiny"}));
    // The headings with reports open, their reports in view.
    const std::vector<ui::TreeNode*> nodes = page->general.templates->nodes();
    // Positions 0 and 4 are Persons and Records. Later positions in this test count the same way:
    // 1 and 5 are the two "Tiny", 3 is "Empty".
    EXPECT_TRUE(nodes[0]->isExpanded() && nodes[4]->isExpanded());

    // A click on one "Tiny" marks both; the later one is chosen, and a double-click runs it.
    ui::TreeNode* first = page->general.templates->nodes()[1];
    // The marks go by name, so clicking position 1 also marks position 5, and position 5 ends up
    // selected.
    clickNode(page, first);
    EXPECT_EQ(tree(page), (std::vector<std::string>{"Persons", "  * Tiny", "  Missing", "Empty", "Records", "  * Tiny"}));
    ui::TreeNode* chosen = page->general.templates->selectedNode();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen, page->general.templates->nodes()[5]);
    clickNode(page, chosen, true);
    // The text "second" comes from tiny2.tpl, so the double-click ran the chosen entry and not the
    // one clicked first.
    EXPECT_EQ(output("tiny2.txt"), "second");
    ASSERT_EQ(viewers.size(), 1u);
    // The catalogue's Windows paths arrive as local ones: html.bat becomes bin/html without its
    // extension, and the '*' in the output name is replaced by nothing in a single run.
    EXPECT_EQ(viewers[0], (std::vector<std::string>{path("bin/html"), path("reports/tiny2.txt")}));

    // A heading runs nothing: the user is told and the heading is no longer chosen.
    page->general.templates->setSelectedNode(page->general.templates->nodes()[3]);
    form->OnCustomMenuDoubleClick(page->general.templates);
    EXPECT_EQ(page->general.templates->selectedNode(), nullptr);
    EXPECT_EQ(boxes(), std::vector<std::string>{"#210196|#210195"});
    // Still the one start of the double-click above.
    EXPECT_EQ(viewers.size(), 1u);
}

// Fills nearly every control once, then builds the selection twice with another time limit and
// competition. What does not depend on those two must come out the same both times.
TEST_F(ReportGlobalTest, TheSelectionIsBuiltFromTheControls)
{
    LogicReportGlobal* page = openPage();
    ASSERT_NE(page, nullptr);
    page->buildTemplateTree(TINY);
    page->additional.fromName->setText("A");
    page->additional.toName->setText("Z");
    // Typed in small letters; the selection is expected to hold it in capitals.
    page->additional.fromReference->setText("nl00001");
    // One end of the range is picked from the list and the other typed. Both ways must give the
    // bare category code, without the description behind it.
    choose(page->additional.fromCategory, "DC1");
    page->additional.toCategory->setEditText("HA1");
    choose(page->general.distances[0], "500");
    page->general.distances[1]->setEditText("1000");
    // Text that is no number counts as 0, the same as the third distance, which is left empty.
    page->general.distances[3]->setEditText("abc");
    page->general.timeType->setItemIndex(1);
    page->general.grouping->setItemIndex(5);
    page->general.optionalField->setItemIndex(2);
    choose(page->additional.club, "101");
    choose(page->additional.area, "ZH");
    choose(page->additional.rink, "HRL");
    choose(page->general.raceRink, "THF");
    choose(page->general.nationality, "NED");
    page->additional.region->setEditText("Z1");
    // Points are kept in thousandths, so 12 becomes 12000.
    page->general.maxPoints->setText("12");
    page->general.maxCount->setText("10");
    page->general.electronicOnly->setChecked(true);
    page->general.europeanOnly->setChecked(true);
    // A real click, because the date fields are to be enabled by the page in answer to it.
    QTest::mouseClick(page->general.dateRange, Qt::LeftButton);
    EXPECT_TRUE(page->general.dateFrom->isEnabled());
    page->general.dateFrom->setDate(QDate(2026, 11, 1));
    // Ticks by list position: 1 is the category with ID 44, and position 0 in the next list is
    // rink 31.
    page->additional.categories->setChecked(1, true);
    page->additional.rinks->setChecked(0, true);
    page->batch.selectionNumber->setText("7");
    page->batch.lastSelection->setText("9");
    // Not a number either, and expected back as batch 0.
    page->batch.batchNumber->setText("x");
    page->batch.description->setText("My list");
    page->batch.folder->setText("Runs");

    struct Case {
        const char* what;
        const char* maxTime;
        bool competition;
        int maximumTime;
        const char* toReference;
    };
    // "50.5" is 50500 thousandths of a second. "99.5" has more than 60 seconds, is no valid time
    // and gives 0, no limit. With a competition chosen, the open end of the reference range is
    // filled with ZZ99999; without one it stays empty.
    for (const Case& c : {Case{"a competition", "50.5", true, 50500, "ZZ99999"},
                          Case{"no competition, a time that is none", "99.5", false, 0, ""}}) {
        SCOPED_TRACE(c.what);
        page->general.maxTime->setText(c.maxTime);
        page->selComp.list->setItemIndex(c.competition ? 0 : -1);
        // False is the good result here: the checks below rely on a completely built record, so
        // the test stops if it is true.
        ASSERT_FALSE(page->buildSelection(true));
        const GlobRepInput& s = page->selection;
        // The choices from lists are held as database IDs in text form, not as the codes shown to
        // the user: HRL is "31", THF is "32".
        EXPECT_STREQ(s.rink, "31");
        EXPECT_STREQ(s.raceRink, "32");
        EXPECT_STREQ(s.competition, c.competition ? "61" : "");
        EXPECT_STREQ(s.club, "21");
        EXPECT_STREQ(s.area, "12");
        EXPECT_STREQ(s.nationality, "37");
        EXPECT_STREQ(s.region, "Z1");
        EXPECT_STREQ(s.fromName, "A");
        EXPECT_STREQ(s.toName, "Z");
        EXPECT_STREQ(s.fromReference, "NL00001");
        EXPECT_STREQ(s.toReference, c.toReference);
        EXPECT_STREQ(s.fromCategory, "DC1");
        EXPECT_STREQ(s.toCategory, "HA1");
        EXPECT_EQ(s.maximumTime, c.maximumTime);
        EXPECT_EQ(s.maximumPoints, 12000);
        EXPECT_EQ(s.maximumCount, 10);
        EXPECT_EQ(s.grouping, 5);
        EXPECT_EQ(s.optionalField, 2);
        EXPECT_EQ(std::vector<int>(s.distances, s.distances + 4), (std::vector<int>{500, 1000, 0, 0}));
        EXPECT_EQ(s.timeType, 1);
        // One ID each, in base 128 with digits from '!' on: 44 and 31.
        EXPECT_STREQ(s.categories, "M");
        // '!' is character 33, so ID 31 is 33 + 31 = 64, '@', and ID 44 in the line before is 33 +
        // 44 = 77, 'M'.
        EXPECT_STREQ(s.rinks, "@");
        EXPECT_STREQ(s.batchFolder, "Runs");
        EXPECT_TRUE(s.electronicOnly);
        EXPECT_EQ(s.continent, 1);
        EXPECT_TRUE(s.dateRange);
        // A day number is year * 372 + (month - 1) * 31 + (day - 1). November 1 gives 10 * 31 + 0.
        EXPECT_EQ(s.fromDay, 2026 * 372 + 10 * 31);
        // By the same rule 5 * 31 + 29 is June 30, 2027. The test sets only the first day; this
        // one comes from the page.
        EXPECT_EQ(s.toDay, 2027 * 372 + 5 * 31 + 29);
        EXPECT_EQ(page->selectionNumber, 7);
        EXPECT_EQ(page->lastSelectionNumber, 9);
        EXPECT_EQ(page->batchNumber, 0);
        EXPECT_STREQ(page->selectionDescription, "My list");
        EXPECT_STREQ(page->templatePath, TINY);
    }
    // The central database holds no one to an area.
    EXPECT_EQ(boxes(), std::vector<std::string>{});
}

TEST_F(ReportGlobalTest, ARinkUserWithoutTheRightsIsHeldToTheOwnAreaAndRegion)
{
    // Starts the fixture afresh within one test, so that every case gets a new page. The rights
    // and the installation are set before the page is opened. Right 29 stands for any area and 30
    // for any region, and the list names the rights taken away.
    auto openAsRinkUser = [&](std::initializer_list<int> missing) {
        TearDown();
        SetUp();
        withoutRights(missing);
        asInstallation(DBROLE_ICERINK, "31");
        LogicReportGlobal* page = openPage();
        if (page)
            page->buildTemplateTree(TINY);
        return page;
    };
    // What the warning dialogs showed; the box is ticked when tick is set.
    std::vector<std::string> warnings;
    // Must be called before save(): the warning is modal and blocks there, but its own event loop
    // fires the timer, which then reads the dialog and closes it. If no dialog is open, the timer
    // does nothing.
    auto answerWarning = [&](bool tick) {
        QTimer::singleShot(0, [&warnings, tick] {
            auto* dialog = qobject_cast<TWarningWithSuppressDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            warnings.push_back((dialog->WarningMessageLabel->text() + "|" + dialog->windowTitle() + "|" +
                                dialog->SuppressCheckBox->text()).toStdString());
            dialog->SuppressCheckBox->setChecked(tick);
            dialog->OkBtn->click();
        });
    };

    // Neither right: another area is told once and corrected, the region follows silently.
    LogicReportGlobal* page = openAsRinkUser({29, 30});
    ASSERT_NE(page, nullptr);
    choose(page->additional.area, "ZH");
    page->additional.region->setEditText("Z1");
    answerWarning(false);
    save();
    // Lets the timer run out when no dialog came, so that it cannot answer a later one.
    QCoreApplication::processEvents();
    // One box for the area and none for the region, although both were changed, as the next checks
    // on the selection show.
    EXPECT_EQ(boxes(), std::vector<std::string>{"#8305 [NH]|#8303"});
    EXPECT_EQ(warnings, std::vector<std::string>{});
    EXPECT_STREQ(page->selection.area, "11");
    EXPECT_STREQ(page->selection.region, "N1");
    // The output file proves that the corrected selection was run and not just stored.
    EXPECT_NE(output("tiny.txt").find("Area=NH"), std::string::npos) << output("tiny.txt");

    // Any area but not any region: another region gets the warning until it is silenced.
    page = openAsRinkUser({30});
    ASSERT_NE(page, nullptr);
    choose(page->additional.area, "ZH");
    page->additional.region->setEditText("Z1");
    answerWarning(true);
    save();
    // Message with the own region, window title and text of the tick box, in that order.
    EXPECT_EQ(warnings, std::vector<std::string>{"#8304: N1|#8303|#8327"});
    EXPECT_TRUE(form->reportWarningSuppressed);
    EXPECT_STREQ(page->selection.area, "12");
    EXPECT_STREQ(page->selection.region, "N1");
    // The second save would add another entry to warnings if the dialog still appeared; the count
    // stays at 1.
    answerWarning(false);
    save();
    QCoreApplication::processEvents();
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_EQ(boxes(), std::vector<std::string>{});

    // A competition, or the right for every region, holds no one.
    page = openAsRinkUser({29, 30});
    ASSERT_NE(page, nullptr);
    choose(page->additional.area, "ZH");
    // Same rights and same foreign area as in the first case; the chosen competition alone makes
    // the difference.
    page->selComp.list->setItemIndex(0);
    save();
    EXPECT_STREQ(page->selection.area, "12");
    // Only right 29 is taken away. The right for every region is enough to keep both the foreign
    // area and the foreign region.
    page = openAsRinkUser({29});
    ASSERT_NE(page, nullptr);
    choose(page->additional.area, "ZH");
    page->additional.region->setEditText("Z1");
    save();
    EXPECT_STREQ(page->selection.area, "12");
    EXPECT_STREQ(page->selection.region, "Z1");
    EXPECT_EQ(boxes(), std::vector<std::string>{});

    // An own rink that cannot be read runs nothing rather than everything.
    page = openAsRinkUser({29, 30});
    ASSERT_NE(page, nullptr);
    // No area has ID 99, so the own rink can no longer be joined to its area. The change comes
    // after the page was opened, so the save itself has to notice it.
    db().exec("UPDATE tblicerinks SET irkAreaID = 99 WHERE irkID = 31");
    std::filesystem::remove(path("reports/tiny.txt"));
    save();
    EXPECT_FALSE(std::filesystem::exists(path("reports/tiny.txt")));
    EXPECT_NE(errors().find("reading the own icerink and area"), std::string::npos) << errors();
}

TEST_F(ReportGlobalTest, ARealTemplateWritesItsOutputAndFailuresAreTold)
{
    // A time of 41.00 for Anna Vries of area NH, within the limit of 1:02.5 set below. Bea Bakker
    // has no time and belongs to another area.
    db().exec("INSERT INTO tblseasontimes (sstID, sstPersonID, sstDate, sstIcerinkID, sstDistance, sstFinalTime) VALUES "
              "(1, 51, 2026 * 372 + 200, 31, 500, 41000)");
    LogicReportGlobal* page = openPage();
    ASSERT_NE(page, nullptr);
    page->buildTemplateTree(TINY);
    choose(page->additional.area, "NH");
    page->general.timeType->setItemIndex(4);
    page->general.grouping->setItemIndex(3);
    page->general.maxTime->setText("1:02.5");
    save();
    // The texts follow the list positions: time type 4 gives #210274 and grouping 3 gives #210373.
    // The limit typed as 1:02.5 is printed with two decimals.
    EXPECT_EQ(output("tiny.txt"), "Area=NH TimeType=#210274 Grouping=#210373 MaxTime=1:02.50\nNL00001\n");
    ASSERT_EQ(viewers.size(), 1u);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    // The run must put the normal cursor back when it ends.
    EXPECT_EQ(ui::Screen::cursor(), ui::Cursor::Default);

    // A template that is not there, and an output that cannot be made.
    page->buildTemplateTree("Missing");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{"Report failed, cannot open template C:\\Kavlom\\templates2\\missing.tpl|Report"});
    EXPECT_EQ(services.messageBox.calls().size(), 0u);
    page->buildTemplateTree(TINY);
    // With a plain file named reports, the output path leads through something that is no folder,
    // and creating the output fails with "Not a directory".
    std::filesystem::remove_all(path("reports"));
    tovotest::writeFile(path("reports"), "a file where the folder belongs");
    save();
    std::filesystem::remove(path("reports"));
    EXPECT_EQ(boxes(), std::vector<std::string>{"Report failed, cannot create output file " +
                                                path("reports/tiny.txt") + " (Not a directory)|Report"});
    // Without a chosen layout nothing runs.
    page->general.templates->setSelectedNode(nullptr);
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{"#210196|#210195"});
    // Only the successful first run started a viewer; none of the three failures did.
    EXPECT_EQ(viewers.size(), 1u);
}

// ---------------------------------------------------------------------------------------
// The batch tab

class ReportBatchTest : public ReportGlobalTest {
protected:
    // Stored selections 1, 2 and 5 of the tiny layout, each with a last name range of its own.
    void writeSelections()
    {
        // One selection per line, fields parted by tabs: number, description, template, viewer,
        // output, an empty field, then the first and last name. The viewer comes before the output
        // here, the other way round than in the catalogue. Later fields are left out and read as
        // not set.
        std::string text;
        // Numbers 3 and 4 are left free, so a run from 1 to 5 has to skip them.
        for (const auto& [number, from] : {std::pair{1, "A"}, std::pair{2, "B"}, std::pair{5, "V"}})
            text += std::to_string(number) + "\tselection " + std::to_string(number) + "\t" + TINY +
                    "\tC:\\Kavlom\\bin\\html.bat\tC:\\Kavlom\\reports\\*tiny.txt\t\t" + from + "\tZ\r\n";
        tovotest::writeFile(path("batch/selects.txt"), text);
        // A line without a number continues the batch above it: batch 1 is the ranges 1 to 2 and 5
        // to 5. Batch 3 must not be run along with it.
        tovotest::writeFile(path("batch/batch.txt"), "1\t1\t2\r\n\t5\t5\r\n3\t2\t2\r\n");
    }
    void click(ui::Button* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // A folder that was never made gives an empty list, the same as one without outputs. Sorted
    // because a directory is read in no fixed order.
    std::vector<std::string> outputs(const std::string& folder)
    {
        std::vector<std::string> names;
        if (std::filesystem::exists(path("reports/" + folder)))
            for (const auto& entry : std::filesystem::directory_iterator(path("reports/" + folder)))
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ReportBatchTest, RunsOfStoredSelectionsWriteNumberedOutputsIntoTheirFolder)
{
    writeSelections();
    LogicReportGlobal* page = openPage();
    ASSERT_NE(page, nullptr);
    // The folder of today unless the user names another.
    EXPECT_EQ(page->batch.folder->text().size(), 10);
    form->algTabCtrlData->setCurrentIndex(3);
    // The save button would run a single report, so it is hidden while the batch tab is in front.
    EXPECT_FALSE(form->algButtonSave->isVisible());

    struct Case {
        const char* what;
        const char* from;
        const char* to;
        const char* folder;
        bool batch;
        std::string where;
        std::vector<std::string> outputs;
        std::string box;
    };
    // The selection's number takes the place of the '*' in the output name, giving 1tiny.txt. An
    // empty folder name means Tmp, and a last number below the first runs only the first: 5 to 3
    // gives just 5. Without any number nothing runs and no box appears.
    const Case cases[] = {
        {"nothing to run", "", "", "None", false, "None", {}, ""},
        {"a range into Tmp", "1", "5", "", false, "Tmp", {"1tiny.txt", "2tiny.txt", "5tiny.txt"}, "#8306|#8307"},
        {"a last number below the first", "5", "3", "Low", false, "Low", {"5tiny.txt"}, "#8306|#8307"},
        {"a batch of two ranges", "", "", "Batch", true, "Batch", {"1tiny.txt", "2tiny.txt", "5tiny.txt"}, "#8308|#8309"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All four fields are set in every case, because a run leaves the number of its last
        // selection in the page.
        page->batch.selectionNumber->setText(c.from);
        page->batch.lastSelection->setText(c.to);
        page->batch.batchNumber->setText(c.batch ? "1" : "");
        page->batch.folder->setText(c.folder);
        click(c.batch ? page->batch.runBatch : page->batch.runSelections);
        EXPECT_EQ(outputs(c.where), c.outputs);
        EXPECT_EQ(boxes(), c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
    }
    // Outputs of a run are not shown one by one; each holds its own selection.
    EXPECT_TRUE(viewers.empty());
    // Selection 5 covers names from V to Z, which leaves only Vries.
    EXPECT_EQ(tovotest::readFile(path("reports/Tmp/5tiny.txt")), "Area=- TimeType=#210270 Grouping=#210370 MaxTime=-\nNL00001\n");
    // Selection 2 covers B to Z and so both persons, in name order: Bakker, NL00002, before Vries.
    EXPECT_EQ(tovotest::readFile(path("reports/Tmp/2tiny.txt")), "Area=- TimeType=#210270 Grouping=#210370 MaxTime=-\nNL00002\nNL00001\n");
    // The page shows the last selection that ran.
    EXPECT_EQ(page->batch.selectionNumber->text(), "5");
    EXPECT_EQ(page->batch.description->text(), "selection 5");
    EXPECT_EQ(page->additional.fromName->text(), "V");
    EXPECT_EQ(tree(page)[1], "  * Tiny");
    // Successful runs are expected to leave the engine without anything to say.
    EXPECT_TRUE(engineMessages.empty());

    // A folder outside the reports folder is refused before anything runs.
    for (const char* folder : {"../outside", "a/../../b", "/tmp/x", "C:\\x", "..\\up"}) {
        // Climbing out at the start or in the middle, an absolute path, a drive letter, and a
        // climb written with a backslash each have to be refused.
        SCOPED_TRACE(folder);
        page->batch.selectionNumber->setText("1");
        page->batch.folder->setText(folder);
        click(page->batch.runSelections);
        EXPECT_EQ(boxes(), std::vector<std::string>{"#210506|#210500"});
    }
    // The box alone would not show that no folder was made first.
    EXPECT_FALSE(std::filesystem::exists(root->path() + "/outside"));
}

// Saves a selection, clears the controls, and reads it back, so that what appears must come from
// the file. At the end the saving fails on purpose.
TEST_F(ReportBatchTest, SelectionsAreSavedAndReadBack)
{
    writeSelections();
    LogicReportGlobal* page = openPage();
    ASSERT_NE(page, nullptr);
    page->buildTemplateTree(TINY);
    page->additional.fromName->setText("K");
    choose(page->additional.area, "ZH");
    page->general.maxTime->setText("40.1");
    page->batch.description->setText("mine");
    // No number: the next free one; the field keeps its text.
    click(page->batch.saveSelection);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(page->batch.selectionNumber->text(), "");
    const std::string stored = tovotest::readFile(path("batch/selects.txt"));
    // The stored numbers are 1, 2 and 5, and the new one is 6: one above the highest, not the
    // first gap.
    EXPECT_NE(stored.find("\r\n6\tmine\t"), std::string::npos) << stored;

    page->additional.fromName->clear();
    page->additional.area->setItemIndex(-1);
    page->general.maxTime->clear();
    // The layout is cleared too, so the mark on "Tiny" checked below has to come from the stored
    // template path.
    page->general.templates->setSelectedNode(nullptr);
    page->batch.selectionNumber->setText("6");
    click(page->batch.readSelection);
    EXPECT_EQ(page->additional.fromName->text(), "K");
    EXPECT_EQ(page->additional.area->currentText().left(2), "ZH");
    // Typed as 40.1 and shown again with two decimals, since the field is filled from the stored
    // time and not from the typed text.
    EXPECT_EQ(page->general.maxTime->text(), "40.10");
    EXPECT_EQ(page->batch.description->text(), "mine");
    EXPECT_EQ(tree(page)[1], "  * Tiny");

    // A selections file that cannot be written: its folder is a file.
    std::filesystem::remove_all(path("batch"));
    tovotest::writeFile(path("batch"), "");
    click(page->batch.saveSelection);
    // The folder is put back before the result is checked, since the batch tests write their files
    // into it.
    std::filesystem::remove(path("batch"));
    std::filesystem::create_directory(path("batch"));
    EXPECT_EQ(boxes(), std::vector<std::string>{"The selection cannot be saved: the selections file cannot be written.|Save selection"});
}

TEST_F(ReportBatchTest, TheScriptsStartWithoutArgumentsAndTheTabNeedsTheBatchRight)
{
    LogicReportGlobal* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->batch.viewList->text(), "#210524");
    // The click order matters: the expected list of started scripts below has the same order.
    for (ui::Button* button : {page->batch.viewList, page->batch.editList,
                               page->batch.viewBatchList, page->batch.editBatchList})
        click(button);
    std::vector<std::vector<std::string>> started;
    for (const ui::ProcessCall& call : services.processes.calls()) {
        started.push_back(call.argv);
        // The page must not wait for a script to end, or it would stand still while a list is
        // being viewed or edited.
        EXPECT_FALSE(call.wait);
    }
    EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{path("batch/listSel")},
                                                               {path("batch/editSel")},
                                                               {path("batch/listBat")},
                                                               {path("batch/editBat")}}));

    // A second page in the same test needs a fresh fixture, with right 31 taken away before it
    // opens.
    TearDown();
    SetUp();
    withoutRights({31});
    page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(form->algTabCtrlData->pageCount(), 3);
    // The batch sheet still exists but belongs to no tab control, so its fields can be used from
    // code without being shown.
    EXPECT_EQ(page->batch.sheet->pageControl(), nullptr);
    // The batch fields of the record keep what they held.
    page->batch.folder->setText("Other");
    ASSERT_FALSE(page->buildSelection(false));
    // "Other" would be 5 characters. A length of 10 means the folder name of today was kept.
    EXPECT_EQ(std::string(page->selection.batchFolder).size(), 10u);
}

} // namespace
