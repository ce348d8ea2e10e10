/*
 * Sets up the page on which age categories are edited, from the form description and the sheet of
 * inputs to the bindings, checks and storage calls. The sheet is built before the constructor body
 * runs, so the bindings can take its controls directly. Exit and selection events go through the
 * shared ControlAccessor, and onEditCompleted uses the one from the code input to prefill the
 * display code.
 */
#include "desk/admin/Logiccategoryedit.h"

#include "db/TovoSessionControl.h"

#include <tuple>

namespace {

const LogicPageBase::PageForm CATEGORY_PAGE = {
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
    .checkMessage = LogicPageBase::CheckMessage::InputErrorUnderNumber,
};

LogicCategoryEdit::Sheet buildSheet(ui::SheetLayout& layout)
{
    LogicCategoryEdit::Sheet s{};
    s.code = layout.row<ui::Edit>(0, "categoryCodeLabel", "categoryCodeEdit", 60, 202103);
    s.displayAs = layout.row<ui::Edit>(1, "categoryDisplayAsLabel", "categoryDisplayAsEdit", 60, 202113);
    // Both inputs share one limit of three upper-case characters, so a code copied into the
    // display code always fits.
    for (ui::Edit* code : {s.code, s.displayAs}) {
        code->setCharCase(ui::CharCase::UpperCase);
        code->setMaxLength(3);
    }
    s.gender = layout.row<ui::ComboBox>(2, "categoryGenderLabel", "categoryGenderCombo", 120, 202104);
    s.fromAge = layout.row<TNumEdit>(3, "categoryFromAgeLabel", "categoryFromAgeEdit", 60, 202107);
    s.toAge = layout.row<TNumEdit>(4, "categoryToAgeLabel", "categoryToAgeEdit", 60, 202108);
    // Both ends of the age range accept 0 to 150.
    for (TNumEdit* age : {s.fromAge, s.toAge}) {
        age->setMaxLength(5);
        age->SetMinValue(0);
        age->SetMaxValue(150);
    }
    // The full description, then its one- and its two-character form.
    const std::tuple<int, const char*, int> descriptions[] = {
        {5, "categoryDescr", 202109}, {6, "cat1Descr", 202112}, {7, "cat2Descr", 202111}};
    // The position in the table decides the slot in the sheet, and the constructor binds the slots
    // by index. For i = 1 the row is 6, the names are cat1DescrLabel and cat1DescrEdit, and the
    // input ends up bound to lbcDescCategory1. Reordering the table without the bindings would
    // store texts in the wrong fields.
    for (int i = 0; i < 3; ++i) {
        const auto& [row, name, text] = descriptions[i];
        s.descriptions[i] = layout.row<ui::Edit>(row, QString(name) + "Label", QString(name) + "Edit", 260, text);
        s.descriptions[i]->setMaxLength(25);
    }
    // The code's exit and the gender's exit and choice reach the page.
    auto completed = [](QObject* sender) { ControlAccessor->OnEditCompleted(sender); };
    s.code->OnExit = completed;
    s.gender->OnExit = completed;
    s.gender->OnSelect = completed;
    return s;
}

} // namespace

LogicCategoryEdit::LogicCategoryEdit()
    : LogicEditPage(CATEGORY_PAGE, ControlAccessor->session->category),
      categoryControl(ControlAccessor->session->category), controls(useSheet(buildSheet))
{
    bindText(&CategoryDataRec::lbcCategoryCode, controls.code);
    bindText(&CategoryDataRec::lbcDisplayAs, controls.displayAs);
    bindItem(&CategoryDataRec::lbcGender, controls.gender, ItemRead::FirstOrOther);
    bindNumber(&CategoryDataRec::lbcAgeFrom, controls.fromAge);
    bindNumber(&CategoryDataRec::lbcAgeTill, controls.toAge);
    bindText(&CategoryDataRec::lbcDescCategory, controls.descriptions[0]);
    bindText(&CategoryDataRec::lbcDescCategory1, controls.descriptions[1]);
    bindText(&CategoryDataRec::lbcDescCategory2, controls.descriptions[2]);

    checkFilled(controls.code, 8139);
    checkChosen(controls.gender, 8140);
    checkWholeNumber(controls.fromAge, 8141);
    checkWholeNumber(controls.toAge, 8142);
    // The lambda reads the code from the record when the check runs, not when it is registered
    // here.
    checkUnique(&CategoryDataRec::lbcCategoryCode,
                [this](int& err) { return categoryControl->codeExists(record.lbcCategoryCode, err); }, 8144, 8143);

    // The gender is set after the clearing, which would otherwise overwrite it, so a new category
    // starts as male.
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
    // Only an empty display code is filled, so a text the user chose is kept. Leaving the code
    // input with M40 puts M40 into both; changing the code to M45 afterwards leaves the display
    // code at M40. Events from the gender input also arrive here and change nothing.
    if (sender == controls.code && controls.displayAs->text().isEmpty())
        controls.displayAs->setText(controls.code->text());
}

void LogicCategoryEdit::fillLanguageItems()
{
    // The gender input belongs to the sheet and exists from construction on, so no null test is
    // needed.
    fillGenderCombo(controls.gender);
}
