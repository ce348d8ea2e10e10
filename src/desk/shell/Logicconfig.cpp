#include "shell/Logicconfig.h"

#include "shell/Controlsaccessor.h"
#include "shell/Logicnullstate.h"
#include "shell/Numedit.h"

#include "competition/TovoRitSessionControl.h"
#include "db/TovoConfig.h"
#include "db/TovoSessionControl.h"
#include "ui/AnsiText.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/ListBox.h"
#include "ui/PageControl.h"
#include "ui/SheetLayout.h"
#include "ui/StringGrid.h"

#include <QLabel>

#include <cstdio>
#include <cstring>

namespace {

using Page = LogicDefaultInteraction;

constexpr int INFO_CODE_COUNT = 10;
// The function right that lets a user choose the manual time-entry mode (right 54).
constexpr int FUNCTION_TIME_MODE = 9;

// The language texts of the page's labels and boxes.
const std::pair<const char*, int> CONTROL_TEXTS[] = {
    {"configLabelETPath", 210602},
    {"configLabelAllowedRange", 210603},
    {"configZZminLabel", 210604},
    {"configZZmaxLabel", 210605},
    {"configUseETIdCheckBox", 210606},
    {"configLabelArmlet", 210607},
    {"configETShellCheckBox", 210608},
    {"configLabelETProgramPath", 210609},
    {"configETOverwriteWhenFasterCheckBox", 210610},
    {"configETUseAFiles", 210611},
    {"configLabelTimeMode", 210612},
    {"configFtpHostnameLabel", 210657},
    {"configFtpUsernameLabel", 210658},
    {"configFtpPasswordLabel", 210659},
    {"configFtpRemoteFilenameLabel", 210660},
};

void placeCheckBox(ui::SheetLayout& layout, int row, const char* name)
{
    auto* box = layout.input<ui::CheckBox>(row, name, 460);
    box->move(ui::SheetLayout::LABEL_LEFT, box->y());
}

// The timing sheet's labels are long ones: its label column is wider by extra pixels.
void widenLabelColumn(ui::TabSheet* sheet, int extra)
{
    for (QWidget* w : sheet->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QLabel*>(w) && w->x() == ui::SheetLayout::LABEL_LEFT)
            w->resize(w->width() + extra, w->height());
        else if (w->x() >= ui::SheetLayout::INPUT_LEFT)
            w->move(w->x() + extra, w->y());
    }
}

void buildTimingSheet(ui::SheetLayout& layout)
{
    layout.row<ui::Edit>(0, "configLabelETPath", "configEditETPath", 400)->setMaxLength(1023);
    placeCheckBox(layout, 1, "configUseETIdCheckBox");
    placeCheckBox(layout, 2, "configETOverwriteWhenFasterCheckBox");
    placeCheckBox(layout, 3, "configETUseAFiles");
    placeCheckBox(layout, 4, "configETShellCheckBox");
    // The shell box shows and hides the program path: the page hears of each change.
    layout.sheet()->findChild<ui::CheckBox*>("configETShellCheckBox")->OnClick = [](QObject* sender) {
        ControlAccessor->OnEditCompleted(sender);
    };
    layout.row<ui::Edit>(5, "configLabelETProgramPath", "configEditETProgramPath", 400)->setMaxLength(1023);
    layout.label(6, "configLabelArmlet");
    for (int i = 0; i < 4; ++i) {
        auto* armlet = layout.input<ui::Edit>(6, QString("configArmlet%1Edit").arg(i + 1), 50);
        armlet->setMaxLength(3);
        armlet->move(armlet->x() + i * 60, armlet->y());
    }
    layout.label(7, "configLabelAllowedRange");
    auto* allowed = new QLabel(layout.sheet());
    allowed->setObjectName("configLabelAllowedZZ");
    allowed->setGeometry(ui::SheetLayout::INPUT_LEFT, ui::SheetLayout::TOP + 7 * ui::SheetLayout::ROW_PITCH, 200,
                         ui::SheetLayout::INPUT_HEIGHT);
    layout.row<TNumEdit>(8, "configZZminLabel", "configZZminEdit", 80)->setMaxLength(5);
    layout.row<TNumEdit>(9, "configZZmaxLabel", "configZZmaxEdit", 80)->setMaxLength(5);
    widenLabelColumn(layout.sheet(), 110);
}

void buildExtraSheet(ui::SheetLayout& layout)
{
    layout.row<ui::ComboBox>(0, "configLabelTimeMode", "configTimeModeComboBox", 160);
    auto* codes = new ui::StringGrid(layout.sheet(), "configInfoCodeEditor");
    codes->setColCount(2);
    codes->setRowCount(INFO_CODE_COUNT + 1);
    codes->setFixedRows(1);
    codes->setFixedCols(1);
    codes->setColWidths(0, 240);
    codes->setColWidths(1, 100);
    codes->setEditing(true);
    codes->setGeometry(ui::SheetLayout::LABEL_LEFT, ui::SheetLayout::TOP + ui::SheetLayout::ROW_PITCH + 6, 346,
                       (INFO_CODE_COUNT + 1) * codes->defaultRowHeight() + 4);
}

void buildFtpSheet(ui::SheetLayout& layout)
{
    const char* names[] = {"configFtpHostname", "configFtpUsername", "configFtpPassword", "configFtpRemoteFilename"};
    for (int row = 0; row < 4; ++row)
        layout.row<ui::Edit>(row, QString(names[row]) + "Label", QString(names[row]) + "Edit", 320)->setMaxLength(255);
    // The password is a secret: never shown.
    layout.sheet()->findChild<ui::Edit*>("configFtpPasswordEdit")->setPasswordChar(true);
}

ui::TabSheet* sheetOf(const char* name, void (*build)(ui::SheetLayout&))
{
    ui::SheetLayout layout(&Page::form(), name);
    if (layout.isNew())
        build(layout);
    return layout.sheet();
}

template <class T>
T* named(const QString& name)
{
    return Page::form().control<T>(name);
}

template <int N>
void readText(char (&field)[N], const QLineEdit* edit)
{
    ui::AnsiText::toField(field, edit->text(), Page::charset());
}

} // namespace

LogicConfig::LogicConfig()
    : config(form().session ? form().session->configuration : nullptr),
      configTab(sheetOf("configTab", buildTimingSheet)),
      configExtraTab(sheetOf("configExtraTab", buildExtraSheet)),
      configFTPTab(sheetOf("configFTPTab", buildFtpSheet))
{
    configEditETPath = named<ui::Edit>("configEditETPath");
    configLabelETProgramPath = named<QLabel>("configLabelETProgramPath");
    configEditETProgramPath = named<ui::Edit>("configEditETProgramPath");
    configUseETIdCheckBox = named<ui::CheckBox>("configUseETIdCheckBox");
    configETOverwriteWhenFasterCheckBox = named<ui::CheckBox>("configETOverwriteWhenFasterCheckBox");
    configETShellCheckBox = named<ui::CheckBox>("configETShellCheckBox");
    configETUseAFiles = named<ui::CheckBox>("configETUseAFiles");
    configLabelAllowedZZ = named<QLabel>("configLabelAllowedZZ");
    configZZminEdit = named<TNumEdit>("configZZminEdit");
    configZZmaxEdit = named<TNumEdit>("configZZmaxEdit");
    for (int i = 0; i < 4; ++i)
        configArmletEdits[i] = named<ui::Edit>(QString("configArmlet%1Edit").arg(i + 1));
    configTimeModeComboBox = named<ui::ComboBox>("configTimeModeComboBox");
    configInfoCodeEditor = named<ui::StringGrid>("configInfoCodeEditor");
    configFtpHostnameEdit = named<ui::Edit>("configFtpHostnameEdit");
    configFtpUsernameEdit = named<ui::Edit>("configFtpUsernameEdit");
    configFtpPasswordEdit = named<ui::Edit>("configFtpPasswordEdit");
    configFtpRemoteFilenameEdit = named<ui::Edit>("configFtpRemoteFilenameEdit");
}

// ---------------------------------------------------------------------------------------
// The settings

void LogicConfig::loadRecord()
{
    record = ConfigDataRec{};
    if (!config)
        return;
    TovoConfig& c = *config;
    c.getString(record.ETPath, "ETPath");
    c.getString(record.ETProgPath, "ETProgPath");
    record.ETID = c.getInt("ETID", 0) > 0;
    record.ETOverwrtOnfstr = c.getInt("ETOverwrtOnfstr", 1) > 0;
    record.ETShell = c.getInt("ETShell", 0) > 0;
    record.ETUseAFile = c.getInt("ETUseAFile", 1) > 0;
    record.minAllowedZZ = c.getInt("minAllowedZZ", 1);
    record.maxAllowedZZ = c.getInt("maxAllowedZZ", 99999);
    record.minZZ = c.getInt("minZZ", 0);
    record.maxZZ = c.getInt("maxZZ", 0);
    c.getString(record.armlet1, "armlet1");
    c.getString(record.armlet2, "armlet2");
    c.getString(record.armlet3, "armlet3");
    c.getString(record.armlet4, "armlet4");
    record.ManualTimeMode = static_cast<signed char>(c.getInt("ManualTimeMode", 3));
    c.getString(record.ImportHostname, "ImportHostname");
    c.getString(record.ImportUsername, "ImportUsername");
    c.getString(record.ImportPassword, "ImportPassword");
    c.getString(record.ImportRemoteFilename, "ImportRemoteFilename");
    int err = 0;
    if (form().session->heats)
        form().session->heats->loadInfoCodes(record.infoCodes, err);
}

bool LogicConfig::differs() const
{
    const ConfigDataRec& a = record;
    const ConfigDataRec& b = stored;
    auto text = [](const char* x, const char* y) { return std::strcmp(x, y) != 0; };
    if (text(a.ETPath, b.ETPath) || text(a.ETProgPath, b.ETProgPath) || a.ETID != b.ETID ||
        a.ETOverwrtOnfstr != b.ETOverwrtOnfstr || a.ETShell != b.ETShell || a.ETUseAFile != b.ETUseAFile ||
        a.minZZ != b.minZZ || a.maxZZ != b.maxZZ || text(a.armlet1, b.armlet1) || text(a.armlet2, b.armlet2) ||
        text(a.armlet3, b.armlet3) || text(a.armlet4, b.armlet4) || a.ManualTimeMode != b.ManualTimeMode ||
        text(a.ImportHostname, b.ImportHostname) || text(a.ImportUsername, b.ImportUsername) ||
        text(a.ImportPassword, b.ImportPassword) || text(a.ImportRemoteFilename, b.ImportRemoteFilename))
        return true;
    for (int i = 0; i < INFO_CODE_COUNT; ++i)
        if (text(a.infoCodes[i], b.infoCodes[i]))
            return true;
    return false;
}

void LogicConfig::showRecord()
{
    char range[64];
    std::snprintf(range, sizeof range, "ZZ%05i - ZZ%05i", record.minAllowedZZ, record.maxAllowedZZ);
    configLabelAllowedZZ->setText(range);
    for (TNumEdit* edit : {configZZminEdit, configZZmaxEdit}) {
        edit->SetMaxValue(record.maxAllowedZZ);
        edit->SetMinValue(record.minAllowedZZ);
    }

    configEditETPath->setText(shownText(record.ETPath));
    configEditETProgramPath->setText(shownText(record.ETProgPath));
    configUseETIdCheckBox->setChecked(record.ETID);
    configETOverwriteWhenFasterCheckBox->setChecked(record.ETOverwrtOnfstr);
    configETShellCheckBox->setChecked(record.ETShell);
    configETUseAFiles->setChecked(record.ETUseAFile);
    showProgramPath(record.ETShell);
    configZZminEdit->SetValue(record.minZZ);
    configZZmaxEdit->SetValue(record.maxZZ);
    const char* armlets[] = {record.armlet1, record.armlet2, record.armlet3, record.armlet4};
    for (int i = 0; i < 4; ++i)
        configArmletEdits[i]->setText(shownText(armlets[i]));

    configTimeModeComboBox->setItemIndex(record.ManualTimeMode == 2 ? 0 : 1);
    configTimeModeComboBox->setEnabled(form().isFunctionAllowed(FUNCTION_TIME_MODE));
    for (int i = 0; i < INFO_CODE_COUNT; ++i)
        configInfoCodeEditor->setCells(1, i + 1, shownText(record.infoCodes[i]));

    configFtpHostnameEdit->setText(shownText(record.ImportHostname));
    configFtpUsernameEdit->setText(shownText(record.ImportUsername));
    configFtpPasswordEdit->setText(shownText(record.ImportPassword));
    configFtpRemoteFilenameEdit->setText(shownText(record.ImportRemoteFilename));
    focusFirstField();
}

void LogicConfig::readFields()
{
    readText(record.ETPath, configEditETPath);
    record.ETID = configUseETIdCheckBox->isChecked();
    record.ETOverwrtOnfstr = configETOverwriteWhenFasterCheckBox->isChecked();
    record.ETShell = configETShellCheckBox->isChecked();
    record.ETUseAFile = configETUseAFiles->isChecked();
    // A program path out of sight keeps its value.
    if (record.ETShell)
        readText(record.ETProgPath, configEditETProgramPath);
    record.minZZ = configZZminEdit->GetValue();
    record.maxZZ = configZZmaxEdit->GetValue();
    record.ManualTimeMode = configTimeModeComboBox->itemIndex() == 0 ? 2 : 3;
    char* armlets[] = {record.armlet1, record.armlet2, record.armlet3, record.armlet4};
    for (int i = 0; i < 4; ++i)
        ui::AnsiText::toField(armlets[i], 4, configArmletEdits[i]->text(), charset());
    for (int i = 0; i < INFO_CODE_COUNT; ++i)
        ui::AnsiText::toField(record.infoCodes[i], configInfoCodeEditor->cells(1, i + 1), charset());
    readText(record.ImportHostname, configFtpHostnameEdit);
    readText(record.ImportUsername, configFtpUsernameEdit);
    readText(record.ImportPassword, configFtpPasswordEdit);
    readText(record.ImportRemoteFilename, configFtpRemoteFilenameEdit);
}

// ---------------------------------------------------------------------------------------
// Virtual operations

bool LogicConfig::isDataChanged()
{
    readFields();
    return differs();
}

int LogicConfig::activate(int& err)
{
    err = 0;
    loadRecord();
    stored = record;
    const int result = openPage(err);
    if (result == 0)
        form().algStaticText->show();
    return result;
}

bool LogicConfig::checkUnsavedChanges(int& err)
{
    return askToSaveChanges(err);
}

void LogicConfig::deactivate()
{
    closePage();
}

void LogicConfig::focusFirstField()
{
    if (configEditETPath->isVisible())
        configEditETPath->setFocus();
    else if (configInfoCodeEditor->isVisible())
        configInfoCodeEditor->setFocus();
}

void LogicConfig::restoreRecord()
{
    record = stored;
    showRecord();
}

void LogicConfig::saveRecord()
{
    if (isDataChanged() && config) {
        TovoConfig& c = *config;
        c.setString(record.ETPath, "ETPath");
        c.setString(record.ETProgPath, "ETProgPath");
        c.setInt(record.ETShell ? 1 : 0, "ETShell");
        c.setInt(record.ETOverwrtOnfstr ? 1 : 0, "ETOverwrtOnfstr");
        c.setInt(record.ETID ? 1 : 0, "ETID");
        c.setInt(record.ETUseAFile ? 1 : 0, "ETUseAFile");
        c.setInt(record.minZZ, "minZZ");
        c.setInt(record.maxZZ, "maxZZ");
        c.setInt(record.ManualTimeMode, "ManualTimeMode");
        c.setString(record.armlet1, "armlet1");
        c.setString(record.armlet2, "armlet2");
        c.setString(record.armlet3, "armlet3");
        c.setString(record.armlet4, "armlet4");
        c.setString(record.ImportHostname, "ImportHostname");
        c.setString(record.ImportUsername, "ImportUsername");
        c.setString(record.ImportPassword, "ImportPassword");
        c.setString(record.ImportRemoteFilename, "ImportRemoteFilename");
        int err = 0;
        if (form().session->heats)
            form().session->heats->saveInfoCodes(record.infoCodes, err);
        // The library's controls take the new values over (the manual time mode).
        form().session->updateConfig();
        stored = record;
    }
    focusActiveSheet();
}

const char* LogicConfig::getHelpFile()
{
    const ui::TabSheet* active = form().algTabCtrlData->activePage();
    if (active == configTab)
        return "Config.html";
    if (active == configExtraTab)
        return "ConfigExtra.html";
    if (active == configFTPTab)
        return "ConfigFTP.html";
    return getDefaultHelpFile();
}

void LogicConfig::onEditCompleted(QObject* sender)
{
    if (sender == configETShellCheckBox)
        showProgramPath(configETShellCheckBox->isChecked());
}

bool LogicConfig::showPage(int& err)
{
    err = 0;
    TControlAccessor& f = form();
    for (ui::TabSheet* sheet : {configTab, configExtraTab, configFTPTab})
        sheet->setPageControl(f.algTabCtrlData);
    applyLanguage();
    // The page edits one set of settings: it has no navigation list.
    f.algListBoxSmal->hide();
    hideEditButtons();
    for (ui::Button* button : {f.algButtonAbortChanges, f.algButtonSave, f.algButtonRestore, f.algButtonClose})
        button->show();
    showRecord();
    f.algTabCtrlData->setActivePage(configTab);
    configTab->setFocus();
    return false;
}

void LogicConfig::applyLanguage()
{
    TControlAccessor& f = form();
    f.algStaticText->setText(f.text(210601));
    configTab->setCaption(f.text(210600));
    configExtraTab->setCaption(f.text(210650));
    configFTPTab->setCaption(f.text(210656));
    f.applyTexts(CONTROL_TEXTS);
    // The codes' names follow the language; the codes themselves stay as they are.
    configInfoCodeEditor->setCells(0, 0, f.text(210653));
    configInfoCodeEditor->setCells(1, 0, f.text(210652));
    for (int i = 0; i < INFO_CODE_COUNT; ++i)
        configInfoCodeEditor->setCells(0, i + 1, f.text(220100 + i));
    fillComboFromLingo(configTimeModeComboBox, 210654, 2, -1);
    applyButtonTexts();
}

void LogicConfig::hidePage()
{
    for (ui::TabSheet* sheet : {configTab, configExtraTab, configFTPTab})
        sheet->setPageControl(nullptr);
    hideEditButtons();
}

LogicDefaultInteraction* LogicConfig::createCloseState(int& err, bool)
{
    err = 0;
    return new LogicNullState();
}

// ---------------------------------------------------------------------------------------

void LogicConfig::showProgramPath(bool shown)
{
    configLabelETProgramPath->setVisible(shown);
    configEditETProgramPath->setVisible(shown);
}
