#include "admin/Logicrecordtimeedit.h"

#include "db/TovoSessionControl.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoValidDistanceSessionControl.h"
#include "ui/SheetLayout.h"

namespace {

constexpr LogicRecordEdit::PageForm pageForm(bool rink)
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

const LogicRecordEdit::PageForm RINK_RECORDS_PAGE = pageForm(true);
const LogicRecordEdit::PageForm GLOBAL_RECORDS_PAGE = pageForm(false);

// The items of the type combo, for type 0, 1 and 2.
constexpr int TYPE_TEXTS[] = {202608, 202607, 202606};
// The list context of both combo boxes filled from lists.
constexpr const char* COMBO_CONTEXT = "Recordtime distances combo";

void buildSheet(ui::SheetLayout& layout)
{
    // Two columns of six rows.
    auto right = [&layout](auto* control, int row, const char* labelName) {
        QLabel* label = layout.sheet()->findChild<QLabel*>(labelName);
        label->move(label->x() + 360, ui::SheetLayout::TOP + row * ui::SheetLayout::ROW_PITCH + 3);
        control->move(control->x() + 360, ui::SheetLayout::TOP + row * ui::SheetLayout::ROW_PITCH);
        return control;
    };
    layout.row<ui::ComboBox>(0, "recTimeTypeLabel", "recTimeTypeCombo", 160);
    auto* distance = layout.row<ui::ComboBox>(1, "recTimeDistanceLabel", "recTimeDistanceCombo", 90);
    distance->setComboStyle(ui::ComboStyle::DropDown);
    distance->setAutoDropDown(true);
    layout.row<ui::ComboBox>(2, "recTimeGenderLabel", "recTimeGenderCombo", 120);
    auto* code = layout.row<ui::Edit>(3, "recTimeCodeLabel", "recTimeCodeEdit", 60);
    code->setCharCase(ui::CharCase::UpperCase);
    code->setMaxLength(4);
    for (const auto& [row, name] : {std::pair{4, "recTimeFrom"}, {5, "recTimeTo"}}) {
        auto* age = layout.row<TNumEdit>(row, QString(name) + "Label", QString(name) + "Edit", 60);
        age->setMaxLength(5);
        age->SetMaxValue(150);
    }
    right(layout.row<ui::Edit>(0, "recTimeTimeLabel", "recTimeTimeEdit", 100), 0, "recTimeTimeLabel");
    auto* date = right(layout.row<ui::DatePicker>(1, "recTimeDateLabel", "recTimeDateEdit", 120), 1, "recTimeDateLabel");
    date->setDisplayFormat("d-M-yyyy");
    right(layout.row<ui::ComboBox>(2, "recTimeIcerinkLabel", "recTimeIcerinkCombo", 220), 2, "recTimeIcerinkLabel");
    right(layout.row<ui::Edit>(3, "recTimePersonLabel", "recTimeRecordHolder", 220), 3, "recTimePersonLabel")
        ->setMaxLength(25);
    auto* country = right(layout.row<ui::ComboBox>(4, "recTimeCountryLabel", "recTimeCountryCombo", 220), 4,
                          "recTimeCountryLabel");
    country->setComboStyle(ui::ComboStyle::DropDown);
    country->setCharCase(ui::CharCase::UpperCase);
    right(layout.row<ui::Edit>(5, "recTimeCommentLabel", "recTimeCommentEdit", 220), 5, "recTimeCommentLabel")
        ->setMaxLength(25);
}

// The leading decimal number of the first chars characters of the text (0 without digits).
int leadingNumber(const QString& text, int chars)
{
    const std::string bytes = ui::AnsiText::fromQt(text.left(chars));
    return atolInt(bytes.c_str());
}

} // namespace

LogicRecordTimeEdit::LogicRecordTimeEdit(bool rink)
    : LogicRecordPage(rink ? RINK_RECORDS_PAGE : GLOBAL_RECORDS_PAGE, ControlAccessor->session->recordTimes),
      recordTimesControl(ControlAccessor->session->recordTimes), rinkRecords(rink)
{
    readOnly = !ControlAccessor->isFunctionAllowed(rink ? 1 : 2);
    useSheet(buildSheet);
    typeCombo = control<ui::ComboBox>("recTimeTypeCombo");
    distanceCombo = control<ui::ComboBox>("recTimeDistanceCombo");
    genderCombo = control<ui::ComboBox>("recTimeGenderCombo");
    countryCombo = control<ui::ComboBox>("recTimeCountryCombo");
    rinkCombo = control<ui::ComboBox>("recTimeIcerinkCombo");
    auto* code = control<ui::Edit>("recTimeCodeEdit");
    auto* from = control<TNumEdit>("recTimeFromEdit");
    auto* till = control<TNumEdit>("recTimeToEdit");
    const std::pair<const char*, int> labels[] = {
        {"recTimeTypeLabel", 202605},     {"recTimeDistanceLabel", 202609}, {"recTimeGenderLabel", 202610},
        {"recTimeCodeLabel", 202611},     {"recTimeFromLabel", 202612},     {"recTimeToLabel", 202613},
        {"recTimeTimeLabel", 202614},     {"recTimeDateLabel", 202615},     {"recTimeIcerinkLabel", 202616},
        {"recTimePersonLabel", 202617},   {"recTimeCountryLabel", 202619},  {"recTimeCommentLabel", 202623}};
    for (const auto& [name, id] : labels)
        addText(control<QWidget>(name), id);

    // The type: always a track record on the rink page; the third item is read as national.
    fields.push_back({[this] { typeCombo->setItemIndex(record.recRecordType); },
                      [this] {
                          if (rinkRecords) {
                              record.recRecordType = RECORDTIME_TRACK;
                              return;
                          }
                          const int item = typeCombo->itemIndex();
                          record.recRecordType = item == 0 ? RECORDTIME_WORLD : RECORDTIME_NATIONAL;
                      },
                      [this] { return record.recRecordType != storedRecord.recRecordType; }});
    fields.push_back({[this] { distanceCombo->setEditText(QString::number(record.recDistance)); },
                      [this] { record.recDistance = leadingNumber(distanceCombo->currentText(), 9); },
                      [this] { return record.recDistance != storedRecord.recDistance; }});
    bindItem(&RecordTimeDataRec::recGender, genderCombo, ItemRead::FirstOrOther);
    bindText(&RecordTimeDataRec::recRecordCode, code);
    bindNumber(&RecordTimeDataRec::recAgeFrom, from);
    bindNumber(&RecordTimeDataRec::recAgeTill, till);
    bindTime(&RecordTimeDataRec::recFinalTime, control<ui::Edit>("recTimeTimeEdit"), 9);
    bindDate(&RecordTimeDataRec::recDate, control<ui::DatePicker>("recTimeDateEdit"));
    bindHandle(&RecordTimeDataRec::recIcerinkID, [this]() -> LogicDefaultComboBox* { return icerinkCombo; });
    bindText(&RecordTimeDataRec::recRecordHolder, control<ui::Edit>("recTimeRecordHolder"));
    fields.push_back({[this] { countryCombo->setEditText(ui::AnsiText::toQt(record.recHolderCountry)); },
                      [this] {
                          const std::string typed = ui::AnsiText::fromQt(countryCombo->currentText().left(3));
                          copyField(record.recHolderCountry, typed.c_str());
                      },
                      [this] { return std::strcmp(record.recHolderCountry, storedRecord.recHolderCountry) != 0; }});
    bindText(&RecordTimeDataRec::recComment, control<ui::Edit>("recTimeCommentEdit"));

    checks.push_back({[this] {
                          const QString text = distanceCombo->currentText();
                          bool ok = false;
                          return text.isEmpty() || text.toInt(&ok) <= 0 || !ok;
                      },
                      8202});
    checkFilled(code, 8200);
    checkChosen(genderCombo, 8201);
    checks.push_back({[this] { return record.recAgeFrom > record.recAgeTill; }, 8203});
    checkTime(&RecordTimeDataRec::recFinalTime, 202306);
    // Every store is checked against the other records of the slot, whichever field changed.
    duplicates.push_back({[] { return true; },
                          [this](int&) {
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
    delete icerinkCombo;
}

int LogicRecordTimeEdit::activate(int& err)
{
    TovoInstanceInfoStruct info{};
    ControlAccessor->getDatabaseInfo(&info, nullptr, err);
    copyField(ownIcerinkID, info.ownIcerinkID);
    return LogicRecordPage::activate(err);
}

void LogicRecordTimeEdit::makeCombos()
{
    fillComboTexts(ControlAccessor->session->validDistance, distanceCombo, 0, 0, COMBO_CONTEXT, "", "");
    fillComboTexts(ControlAccessor->session->country, countryCombo, 0, 0, COMBO_CONTEXT, "", "");
    delete icerinkCombo;
    icerinkCombo = new LogicIcerinkComboBox(rinkCombo, ControlAccessor->session);
}

void LogicRecordTimeEdit::releaseCombos()
{
    delete icerinkCombo;
    icerinkCombo = nullptr;
    sheet->setEnabled(true);
}

void LogicRecordTimeEdit::fillLanguageItems()
{
    const int chosen = typeCombo->itemIndex();
    typeCombo->clear();
    for (int i = 0; i < 3; ++i)
        typeCombo->addItem(ControlAccessor->text(TYPE_TEXTS[i]), i);
    typeCombo->setItemIndex(chosen);
    fillGenderCombo(genderCombo);
}

void LogicRecordTimeEdit::fillPageItems()
{
    sheet->setEnabled(!readOnly);
    typeCombo->setEnabled(!rinkRecords);
}

void LogicRecordTimeEdit::recordShown()
{
    rinkCombo->setEnabled(!(rinkRecords && !handlesEqual(record.recIcerinkID, "")));
}
