/*
 * Edits world and national records on one form of the page and track records on the other. The
 * constructor builds the sheet, ties the record's fields to their controls and registers the
 * checks, the duplicate test and the store calls, which LogicEditPage then works with. The boxes
 * for distances, countries and rinks are filled in makeCombos. Of these only the rink box has an
 * object owned by the page, which has to be deleted in releaseCombos or the destructor.
 */
#include "desk/admin/Logicrecordtimeedit.h"

#include "db/TovoSessionControl.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoValidDistanceSessionControl.h"
#include "desk/ui/SheetLayout.h"

namespace {

// Both forms share their entries except the help file, the two titles and the sheet caption: a
// stored track record gets title 202602, a stored world or national record 202600.
constexpr LogicPageBase::PageForm pageForm(bool rink)
{
    return {
        .sheetName = "recordTimesTab",
        .firstInput = "recTimeCodeEdit",
        .listContext = "RecordTime selection listbox",
        .listInfoKind = 0,
        .helpFile = rink ? "RinkRecordTimeEdit.html" : "GlobalRecordTimeEdit.html",
        .titleStored = rink ? 202602 : 202600,
        .titleNew = rink ? 202603 : 202601,
        .sheetCaption = rink ? 202620 : 202604,
        .titleBox = 202618,
        .saveTitle = "RecordTime data",
        .saveNewText = "saving new RecordTime data",
        .saveText = "saving RecordTime data",
        .switchTitle = "switching RecordTime",
        .switchRefusedText = "switching between RecordTimes",
        .switchReadText = "getting other RecordTime",
        .savesUnasked = true,
    };
}

const LogicPageBase::PageForm RINK_RECORDS_PAGE = pageForm(true);
const LogicPageBase::PageForm GLOBAL_RECORDS_PAGE = pageForm(false);

// The items of the type combo, for type 0, 1 and 2.
constexpr int TYPE_TEXTS[] = {202608, 202607, 202606};
// The list context of both combo boxes filled from lists.
constexpr const char* COMBO_CONTEXT = "Recordtime distances combo";

// Two columns of six rows.
LogicRecordTimeEdit::Sheet buildSheet(ui::SheetLayout& layout)
{
    LogicRecordTimeEdit::Sheet s{};
    s.typeCombo = layout.row<ui::ComboBox>(0, "recTimeTypeLabel", "recTimeTypeCombo", 160, 202605);
    s.distanceCombo = layout.row<ui::ComboBox>(1, "recTimeDistanceLabel", "recTimeDistanceCombo", 90, 202609);
    // This style lets the user type a distance that is not in the list, which is why the
    // constructor checks the text itself and not the chosen item.
    s.distanceCombo->setComboStyle(ui::ComboStyle::DropDown);
    s.distanceCombo->setAutoDropDown(true);
    s.genderCombo = layout.row<ui::ComboBox>(2, "recTimeGenderLabel", "recTimeGenderCombo", 120, 202610);
    s.code = layout.row<ui::Edit>(3, "recTimeCodeLabel", "recTimeCodeEdit", 60, 202611);
    s.code->setCharCase(ui::CharCase::UpperCase);
    s.code->setMaxLength(4);
    s.from = layout.row<TNumEdit>(4, "recTimeFromLabel", "recTimeFromEdit", 60, 202612);
    s.till = layout.row<TNumEdit>(5, "recTimeToLabel", "recTimeToEdit", 60, 202613);
    for (TNumEdit* age : {s.from, s.till}) {
        age->setMaxLength(5);
        age->SetMaxValue(150);
    }
    s.time = layout.secondColumnRow<ui::Edit>(0, "recTimeTimeLabel", "recTimeTimeEdit", 100, 202614);
    s.date = layout.secondColumnRow<ui::DatePicker>(1, "recTimeDateLabel", "recTimeDateEdit", 120, 202615);
    s.date->setDisplayFormat("dd-MM-yyyy");
    s.rinkCombo = layout.secondColumnRow<ui::ComboBox>(2, "recTimeIcerinkLabel", "recTimeIcerinkCombo", 220, 202616);
    s.holder = layout.secondColumnRow<ui::Edit>(3, "recTimePersonLabel", "recTimeRecordHolder", 220, 202617);
    s.holder->setMaxLength(25);
    s.countryCombo =
        layout.secondColumnRow<ui::ComboBox>(4, "recTimeCountryLabel", "recTimeCountryCombo", 220, 202619);
    s.countryCombo->setComboStyle(ui::ComboStyle::DropDown);
    s.countryCombo->setCharCase(ui::CharCase::UpperCase);
    s.comment = layout.secondColumnRow<ui::Edit>(5, "recTimeCommentLabel", "recTimeCommentEdit", 220, 202623);
    s.comment->setMaxLength(25);
    return s;
}

} // namespace

LogicRecordTimeEdit::LogicRecordTimeEdit(bool rink)
    : LogicEditPage(rink ? RINK_RECORDS_PAGE : GLOBAL_RECORDS_PAGE, ControlAccessor->session->recordTimes),
      recordTimesControl(ControlAccessor->session->recordTimes), rinkRecords(rink), controls(useSheet(buildSheet))
{
    // Track records need right 1, the others right 2. Without it the page still opens, but
    // fillPageItems disables the whole sheet.
    readOnly = !ControlAccessor->isFunctionAllowed(rink ? 1 : 2);
    // The type: always a track record on the rink page; the third item is read as national.
    if (rinkRecords)
        bindItemCode(&RecordTimeDataRec::recRecordType, controls.typeCombo, {}, RECORDTIME_TRACK);
    else
        bindItemCode(&RecordTimeDataRec::recRecordType, controls.typeCombo,
                     {RECORDTIME_WORLD, RECORDTIME_NATIONAL, RECORDTIME_NATIONAL}, RECORDTIME_NATIONAL);
    bindLeadingNumber(&RecordTimeDataRec::recDistance, controls.distanceCombo, 9);
    bindItem(&RecordTimeDataRec::recGender, controls.genderCombo, ItemRead::FirstOrOther);
    bindText(&RecordTimeDataRec::recRecordCode, controls.code);
    bindNumber(&RecordTimeDataRec::recAgeFrom, controls.from);
    bindNumber(&RecordTimeDataRec::recAgeTill, controls.till);
    bindTime(&RecordTimeDataRec::recFinalTime, controls.time, 9);
    bindDate(&RecordTimeDataRec::recDate, controls.date);
    // The box is handed over as a function because icerinkCombo is still null here and changes
    // with makeCombos and releaseCombos; a pointer taken now would stay null.
    bindHandle(&RecordTimeDataRec::recIcerinkID, [this]() -> LogicDefaultComboBox* { return icerinkCombo; });
    bindText(&RecordTimeDataRec::recRecordHolder, controls.holder);
    bindEditText(&RecordTimeDataRec::recHolderCountry, controls.countryCombo, 3);
    bindText(&RecordTimeDataRec::recComment, controls.comment);

    // A check yields true when the input is refused. "500" passes, while an empty text, "0", "-5"
    // and "500 m" give message 8202.
    checks.push_back({[this] {
                          const QString text = controls.distanceCombo->currentText();
                          bool ok = false;
                          return text.isEmpty() || text.toInt(&ok) <= 0 || !ok;
                      },
                      8202});
    checkFilled(controls.code, 8200);
    checkChosen(controls.genderCombo, 8201);
    // Equal ages pass, so 15 to 15 is a valid range and 16 to 15 is refused. The record is
    // compared, not the controls, so it must have been filled from them before.
    checks.push_back({[this] { return record.recAgeFrom > record.recAgeTill; }, 8203});
    checkTime(&RecordTimeDataRec::recFinalTime, 202306);
    // Every store is checked against the other records of the slot, whichever field changed.
    duplicates.push_back({[] { return true; },
                          [this](int&) {
                              // A stored record hands over its own key, so that it can be told
                              // from the others of the slot; a new one has none yet and hands over
                              // an empty text.
                              std::string own = isNewRecord ? std::string() : shownKey();
                              return recordTimesControl->recordExists(&record, own.data());
                          },
                          8278, 8279});

    store.initNew = [this] {
        recordTimesControl->initNewDataRec(&record, rinkRecords ? RECORDTIME_TRACK : RECORDTIME_WORLD);
    };
    storeByRow(recordTimesControl);
    createWithHandle(recordTimesControl);
    keysByHandle(recordTimesControl);
}

LogicRecordTimeEdit::~LogicRecordTimeEdit()
{
    // The page can end with the box still there or after releaseCombos has set the pointer to
    // null; delete accepts both.
    delete icerinkCombo;
}

int LogicRecordTimeEdit::activate(int& err)
{
    TovoInstanceInfoStruct info{};
    ControlAccessor->getDatabaseInfo(&info, nullptr, err);
    // listSelection hands out this handle, so it has to be filled before the base class activates
    // the page.
    copyField(ownIcerinkID, info.ownIcerinkID);
    return LogicEditPage::activate(err);
}

void LogicRecordTimeEdit::makeCombos()
{
    fillComboTexts(ControlAccessor->session->validDistance, controls.distanceCombo, 0, 0, COMBO_CONTEXT, "", "");
    fillComboTexts(ControlAccessor->session->country, controls.countryCombo, 0, 0, COMBO_CONTEXT, "", "");
    // A box left from an earlier call is deleted first, so calling this again without
    // releaseCombos in between loses no object.
    delete icerinkCombo;
    icerinkCombo = new LogicIcerinkComboBox(controls.rinkCombo, ControlAccessor->session);
}

void LogicRecordTimeEdit::releaseCombos()
{
    delete icerinkCombo;
    // With the pointer at null, the function bound to recIcerinkID yields null afterwards and not
    // a deleted box.
    icerinkCombo = nullptr;
    sheet->setEnabled(true);
}

void LogicRecordTimeEdit::fillLanguageItems()
{
    // Clearing the box drops the choice. The position can be put back because a change of language
    // alters the texts but not their order.
    const int chosen = controls.typeCombo->itemIndex();
    controls.typeCombo->clear();
    for (int i = 0; i < 3; ++i)
        controls.typeCombo->addItem(ControlAccessor->text(TYPE_TEXTS[i]), i);
    controls.typeCombo->setItemIndex(chosen);
    fillGenderCombo(controls.genderCombo);
}

void LogicRecordTimeEdit::fillPageItems()
{
    sheet->setEnabled(!readOnly);
    controls.typeCombo->setEnabled(!rinkRecords);
}

void LogicRecordTimeEdit::recordShown()
{
    // On the track page a record that already has a rink keeps it; only one with an empty handle
    // can be given a rink. On the other page the box stays open.
    controls.rinkCombo->setEnabled(!(rinkRecords && !handlesEqual(record.recIcerinkID, "")));
}
