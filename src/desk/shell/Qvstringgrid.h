#pragma once
// The string grid of the pages with settings per column: the editor's style (simple,
// ellipsis button, pick list), the pick list's values and read-only columns, plus events
// that refine the style and the pick list per cell.
#include "desk/ui/StringGrid.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TQVStringGrid;

// The settings of one column.
class TQVColumnProp {
public:
    explicit TQVColumnProp(TQVStringGrid* grid) : grid_(grid) {}
    TQVStringGrid* grid() const { return grid_; }

    ui::TEditStyle EditStyle = ui::esSimple;
    // The values of the pick list; not owned (the page that sets it keeps it alive).
    QStringList* PickList = nullptr;
    // Typing cannot change the column's cells (a pick list still can).
    bool ReadOnly = false;

private:
    TQVStringGrid* grid_;
};

using TQVColumnProps = std::vector<std::unique_ptr<TQVColumnProp>>;

class TQVStringGrid : public ui::StringGrid {
    Q_OBJECT
public:
    explicit TQVStringGrid(QWidget* parent = nullptr, const QString& name = QString());
    ~TQVStringGrid() override;

    // The settings of a column, made when it has none yet; slots up to it are added empty.
    TQVColumnProp* GetItemProp(int column);
    const TQVColumnProps& ColumnProps() const { return columnProps_; }

    int DropdownRowCount() const { return dropdownRowCount_; }
    void SetDropDownRowCount(int rows);
    void SetOnEditButtonClick(ui::NotifyEvent handler);

    // The ellipsis button of an editor was clicked.
    ui::NotifyEvent OnEditButtonClick;
    // May change the style that the column gives a cell.
    std::function<void(QObject* sender, int col, int row, ui::TEditStyle& style)> OnGetEditStyle;
    // May change the pick list that the column gives a cell.
    std::function<void(int col, int row, QStringList& items)> OnGetPickListItems;

    // The column's pick list (a copy; empty without one), then OnGetPickListItems.
    void ColumnListGetItems(int col, int row, QStringList& items);

    ui::TEditStyle getEditStyle(int col, int row) override;
    bool canEditModify() override;
    void getPickListItems(int col, int row, QStringList& items) override;
    int pickListRowCount() const override { return dropdownRowCount_; }
    void editButtonClicked() override;

private:
    TQVColumnProp* existingProp(int column) const;
    TQVColumnProps columnProps_;
    int dropdownRowCount_ = 8;
};
