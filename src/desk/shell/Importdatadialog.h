#pragma once
// The import of a transfer file from another node obtains the file here and shows its
// progress here: the dialog downloads the file by FTP when an FTP source is configured (the
// shared settings of the configuration page), else, or when the download fails, it lets the
// user pick the file; then it stays on screen while the library imports the file, its list
// taking the library's progress lines.
//
// A download goes into a private temporary file of its own, which the dialog removes again. It
// is bounded in size and time (configuration "ImportMaxSizeMiB" and "ImportTimeLimit"); a
// download that passes a bound ends with the reason in the list and leaves no file.
#include "desk/ui/FtpClient.h"

#include <QDialog>

#include <string>

class QLabel;
class QProgressBar;

namespace ui {
class Animate;
class ListBox;
}

class TimportDataDlg : public QDialog {
    Q_OBJECT
public:
    // The settings hold at most this many bytes each (longer values are cut).
    static constexpr size_t SETTING_SIZE = 256;

    explicit TimportDataDlg(QWidget* owner = nullptr);
    // Removes the downloaded file.
    ~TimportDataDlg() override;

    // Makes the animation inactive; returns 0.
    int stopAnimation();
    // The full name of the file to import: the downloaded file, or the one the user picked;
    // "" when there is none.
    std::string chooseTransferFile();
    // Makes the animation inactive and hides it.
    void hideAnimation();
    // The text stored under the configuration key ("" without a session).
    std::string readConfigText(const char* key);
    // Removes the downloaded file (the import is over with it).
    void removeDownload();

    ui::ListBox* algListBoxInfo;
    QLabel* algLabelFilename;
    ui::Animate* algAnimate;
    QProgressBar* algProgressBar;
    ui::FtpClient IdFTP1;

private:
    // The bounds of a download: configuration "ImportMaxSizeMiB" (the largest file in MiB,
    // 256 by default) and "ImportTimeLimit" (seconds for the whole download, 300 by default).
    struct Bounds {
        long long maxBytes = ui::FtpClient::DEFAULT_MAX_BYTES;
        int timeLimit = ui::FtpClient::DEFAULT_TIME_LIMIT;
    };
    Bounds readBounds() const;
    // The download of the configured remote file; its name, "" when it failed.
    std::string download(const std::string& host, const std::string& user, const std::string& password,
                         const std::string& remote);

    std::string downloaded_;
};
