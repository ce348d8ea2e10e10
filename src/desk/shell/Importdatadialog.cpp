/*
 * Obtains the transfer file for an import and shows the progress of getting it. chooseTransferFile
 * first tries the FTP source from the configuration and falls back to a file dialog when no host
 * is set or the download fails. A downloaded file belongs to the dialog, which remembers its path
 * in downloaded_ and deletes it before the next download or on destruction, so the caller must
 * finish with the file while the dialog still exists.
 */
#include "desk/shell/Importdatadialog.h"

#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Utilities.h"

#include "db/TovoConfig.h"
#include "db/TovoSessionControl.h"
#include "platform/InstallRoot.h"
#include "desk/ui/Animate.h"
#include "desk/ui/AnsiText.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/Screen.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

namespace {

// The settings of the FTP source (configuration page).
constexpr const char* KEY_HOST = "ImportHostname";
constexpr const char* KEY_USER = "ImportUsername";
constexpr const char* KEY_PASSWORD = "ImportPassword";
constexpr const char* KEY_REMOTE = "ImportRemoteFilename";
// The bounds of a download: the largest file in MiB and the seconds the whole may take.
constexpr const char* KEY_MAX_SIZE = "ImportMaxSizeMiB";
constexpr const char* KEY_TIME_LIMIT = "ImportTimeLimit";

constexpr int TEXT_CHOOSE_TRANSFER_FILE = 202912;
// The window's title while the chosen file is imported.
constexpr int TEXT_IMPORTING_TRANSFER_FILE = 202940;

} // namespace

TimportDataDlg::TimportDataDlg(QWidget* owner) : QDialog(owner)
{
    setObjectName("importDataDlg");
    setWindowTitle("Importing data...");

    algListBoxInfo = new ui::ListBox(this, "algListBoxInfo");
    algLabelFilename = new QLabel("Importing...", this);
    algLabelFilename->setObjectName("algLabelFilename");
    algAnimate = new ui::Animate(this, "algAnimate");
    algProgressBar = new QProgressBar(this);
    algProgressBar->setObjectName("algProgressBar");
    algProgressBar->setRange(0, 100);
    algProgressBar->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(algListBoxInfo, 1);
    layout->addWidget(algLabelFilename);
    layout->addWidget(algAnimate, 0, Qt::AlignHCenter);
    layout->addWidget(algProgressBar);
    setFixedSize(460, 360);
}

TimportDataDlg::~TimportDataDlg()
{
    removeDownload();
}

int TimportDataDlg::stopAnimation()
{
    algAnimate->setActive(false);
    return 0;
}

void TimportDataDlg::hideAnimation()
{
    algAnimate->setActive(false);
    algAnimate->hide();
}

// Without a session or configuration each setting reads as empty, which chooseTransferFile takes
// as no FTP host and goes on to the file dialog.
std::string TimportDataDlg::readConfigText(const char* key)
{
    TControlAccessor* form = ControlAccessor;
    if (!form || !form->session || !form->session->configuration)
        return std::string();
    char text[SETTING_SIZE] = {};
    form->session->configuration->getString(text, key);
    return text;
}

// Clearing the path makes a second call harmless. A file the user picked is never recorded in
// downloaded_, so it is not deleted here.
void TimportDataDlg::removeDownload()
{
    if (downloaded_.empty())
        return;
    std::remove(downloaded_.c_str());
    downloaded_.clear();
}

// Starts from the defaults in Bounds and replaces each one separately, so one unusable setting
// does not discard the other.
TimportDataDlg::Bounds TimportDataDlg::readBounds() const
{
    Bounds bounds;
    TControlAccessor* form = ControlAccessor;
    if (!form || !form->session || !form->session->configuration)
        return bounds;
    TovoConfig& config = *form->session->configuration;
    // A bound of 0 or below is no bound to keep: the default holds then.
    const int mib = config.getInt(KEY_MAX_SIZE, int(ui::FtpClient::DEFAULT_MAX_BYTES >> 20));
    // The setting is in MiB and the limit in bytes: 5 becomes 5242880. Widening before the shift
    // matters, since 2048 MiB is already 2147483648 and no longer fits a 32-bit int.
    if (mib > 0)
        bounds.maxBytes = static_cast<long long>(mib) << 20;
    const int seconds = config.getInt(KEY_TIME_LIMIT, ui::FtpClient::DEFAULT_TIME_LIMIT);
    if (seconds > 0)
        bounds.timeLimit = seconds;
    return bounds;
}

// Fetches the remote file into a new temporary file and returns its path, or an empty string after
// adding the reason to the list box. The previous download is deleted first, even if this one then
// fails.
std::string TimportDataDlg::download(const std::string& host, const std::string& user, const std::string& password,
                                     const std::string& remote)
{
    removeDownload();
    std::string path = platform::privateTempDir() + "/tovoDownload.XXXXXX";
    // mkstemp creates the file and writes the unique name over the X characters in path; the
    // descriptor is then closed because Get is given the name.
    const int fd = ::mkstemp(path.data());
    if (fd < 0) {
        algListBoxInfo->addItem("FTP download failed: no temporary file");
        return std::string();
    }
    ::close(fd);
    IdFTP1.Host = host;
    IdFTP1.Username = user;
    IdFTP1.Password = password;
    IdFTP1.Port = 21;
    const Bounds bounds = readBounds();
    IdFTP1.maxBytes = bounds.maxBytes;
    IdFTP1.timeLimit = bounds.timeLimit;
    // The window runs no event loop while the file comes in: it paints itself now and then.
    IdFTP1.onProgress = [this](long long) { ui::Screen::repaintNow(this); };
    std::string error;
    const bool fetched = IdFTP1.Get(remote, path, error);
    // The callback holds this dialog's pointer, so it is dropped as soon as the transfer ends,
    // whether it worked or not.
    IdFTP1.onProgress = nullptr;
    if (!fetched) {
        std::remove(path.c_str());
        // The reason, for the user who then picks the file; it never holds the password.
        algListBoxInfo->addItem(ui::AnsiText::toQt("FTP download failed: " + error));
        return std::string();
    }
    // Ownership is recorded only after success; the failure branch above has already deleted its
    // partial file.
    downloaded_ = path;
    return path;
}

// Returns the path of the file to import, or an empty string when the user chose none.
// ControlAccessor must be set, as it is used here without a check. The animation is left running
// on return, so the caller ends it with stopAnimation or hideAnimation.
std::string TimportDataDlg::chooseTransferFile()
{
    TovoInstanceInfoStruct info;
    int err = 0;
    // Passing nullptr selects the overload that cannot fail, so err is not examined.
    ControlAccessor->getDatabaseInfo(&info, nullptr, err);
    algAnimate->show();
    algAnimate->setActive(true);

    const std::string host = readConfigText(KEY_HOST);
    const std::string user = readConfigText(KEY_USER);
    const std::string password = readConfigText(KEY_PASSWORD);
    const std::string remote = readConfigText(KEY_REMOTE);

    std::string file;
    if (!host.empty()) {
        algLabelFilename->setText("Loading via FTP");
        ui::Screen::repaintNow(this);
        file = download(host, user, password, remote);
    }
    // Reached with an empty path both when no host is configured and when the download failed.
    if (file.empty()) {
        // The role decides which direction of transfer file is offered: from*.tovo on a central
        // database, to*.tovo on one of another role.
        const QString filter = info.dbRole == DBROLE_CENTRAL ? "(from*.tovo)|from*.tovo" : "(to*.tovo)|to*.tovo";
        if (!selectFile(file, filter, ".tovo", ControlAccessor->text(TEXT_CHOOSE_TRANSFER_FILE),
                        "C:\\Kavlom\\transfer\\in", false, "DATAIN"))
            file.clear();
    }
    setWindowTitle(ControlAccessor->text(TEXT_IMPORTING_TRANSFER_FILE));
    algLabelFilename->setText(QFile::decodeName(QByteArray::fromStdString(file)));
    return file;
}
