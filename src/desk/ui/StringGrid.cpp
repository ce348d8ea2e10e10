/*
 * A table view whose texts and fixed cells live in a model and whose in-place editor is made by a
 * delegate. Moves by keyboard, by mouse and by setCurrentCell ask selectCell first, so a handler
 * can refuse them. A key meets the page's handlers in the grid or in the editor's event filter,
 * and remembered event pointers keep the other side from running them again. Text edited by the
 * user goes to the model at once, and an editor that is to stay shown is reopened from a zero
 * timer after it closes.
 */
#include "desk/ui/StringGrid.h"

#include "desk/ui/StringGridDelegate.h"
#include "desk/ui/StringGridModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace ui {

StringGrid::StringGrid(QWidget* parent, const QString& name)
    : ControlEvents(parent), model_(new StringGridModel(this)), delegate_(new StringGridDelegate(this))
{
    if (!name.isEmpty())
        setObjectName(name);
    setModel(model_);
    setItemDelegate(delegate_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Without this the header would apply the style's own minimum and widen very narrow columns.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setDefaultSectionSize(defaultColWidth_);
    verticalHeader()->setDefaultSectionSize(defaultRowHeight_);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Tab leaves the grid for the next control instead of stepping from cell to cell.
    setTabKeyNavigation(false);
    setWordWrap(false);
    updateEditTriggers();
    ensureCurrentCell();
}

StringGrid::~StringGrid() = default;

int StringGrid::colCount() const { return model_->cols(); }
int StringGrid::rowCount() const { return model_->rows(); }
int StringGrid::fixedCols() const { return model_->fixedCols(); }
int StringGrid::fixedRows() const { return model_->fixedRows(); }

void StringGrid::setColCount(int n)
{
    model_->setSize(n, model_->rows());
    // A new size may remove the current cell, or give a grid that had no free cell its first one.
    ensureCurrentCell();
}

void StringGrid::setRowCount(int n)
{
    model_->setSize(model_->cols(), n);
    ensureCurrentCell();
}

void StringGrid::setFixedCols(int n)
{
    model_->setFixed(n, model_->fixedRows());
    ensureCurrentCell();
}

void StringGrid::setFixedRows(int n)
{
    model_->setFixed(model_->fixedCols(), n);
    ensureCurrentCell();
}

QString StringGrid::cells(int col, int row) const
{
    return model_->cell(col, row);
}

void StringGrid::setCells(int col, int row, const QString& text)
{
    model_->setCell(col, row, text);
}

void StringGrid::setDefaultColWidth(int w)
{
    defaultColWidth_ = w;
    horizontalHeader()->setDefaultSectionSize(w);
    // The loop also overrides widths that were set column by column; the header's default alone
    // would not reach those.
    for (int c = 0; c < colCount(); ++c)
        setColumnWidth(c, w);
}

void StringGrid::setDefaultRowHeight(int h)
{
    defaultRowHeight_ = h;
    verticalHeader()->setDefaultSectionSize(h);
    for (int r = 0; r < rowCount(); ++r)
        setRowHeight(r, h);
}

int StringGrid::col() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : -1;
}

int StringGrid::row() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

// The order matters: a fixed or outside cell fails without asking the handler, the cell that is
// already current succeeds without asking, and only a real move can be vetoed. With one fixed row
// and column, (0, 3) is refused here. The selection model is set directly, which does not pass
// through moveCursor, so the handler is asked once.
bool StringGrid::setCurrentCell(int col, int row)
{
    if (col < fixedCols() || row < fixedRows() || col >= colCount() || row >= rowCount())
        return false;
    const QModelIndex target = model_->index(row, col);
    if (target == currentIndex())
        return true;
    if (!selectCell(col, row))
        return false;
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    scrollTo(target);
    return true;
}

bool StringGrid::editing() const
{
    return model_->editing();
}

void StringGrid::setEditing(bool on)
{
    model_->setEditing(on);
    updateEditTriggers();
}

void StringGrid::setAlwaysShowEditor(bool on)
{
    alwaysShowEditor_ = on;
    updateEditTriggers();
    if (on && hasFocus())
        showEditor();
}

void StringGrid::updateEditTriggers()
{
    if (!editing()) {
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        return;
    }
    // No SelectedClicked: the view opens the editor of a click on the chosen cell only after
    // the double-click time, and refuses every edit until then, so that keys typed meanwhile
    // were lost (or moved the current cell by a keyboard search). Such a click opens the
    // editor at once (mouseReleaseEvent).
    QAbstractItemView::EditTriggers t = QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                        QAbstractItemView::AnyKeyPressed;
    if (alwaysShowEditor_)
        t |= QAbstractItemView::CurrentChanged;
    setEditTriggers(t);
}

bool StringGrid::editorMode() const
{
    return currentEditor() != nullptr;
}

// The remembered editor counts only while the view is in its editing state and the column and row
// stamped on it by the delegate match the current cell. An editor that is closing, or that belongs
// to a cell just left, thus gives null.
QWidget* StringGrid::currentEditor() const
{
    QWidget* e = editor_.data();
    if (!e || state() != EditingState)
        return nullptr;
    const QModelIndex i = currentIndex();
    if (!i.isValid() || e->property("tovoGridCol").toInt() != i.column() ||
        e->property("tovoGridRow").toInt() != i.row())
        return nullptr;
    return e;
}

void StringGrid::editorCreated(QWidget* editor)
{
    editor_ = editor;
}

void StringGrid::showEditor()
{
    const QModelIndex i = currentIndex();
    // AllEditTriggers forces the edit whatever triggers are set, so this works for a click or a
    // timer too. The state test keeps a second editor from being asked for.
    if (i.isValid() && editing() && state() != EditingState)
        edit(i, AllEditTriggers, nullptr);
}

void StringGrid::hideEditor()
{
    QWidget* e = editor_.data();
    if (!e || state() != EditingState)
        return;
    // Committed before closing, since the close itself does not store the text.
    commitData(e);
    // closeEditor would otherwise queue a reopening when the editor is to stay shown, and the
    // hiding would not last.
    suppressReopen_ = true;
    closeEditor(e, QAbstractItemDelegate::NoHint);
    suppressReopen_ = false;
}

bool StringGrid::mouseToCell(const QPoint& pos, int& col, int& row) const
{
    const QModelIndex i = indexAt(pos);
    if (!i.isValid())
        return false;
    col = i.column();
    row = i.row();
    return true;
}

TEditStyle StringGrid::getEditStyle(int, int)
{
    return esSimple;
}

bool StringGrid::canEditModify()
{
    return editing();
}

void StringGrid::getPickListItems(int, int, QStringList& items)
{
    items.clear();
}

// The handler receives canSelect by reference and starts from true; without a handler each move is
// allowed.
bool StringGrid::selectCell(int col, int row)
{
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(this, col, row, canSelect);
    return canSelect;
}

void StringGrid::editorTextChanged(int col, int row, const QString& text)
{
    model_->setCell(col, row, text);
    if (OnSetEditText)
        OnSetEditText(this, col, row, text);
}

// Runs the page's handlers on a key that went down in the editor. A consumed key ends here;
// otherwise the handlers' replacement, if there is one, takes the key's place. Cursor keys then
// move the grid's current cell, another replacement is sent to target, and an unchanged key
// returns false so that the editor handles it itself.
bool StringGrid::editorKey(QKeyEvent* e, QObject* target)
{
    // A replacement typed in, or the key that opened the editor (the grid ran the handlers).
    if (replaying_ || e == routedByGrid_)
        return false;
    // Remembered in case the editor ignores the key and it travels up to keyPressEvent. The
    // pointer is compared there and not dereferenced; the timestamp tells a later event at the
    // same address apart.
    routedByEditor_ = e;
    routedStamp_ = e->timestamp();
    std::unique_ptr<QKeyEvent> replacement;
    if (routeKey(e, &replacement))
        return true;
    QKeyEvent* ev = replacement ? replacement.get() : e;
    const int k = ev->key();
    // With Alt the key stays with the editor, where Alt+Down opens a pick list.
    const bool moves = (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown) &&
                       !(ev->modifiers() & Qt::AltModifier);
    if (moves) {
        // Calls the table view directly, past this class's keyPressEvent, so that the handlers do
        // not run twice; the veto still applies through moveCursor.
        QTableView::keyPressEvent(ev);
        return true;
    }
    if (replacement) {
        // sendEvent passes through the delegate's filter and comes back into editorKey, where this
        // flag lets the replacement through unrouted.
        replaying_ = true;
        QCoreApplication::sendEvent(target, replacement.get());
        replaying_ = false;
        return true;
    }
    return false;
}

void StringGrid::leaveByTab(bool forward)
{
    focusNextPrevChild(forward);
}

void StringGrid::keyPressEvent(QKeyEvent* e)
{
    if (e == routedByEditor_ && e->timestamp() == routedStamp_) {
        // Came up from the editor, whose filter has run the handlers already.
        routedByEditor_ = nullptr;
        QTableView::keyPressEvent(e);
        return;
    }
    ControlEvents::keyPressEvent(e);
}

void StringGrid::controlKeyPress(QKeyEvent* e)
{
    // A typed key may open the editor and be handed on to it; it has been routed here already.
    routedByGrid_ = e;
    QTableView::keyPressEvent(e);
    // Cleared as soon as the call returns, because the event may be gone afterwards and its
    // address used again.
    routedByGrid_ = nullptr;
}

void StringGrid::keyboardSearch(const QString&)
{
    // A grid never moves its cursor to a cell by the text typed: a key that finds no editor
    // must not make another cell current and type into it.
}

void StringGrid::mousePressEvent(QMouseEvent* e)
{
    const QModelIndex i = indexAt(e->position().toPoint());
    // Noted before the base class moves the current cell; at the release, a first click on a cell
    // would look just like a click on the current one.
    pressedOnCurrent_ = i.isValid() && i == currentIndex();
    if (i.isValid()) {
        // Presses on title cells stop here, so they neither move the current cell nor ask the
        // handler.
        if (model_->isFixed(i.column(), i.row())) {
            e->accept();
            return;
        }
        if (i != currentIndex() && !selectCell(i.column(), i.row())) {
            e->accept();
            return;
        }
    }
    QTableView::mousePressEvent(e);
}

void StringGrid::mouseReleaseEvent(QMouseEvent* e)
{
    QTableView::mouseReleaseEvent(e);
    // A click on the cell that was current already opens its editor now, before any key.
    const bool onCurrent = pressedOnCurrent_ && indexAt(e->position().toPoint()) == currentIndex();
    pressedOnCurrent_ = false;
    // The editor opens before OnClick runs, so a click handler already finds it there.
    if (e->button() == Qt::LeftButton && onCurrent && !editorMode())
        showEditor();
    if (e->button() == Qt::LeftButton && OnClick)
        OnClick(this);
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QModelIndex i = indexAt(e->position().toPoint());
    if (i.isValid() && model_->isFixed(i.column(), i.row())) {
        e->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(e);
    if (OnDblClick)
        OnDblClick(this);
}

void StringGrid::focusInEvent(QFocusEvent* e)
{
    ControlEvents::focusInEvent(e);
    // Queued and not opened directly, so that the focus change has finished first.
    if (alwaysShowEditor_ && editing() && state() != EditingState)
        reopenEditorLater();
}

void StringGrid::doExit()
{
    // The focus moving into the grid's own editor is no leaving.
    QWidget* now = QApplication::focusWidget();
    if (now && isAncestorOf(now))
        return;
    ControlEvents::doExit();
}

// Returning the current index cancels a keyboard move. A target in the fixed cells is turned down
// without asking the handler: Up from row 1 under one title row stays in row 1.
QModelIndex StringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex next = QTableView::moveCursor(action, modifiers);
    const QModelIndex current = currentIndex();
    if (!next.isValid() || next == current)
        return next;
    if (model_->isFixed(next.column(), next.row()))
        return current;
    if (!selectCell(next.column(), next.row()))
        return current;
    return next;
}

void StringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Forgotten before the base class closes it, so that currentEditor() no longer reports it
    // during the close.
    if (editor == editor_.data())
        editor_.clear();
    QTableView::closeEditor(editor, hint);
    if (alwaysShowEditor_ && editing() && !suppressReopen_)
        reopenEditorLater();
}

void StringGrid::reopenEditorLater()
{
    QPointer<StringGrid> self(this);
    QTimer::singleShot(0, this, [self] {
        // Only while the grid itself holds the focus: a leaving by mouse or Tab closes the
        // editor, and reopening it then would pull the focus back.
        if (!self || !self->isVisible() || !self->editing() || !self->alwaysShowEditor_)
            return;
        QWidget* focus = QApplication::focusWidget();
        if (focus != self.data() && focus != self->viewport())
            return;
        self->showEditor();
    });
}

// Gives the grid a current cell at the first free position: one fixed column and two fixed rows
// lead to column 1, row 2. A valid current cell outside the fixed ones is kept, and with no free
// cell nothing changes. The selection model is set directly, so OnSelectCell is not asked and
// cannot refuse.
void StringGrid::ensureCurrentCell()
{
    const QModelIndex i = currentIndex();
    if (i.isValid() && !model_->isFixed(i.column(), i.row()))
        return;
    if (fixedCols() < colCount() && fixedRows() < rowCount()) {
        selectionModel()->setCurrentIndex(model_->index(fixedRows(), fixedCols()),
                                          QItemSelectionModel::ClearAndSelect);
    }
}

} // namespace ui
