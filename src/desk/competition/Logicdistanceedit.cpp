#include "competition/Logicdistanceedit.h"

#include "shell/Logicerrorreport.h"
#include "shell/Qvcombobox.h"

#include "competition/TovoQVPointSessionControl.h"
#include "competition/TovoRitSessionControl.h"
#include "db/TovoSessionControl.h"
#include "db/TovoSessionGeneralInterface.h"
#include "files/TovoAdminProcessControl.h"
#include "masterdata/TovoValidDistanceSessionControl.h"
#include "ui/Button.h"
#include "ui/PageControl.h"
#include "ui/SheetLayout.h"
#include "ui/Win32.h"

#include <QCursor>
#include <QDateEdit>
#include <QGroupBox>
#include <QLocale>
#include <QMenu>
#include <QTimeEdit>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <tuple>

namespace {

const LogicPageBase::PageForm DISTANCE_PAGE = {
    .sheetName = "distTabGeneral",
    .firstInput = "distLengthComboBox",
    .listContext = "Distances selection listbox",
    .listInfoKind = 2,
    .helpFile = "DistanceEdit.html",
    .titleStored = 9103,
    .titleNew = 9103,
    .sheetCaption = 201100,
    .titleBox = 201130,
    .saveTitle = "distance data",
    .saveNewText = "saving new distance data",
    .saveText = "saving distance data",
    .switchTitle = "switching distance",
    .switchRefusedText = "switching between distances",
    .switchReadText = "getting other distance",
    .savesUnasked = true,
    .titleNamesCompetition = true,
};

using ui::SheetLayout;

// The second column of the general sheet.
constexpr int RIGHT_LABEL = 420;
constexpr int RIGHT_INPUT = 560;

int rowTop(int row)
{
    return SheetLayout::TOP + row * SheetLayout::ROW_PITCH;
}

template <class T>
T* placed(ui::TabSheet* sheet, const char* name, int left, int row, int width)
{
    T* control = new T(sheet, name);
    control->setGeometry(left, rowTop(row), width, SheetLayout::INPUT_HEIGHT);
    return control;
}

QLabel* labelAt(ui::TabSheet* sheet, const char* name, int left, int row, int width = 130)
{
    auto* label = new QLabel(sheet);
    label->setObjectName(name);
    label->setGeometry(left, rowTop(row) + 3, width, SheetLayout::INPUT_HEIGHT - 4);
    return label;
}

TNumEdit* numberEdit(TNumEdit* edit, int maxLength, int min, int max)
{
    edit->setMaxLength(maxLength);
    edit->SetMinValue(min);
    edit->SetMaxValue(max);
    return edit;
}

void buildGeneralSheet(SheetLayout& layout)
{
    ui::TabSheet* sheet = layout.sheet();
    numberEdit(layout.row<TNumEdit>(0, "distLabelDistNo", "distEditNr", 60), 5, 1, 99);
    auto* length = layout.row<ui::ComboBox>(1, "distLabelLength", "distLengthComboBox", 100);
    length->setComboStyle(ui::ComboStyle::DropDown);
    length->setMaxLength(9);
    length->OnExit = [](QObject* s) { ControlAccessor->OnEditCompleted(s); };
    length->OnKeyPress = [](QObject* s, char& key) { ControlAccessor->OnCustomKeyPress(s, key); };
    layout.label(2, "distLabelStartDate");
    auto* date = new QDateEdit(sheet);
    date->setObjectName("distDateStart");
    date->setDisplayFormat("dddd d-M-yyyy");
    date->setCalendarPopup(true);
    date->setGeometry(SheetLayout::INPUT_LEFT, rowTop(2), 200, SheetLayout::INPUT_HEIGHT);
    for (const auto& [row, label, name] : {std::tuple{3, "distLabelStartTime", "distTimeStart"},
                                           std::tuple{4, "distLabelEndTime", "distTimeEnd"}}) {
        layout.label(row, label);
        auto* time = new QTimeEdit(sheet);
        time->setObjectName(name);
        time->setDisplayFormat("HH.mm");
        time->setGeometry(SheetLayout::INPUT_LEFT, rowTop(row), 70, SheetLayout::INPUT_HEIGHT);
    }
    layout.row<ui::ComboBox>(5, "distLabelIcerink", "distComboBoxIcerink", 200);
    layout.row<ui::Edit>(6, "distLabelDesc", "distEditDesc", 200)->setMaxLength(50);
    for (const auto& [row, label, name] : {std::tuple{7, "distLabelStarter", "distEditStarter"},
                                           std::tuple{8, "distLabelReferee", "distEditReferee"}}) {
        auto* combo = layout.row<ui::ComboBox>(row, label, name, 200);
        combo->setComboStyle(ui::ComboStyle::DropDown);
        combo->setMaxLength(40);
    }

    labelAt(sheet, "distLabelETMode", RIGHT_LABEL, 0);
    placed<ui::ComboBox>(sheet, "distComboETMode", RIGHT_INPUT, 0, 80);
    placed<ui::CheckBox>(sheet, "distCheckBoxQuartet", RIGHT_LABEL, 1, 300);
    labelAt(sheet, "distLabelStartQuartetAt", RIGHT_LABEL, 2);
    placed<ui::ComboBox>(sheet, "distComboStartQuartet", RIGHT_INPUT, 2, 140);
    placed<ui::CheckBox>(sheet, "distCheckBoxQVPoints", RIGHT_LABEL, 3, 300)->OnClick = [](QObject* s) {
        ControlAccessor->OnCustomButton(s);
    };
    auto* points = placed<TQVComboBox>(sheet, "distComboQVPoints", RIGHT_INPUT, 4, 200);
    points->setComboStyle(ui::ComboStyle::DropDown);
    points->setMaxLength(50);
    auto reference = [](QObject* s) { ControlAccessor->distCheckBoxOverruleReferenceDistanceClick(s); };
    placed<ui::CheckBox>(sheet, "distCheckBoxAddTimes", RIGHT_LABEL, 5, 300)->OnClick = reference;
    placed<ui::CheckBox>(sheet, "distCheckBoxOverruleReferenceDistance", RIGHT_LABEL, 6, 300)->OnClick = reference;
    // Held within what the distance's column stores (a small integer).
    numberEdit(placed<TNumEdit>(sheet, "distEditReferenceDistance", RIGHT_INPUT, 7, 80), 5, 1, 32767);
}

// The weather at the begin and the end of a distance, and the renumbering.
constexpr const char* WEATHER[][3] = {
    {"distLabelTemp", "distEditTemp", "distEditEndTemp"},
    {"distLabelIceTemp", "distEditIceTemp", "distEditEndIceTemp"},
    {"distLabelWindSpeed", "distEditWindSpeed", "distEditEndWindSpeed"},
    {"distLabelHumidity", "distEditHumidity", "distEditEndHumidity"},
    {"distLabelAirPressure", "distEditAirPressure", "distEditEndAirPressure"},
};
constexpr int END_INPUT = SheetLayout::INPUT_LEFT + 100;

void buildExtraSheet(SheetLayout& layout)
{
    ui::TabSheet* sheet = layout.sheet();
    labelAt(sheet, "distLabelBegin", SheetLayout::INPUT_LEFT, 0, 90);
    labelAt(sheet, "distLabelEnd", END_INPUT, 0, 90);
    int row = 1;
    for (const auto& [label, begin, end] : WEATHER) {
        layout.label(row, label);
        placed<ui::Edit>(sheet, begin, SheetLayout::INPUT_LEFT, row, 90);
        placed<ui::Edit>(sheet, end, END_INPUT, row, 90);
        ++row;
    }
    auto* box = new QGroupBox(sheet);
    box->setObjectName("distExtraGroupBoxRenumber");
    box->setGeometry(RIGHT_LABEL, SheetLayout::TOP, 300, 170);
    const struct {
        const char* label;
        const char* edit;
        int max;
    } numbers[] = {{"distExtraLabelFrom", "distExtraEditFrom", 1000},
                   {"distExtraLabelTo", "distExtraEditTo", 1000},
                   {"distExtraLabelInterval", "distExtraEditInterval", 25}};
    int top = 24;
    for (const auto& n : numbers) {
        auto* label = new QLabel(box);
        label->setObjectName(n.label);
        label->setGeometry(12, top + 3, 120, SheetLayout::INPUT_HEIGHT - 4);
        auto* edit = numberEdit(new TNumEdit(box, n.edit), 4, 1, n.max);
        edit->setGeometry(140, top, 60, SheetLayout::INPUT_HEIGHT);
        edit->SetValue(1);
        top += SheetLayout::ROW_PITCH;
    }
    auto* button = new ui::Button(box, "distExtraButtonRenumber");
    button->setGeometry(140, top + 4, 120, 25);
    button->OnClick = [](QObject* s) { ControlAccessor->OnCustomButton(s); };
}

QString fieldText(const char* field, size_t size)
{
    return ui::AnsiText::toQt(std::string(field, strnlen(field, size)), ControlAccessor->textCharset());
}

} // namespace

LogicDistanceEdit::LogicDistanceEdit()
    : LogicEditPage(DISTANCE_PAGE, ControlAccessor->session->distance),
      distanceControl(ControlAccessor->session->distance),
      manualTimeMode(ControlAccessor->session->heats->ManualMode())
{
    TovoSessionControl* session = ControlAccessor->session;
    copyField(competitionHandle, ControlAccessor->currentCompetitionHandle);
    int err = 0;
    session->competition->getRecordFromHandle(&competition, TOVO_RECORD_TAG_COMPETITION, competitionHandle, 0, err);
    // A distance that cannot be read is reported; the page opens on a new one.
    readFailureEndsActivation = false;

    useSheet(buildGeneralSheet);
    extraSheet = useExtraSheet("distTabExtra", buildExtraSheet, 201140);
    auto* number = control<TNumEdit>("distEditNr");
    lengthCombo = control<ui::ComboBox>("distLengthComboBox");
    descEdit = control<ui::Edit>("distEditDesc");
    dateEdit = control<QDateEdit>("distDateStart");
    startTimeEdit = control<QTimeEdit>("distTimeStart");
    endTimeEdit = control<QTimeEdit>("distTimeEnd");
    icerinkBox = control<ui::ComboBox>("distComboBoxIcerink");
    etModeCombo = control<ui::ComboBox>("distComboETMode");
    startQuartetCombo = control<ui::ComboBox>("distComboStartQuartet");
    pointsBox = control<ui::CheckBox>("distCheckBoxQVPoints");
    pointsCombo = control<ui::ComboBox>("distComboQVPoints");
    starterCombo = control<ui::ComboBox>("distEditStarter");
    refereeCombo = control<ui::ComboBox>("distEditReferee");
    addTimesBox = control<ui::CheckBox>("distCheckBoxAddTimes");
    overruleBox = control<ui::CheckBox>("distCheckBoxOverruleReferenceDistance");
    referenceEdit = control<TNumEdit>("distEditReferenceDistance");
    fromEdit = control<TNumEdit>("distExtraEditFrom");
    toEdit = control<TNumEdit>("distExtraEditTo");
    intervalEdit = control<TNumEdit>("distExtraEditInterval");
    renumberButton = control<ui::Button>("distExtraButtonRenumber");
    for (const auto& [name, id] : {std::pair{"distLabelDistNo", 201101}, {"distLabelLength", 201102},
                                   {"distLabelStartDate", 201103}, {"distLabelStartTime", 201104},
                                   {"distLabelEndTime", 201105}, {"distLabelIcerink", 201106},
                                   {"distLabelDesc", 201107}, {"distCheckBoxQuartet", 201119},
                                   {"distLabelStartQuartetAt", 201426}, {"distLabelETMode", 201111},
                                   {"distCheckBoxOverruleReferenceDistance", 201123},
                                   {"distCheckBoxAddTimes", 201124}, {"distLabelBegin", 201121},
                                   {"distLabelEnd", 201122}, {"distLabelTemp", 201112},
                                   {"distLabelWindSpeed", 201113}, {"distLabelHumidity", 201114},
                                   {"distLabelIceTemp", 201115}, {"distLabelAirPressure", 201120},
                                   {"distLabelStarter", 201116}, {"distLabelReferee", 201117},
                                   {"distCheckBoxQVPoints", 201118}, {"distExtraLabelFrom", 201142},
                                   {"distExtraLabelTo", 201143}, {"distExtraLabelInterval", 201144},
                                   {"distExtraButtonRenumber", 201145}})
        addText(control<QWidget>(name), id);
    bindNumber(&DistanceDataRec::cdsDistanceNumber, number);
    fields.push_back({[this] { lengthCombo->setText(record.cdsDistance > 0 ? QString::number(record.cdsDistance) : ""); },
                      [this] { record.cdsDistance = atolInt(lengthCombo->text().left(9).toLatin1().constData()); },
                      {}});
    fields.push_back({[this] {
                          int day = record.cdsDate;
                          if (day < 1)
                              day = dateToDayNumber(QDate::currentDate());
                          dateEdit->setDate(dayNumberToDate(day));
                      },
                      [this] { record.cdsDate = dateToDayNumber(dateEdit->date()); }, {}});
    for (auto [field, edit] : {std::pair{&DistanceDataRec::cdsStartTime, startTimeEdit},
                               {&DistanceDataRec::cdsEndTime, endTimeEdit}}) {
        fields.push_back({[this, field, edit] {
                              const int minutes = std::clamp(record.*field, 0, 24 * 60 - 1);
                              edit->setTime(QTime(minutes / 60, minutes % 60));
                          },
                          [this, field, edit] { record.*field = edit->time().hour() * 60 + edit->time().minute(); },
                          {}});
    }
    bindHandle(&DistanceDataRec::cdsIcerinkID, [this]() -> LogicDefaultComboBox* { return icerinkCombo; });
    bindText(&DistanceDataRec::cdsDescription, descEdit);
    // Hand timing is item 1 whichever manual code the distance holds; that code stays while
    // the item does.
    fields.push_back({[this] { etModeCombo->setItemIndex(isManualMode(record.cdsETMode) ? 1 : 0); },
                      [this] {
                          if (etModeCombo->itemIndex() != 1)
                              record.cdsETMode = 0;
                          else if (!isManualMode(record.cdsETMode))
                              record.cdsETMode = manualTimeMode;
                      },
                      {}});
    bindFlag(&DistanceDataRec::cdsQuartet, control<ui::CheckBox>("distCheckBoxQuartet"));
    bindItem(&DistanceDataRec::cdsPairColorScheme, startQuartetCombo, ItemRead::NoneIsFirst);
    fields.push_back({[this] {
                          const bool set = !handlesEqual(record.cdsQVPointsSchemeID, "");
                          pointsBox->setChecked(set);
                          pointsCombo->setVisible(set);
                          char name[TOVO_QVPOINTS_NAME_SIZE] = {};
                          int err = 0;
                          if (set)
                              ControlAccessor->session->pointsTable->getNameFromHandle(
                                  name, record.cdsQVPointsSchemeID, err);
                          pointsCombo->setText(set ? fieldText(name, sizeof name) : QString());
                      },
                      [this] {
                          // A name of no table of the competition stores none.
                          record.cdsQVPointsSchemeID[0] = 0;
                          char name[TOVO_QVPOINTS_NAME_SIZE] = {};
                          ui::AnsiText::toField(name, pointsCombo->text().left(50), ControlAccessor->textCharset());
                          char handle[TOVO_HANDLE_SIZE] = {};
                          int err = 0;
                          if (name[0] && !ControlAccessor->session->pointsTable->getHandleFromNameWithCompHandle(
                                             handle, name, competitionHandle, err))
                              copyField(record.cdsQVPointsSchemeID, handle);
                      },
                      {}});
    bindWeather(&DistanceDataRec::cdsTemperature, "distEditTemp", 1);
    bindWeather(&DistanceDataRec::cdsEndTemperature, "distEditEndTemp", 1);
    bindWeather(&DistanceDataRec::cdsIceTemperature, "distEditIceTemp", 1);
    bindWeather(&DistanceDataRec::cdsEndIceTemperature, "distEditEndIceTemp", 1);
    bindWeather(&DistanceDataRec::cdsWindVelocity, "distEditWindSpeed", 2);
    bindWeather(&DistanceDataRec::cdsEndWindVelocity, "distEditEndWindSpeed", 2);
    bindWeather(&DistanceDataRec::cdsHumidity, "distEditHumidity", 1);
    bindWeather(&DistanceDataRec::cdsEndHumidity, "distEditEndHumidity", 1);
    bindWeather(&DistanceDataRec::cdsAirPressure, "distEditAirPressure", 1);
    bindWeather(&DistanceDataRec::cdsEndAirPressure, "distEditEndAirPressure", 1);
    bindText(&DistanceDataRec::cdsStarter, starterCombo);
    bindText(&DistanceDataRec::cdsReferee, refereeCombo);
    bindFlag(&DistanceDataRec::repOptionC, addTimesBox);
    // The sign is the overrule box; a distance without a reference distance (0) keeps it
    // while the edit shows what it showed.
    fields.push_back({[this] {
                          referenceEdit->SetValue(std::abs(record.cdsReferenceDistance));
                          overruleBox->setChecked(record.cdsReferenceDistance > 0);
                      },
                      [this] {
                          const int shownValue = std::abs(record.cdsReferenceDistance);
                          const int value = referenceEdit->text() == QString::number(shownValue)
                                                ? shownValue
                                                : referenceEdit->GetValue();
                          record.cdsReferenceDistance = overruleBox->isChecked() ? value : -value;
                      },
                      {}});

    checks.push_back({[this] {
                          int err = 0;
                          return record.cdsDistanceNumber != storedRecord.cdsDistanceNumber &&
                                 distanceControl->nrExists(competitionHandle, record.cdsDistanceNumber, err);
                      },
                      201131, 201132, number});
    checks.push_back({[this] { return record.cdsDistance == 0; }, 201135, 201136, lengthCombo});
    checks.push_back({[this] {
                          return record.cdsDate != storedRecord.cdsDate &&
                                 !ControlAccessor->session->admin->dateInSeason(record.cdsDate);
                      },
                      201133, 201134, dateEdit});

    store.initNew = [this] {
        record = DistanceDataRec{};
        record.cdsDistanceNumber = 1;
        record.cdsETMode = 0;
        record.cdsQuartet = true;
        record.cdsPairnumberOffset = 1;
        record.cdsDate = competition.cmpStartDate;
        record.cdsStartTime = competition.cmpStartTime;
        copyField(record.cdsIcerinkID, competition.cmpIcerinkID);
        DistanceDataRec last{};
        int err = 0;
        if (listCount > 0 && !distanceControl->getRecord(listSet, &last, listCount - 1, 0, err)) {
            record.cdsDistanceNumber = last.cdsDistanceNumber + 1;
            record.cdsDate = last.cdsDate;
            record.cdsStartTime = last.cdsStartTime;
            record.cdsQuartet = last.cdsQuartet;
            copyField(record.cdsIcerinkID, last.cdsIcerinkID);
            copyField(record.cdsStarter, last.cdsStarter);
            copyField(record.cdsReferee, last.cdsReferee);
        }
        raceCount = timesEnteredCount = 0;
    };
    storeByRow(distanceControl);
    // A row read comes with its race statistics.
    store.readRow = [this](int row, int& err) {
        if (distanceControl->getRecord(listSet, &record, row, 0, err))
            return true;
        readStatistics(row);
        return false;
    };
    createInOwnersList(distanceControl, competitionHandle);
    keysByHandle(distanceControl);
}

LogicDistanceEdit::~LogicDistanceEdit()
{
    releaseCombos();
}

void LogicDistanceEdit::bindWeather(double DistanceDataRec::*field, const char* edit, int decimals)
{
    auto* box = control<ui::Edit>(edit);
    auto shown = [this, field, decimals] { return QLocale().toString(record.*field, 'f', decimals); };
    fields.push_back({[box, shown] { box->setText(shown()); },
                      [this, field, box, shown] {
                          // A figure left as shown keeps all its digits.
                          if (box->text() == shown())
                              return;
                          bool ok = false;
                          const double value = QLocale().toDouble(box->text().trimmed(), &ok);
                          record.*field = ok ? value : 0.0;
                      },
                      {}});
}

bool LogicDistanceEdit::isManualMode(int mode) const
{
    return mode == manualTimeMode || mode == 2 || mode == 3;
}

// ---------------------------------------------------------------------------------------
// Virtual operations

bool LogicDistanceEdit::isDataChanged()
{
    readFields();
    return distanceControl->isDataRecChanged(&record, &storedRecord);
}

void LogicDistanceEdit::deactivate()
{
    std::string key;
    if (listIndex >= 0 && listIndex < listCount && store.keyOfRow(listIndex, key)) {
        copyField(ControlAccessor->currentDistanceHandle, key.c_str());
        ControlAccessor->distanceSelected = true;
    }
    LogicEditPage::deactivate();
}

bool LogicDistanceEdit::deleteAllowed()
{
    // Times may have come in since the distance was shown (the timing link works beside
    // the page): the library would delete them with it.
    if (listIndex >= 0)
        readStatistics(listIndex);
    if (timesEnteredCount > 0) {
        messageBox(8293, 8294, ui::MB_OK);
        recordShown();
        return false;
    }
    return true;
}

const char* LogicDistanceEdit::getHelpFile()
{
    ui::TabSheet* active = ControlAccessor->algTabCtrlData->activePage();
    if (active == extraSheet)
        return "DistanceExtra.html";
    if (active == sheet)
        return "DistanceEdit.html";
    return getDefaultHelpFile();
}

void LogicDistanceEdit::onPagePopup(const QPoint&, bool& handled)
{
    handled = true;
    // Where the pointer is: the page and the navigation list both open the menu.
    ControlAccessor->distPopupMenu->popup(QCursor::pos());
}

void LogicDistanceEdit::onPageMenuItem1(QObject*)
{
    std::string key;
    if (isNewRecord || listIndex < 0 || !store.keyOfRow(listIndex, key))
        return;
    moveSourceHandle = key;
    moveSourceIndex = listIndex;
    ControlAccessor->distMenuItem2->setEnabled(true);
}

void LogicDistanceEdit::onPageMenuItem2(QObject*)
{
    if (moveSourceHandle.empty())
        return;
    int err = 0;
    if (checkUnsavedChanges(err)) {
        if (err != 0)
            ControlAccessor->errorReport->report("saving distance", "saving a distance", 0, err);
        return;
    }
    // The silent save may have listed anew: the taken distance is found by its handle.
    moveSourceIndex = distanceControl->getIndexOfHandle(listSet, moveSourceHandle.data(), err);
    const int target = listIndex;
    if (moveSourceIndex < 0) {
        dropMoveSource();
        return;
    }
    if (target < 0)
        return;
    err = 0;
    if (distanceControl->moveNoOfSelIndexTo(&listSet, moveSourceIndex, target, competitionHandle, err)) {
        ControlAccessor->errorReport->report("renumber distances", "renumbering competition distances", 0, err);
        relist(shownKey(), false);
        return;
    }
    // The taken distance holds the target's place now: it is the one shown.
    std::string moved;
    if (!store.keyOfRow(target, moved))
        moved = shownKey();
    dropMoveSource();
    relist(moved, false);
}

void LogicDistanceEdit::onEditCompleted(QObject* sender)
{
    if (sender != lengthCombo || !descEdit->text().isEmpty())
        return;
    const int length = atolInt(lengthCombo->text().left(39).toLatin1().constData());
    if (length > 0)
        descEdit->setText(QString::asprintf("%i meter", length));
}

void LogicDistanceEdit::onCustomButton(QObject* sender, bool&)
{
    updateReferenceControls();
    if (sender == renumberButton) {
        renumber();
    } else if (sender == pointsBox) {
        pointsCombo->setVisible(pointsBox->isChecked());
        if (!pointsBox->isChecked())
            pointsCombo->setEditText(QString());
    }
}

void LogicDistanceEdit::onCustomKeyPress(QObject* sender, char& key)
{
    if (sender == lengthCombo && key == 13) {
        descEdit->setFocus();
        key = 0;
    }
}

void LogicDistanceEdit::hidePage()
{
    LogicEditPage::hidePage();
    ControlAccessor->algButtonDelete->setEnabled(true);
}

// ---------------------------------------------------------------------------------------
// The page's steps

int LogicDistanceEdit::rowToOpen()
{
    if (!ControlAccessor->distanceSelected)
        return 0;
    int err = 0;
    return distanceControl->getIndexOfHandle(listSet, ControlAccessor->currentDistanceHandle, err);
}

void LogicDistanceEdit::listFilled()
{
    // The names used before in the competition, most used first; what the boxes show stays.
    for (auto [combo, mode, kind, context] : {std::tuple{starterCombo, 2, 3, "Starter combobox"},
                                              std::tuple{refereeCombo, 3, 4, "Referee combobox"}}) {
        const QString shown = combo->text();
        fillComboTexts(distanceControl, combo, mode, kind, context, competitionHandle, "");
        combo->setText(shown);
    }
    if (moveSourceHandle.empty())
        return;
    int err = 0;
    moveSourceIndex = distanceControl->getIndexOfHandle(listSet, moveSourceHandle.data(), err);
    if (moveSourceIndex < 0)
        dropMoveSource();
}

void LogicDistanceEdit::recordShown()
{
    updateReferenceControls();
    fromEdit->SetValue(record.cdsDistanceNumber);
    toEdit->SetValue(record.cdsDistanceNumber);
    ControlAccessor->algButtonDelete->setEnabled(!isNewRecord && timesEnteredCount == 0);
}

void LogicDistanceEdit::makeCombos()
{
    icerinkCombo = new LogicIcerinkComboBox(icerinkBox, ControlAccessor->session);
    fillComboTexts(ControlAccessor->session->validDistance, lengthCombo, 0, 0, "Valid distances combo", "", "");
    fillComboTexts(ControlAccessor->session->pointsTable, pointsCombo, 0, 0, "QVP points table combo",
                   competitionHandle, "");
}

void LogicDistanceEdit::releaseCombos()
{
    delete icerinkCombo;
    icerinkCombo = nullptr;
}

void LogicDistanceEdit::fillLanguageItems()
{
    control<QGroupBox>("distExtraGroupBoxRenumber")->setTitle(ControlAccessor->text(201141));
    ControlAccessor->distMenuItem1->setText(ControlAccessor->text(201108));
    ControlAccessor->distMenuItem2->setText(ControlAccessor->text(201109));
    fillComboFromLingo(startQuartetCombo, 201427, 3, -1);
}

void LogicDistanceEdit::fillPageItems()
{
    TovoRitSessionControl* heats = ControlAccessor->session->heats;
    etModeCombo->clear();
    for (int code : {CODENAME_ET, CODENAME_MT})
        etModeCombo->addItem(ui::AnsiText::toQt(heats->getCustomCodeNameFor(code)));
    dropMoveSource();
}

// ---------------------------------------------------------------------------------------
// Inside

void LogicDistanceEdit::readStatistics(int row)
{
    int err = 0;
    raceCount = timesEnteredCount = 0;
    if (distanceControl->getRitStatistics(listSet, row, &raceCount, &timesEnteredCount, err))
        raceCount = timesEnteredCount = 0;
}

void LogicDistanceEdit::updateReferenceControls()
{
    const bool adding = addTimesBox->isChecked();
    overruleBox->setEnabled(!adding);
    referenceEdit->setVisible(!adding && overruleBox->isChecked());
}

void LogicDistanceEdit::dropMoveSource()
{
    moveSourceHandle.clear();
    moveSourceIndex = -1;
    ControlAccessor->distMenuItem2->setEnabled(false);
}

void LogicDistanceEdit::renumber()
{
    int err = 0;
    if (checkUnsavedChanges(err)) {
        if (err != 0)
            ControlAccessor->errorReport->report("switching distance", "switching between distances", 0, err);
        return;
    }
    err = 0;
    if (distanceControl->renumber(competitionHandle, fromEdit->GetValue(), toEdit->GetValue(),
                                  intervalEdit->GetValue(), err)) {
        if (err == TOVO_ERR_RENUMBER_COLLISION)
            messageBox(TEXT_RENUMBER_COLLISION, 201141, ui::MB_OK | ui::MB_ICONEXCLAMATION);
        else
            ControlAccessor->errorReport->report("renumber distances", "renumbering competition distances", 0, err);
    }
    relistShown();
}

void LogicDistanceEdit::relistShown()
{
    if (!isNewRecord) {
        relist(shownKey(), false);
        return;
    }
    fillList(-1);
    initNewRecord();
    showRecord();
    selectRow(-1);
}
