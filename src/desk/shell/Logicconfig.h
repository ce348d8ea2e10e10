#pragma once
// The configuration page (menu 4104): the installation-wide settings of the configuration
// table that every PC of the installation reads — the timing link, the range of provisional
// ZZ numbers, the armlet colours, the manual time-entry mode, the display codes of the ten
// custom heat status codes and the FTP source of transfer files — on three tab sheets. The
// page holds the settings as loaded or last saved and as edited; a save writes them all, in
// a fixed order, and then lets the library's controls take the new values over.
#include "shell/Logicdefaultinteraction.h"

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
};

class LogicConfig : public LogicDefaultInteraction {
public:
    LogicConfig();

    bool isDataChanged() override;
    int activate(int& err) override;
    bool checkUnsavedChanges(int& err) override;
    void deactivate() override;
    void focusFirstField() override;
    void restoreRecord() override;
    void saveRecord() override;
    const char* getHelpFile() override;
    void onEditCompleted(QObject* sender) override;
    bool showPage(int& err) override;
    void applyLanguage() override;
    void hidePage() override;
    LogicDefaultInteraction* createCloseState(int& err, bool abort) override;

    // The settings from the configuration into the edited copy.
    void loadRecord();
    // The edited copy into the controls, and the controls into it.
    void showRecord();
    void readFields();
    // The two copies differ in a setting the page writes.
    bool differs() const;

    TovoConfig* config;
    ConfigDataRec record{};
    ConfigDataRec stored{};

    ui::TabSheet* configTab;
    ui::TabSheet* configExtraTab;
    ui::TabSheet* configFTPTab;
    ui::Edit* configEditETPath;
    QLabel* configLabelETProgramPath;
    ui::Edit* configEditETProgramPath;
    ui::CheckBox* configUseETIdCheckBox;
    ui::CheckBox* configETOverwriteWhenFasterCheckBox;
    ui::CheckBox* configETShellCheckBox;
    ui::CheckBox* configETUseAFiles;
    QLabel* configLabelAllowedZZ;
    TNumEdit* configZZminEdit;
    TNumEdit* configZZmaxEdit;
    ui::Edit* configArmletEdits[4];
    ui::ComboBox* configTimeModeComboBox;
    ui::StringGrid* configInfoCodeEditor;
    ui::Edit* configFtpHostnameEdit;
    ui::Edit* configFtpUsernameEdit;
    ui::Edit* configFtpPasswordEdit;
    ui::Edit* configFtpRemoteFilenameEdit;

private:
    void showProgramPath(bool shown);
};
