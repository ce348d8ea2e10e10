// The federation's set-up as the README gives it, through the desk with the real pointer and
// keyboard on an X screen with a window manager: the README's steps are read from its section
// and followed as written, at a central office and at the ice rink HV, each an installation of
// its own (its root, its database on the test server, the installation step as `./tovo
// install` runs it), each TovoDesk started as the program starts (the login typed). The central
// office registers HV's node on the node page with the number it proposes and writes its FULL
// file; the rink is installed with that node, takes the file, gets its home rink, and sends its
// changes, which the central office takes. Then the rink takes a second file of the central
// office and, started again, is still an ice rink that offers "Close competition" and "Send
// changes", and its file reaches the central office again. The files travel between the
// installations' transfer folders as a user carries them; the file dialogs are answered with
// their names and the message boxes recorded.
#include "support/DeskTestEnv.h"
#include "support/ReadmeSteps.h"
#include "support/RealInput.h"
#include "support/TypedLogin.h"
#include "support/TestEnv.h"
#include "support/TestInstallation.h"

#include "desk/admin/Logicnodeedit.h"
#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Menutree.h"
#include "desk/shell/Numedit.h"
#include "desk/shell/Passworddlg.h"

#include "db/TovoSessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"
#include "platform/InstallRoot.h"
#include "desk/ui/Button.h"
#include "desk/ui/ComboBox.h"
#include "desk/ui/Edit.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/TreeView.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>
#include <mysql.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using desktest::RealInput;
using tovotest::ReadmeAction;
using tovotest::ReadmeStep;

constexpr int MS_PER_KEY = 30;
// Menu ids of the README's steps.
constexpr int MENU_ICE_RINKS = 3001, MENU_EDIT_NODES = 4501, MENU_SEND_CHANGES = 4502, MENU_EXPORT_ALL = 4503,
              MENU_IMPORT = 4504, MENU_CLOSE_COMPETITION = 2503;

bool clickOn(QWidget* w)
{
    return RealInput::click(w, w->rect().center());
}

// One installation: its root, its database, and its TovoDesk while it runs.
struct Installation {
    Installation(const std::string& tag, const std::string& parent) : db(tag), root(parent + "/" + tag)
    {
        db.exec("DROP DATABASE " + db.name());   // the installation step makes it
        std::filesystem::create_directories(root + "/bin");
        tovotest::writeFile(root + "/bin/TovoCore.ini", db.iniText());
    }
    tovotest::TestDatabase db;
    const std::string root;
    std::unique_ptr<TControlAccessor> desk;
};

class FederationSetupOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        ASSERT_TRUE(RealInput::available(&why)) << why.toStdString();
        setenv("TOVO_INSTALL_PROGRAM", TOVO_INSTALL_PROGRAM, 1);
        // The central office, installed as ./tovo desk installs it (for the season that the
        // README's commands name).
        install(central, {"--season", "2026", "--country", "NED"});
    }
    void TearDown() override
    {
        central.desk.reset();
        rink.desk.reset();
        TPasswordDlg::onShown = nullptr;
        setenv("KAVLOM_ROOT", savedRoot.c_str(), 1);
    }

    // The installation step on the installation, as ./tovo install runs it; what it printed.
    std::string install(Installation& at, const std::vector<std::string>& args)
    {
        std::string out;
        EXPECT_EQ(tovotest::runInstall(at.root, args, out), 0) << out;
        mysql_select_db(at.db.raw(), at.db.name().c_str());
        // The language of the installation's TovoDesk (a central database reads it plain).
        std::filesystem::create_directories(at.root + "/lingo");
        std::filesystem::copy_file(TOVO_INSTALL_LINGO_DIR "/English.xls", at.root + "/lingo/English.xls",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(TOVO_BUILT_LINGO_DIR "/English.elf", at.root + "/lingo/English.elf",
                                   std::filesystem::copy_options::overwrite_existing);
        return out;
    }

    // TovoDesk of the installation started as the program starts: the login typed into its
    // dialog, the main window in front.
    void start(Installation& at)
    {
        setenv("KAVLOM_ROOT", at.root.c_str(), 1);
        desktest::typeLoginWhenShown("admin", "admin", MS_PER_KEY);
        at.desk = std::make_unique<TControlAccessor>();
        TPasswordDlg::onShown = nullptr;
        at.desk->show();
        ASSERT_TRUE(RealInput::activate(at.desk.get()));
    }
    void stop(Installation& at) { at.desk.reset(); }

    // A click on the menu entry (its group opened); false when the menu does not offer it.
    bool menu(Installation& at, int id)
    {
        ui::TreeView* tree = at.desk->algMenu;
        ui::TreeNode* node = tree->findNode(id);
        if (!node)
            return false;
        if (node->parent())
            node->parent()->setExpanded(true);
        tree->scrollToItem(node);
        RealInput::handleEventsFor(50);
        return RealInput::click(tree->viewport(), tree->visualItemRect(node).center());
    }
    bool offers(Installation& at, const std::string& text)
    {
        for (ui::TreeNode* node : at.desk->algMenu->nodes())
            if (ui::TreeView::nodeText(node).toStdString() == text)
                return true;
        return false;
    }
    // What the boxes showed since the last call, "caption: text" each.
    std::vector<std::string> boxes()
    {
        std::vector<std::string> out;
        for (const ui::MessageBoxCall& call : services.messageBox.calls())
            out.push_back((call.caption + ": " + call.text).toStdString());
        services.messageBox.clear();
        return out;
    }
    static std::string box(const char* caption, const char* text) { return std::string(caption) + ": " + text; }
    // A transfer file carried from one installation's transfer/out to the other's transfer/in.
    static std::string carry(const Installation& from, const Installation& to, const std::string& name)
    {
        // Before the installation is made, its folder is made for the file.
        std::filesystem::create_directories(to.root + "/transfer/in");
        const std::string path = to.root + "/transfer/in/" + name;
        std::filesystem::copy_file(from.root + "/transfer/out/" + name, path,
                                   std::filesystem::copy_options::overwrite_existing);
        return path;
    }
    // A number typed into an edit, replacing what it showed.
    static bool typeInto(QWidget* edit, const QString& text)
    {
        return clickOn(edit) && RealInput::key("ctrl+a") && RealInput::type(text, MS_PER_KEY);
    }

    // The network's menu actions with their file dialog answered: the file written or taken.
    void exportAll(Installation& at)
    {
        services.fileDialogs.choose(QString::fromStdString(at.root + "/transfer/out/toALL.tovo"));
        ASSERT_TRUE(menu(at, MENU_EXPORT_ALL));
        ASSERT_TRUE(RealInput::waitFor([&] { return !services.messageBox.calls().empty(); }, 20000));
        EXPECT_EQ(boxes(), std::vector<std::string>{box("Export", "The export has been completed.")});
    }
    void sendChanges(Installation& at)
    {
        services.fileDialogs.choose(QString::fromStdString(at.root + "/transfer/out/fromHV.tovo"));
        ASSERT_TRUE(menu(at, MENU_SEND_CHANGES));
        ASSERT_TRUE(RealInput::waitFor([&] { return !services.messageBox.calls().empty(); }, 20000));
        EXPECT_EQ(boxes(), std::vector<std::string>{box("Export", "The export has been completed.")});
        EXPECT_EQ(services.fileDialogs.last().fileName, "fromHV.tovo");
    }
    void import(Installation& at, const std::string& file)
    {
        services.fileDialogs.choose(QString::fromStdString(file));
        ASSERT_TRUE(menu(at, MENU_IMPORT));
        ASSERT_TRUE(RealInput::waitFor([&] { return !services.messageBox.calls().empty(); }, 30000));
        RealInput::handleEventsFor(100);
        EXPECT_EQ(boxes(), std::vector<std::string>{box("Import", "The import has been completed.")});
    }

    // Edit nodes: Add, the rink chosen in its list with the pointer, the ZZ numbers typed, the
    // node number as the page proposes it, Save. The number shown.
    int registerNode(Installation& at, const QString& rink)
    {
        EXPECT_TRUE(menu(at, MENU_EDIT_NODES));
        EXPECT_TRUE(RealInput::waitFor([&] { return dynamic_cast<LogicNodeEdit*>(at.desk->currentState.get()); }));
        EXPECT_TRUE(clickOn(at.desk->algButtonAdd));
        auto* rinks = at.desk->control<ui::ComboBox>("nodeIcerinkCombo");
        EXPECT_TRUE(RealInput::waitFor([&] { return rinks->isEnabled(); }));
        EXPECT_TRUE(RealInput::click(rinks, QPoint(rinks->width() - 8, rinks->height() / 2)));
        EXPECT_TRUE(RealInput::waitFor([&] { return rinks->droppedDown(); }));
        QAbstractItemView* list = rinks->view();
        int item = -1;
        for (int i = 0; i < rinks->count(); ++i)
            if (rinks->itemText(i).startsWith(rink))
                item = i;
        EXPECT_GE(item, 0) << rink.toStdString();
        if (item < 0)
            return 0;
        EXPECT_TRUE(RealInput::click(list->viewport(), list->visualRect(list->model()->index(item, 0)).center()));
        EXPECT_TRUE(RealInput::waitFor([&] { return !rinks->droppedDown() && rinks->currentText().startsWith(rink); }));
        EXPECT_TRUE(typeInto(at.desk->control<TNumEdit>("nodeZZminEdit"), "90000"));
        EXPECT_TRUE(typeInto(at.desk->control<TNumEdit>("nodeZZmaxEdit"), "90999"));
        auto* number = at.desk->control<TNumEdit>("nodeNoEdit");
        const int proposed = number->text().toInt();
        EXPECT_TRUE(clickOn(at.desk->algButtonSave));
        EXPECT_TRUE(RealInput::waitFor([&] {
            const QStringList lines = at.desk->algListBoxSmal->itemTexts();
            return lines.filter(rink + " ").size() == 1 && lines.filter(rink + " ")[0].endsWith(" " + number->text());
        })) << at.desk->algListBoxSmal->itemTexts().join("\n").toStdString();
        EXPECT_EQ(boxes(), std::vector<std::string>{});
        return proposed;
    }

    const std::string savedRoot = platform::installRoot();
    tovotest::TempRoot parent;
    desktest::ScriptedServices services;
    Installation central{"setupcentral", parent.path()};
    Installation rink{"setuphv", parent.path()};
};

} // namespace

TEST_F(FederationSetupOnScreen, TheReadmesStepsMakeARinkThatStaysARinkThroughEveryFile)
{
    const std::vector<ReadmeStep> steps = tovotest::readmeSteps("## Setting up an ice rink");
    ASSERT_EQ(tovotest::outline(steps), (std::vector<std::string>{
                                            "Central office: Base data > Ice rinks",
                                            "Central office: TOVO network > Edit nodes",
                                            "Central office: TOVO network > Export all",
                                            "Ice rink: KAVLOM_ROOT=~/KavlomHV ./tovo install --role icerink --node 2 "
                                            "--season 2026",
                                            "Ice rink: KAVLOM_ROOT=~/KavlomHV ./tovo desk | TOVO network > Import",
                                            "Ice rink: KAVLOM_ROOT=~/KavlomHV ./tovo install --rink HV",
                                            "Ice rink: KAVLOM_ROOT=~/KavlomHV ./tovo desk | TOVO network > Send changes",
                                            "Central office: TOVO network > Import",
                                        }));
    int node = 0;
    for (const ReadmeStep& step : steps) {
        SCOPED_TRACE(step.text);
        const bool atCentral = step.place == "Central office";
        Installation& at = atCentral ? central : rink;
        // Each installation's TovoDesk runs while the user works there.
        Installation& other = atCentral ? rink : central;
        stop(other);
        for (const ReadmeAction& action : step.actions) {
            if (action.kind == ReadmeAction::Kind::Command) {
                ASSERT_EQ(action.root, "~/KavlomHV");
                ASSERT_GE(action.words.size(), 2u);
                ASSERT_EQ(action.words[0], "./tovo");
                stop(at);
                if (action.words[1] == "desk") {
                    ASSERT_NO_FATAL_FAILURE(start(at));
                    continue;
                }
                ASSERT_EQ(action.words[1], "install");
                const std::vector<std::string> args(action.words.begin() + 2, action.words.end());
                const std::string out = install(at, args);
                if (args[0] == "--role") {
                    EXPECT_EQ(args, (std::vector<std::string>{"--role", "icerink", "--node", std::to_string(node),
                                                              "--season", "2026"}));
                }
                // What the step says it prints.
                for (const std::string& said : step.quoted)
                    EXPECT_NE(out.find(said), std::string::npos) << said << "\n" << out;
                EXPECT_EQ(out.find("warning"), std::string::npos) << out;
                continue;
            }
            if (!at.desk) {
                ASSERT_NO_FATAL_FAILURE(start(at));
            }
            switch (action.menuId) {
            case MENU_ICE_RINKS: {
                // The rink entered at the central office (the ice-rink page's store).
                IcerinkDataRec record{};
                std::strcpy(record.irkIcerinkCode, "HV");
                std::strcpy(record.irkIcerinkName, "Thialf");
                char handle[TOVO_HANDLE_SIZE] = {};
                int err = -1;
                ASSERT_FALSE(at.desk->session->icerink->createNewRecord(handle, &record, 0, err)) << err;
                break;
            }
            case MENU_EDIT_NODES:
                node = registerNode(at, "HV");
                // The labels the step names.
                for (const std::string& said : step.quoted) {
                    bool shown = false;
                    for (QLabel* label : at.desk->findChildren<QLabel*>())
                        shown = shown || (label->isVisible() && label->text().toStdString() == said);
                    EXPECT_TRUE(shown) << said;
                }
                EXPECT_EQ(node, 2);
                EXPECT_EQ(central.db.scalar("SELECT CONCAT_WS(',', nodSeason, nodNr, nodZZmin, nodZZmax) FROM tblnodes "
                                            "JOIN tblicerinks ON irkID = nodIcerinkID WHERE irkIcerinkCode = 'HV'"),
                          "2026,2,90000,90999");
                EXPECT_EQ(central.db.scalar("SELECT COUNT(*) FROM tblregisterednodes WHERE rgnSeason = 2026 AND "
                                            "rgnNodeNr = 2"),
                          "1");
                break;
            case MENU_EXPORT_ALL:
                ASSERT_NO_FATAL_FAILURE(exportAll(at));
                carry(central, rink, "toALL.tovo");
                break;
            case MENU_IMPORT:
                ASSERT_NO_FATAL_FAILURE(import(at, atCentral ? at.root + "/transfer/in/fromHV.tovo"
                                                             : at.root + "/transfer/in/toALL.tovo"));
                if (atCentral) {
                    // The node page shows the day of HV's last import.
                    ASSERT_TRUE(menu(at, MENU_EDIT_NODES));
                    ASSERT_TRUE(RealInput::waitFor([&] { return dynamic_cast<LogicNodeEdit*>(at.desk->currentState.get()); }));
                    EXPECT_NE(central.db.scalar("SELECT nodLastImport FROM tblnodes WHERE nodNr = 2"), "0");
                } else {
                    stop(at);   // "Close TovoDesk."
                }
                break;
            case MENU_SEND_CHANGES: {
                // What the step says the header and the menu show.
                const QString header = at.desk->algStaticText->text();
                for (const std::string& said : step.quoted) {
                    if (said.rfind("[ ", 0) == 0) {
                        EXPECT_TRUE(header.startsWith(QString::fromStdString(said.substr(0, said.find("...")))))
                            << header.toStdString();
                    } else {
                        EXPECT_TRUE(offers(at, said)) << said;
                    }
                }
                ASSERT_NO_FATAL_FAILURE(sendChanges(at));
                carry(rink, central, "fromHV.tovo");
                break;
            }
            default:
                FAIL() << "no way to follow " << action.text;
            }
        }
    }

    // The central office's second file: the rink takes it, and started again it is still an
    // ice rink that offers closing and sending, and its file reaches the central office.
    stop(rink);
    ASSERT_NO_FATAL_FAILURE(exportAll(central));
    carry(central, rink, "toALL.tovo");
    stop(central);
    ASSERT_NO_FATAL_FAILURE(start(rink));
    ASSERT_NO_FATAL_FAILURE(import(rink, rink.root + "/transfer/in/toALL.tovo"));
    stop(rink);
    ASSERT_NO_FATAL_FAILURE(start(rink));
    EXPECT_TRUE(rink.desk->algStaticText->text().startsWith("[ Icerink HV, Season 2026, Node 2, "))
        << rink.desk->algStaticText->text().toStdString();
    EXPECT_NE(rink.desk->algMenu->findNode(MENU_CLOSE_COMPETITION), nullptr);
    EXPECT_NE(rink.desk->algMenu->findNode(MENU_SEND_CHANGES), nullptr);
    EXPECT_TRUE(offers(rink, "Close competition"));
    EXPECT_TRUE(offers(rink, "Send changes"));
    ASSERT_NO_FATAL_FAILURE(sendChanges(rink));
    const std::string file = carry(rink, central, "fromHV.tovo");
    stop(rink);
    ASSERT_NO_FATAL_FAILURE(start(central));
    ASSERT_NO_FATAL_FAILURE(import(central, file));
    EXPECT_EQ(rink.db.scalar("SELECT krnUser FROM tblkernel"), "1");
}
