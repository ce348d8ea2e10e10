/*
 * Finds or makes a tab sheet on a form, together with the resource object kept as its direct
 * child, and places labels in rows by pixel arithmetic.
 */
#include "desk/ui/SheetLayout.h"

#include <cstdio>
#include <cstdlib>

namespace ui {

SheetResource::SheetResource(TabSheet* sheet) : QObject(sheet) {}

SheetLayout::SheetLayout(Form* form, const QString& sheetName) : sheet_(form->control<TabSheet>(sheetName))
{
    if (!sheet_) {
        sheet_ = new TabSheet(form, sheetName);
        isNew_ = true;
    }
    // Looked up apart from the sheet, because a sheet that was found may have no resource yet.
    resource_ = sheet_->findChild<SheetResource*>(QString(), Qt::FindDirectChildrenOnly);
    if (!resource_)
        resource_ = new SheetResource(sheet_);
}

const SheetResource* SheetLayout::resourceOf(Form* form, const QString& sheetName)
{
    const TabSheet* sheet = form->control<TabSheet>(sheetName);
    return sheet ? sheet->findChild<SheetResource*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void SheetLayout::wrongControls() const
{
    std::fprintf(stderr, "tab sheet %s was laid out with other controls\n", qPrintable(sheet_->objectName()));
    std::abort();
}

QLabel* SheetLayout::label(int row, const QString& labelName, const QString& designText)
{
    auto* l = new QLabel(designText, sheet_);
    l->setObjectName(labelName);
    // Row 2 starts its label at 14 + 2 * 30 + 3 = 77, three pixels below its input's top at 74.
    l->setGeometry(LABEL_LEFT, TOP + row * ROW_PITCH + 3, LABEL_WIDTH, INPUT_HEIGHT - 4);
    return l;
}

QLabel* SheetLayout::label(int row, const QString& labelName, int textId)
{
    QLabel* l = label(row, labelName);
    if (textId != 0)
        text(l, textId);
    return l;
}

} // namespace ui
