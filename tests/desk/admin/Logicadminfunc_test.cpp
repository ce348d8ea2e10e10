// The administration functions page: the job tree pruned by the database role and the user's
// rights, the mark, and every frame run with scripted dialogs on the private server — the
// exports and imports with their files, the person import with its counts, the maintenance
// jobs, the wipe-alls behind their confirmation phrase, the double season times and a
// competition imported under a new identity.
#include "admin/ToolPageKit.h"
#include "support/TestData.h"

#include "desk/admin/Logicadminfunc.h"

#include "files/TovoAdminProcessControl.h"
#include "desk/ui/Screen.h"
#include "desk/ui/TreeView.h"

#include <QGroupBox>
#include <QTest>

#include <fstream>

namespace {

// Drives the administration functions page as a user would: an entry of the job tree is clicked,
// Run is pressed, and the test then looks at the dialogs, the boxes, the files and the database
// rows. The answers of file, message and input dialogs are laid ready before the run, because the
// job asks for them while it is running. SetUp empties the tables the jobs work on, so a test lays
// its own rows. Boxes pile up until boxes() hands them over and starts afresh, while file dialog
// requests and started processes keep counting through a test.
class AdminFuncTest : public pagetest::ToolPageTest {
protected:
    // Also called by hand, after TearDown, by tests that need a second installation within one
    // test; it must therefore cope with an "out" directory that is already there, which
    // create_directories does.
    void SetUp() override
    {
        ToolPageTest::SetUp();
        for (const char* table : {"tblpersons", "tblseasontimes", "tblicerinks", "tblareas", "tbllbcompetitions",
                                  "tblallrecordtimes", "tbllbcompdistances", "tbllbcompgroups", "tbllbcompetitors"})
            db().exec(std::string("DELETE FROM ") + table);
        std::filesystem::create_directories(path("out"));
    }

    LogicAdminFunc* openPage() { return openTool<LogicAdminFunc>(4001); }

    // The action ids the tree shows, in its order ("*" before a marked one).
    std::vector<std::string> tree(LogicAdminFunc* page) const
    {
        std::vector<std::string> out;
        for (ui::TreeNode* node : page->controls.tree->nodes())
            out.push_back(ui::TreeView::nodeText(node).toStdString());
        return out;
    }
    // The tree knows its nodes by the action id less ACTION_BASE, while the tests speak of the
    // full id (8401). A job that was pruned from the tree has no node, which click() catches.
    ui::TreeNode* node(LogicAdminFunc* page, int actionId) const
    {
        return page->controls.tree->findNode(actionId - LogicAdminFunc::ACTION_BASE);
    }
    // A click on the entry, its group unfolded.
    void click(LogicAdminFunc* page, int actionId)
    {
        // The entry must hang under a heading, as its parent is unfolded. Unfolding and scrolling
        // come before the rectangle is asked for: an entry in a folded group has no valid one, and
        // one scrolled out of sight would put the click outside the viewport. The click goes to
        // the viewport because that is the widget of a Qt item view that takes the mouse.
        ui::TreeNode* n = node(page, actionId);
        ASSERT_NE(n, nullptr) << actionId;
        n->parent()->setExpanded(true);
        page->controls.tree->scrollToItem(n);
        const QRect at = page->controls.tree->visualItemRect(n);
        QTest::mouseClick(page->controls.tree->viewport(), Qt::LeftButton, {}, at.center());
    }
    // The user marks the entry and runs it with the Run button.
    void run(LogicAdminFunc* page, int actionId)
    {
        click(page, actionId);
        // A fatal assertion in click() ends click() alone, not its caller. Without this check Run
        // would start whatever entry was marked before.
        if (!HasFatalFailure())
            save();
    }
    // The default condition "1" holds for every row, so persons() counts the whole table,
    // deactivated persons included.
    int persons(const std::string& where = "1") { return std::stoi(db().scalar("SELECT COUNT(*) FROM tblpersons WHERE " + where)); }
};

// The entries in the order the page shows them, 8400, 8410 and 8420 being the headings. No case
// below expects the list whole: the central database lacks 8404, and an ice rink or an
// installation without a role lacks 8413.
const std::vector<std::string> FULL_TREE = {
    "#8400", "#8401", "#8407", "#8402", "#8403", "#8404", "#8405", "#8406", "#8408",
    "#8410", "#8411", "#8412", "#8413", "#8414",
    "#8420", "#8421", "#8422", "#8423", "#8424", "#8425", "#8426", "#8427", "#8428", "#8429"};

// Works on its own copy, so FULL_TREE stays as it is for the next case. An id that the list does
// not hold changes nothing.
std::vector<std::string> without(std::vector<std::string> list, std::initializer_list<const char*> gone)
{
    for (const char* g : gone)
        list.erase(std::remove(list.begin(), list.end(), std::string(g)), list.end());
    return list;
}

TEST_F(AdminFuncTest, TheTreeKeepsTheJobsTheRoleAndTheRightsAllow)
{
    struct Case {
        const char* user;
        int role;
        std::vector<int> missingRights;
        std::vector<std::string> tree;
    };
    // The last two cases differ in role and in right 27: "nothing at all" is central and loses it,
    // "records only" is an ice rink and keeps it, and so shows 8404 besides the headings and 8408.
    const Case cases[] = {
        {"administrator, central", DBROLE_CENTRAL, {}, without(FULL_TREE, {"#8404"})},
        {"administrator, ice rink", DBROLE_ICERINK, {}, without(FULL_TREE, {"#8413"})},
        {"administrator, no role", DBROLE_NONE, {}, without(FULL_TREE, {"#8413"})},
        // The headings stay when their entries are gone; the ZX export needs no right.
        {"no maintenance", DBROLE_ICERINK, {44, 45, 48, 49, 5, 47},
         {"#8400", "#8401", "#8403", "#8404", "#8405", "#8406", "#8408", "#8410", "#8411", "#8414", "#8420"}},
        {"nothing at all", DBROLE_CENTRAL, {2, 3, 5, 27, 43, 44, 45, 47, 48, 49, 50, 51},
         {"#8400", "#8408", "#8410", "#8420"}},
        {"records only", DBROLE_ICERINK, {2, 3, 5, 43, 44, 45, 47, 48, 49, 50, 51},
         {"#8400", "#8404", "#8408", "#8410", "#8420"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        // A fresh fixture for each case, so that rights taken away in one do not carry over: right
        // 27 is gone in "nothing at all" and must be back for "records only". Role and rights are
        // set before the page is opened, since the tree is read right after that, with nothing to
        // refresh it.
        TearDown();
        SetUp();
        asInstallation(c.role, c.role == DBROLE_ICERINK ? "21" : "");
        for (int right : c.missingRights)
            accessRights[right] = false;
        LogicAdminFunc* page = openPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(tree(page), c.tree);
    }
}

TEST_F(AdminFuncTest, ShowsItsTextsAndMarksTheEntryClickedWithoutRunningIt)
{
    LogicAdminFunc* page = openPage();
    ASSERT_NE(page, nullptr);
    // Texts appear as "#" and their number, so the test checks which text is used and not its
    // wording in some language.
    EXPECT_EQ(form->algStaticText->text(), "#203000");
    EXPECT_EQ(form->algTabCtrlData->tabText(0), "#203001");
    EXPECT_EQ(form->algButtonSave->text(), "#203002");
    EXPECT_TRUE(form->algButtonSave->isVisible());
    EXPECT_FALSE(form->algButtonAdd->isVisible());
    EXPECT_FALSE(page->controls.importBox->isVisible());

    // Run with nothing or a heading chosen does nothing.
    save();
    // The heading is selected directly, because click() is meant for entries under a heading.
    page->controls.tree->setSelectedNode(node(page, 8410));
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_TRUE(services.fileDialogs.requests().empty());
    EXPECT_EQ(ui::Screen::cursor(), ui::Cursor::Default);

    click(page, 8401);
    // The places follow FULL_TREE: 8401 is at 1 and 8403 at 4, behind 8407 and 8402. The entries
    // that depend on the role come later in the list, so these two places hold for either role.
    EXPECT_EQ(tree(page)[1], "* #8401");
    // Enter on another entry moves the mark and runs nothing.
    page->controls.tree->setSelectedNode(node(page, 8403));
    // Both jobs start by asking for a file, so an empty list of dialog requests shows that neither
    // the click nor Enter started one.
    QTest::keyClick(page->controls.tree, Qt::Key_Return);
    EXPECT_EQ(tree(page)[1], "#8401");
    EXPECT_EQ(tree(page)[4], "* #8403");
    EXPECT_TRUE(services.fileDialogs.requests().empty());
}

TEST_F(AdminFuncTest, TheFileJobsWriteAndReadTheirFilesInTheirFrames)
{
    // The person starts with class 0 and the file gives class 5, so the 5 read at the end can only
    // come from job 8412. The empty pb_temp.txt shows that job 8414 takes a file without lines as
    // a success.
    tovotest::TestData(db()).add(tovotest::PersonRow(1).number("AB00001").last("Visser").lbClass(0));
    tovotest::writeFile(path("out/classes.txt"), "AB00001\t5\r\n");
    tovotest::writeFile(path("out/pb_temp.txt"), "");
    struct Case {
        int action;
        const char* title;
        const char* preset;
        const char* filter;
        bool save;
        const char* box;   // the frame's success box
    };
    // The preset is the file name the dialog proposes, and serves as the name chosen too. A box is
    // written as its text, "|" and its caption; the writing jobs share one pair of texts and the
    // reading jobs another.
    const Case cases[] = {
        {8401, "#200219", "persons.txt", "(*.txt)|*.txt", true, "#8267|#8268"},
        {8407, "#200219", "doubles.txt", "(*.txt)|*.txt", true, "#8267|#8268"},
        {8408, "#200219", "persons_ZX.txt", "(*.txt)|*.txt", true, "#8267|#8268"},
        {8402, "#200312", "seasontimes.txt", "(*.txt)|*.txt", true, "#8267|#8268"},
        {8403, "#202622", "records.txt", "(*.txt)|*.txt", true, "#8267|#8268"},
        {8412, "#200220", "classes.txt", "(*.txt)|*.txt", false, "#8271|#8272"},
        {8414, "#200311", "pb_temp.txt", "(*.txt)|*.txt", false, "#8271|#8272"},
    };
    LogicAdminFunc* page = openPage();
    ASSERT_NE(page, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const std::string file = path(std::string("out/") + c.preset);
        // The choice must be there before run(), as the dialog opens and is answered within it.
        services.fileDialogs.choose(QString::fromStdString(file));
        run(page, c.action);
        const ui::FileDialogRequest& request = services.fileDialogs.last();
        EXPECT_EQ(request.title, c.title);
        EXPECT_EQ(request.fileName, c.preset);
        EXPECT_EQ(request.filter, c.filter);
        EXPECT_EQ(request.kind, c.save ? ui::FileDialogKind::Save : ui::FileDialogKind::Open);
        EXPECT_EQ(boxes(), std::vector<std::string>{c.box});
        // This tells something for the writing jobs; the two files that are read were laid at the
        // start of the test.
        EXPECT_TRUE(std::filesystem::exists(file));
        EXPECT_EQ(ui::Screen::cursor(), ui::Cursor::Default);
    }
    EXPECT_EQ(db().scalar("SELECT prsLBClass FROM tblpersons"), "5");
    EXPECT_NE(tovotest::readFile(path("out/persons.txt")).find("AB00001"), std::string::npos);

    // A file that cannot be written or read: the frame's failure box with the error icon.
    services.fileDialogs.choose(QString::fromStdString(path("missing/persons.txt")));
    run(page, 8401);
    EXPECT_EQ(boxes(), std::vector<std::string>{"#8265|#8266"});
    services.fileDialogs.choose(QString::fromStdString(path("missing/classes.txt")));
    run(page, 8412);
    // The flags have to be read before boxes(), which empties the list of calls. The size of 1
    // also shows that boxes() above took the earlier ones away.
    ASSERT_EQ(services.messageBox.calls().size(), 1u);
    EXPECT_EQ(services.messageBox.last().flags, ui::MB_ICONERROR);
    EXPECT_EQ(boxes(), std::vector<std::string>{"#8269|#8270"});
    // A dialog given up runs nothing.
    services.fileDialogs.cancel();
    run(page, 8401);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
}

TEST_F(AdminFuncTest, TheRecordsFileLeavesARinkAndArrivesOnTheCentralDatabase)
{
    db().exec("INSERT INTO tblallrecordtimes (recID, recDistance, recRecordType, recFinalTime) VALUES (7, 500, 0, 34000)");
    // The export needs the ice rink role and the import the central one: 8404 is not in the tree
    // of the central database, nor 8413 in that of a rink. Hence the two installations in this
    // test.
    asInstallation(DBROLE_ICERINK, "21");
    LogicAdminFunc* page = openPage();
    ASSERT_NE(page, nullptr);
    const std::string file = path("out/records.rec");
    services.fileDialogs.choose(QString::fromStdString(file));
    run(page, 8404);
    EXPECT_EQ(services.fileDialogs.last().filter, "(*.rec)|*.rec");
    EXPECT_EQ(services.fileDialogs.last().title, "#202622");
    EXPECT_EQ(boxes(), std::vector<std::string>{"#8267|#8268"});
    ASSERT_TRUE(std::filesystem::exists(file));

    // With the record gone from the table, the time found at the end must have come through the
    // file.
    db().exec("DELETE FROM tblallrecordtimes");
    // The new SetUp brings back the central installation, which is what a test starts with. The
    // exported file has to outlive TearDown, as the import below reads it from the same path.
    TearDown();
    SetUp();
    page = openPage();
    ASSERT_NE(page, nullptr);
    services.fileDialogs.choose(QString::fromStdString(file));
    run(page, 8413);
    EXPECT_EQ(services.fileDialogs.last().title, "#202621");
    EXPECT_EQ(boxes(), std::vector<std::string>{"#8271|#8272"});
    EXPECT_EQ(db().scalar("SELECT recFinalTime FROM tblallrecordtimes WHERE recID = 7"), "34000");
}

TEST_F(AdminFuncTest, TheLogIsShownAndTheOwnAreasTimesNeedTheArea)
{
    LogicAdminFunc* page = openPage();
    ASSERT_NE(page, nullptr);
    const std::string log = path("out/loggedcomps.txt");
    services.fileDialogs.choose(QString::fromStdString(log));
    run(page, 8405);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    ASSERT_EQ(services.processes.calls().size(), 1u);
    // The job shows its log by starting the viewer with the file chosen, without waiting for it to
    // end; no box follows.
    EXPECT_EQ(services.processes.calls()[0].argv, (std::vector<std::string>{path("bin/html"), log}));
    EXPECT_FALSE(services.processes.calls()[0].wait);

    // The central database has no own area: nothing happens.
    run(page, 8406);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(services.fileDialogs.requests().size(), 1u);

    // Rink 21 lies in area 11, which exists and gives the proposed file name its "FR". Rink 22
    // names area 99, for which there is no row.
    db().exec("INSERT INTO tblareas (areID, areAreaCode, areRegionCode) VALUES (11, 'FR', 'N1')");
    tovotest::TestData(db()).add(
        {tovotest::RinkRow(21).code("HV").area(11), tovotest::RinkRow(22).code("GR").area(99)});
    asInstallation(DBROLE_ICERINK, "21");
    services.fileDialogs.choose(QString::fromStdString(path("out/FR_seasontimes.txt")));
    run(page, 8406);
    EXPECT_EQ(services.fileDialogs.last().fileName, "FR_seasontimes.txt");
    EXPECT_EQ(boxes(), std::vector<std::string>{"#8267|#8268"});
    EXPECT_TRUE(std::filesystem::exists(path("out/FR_seasontimes.txt")));

    // An own rink whose area cannot be read gives no export of every area's times.
    asInstallation(DBROLE_ICERINK, "22");
    run(page, 8406);
    // Still the two requests made before, one by 8405 and one by 8406 for rink 21: the job fails
    // before it asks for a file.
    EXPECT_EQ(services.fileDialogs.requests().size(), 2u);
    EXPECT_EQ(boxes(), std::vector<std::string>{"#8265|#8266"});
}

TEST_F(AdminFuncTest, ThePersonImportShowsItsCountsAfterLines1And51And101AndAtTheEnd)
{
    // 120 lines that the import refuses (too few fields), each one listed.
    std::string text;
    for (int i = 1; i <= 120; ++i)
        text += "line" + std::to_string(i) + "\r\n";
    tovotest::writeFile(path("out/members.txt"), text);
    tovotest::writeFile(path("out/empty.txt"), "");

    LogicAdminFunc* page = openPage();
    ASSERT_NE(page, nullptr);
    // What the user sees of the counts each time the window is painted during the import.
    std::vector<QString> painted;
    // Notes the label's text at each paint event, which tells what was really on the screen and
    // not just what was set. Returning false lets the event go on to the label, so it is still
    // painted.
    struct Watch : QObject {
        std::vector<QString>* seen;
        QLabel* label;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                seen->push_back(label->text());
            return false;
        }
    } watch;
    watch.seen = &painted;
    watch.label = page->controls.invalid;
    page->controls.invalid->installEventFilter(&watch);
    // The paints of the page's opening are let through and then thrown away, so that the list
    // holds those of the import alone.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QCoreApplication::processEvents();
    painted.clear();

    services.fileDialogs.choose(QString::fromStdString(path("out/members.txt")));
    run(page, 8411);
    EXPECT_EQ(services.fileDialogs.last().title, "#200218");
    EXPECT_EQ(services.fileDialogs.last().fileName, "members.txt");
    // The counts are painted at the first line and then every 50 lines. As each line is refused,
    // the count equals the line number: 1, 51, 101. The final 120 is set on the label but not
    // painted during the run.
    EXPECT_EQ(painted, (std::vector<QString>{"#203006: 1", "#203006: 51", "#203006: 101"}));
    EXPECT_EQ(page->controls.invalid->text(), "#203006: 120");
    EXPECT_EQ(page->controls.added->text(), "#203003: 0");
    EXPECT_EQ(lines().size(), 120);
    // Lines count from 0, so the last of the 120 is at 119, and that is also the marked one: the
    // list follows the newest refusal.
    EXPECT_EQ(lines()[119].left(9), "line 120:");
    EXPECT_EQ(marked(), 119);
    // Not one person stored: the import has failed, and says what it counted.
    EXPECT_EQ(boxes(), std::vector<std::string>{"#8377\n\n#8378: 0 (#203003: 0, #203004: 0, #203005: 0)\n#8379: 120"
                                                "\n\n#8382|#8270"});
    EXPECT_FALSE(page->controls.importBox->isVisible());

    // A file without lines: four counts of 0, and no person stored either.
    services.fileDialogs.choose(QString::fromStdString(path("out/empty.txt")));
    run(page, 8411);
    for (QLabel* label : {page->controls.added, page->controls.edited, page->controls.updated,
                          page->controls.invalid})
        EXPECT_TRUE(label->text().endsWith(": 0")) << label->objectName().toStdString();
    EXPECT_EQ(lines().size(), 0);
    EXPECT_EQ(boxes(), std::vector<std::string>{"#8377\n\n#8378: 0 (#203003: 0, #203004: 0, #203005: 0)\n#8379: 0|#8270"});

    // A file that cannot be opened fails the import.
    services.fileDialogs.choose(QString::fromStdString(path("out/none.txt")));
    run(page, 8411);
    EXPECT_EQ(boxes(), std::vector<std::string>{"#8269|#8270"});
}

// A member file as the person export writes it, its header first: the header is no refused
// line, the persons are stored, the refused line is counted, and the same file again stores no
// one but fails nothing (they are there as the file has them).
TEST_F(AdminFuncTest, AMemberFileWithItsHeaderIsAnsweredWithWhatWasStoredAndRefused)
{
    // SetUp leaves countries and categories alone, so they are emptied here. The member lines name
    // country NED, area number 3 and rink HV, which must be found for a person to be stored.
    db().exec("DELETE FROM tblcountries");
    db().exec("DELETE FROM tbllbcategories");
    db().exec("INSERT INTO tblcountries (cntID, cntCountryCode) VALUES (37, 'NED')");
    db().exec("INSERT INTO tblareas (areID, areAreaCode, areAreaNr) VALUES (11, 'FR', 3)");
    tovotest::TestData(db()).add(tovotest::RinkRow(21).code("HV").area(11));
    db().exec("INSERT INTO tbllbcategories (lbcID, lbcCategoryCode, lbcGender, lbcAgeFrom, lbcAgeTill) VALUES "
              "(41, 'SF', 0, 0, 200), (42, 'SM', 1, 0, 200)");
    // Two fields vary: the person's number and the area number. Area 9 does not exist, which is
    // what gets the third member refused.
    auto member = [](const char* number, const char* area) {
        return std::string("L1,-1,,Visser,Jan,Old 1,,,,,,,19950412,M,") + area + "," + number + ",HV,NED,NED,126,xA,,\r\n";
    };
    const std::string header = "LICENCENR,CLUBNR,PREFIX,LASTNAME,FIRSTNAME,ADDRESS,vNVT,ZIPCODE,CITY,TELEPHONE,"
                               "MOBILEPHONE,EMAIL,DATEOFBIRTH,GENDER,AREANR,NATREFNR,ICERINK,COUNTRY,NATIONALITY,"
                               "SEASONCODE,OORMERK,DISPLAYNAME,TOVO_SKATERID\r\n";
    tovotest::writeFile(path("out/members.txt"),
                        header + member("AB01001", "3") + member("AB01002", "3") + member("AB01003", "9"));
    LogicAdminFunc* page = openPage();
    ASSERT_NE(page, nullptr);
    services.fileDialogs.choose(QString::fromStdString(path("out/members.txt")));
    run(page, 8411);
    EXPECT_EQ(page->controls.invalid->text(), "#203006: 1");
    EXPECT_EQ(lines().size(), 1);
    EXPECT_EQ(lines()[0].left(7), "line 4:");
    EXPECT_EQ(boxes(), std::vector<std::string>{"#8271\n\n#8378: 2 (#203003: 2, #203004: 0, #203005: 0)\n#8379: 1"
                                                "\n\n#8382|#8272"});
    EXPECT_EQ(persons(), 2);

    services.fileDialogs.choose(QString::fromStdString(path("out/members.txt")));
    run(page, 8411);
    // The two persons now count under 8380 and no longer as added, and the caption remains that of
    // a success. With the first import failing on nothing stored, it is these unchanged persons
    // that make the difference.
    EXPECT_EQ(boxes(), std::vector<std::string>{"#8271\n\n#8378: 0 (#203003: 0, #203004: 0, #203005: 0)\n#8379: 1"
                                                "\n#8380: 2\n\n#8382|#8272"});
}

TEST_F(AdminFuncTest, TheMaintenanceJobsReportTheirOutcome)
{
    // Season 2026 (code 126): one person whose season has passed, one deactivated four seasons
    // back; two times of the season before of one person and distance, of which the slower goes.
    tovotest::TestData(db()).add({tovotest::PersonRow(1).number("AB00001").seasonCode(125),
                                  tovotest::PersonRow(2).number("AB00002").seasonCode(100).deleted(1),
                                  tovotest::PersonRow(3).number("AB00003").seasonCode(126)});
    // A date is one number in which a year takes 372, that is 12 times 31: 2025 * 372 + 9 * 31 =
    // 753300 + 279 = 753579. Taking 372 off, as done further down, goes back exactly one year.
    const int lastSeason = 2025 * 372 + 9 * 31;
    db().exec("INSERT INTO tblseasontimes (sstID, sstPersonID, sstDate, sstIcerinkID, sstDistance, sstFinalTime) VALUES "
              "(1, 3, " + std::to_string(lastSeason) + ", 21, 500, 40000), (2, 3, " + std::to_string(lastSeason) +
              ", 21, 500, 41000)");
    LogicAdminFunc* page = openPage();
    ASSERT_NE(page, nullptr);
    // Each says what it did: so many deactivated and removed (the central office archives
    // them), so many times archived.
    const std::pair<int, std::string> answers[] = {
        {8421, "#8283\n\n#8383: 1\n#8384 #8385: 1|#8284"},
        {8422, "#8283|#8284"},
        {8423, "#8283|#8284"},
        {8424, "#8283\n\n#8386: 1\n#8387: 0\n\n#8389|#8284"},
    };
    for (const auto& [action, answer] : answers) {
        SCOPED_TRACE(action);
        run(page, action);
        EXPECT_EQ(boxes(), std::vector<std::string>{answer});
    }
    // Of the two times, 40000 and 41000, the slower one with id 2 was moved to the archive.
    EXPECT_EQ(db().scalar("SELECT GROUP_CONCAT(sstID) FROM archiveseasontimes"), "2");
    // At an ice rink the times go without archive, and the removed persons too.
    asInstallation(DBROLE_ICERINK, "21");
    db().exec("INSERT INTO tblseasontimes (sstID, sstPersonID, sstDate, sstIcerinkID, sstDistance, sstFinalTime, "
              "sstSyncGeneration) VALUES (3, 3, " + std::to_string(lastSeason - 372) + ", 21, 500, 42000, 1)");
    run(page, 8424);
    EXPECT_EQ(boxes(), std::vector<std::string>{"#8283\n\n#8388: 1\n\n#8389|#8284"});
    // Both counts are 0, because the run on the central database has already dealt with the
    // persons concerned.
    run(page, 8421);
    EXPECT_EQ(boxes(), std::vector<std::string>{"#8283\n\n#8383: 0\n#8384: 0|#8284"});
    EXPECT_TRUE(services.fileDialogs.requests().empty());
    // A job that fails says so.
    db().exec("RENAME TABLE tblseasontimes TO away_seasontimes");
    run(page, 8423);
    // The table is put back before anything is checked, so that it is there again for the next
    // SetUp, which deletes from it, whatever the outcome.
    db().exec("RENAME TABLE away_seasontimes TO tblseasontimes");
    EXPECT_EQ(boxes(), std::vector<std::string>{"#8281|#8282"});
}

TEST_F(AdminFuncTest, AWipeAllDeletesOnlyAfterYesAndTheExactPhrase)
{
    struct Case {
        const char* what;
        int answer;
        const char* typed;   // null: the input box is cancelled
        bool deleted;
    };
    // The phrase is compared character by character, so case and surrounding blanks count. The
    // last two cases have the right phrase at hand, which shows that it is the answer to the
    // question that stops them.
    const Case cases[] = {
        {"the phrase", ui::IDYES, "L MP ILNH", true},
        {"lower case", ui::IDYES, "l mp ilnh", false},
        {"a blank before", ui::IDYES, " L MP ILNH", false},
        {"a blank after", ui::IDYES, "L MP ILNH ", false},
        {"nothing typed", ui::IDYES, "", false},
        {"cancelled", ui::IDYES, nullptr, false},
        {"No", ui::IDNO, "L MP ILNH", false},
        {"Cancel", ui::IDCANCEL, "L MP ILNH", false},
    };
    LogicAdminFunc* page = openPage();
    ASSERT_NE(page, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("DELETE FROM tblpersons");
        // One ZZ person and one other: after a deletion the count must be 1, not 0, as persons
        // with another number stay.
        tovotest::TestData(db()).add({tovotest::PersonRow(1).number("ZZ00001"), tovotest::PersonRow(2).number("AB00002")});
        services.messageBox.answer(c.answer);
        if (c.typed)
            services.inputBox.type(c.typed);
        else
            services.inputBox.cancel();
        run(page, 8426);
        // Copied from the first call, since a deletion adds its result box behind the question.
        const ui::MessageBoxCall question = services.messageBox.calls().at(0);
        EXPECT_EQ(question.text, "Do you want to delete ALL ZZ persons?");
        EXPECT_EQ(question.caption, "ARE YOU SURE?");
        // The second button, No, is the default, so that pressing Enter does not lead on to the
        // deletion.
        EXPECT_EQ(question.flags, ui::MB_YESNOCANCEL | ui::MB_ICONWARNING | ui::MB_DEFBUTTON2);
        if (c.answer == ui::IDYES) {
            ASSERT_FALSE(services.inputBox.calls().empty());
            EXPECT_EQ(services.inputBox.calls().back().caption, "Are you absolutely sure?");
            EXPECT_EQ(services.inputBox.calls().back().prompt, "Please type 'L MP ILNH' in the following box");
            EXPECT_EQ(services.inputBox.calls().back().preset, "");
        }
        EXPECT_EQ(persons(), c.deleted ? 1 : 2);
        // Called to clear the list: otherwise at(0) would find this round's question again in the
        // next one.
        boxes();
    }

    // The competitions the same way; what the library could not delete is told.
    tovotest::TestData(db()).add(
        {tovotest::CompetitionRow(61).code("A").isTemplate(0), tovotest::CompetitionRow(62).code("T").isTemplate(1)});
    services.messageBox.answer(ui::IDYES);
    services.inputBox.type("L MP ILNH");
    run(page, 8425);
    EXPECT_EQ(boxes(), (std::vector<std::string>{"Do you want to delete ALL competitions?|ARE YOU SURE?", "#8283|#8284"}));
    // Competition 61 is deleted, while 62, a template, stays.
    EXPECT_EQ(db().scalar("SELECT GROUP_CONCAT(cmpID) FROM tbllbcompetitions"), "62");

    db().exec("RENAME TABLE tblpersons TO away_persons");
    services.messageBox.answer(ui::IDYES);
    services.inputBox.type("L MP ILNH");
    run(page, 8426);
    db().exec("RENAME TABLE away_persons TO tblpersons");
    EXPECT_EQ(boxes(), (std::vector<std::string>{"Do you want to delete ALL ZZ persons?|ARE YOU SURE?", "#8281|#8282"}));
}

TEST_F(AdminFuncTest, TheClassesOfTheOwnRinkAreResetAndAFailureIsTold)
{
    tovotest::TestData(db()).add({tovotest::PersonRow(1).number("AB00001").rink(21).lbClass(4),
                                  tovotest::PersonRow(2).number("AB00002").rink(22).lbClass(3)});
    LogicAdminFunc* page = openPage();
    ASSERT_NE(page, nullptr);
    // The central database has no own rink: nothing at all.
    run(page, 8427);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    asInstallation(DBROLE_ICERINK, "21");
    run(page, 8427);
    EXPECT_EQ(boxes(), std::vector<std::string>{"#8283|#8284"});
    // The person of rink 21 goes from class 4 to 0, and the one of rink 22 keeps class 3.
    EXPECT_EQ(db().scalar("SELECT GROUP_CONCAT(prsLBClass ORDER BY prsID) FROM tblpersons"), "0,3");

    db().exec("RENAME TABLE tblpersons TO away_persons");
    run(page, 8427);
    db().exec("RENAME TABLE away_persons TO tblpersons");
    EXPECT_EQ(boxes(), std::vector<std::string>{"#8281|#8282"});
}

TEST_F(AdminFuncTest, DoubleSeasonTimesAreListedAndDeletedOnlyAfterYes)
{
    tovotest::TestData(db()).add(tovotest::PersonRow(1).number("AB00001").names("Jan", "Visser"));
    LogicAdminFunc* page = openPage();
    ASSERT_NE(page, nullptr);
    const std::vector<std::string> question = {"Delete any found double seasontime?|Double seasontime check"};

    // None found: said so, whatever the answer.
    for (int answer : {ui::IDNO, ui::IDYES}) {
        services.messageBox.answer(answer);
        run(page, 8429);
        // As with the wipe-alls, No is the default button; the flags are read before boxes()
        // clears the calls.
        EXPECT_EQ(services.messageBox.calls()[0].flags, ui::MB_YESNOCANCEL | ui::MB_DEFBUTTON2);
        EXPECT_EQ(boxes(), (std::vector<std::string>{question[0], "#8390|#8429"}));
    }

    // Counts the times not marked as deleted, so it holds whether a double is removed or merely
    // marked.
    auto times = [this] { return db().scalar("SELECT COUNT(*) FROM tblseasontimes WHERE sstDeleted = 0"); };
    // The two rows agree in everything but their id, which makes them a double.
    db().exec("INSERT INTO tblseasontimes (sstID, sstPersonID, sstDate, sstIcerinkID, sstDistance, sstFinalTime) VALUES "
              "(1, 1, 754000, 21, 500, 40000), (2, 1, 754000, 21, 500, 40000)");
    const std::vector<std::string> shown = {path("bin/html"), path("logs/DoubleSeasonTimeCheck.log")};
    // The three answers in turn: Cancel makes no check and shows no log, No shows the log and
    // keeps both times, Yes shows it again and leaves one of the two. The processes are counted
    // through, hence 1 and then 2.
    services.messageBox.answer(ui::IDCANCEL);
    run(page, 8429);
    EXPECT_TRUE(services.processes.calls().empty());
    services.messageBox.answer(ui::IDNO);
    run(page, 8429);
    // Two questions, one from Cancel and one from No, as boxes() was not called in between. Where
    // doubles are found, the log takes the place of a result box.
    EXPECT_EQ(boxes(), (std::vector<std::string>{question[0], question[0]}));
    ASSERT_EQ(services.processes.calls().size(), 1u);
    EXPECT_EQ(services.processes.calls()[0].argv, shown);
    EXPECT_EQ(times(), "2");
    services.messageBox.answer(ui::IDYES);
    run(page, 8429);
    EXPECT_EQ(services.processes.calls().size(), 2u);
    EXPECT_EQ(times(), "1");
    boxes();

    // A check that cannot be made finds nothing and says that it failed.
    db().exec("RENAME TABLE tblseasontimes TO away_seasontimes");
    services.messageBox.answer(ui::IDNO);
    run(page, 8429);
    db().exec("RENAME TABLE away_seasontimes TO tblseasontimes");
    // The failure box, and not 8390, which would tell the user that there are no doubles.
    EXPECT_EQ(boxes(), (std::vector<std::string>{question[0], "#8281|#8282"}));
}

TEST_F(AdminFuncTest, ACompetitionImportedUnderANewIdentityBecomesTheCurrentOne)
{
    tovotest::TestData(db()).add(tovotest::CompetitionRow(61).code("NK26").name("Allround"));
    const std::string file = path("out/nk.comp");
    // The export takes plain char pointers, hence the array for the id and the cast for the path.
    // It returns false on success, and err tells the reason otherwise.
    char competition[] = "61";
    int err = -1;
    ASSERT_FALSE(session->admin->exportCompetitionToFile(competition, const_cast<char*>(file.c_str()), err)) << err;
    tovotest::writeFile(path("out/bad.comp"), "not a competition");

    LogicAdminFunc* page = openPage();
    ASSERT_NE(page, nullptr);
    services.fileDialogs.choose(QString::fromStdString(path("out/bad.comp")));
    run(page, 8428);
    EXPECT_EQ(services.fileDialogs.last().title, "#201020");
    ASSERT_EQ(services.messageBox.calls().size(), 1u);
    EXPECT_EQ(services.messageBox.last().flags, ui::MB_ICONWARNING);
    EXPECT_EQ(boxes(), std::vector<std::string>{"#8269|#8270"});
    // A failed import must leave the page without a current competition, so the selection seen
    // after the next one comes from that import.
    EXPECT_FALSE(form->competitionSelected);

    services.fileDialogs.choose(QString::fromStdString(file));
    run(page, 8428);
    EXPECT_EQ(boxes(), std::vector<std::string>{"#8271|#8272"});
    ASSERT_TRUE(form->competitionSelected);
    const std::string handle = form->currentCompetitionHandle;
    // Competition 61 is still in the database when its file is read back, so the import has to
    // give the copy an id of its own. The code NK26 is looked up under that new id, and the
    // description is put together as the code with the name in brackets.
    EXPECT_NE(handle, "61");
    EXPECT_EQ(db().scalar("SELECT cmpCompetitionCode FROM tbllbcompetitions WHERE cmpID = " + handle), "NK26");
    EXPECT_EQ(std::string(form->currentCompetitionDescription), "NK26 (Allround)");
}

} // namespace
