// The timing-link program on a competition database of the test's own, against a scripted
// timing client in the exchange folder: one program per user session, the command line's handle,
// the login with the timing link's account, the link opened and polled (a distance choice, a
// result file into the heats, the client's lock held), the competition choice, and the hand-off of
// a distance to the outside timing program.
#include "Et_gui.h"
#include "Etinstanceevent.h"
#include "FakeETClient.h"
#include "Logicetserver.h"
#include "Selectcompetition.h"
#include "Selectdistance.h"

#include "MiddleLayer/files/ETTestSupport.h"

#include "db/TovoConfig.h"
#include "db/TovoSessionControl.h"
#include "files/TovoETSessionControl.h"
#include "support/DeskTestEnv.h"
#include "desk/ui/Button.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/Services.h"
#include "desk/ui/Win32.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using etlinktest::FakeETClient;

// The modal dialog that opens next, handed to act once it shows.
void whenDialogOpens(std::function<void(QWidget*)> act)
{
    // A single shot of 0 ms fires at the next pass of an event loop, here the one the modal dialog
    // itself runs. So this function must be called before the call that opens the dialog; that
    // call returns only once act has closed the dialog.
    QTimer::singleShot(0, [act] {
        QWidget* dialog = QApplication::activeModalWidget();
        // An ASSERT inside a lambda leaves only the lambda. The test goes on after it, so anything
        // that depends on act having run needs its own check.
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

// The fixture adds three things to ETTest's database, folders and settings: scripted desktop
// services, a client that writes into the exchange folder, and one server. SetUp builds the server
// but does not initialize it, so a test can still change the ini file, the settings or the
// first-instance state before it calls init().
class EtLinkTest : public ettest::ETTest {
protected:
    void SetUp() override
    {
        // The base comes first: root, db and competition are used in the lines below.
        ETTest::SetUp();
        // The program's language files: a rink database reads the built ones.
        tovotest::writeFile(root.path() + "/lingo/English.elf",
                            tovotest::readFile(TOVO_BUILT_LINGO_DIR "/English.elf"));
        db.exec("UPDATE tbllbcompetitions SET cmpCompetitionName = 'NK Sprint 2005' WHERE cmpID = " + competition);
        // The outside program really runs: the real launcher.
        ui::Services::setProcesses(nullptr);
        // Only constructed here. form, session and the global ETServer are set by init(), which
        // each test calls itself.
        server = std::make_unique<LogicETServer>();
    }
    void TearDown() override
    {
        // The server has to go while the base's database and folders still stand. Left to the
        // member's destructor, it would end only after ETTest::TearDown.
        server.reset();
        // Environment variables belong to the whole process and are inherited by every program it
        // starts, so a value left here would steer the fake timing program of a later test.
        for (const char* name : {"ETFAKE_RECORD", "ETFAKE_RESULTS", "ETFAKE_EXIT"})
            unsetenv(name);
        ETTest::TearDown();
    }

    // For tests that need a link from the start. init() returns false when the program may go on
    // and true when it has to end. A failed ASSERT returns only from this helper, so callers check
    // server->running where it matters.
    void initAndStart(const std::string& handle)
    {
        ASSERT_FALSE(server->init());
        server->start(handle.c_str());
    }
    // Valid only after init() has returned false; when it returns true, form stays null.
    TETForm& form() { return *server->form; }
    std::vector<std::string> lines()
    {
        std::vector<std::string> out;
        for (const QString& s : form().ETListBoxMessages->itemTexts())
            out.push_back(s.toStdString());
        return out;
    }
    // Hands over every line still in the list, so text from an earlier step can satisfy a later
    // check. Where the order matters, the tests look at lines().back() instead.
    bool listed(const std::string& text)
    {
        return said(lines(), text);
    }
    std::string status() { return form().algLabelETStatus->text().toStdString(); }
    // One heat as "pair track time valid", the time in thousandths of a second: "1 0 39870 0" is
    // pair 1, track 0, 39.87 s, valid flag 0. CONCAT_WS leaves out NULL columns, so a NULL shows
    // up as a string with fewer parts.
    std::string heatOf(const std::string& competitorHandle, const std::string& distanceHandle)
    {
        return db.scalar("SELECT CONCAT_WS(' ', crtPairNr, crtTrack, crtFinalTime, crtTimeValid) FROM tbllbcompritten "
                         "WHERE crtCompetitorID = " + competitorHandle + " AND crtDistanceID = " + distanceHandle);
    }
    std::string lapsOf(const std::string& competitorHandle, const std::string& distanceHandle)
    {
        return db.scalar("SELECT crtLaps FROM tbllbcompritten WHERE crtCompetitorID = " + competitorHandle +
                         " AND crtDistanceID = " + distanceHandle);
    }
    // Builds the expected lap string with the library's own encoder, so the tests do not spell out
    // the stored format. The passings are in thousandths of a second, counted from the start:
    // 10.50 and 29.80 become 10500 and 29800. encodeLapTimes returns false on success.
    std::string lapCode(std::vector<int> passings)
    {
        RitDataRec rec{};
        int err = 0;
        EXPECT_FALSE(heats.encodeLapTimes(&rec, passings.data(), int(passings.size()), err));
        return rec.crtLaps;
    }
    std::string errorLog() { return tovotest::readFile(root.path() + "/logs/ET_Gui_Errors.log"); }

    // Members are destroyed in reverse order, so the services are the last to go and are still
    // there if the server is destroyed with the fixture.
    desktest::ScriptedServices services;
    // The client keeps a reference to the folder, not a copy. That holds because folder belongs to
    // the base and is built before this member and destroyed after it.
    FakeETClient client{folder};
    std::unique_ptr<LogicETServer> server;
};

// The event object made here stands for the program that is already running. init() then returns
// true after one beep and leaves form, session and the global ETServer null, so nothing was opened
// that would need closing.
TEST_F(EtLinkTest, ASecondProgramCallsTheFirstToTheFrontAndEnds)
{
    ETInstanceEvent first;
    ASSERT_TRUE(first.create());
    EXPECT_TRUE(server->init());
    EXPECT_EQ(services.beeper.count(), 1);
    EXPECT_EQ(server->form, nullptr);
    EXPECT_EQ(server->session, nullptr);
    EXPECT_EQ(ETServer, nullptr);
    QCoreApplication::processEvents();
    // The first call takes the signal and clears it, the second finds nothing: one start of a
    // second program calls the first to the front once.
    EXPECT_TRUE(first.testAndReset());
    EXPECT_FALSE(first.testAndReset());
}

TEST_F(EtLinkTest, StartsWithItsOwnAccountAndTheLanguageTexts)
{
    ASSERT_FALSE(server->init());
    EXPECT_EQ(ETServer, server.get());
    EXPECT_TRUE(server->session->sessionOpen);
    EXPECT_EQ(form().algLabelCompetition->text(), "Competition:");
    EXPECT_EQ(form().ButtonETRefresh->text(), "Refresh");
    EXPECT_EQ(form().labelCompetitionName->text(), "<none>");
    EXPECT_EQ(status(), "Idle");
    EXPECT_EQ(lines(), std::vector<std::string>{"Middlelayer running."});
    // Without "ETShell" there is no Shell button.
    EXPECT_FALSE(form().ButtonETShell->isVisibleTo(&form()));
    // A second timing link on the same database is refused by the library.
    TovoSessionControl second(TOVOSESSION_ETLINK, "version 2.41.1");
    bool rights[256] = {};
    int err = 0;
    // true means the login failed, and err holds the reason. The server's own session must still
    // be open here, as it is what the second login with the same account runs into.
    EXPECT_TRUE(second.startClientSession(err, "etlink", "etlink-2.41", rights));
    EXPECT_EQ(err, 3);
}

TEST_F(EtLinkTest, TheHelpButtonShowsTheProgramsPageWithoutWaiting)
{
    // Replaces the real launcher that SetUp chose by the scripted one, so a click only records the
    // command and no viewer starts.
    ui::Services::setProcesses(&services.processes);
    ASSERT_FALSE(server->init());
    // A page that is not there is reported; no viewer is started for it.
    const std::string page = root.path() + "/help/etlink.html";
    // The error code 2 expected in the text below is ENOENT, no such file.
    form().algButtonHelp->click();
    EXPECT_TRUE(services.processes.calls().empty());
    ASSERT_EQ(services.messageBox.calls().size(), 1u);
    EXPECT_EQ(services.messageBox.last().caption, "Error in Help");
    EXPECT_TRUE(services.messageBox.last().text.startsWith(
        QString::fromStdString("Error when opening the help page " + page + ", errorcode [2].")))
        << services.messageBox.last().text.toStdString();
    // Emptied so that the count of one at the end of the test can only come from the viewer that
    // does not start.
    services.messageBox.clear();

    tovotest::writeFile(page, "<html></html>\n");
    form().algButtonHelp->click();
    ASSERT_EQ(services.processes.calls().size(), 1u);
    EXPECT_EQ(services.processes.calls()[0].argv,
              (std::vector<std::string>{root.path() + "/bin/html", root.path() + "/help/etlink.html"}));
    EXPECT_FALSE(services.processes.calls()[0].wait);
    // A viewer that cannot start is reported.
    platform::ProcessResult failed;
    // The page exists by now, so this ENOENT comes from starting the viewer and not from looking
    // for the page.
    failed.error = ENOENT;
    services.processes.setResult(failed);
    form().algButtonHelp->click();
    ASSERT_EQ(services.messageBox.calls().size(), 1u);
    EXPECT_EQ(services.messageBox.last().caption, "Error in Help");
}

TEST_F(EtLinkTest, TheWindowComesBackWhereItWasLeftAndWholeOnTheScreen)
{
    const std::string key = "\\Software\\WRDN\\TOVO2\\etlink";
    ASSERT_FALSE(server->init());
    EXPECT_TRUE(form().isVisible());
    // A line wider than the list scrolls sideways.
    form().addMessage(("Warning: " + std::string(200, 'x')).c_str());
    // The list works out its scroll range when events are handled; without this pass the maximum
    // could still be the old one.
    QApplication::processEvents();
    EXPECT_GT(form().ETListBoxMessages->horizontalScrollBar()->maximum(), 0);
    form().resize(500, 300);
    form().move(120, 80);
    // Closing the window is what writes its place to the settings, so the values are read only
    // after this line.
    form().close();
    QString left, top, width, height;
    ASSERT_TRUE(services.settings.read(ui::RegistryRoot::CurrentUser, key, "formLeft", left));
    ASSERT_TRUE(services.settings.read(ui::RegistryRoot::CurrentUser, key, "formTop", top));
    ASSERT_TRUE(services.settings.read(ui::RegistryRoot::CurrentUser, key, "formWidth", width));
    ASSERT_TRUE(services.settings.read(ui::RegistryRoot::CurrentUser, key, "formHeight", height));
    // Only the size is compared with the numbers given above. The position is taken as it was
    // stored and must come back the same after the next start.
    EXPECT_EQ((std::vector<QString>{width, height}), (std::vector<QString>{"500", "300"}));
    const QRect kept(left.toInt(), top.toInt(), width.toInt(), height.toInt());

    // The next start takes the place up again (the offscreen screen, 800 x 600, holds it whole).
    server = std::make_unique<LogicETServer>();
    // The assignment above builds the new server first and then destroys the old one. By the time
    // init() runs the old one is gone, which it must be, since a second session with the timing
    // link's account is refused.
    ASSERT_FALSE(server->init());
    EXPECT_EQ(QRect(form().pos(), form().size()), kept);
}

// placeOnScreen takes the kept place, the free area of the screen and the frame's margins. As with
// pos() and size() of a window, the corner it returns includes the frame and the size does not.
TEST(EtLinkPlace, TheWindowLiesWholeOnTheFreeAreaOfItsScreen)
{
    const QRect screen(0, 0, 1400, 900);   // a task bar would make it smaller
    // Left, top, right, bottom. The frame adds 8 to the width and 32 to the height, so a window of
    // 640 x 420 takes up 648 x 452.
    const QMargins frame(4, 28, 4, 4);
    // The expected numbers follow from that. Middle: (1400 - 648) / 2 = 376 and (900 - 452) / 2 =
    // 224. Pushed up from the bottom: 900 - 452 = 448. Pushed in from the right: 1400 - 648 = 752.
    // Largest size: 1400 - 8 = 1392 by 900 - 32 = 868. A kept size that is too small drops the
    // kept position as well.
    struct Case {
        const char* what;
        QRect kept;
        QRect placed;
    } cases[] = {
        {"nothing kept: the standard size in the middle", QRect(), QRect(376, 224, 640, 420)},
        {"kept and on the screen: as it was", QRect(100, 50, 700, 500), QRect(100, 50, 700, 500)},
        {"below the screen's bottom edge", QRect(0, 495, 640, 420), QRect(0, 448, 640, 420)},
        {"off to the right and above", QRect(1300, -200, 640, 420), QRect(752, 0, 640, 420)},
        {"larger than the screen: cut to it", QRect(0, 0, 2000, 1200), QRect(0, 0, 1392, 868)},
        {"smaller than the least size: the standard", QRect(30, 40, 100, 50), QRect(376, 224, 640, 420)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TETForm::placeOnScreen(c.kept, screen, frame), c.placed) << c.what;
    // A screen whose free area starts lower (a panel at the top) keeps the title bar below it.
    EXPECT_EQ(TETForm::placeOnScreen(QRect(10, 0, 640, 420), QRect(0, 30, 1400, 870), frame),
              QRect(10, 30, 640, 420));
}

TEST_F(EtLinkTest, AClosedCompetitionIsNamedInTheStatus)
{
    ASSERT_FALSE(server->init());
    struct Case {
        int done;
        const char* status;
    } cases[] = {{0, "Linked"}, {1, "Linked; the competition is scheduled for closing"},
                 {2, "Linked; the competition is closed"}};
    for (const Case& c : cases) {
        // Changed before the link is opened again, because the status text is set when the link
        // starts. All three values still give a running link; only the text differs.
        db.exec("UPDATE tbllbcompetitions SET cmpDone = " + std::to_string(c.done) + " WHERE cmpID = " + competition);
        // In the first round no link is open yet, so this also covers a stop() with nothing to
        // stop.
        server->stop();
        server->start(competition.c_str());
        EXPECT_TRUE(server->running) << c.done;
        EXPECT_EQ(status(), c.status);
    }
}

TEST_F(EtLinkTest, TheAccountIsASettingThatNoLogShows)
{
    const std::string ini = root.path() + "/bin/TovoCore.ini";
    // Appended to the fixture's ini file before init(), which is where the login takes place.
    tovotest::writeFile(ini, tovotest::readFile(ini) + "[Accounts]\r\nETLinkPassword=Secret-Of-The-Rink\r\n");
    ASSERT_FALSE(server->init());
    EXPECT_TRUE(server->session->sessionOpen);
    server->start(competition.c_str());
    EXPECT_TRUE(server->running);
    // Ends the server before the logs are read, so whatever it writes while closing is searched
    // too.
    server.reset();
    for (const char* log : {"/logs/TovoCore.log", "/logs/Sessions.log", "/logs/ET_Gui_Errors.log", "/logs/ET_NK Sprint.log"})
        EXPECT_EQ(tovotest::readFile(root.path() + log).find("Secret-Of-The-Rink"), std::string::npos) << log;
}

TEST_F(EtLinkTest, ADatabaseThatCannotBeReachedEndsTheStart)
{
    const std::string ini = root.path() + "/bin/TovoCore.ini";
    std::string text = tovotest::readFile(ini);
    // 9 is the length of "Database=". The characters replaced are exactly the name of the test's
    // database, so the rest of the ini file stays as it was.
    text.replace(text.find("Database=") + 9, db.name().size(), "etlink_no_such_database");
    tovotest::writeFile(ini, text);
    try {
        server->init();
        // Reached only if init() returns, whatever its result: with no database it has to throw,
        // not report a second instance or a normal start.
        ADD_FAILURE() << "the start went on";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Fatal error when initializing ETServer environment.");
    }
    // One box for the whole failure, although the error is also thrown and logged.
    ASSERT_EQ(services.messageBox.calls().size(), 1u);
    EXPECT_EQ(services.messageBox.last().caption, "Error in starting Database");
    EXPECT_NE(errorLog().find("title={starting Database}, text={initializing Database}"), std::string::npos)
        << errorLog();
}

TEST_F(EtLinkTest, OnlyARecordIdFromTheCommandLineOpensTheLink)
{
    ASSERT_FALSE(server->init());
    const std::string competitions = "SELECT COUNT(*) FROM tbllbcompetitions";
    const std::string before = db.scalar(competitions);
    // Only digits may pass. "12 34", " 7", "-5" and "1e3" are texts that a lenient number
    // conversion would take in whole or in part, and the row of twenty nines is larger than a
    // 64-bit integer can hold (about 1.8e19).
    for (const char* text : {"abc", "12 34", "-5", " 7", "1e3", "99999999999999999999",
                             "1; DROP TABLE tbllbcompetitions", "1 OR 1=1"}) {
        services.messageBox.clear();
        server->start(text);
        EXPECT_FALSE(server->running) << text;
        // No context means the text was turned down before any link was tried, unlike the number
        // 4711 below, which gets as far as the library.
        EXPECT_EQ(server->context, nullptr) << text;
        EXPECT_EQ(status(), "Not linked") << text;
        ASSERT_EQ(services.messageBox.calls().size(), 1u) << text;
        EXPECT_TRUE(services.messageBox.last().text.startsWith(
            "The competition handle given to the program is not a record ID"))
            << text;
        EXPECT_EQ(lines().back(), "Error: the competition handle of the command line is not a number; no link opened");
    }
    // The same number of competitions as before: none of the texts ran as a statement on the
    // table.
    EXPECT_EQ(db.scalar(competitions), before);

    // A number that names no competition: the link fails, the library says why.
    services.messageBox.clear();
    // Well formed, so it passes the check of the handle and fails on the lookup. The box therefore
    // has another caption, and the failure is also in the error log.
    server->start("4711");
    EXPECT_FALSE(server->running);
    EXPECT_EQ(status(), "Not linked");
    EXPECT_TRUE(listed("Error: competition with id 4711 not found"));
    EXPECT_EQ(form().labelCompetitionName->text(), "<none>");
    ASSERT_EQ(services.messageBox.calls().size(), 1u);
    EXPECT_EQ(services.messageBox.last().caption, "Error in openening ET session");
    EXPECT_NE(errorLog().find("title={openening ET session}, text={opening an ET session}"), std::string::npos);
}

TEST_F(EtLinkTest, ALinkInTheTimingFolderIsNamedInTheListAndNeverFollowed)
{
    // Another user of the shared folder put a link to a file of the operator under a name the
    // link writes.
    const std::string mine = root.path() + "/mine.txt";
    tovotest::writeFile(mine, "mine\n");
    // From here on, a write to TOVOINFO.DAT that followed the link would end up in mine.txt. Its
    // unchanged content at the end of this step is the proof that nothing was written through it.
    std::filesystem::create_symlink(mine, folder.file("TOVOINFO.DAT"));
    initAndStart(competition);
    EXPECT_FALSE(server->running);
    EXPECT_EQ(status(), "Not linked");
    EXPECT_TRUE(listed("ERROR: TOVOINFO.DAT in the ET folder is a link; not used, remove it"));
    EXPECT_EQ(tovotest::readFile(mine), "mine\n");

    // Without it the link opens; a start list under a link is named and left alone, the others
    // are there for the client.
    std::filesystem::remove(folder.file("TOVOINFO.DAT"));
    // Removing the first link left its target alone, so mine.txt can serve again. The two names
    // differ in effect: a link in place of TOVOINFO.DAT stops the opening, one in place of a start
    // list costs only that list.
    std::filesystem::create_symlink(mine, folder.file("C01000M.D02"));
    server->restart();
    EXPECT_TRUE(server->running);
    EXPECT_EQ(status(), "Linked");
    EXPECT_TRUE(listed("ERROR: C01000M.D02 in the ET folder is a link; not used, remove it"));
    EXPECT_TRUE(tovotest::exists(folder.file("C00500M.D01")));
    EXPECT_EQ(tovotest::readFile(mine), "mine\n");
}

// Follows one exchange from end to end: start lists out, a choice in, a result file in, times in
// the heats, then a restart and the close. Each client step is only a file in the folder; nothing
// happens with it until onIdle() makes its next pass.
TEST_F(EtLinkTest, TheLinkServesAChoiceAndAResultFileOfTheClient)
{
    initAndStart(competition);
    ASSERT_TRUE(server->running);
    EXPECT_EQ(status(), "Linked");
    EXPECT_EQ(form().labelCompetitionName->text(), "NK Sprint 2005");
    // Nothing chosen by the client yet: no file polled for.
    EXPECT_EQ(form().labelPollName->text(), "<none>");
    EXPECT_TRUE(listed("[STATUS]waiting for ET client to choose distance"));
    // The start lists are there for the client.
    EXPECT_TRUE(tovotest::exists(folder.file("C00500M.D01")));
    // Counted so that the idle pass below can be shown to add no line: polling without news must
    // not fill the list.
    const size_t opened = lines().size();
    server->onIdle();   // nothing from the client yet
    EXPECT_EQ(lines().size(), opened);

    client.choose(1, "500 m");
    server->onIdle();
    // The file name follows from the distance: L, five digits of metres, M, and the distance
    // number in the extension. 500 m as number 1 gives L00500M.D01, and its start list has the
    // same name with a C.
    const std::string resultPath = folder.file("L00500M.D01");
    EXPECT_EQ(form().labelPollName->text().toStdString(), resultPath);
    EXPECT_TRUE(listed("ET client selected distance"));
    // The choice is kept for the next start of the link.
    EXPECT_EQ(tovotest::readFile(folder.file("ETINFO.LST")), ettest::FIXTURE_ID + "\nCHOICE LINE  01 500 m\r\n");

    // The name is in lower case although the link polls for it in upper case; the file must be
    // found all the same. The empty second line of pair 1 stands for a track without a skater.
    client.results("l00500m.d01", {
                                      ettest::headerLine(ettest::FIXTURE_ID),
                                      ettest::resultLine(1, "10:02:11", false, 1, "ABC1234", "39.87"),
                                      ettest::resultLine(1, "10:02:11", false, 0, "", ""),
                                      ettest::lapLine(1, "10.50", ""),
                                      ettest::lapLine(2, "29.80", ""),
                                      ettest::resultLine(2, "10:03:40", false, 3, "GHI9012", "41.20"),
                                      ettest::resultLine(2, "10:03:40", false, 4, "JKL3456", "42.00", "FL"),
                                  });
    server->onIdle();
    // 39.87 s is stored as 39870 thousandths. The valid flag stays 0 for all three, including the
    // one whose line carries "FL", whose time is stored nonetheless.
    EXPECT_EQ(heatOf(anna, d500), "1 0 39870 0");
    EXPECT_EQ(heatOf(team, d500), "2 0 41200 0");
    EXPECT_EQ(heatOf(cor, d500), "3 0 42000 0");
    EXPECT_EQ(lapsOf(anna, d500), lapCode({10500, 29800}));
    EXPECT_TRUE(listed("[STATUS]information received...."));
    EXPECT_TRUE(listed("   39.87 (OK)"));
    // The line shows at most 63 characters of the path; substr gives the whole path if it is
    // shorter.
    EXPECT_EQ(lines().back(), "[STATUS]polling for " + resultPath.substr(0, 63));
    // The last line is selected, so the list shows it.
    EXPECT_EQ(form().ETListBoxMessages->itemIndex(), form().ETListBoxMessages->count() - 1);
    // The result file is gone once it has been read, so the next pass cannot take it in a second
    // time.
    EXPECT_FALSE(tovotest::exists(folder.file("l00500m.d01")));

    // Refresh: a new link on the same competition, which takes the last choice up again.
    server->restart();
    EXPECT_TRUE(server->running);
    // The client has not chosen again. The name comes from the choice kept in ETINFO.LST.
    EXPECT_EQ(form().labelPollName->text().toStdString(), resultPath);

    // The window's close: "Stopped" and the link closed.
    form().close();
    EXPECT_EQ(status(), "Stopped");
    EXPECT_FALSE(server->running);
    EXPECT_EQ(server->context, nullptr);
}

TEST_F(EtLinkTest, TheClientsLockHeldShowsTheWaitUntilItIsGone)
{
    initAndStart(competition);
    client.choose(1, "500 m");
    server->onIdle();
    // The results are in place before the lock is taken, so the lock is what stands between the
    // server and the file.
    client.results("L00500M.D01", {ettest::resultLine(1, "10:02:11", false, 1, "ABC1234", "39.50")});
    client.holdLock(true);
    std::vector<std::string> shown;
    // Called at each pause of the server, which makes it possible to look at the window in the
    // middle of onIdle(). "-" stands for a hidden label. The fourth pause takes the lock away, and
    // the same onIdle() call then goes on to read the results.
    sleeper.onSleep = [&](int sleeps) {
        QLabel* info = form().algLabelStatusInfo;
        shown.push_back(info->isVisibleTo(&form()) ? info->text().toStdString() : "-");
        if (sleeps == 4)
            client.holdLock(false);
    };
    // Opening the link and the first pass may have paused already. The count has to begin at zero
    // for "the fourth pause" to mean the fourth of this call.
    sleeper.sleeps = 0;
    server->onIdle();
    // The callback refers to local variables of this test, and the server can pause again while it
    // is closed, so it must not outlive them.
    sleeper.onSleep = nullptr;
    // The first pause is the lock's own; then the client's file is seen three times.
    ASSERT_GE(shown.size(), 4u);
    // Only the first four pauses are compared; more may follow after the lock is gone. The ASSERT
    // above keeps begin() + 4 inside the vector.
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 4),
              (std::vector<std::string>{"-", "Next poll in 0", "Next poll in 1", "Next poll in 1"}));
    EXPECT_FALSE(form().algLabelStatusInfo->isVisibleTo(&form()));
    EXPECT_EQ(heatOf(anna, d500), "1 0 39500 0");
}

TEST_F(EtLinkTest, WithoutAHandleTheProgramAsksForTheCompetition)
{
    ASSERT_FALSE(server->init());
    // Closed without a choice: the link is opened for no competition and fails.
    whenDialogOpens([](QWidget* dialog) {
        // The cast gives null for any other kind of dialog, so this also checks that it is the
        // competition choice that opened.
        auto* choice = qobject_cast<TFormSelectCompetition*>(dialog);
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->windowTitle(), "Choose the competition");
        // Both competitions of the database, neither a template.
        EXPECT_EQ(choice->ListBoxCompetitions->count(), 2);
        // Select with no row selected does nothing.
        choice->OnSelectButton();
        EXPECT_TRUE(choice->isVisible());
        // Needed for the test to go on: start() waits in this dialog until it is closed.
        choice->close();
    });
    server->start("");
    EXPECT_FALSE(server->running);
    EXPECT_EQ(status(), "Not linked");
    EXPECT_TRUE(listed("not found"));
    EXPECT_FALSE(form().ButtonETShell->isEnabled());

    // Refresh asks again; this time the competition is chosen.
    whenDialogOpens([](QWidget* dialog) {
        auto* choice = qobject_cast<TFormSelectCompetition*>(dialog);
        ASSERT_NE(choice, nullptr);
        const QStringList rows = choice->ListBoxCompetitions->itemTexts();
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].contains("NK Sprint 2005"))
                choice->ListBoxCompetitions->setItemIndex(i);
        // Without a match the click below would do nothing and the dialog would stay open. The
        // rows are printed to show what was offered.
        ASSERT_GE(choice->ListBoxCompetitions->itemIndex(), 0) << rows.join("|").toStdString();
        choice->ButtonSelect->click();
    });
    server->restart();
    EXPECT_TRUE(server->running);
    // The choice made in the dialog is kept as the server's handle, the same place a handle from
    // the command line goes to.
    EXPECT_EQ(std::string(server->competitionHandle), competition);
    // The chosen competition's start lists are there for the client.
    EXPECT_TRUE(tovotest::exists(folder.file("TOVOINFO.DAT")));
    EXPECT_TRUE(tovotest::exists(folder.file("C01500M.D03")));
    EXPECT_EQ(form().labelCompetitionName->text(), "NK Sprint 2005");

    // The handle stays across Refresh: no dialog now.
    server->restart();
    EXPECT_TRUE(server->running);
    // Nothing is queued to answer a dialog this time, so a restart that asked again would not come
    // back by itself.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The fixture for the hand-off to an outside program: the Shell button is switched on and a fake
// timing program set, which writes its arguments to argv.txt in the exchange folder.
class EtLinkShellTest : public EtLinkTest {
protected:
    void SetUp() override
    {
        // The settings below go in after the base is set up and before any test calls init(),
        // which decides whether the button is shown.
        EtLinkTest::SetUp();
        control.configuration->setInt(1, "ETShell");
        control.configuration->setString(ETLINK_FAKE_PROGRAM, "ETProgPath");
        setenv("ETFAKE_RECORD", folder.file("argv.txt").c_str(), 1);
    }
    // The distance dialog of the running link with the 1500 m selected, and Select pressed.
    void runTheProgramFor1500()
    {
        // Built directly and not run as a modal dialog, so its buttons can be pressed from here in
        // plain order, with no timer.
        TFormSelectDistance dialog(&form(), server->session, server->lingo.get(), server->competitionHandle);
        dialog.applyLanguage();
        EXPECT_EQ(dialog.windowTitle(), "Choose the distance");
        const QStringList rows = dialog.ListBoxDistances->itemTexts();
        ASSERT_EQ(rows.size(), 3);
        // Nothing without a selected row.
        dialog.OnSelectButtonClick();
        // Holds only if no argv.txt is left from an earlier run; a test that calls this helper
        // more than once has to remove the file in between.
        EXPECT_FALSE(tovotest::exists(folder.file("argv.txt")));
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].contains("1500"))
                dialog.ListBoxDistances->setItemIndex(i);
        ASSERT_GE(dialog.ListBoxDistances->itemIndex(), 0);
        // Returns after the program has ended, so the callers can look at argv.txt and the heats
        // right away.
        dialog.ButtonSelect->click();
    }
};

// With "ETShell" set the button is visible from the start, but it is enabled only while a link is
// open: not after init(), not after a failed start, and not after stop().
TEST_F(EtLinkShellTest, TheShellWorksOnlyOnAnOpenLink)
{
    ASSERT_FALSE(server->init());
    EXPECT_TRUE(form().ButtonETShell->isVisibleTo(&form()));
    EXPECT_EQ(form().ButtonETShell->text(), "ET program");
    EXPECT_FALSE(form().ButtonETShell->isEnabled());
    server->start("4711");
    EXPECT_FALSE(form().ButtonETShell->isEnabled());
    server->start(competition.c_str());
    EXPECT_TRUE(form().ButtonETShell->isEnabled());
    // The button opens the distance choice of the served competition.
    bool opened = false;
    // opened is set inside the callback because a click that opens nothing would otherwise pass
    // unnoticed.
    whenDialogOpens([&](QWidget* dialog) {
        auto* choice = qobject_cast<TFormSelectDistance*>(dialog);
        ASSERT_NE(choice, nullptr);
        opened = true;
        EXPECT_EQ(choice->ListBoxDistances->count(), 3);
        EXPECT_EQ(choice->ButtonSelect->text(), "Select");
        choice->close();
    });
    form().ButtonETShell->click();
    EXPECT_TRUE(opened);
    server->stop();
    EXPECT_FALSE(form().ButtonETShell->isEnabled());
}

TEST_F(EtLinkShellTest, AChosenDistanceGoesToTheOutsideProgramAndItsResultsToTheHeats)
{
    initAndStart(competition);
    const std::string results = folder.file("prepared.txt");
    tovotest::writeFile(results, FakeETClient::text({
                                     ettest::resultLine(7, "10:30:00", false, 1, "ABC1234", "1:59.10"),
                                     ettest::resultLine(7, "10:30:00", false, 2, "DEF5678", "2:01.00"),
                                 }));
    // Set before the program is started, since a child process gets a copy of the environment at
    // that moment.
    setenv("ETFAKE_RESULTS", results.c_str(), 1);
    runTheProgramFor1500();

    // One argument per line, the program's own path first. 1500 m, number 3, appears as /d01500
    // and /s03, padded with zeros to five and two digits.
    EXPECT_EQ(tovotest::readFile(folder.file("argv.txt")),
              std::string(ETLINK_FAKE_PROGRAM) + "\n/a-\n/m\n/f" + folder.path() + "\n/p001\n/d01500\n/s03\n/l-\n");
    // 1:59.10 is 60 + 59.10 = 119.10 s, stored as 119100; 2:01.00 becomes 121000. Tracks 1 and 2
    // of the file are 0 and 1 in the database.
    EXPECT_EQ(heatOf(anna, d1500), "7 0 119100 0");
    EXPECT_EQ(heatOf(bea, d1500), "7 1 121000 0");
    // What the library said while it read the file comes into the list at the next pass.
    server->onIdle();
    EXPECT_TRUE(listed("1:59.10 (OK)")) << ::testing::PrintToString(lines());
    EXPECT_TRUE(services.messageBox.calls().empty());
}

TEST_F(EtLinkShellTest, AProgramThatCannotRunOrFailsIsReported)
{
    struct Case {
        const char* name;
        std::string program;
        const char* exitCode;
        std::string line;
    };
    // Three ways not to start and one program that runs but ends with an error. A bare name and an
    // empty setting get the same message, as neither is a full path.
    const Case cases[] = {
        {"a missing program", "/nonexistent/etprogram", "0",
         "Error: cannot start the ET program /nonexistent/etprogram (No such file or directory)"},
        {"a program that is no path", "etprogram", "0",
         "Error: ETProgPath does not name the ET program by its full path"},
        {"no program set", "", "0", "Error: ETProgPath does not name the ET program by its full path"},
        {"a program that fails", ETLINK_FAKE_PROGRAM, "3",
         std::string("Error: the ET program ") + ETLINK_FAKE_PROGRAM + " ended with code 3"},
    };
    initAndStart(competition);
    for (const Case& c : cases) {
        // Changed while the link is open: the path is read again for each run, so no restart is
        // needed.
        control.configuration->setString(c.program.c_str(), "ETProgPath");
        setenv("ETFAKE_EXIT", c.exitCode, 1);
        services.messageBox.clear();
        runTheProgramFor1500();
        EXPECT_TRUE(listed(c.line)) << c.name;
        ASSERT_EQ(services.messageBox.calls().size(), 1u) << c.name;
        EXPECT_EQ(services.messageBox.last().caption, "Error in ET program") << c.name;
        // The results file is looked for all the same; the library says it is not there.
        server->onIdle();
        // The heat keeps its place in pair 7 with no time. ETFAKE_RESULTS is not set in this test,
        // so no result file was prepared.
        EXPECT_EQ(heatOf(anna, d1500), "7 0 0 0") << c.name;
        // The failing program still records its arguments, and the helper expects no argv.txt
        // before its Select. Removing a file that is not there does no harm.
        std::remove(folder.file("argv.txt").c_str());
    }
    // None of the failures closes the link.
    EXPECT_TRUE(server->running);
}

TEST(EtLinkCommandLine, TheSwitchesOfTheOutsideProgram)
{
    DistanceDataRec distance{};
    distance.cdsDistance = 1500;
    distance.cdsDistanceNumber = 3;
    // The folder contains a blank and still makes one single element: the arguments go over as a
    // list, so nothing is quoted.
    EXPECT_EQ(TFormSelectDistance::commandLine("/opt/et/etprog", "/srv/et/io files", distance),
              (std::vector<std::string>{"/opt/et/etprog", "/a-", "/m", "/f/srv/et/io files", "/p001", "/d01500",
                                        "/s03", "/l-"}));
    // 10000 and 12 fill their fields of five and two digits exactly, so no zero is added and no
    // digit lost.
    distance.cdsDistance = 10000;
    distance.cdsDistanceNumber = 12;
    EXPECT_EQ(TFormSelectDistance::commandLine("/p", "/x", distance)[5], "/d10000");
    EXPECT_EQ(TFormSelectDistance::commandLine("/p", "/x", distance)[6], "/s12");
}

} // namespace
