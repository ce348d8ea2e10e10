/*
 * Wraps Qt's list widget so that handlers hear of the user's actions rather than of changes made
 * by code. Methods such as insertItem, setItemIndex and setChecked raise programChange_ while they
 * work, and the signal handlers connected in the constructor stay silent while it is set. The
 * mouse handlers share indexBeforePress_, lastClickChose_ and releaseEndsDoubleClick_ across the
 * events of a click or double-click, so that a double-click on one item chooses it once. Choices
 * by mouse and by Enter meet in choose(), which runs OnChoice.
 */
#include "desk/ui/ListBox.h"

#include <QMouseEvent>

namespace ui {

namespace {
// The number of an item lives under a role of its own, apart from the text and the tick that Qt
// keeps in the same item.
constexpr int ObjectRole = Qt::UserRole + 1;
}

ListBox::ListBox(QWidget* parent, const QString& name) : ControlEvents(parent)
{
    if (!name.isEmpty())
        setObjectName(name);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    // Clicking the row that is already current does not change the current row, so OnClick is not
    // run; mouseReleaseEvent reports such a click through OnChoice.
    connect(this, &QListWidget::currentRowChanged, this, [this] {
        if (!programChange_ && OnClick)
            OnClick(this);
    });
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
        if (checkable_ && !programChange_ && OnClickCheck)
            OnClickCheck(this);
    });
}

int ListBox::addItem(const QString& text, qintptr object)
{
    insertItem(count(), text, object);
    return count() - 1;
}

// A negative index appends. The number and the tick are set before the item joins the list, and a
// check list needs the tick set here because setCheckable only reaches the items present when it
// is called.
void ListBox::insertItem(int index, const QString& text, qintptr object)
{
    programChange_ = true;
    auto* item = new QListWidgetItem(text);
    item->setData(ObjectRole, QVariant::fromValue<qlonglong>(object));
    if (checkable_) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    QListWidget::insertItem(index < 0 ? count() : index, item);
    programChange_ = false;
}

void ListBox::deleteItem(int index)
{
    if (index < 0 || index >= count())
        return;
    programChange_ = true;
    // takeItem removes the item from the list and hands over its ownership, so it has to be
    // deleted here.
    delete takeItem(index);
    programChange_ = false;
}

void ListBox::clear()
{
    programChange_ = true;
    QListWidget::clear();
    programChange_ = false;
}

QString ListBox::itemText(int index) const
{
    const QListWidgetItem* i = item(index);
    return i ? i->text() : QString();
}

void ListBox::setItemText(int index, const QString& text)
{
    if (QListWidgetItem* i = item(index))
        i->setText(text);
}

// A missing item gives 0, the same as an item whose stored number is 0.
qintptr ListBox::itemObject(int index) const
{
    const QListWidgetItem* i = item(index);
    return i ? qintptr(i->data(ObjectRole).toLongLong()) : 0;
}

void ListBox::setItemObject(int index, qintptr object)
{
    if (QListWidgetItem* i = item(index))
        i->setData(ObjectRole, QVariant::fromValue<qlonglong>(object));
}

QStringList ListBox::itemTexts() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << item(i)->text();
    return out;
}

// With several selectable, the current row is returned even when it is not itself selected.
int ListBox::itemIndex() const
{
    const int row = currentRow();
    if (row < 0 || row >= count())
        return -1;
    // In single selection a current row without selection (after a clear) is no choice.
    if (!multiSelect() && !item(row)->isSelected())
        return -1;
    return row;
}

// An index out of range clears the choice. A valid one replaces the whole selection, in multiple
// selection too, because of ClearAndSelect.
void ListBox::setItemIndex(int index)
{
    programChange_ = true;
    if (index < 0 || index >= count()) {
        clearSelection();
        setCurrentRow(-1);
    } else {
        if (!multiSelect())
            clearSelection();
        setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    }
    programChange_ = false;
}

void ListBox::setMultiSelect(bool on)
{
    // Read before the mode changes, since itemIndex() judges by the mode. With rows 1, 2 and 4
    // selected and 4 current, switching to single selection leaves just row 4.
    const int keep = itemIndex();
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    if (!on)
        setItemIndex(keep);
}

bool ListBox::selected(int index) const
{
    const QListWidgetItem* i = item(index);
    return i && i->isSelected();
}

void ListBox::setSelected(int index, bool on)
{
    QListWidgetItem* i = item(index);
    if (!i)
        return;
    // programChange_ is a plain flag, not a counter: setItemIndex has already lowered it when it
    // returns, so nothing that raises a signal may follow that call here.
    programChange_ = true;
    if (!multiSelect() && on)
        setItemIndex(index);
    else
        i->setSelected(on);
    programChange_ = false;
}

int ListBox::selCount() const
{
    return int(selectedItems().size());
}

// Switching on starts with no ticks: a call with true on a list that is already checkable clears
// the ticks it had.
void ListBox::setCheckable(bool on)
{
    checkable_ = on;
    programChange_ = true;
    for (int r = 0; r < count(); ++r) {
        QListWidgetItem* i = item(r);
        if (on) {
            i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
            i->setCheckState(Qt::Unchecked);
        } else {
            i->setFlags(i->flags() & ~Qt::ItemIsUserCheckable);
            // Taking away the flag alone would leave the box drawn; the view draws one as long as
            // the item has a check state, so the state is emptied as well.
            i->setData(Qt::CheckStateRole, QVariant());
        }
    }
    programChange_ = false;
}

bool ListBox::checked(int index) const
{
    const QListWidgetItem* i = item(index);
    return i && checkable_ && i->checkState() == Qt::Checked;
}

void ListBox::setChecked(int index, bool on)
{
    QListWidgetItem* i = item(index);
    if (!i || !checkable_)
        return;
    programChange_ = true;
    i->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    programChange_ = false;
}

int ListBox::itemAtPos(const QPoint& pos) const
{
    const QListWidgetItem* i = itemAt(pos);
    return i ? row(i) : -1;
}

// Probes a point just inside the top left corner; an empty list gives -1.
int ListBox::topIndex() const
{
    return itemAtPos(QPoint(1, 1));
}

void ListBox::setTopIndex(int index)
{
    if (QListWidgetItem* i = item(index))
        scrollToItem(i, QAbstractItemView::PositionAtTop);
}

// The depth goes 1, 2, 1, 0 over two nested pairs, and painting resumes at the 0. An endUpdate
// without a beginUpdate is ignored, so the depth cannot fall below 0.
void ListBox::beginUpdate()
{
    if (updateDepth_++ == 0)
        setUpdatesEnabled(false);
}

void ListBox::endUpdate()
{
    if (updateDepth_ > 0 && --updateDepth_ == 0) {
        setUpdatesEnabled(true);
        viewport()->update();
    }
}

// Drops a negative index, so callers may pass itemIndex() without checking it.
void ListBox::choose(int index)
{
    if (index >= 0 && OnChoice)
        OnChoice(this, index);
}

void ListBox::controlKeyPress(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter ends here even when nothing is selected; the list widget does not get to see it.
        e->accept();
        choose(itemIndex());
        return;
    }
    QListWidget::keyPressEvent(e);
}

void ListBox::mousePressEvent(QMouseEvent* e)
{
    // Must come before the base class, which moves the selection. OnMouseDown runs after it, so
    // its handler finds the new item in itemIndex() and the old one in indexBeforePress().
    indexBeforePress_ = itemIndex();
    QListWidget::mousePressEvent(e);
    if (OnMouseDown)
        OnMouseDown(this, e->button(), e->modifiers(), int(e->position().x()), int(e->position().y()));
}

void ListBox::mouseReleaseEvent(QMouseEvent* e)
{
    QListWidget::mouseReleaseEvent(e);
    if (OnMouseUp)
        OnMouseUp(this, e->button(), e->modifiers(), int(e->position().x()), int(e->position().y()));
    // Qt sends press, release, double-click, release. Without this flag the last release would
    // choose an item that was selected beforehand a second time, as indexBeforePress_ still names
    // it.
    const bool endsDoubleClick = releaseEndsDoubleClick_;
    releaseEndsDoubleClick_ = false;
    lastClickChose_ = -1;
    if (endsDoubleClick || e->button() != Qt::LeftButton)
        return;
    const int under = itemAtPos(e->position().toPoint());
    // With row 3 selected, a click on row 3 chooses it. With row 1 selected, the same click just
    // selects row 3, because indexBeforePress_ is 1.
    if (under >= 0 && under == indexBeforePress_ && under == itemIndex()) {
        lastClickChose_ = under;
        choose(under);
    }
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    QListWidget::mouseDoubleClickEvent(e);
    releaseEndsDoubleClick_ = true;
    if (OnDblClick)
        OnDblClick(this);
    // The click that began a double-click on the selected item has chosen it already.
    if (e->button() == Qt::LeftButton) {
        // If row 3 was not selected before, its first click left lastClickChose_ at -1 and the
        // choice is made here; if it was, lastClickChose_ is 3 and nothing more happens.
        const int under = itemAtPos(e->position().toPoint());
        if (under >= 0 && under != lastClickChose_)
            choose(under);
    }
    lastClickChose_ = -1;
}

} // namespace ui
