/*
 * Shows one person's season times and lets them be edited. The constructor builds the sheets, ties
 * record fields to controls and fills the store with library calls that the base page runs.
 * personHandle is the state the rest hangs on: activate sets it to the first person,
 * selectListItem replaces it, and the time list, new records, the overview tree and the report
 * work from it. It must therefore be set before a list is filled. Combos exist between makeCombos
 * and releaseCombos, the person set between activate and deactivate.
 */
#include "desk/admin/Logicseasontimeedit.h"

#include "desk/shell/Logicerrorreport.h"

#include "competition/TovoRitSessionControl.h"
#include "db/TovoSessionControl.h"
#include "masterdata/TovoValidDistanceSessionControl.h"
#include "desk/ui/Button.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/SheetLayout.h"

#include <QAction>
#include <QFontDatabase>

namespace {

const LogicPageBase::PageForm SEASON_TIME_PAGE = {
    .sheetName = "SeasonTimeTabGeneral",
    .firstInput = "seasontimeEditDist",
    .listContext = "SeasonTimes listbox",
    .listInfoKind = 0,
    .helpFile = "SeasonTimeEdit.html",
    .titleStored = 200301,
    .titleNew = 200301,
    .sheetCaption = 200300,
    .titleBox = 290301,
    .saveTitle = "seasontime data",
    .saveNewText = "saving new seasontime data",
    .saveText = "saving seasontime data",
    .switchTitle = "switching seasontimes",
    .switchRefusedText = "switching between seasontime in seasontime page",
    .switchReadText = "getting other seasontime",
};

LogicSeasonTimeEdit::Sheet buildSheet(ui::SheetLayout& layout)
{
    LogicSeasonTimeEdit::Sheet s{};
    s.timesList = new ui::ListBox(layout.sheet(), "seasontimeListBoxTimes");
    s.timesList->setGeometry(8, 8, 720, 150);
    // A fixed-width font keeps text columns aligned from line to line.
    s.timesList->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // A double-click, Enter or a click on the marked line chooses a time.
    s.timesList->OnDblClick = [](QObject* sender) { ControlAccessor->OnCustomDoubleClick(sender); };
    s.timesList->OnKeyPress = [](QObject* sender, char& k) { ControlAccessor->OnEnterAsDoubleClick(sender, k); };
    s.timesList->OnMouseUp = [](QObject* sender, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
        ControlAccessor->OnCustomMouseUp(sender, b, m, x, y);
    };
    // The fields below the list, in two columns.
    constexpr int first = 6;
    // The list ends at pixel 158 (8 + 150), so the fields start at row 6 instead of row 0.
    s.distanceCombo = layout.row<ui::ComboBox>(first, "seasontimeLabelDist", "seasontimeEditDist", 90, 200302);
    s.distanceCombo->setComboStyle(ui::ComboStyle::DropDown);
    s.distanceCombo->setAutoDropDown(true);
    s.date = layout.row<ui::DatePicker>(first + 1, "seasontimeLabelDate", "seasontimeEditDate", 120, 200303);
    s.date->setDisplayFormat("dd-MM-yyyy");
    s.time = layout.row<ui::Edit>(first + 2, "seasontimeLabelTime", "seasontimeEditTime", 100, 200305);
    s.modeCombo = layout.secondColumnRow<ui::ComboBox>(first, "seasontimeLabelMode", "seasontimeComboMode", 80, 200306);
    s.rinkCombo =
        layout.secondColumnRow<ui::ComboBox>(first + 1, "seasontimeLabelIcerink", "seasontimeEditIcerink", 200, 200304);
    s.competition =
        layout.secondColumnRow<ui::Edit>(first + 2, "seasontimeLabelComp", "seasontimeEditComp", 200, 200307);
    s.competition->setEnabled(false);
    s.report = layout.text(new ui::Button(layout.sheet(), "seasontimeButtonReport", "Report"), 200313);
    // Row first + 3 is row 9, just below the three field rows 6 to 8.
    s.report->setGeometry(ui::SheetLayout::INPUT_LEFT, ui::SheetLayout::TOP + (first + 3) * ui::SheetLayout::ROW_PITCH,
                          110, 25);
    s.report->OnClick = [](QObject* sender) { ControlAccessor->OnCustomButton(sender); };
    return s;
}

} // namespace

// The sheet is built in the initializer list because the bindings in the body need its controls.
// The manual timing mode is read there too, since the mode binding takes over its value as it is
// at construction.
LogicSeasonTimeEdit::LogicSeasonTimeEdit()
    : LogicEditPage(SEASON_TIME_PAGE, ControlAccessor->session->seasonTimes),
      seasonTimesControl(ControlAccessor->session->seasonTimes), personControl(ControlAccessor->session->person),
      manualTimeMode(static_cast<unsigned char>(ControlAccessor->session->heats->ManualMode())),
      controls(useSheet(buildSheet))
{
    readOnly = !ControlAccessor->isFunctionAllowed(6);
    readFailureEndsActivation = false;
    overview = useExtraSheet(SEASON_OVERVIEW_SHEET, buildSeasonOverview, 0, true);
    // The times need a list of their own, as the navigation list holds the persons here.
    useRecordList(controls.timesList);

    bindLeadingNumber(&SeasonTimeDataRec::sstDistance, controls.distanceCombo, 9);
    bindDate(&SeasonTimeDataRec::sstDate, controls.date);
    bindTime(&SeasonTimeDataRec::sstFinalTime, controls.time, 19);
    // Item 1 is the installation's manual timing mode; any other value shows as electronic
    // and is kept while the user leaves the choice alone.
    bindCodedItem(&SeasonTimeDataRec::sstTimeType, controls.modeCombo, {{0}, {static_cast<char>(manualTimeMode)}}, 0,
                  Unlisted::Kept);
    // The combo is asked for through a function because icerinkCombo is still null here and
    // makeCombos replaces it later. A pointer copied now would stay null.
    bindHandle(&SeasonTimeDataRec::sstIcerinkID, [this]() -> LogicDefaultComboBox* { return icerinkCombo; });
    checkTime(&SeasonTimeDataRec::sstFinalTime, 202306);

    store.initNew = [this] { seasonTimesControl->initNewDataRec(&record); };
    store.readRow = [this](int row, int& err) {
        return seasonTimesControl->getRecord(listSet.get(), &record, row, 0, err);
    };
    // Returns true on failure, as the library call does. The time is created for the person in
    // personHandle, and the handle of the new record goes back through key.
    store.create = [this](std::string& key, int& err) {
        char handle[TOVO_HANDLE_SIZE] = {};
        const bool failed = seasonTimesControl->createNewRecord(handle, &record, personHandle, 0, err, true);
        // Ends the text inside the buffer even if the handle fills it, because the assignment to
        // key reads up to the first zero.
        handle[sizeof handle - 1] = 0;
        key = handle;
        return failed;
    };
    // The row counts within listSet as it stands now, so the set must not be refilled between the
    // choice of a row and this call. The same holds for reading and deleting.
    store.modify = [this](int row, int& err) {
        return seasonTimesControl->modifyRecord(listSet.get(), &record, row, 0, err);
    };
    store.remove = [this](int row, int& err) {
        return seasonTimesControl->deleteRecord(listSet.get(), row, err, true);
    };
    keysByHandle(seasonTimesControl);
}

// Also covers a page destroyed while its combos exist. After releaseCombos the pointer is null,
// and deleting null does nothing.
LogicSeasonTimeEdit::~LogicSeasonTimeEdit()
{
    releasePersons();
    delete icerinkCombo;
}

// Returns non-zero when the page can't start. With no persons at all err stays 0, so a caller must
// look at the result and not at err alone.
int LogicSeasonTimeEdit::activate(int& err)
{
    err = 0;
    // Emptied first, so that a failed start doesn't leave the person of an earlier visit selected.
    personHandle[0] = 0;
    personIndex = 0;
    fillNavigationList(personControl, ControlAccessor->algListBoxSmal, 0, personSet, personCount, 0, 0,
                       "filling the person listbox", "", "");
    if (personCount == 0)
        return 1;
    // Row 0 matches the personIndex set above; the two must name the same person. The handle has
    // to be there before the base activation, which gets its selection from listSelection.
    if (personControl->getHandle(personSet.get(), personHandle, 0, err))
        return 1;
    personHandle[sizeof personHandle - 1] = 0;
    return LogicEditPage::activate(err);
}

void LogicSeasonTimeEdit::deactivate()
{
    LogicEditPage::deactivate();
    ControlAccessor->algListBoxSmal->hide();
    // The items carry row numbers of personSet, which mean nothing once the set is released below.
    ControlAccessor->algListBoxSmal->clear();
    releasePersons();
}

void LogicSeasonTimeEdit::focusFirstField()
{
    ui::ListBox* persons = ControlAccessor->algListBoxSmal;
    // isVisibleTo asks whether the list would show within the main window, so it also holds while
    // that window itself is not yet on screen.
    if (persons->isVisibleTo(ControlAccessor))
        persons->setFocus();
}

// Switches to another person in steps that can each stop: unsaved changes are settled, the new
// handle is read, and only then does the page's state change. Whatever stops it, the mark ends on
// the person whose times are shown.
void LogicSeasonTimeEdit::selectListItem(int index)
{
    ui::ListBox* persons = ControlAccessor->algListBoxSmal;
    if (index < 0 || index >= persons->count())
        return;
    // The item's position is not the row: each item carries its row in personSet. If item 0
    // carries row 3, row 3 is read and kept in personIndex.
    const int row = int(persons->itemObject(index));
    if (row == personIndex || row < 0 || row >= personCount)
        return;
    int err = 0;
    // True means the switch must not go on. An err of 0 then is no library failure, so nothing is
    // reported.
    if (checkUnsavedChanges(err)) {
        if (err != 0)
            ControlAccessor->errorReport->report("switching person", "switching between persons", 0, err);
        // The click has already moved the mark, while personIndex still names the old person; this
        // puts the mark back.
        markPerson();
        return;
    }
    // Read into a local buffer, so that a failure leaves personHandle and personIndex on the old
    // person.
    char handle[80] = {};
    if (personControl->getHandle(personSet.get(), handle, row, err)) {
        ControlAccessor->errorReport->report("switching persons", "getting other person", 0, err);
    } else if (handle[0]) {
        copyField(personHandle, handle);
        personIndex = row;
        // Must come after the new handle is set, since the list is selected by it. The first time
        // in the new list is then opened.
        fillList(0);
        openRow(0);
    }
    // Reached after a failed read as well: the old record is shown again and its person marked.
    showRecord();
    markPerson();
}

// The help follows the active tab; on a tab that is neither of the page's two the default help is
// used.
const char* LogicSeasonTimeEdit::getHelpFile()
{
    ui::TabSheet* active = ControlAccessor->algTabCtrlData->activePage();
    if (active == sheet)
        return "SeasonTimeEdit.html";
    if (active == overview.sheet)
        return "SeasonTimesOverview.html";
    return getDefaultHelpFile();
}

void LogicSeasonTimeEdit::onTabSheetChange(ui::TabSheet* activeSheet)
{
    if (activeSheet != overview.sheet) {
        showPageButtons();
        return;
    }
    hideEditButtons();
    // Shown after the hiding, so that it stays available whatever hideEditButtons has hidden.
    ControlAccessor->algButtonAbortChanges->show();
}

void LogicSeasonTimeEdit::onCustomListChoice(ui::ListBox* list, int index)
{
    if (list == controls.timesList)
        chooseItem(index);
}

void LogicSeasonTimeEdit::onCustomButton(QObject* sender, bool& switchState)
{
    switchState = false;
    // Both report buttons report on the person, whichever time is marked in the list.
    if (sender && (sender == controls.report || sender == overview.report))
        showSeasonTimeReport(personHandle);
}

bool LogicSeasonTimeEdit::showPage(int& err)
{
    const bool failed = LogicEditPage::showPage(err);
    // Shown even when the base page reports a failure, so that another person can still be chosen.
    ControlAccessor->algListBoxSmal->show();
    return failed;
}

void LogicSeasonTimeEdit::hidePage()
{
    LogicEditPage::hidePage();
    ControlAccessor->algButtonInsert->hide();
    // Undoes what fillPageItems did; without it the menu item would stay disabled on other pages.
    ControlAccessor->distMenuItem2->setEnabled(true);
}

void LogicSeasonTimeEdit::makeCombos()
{
    // A combo left from an earlier call is deleted first, or it would leak.
    delete icerinkCombo;
    icerinkCombo = new LogicIcerinkComboBox(controls.rinkCombo, ControlAccessor->session);
    fillComboTexts(ControlAccessor->session->validDistance, controls.distanceCombo, 0, 0, "Valid distances combo", "",
                   "");
    controls.modeCombo->clear();
    TovoRitSessionControl* heats = ControlAccessor->session->heats;
    // The order matters: code 6 becomes item 0 and code 7 item 1. The constructor's binding goes
    // by position, storing 0 for item 0 and the manual timing mode for item 1.
    for (int code : {6, 7})
        controls.modeCombo->addItem(shownText(heats->getCustomCodeNameFor(code)).trimmed(), code);
}

void LogicSeasonTimeEdit::releaseCombos()
{
    delete icerinkCombo;
    // Set to null so that the destructor doesn't delete the combo a second time.
    icerinkCombo = nullptr;
}

void LogicSeasonTimeEdit::fillLanguageItems()
{
    // The index lines are the library's, in the texts handed to it: made anew.
    applySeasonOverviewLanguage();
    fillSeasonOverview(personHandle);
}

void LogicSeasonTimeEdit::fillPageItems()
{
    ControlAccessor->distMenuItem2->setEnabled(false);
}

void LogicSeasonTimeEdit::listFilled()
{
    fillSeasonOverview(personHandle);
}

int LogicSeasonTimeEdit::rowAfterStore(const std::string& key, bool created)
{
    // After a new time the one shown before Add is shown again (the new one when there was
    // none).
    if (created) {
        // Looked up by key because the new time may have moved the old one: shown at row 2 before,
        // it is at row 3 if the new time is listed above it. A negative row means it was not
        // found, and the base page decides.
        const int before = rowOfKey(keyBeforeAdd());
        if (before >= 0)
            return before;
    }
    return LogicEditPage::rowAfterStore(key, created);
}

void LogicSeasonTimeEdit::releasePersons()
{
    personSet.reset();
    // The count goes to 0 with the set, so that selectListItem refuses any row from now on.
    personCount = 0;
}

// Finds the item by the row it carries, not by position. If none carries personIndex, item stays
// -1 and no person is marked.
void LogicSeasonTimeEdit::markPerson()
{
    ui::ListBox* persons = ControlAccessor->algListBoxSmal;
    int item = -1;
    for (int i = 0; i < persons->count(); ++i)
        if (persons->itemObject(i) == personIndex)
            item = i;
    persons->setItemIndex(item);
}
