/*
 * Extends QComboBox with an integer object per item, a choice that adding items does not change,
 * and an open list that works together with the edit. The setters keep the list, the edit and its
 * limits in step, and applyEditLimits must run again whenever the edit is made anew. While the
 * list is open, eventFilter catches its keys and typedListKey sends them to the edit, moves the
 * marked row or closes the list. OnClick, OnSelect and OnChange report what the user does, not
 * what the setters do.
 */
#include "desk/ui/ComboBox.h"

#include "desk/ui/DropDownList.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QValidator>

#include <algorithm>

namespace ui {

namespace {

// One above Qt::UserRole, which QComboBox uses itself for the user data of an item.
constexpr int ObjectRole = Qt::UserRole + 1;

class ComboCaseValidator : public QValidator {
public:
    ComboCaseValidator(CharCase c, QObject* parent) : QValidator(parent), case_(c) {}
    // Refuses nothing: it rewrites the input in the wanted case and accepts it.
    State validate(QString& input, int&) const override
    {
        input = case_ == CharCase::UpperCase ? input.toUpper() : input.toLower();
        return Acceptable;
    }

private:
    CharCase case_;
};

} // namespace

ComboBox::ComboBox(QWidget* parent, const QString& name) : ControlEvents(parent)
{
    if (!name.isEmpty())
        setObjectName(name);
    setMaxVisibleItems(8);
    setInsertPolicy(QComboBox::NoInsert);
    // Items are one line each: the list need not measure every one of a long list.
    if (auto* list = qobject_cast<QListView*>(view()))
        list->setUniformItemSizes(true);
    DropDownList::attach(this);
    // The keys that reach the open list (its view, or the popup window around it).
    view()->installEventFilter(this);
    view()->window()->installEventFilter(this);
    // Qt sends activated for a choice by the user, even of the same item again, and not for
    // setCurrentIndex. The handlers run in a fixed order: OnClick, OnSelect, OnChange.
    connect(this, &QComboBox::activated, this, [this] {
        if (OnClick)
            OnClick(this);
        if (OnSelect)
            OnSelect(this);
        if (OnChange)
            OnChange(this);
    });
}

void ComboBox::setComboStyle(ComboStyle s)
{
    if (s == style_)
        return;
    style_ = s;
    setEditable(s == ComboStyle::DropDown);
    if (autoDropDown_ && lineEdit())
        setCompleter(nullptr);
    // Becoming editable makes a new line edit, so its signal, event filter and limits are set up
    // here each time. In the list style there is no edit and this is passed over.
    if (QLineEdit* edit = lineEdit()) {
        // textEdited comes from typing only, so setText and setEditText do not raise OnChange.
        connect(edit, &QLineEdit::textEdited, this, [this] {
            if (OnChange)
                OnChange(this);
        });
        edit->installEventFilter(this);  // its paint (eventFilter)
        applyEditLimits();
    }
}

void ComboBox::applyEditLimits()
{
    QLineEdit* edit = lineEdit();
    if (!edit)
        return;
    // 0 means no limit here, and 32767 is QLineEdit's own default.
    edit->setMaxLength(maxLength_ == 0 ? 32767 : maxLength_);
    // The validator is a child of the edit and would stay until the edit goes, so the old one is
    // deleted before a new one is set.
    delete edit->validator();
    if (charCase_ == CharCase::Normal) {
        edit->setValidator(nullptr);
    } else {
        edit->setValidator(new ComboCaseValidator(charCase_, edit));
        edit->setText(charCase_ == CharCase::UpperCase ? edit->text().toUpper() : edit->text().toLower());
    }
}

int ComboBox::addItem(const QString& text, qintptr object)
{
    // Kept because setting the index to -1 below also empties the edit, and with it what the user
    // had typed.
    const QString keep = style_ == ComboStyle::DropDown ? currentText() : QString();
    const int keepIndex = currentIndex();
    QComboBox::addItem(text);
    setItemData(count() - 1, QVariant::fromValue<qlonglong>(object), ObjectRole);
    // Adding the first item must not choose it: the choice stays with the program.
    if (keepIndex < 0 && currentIndex() >= 0) {
        QComboBox::setCurrentIndex(-1);
        if (style_ == ComboStyle::DropDown)
            setEditText(keep);
    }
    return count() - 1;
}

// Appends all rows in one step, so that the view hears of one insertion and not of thousands.
// Where objects is shorter than texts the rest get 0: three texts with two objects leave the third
// at 0.
void ComboBox::addItems(const QStringList& texts, const std::vector<qintptr>& objects)
{
    auto* items = qobject_cast<QStandardItemModel*>(model());
    // With a model of another kind the items go in one by one, with the same result.
    if (!items) {
        for (int i = 0; i < texts.size(); ++i)
            addItem(texts[i], i < int(objects.size()) ? objects[size_t(i)] : 0);
        return;
    }
    const QString keep = style_ == ComboStyle::DropDown ? currentText() : QString();
    const int keepIndex = currentIndex();
    QList<QStandardItem*> rows;
    rows.reserve(texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        auto* item = new QStandardItem(texts[i]);
        item->setData(QVariant::fromValue<qlonglong>(i < int(objects.size()) ? objects[size_t(i)] : 0), ObjectRole);
        rows.append(item);
    }
    items->invisibleRootItem()->appendRows(rows);
    // As with addItem, the choice stays with the program.
    if (keepIndex < 0 && currentIndex() >= 0) {
        QComboBox::setCurrentIndex(-1);
        if (style_ == ComboStyle::DropDown)
            setEditText(keep);
    }
}

void ComboBox::deleteItem(int index)
{
    if (index >= 0 && index < count())
        removeItem(index);
}

void ComboBox::clear()
{
    QComboBox::clear();
    if (style_ == ComboStyle::DropDown)
        setEditText(QString());
}

qintptr ComboBox::itemObject(int index) const
{
    // 0 is also what an item without an object gives, so the caller cannot tell the two apart.
    if (index < 0 || index >= count())
        return 0;
    return qintptr(itemData(index, ObjectRole).toLongLong());
}

void ComboBox::setItemObject(int index, qintptr object)
{
    if (index >= 0 && index < count())
        setItemData(index, QVariant::fromValue<qlonglong>(object), ObjectRole);
}

QStringList ComboBox::itemTexts() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << itemText(i);
    return out;
}

void ComboBox::setItemIndex(int index)
{
    // An index outside the list clears the choice and the edit rather than being ignored.
    if (index < 0 || index >= count()) {
        QComboBox::setCurrentIndex(-1);
        if (style_ == ComboStyle::DropDown)
            setEditText(QString());
        return;
    }
    QComboBox::setCurrentIndex(index);
}

// In the edit style any text is taken, first put in the case and length a user could have typed:
// "assen" with upper case and a limit of 3 becomes "ASS". In the list style only a text equal to
// an item chooses one, and another clears the choice.
void ComboBox::setText(const QString& text)
{
    if (style_ == ComboStyle::DropDown) {
        QString t = text;
        if (charCase_ == CharCase::UpperCase)
            t = t.toUpper();
        else if (charCase_ == CharCase::LowerCase)
            t = t.toLower();
        if (maxLength_ > 0)
            t = t.left(maxLength_);
        // Looked up after the changes above, since the match is exact and minds the case.
        const int match = findText(t, Qt::MatchExactly);
        if (match >= 0)
            QComboBox::setCurrentIndex(match);
        setEditText(t);
        return;
    }
    setItemIndex(findText(text, Qt::MatchExactly));
}

void ComboBox::setMaxLength(int length)
{
    maxLength_ = length < 0 ? 0 : length;
    applyEditLimits();
}

void ComboBox::setCharCase(CharCase c)
{
    charCase_ = c;
    applyEditLimits();
}

bool ComboBox::droppedDown() const
{
    return view() && view()->isVisible();
}

void ComboBox::setDroppedDown(bool down)
{
    if (down && !droppedDown())
        showPopup();
    else if (!down && droppedDown())
        hidePopup();
}

void ComboBox::setAutoDropDown(bool on)
{
    autoDropDown_ = on;
    // The list that drops while typing follows the text: an edit that completed the text by
    // itself would show another text than the one typed.
    if (on && lineEdit())
        setCompleter(nullptr);
}

void ComboBox::beginUpdate()
{
    // Counts nested calls, so only the outermost pair switches painting off and on.
    if (updateDepth_++ == 0)
        setUpdatesEnabled(false);
}

void ComboBox::endUpdate()
{
    // A call without its beginUpdate finds the depth at 0 and does nothing.
    if (updateDepth_ > 0 && --updateDepth_ == 0) {
        setUpdatesEnabled(true);
        update();
    }
}

void ComboBox::showPopup()
{
    // Called before the list opens, so that the handler can still fill it.
    if (OnDropDown)
        OnDropDown(this);
    QComboBox::showPopup();
    // The list opens on the item the edit's text begins, not on the item chosen before.
    if (lineEdit() && !lineEdit()->text().isEmpty())
        followEditText();
}

void ComboBox::hidePopup()
{
    // Noted first, because hidePopup can also be called with no list open, and OnCloseUp should
    // follow a real closing only.
    const bool was = droppedDown();
    QComboBox::hidePopup();
    if (was && OnCloseUp)
        OnCloseUp(this);
}

void ComboBox::controlKeyPress(QKeyEvent* e)
{
    if (style_ == ComboStyle::DropDownList && typedSearch && !droppedDown() && searchTyped(e))
        return;
    // The key goes into the edit first, so the list opened below already follows the text with the
    // new character.
    QComboBox::keyPressEvent(e);
    if (autoDropDown_ && !droppedDown() && !e->text().isEmpty() && e->text().at(0).isPrint())
        showPopup();
}

// Gathers keys typed quickly into one text and lets typedSearch find its item: "a" and "s" in
// quick succession look for "as", while after a pause "s" is looked for alone. Returns false for
// keys it leaves to QComboBox.
bool ComboBox::searchTyped(QKeyEvent* e)
{
    const QString key = e->text();
    if (key.isEmpty() || !key.at(0).isPrint() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // Keys typed with a pause between them start a new text, as the list's own search does.
    if (!typedAt_.isValid() || typedAt_.elapsed() > QApplication::keyboardInputInterval())
        typed_.clear();
    // A blank of its own opens the list, as always.
    if (typed_.isEmpty() && key == QLatin1String(" "))
        return false;
    typedAt_.start();
    typed_ += key;
    const int found = typedSearch(typed_);
    if (found >= 0 && found != currentIndex()) {
        setCurrentIndex(found);
        // setCurrentIndex does not send this signal, so it is sent here for the handlers to hear
        // of the choice. An item that is already current is not reported again.
        emit activated(found);
    }
    // Taken even when nothing was found, or QComboBox would start its own search with the same
    // key.
    e->accept();
    return true;
}

bool ComboBox::eventFilter(QObject* watched, QEvent* e)
{
    // The edit part shows its text from the beginning while the user is elsewhere: a text
    // put in by the program or by the list left the cursor at its end, and a text longer
    // than the box showed only its end. Typing on with the list open is not elsewhere.
    QLineEdit* edit = lineEdit();
    if (edit && watched == edit && e->type() == QEvent::Paint && !edit->hasFocus() && !droppedDown() &&
        edit->cursorPosition() != 0)
        edit->setCursorPosition(0);
    if (edit && (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) &&
        (watched == view() || watched == view()->window()) && droppedDown() &&
        typedListKey(static_cast<QKeyEvent*>(e), e->type() == QEvent::ShortcutOverride))
        return true;
    return QComboBox::eventFilter(watched, e);
}

// Sorts a key pressed in the open list into editing, closing, tab or moving, and returns true when
// the box takes it. A key may come twice, first as ShortcutOverride and then as KeyPress; the
// first is only accepted, and the second does the work.
bool ComboBox::typedListKey(QKeyEvent* key, bool shortcutOverride)
{
    const int k = key->key();
    // Without the keypad flag, digits and arrows of the keypad count like the others.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool plain = (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier;
    const bool typed = plain && !key->text().isEmpty() && key->text().at(0).isPrint();
    const bool editing = typed || (plain && (k == Qt::Key_Backspace || k == Qt::Key_Delete || k == Qt::Key_Left ||
                                             k == Qt::Key_Right || k == Qt::Key_Home || k == Qt::Key_End)) ||
                         key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) ||
                         key->matches(QKeySequence::Paste) || key->matches(QKeySequence::SelectAll) ||
                         key->matches(QKeySequence::Undo);
    // The keys with which the list itself would choose its marked item and close.
    const bool closing = k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_F4 ||
                         ((k == Qt::Key_Down || k == Qt::Key_Up) && (modifiers & Qt::AltModifier));
    const bool tab = (k == Qt::Key_Tab || k == Qt::Key_Backtab) && !(modifiers & (Qt::ControlModifier | Qt::AltModifier));
    const bool moving = plain && (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown);
    // Keys of no group, Escape among them, go on to the list.
    if (!editing && !closing && !tab && !moving)
        return false;
    key->accept();
    // Told first that the key is to come: it is this box's, not a shortcut's nor the list's.
    if (shortcutOverride)
        return true;
    if (editing) {
        // Sent to the box, which passes it to its edit; only then is there a new text to follow.
        QCoreApplication::sendEvent(this, key);
        followEditText();
    } else if (moving) {
        // A page is one row less than is visible, so one row stays in sight: 7 with the usual 8.
        const int page = std::max(1, maxVisibleItems() - 1);
        chooseListRow(k == Qt::Key_Up ? -1 : k == Qt::Key_Down ? 1 : k == Qt::Key_PageUp ? -page : page);
    } else {
        hidePopup();
        if (tab)
            focusNextPrevChild(k == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
    }
    return true;
}

// Marks the first item that begins with the edit's text, whatever its case. Only the view's row
// moves; the chosen index and the edit stay as they are.
void ComboBox::followEditText()
{
    QAbstractItemView* list = view();
    const QString text = lineEdit() ? lineEdit()->text() : QString();
    for (int row = 0; !text.isEmpty() && row < count(); ++row) {
        if (itemText(row).startsWith(text, Qt::CaseInsensitive)) {
            const QModelIndex at = model()->index(row, modelColumn(), rootModelIndex());
            list->setCurrentIndex(at);
            list->scrollTo(at);
            return;
        }
    }
    // No item begins with the text, or there is none, so no row stays marked.
    list->selectionModel()->clear();
}

// Moves the marked row and puts its text in the edit, with the list still open. It needs an edit,
// which eventFilter has checked before typedListKey gets here.
void ComboBox::chooseListRow(int step)
{
    if (count() == 0)
        return;
    QAbstractItemView* list = view();
    const QModelIndex current = list->currentIndex();
    // Without a marked row, down starts at the first and up at the last. Otherwise the ends hold:
    // in a list of 5, a page of 7 down from row 2 stops at row 4.
    const int row = std::clamp(current.isValid() ? current.row() + step : step > 0 ? 0 : count() - 1, 0, count() - 1);
    const QModelIndex at = model()->index(row, modelColumn(), rootModelIndex());
    list->setCurrentIndex(at);
    list->scrollTo(at);
    setEditText(itemText(row));
    // With the whole text selected, the next character typed replaces it.
    lineEdit()->selectAll();
    // Called by hand, as setEditText does not send textEdited.
    if (OnChange)
        OnChange(this);
}

} // namespace ui
