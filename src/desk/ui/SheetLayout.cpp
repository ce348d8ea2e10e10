#include "ui/SheetLayout.h"

namespace ui {

SheetLayout::SheetLayout(Form* form, const QString& sheetName) : sheet_(form->control<TabSheet>(sheetName))
{
    if (!sheet_) {
        sheet_ = new TabSheet(form, sheetName);
        isNew_ = true;
    }
}

QLabel* SheetLayout::label(int row, const QString& labelName, const QString& designText)
{
    auto* l = new QLabel(designText, sheet_);
    l->setObjectName(labelName);
    l->setGeometry(LABEL_LEFT, TOP + row * ROW_PITCH + 3, LABEL_WIDTH, INPUT_HEIGHT - 4);
    return l;
}

} // namespace ui
