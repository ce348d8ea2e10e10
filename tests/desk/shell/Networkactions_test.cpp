// The network actions of the menu: an ice rink sends its changes (its DELTA file where the
// user saves it, then the installation's send script with the file as its one argument); the
// central database exports everything; a cancelled dialog, a failed export and a send script
// that does not start; an import that changes the rink's role says so, and the menu and the
// header follow the role.
#include "shell/NetworkKit.h"

#include "desk/shell/Importdatadialog.h"
#include "desk/shell/Logicnullstate.h"

#include "files/TovoAdminProcessControl.h"
#include "desk/ui/ListBox.h"

#include <cerrno>

namespace {

using exchangetest::content;
using exchangetest::find;

class NetworkActionsTest : public nettest::NetworkTest {};

TEST_F(NetworkActionsTest, SendChangesWritesTheRinksFileAndHandsItToTheSendScript)
{
    useRink();
    rinkPerson(7001, "AB12345");
    const std::string file = transfer("out") + "/fromHV.tovo";
    services.fileDialogs.choose(QString::fromStdString(file));
    choose(4502);

    const ui::FileDialogRequest& request = services.fileDialogs.last();
    EXPECT_EQ(request.kind, ui::FileDialogKind::Save);
    EXPECT_EQ(request.fileName, "fromHV.tovo");
    EXPECT_EQ(request.filter, "(from*.tovo)|from*.tovo");
    EXPECT_EQ(request.defaultExt, ".tovo");
    EXPECT_EQ(request.title, "#202913");
    EXPECT_EQ(request.folder, QString::fromStdString(transfer("out")));
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8267, 8268)});

    const auto parts = exchangetest::lines(content(file));
    ASSERT_FALSE(parts.empty());
    EXPECT_EQ(parts[0], "\x1bSOURCE\t0\t500\t2026\t5\t1\n");
    EXPECT_EQ(parts[1], "\x1bTARGET\tPRIMARY\n");
    EXPECT_NE(find(parts, "\x1bTABLE\t1179648\tMODIFIED\t500"), -1);
    ASSERT_EQ(services.processes.calls().size(), 1u);
    EXPECT_EQ(services.processes.calls()[0].argv, (std::vector<std::string>{root->path() + "/bin/expmod", file}));
    EXPECT_FALSE(services.processes.calls()[0].wait);
    EXPECT_NE(dynamic_cast<LogicNullState*>(form->currentState.get()), nullptr);

    // A send script that does not start is reported after the export's own message.
    platform::ProcessResult failed;
    failed.error = EACCES;
    services.processes.setResult(failed);
    services.fileDialogs.choose(QString::fromStdString(file));
    choose(4502);
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], box(8267, 8268));
    EXPECT_NE(errors().find("starting the send script " + root->path() + "/bin/expmod"), std::string::npos)
        << errors();
}

TEST_F(NetworkActionsTest, ARinkWithoutItsCodeProposesTheNameWithAnEmptyCode)
{
    useRink();
    TovoInstanceInfoStruct* installation = rink->control->getDB();
    const std::string own = installation->ownIcerinkID;
    std::strcpy(installation->ownIcerinkID, "999");
    services.fileDialogs.cancel();
    choose(4502);
    std::strcpy(installation->ownIcerinkID, own.c_str());
    EXPECT_EQ(services.fileDialogs.last().fileName, "from.tovo");
}

TEST_F(NetworkActionsTest, ExportEverythingWritesTheFullFile)
{
    const std::string file = transfer("out") + "/toALL.tovo";
    services.fileDialogs.choose(QString::fromStdString(file));
    choose(4503);
    EXPECT_EQ(services.fileDialogs.last().fileName, "toALL.tovo");
    EXPECT_EQ(services.fileDialogs.last().filter, "(*.tovo)|*.tovo");
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8267, 8268)});
    const auto parts = exchangetest::lines(content(file));
    EXPECT_NE(find(parts, "\x1bGLOBALDATA\tFULL"), -1);
    EXPECT_TRUE(services.processes.calls().empty());

    // An export that cannot be written is told with the failure texts, and nothing is sent.
    services.fileDialogs.choose(QString::fromStdString(root->path() + "/no/such/folder/toALL.tovo"));
    choose(4503);
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8265, 8266)});
    EXPECT_TRUE(services.processes.calls().empty());
}

TEST_F(NetworkActionsTest, ACancelledSaveDialogShowsNothingAndEndsOnTheIdlePage)
{
    for (int id : {4503, 4502}) {
        SCOPED_TRACE(id);
        if (id == 4502)
            useRink();
        choose(id);
        EXPECT_EQ(boxes(), std::vector<std::string>{});
        EXPECT_NE(dynamic_cast<LogicNullState*>(form->currentState.get()), nullptr);
    }
    EXPECT_TRUE(services.processes.calls().empty());
}

TEST_F(NetworkActionsTest, AnImportThatTakesTheRinksRoleSaysSoWithTheWayBackAndTheMenuFollows)
{
    useRink();
    // The central office's FULL file with the node number of HV's node record.
    auto centralFile = [&](int nodeNr) {
        db().exec("UPDATE tblnodes SET nodNr = " + std::to_string(nodeNr) + " WHERE nodIcerinkID = " + nettest::RINK);
        std::string file = transfer("in") + "/toALL.tovo";
        int err = -1;
        EXPECT_FALSE(session->admin->exportGlobalData(file.data(), err, DATAEXPORT_FULL, true, nullptr)) << err;
        return QString::fromStdString(file);
    };
    auto progress = [&] {
        auto* dialog = form->findChild<TimportDataDlg*>();
        return dialog ? dialog->algListBoxInfo->itemTexts().join("\n").toStdString() : std::string();
    };
    ASSERT_NE(form->algMenu->findNode(4502), nullptr);

    // The record names no node: the rink is told, in the import's list with the reason and
    // the way back, and by a box; the menu and the header are those of a database of no role.
    services.fileDialogs.choose(centralFile(0));
    choose(4504);
    EXPECT_EQ(boxes(), (std::vector<std::string>{box(8271, 8272), box(8391, 8393)}));
    EXPECT_NE(progress().find("    The central office's node record of ice rink HV names no node (node 0), not node 5 "
                              "of this installation: this database is no longer an ice-rink database (role none)"),
              std::string::npos)
        << progress();
    EXPECT_NE(progress().find("The way back: the central office registers node 5 for HV on its node page"),
              std::string::npos);
    for (int gone : {4502, 4503, 2503, 2504})
        EXPECT_EQ(form->algMenu->findNode(gone), nullptr) << gone;
    EXPECT_NE(form->algMenu->findNode(4504), nullptr);
    EXPECT_TRUE(form->algStaticText->text().startsWith("[ HOME (no role), Icerink HV, Season 2026, Node 5, "))
        << form->algStaticText->text().toStdString();
    // No entry of the old role is left to answer with an error code.
    EXPECT_EQ(errors(), "");

    // The central office registered the rink's number: the next file gives the role back.
    services.fileDialogs.choose(centralFile(5));
    choose(4504);
    EXPECT_EQ(boxes(), (std::vector<std::string>{box(8271, 8272), box(8392, 8393)}));
    EXPECT_NE(form->algMenu->findNode(4502), nullptr);
    EXPECT_NE(form->algMenu->findNode(2503), nullptr);
    EXPECT_TRUE(form->algStaticText->text().startsWith("[ Icerink HV, Season 2026, Node 5, "))
        << form->algStaticText->text().toStdString();

    // A file that leaves the role as it is says nothing of it.
    services.fileDialogs.choose(centralFile(5));
    choose(4504);
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8271, 8272)});
}

} // namespace
