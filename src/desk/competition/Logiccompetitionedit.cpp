/*
 * Edits one competition on two sheets, its general data and its report options, and imports
 * competitions from files. The constructor fills the record as new, as a copy of a template (mode
 * 2101) or by reading a handle; the bindings made in bindFields then carry values between record
 * and controls. On saving, the split check and validate come before the store, create or
 * modifyByKey writes the record, and recordStored makes a created competition the current one of
 * the main form. In mode 2101 competitionHandle names the template until the copy is stored, and
 * several methods depend on that.
 */
#include "desk/competition/Logiccompetitionedit.h"

#include "desk/shell/Logicerrorreport.h"
#include "desk/shell/Qvcombobox.h"

#include "competition/TovoCompetitorSessionControl.h"
#include "competition/TovoQVPointSessionControl.h"
#include "db/TovoSessionControl.h"
#include "files/TovoAdminProcessControl.h"
#include "desk/ui/BusyCursor.h"
#include "desk/ui/Button.h"
#include "desk/ui/Services.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/SheetLayout.h"
#include "desk/ui/TabSheet.h"
#include "desk/ui/Win32.h"

#include <QLabel>
#include <QTimeEdit>

namespace {

using ui::SheetLayout;

// The kind tag of a competition record at the library's general interface.
constexpr int COMPETITION_TAG = 0x71935827;
// A competition code is a prefix of two characters that cannot be edited, followed by at most
// eight typed ones.
constexpr int CODE_PREFIX = 2;
constexpr int CODE_TYPED = 8;

// The title is the same text for a new and for a stored competition.
const LogicPageBase::PageForm COMPETITION_PAGE = {
    .sheetName = "compTabGeneral",
    .firstInput = "compEditCode",
    .listContext = "Competition listbox",
    .listInfoKind = 0,
    .helpFile = "CompetitionEditGeneral.html",
    .titleStored = 9102,
    .titleNew = 9102,
    .sheetCaption = 201000,
    .titleBox = 0,
    .saveTitle = "general competition data",
    .saveNewText = "saving new general competition data",
    .saveText = "saving general competition data",
    .switchTitle = "editing competition",
    .switchRefusedText = "switching competition",
    .switchReadText = "getting data of competition",
};

LogicCompetitionEdit::Sheet buildSheet(SheetLayout& layout)
{
    ui::TabSheet* sheet = layout.sheet();
    LogicCompetitionEdit::Sheet s{};
    layout.label(0, "compLabelCode", 201016);
    s.codePrefix = layout.input<ui::Edit>(0, "compEditCodePre", 30);
    s.codePrefix->setReadOnly(true);
    s.codePrefix->setEnabled(false);
    // Placed by hand because it shares row 0 with the prefix: that field is 30 wide, and the typed
    // part starts 36 to the right of the input column.
    s.code = new ui::Edit(sheet, "compEditCode");
    s.code->setGeometry(SheetLayout::INPUT_LEFT + 36, SheetLayout::TOP, 100, SheetLayout::INPUT_HEIGHT);
    s.code->setMaxLength(CODE_TYPED);
    s.code->setCharCase(ui::CharCase::UpperCase);
    s.name = layout.row<ui::Edit>(1, "compLabelName", "compEditName", 330, 201002);
    s.name->setMaxLength(50);
    s.date = layout.row<ui::DatePicker>(2, "compLabelStartDate", "compDateStart", 200, 201003);
    s.date->setDisplayFormat("dddd dd-MM-yyyy");
    layout.label(3, "compLabelStartTime", 201007);
    s.time = new QTimeEdit(sheet);
    s.time->setObjectName("compTimeStart");
    s.time->setDisplayFormat("HH.mm");
    s.time->setGeometry(SheetLayout::INPUT_LEFT, SheetLayout::TOP + 3 * SheetLayout::ROW_PITCH, 70,
                        SheetLayout::INPUT_HEIGHT);
    s.icerink = layout.row<ui::ComboBox>(4, "compLabelIcerink", "compComboBoxIcerink", 200, 201004);
    s.header = layout.row<ui::Edit>(5, "compLabelPageHeader", "compEditPageHeader", 330, 201005);
    s.header->setMaxLength(50);
    s.footer = layout.row<ui::Edit>(6, "compLabelPageFooter", "compEditPageFooter", 330, 201006);
    s.footer->setMaxLength(50);
    s.type = layout.row<ui::ComboBox>(7, "compLabelType", "compComboBoxType", 200, 201017);
    s.pointsTable = layout.row<TQVComboBox>(8, "compLabelPointsTable", "compComboBoxPointsTable", 200, 201022);
    s.pointsTable->setComboStyle(ui::ComboStyle::DropDown);
    s.pointsTable->setMaxLength(50);
    // Revision and finished mark stand in a column of their own at 560, to the right of the widest
    // inputs.
    s.revision = new QLabel(sheet);
    s.revision->setObjectName("compRevStaticText");
    s.revision->setGeometry(560, SheetLayout::TOP, 80, SheetLayout::INPUT_HEIGHT);
    s.finished = layout.text(new QLabel(sheet), 201001);
    s.finished->setObjectName("compLabelFinished");
    s.finished->setGeometry(560, SheetLayout::TOP + SheetLayout::ROW_PITCH, 200, SheetLayout::INPUT_HEIGHT);
    return s;
}

// A null pointer, an empty string and the text "0" all mean that there is no competition.
bool emptyHandle(const char* handle)
{
    return !handle || handle[0] == 0 || std::strcmp(handle, "0") == 0;
}

} // namespace

// For callers that do not ask for the outcome themselves: no handle is given, and the failure flag
// goes to the member readFailed.
LogicCompetitionEdit::LogicCompetitionEdit(int mode) : LogicCompetitionEdit("", readFailed, mode)
{
}

LogicCompetitionEdit::LogicCompetitionEdit(const char* handle, int& failed, int mode)
    : LogicEditPage(COMPETITION_PAGE, ControlAccessor->session->competition),
      competitionControl(ControlAccessor->session->competition), mode(mode), controls(useSheet(buildSheet))
{
    failed = 0;
    // The options sheet comes before bindFields, which also binds a control of that sheet.
    useExtraSheet("optRepTabReport", LogicOptionsShared::buildOptionsSheet, 0);
    bindFields();
    addChecks();
    wireStore();
    copyField(competitionHandle, handle ? handle : "");
    if (emptyHandle(handle)) {
        // A handle of "0" is turned into an empty one, so that later code can test the first
        // character alone.
        competitionHandle[0] = 0;
        competitionControl->initNewDataRec(&record, COMPETITION_TAG);
    } else if (mode == 2101) {
        // The template's data under a cleared code, flag, revision and status.
        competitionControl->initNewDataRec(&record, competitionHandle);
    } else {
        int err = 0;
        // A failed read is reported and flagged, but construction goes on. The caller has to look
        // at failed before using the page.
        if (competitionControl->getRecordFromHandle(competitionHandle, &record, 0, err)) {
            failed = 1;
            form().errorReport->report("editing competition", "getting data of competition", 0, err);
        }
    }
    // The options in the form the page reads them back (a record stored without options has
    // them empty), so that looking at them is no change.
    optionsCodec().decodeInto(reportOptions, record);
    optionsCodec().encodeInto(record, reportOptions);
    // An empty key makes this a record still to be created. A template counts as such although
    // competitionHandle is filled, so that saving it runs duplicateTemplate and leaves the
    // template's own record alone.
    useOneRecord(mode == 2101 || emptyHandle(handle) ? std::string() : std::string(competitionHandle));
}

void LogicCompetitionEdit::bindFields()
{
    // The code: the prefix as shown (XX when there is none) and what was typed behind it.
    bindPrefixedText(&CompetitionDataRec::cmpCompetitionCode, controls.codePrefix, CODE_PREFIX, 'X', controls.code,
                     CODE_TYPED);
    bindText(&CompetitionDataRec::cmpCompetitionName, controls.name);
    bindDate(&CompetitionDataRec::cmpStartDate, controls.date);
    bindMinutes(&CompetitionDataRec::cmpStartTime, controls.time);
    // The combo is handed over through a function because it does not exist yet: makeCombos
    // creates it later and releaseCombos deletes it, so the pointer must be looked up at the
    // moment of use.
    bindHandle(&CompetitionDataRec::cmpIcerinkID, [this]() -> LogicDefaultComboBox* { return icerinkCombo; });
    bindText(&CompetitionDataRec::cmpPageHeader, controls.header);
    bindText(&CompetitionDataRec::cmpPageFooter, controls.footer);
    bindItem(&CompetitionDataRec::cmpCompetitionType, controls.type, ItemRead::NoneIsFirst);
    bindItem(&CompetitionDataRec::cmpTemplateSet, optionControls.templateSet, ItemRead::NoneIsFirst, 10);
    // The table is one of those the combo lists: this page's competition's (the template's
    // until a copy is stored).
    bindPointsTable(&CompetitionDataRec::cmpQVPointsSchemeID, controls.pointsTable, form().session->pointsTable,
                    competitionHandle);
    // Revision and finished mark are display only; they are taken from the record when shown and
    // not read back.
    bindShownText(controls.revision, [this] { return QString::number(record.cmpRevision); });
    bindShownState(controls.finished, Shows::Visible, [this] { return record.cmpDone != 0; });
    // The options last, with the reference distance they are shown with. A split text that
    // reads as nothing leaves them as they were: a change that Save refuses and tells.
    bindCodedSettings(
        reportOptions, optionsCodec(),
        [this](const TovoCompReportOptions& o) { showOptions(*this, o, record.cmpReferenceDistance); },
        [this](TovoCompReportOptions& o) {
            // readOptions returns true for a split text it cannot use. The flag is kept for the
            // check in addChecks, while the negated result tells the binding that the options were
            // not read.
            badSplitCode = readOptions(o, record.cmpReferenceDistance);
            return !badSplitCode;
        },
        &CompetitionDataRec::cmpReportOptions, &CompetitionDataRec::cmpReportSplitlevel,
        &CompetitionDataRec::cmpQVPointSplitLevel, &CompetitionDataRec::cmpReferenceDistance);
}

LogicCompetitionEdit::OptionsCodec LogicCompetitionEdit::optionsCodec() const
{
    return {competitionControl, &TovoCompetitionSessionControl::decodeReportOptions,
            &TovoCompetitionSessionControl::encodeReportOptions};
}

bool LogicCompetitionEdit::recordChanged()
{
    // The library's change test over the whole record.
    return competitionControl->isDataRecChanged(&record, &storedRecord);
}

void LogicCompetitionEdit::addChecks()
{
    // A check returns true when it stops the save. This one acts on the flag left by the last
    // reading of the options.
    checks.push_back({[this] {
                          if (!badSplitCode)
                              return false;
                          reportBadSplitCode();
                          // The sheet is brought to the front first, since a control on a hidden
                          // sheet cannot take the focus.
                          form().algTabCtrlData->setActivePage(optionControls.sheet);
                          optionControls.split->setFocus();
                          return true;
                      },
                      0});

}

void LogicCompetitionEdit::wireStore()
{
    // Both store functions follow the library's convention: true means failure, with the reason in
    // err. On success create hands back the new handle in key.
    store.create = [this](std::string& key, int& err) {
        if (this->mode == 2101)
            return duplicateTemplate(key, err);
        char made[TOVO_HANDLE_SIZE] = {};
        const bool fails = competitionControl->createNewRecord(made, &record, 0, err);
        made[sizeof made - 1] = 0;
        key = made;
        return fails;
    };
    // The key passed in is not needed, because competitionHandle names the same record: set by the
    // constructor for a stored competition and by recordStored for a created one.
    store.modifyByKey = [this](const std::string&, int& err) {
        return competitionControl->modifyRecord(competitionHandle, &record, 0, err);
    };

}

LogicCompetitionEdit::~LogicCompetitionEdit()
{
    // The page owns this combo object. releaseCombos sets the pointer to null, so deleting here
    // after a release does no harm.
    delete icerinkCombo;
}

void LogicCompetitionEdit::makeCombos()
{
    // Frees the combo of an earlier call, so that the combos can be made again without a release
    // in between.
    delete icerinkCombo;
    icerinkCombo = new LogicIcerinkComboBox(controls.icerink, form().session);
    fillPointsCombo();
}

void LogicCompetitionEdit::releaseCombos()
{
    delete icerinkCombo;
    icerinkCombo = nullptr;
    hideOptions();
}

void LogicCompetitionEdit::fillPointsCombo()
{
    // A new competition has no tables of its own yet (an empty handle would list those of
    // no competition, which it cannot name).
    if (!competitionHandle[0]) {
        controls.pointsTable->clear();
        return;
    }
    fillComboTexts(form().session->pointsTable, controls.pointsTable, 0, 0, "QVP points table combo", competitionHandle,
                   "");
}

void LogicCompetitionEdit::fillLanguageItems()
{
    fillComboFromLingo(controls.type, 201030, 6, -1);
    auto* sets = optionControls.templateSet;
    // Clearing the list loses the selection, so the index is kept and set again after DIR0 to DIR9
    // are added.
    const int chosen = sets->itemIndex();
    sets->clear();
    for (int set = 0; set <= 9; ++set)
        sets->addItem(QString::asprintf("DIR%i", set));
    sets->setItemIndex(chosen);
    applyOptionsLanguage(*this);
}

// On the options sheet the focus goes to the split field. From elsewhere the general sheet is
// opened, with the focus on the code while that is empty and on the name otherwise.
void LogicCompetitionEdit::focusFirstField()
{
    if (form().algTabCtrlData->activePage() == optionControls.sheet) {
        optionControls.split->setFocus();
        return;
    }
    form().algTabCtrlData->setActivePage(sheet);
    (controls.code->text().isEmpty() ? controls.code : controls.name)->setFocus();
}

const char* LogicCompetitionEdit::getHelpFile()
{
    ui::TabSheet* active = form().algTabCtrlData->activePage();
    if (active == optionControls.sheet)
        return "rapportageOpties.html";
    if (active == sheet)
        return "CompetitionEditGeneral.html";
    return getDefaultHelpFile();
}

// ---------------------------------------------------------------------------------------
// Save

bool LogicCompetitionEdit::acceptStore()
{
    return validate();
}

// Three tests in a fixed order: missing code, code in use, date outside the season. The first that
// fails sets the focus on its field and ends the save. A missing code can be confirmed by the
// user, with No as the default button; the other two cannot be passed over.
bool LogicCompetitionEdit::validate()
{
    // Only what was typed behind the prefix counts as the code.
    if (controls.code->text().left(CODE_TYPED).isEmpty() &&
        messageBox(201010, 201011, ui::MB_YESNO | ui::MB_DEFBUTTON2) != ui::IDYES) {
        controls.code->setFocus();
        return false;
    }
    int err = 0;
    // Only a changed code is looked up; an unchanged one belongs to this competition itself. The
    // comparison is bounded by the field's size, so a code that fills the field needs no closing
    // zero.
    if (std::strncmp(record.cmpCompetitionCode, storedRecord.cmpCompetitionCode, sizeof record.cmpCompetitionCode) &&
        competitionControl->codeExists(record.cmpCompetitionCode, err)) {
        messageBox(201012, 201013, ui::MB_OK | ui::MB_ICONEXCLAMATION);
        controls.code->setFocus();
        return false;
    }
    // Because only a changed date is tested, an older competition can still be edited and saved
    // after its season has passed.
    if (record.cmpStartDate != storedRecord.cmpStartDate && !form().session->admin->dateInSeason(record.cmpStartDate)) {
        messageBox(201014, 201015, ui::MB_OK | ui::MB_ICONEXCLAMATION);
        form().algTabCtrlData->setActivePage(sheet);
        controls.date->setFocus();
        return false;
    }
    return true;
}

bool LogicCompetitionEdit::duplicateTemplate(std::string& key, int& err)
{
    // The handle names the template on the way in (its points tables are copied) and the
    // copy on the way out.
    char made[TOVO_HANDLE_SIZE] = {};
    copyField(made, competitionHandle);
    char points[TOVO_HANDLE_SIZE] = {};
    if (competitionControl->duplicate(made, err, competitionHandle, points, &record))
        return true;
    made[sizeof made - 1] = 0;
    // The copy exists from here on. Trouble with its competitors below is therefore reported, but
    // the store still counts as successful.
    key = made;
    // A competition made from a template starts without competitors.
    TovoCompetitorSessionControl* competitors = form().session->competitor;
    OwnedListSet list;
    int count = 0, failed = 0;
    if (competitors->getList(inOut(list), count, 2, failed, made, nullptr)) {
        form().errorReport->report("general competition data", "Querying competitor list", 0, failed);
    } else {
        // A competitor that cannot be removed is reported and the loop goes on with the next row.
        for (int row = 0; row < count; ++row)
            if (competitors->deleteRecord(list.get(), row, failed))
                form().errorReport->report("general competition data", "Removing competitor", 0, failed);
    }
    return false;
}

void LogicCompetitionEdit::recordStored(bool created, const std::string& key)
{
    if (!created)
        return;
    TControlAccessor& f = form();
    // From here on competitionHandle names the stored competition and no longer the template,
    // which later saves through modifyByKey rely on.
    copyField(competitionHandle, key.c_str());
    copyField(f.currentCompetitionHandle, competitionHandle);
    f.competitionSelected = competitionHandle[0] != 0;
    if (mode == 2101) {
        // The copy's own points table, in the combo of the copy's tables.
        fillPointsCombo();
        // Shown after the combo is refilled, so that the record's points table can be found among
        // the copy's tables.
        showRecord();
    }
}

void LogicCompetitionEdit::saveRecord()
{
    if (saveShown() == Step::Done)
        refreshDescription();
    // With changes still open the save did not go through, and the focus stays on the field that
    // the refusal chose.
    if (!isDataChanged())
        focusFirstField();
}

void LogicCompetitionEdit::refreshDescription()
{
    // The handle alone is not enough: for an unsaved copy it still names the template, whose
    // description must not become the current one.
    if (!competitionHandle[0] || isNewRecord)
        return;
    char description[TOVO_COMPETITION_LINE_SIZE] = {};
    int err = 0;
    // When the description cannot be read, the form keeps the one it had.
    if (!competitionControl->getDescription(description, competitionHandle, err))
        copyField(form().currentCompetitionDescription, description);
}

// ---------------------------------------------------------------------------------------
// The import of competition files

void LogicCompetitionEdit::importCompetitions(bool forcing)
{
    // Each file is tried on its own, so one that fails or is declined does not hold up the rest.
    // After several successes the form works on the competition imported last.
    TControlAccessor& f = form();
    std::vector<std::string> files;
    if (!selectCompetitionFiles(&files, f.text(201020)) || files.empty())
        return;
    int imported = 0;
    {
        // The inner block ends the busy cursor before the closing message appears.
        ui::BusyCursor busy;
        for (std::string& file : files) {
            // Reset for each file: consent to overwrite one competition does not carry over to the
            // next.
            COMPETITION_OVERWRITE_MODES mode = OVERWRITE_NONE;
            for (;;) {
                int err = 0, count = 0;
                TovoInstanceInfoStruct source{};
                char handle[TOVO_HANDLE_SIZE] = {};
                // False means success. When the import is refused because the competition already
                // exists, handle is used below to describe that existing one to the user.
                if (!f.session->admin->importCompetition(file.data(), err, mode, &source, handle, &count)) {
                    handle[sizeof handle - 1] = 0;
                    copyField(f.currentCompetitionHandle, handle);
                    f.competitionSelected = handle[0] != 0;
                    // The description of the competition the form now works on.
                    char description[TOVO_COMPETITION_LINE_SIZE] = {};
                    int ignored = 0;
                    // A text that cannot be read stays empty.
                    static_cast<void>(f.session->competition->getDescription(description, handle, ignored));
                    copyField(f.currentCompetitionDescription, description);
                    ++imported;
                    break;
                }
                // Other errors cannot be cured by overwriting, so the file is named in a message
                // and given up.
                if (err != TOVO_ERR_COMPETITION_NOT_REPLACED) {
                    ui::messageBox(QString::fromStdString(file) + "\n" + f.text(8269), f.text(8270),
                                   ui::MB_OK | ui::MB_ICONEXCLAMATION);
                    break;
                }
                char line[TOVO_COMPETITION_LINE_SIZE] = {};
                int ignored = 0;
                // A text that cannot be read stays empty.
                static_cast<void>(f.session->competition->getListInfoFromHandle(line, handle, 0, ignored));
                const QString existing = "\"" + shownText(line, sizeof line) + "\"\n";
                // Consent goes up one step per question. With forcing, a file can be tried as
                // OVERWRITE_NONE, OVERWRITE_EXISTING and OVERWRITE_ALWAYS, with a question before
                // the second and third try. Without forcing there is one question and at most two
                // tries.
                if (mode == OVERWRITE_NONE || (mode == OVERWRITE_EXISTING && forcing)) {
                    const int caption = mode == OVERWRITE_NONE ? 8273 : 8320;
                    if (ui::messageBox(existing + f.text(8275), f.text(caption), ui::MB_YESNO) != ui::IDYES)
                        break;
                    mode = mode == OVERWRITE_NONE ? OVERWRITE_EXISTING : OVERWRITE_ALWAYS;
                    continue;
                }
                // Reached when the highest permitted mode was refused too; another round would
                // bring the same refusal.
                ui::messageBox(existing + f.text(8269), f.text(8273), ui::MB_OK | ui::MB_ICONEXCLAMATION);
                break;
            }
        }
    }
    // With several files the count is told even when it is 0. A single file that was not imported
    // has already had its own message or question.
    if (imported > 0 || files.size() > 1)
        ui::messageBox(QString::asprintf("%i ", imported) + f.text(8326), f.text(8325), ui::MB_OK);
}
