#pragma once
// The configuration page (menu 4104): the installation-wide settings of the configuration
// table that every PC of the installation reads — the timing link, the range of provisional
// ZZ numbers, the home country, the armlet colours, the manual time-entry mode, the display
// codes of the ten custom heat status codes and the FTP source of transfer files with the
// bounds of a download — on three tab sheets. The
// settings are the page's one record: activation reads them anew, a save writes them all,
// in a fixed order, and then lets the library's controls take the new values over.
#include "desk/shell/Logiceditpage.h"

class QLabel;
class TNumEdit;
class TovoConfig;

namespace ui {
class CheckBox;
class ComboBox;
class Edit;
class StringGrid;
class TabSheet;
}

// The settings of the page. Texts are zero-ended bytes.
struct ConfigDataRec {
    char ETPath[1024];
    char ETProgPath[1024];
    bool ETID;
    bool ETOverwrtOnfstr;
    bool ETShell;
    bool ETUseAFile;
    int minZZ;
    int maxZZ;
    int minAllowedZZ;   // shown, never written by the page
    int maxAllowedZZ;
    char HomeCountry[4];   // the code of the installation's home country
    char armlet1[4];
    char armlet2[4];
    char armlet3[4];
    char armlet4[4];
    char infoCodes[10][4];
    signed char ManualTimeMode;   // 2 or 3
    char ImportHostname[1024];
    char ImportUsername[1024];
    char ImportPassword[1024];
    char ImportRemoteFilename[1024];
    int ImportMaxSizeMiB;   // the largest file a download takes
    int ImportTimeLimit;    // seconds a whole download may take
};

class LogicConfig : public LogicEditPage<ConfigDataRec> {
public:
    // The timing link, the armlets and the ZZ range.
    struct TimingSheet {
        ui::Edit* etPath;
        ui::CheckBox* useEtId;
        ui::CheckBox* overwriteWhenFaster;
        ui::CheckBox* useAFiles;
        ui::CheckBox* shell;
        QLabel* programPathLabel;
        ui::Edit* programPath;
        ui::Edit* armlets[4];
        QLabel* allowedZZ;
        TNumEdit* minZZ;
        TNumEdit* maxZZ;
        ui::Edit* homeCountry;
    };
    // The time-entry mode and the status codes' display codes.
    struct ExtraSheet {
        ui::TabSheet* sheet;
        ui::ComboBox* timeMode;
        ui::StringGrid* infoCodes;
    };
    // The FTP source of transfer files.
    struct FtpSheet {
        ui::TabSheet* sheet;
        ui::Edit* hostname;
        ui::Edit* username;
        ui::Edit* password;
        ui::Edit* remoteFilename;
        TNumEdit* maxSize;
        TNumEdit* timeLimit;
    };

    LogicConfig();

    // The settings read anew, then shown as stored.
    int activate(int& err) override;
    void focusFirstField() override;
    // The help page of the sheet in front.
    const char* getHelpFile() override;
    // The shell box shows and hides the program path.
    void onEditCompleted(QObject* sender) override;

    // The settings from the configuration into the record.
    void loadRecord();

    TovoConfig* config;

protected:
    void fillLanguageItems() override;
    // The page edits one set of settings: no navigation list.
    void fillPageItems() override;
    void recordShown() override;

private:
    void bindFields();
    // The record's settings into the configuration, in their fixed order; the library's
    // controls then take the new values over.
    bool writeSettings(int& err);
    void showProgramPath(bool shown);

    TimingSheet timing;
    ExtraSheet extra;
    FtpSheet ftp;
};
