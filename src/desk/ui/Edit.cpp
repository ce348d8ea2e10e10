#include "ui/Edit.h"

#include "ui/KeyRouting.h"

#include <QFocusEvent>
#include <QValidator>

namespace ui {

namespace {

// Turns whatever is typed or pasted into one letter case.
class CaseValidator : public QValidator {
public:
    CaseValidator(CharCase c, QObject* parent) : QValidator(parent), case_(c) {}
    State validate(QString& input, int&) const override
    {
        input = case_ == CharCase::UpperCase ? input.toUpper() : input.toLower();
        return Acceptable;
    }

private:
    CharCase case_;
};

} // namespace

Edit::Edit(QWidget* parent, const QString& name) : QLineEdit(parent)
{
    if (!name.isEmpty())
        setObjectName(name);
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnChange)
            OnChange(this);
    });
}

void Edit::setMaxLength(int length)
{
    maxLength_ = length < 0 ? 0 : length;
    QLineEdit::setMaxLength(maxLength_ == 0 ? 32767 : maxLength_);
}

void Edit::setCharCase(CharCase c)
{
    charCase_ = c;
    delete validator();
    if (c == CharCase::Normal) {
        setValidator(nullptr);
        return;
    }
    setValidator(new CaseValidator(c, this));
    setText(c == CharCase::UpperCase ? text().toUpper() : text().toLower());
}

int Edit::selStart() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void Edit::keyPress(char& key)
{
    if (OnKeyPress)
        OnKeyPress(this, key);
}

void Edit::doExit()
{
    if (OnExit)
        OnExit(this);
}

void Edit::keyPressEvent(QKeyEvent* e)
{
    std::unique_ptr<QKeyEvent> replacement;
    if (KeyRouting::route(this, e, OnKeyDown, [this](char& k) { keyPress(k); }, &replacement))
        return;
    QLineEdit::keyPressEvent(replacement ? replacement.get() : e);
}

void Edit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    if (isControlFocusChange(e->reason()) && OnEnter)
        OnEnter(this);
}

void Edit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // Only a move to another control of the window is a leaving; a switch of windows is not.
    if (isControlFocusChange(e->reason()))
        doExit();
}

void Edit::mouseReleaseEvent(QMouseEvent* e)
{
    QLineEdit::mouseReleaseEvent(e);
    if (OnClick)
        OnClick(this);
}

void Edit::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    if (OnDblClick)
        OnDblClick(this);
}

} // namespace ui
