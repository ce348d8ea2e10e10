/*
 * Answers the base grid's questions about editors from per-column settings, then lets the event
 * handlers adjust style and pick list for the single cell. Settings are created only through
 * GetItemProp(); the overrides look them up with existingProp() and use defaults where there are
 * none.
 */
#include "desk/shell/Qvstringgrid.h"

#include "desk/ui/StringGridDelegate.h"

TQVStringGrid::TQVStringGrid(QWidget* parent, const QString& name) : ui::StringGrid(parent, name) {}

TQVStringGrid::~TQVStringGrid()
{
    columnProps_.clear();  // the settings go; their pick lists belong to the pages
}

TQVColumnProp* TQVStringGrid::GetItemProp(int column)
{
    if (column < 0)
        return nullptr;
    // Column 4 on an empty grid makes five slots, four of them null. Growth moves only the smart
    // pointers, so settings handed out earlier stay valid.
    if (columnProps_.size() < size_t(column) + 1)
        columnProps_.resize(size_t(column) + 1);
    if (!columnProps_[size_t(column)])
        columnProps_[size_t(column)] = std::make_unique<TQVColumnProp>(this);
    return columnProps_[size_t(column)].get();
}

TQVColumnProp* TQVStringGrid::existingProp(int column) const
{
    if (column < 0 || size_t(column) >= columnProps_.size())
        return nullptr;
    return columnProps_[size_t(column)].get();
}

void TQVStringGrid::SetDropDownRowCount(int rows)
{
    dropdownRowCount_ = rows;
    // An editor already open is updated too; later ones ask pickListRowCount().
    if (QWidget* editor = currentEditor())
        ui::StringGridDelegate::setEditorDropDownRows(editor, rows);
}

void TQVStringGrid::SetOnEditButtonClick(ui::NotifyEvent handler)
{
    OnEditButtonClick = std::move(handler);  // the open editor's button calls through it too
}

void TQVStringGrid::ColumnListGetItems(int col, int row, QStringList& items)
{
    const TQVColumnProp* prop = existingProp(col);
    if (prop && prop->PickList)
        items = *prop->PickList;
    else
        items.clear();
    // Runs even without a pick list, so a handler can fill the empty one.
    if (OnGetPickListItems)
        OnGetPickListItems(col, row, items);
}

ui::TEditStyle TQVStringGrid::getEditStyle(int col, int row)
{
    const TQVColumnProp* prop = existingProp(col);
    ui::TEditStyle style = prop ? prop->EditStyle : ui::esSimple;
    if (OnGetEditStyle)
        OnGetEditStyle(this, col, row, style);
    return style;
}

bool TQVStringGrid::canEditModify()
{
    if (!ui::StringGrid::canEditModify())
        return false;
    // The base grid's refusal wins; ReadOnly is then checked for the current column only.
    const TQVColumnProp* prop = existingProp(col());
    return !(prop && prop->ReadOnly);
}

void TQVStringGrid::getPickListItems(int col, int row, QStringList& items)
{
    ColumnListGetItems(col, row, items);
}

void TQVStringGrid::editButtonClicked()
{
    if (OnEditButtonClick)
        OnEditButtonClick(this);
}
