#include "admin/Logiccategoryedit.h"

#include "db/TovoSessionControl.h"
#include "ui/SheetLayout.h"

namespace {

const LogicRecordEdit::PageForm CATEGORY_PAGE = {
    .sheetName = "categoryTab",
    .firstInput = "categoryCodeEdit",
    .listContext = "Category selection listbox",
    .listInfoKind = 1,
    .helpFile = "CategoryEdit.html",
    .titleStored = 202100,
    .titleNew = 202101,
    .sheetCaption = 202102,
    .titleBox = 202110,
    .saveTitle = "LbCategory data",
    .saveNewText = "saving new LbCategory data",
    .saveText = "saving LbCategory data",
    .switchTitle = "switching LbCategory",
    .switchRefusedText = "switching between LbCategories",
    .switchReadText = "getting other LbCategory",
    .checkMessage = LogicRecordEdit::CheckMessage::InputErrorUnderNumber,
};

void buildSheet(ui::SheetLayout& layout)
{
    for (const auto& [row, name] : {std::pair{0, "categoryCode"}, {1, "categoryDisplayAs"}}) {
        auto* code = layout.row<ui::Edit>(row, QString(name) + "Label", QString(name) + "Edit", 60);
        code->setCharCase(ui::CharCase::UpperCase);
        code->setMaxLength(3);
    }
    layout.row<ui::ComboBox>(2, "categoryGenderLabel", "categoryGenderCombo", 120);
    for (const auto& [row, name] : {std::pair{3, "categoryFromAge"}, {4, "categoryToAge"}}) {
        auto* age = layout.row<TNumEdit>(row, QString(name) + "Label", QString(name) + "Edit", 60);
        age->setMaxLength(5);
        age->SetMinValue(0);
        age->SetMaxValue(150);
    }
    for (const auto& [row, name] : {std::pair{5, "categoryDescr"}, {6, "cat2Descr"}, {7, "cat1Descr"}})
        layout.row<ui::Edit>(row, QString(name) + "Label", QString(name) + "Edit", 260)->setMaxLength(25);
    // The code's exit and the gender's exit and choice reach the page.
    auto completed = [](QObject* sender) { ControlAccessor->OnEditCompleted(sender); };
    layout.sheet()->findChild<ui::Edit*>("categoryCodeEdit")->OnExit = completed;
    auto* gender = layout.sheet()->findChild<ui::ComboBox*>("categoryGenderCombo");
    gender->OnExit = completed;
    gender->OnSelect = completed;
}

} // namespace

LogicCategoryEdit::LogicCategoryEdit()
    : LogicRecordPage(CATEGORY_PAGE, ControlAccessor->session->category),
      categoryControl(ControlAccessor->session->category)
{
    useSheet(buildSheet);
    categoryCodeEdit = control<ui::Edit>("categoryCodeEdit");
    categoryDisplayAsEdit = control<ui::Edit>("categoryDisplayAsEdit");
    categoryGenderCombo = control<ui::ComboBox>("categoryGenderCombo");
    auto* from = control<TNumEdit>("categoryFromAgeEdit");
    auto* till = control<TNumEdit>("categoryToAgeEdit");
    const std::pair<const char*, int> labels[] = {
        {"categoryCodeLabel", 202103},    {"categoryGenderLabel", 202104}, {"categoryFromAgeLabel", 202107},
        {"categoryToAgeLabel", 202108},   {"categoryDescrLabel", 202109},  {"cat2DescrLabel", 202111},
        {"cat1DescrLabel", 202112},       {"categoryDisplayAsLabel", 202113}};
    for (const auto& [name, id] : labels)
        addText(control<QWidget>(name), id);

    bindText(&CategoryDataRec::lbcCategoryCode, categoryCodeEdit);
    bindText(&CategoryDataRec::lbcDisplayAs, categoryDisplayAsEdit);
    bindItem(&CategoryDataRec::lbcGender, categoryGenderCombo, ItemRead::FirstOrOther);
    bindNumber(&CategoryDataRec::lbcAgeFrom, from);
    bindNumber(&CategoryDataRec::lbcAgeTill, till);
    bindText(&CategoryDataRec::lbcDescCategory, control<ui::Edit>("categoryDescrEdit"));
    bindText(&CategoryDataRec::lbcDescCategory2, control<ui::Edit>("cat2DescrEdit"));
    bindText(&CategoryDataRec::lbcDescCategory1, control<ui::Edit>("cat1DescrEdit"));

    checkFilled(categoryCodeEdit, 8139);
    checkChosen(categoryGenderCombo, 8140);
    checkWholeNumber(from, 8141);
    checkWholeNumber(till, 8142);
    checkUnique(&CategoryDataRec::lbcCategoryCode,
                [this](int& err) { return categoryControl->codeExists(record.lbcCategoryCode, err); }, 8144, 8143);

    store.initNew = [this] {
        record = CategoryDataRec{};
        record.lbcGender = GENDER_MALE;
    };
    storeByRow(categoryControl);
    createWithHandle(categoryControl);
    keysByHandle(categoryControl);
}

void LogicCategoryEdit::onEditCompleted(QObject* sender)
{
    if (sender == categoryCodeEdit && categoryDisplayAsEdit->text().isEmpty())
        categoryDisplayAsEdit->setText(categoryCodeEdit->text());
}

void LogicCategoryEdit::fillLanguageItems()
{
    fillGenderCombo(categoryGenderCombo);
}
