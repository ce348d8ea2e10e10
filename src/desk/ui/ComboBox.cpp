#include "desk/ui/ComboBox.h"

#include "desk/ui/DropDownList.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QValidator>

namespace ui {

namespace {

constexpr int ObjectRole = Qt::UserRole + 1;

class ComboCaseValidator : public QValidator {
public:
    ComboCaseValidator(CharCase c, QObject* parent) : QValidator(parent), case_(c) {}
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
    if (QLineEdit* edit = lineEdit()) {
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
    edit->setMaxLength(maxLength_ == 0 ? 32767 : maxLength_);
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

void ComboBox::addItems(const QStringList& texts, const std::vector<qintptr>& objects)
{
    auto* items = qobject_cast<QStandardItemModel*>(model());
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
    if (index < 0 || index >= count()) {
        QComboBox::setCurrentIndex(-1);
        if (style_ == ComboStyle::DropDown)
            setEditText(QString());
        return;
    }
    QComboBox::setCurrentIndex(index);
}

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

void ComboBox::beginUpdate()
{
    if (updateDepth_++ == 0)
        setUpdatesEnabled(false);
}

void ComboBox::endUpdate()
{
    if (updateDepth_ > 0 && --updateDepth_ == 0) {
        setUpdatesEnabled(true);
        update();
    }
}

void ComboBox::showPopup()
{
    if (OnDropDown)
        OnDropDown(this);
    QComboBox::showPopup();
}

void ComboBox::hidePopup()
{
    const bool was = droppedDown();
    QComboBox::hidePopup();
    if (was && OnCloseUp)
        OnCloseUp(this);
}

void ComboBox::controlKeyPress(QKeyEvent* e)
{
    if (style_ == ComboStyle::DropDownList && typedSearch && !droppedDown() && searchTyped(e))
        return;
    QComboBox::keyPressEvent(e);
    if (autoDropDown_ && !droppedDown() && !e->text().isEmpty() && e->text().at(0).isPrint())
        showPopup();
}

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
        emit activated(found);
    }
    e->accept();
    return true;
}

bool ComboBox::eventFilter(QObject* watched, QEvent* e)
{
    // The edit part shows its text from the beginning while the user is elsewhere: a text
    // put in by the program or by the list left the cursor at its end, and a text longer
    // than the box showed only its end.
    QLineEdit* edit = lineEdit();
    if (edit && watched == edit && e->type() == QEvent::Paint && !edit->hasFocus() && edit->cursorPosition() != 0)
        edit->setCursorPosition(0);
    return QComboBox::eventFilter(watched, e);
}

} // namespace ui
