// A new installation prints its starter reports: made as `./tovo desk` makes one (the build
// installed into the root, then the installation step, here on a database of the test server),
// with a generated competition skated this season, the program started as it starts (login
// typed with the real keyboard), the competition and the global report pages opened from the
// menu and each starter report chosen and printed with the real pointer. The installation's
// viewer (bin/html) shows every report; the desktop's program that it starts is a recorder
// here. The pages' pictures and the printed reports stay in the build
// (StarterReports_xtest.output) to be looked at.
#include "MiddleLayer/files/ReportTestSupport.h"
#include "support/RealInput.h"
#include "support/TypedLogin.h"

#include "desk/admin/Logicreportglobal.h"
#include "desk/competition/Logicreportcompetition.h"
#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Passworddlg.h"
#include "desk/shell/Qvtreeview.h"

#include "competition/TovoCompetitionSessionControl.h"
#include "masterdata/TovoValidDistanceSessionControl.h"
#include "db/TovoSessionControl.h"
#include "platform/InstallRoot.h"
#include "platform/Process.h"
#include "support/ScriptedMessageBox.h"
#include "desk/ui/Button.h"
#include "desk/ui/ComboBox.h"
#include "desk/ui/Edit.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/Services.h"

#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>
#include <mysql.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using desktest::RealInput;
using tovotest::readFile;

constexpr int MS_PER_KEY = 50;
const std::string OUTPUT = TOVO_XTEST_OUTPUT;

// Today as the system counts days: 31 to a month, 372 to a year.
int today()
{
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return (t.tm_year + 1900) * 372 + t.tm_mon * 31 + t.tm_mday - 1;
}

// Today as the reports print a date.
std::string dateText()
{
    char text[32];   // room for any int the compiler cannot rule out
    const int day = today();
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", day % 31 + 1, day / 31 % 12 + 1, day / 372);
    return text;
}

int run(const std::vector<std::string>& argv, const std::string& output)
{
    const platform::ProcessResult r = platform::runProcess(argv, true, "", output);
    return r.started ? r.exitCode : -1;
}

bool clickOn(QWidget* w)
{
    return RealInput::click(w, w->rect().center());
}

class StarterReportsOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        ASSERT_TRUE(RealInput::available(&why)) << why.toStdString();
        std::filesystem::remove_all(OUTPUT);
        std::filesystem::create_directories(OUTPUT);
        // The build's installation into the root, and the installation step on it.
        const std::string log = OUTPUT + "/install.log";
        ASSERT_EQ(run({TOVO_CMAKE_COMMAND, "--install", TOVO_BUILD_DIR, "--prefix", root}, log), 0) << readFile(log);
        db.exec("DROP DATABASE " + db.name());
        tovotest::writeFile(root + "/bin/TovoCore.ini", db.iniText());
        ASSERT_EQ(run({root + "/bin/TovoInstall", "--root", root}, log), 0) << readFile(log);
        mysql_select_db(db.raw(), db.name().c_str());
        // The generated competition, skated today.
        tovotest::TestData(db).load("competition/generated.sql");
        db.exec("UPDATE tbllbcompetitions SET cmpStartDate = " + std::to_string(today()));
        db.exec("UPDATE tbllbcompdistances SET cdsDate = " + std::to_string(today()));
        // The desktop's one program for text and pages, which the viewer starts, records what
        // it was given.
        const std::string recorder = OUTPUT + "/recorder";
        std::filesystem::create_directories(OUTPUT + "/share/applications");
        tovotest::writeFile(recorder, "#!/bin/sh\nprintf '%s\\n' \"$1\" >>\"" + viewed + "\"\n");
        std::filesystem::permissions(recorder, std::filesystem::perms::owner_all);
        tovotest::writeFile(OUTPUT + "/share/applications/recorder.desktop",
                            "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + recorder +
                                " %f\nMimeType=text/plain;text/html;\n");
        setenv("XDG_DATA_HOME", (OUTPUT + "/share").c_str(), 1);
        setenv("XDG_DATA_DIRS", (OUTPUT + "/share").c_str(), 1);
        ui::Services::setMessageBox(&boxes);
    }
    void TearDown() override
    {
        form.reset();
        ui::Services::setMessageBox(nullptr);
    }

    // The program's start: the login typed into its dialog, then the main window in front.
    void start()
    {
        desktest::typeLoginWhenShown("admin", "admin", MS_PER_KEY);
        form = std::make_unique<TControlAccessor>();
        TPasswordDlg::onShown = nullptr;
        form->show();
        ASSERT_TRUE(RealInput::activate(form.get()));
    }
    // A click on the menu entry (its group opened).
    void menu(int id)
    {
        ui::TreeNode* node = form->algMenu->findNode(id);
        ASSERT_NE(node, nullptr) << id;
        if (node->parent())
            node->parent()->setExpanded(true);
        form->algMenu->scrollToItem(node);
        ASSERT_TRUE(RealInput::click(form->algMenu->viewport(), form->algMenu->visualItemRect(node).center()));
    }
    // A click on the tree's entry of that caption, then on the page's Save button; true when
    // the viewer was given the report.
    bool print(TQVTreeView* tree, const QString& caption, const std::string& report)
    {
        ui::TreeNode* entry = nullptr;
        for (ui::TreeNode* node : tree->nodes())
            if (ui::TreeView::nodeText(node) == caption)
                entry = node;
        EXPECT_NE(entry, nullptr) << caption.toStdString();
        if (!entry)
            return false;
        tree->scrollToItem(entry);
        if (!RealInput::click(tree->viewport(), tree->visualItemRect(entry).center()) ||
            !RealInput::waitFor([&] { return ui::TreeView::nodeText(tree->selectedNode()) == "* " + caption; }) ||
            !clickOn(form->algButtonSave))
            return false;
        const std::string printed = root + "/reports/" + report;
        const bool shown =
            RealInput::waitFor([&] { return readFile(viewed).find(printed + "\n") != std::string::npos; }, 20000);
        picture(report);
        std::error_code ec;
        std::filesystem::copy_file(printed, OUTPUT + "/" + report, std::filesystem::copy_options::overwrite_existing,
                                   ec);
        return shown;
    }
    void picture(const std::string& name)
    {
        RealInput::handleEventsFor(200);
        form->grab().save(QString::fromStdString(OUTPUT + "/" + name + ".png"));
    }
    // A report as printed: its title, no error text, and lines of data.
    void expectPrinted(const std::string& report, const std::string& title, const std::string& row)
    {
        SCOPED_TRACE(report);
        const std::string text = readFile(root + "/reports/" + report);
        EXPECT_NE(text.find(title), std::string::npos) << text;
        EXPECT_NE(text.find(row), std::string::npos) << text;
        EXPECT_EQ(text.find("!Error!"), std::string::npos) << text;
    }

    const std::string root = platform::installRoot();
    const std::string viewed = OUTPUT + "/viewed.txt";
    tovotest::TestDatabase db{"starterxtest"};
    ui::ScriptedMessageBox boxes;
    std::unique_ptr<TControlAccessor> form;
};

} // namespace

TEST_F(StarterReportsOnScreen, EveryStarterReportIsPrintedThroughTheViewer)
{
    ASSERT_NO_FATAL_FAILURE(start());

    // The competition reports: the menu entry asks for the competition first.
    ASSERT_NO_FATAL_FAILURE(menu(2099));
    ui::ListBox* competitions = form->algListBoxBig;
    ASSERT_TRUE(RealInput::waitFor([&] { return competitions->isVisible() && competitions->count() == 1; }));
    // The only competition stands chosen: a click on it goes on to the report page.
    ASSERT_EQ(competitions->itemIndex(), 0);
    ASSERT_TRUE(
        RealInput::click(competitions->viewport(), competitions->visualItemRect(competitions->item(0)).center()));
    ASSERT_TRUE(RealInput::waitFor([&] { return dynamic_cast<LogicReportCompetition*>(form->currentState.get()); }));
    picture("competition-page");
    auto* tree = form->control<TQVTreeView>("repcMenuRapp");
    EXPECT_TRUE(print(tree, "Start list", "startlist.txt"));
    EXPECT_TRUE(print(tree, "Results per distance", "results.txt"));
    EXPECT_TRUE(print(tree, "Classification", "classification.txt"));
    // No distance chosen: each report over all five, the results and the classification of
    // each group apart.
    const std::string place = dateText() + ", Gen A\n";
    expectPrinted("startlist.txt", "Generated - START LIST\nGen A, " + dateText() + "\n",
                  "Distance 5: 3000 m\n" + place + "\nPair\tLane\tNo.\tCat.\tClub\tPB\tSB\tName\n1\t");
    expectPrinted("results.txt", "Generated - RESULTS PER DISTANCE\n",
                  "Distance 5: 3000 m   Gen Dames\n" + place + "\nRank\tNo.\tCat.\tClub\tTime\tBehind\t\tName\n"
                  "\t54\tA\t\t\t\t\tCor Gen3\n1\t36\t");
    expectPrinted("classification.txt", "Generated - CLASSIFICATION\n",
                  "Gen Heren\n\nRank\tNo.\tClub\tPoints\t500m\t1000m\t500m\t1500m\tName\n1\t");

    // The competition's lengths made valid distances and the competition closed: its times
    // are the season's bests. Then the global reports.
    int err = -1;
    for (int metres : {500, 1000, 1500, 3000}) {
        ValidDistanceDataRec valid{metres};
        ASSERT_FALSE(form->session->validDistance->createNewRecord(&valid, 0, err)) << err;
    }
    char competition[] = "7700", noRink[] = "";
    ASSERT_FALSE(form->session->competition->closeCompetition(competition, noRink, err)) << err;
    ASSERT_NO_FATAL_FAILURE(menu(4201));
    ASSERT_TRUE(RealInput::waitFor([&] { return dynamic_cast<LogicReportGlobal*>(form->currentState.get()) != nullptr; }));
    picture("global-page");
    tree = form->control<TQVTreeView>("globRepMenuTemplates");
    EXPECT_TRUE(print(tree, "Person list", "persons.txt"));
    for (const auto& [combo, metres] :
         {std::pair{"globRepComboBoxDist1", "500"}, std::pair{"globRepComboBoxDist2", "1000"}}) {
        auto* distance = form->control<ui::ComboBox>(combo);
        ASSERT_TRUE(RealInput::click(distance, QPoint(10, distance->height() / 2)));
        ASSERT_TRUE(RealInput::type(metres, MS_PER_KEY));
        ASSERT_TRUE(RealInput::waitFor([&] { return distance->currentText() == metres; })) << combo;
    }
    EXPECT_TRUE(print(tree, "Season best times", "seasonbest.txt"));
    expectPrinted("persons.txt", "PERSON LIST\nClub: -   Area: -   Ice rink: -\n",
                  "Ref.no\tCat.\tClub\tBorn\t\tName\nGN0");
    expectPrinted("seasonbest.txt",
                  "SEASON BEST TIMES\nDistances (m): 500,1000   Times: This season   Split by: No split\n",
                  "Rank\tRef.no\tCat.\tClub\t500\t1000\t-\t-\tPoints\tName\n1\tGN0");

    std::vector<std::string> shown;
    for (const ui::MessageBoxCall& call : boxes.calls())
        shown.push_back((call.caption + ": " + call.text).toStdString());
    EXPECT_EQ(shown, std::vector<std::string>{});
}
