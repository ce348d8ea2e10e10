#pragma once
// The string grid of the pages: cells addressed by column and row (row 0 and column 0 are
// the fixed title cells unless told otherwise), an in-place editor (simple, with an
// ellipsis button or with a pick list), optionally shown always, a veto on every move of
// the current cell, and the editor's text reported at every keystroke.
// Mouse positions of the events are in the cell area's coordinates.
#include "desk/ui/ControlEvents.h"

#include <QPointer>
#include <QTableView>

namespace ui {

class StringGridModel;
class StringGridDelegate;

enum TEditStyle { esSimple, esEllipsis, esPickList };

class StringGrid : public ControlEvents<QTableView> {
    Q_OBJECT
public:
    explicit StringGrid(QWidget* parent = nullptr, const QString& name = QString());
    ~StringGrid() override;

    int colCount() const;
    void setColCount(int n);
    int rowCount() const;
    void setRowCount(int n);
    int fixedCols() const;
    void setFixedCols(int n);
    int fixedRows() const;
    void setFixedRows(int n);

    QString cells(int col, int row) const;
    void setCells(int col, int row, const QString& text);

    int defaultColWidth() const { return defaultColWidth_; }
    void setDefaultColWidth(int w);
    int defaultRowHeight() const { return defaultRowHeight_; }
    void setDefaultRowHeight(int h);
    int colWidths(int col) const { return columnWidth(col); }
    void setColWidths(int col, int w) { setColumnWidth(col, w); }
    int rowHeights(int row) const { return rowHeight(row); }
    void setRowHeights(int row, int h) { setRowHeight(row, h); }

    // The current cell.
    int col() const;
    int row() const;
    void setCol(int col) { setCurrentCell(col, row()); }
    void setRow(int row) { setCurrentCell(col(), row); }
    // Moves the current cell (after asking OnSelectCell); false when refused or impossible.
    bool setCurrentCell(int col, int row);

    // Options: cells may be edited; the editor is shown whenever a cell is current.
    bool editing() const;
    void setEditing(bool on);
    bool alwaysShowEditor() const { return alwaysShowEditor_; }
    void setAlwaysShowEditor(bool on);
    // The editor is open.
    bool editorMode() const;
    void showEditor();
    void hideEditor();

    // Typed text never moves the current cell (a grid does not search its cells).
    void keyboardSearch(const QString& search) override;

    // The cell at a point of the cell area; false outside the cells.
    bool mouseToCell(const QPoint& pos, int& col, int& row) const;

    NotifyEvent OnClick;
    NotifyEvent OnDblClick;
    SelectCellEvent OnSelectCell;
    SetEditTextEvent OnSetEditText;
    GetEditTextEvent OnGetEditText;

    // What the editor of a cell offers; grids with column settings refine these.
    virtual TEditStyle getEditStyle(int col, int row);
    // Whether the editor of the current cell may change its text (the list of a pick-list
    // editor still can).
    virtual bool canEditModify();
    virtual void getPickListItems(int col, int row, QStringList& items);
    virtual int pickListRowCount() const { return 8; }
    // The ellipsis button of the editor was clicked.
    virtual void editButtonClicked() {}

    // From the editor: its text changed (stores it in the cell and tells OnSetEditText).
    void editorTextChanged(int col, int row, const QString& text);
    // From the editor: a key went down in target (the editor or its inner edit). True when
    // the key is dealt with: a handler consumed it, it moved the cursor (arrows up and down,
    // page keys), or a handler's replacement was typed into target instead.
    bool editorKey(QKeyEvent* e, QObject* target);
    // From the editor: leave the grid for the next (or previous) control, as Tab does.
    void leaveByTab(bool forward);
    // The editor open on the current cell, or null.
    QWidget* currentEditor() const;
    // From the delegate: an editor was made.
    void editorCreated(QWidget* editor);

protected:
    virtual bool selectCell(int col, int row);

    // A key that came up from the editor has met the page's handlers there already.
    void keyPressEvent(QKeyEvent* e) override;
    // A typed key may open the editor and be handed on to it.
    void controlKeyPress(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    // The editor shows again when the grid takes the focus.
    void focusInEvent(QFocusEvent* e) override;
    // The focus moving into the grid's own editor is no leaving.
    void doExit() override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void updateEditTriggers();
    void ensureCurrentCell();
    void reopenEditorLater();
    StringGridModel* model_;
    StringGridDelegate* delegate_;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    bool alwaysShowEditor_ = false;
    bool suppressReopen_ = false;
    bool pressedOnCurrent_ = false;
    QPointer<QWidget> editor_;
    const QKeyEvent* routedByEditor_ = nullptr;
    quint64 routedStamp_ = 0;
    bool replaying_ = false;
    const QKeyEvent* routedByGrid_ = nullptr;
};

} // namespace ui
