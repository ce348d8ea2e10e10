/*
 * Makes and fills the in-place editors of the string grid and paints its cells. The grid decides
 * the style and whether typing is allowed; the editor made here then reports its text straight
 * back to the grid, so the cell is up to date before the view commits. Key presses pass through
 * the event filter, which deals with Tab first, then offers the key to the grid and leaves the
 * rest to Qt's own delegate. Properties set on the outer editor widget carry its cell and state
 * between these steps.
 */
#include "desk/ui/StringGridDelegate.h"

#include "desk/ui/DropDownList.h"
#include "desk/ui/KeyRouting.h"
#include "desk/ui/StringGrid.h"
#include "desk/ui/StringGridModel.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace ui {

namespace {

// StringGrid::currentEditor reads the column and row by these same names, so both places must
// change together.
constexpr const char* ColProperty = "tovoGridCol";
constexpr const char* RowProperty = "tovoGridRow";
// Set once the editor has had its first text, so that OnGetEditText is asked once per editor.
constexpr const char* LoadedProperty = "tovoGridLoaded";
constexpr const char* ReadOnlyProperty = "tovoGridReadOnly";

// The line edit with the small "..." button of the ellipsis style.
class EllipsisEditor : public QWidget {
public:
    EllipsisEditor(QWidget* parent) : QWidget(parent)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        edit = new QLineEdit(this);
        edit->setFrame(false);
        button = new QToolButton(this);
        button->setText("...");
        // A click on the button leaves the focus in the line edit, so the edit goes on.
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(edit, 1);
        layout->addWidget(button);
        // Focus given to the editor as a whole lands in the line edit.
        setFocusProxy(edit);
        setAutoFillBackground(true);
    }
    QLineEdit* edit;
    QToolButton* button;
};

// Gives the line edit inside an editor of the three styles, or null for a combo box that is not
// editable.
QLineEdit* lineEditOf(QWidget* editor)
{
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        return e;
    if (auto* c = qobject_cast<QComboBox*>(editor))
        return c->lineEdit();
    // EllipsisEditor has no Q_OBJECT, so qobject_cast could not tell it from a plain QWidget.
    if (auto* e = dynamic_cast<EllipsisEditor*>(editor))
        return e->edit;
    return nullptr;
}

} // namespace

StringGridDelegate::StringGridDelegate(StringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

// Builds the widget for the cell's style and ties its signals to the grid with the column and row
// captured by value, so a report goes to the cell the editor was opened on even if the current
// cell has moved.
QWidget* StringGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                          const QModelIndex& index) const
{
    const int col = index.column();
    const int row = index.row();
    const TEditStyle style = grid_->getEditStyle(col, row);
    const bool canModify = grid_->canEditModify();
    QWidget* editor = nullptr;
    StringGrid* grid = grid_;

    if (style == esPickList) {
        auto* combo = new QComboBox(parent);
        DropDownList::attach(combo);
        QStringList items;
        grid_->getPickListItems(col, row, items);
        combo->addItems(items);
        // A row count of zero or less from the grid still shows one item.
        combo->setMaxVisibleItems(qMax(1, grid_->pickListRowCount()));
        combo->setEditable(canModify);
        if (QLineEdit* edit = combo->lineEdit()) {
            edit->setFrame(false);
            // textEdited fires for the user's typing and not for setText, so loading the editor in
            // setEditorData does not report back to the grid.
            connect(edit, &QLineEdit::textEdited, grid,
                    [grid, col, row](const QString& t) { grid->editorTextChanged(col, row, t); });
        }
        // A choice from the list changes the cell even when typing is not allowed.
        connect(combo, &QComboBox::activated, grid, [grid, combo, col, row](int i) {
            grid->editorTextChanged(col, row, combo->itemText(i));
        });
        editor = combo;
    } else if (style == esEllipsis) {
        auto* e = new EllipsisEditor(parent);
        e->edit->setReadOnly(!canModify);
        connect(e->edit, &QLineEdit::textEdited, grid,
                [grid, col, row](const QString& t) { grid->editorTextChanged(col, row, t); });
        connect(e->button, &QToolButton::clicked, grid, [grid] { grid->editButtonClicked(); });
        // The view puts this filter on the outer widget only, while the keys go to the inner line
        // edit. The cast is needed because createEditor is const.
        e->edit->installEventFilter(const_cast<StringGridDelegate*>(this));
        editor = e;
    } else {
        auto* e = new QLineEdit(parent);
        e->setFrame(false);
        e->setReadOnly(!canModify);
        connect(e, &QLineEdit::textEdited, grid,
                [grid, col, row](const QString& t) { grid->editorTextChanged(col, row, t); });
        editor = e;
    }
    editor->setProperty(ColProperty, col);
    editor->setProperty(RowProperty, row);
    editor->setProperty(ReadOnlyProperty, !canModify);
    editor->setFont(grid_->font());
    // Told last, when the column and row that currentEditor() compares are in place.
    grid_->editorCreated(editor);
    return editor;
}

// Runs when the editor opens and again when the cell's data changes. At the first run
// OnGetEditText may replace the text to be edited; later runs take the cell's text as it is.
void StringGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    QString text = index.data(Qt::EditRole).toString();
    if (!editor->property(LoadedProperty).toBool()) {
        editor->setProperty(LoadedProperty, true);
        if (grid_->OnGetEditText)
            grid_->OnGetEditText(grid_, index.column(), index.row(), text);
    }
    if (editorText(editor) == text)
        return;  // the cell follows the editor at every keystroke; do not move its caret
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const int i = combo->findText(text, Qt::MatchExactly);
        if (combo->isEditable()) {
            if (i >= 0)
                combo->setCurrentIndex(i);
            // Comes after setCurrentIndex, which writes the item's text into the edit; for a text
            // not in the list it is the step that shows it.
            combo->setEditText(text);
        } else {
            // With items A and B, a cell holding C makes the list C, A, B with C chosen. An empty
            // text that is not in the list gives index -1, which shows no choice.
            if (i < 0 && !text.isEmpty()) {
                // A cell text that is not in the list still shows.
                combo->insertItem(0, text);
                combo->setCurrentIndex(0);
            } else {
                combo->setCurrentIndex(i);
            }
        }
        return;
    }
    if (QLineEdit* edit = lineEditOf(editor))
        edit->setText(text);
}

void StringGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QString text = editorText(editor);
    // Usually equal already, as typing stores the text at once; skipping the write avoids a
    // needless change signal.
    if (index.data(Qt::EditRole).toString() != text)
        model->setData(index, text, Qt::EditRole);
}

void StringGridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

void StringGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    auto* model = qobject_cast<const StringGridModel*>(index.model());
    if (model && model->isFixed(index.column(), index.row())) {
        // Title cells: raised grey, text as it is (the view hands fixed cells the colours of
        // disabled items; titles are not disabled).
        const QPalette& pal = option.palette;
        const QRect r = option.rect;
        // The painter is shared with the other cells, so the pen set here must not outlast this
        // one.
        painter->save();
        painter->fillRect(r, pal.brush(QPalette::Active, QPalette::Button).color().darker(104));
        painter->setPen(pal.color(QPalette::Active, QPalette::Light));
        painter->drawLine(r.topLeft(), r.topRight());
        painter->drawLine(r.topLeft(), r.bottomLeft());
        // Drawn after the light edges, so the darker colour wins at the corners they share.
        painter->setPen(pal.color(QPalette::Active, QPalette::Mid));
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->setPen(pal.color(QPalette::Active, QPalette::ButtonText));
        painter->drawText(r.adjusted(3, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
        return;
    }
    QStyleOptionViewItem opt(option);
    opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    QStyledItemDelegate::paint(painter, opt, index);
}

QString StringGridDelegate::editorText(const QWidget* editor)
{
    if (auto* combo = qobject_cast<const QComboBox*>(editor))
        return combo->currentText();
    if (QLineEdit* edit = lineEditOf(const_cast<QWidget*>(editor)))
        return edit->text();
    return QString();
}

// Changes the list length of an editor already open; the other styles have no list and are left
// alone.
void StringGridDelegate::setEditorDropDownRows(QWidget* editor, int rows)
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setMaxVisibleItems(qMax(1, rows));
}

bool StringGridDelegate::eventFilter(QObject* object, QEvent* event)
{
    QWidget* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        // The inner edit of the ellipsis editor reports for its editor.
        QWidget* owner = editor;
        if (auto* e = dynamic_cast<EllipsisEditor*>(editor->parentWidget()))
            owner = e;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Commits for the outer editor, the one the view knows, and before the focus leaves,
            // while the editor still exists.
            emit commitData(owner);
            // Tab alone goes forward; Backtab, or Tab with Shift, goes back.
            grid_->leaveByTab(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
        // Passes the widget that received the key, not its owner, because a replacement key has to
        // be typed into that same widget.
        if (grid_->editorKey(key, object))
            return true;
        // A read-only pick list changes by its list only: typed letters would choose items.
        const unsigned char typed = static_cast<unsigned char>(KeyRouting::typedChar(key));
        if (owner->property(ReadOnlyProperty).toBool() && qobject_cast<QComboBox*>(owner) && typed >= 32)
            return true;
    }
    if (object != editor || !editor || editor->parentWidget() == nullptr ||
        dynamic_cast<EllipsisEditor*>(editor->parentWidget()))
        return false;  // the inner edit: the grid's filter above is all it needs
    // For the editor widget itself Qt's delegate does the rest: Enter commits and closes, Escape
    // closes without committing, and a loss of focus ends the edit.
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace ui
