#include "admin/Logicseasontimeedit.h"

#include "admin/Seasontimeoverview.h"

#include "shell/Logicerrorreport.h"

#include "competition/TovoRitSessionControl.h"
#include "db/TovoSessionControl.h"
#include "masterdata/TovoValidDistanceSessionControl.h"
#include "ui/Button.h"
#include "ui/ListBox.h"
#include "ui/PageControl.h"
#include "ui/SheetLayout.h"

#include <QAction>
#include <QFontDatabase>

namespace {

const LogicRecordEdit::PageForm SEASON_TIME_PAGE = {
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

void buildSheet(ui::SheetLayout& layout)
{
    auto* times = new ui::ListBox(layout.sheet(), "seasontimeListBoxTimes");
    times->setGeometry(8, 8, 720, 150);
    times->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // A double-click, Enter or a click on the marked line chooses a time.
    times->OnDblClick = [](QObject* s) { ControlAccessor->OnCustomDoubleClick(s); };
    times->OnKeyPress = [](QObject* s, char& k) { ControlAccessor->OnEnterAsDoubleClick(s, k); };
    times->OnMouseUp = [](QObject* s, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
        ControlAccessor->OnCustomMouseUp(s, b, m, x, y);
    };
    // The fields below the list, in two columns.
    constexpr int first = 6;
    auto* distance = layout.row<ui::ComboBox>(first, "seasontimeLabelDist", "seasontimeEditDist", 90);
    distance->setComboStyle(ui::ComboStyle::DropDown);
    distance->setAutoDropDown(true);
    layout.row<ui::DatePicker>(first + 1, "seasontimeLabelDate", "seasontimeEditDate", 120)->setDisplayFormat("d-M-yyyy");
    layout.row<ui::Edit>(first + 2, "seasontimeLabelTime", "seasontimeEditTime", 100);
    auto right = [&layout](const char* labelName, QWidget* control) {
        QLabel* label = layout.sheet()->findChild<QLabel*>(labelName);
        label->move(label->x() + 360, label->y());
        control->move(control->x() + 360, control->y());
    };
    right("seasontimeLabelMode", layout.row<ui::ComboBox>(first, "seasontimeLabelMode", "seasontimeComboMode", 80));
    right("seasontimeLabelIcerink",
          layout.row<ui::ComboBox>(first + 1, "seasontimeLabelIcerink", "seasontimeEditIcerink", 200));
    auto* comp = layout.row<ui::Edit>(first + 2, "seasontimeLabelComp", "seasontimeEditComp", 200);
    comp->setEnabled(false);
    right("seasontimeLabelComp", comp);
    auto* report = new ui::Button(layout.sheet(), "seasontimeButtonReport", "Report");
    report->setGeometry(ui::SheetLayout::INPUT_LEFT, ui::SheetLayout::TOP + (first + 3) * ui::SheetLayout::ROW_PITCH, 110,
                        25);
    report->OnClick = [](QObject* sender) { ControlAccessor->OnCustomButton(sender); };
}

} // namespace

LogicSeasonTimeEdit::LogicSeasonTimeEdit()
    : LogicRecordPage(SEASON_TIME_PAGE, ControlAccessor->session->seasonTimes),
      seasonTimesControl(ControlAccessor->session->seasonTimes), personControl(ControlAccessor->session->person),
      manualTimeMode(static_cast<unsigned char>(ControlAccessor->session->heats->ManualMode()))
{
    readOnly = !ControlAccessor->isFunctionAllowed(6);
    readFailureEndsActivation = false;
    useSheet(buildSheet);
    overview = useExtraSheet(SEASON_OVERVIEW_SHEET, buildSeasonOverview, 0, true);
    timesList = control<ui::ListBox>("seasontimeListBoxTimes");
    useRecordList(timesList);
    distanceCombo = control<ui::ComboBox>("seasontimeEditDist");
    modeCombo = control<ui::ComboBox>("seasontimeComboMode");
    rinkCombo = control<ui::ComboBox>("seasontimeEditIcerink");
    const std::pair<const char*, int> labels[] = {
        {"seasontimeLabelDist", 200302}, {"seasontimeLabelDate", 200303}, {"seasontimeLabelIcerink", 200304},
        {"seasontimeLabelTime", 200305}, {"seasontimeLabelMode", 200306}, {"seasontimeLabelComp", 200307},
        {"seasontimeButtonReport", 200313}};
    for (const auto& [name, id] : labels)
        addText(control<QWidget>(name), id);

    fields.push_back({[this] { distanceCombo->setEditText(QString::number(record.sstDistance)); },
                      [this] {
                          const std::string typed = ui::AnsiText::fromQt(distanceCombo->currentText().left(9));
                          record.sstDistance = atolInt(typed.c_str());
                      },
                      [this] { return record.sstDistance != storedRecord.sstDistance; }});
    bindDate(&SeasonTimeDataRec::sstDate, control<ui::DatePicker>("seasontimeEditDate"));
    bindTime(&SeasonTimeDataRec::sstFinalTime, control<ui::Edit>("seasontimeEditTime"), 19);
    // Item 1 is the installation's manual timing mode; any other value shows as electronic
    // and is kept while the user leaves the choice alone.
    fields.push_back({[this] { modeCombo->setItemIndex(shownMode()); },
                      [this] {
                          if (modeCombo->itemIndex() != shownMode())
                              record.sstTimeType = modeCombo->itemIndex() == 1 ? manualTimeMode : 0;
                      },
                      [this] { return record.sstTimeType != storedRecord.sstTimeType; }});
    bindHandle(&SeasonTimeDataRec::sstIcerinkID, [this]() -> LogicDefaultComboBox* { return icerinkCombo; });
    checkTime(&SeasonTimeDataRec::sstFinalTime, 202306);

    store.initNew = [this] { seasonTimesControl->initNewDataRec(&record); };
    store.readRow = [this](int row, int& err) { return seasonTimesControl->getRecord(listSet, &record, row, 0, err); };
    store.create = [this](std::string& key, int& err) {
        char handle[TOVO_HANDLE_SIZE] = {};
        const bool failed = seasonTimesControl->createNewRecord(handle, &record, personHandle, 0, err, true);
        handle[sizeof handle - 1] = 0;
        key = handle;
        return failed;
    };
    store.modify = [this](int row, int& err) { return seasonTimesControl->modifyRecord(listSet, &record, row, 0, err); };
    store.remove = [this](int row, int& err) { return seasonTimesControl->deleteRecord(listSet, row, err, true); };
    keysByHandle(seasonTimesControl);
}

LogicSeasonTimeEdit::~LogicSeasonTimeEdit()
{
    releasePersons();
    delete icerinkCombo;
}

int LogicSeasonTimeEdit::activate(int& err)
{
    err = 0;
    personHandle[0] = 0;
    personIndex = 0;
    fillNavigationList(personControl, ControlAccessor->algListBoxSmal, 0, personSet, personCount, 0, 0,
                       "filling the person listbox", "", "");
    if (personCount == 0)
        return 1;
    if (personControl->getHandle(personSet, personHandle, 0, err))
        return 1;
    personHandle[sizeof personHandle - 1] = 0;
    return LogicRecordPage::activate(err);
}

void LogicSeasonTimeEdit::deactivate()
{
    LogicRecordPage::deactivate();
    ControlAccessor->algListBoxSmal->hide();
    ControlAccessor->algListBoxSmal->clear();
    releasePersons();
}

void LogicSeasonTimeEdit::focusFirstField()
{
    ui::ListBox* persons = ControlAccessor->algListBoxSmal;
    if (persons->isVisibleTo(ControlAccessor))
        persons->setFocus();
}

void LogicSeasonTimeEdit::selectListItem(int index)
{
    ui::ListBox* persons = ControlAccessor->algListBoxSmal;
    if (index < 0 || index >= persons->count())
        return;
    const int row = int(persons->itemObject(index));
    if (row == personIndex || row < 0 || row >= personCount)
        return;
    int err = 0;
    if (checkUnsavedChanges(err)) {
        if (err != 0)
            ControlAccessor->errorReport->report("switching person", "switching between persons", 0, err);
        markPerson();
        return;
    }
    char handle[80] = {};
    if (personControl->getHandle(personSet, handle, row, err)) {
        ControlAccessor->errorReport->report("switching persons", "getting other person", 0, err);
    } else if (handle[0]) {
        copyField(personHandle, handle);
        personIndex = row;
        fillList(0);
        openRow(0);
    }
    showRecord();
    markPerson();
}

const char* LogicSeasonTimeEdit::getHelpFile()
{
    ui::TabSheet* active = ControlAccessor->algTabCtrlData->activePage();
    if (active == sheet)
        return "SeasonTimeEdit.html";
    if (active == overview)
        return "SeasonTimesOverview.html";
    return getDefaultHelpFile();
}

void LogicSeasonTimeEdit::onTabSheetChange(ui::TabSheet* activeSheet)
{
    if (activeSheet != overview) {
        showPageButtons();
        return;
    }
    hideEditButtons();
    ControlAccessor->algButtonAbortChanges->show();
}

void LogicSeasonTimeEdit::onCustomListChoice(ui::ListBox* list, int index)
{
    if (list == timesList)
        chooseItem(index);
}

void LogicSeasonTimeEdit::onCustomButton(QObject* sender, bool& switchState)
{
    switchState = false;
    const QString name = sender ? sender->objectName() : QString();
    if (name == "seasontimeButtonReport" || name == "seasontimeOverviewButtonReport")
        showSeasonTimeReport(personHandle);
}

bool LogicSeasonTimeEdit::showPage(int& err)
{
    const bool failed = LogicRecordPage::showPage(err);
    ControlAccessor->algListBoxSmal->show();
    return failed;
}

void LogicSeasonTimeEdit::hidePage()
{
    LogicRecordPage::hidePage();
    ControlAccessor->algButtonInsert->hide();
    ControlAccessor->distMenuItem2->setEnabled(true);
}

void LogicSeasonTimeEdit::makeCombos()
{
    delete icerinkCombo;
    icerinkCombo = new LogicIcerinkComboBox(rinkCombo, ControlAccessor->session);
    fillComboTexts(ControlAccessor->session->validDistance, distanceCombo, 0, 0, "Valid distances combo", "", "");
    modeCombo->clear();
    TovoRitSessionControl* heats = ControlAccessor->session->heats;
    for (int code : {6, 7})
        modeCombo->addItem(ui::AnsiText::toQt(heats->getCustomCodeNameFor(code), ControlAccessor->textCharset()).trimmed(),
                           code);
}

void LogicSeasonTimeEdit::releaseCombos()
{
    delete icerinkCombo;
    icerinkCombo = nullptr;
}

void LogicSeasonTimeEdit::fillLanguageItems()
{
    // The index lines are the library's, in the texts handed to it: made anew.
    applySeasonOverviewLanguage();
    fillSeasonOverview(personHandle);
}

int LogicSeasonTimeEdit::shownMode() const
{
    return record.sstTimeType == manualTimeMode ? 1 : 0;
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
        const int before = rowOfKey(keyBeforeAdd());
        if (before >= 0)
            return before;
    }
    return LogicRecordPage::rowAfterStore(key, created);
}

void LogicSeasonTimeEdit::releasePersons()
{
    if (personSet && ControlAccessor && ControlAccessor->session)
        ControlAccessor->session->destroyResultSet(personSet);
    personSet = nullptr;
    personCount = 0;
}

void LogicSeasonTimeEdit::markPerson()
{
    ui::ListBox* persons = ControlAccessor->algListBoxSmal;
    int item = -1;
    for (int i = 0; i < persons->count(); ++i)
        if (persons->itemObject(i) == personIndex)
            item = i;
    persons->setItemIndex(item);
}
