#include "desk/shell/Networkactions.h"

#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Importdatadialog.h"
#include "desk/shell/Logicdefaultinteraction.h"
#include "desk/shell/Logicerrorreport.h"
#include "desk/shell/Utilities.h"

#include "db/TovoSessionControl.h"
#include "files/TovoAdminProcessControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"
#include "platform/InstallRoot.h"
#include "desk/ui/AnsiText.h"
#include "desk/ui/BusyCursor.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/Screen.h"
#include "desk/ui/Services.h"
#include "desk/ui/Win32.h"

#include <QFile>
#include <QPointer>
#include <QProgressBar>

#include <cerrno>
#include <string>

namespace {

constexpr int TEXT_SAVE_TRANSFER_FILE = 202913;
constexpr int TEXT_ROLE_LOST = 8391;
constexpr int TEXT_ROLE_REGAINED = 8392;
constexpr int CAPTION_ROLE = 8393;
constexpr const char* TRANSFER_OUT = "C:\\Kavlom\\transfer\\out";
constexpr const char* FOLDER_KEY_OUT = "DATAOUT";

// The dialog that shows the running import's progress, and the one of the last import (kept
// with its lines until the next import, as a closed dialog stays with its owner).
QPointer<TimportDataDlg> progressDialog;
QPointer<TimportDataDlg> lastDialog;

void monitor(void* text, int percent)
{
    importProgress(static_cast<const char*>(text), percent);
}

// A program of the installation started without waiting; a failed start is reported.
void startOrReport(const std::string& program, const std::string& argument, const char* title, const char* what)
{
    const platform::ProcessResult started = ui::Services::processes().start({program, argument}, false);
    if (!started.started)
        ControlAccessor->errorReport->report(title, (std::string(what) + " " + program).c_str(), 0,
                                             started.error ? started.error : ENOENT);
}

// The transfer file of the content into a file the user chooses, proposed as proposed; the
// outcome shown. False when nothing was written (the user gave up, or the export failed).
bool exportTransferFile(const QString& proposed, const QString& filter, DATAEXPORT_CONTENT content,
                        std::string& file)
{
    TControlAccessor& f = *ControlAccessor;
    file = QFile::encodeName(proposed).toStdString();
    if (!selectFile(file, filter, ".tovo", f.text(TEXT_SAVE_TRANSFER_FILE), TRANSFER_OUT, true, FOLDER_KEY_OUT))
        return false;
    bool failed = true;
    {
        ui::BusyCursor busy;
        int err = 0;
        if (f.session && f.session->admin)
            failed = f.session->admin->exportGlobalData(file.data(), err, content, true, nullptr);
    }
    if (failed) {
        ui::messageBox(f.text(8265), f.text(8266), ui::MB_ICONERROR);
        return false;
    }
    ui::messageBox(f.text(8267), f.text(8268), ui::MB_OK);
    return true;
}

} // namespace

void sendChanges()
{
    TControlAccessor& f = *ControlAccessor;
    TovoInstanceInfoStruct info;
    int err = 0;
    f.getDatabaseInfo(&info, nullptr, err);
    // The own rink's code names the file; a rink that is not found gives an empty code.
    char code[TOVO_ICERINK_CODE_SIZE] = {};
    if (!f.session || !f.session->icerink || f.session->icerink->getCodeFromHandle(code, info.ownIcerinkID, err))
        code[0] = 0;
    // A code is data from other nodes: it names a file here, never a folder.
    makeFileNameSafe(code);
    std::string file;
    if (exportTransferFile(QString("from%1.tovo").arg(ui::AnsiText::toQt(code)), "(from*.tovo)|from*.tovo",
                           DATAEXPORT_DELTA, file))
        startOrReport(platform::binDirectory() + "/expmod", file, "Send changes", "starting the send script");
}

void exportEverything()
{
    TovoInstanceInfoStruct info;
    int err = 0;
    ControlAccessor->getDatabaseInfo(&info, nullptr, err);
    std::string file;
    exportTransferFile(info.dbRole == DBROLE_CENTRAL ? "toALL.tovo" : "toHOME.tovo", "(*.tovo)|*.tovo",
                       DATAEXPORT_FULL, file);
}

void startTimingLink(const char* competitionHandle)
{
    startOrReport(platform::binDirectory() + "/EtLink", competitionHandle ? competitionHandle : "", "Timing link",
                  "starting the timing link program");
}

void importProgress(const char* text, int percent)
{
    TimportDataDlg* dialog = progressDialog;
    if (!dialog)
        return;
    if (text) {
        const int line = dialog->algListBoxInfo->addItem(ui::AnsiText::toQt(text));
        dialog->algListBoxInfo->setItemIndex(line);
    }
    dialog->algProgressBar->setVisible(percent >= 0);
    if (percent >= 0)
        dialog->algProgressBar->setValue(percent);
    // The import holds the window thread: nothing else paints the windows meanwhile.
    ui::Screen::repaintNow(ControlAccessor);
    ui::Screen::repaintNow(dialog);
}

bool LogicDefaultInteraction::importSyncFile()
{
    TControlAccessor& f = *ControlAccessor;
    delete lastDialog;
    auto* dialog = new TimportDataDlg(&f);
    lastDialog = dialog;
    dialog->stopAnimation();
    dialog->show();

    TovoAdminProcessControl* admin = f.session ? f.session->admin : nullptr;
    TovoInstanceInfoStruct before;
    int infoErr = 0;
    f.getDatabaseInfo(&before, nullptr, infoErr);
    bool imported = false;
    bool failed = true;
    {
        ui::BusyCursor busy;
        progressDialog = dialog;
        if (admin)
            admin->setMonitorFunc(monitor);
        std::string file = dialog->chooseTransferFile();
        if (!file.empty() && admin) {
            int err = 0;
            TovoInstanceInfoStruct source;
            failed = admin->importSyncData(file.data(), err, &source);
            imported = true;
        }
        if (admin)
            admin->setMonitorFunc(nullptr);
        progressDialog = nullptr;
        dialog->removeDownload();
    }
    dialog->hideAnimation();
    // The import is over: the box tells how it went, not a bar that stopped where its last step left it.
    dialog->algProgressBar->hide();
    // Without a file (the user gave up) nothing was imported, and there is nothing to tell.
    if (imported) {
        if (failed)
            messageBox(8269, 8270, ui::MB_ICONERROR);
        else
            messageBox(8271, 8272, ui::MB_OK);
        tellRoleChange(before.dbRole);
    }
    dialog->hide();
    return failed;
}

void LogicDefaultInteraction::tellRoleChange(int roleBefore)
{
    TControlAccessor& f = *ControlAccessor;
    TovoInstanceInfoStruct after;
    int err = 0;
    f.getDatabaseInfo(&after, nullptr, err);
    if (after.dbRole == roleBefore)
        return;
    // The node record the import took names this installation's node, or no longer does.
    if (after.dbRole == DBROLE_ICERINK)
        messageBox(TEXT_ROLE_REGAINED, CAPTION_ROLE, ui::MB_ICONINFORMATION);
    else
        messageBox(TEXT_ROLE_LOST, CAPTION_ROLE, ui::MB_ICONWARNING);
    f.roleChanged();
}
