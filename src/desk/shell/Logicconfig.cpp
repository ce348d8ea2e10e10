/*
 * Edits the settings of the installation as one record on three tab sheets. The builder functions
 * create the controls, the constructor keeps their pointers, and bindFields ties the input
 * controls to fields of the record. loadRecord fills the record from the configuration and
 * writeSettings puts it back. The sheets must be built before bindFields runs, because the
 * bindings take the control pointers.
 */
#include "desk/shell/Logicconfig.h"

#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Numedit.h"

#include "competition/TovoRitSessionControl.h"
#include "db/TovoConfig.h"
#include "db/TovoSessionControl.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "desk/ui/AnsiText.h"
#include "desk/ui/CheckBox.h"
#include "desk/ui/ComboBox.h"
#include "desk/ui/Edit.h"
#include "desk/ui/FtpClient.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/SheetLayout.h"
#include "desk/ui/StringGrid.h"

#include <QLabel>

#include <cstdio>
#include <cstring>

namespace {

// Both titles are the same text, since the page shows its settings as a stored record and has no
// separate new one.
const LogicPageBase::PageForm CONFIG_PAGE = {
    .sheetName = "configTab",
    .firstInput = "configEditETPath",
    .listContext = "Configuration",
    .listInfoKind = 0,
    .helpFile = "Config.html",
    .titleStored = 210601,
    .titleNew = 210601,
    .sheetCaption = 210600,
    .titleBox = 0,
    .saveTitle = "configuration",
    .saveNewText = "saving the configuration",
    .saveText = "saving the configuration",
    .switchTitle = "configuration",
    .switchRefusedText = "leaving the configuration",
    .switchReadText = "reading the configuration",
};

// The settings are one record of no list.
const RecordListSource NO_LIST(
    [](TovoResultSet** list, int& count, int, int& err, char*, char*) {
        *list = nullptr;
        // An empty list without an error is a normal answer here: the record comes from loadRecord
        // and not from a list row.
        count = 0;
        err = 0;
        return false;
    },
    [](TovoResultSet*, char* text, int, int, int& err) {
        text[0] = 0;
        err = 0;
        return false;
    });

// Must agree with the size of ConfigDataRec::infoCodes and with the run of name texts that
// fillLanguageItems reads.
constexpr int INFO_CODE_COUNT = 10;
// The function right that lets a user choose the manual time-entry mode (right 54).
constexpr int FUNCTION_TIME_MODE = 9;

ui::CheckBox* checkBoxRow(ui::SheetLayout& layout, int row, const char* name, int textId)
{
    // A check box carries its own caption, so it has no label beside it and moves from the input
    // column to the left edge, with a width that spans both columns.
    auto* box = layout.text(layout.input<ui::CheckBox>(row, name, 460), textId);
    box->move(ui::SheetLayout::LABEL_LEFT, box->y());
    return box;
}

// The timing sheet's labels are long ones: its label column is wider by extra pixels.
void widenLabelColumn(ui::TabSheet* sheet, int extra)
{
    // Only direct children of the sheet are shifted; the inner parts of a composite control move
    // with it and would otherwise shift twice. Labels in the label column grow, and whatever
    // starts at the input column or beyond moves right. The check boxes at the left edge match
    // neither case and stay.
    for (QWidget* w : sheet->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QLabel*>(w) && w->x() == ui::SheetLayout::LABEL_LEFT)
            w->resize(w->width() + extra, w->height());
        else if (w->x() >= ui::SheetLayout::INPUT_LEFT)
            w->move(w->x() + extra, w->y());
    }
}

LogicConfig::TimingSheet buildTimingSheet(ui::SheetLayout& layout)
{
    LogicConfig::TimingSheet s{};
    s.etPath = layout.row<ui::Edit>(0, "configLabelETPath", "configEditETPath", 400, 210602);
    // One less than the 1024 bytes of the record's field, which also holds the ending zero. The
    // same goes for the program path below, and for the three characters of an armlet or country
    // code in four bytes.
    s.etPath->setMaxLength(1023);
    s.useEtId = checkBoxRow(layout, 1, "configUseETIdCheckBox", 210606);
    s.overwriteWhenFaster = checkBoxRow(layout, 2, "configETOverwriteWhenFasterCheckBox", 210610);
    s.useAFiles = checkBoxRow(layout, 3, "configETUseAFiles", 210611);
    s.shell = checkBoxRow(layout, 4, "configETShellCheckBox", 210608);
    // The shell box shows and hides the program path: the page hears of each change.
    s.shell->OnClick = [](QObject* sender) { ControlAccessor->OnEditCompleted(sender); };
    s.programPathLabel = layout.label(5, "configLabelETProgramPath", 210609);
    s.programPath = layout.input<ui::Edit>(5, "configEditETProgramPath", 400);
    s.programPath->setMaxLength(1023);
    layout.label(6, "configLabelArmlet", 210607);
    for (int i = 0; i < 4; ++i) {
        s.armlets[i] = layout.input<ui::Edit>(6, QString("configArmlet%1Edit").arg(i + 1), 50);
        s.armlets[i]->setMaxLength(3);
        // The four edits share one row: at 50 pixels wide and 60 apart they start 0, 60, 120 and
        // 180 pixels into the input column, with gaps of 10.
        s.armlets[i]->move(s.armlets[i]->x() + i * 60, s.armlets[i]->y());
    }
    layout.label(7, "configLabelAllowedRange", 210603);
    // The range is a plain label in the input column, placed by hand on row 7; it is shown here
    // and cannot be edited.
    s.allowedZZ = new QLabel(layout.sheet());
    s.allowedZZ->setObjectName("configLabelAllowedZZ");
    s.allowedZZ->setGeometry(ui::SheetLayout::INPUT_LEFT, ui::SheetLayout::TOP + 7 * ui::SheetLayout::ROW_PITCH, 200,
                             ui::SheetLayout::INPUT_HEIGHT);
    s.minZZ = layout.row<TNumEdit>(8, "configZZminLabel", "configZZminEdit", 80, 210604);
    // Five digits match the ZZ numbers, which are shown with five places and go up to 99999 by
    // default.
    s.minZZ->setMaxLength(5);
    s.maxZZ = layout.row<TNumEdit>(9, "configZZmaxLabel", "configZZmaxEdit", 80, 210605);
    s.maxZZ->setMaxLength(5);
    s.homeCountry = layout.row<ui::Edit>(10, "configHomeCountryLabel", "configHomeCountryEdit", 60, 210613);
    s.homeCountry->setCharCase(ui::CharCase::UpperCase);
    s.homeCountry->setMaxLength(3);
    // Has to come last: it moves the controls that exist by now, and a row added after it would
    // keep the narrow label column.
    widenLabelColumn(layout.sheet(), 110);
    return s;
}

LogicConfig::ExtraSheet buildExtraSheet(ui::SheetLayout& layout)
{
    LogicConfig::ExtraSheet s{};
    s.sheet = layout.sheet();
    s.timeMode = layout.row<ui::ComboBox>(0, "configLabelTimeMode", "configTimeModeComboBox", 160, 210612);
    s.infoCodes = new ui::StringGrid(layout.sheet(), "configInfoCodeEditor");
    s.infoCodes->setColCount(2);
    // One row more than there are codes, for the fixed heading row.
    s.infoCodes->setRowCount(INFO_CODE_COUNT + 1);
    s.infoCodes->setFixedRows(1);
    s.infoCodes->setFixedCols(1);
    s.infoCodes->setColWidths(0, 240);
    s.infoCodes->setColWidths(1, 100);
    s.infoCodes->setEditing(true);
    // The width is the two columns, 240 + 100, and 6 pixels more; the height fits the heading and
    // all ten codes without scrolling.
    s.infoCodes->setGeometry(ui::SheetLayout::LABEL_LEFT, ui::SheetLayout::TOP + ui::SheetLayout::ROW_PITCH + 6, 346,
                             (INFO_CODE_COUNT + 1) * s.infoCodes->defaultRowHeight() + 4);
    return s;
}

LogicConfig::FtpSheet buildFtpSheet(ui::SheetLayout& layout)
{
    LogicConfig::FtpSheet s{};
    s.sheet = layout.sheet();
    // The addresses of the four pointers let one loop fill them. Controls, names and label texts
    // go by row, so the orders must agree: row 2 is the password with text 210660 - 1 = 210659.
    ui::Edit** edits[] = {&s.hostname, &s.username, &s.password, &s.remoteFilename};
    const char* names[] = {"configFtpHostname", "configFtpUsername", "configFtpPassword", "configFtpRemoteFilename"};
    for (int row = 0; row < 4; ++row) {
        *edits[row] = layout.row<ui::Edit>(row, QString(names[row]) + "Label", QString(names[row]) + "Edit", 320,
                                           210657 + row);
        (*edits[row])->setMaxLength(255);
    }
    // The password is a secret: never shown.
    s.password->setPasswordChar(true);
    // The bounds of a download: a file of up to 4 GiB, an hour at the most.
    s.maxSize = layout.row<TNumEdit>(4, "configFtpMaxSizeLabel", "configFtpMaxSizeEdit", 80, 210661);
    s.maxSize->SetMaxValue(4096);
    s.maxSize->SetMinValue(1);
    s.timeLimit = layout.row<TNumEdit>(5, "configFtpTimeLimitLabel", "configFtpTimeLimitEdit", 80, 210662);
    s.timeLimit->SetMaxValue(3600);
    s.timeLimit->SetMinValue(1);
    return s;
}

} // namespace

// The configuration pointer is taken once, here, and is null when there is no session; loadRecord
// and writeSettings test it before they use the session.
LogicConfig::LogicConfig()
    : LogicEditPage(CONFIG_PAGE, NO_LIST), config(form().session ? form().session->configuration : nullptr),
      timing(useSheet(buildTimingSheet)), extra(useExtraSheet("configExtraTab", buildExtraSheet, 210650)),
      ftp(useExtraSheet("configFTPTab", buildFtpSheet, 210656))
{
    bindFields();
    store.initNew = [this] { loadRecord(); };
    // There is just one record, so the key is ignored.
    store.modifyByKey = [this](const std::string&, int& err) { return writeSettings(err); };
    // The settings are always stored: the page shows them as the one stored record.
    useOneRecord("configuration");
}

void LogicConfig::bindFields()
{
    // The allowed range bounds the ZZ numbers; an edit's number is read as the edit holds it
    // within the range.
    bindShownText(timing.allowedZZ, [this] {
        // Numbers are padded to five places: the defaults 1 and 99999 give "ZZ00001 - ZZ99999".
        char range[64];
        std::snprintf(range, sizeof range, "ZZ%05i - ZZ%05i", record.minAllowedZZ, record.maxAllowedZZ);
        return QString(range);
    });
    // The limits are bound as fields of the record and not as fixed numbers, so they follow the
    // range that loadRecord reads.
    for (TNumEdit* edit : {timing.minZZ, timing.maxZZ})
        bindNumberLimits(edit, &ConfigDataRec::minAllowedZZ, &ConfigDataRec::maxAllowedZZ);
    // The order of the bindings does not have to match the sheets; what matters is that field and
    // control belong together.
    bindText(&ConfigDataRec::ETPath, timing.etPath);
    bindFlag(&ConfigDataRec::ETID, timing.useEtId);
    bindFlag(&ConfigDataRec::ETOverwrtOnfstr, timing.overwriteWhenFaster);
    bindFlag(&ConfigDataRec::ETShell, timing.shell);
    bindFlag(&ConfigDataRec::ETUseAFile, timing.useAFiles);
    // A program path out of sight (no shell mode) keeps its value.
    bindText(&ConfigDataRec::ETProgPath, timing.programPath, [this] { return record.ETShell; });
    // A number the page showed and the user left alone is read as it is: a fresh installation's
    // 0 below the allowed range is no change.
    for (auto [field, edit] : {std::pair{&ConfigDataRec::minZZ, timing.minZZ}, {&ConfigDataRec::maxZZ, timing.maxZZ},
                               {&ConfigDataRec::ImportMaxSizeMiB, ftp.maxSize},
                               {&ConfigDataRec::ImportTimeLimit, ftp.timeLimit}})
        bindNumber(field, edit, EmptyEdit::ReadsEditValue);
    bindText(&ConfigDataRec::HomeCountry, timing.homeCountry);
    bindText(&ConfigDataRec::armlet1, timing.armlets[0]);
    bindText(&ConfigDataRec::armlet2, timing.armlets[1]);
    bindText(&ConfigDataRec::armlet3, timing.armlets[2]);
    bindText(&ConfigDataRec::armlet4, timing.armlets[3]);
    // The time mode is 2 for the first item, 3 for the other; only right 54 may change it.
    bindCodedItem(&ConfigDataRec::ManualTimeMode, extra.timeMode, {{2}, {3}}, 1);
    // A user without the right still sees the mode, but the box is disabled.
    bindShownState(extra.timeMode, Shows::Enabled, [this] { return form().isFunctionAllowed(FUNCTION_TIME_MODE); });
    // The info codes, one grid row each.
    bindTextColumn(&ConfigDataRec::infoCodes, extra.infoCodes, 1);
    // These values are bounded by the edits to 255 characters, so they fit their fields with room
    // to spare.
    bindText(&ConfigDataRec::ImportHostname, ftp.hostname);
    bindText(&ConfigDataRec::ImportUsername, ftp.username);
    bindText(&ConfigDataRec::ImportPassword, ftp.password);
    bindText(&ConfigDataRec::ImportRemoteFilename, ftp.remoteFilename);
}

// ---------------------------------------------------------------------------------------
// The settings

void LogicConfig::loadRecord()
{
    // Starts from zeros, so that without a configuration the page shows empty texts and no
    // leftovers of an earlier load.
    record = ConfigDataRec{};
    if (!config)
        return;
    TovoConfig& c = *config;
    c.getString(record.ETPath, "ETPath");
    c.getString(record.ETProgPath, "ETProgPath");
    // The number beside a key is its default. Flags are stored as numbers, and any value above 0
    // counts as set; overwriting when faster and the use of A files are on by default, the other
    // two flags are off.
    record.ETID = c.getInt("ETID", 0) > 0;
    record.ETOverwrtOnfstr = c.getInt("ETOverwrtOnfstr", 1) > 0;
    record.ETShell = c.getInt("ETShell", 0) > 0;
    record.ETUseAFile = c.getInt("ETUseAFile", 1) > 0;
    record.minAllowedZZ = c.getInt("minAllowedZZ", 1);
    record.maxAllowedZZ = c.getInt("maxAllowedZZ", 99999);
    record.minZZ = c.getInt("minZZ", 0);
    record.maxZZ = c.getInt("maxZZ", 0);
    c.getString(record.HomeCountry, TOVO_HOME_COUNTRY_KEY);
    c.getString(record.armlet1, "armlet1");
    c.getString(record.armlet2, "armlet2");
    c.getString(record.armlet3, "armlet3");
    c.getString(record.armlet4, "armlet4");
    // The default 3 is the second item of the time mode box.
    record.ManualTimeMode = static_cast<signed char>(c.getInt("ManualTimeMode", 3));
    c.getString(record.ImportHostname, "ImportHostname");
    c.getString(record.ImportUsername, "ImportUsername");
    c.getString(record.ImportPassword, "ImportPassword");
    c.getString(record.ImportRemoteFilename, "ImportRemoteFilename");
    // The download limit is in bytes and the setting in MiB; shifting right by 20 bits divides by
    // 1048576, so 268435456 bytes give 256.
    record.ImportMaxSizeMiB = c.getInt("ImportMaxSizeMiB", int(ui::FtpClient::DEFAULT_MAX_BYTES >> 20));
    record.ImportTimeLimit = c.getInt("ImportTimeLimit", ui::FtpClient::DEFAULT_TIME_LIMIT);
    int err = 0;
    // The session needs no test of its own, since a configuration exists only with one; the heats
    // control may still be absent, and the codes then stay empty.
    if (form().session->heats)
        // Always false; the default names stay otherwise.
        static_cast<void>(form().session->heats->loadInfoCodes(record.infoCodes, err));
}

// Copies the whole record into the configuration, changed or not. The result is true for a
// failure, and it comes from saving the info codes; without a configuration nothing is written and
// the result is false with err 0. The allowed ZZ range is left out, as the page only shows it.
bool LogicConfig::writeSettings(int& err)
{
    err = 0;
    if (!config)
        return false;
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
    c.setString(record.HomeCountry, TOVO_HOME_COUNTRY_KEY);
    c.setString(record.armlet1, "armlet1");
    c.setString(record.armlet2, "armlet2");
    c.setString(record.armlet3, "armlet3");
    c.setString(record.armlet4, "armlet4");
    c.setString(record.ImportHostname, "ImportHostname");
    c.setString(record.ImportUsername, "ImportUsername");
    c.setString(record.ImportPassword, "ImportPassword");
    c.setString(record.ImportRemoteFilename, "ImportRemoteFilename");
    c.setInt(record.ImportMaxSizeMiB, "ImportMaxSizeMiB");
    c.setInt(record.ImportTimeLimit, "ImportTimeLimit");
    // Without a heats control there are no codes to save, which counts as no failure.
    const bool failed = form().session->heats && form().session->heats->saveInfoCodes(record.infoCodes, err);
    // The library's controls take the new values over (the manual time mode, the home country).
    form().session->updateConfig();
    // The controls have been updated by now even when the codes failed to save, because the other
    // settings were already handed to the configuration.
    return failed;
}

// ---------------------------------------------------------------------------------------
// Virtual operations

int LogicConfig::activate(int& err)
{
    // Other PCs share these settings and may have changed them since the last visit, so the record
    // is read again before the base class activates the page.
    loadRecord();
    acceptShown();
    return LogicEditPage::activate(err);
}

void LogicConfig::focusFirstField()
{
    // Visibility tells which sheet is in front, as controls on the other sheets are not visible.
    // With the FTP sheet in front neither test holds and the focus stays where it is.
    if (timing.etPath->isVisible())
        timing.etPath->setFocus();
    else if (extra.infoCodes->isVisible())
        extra.infoCodes->setFocus();
}

const char* LogicConfig::getHelpFile()
{
    // The sheet in front decides the help page; the default covers the case that it is none of the
    // three.
    const ui::TabSheet* active = form().algTabCtrlData->activePage();
    if (active == sheet)
        return "Config.html";
    if (active == extra.sheet)
        return "ConfigExtra.html";
    if (active == ftp.sheet)
        return "ConfigFTP.html";
    return getDefaultHelpFile();
}

void LogicConfig::onEditCompleted(QObject* sender)
{
    // Follows the box at once, while the record still holds the old value until the page's edits
    // are read.
    if (sender == timing.shell)
        showProgramPath(timing.shell->isChecked());
}

void LogicConfig::fillLanguageItems()
{
    TControlAccessor& f = form();
    // The codes' names follow the language; the codes themselves stay as they are.
    extra.infoCodes->setCells(0, 0, f.text(210653));
    // Cells are addressed by column, then row: column 1 holds the codes the user edits, column 0
    // their names.
    extra.infoCodes->setCells(1, 0, f.text(210652));
    // Code i sits in row i + 1 below the heading: the last one, i = 9, has text 220109 in row 10.
    for (int i = 0; i < INFO_CODE_COUNT; ++i)
        extra.infoCodes->setCells(0, i + 1, f.text(220100 + i));
    // The two items must stay in the order of the codes given in bindFields, 2 and then 3, or the
    // box would store the wrong mode.
    fillComboFromLingo(extra.timeMode, 210654, 2, -1);
}

void LogicConfig::fillPageItems()
{
    // A hidden list is also passed over by the Pause and search keys of KeyHook.
    form().algListBoxSmal->hide();
}

void LogicConfig::recordShown()
{
    // A newly shown record sets the path's visibility from the stored flag, as there was no click
    // on the box to do it.
    showProgramPath(record.ETShell);
}

void LogicConfig::showProgramPath(bool shown)
{
    // Label and edit are switched together. The hidden edit is not cleared, and its binding keeps
    // the stored path as long as shell mode is off.
    timing.programPathLabel->setVisible(shown);
    timing.programPath->setVisible(shown);
}
