#include "desk/ui/Edit.h"

#include <QValidator>

#include <algorithm>

namespace ui {

namespace {

// What the user types or pastes: a control character (a line break or tab pasted with the
// text) becomes a blank, since a record's text goes into one line of lists and tab-separated
// files; with a letter case set, the text turns into that case. Text the program sets (a
// stored record) keeps its characters, so that it compares equal to what was stored.
class InputValidator : public QValidator {
public:
    InputValidator(CharCase c, const bool& settingText, QObject* parent)
        : QValidator(parent), case_(c), settingText_(settingText)
    {
    }
    State validate(QString& input, int&) const override
    {
        if (!settingText_)
            for (QChar& ch : input)
                if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
                    ch = QLatin1Char(' ');
        if (case_ == CharCase::UpperCase)
            input = input.toUpper();
        else if (case_ == CharCase::LowerCase)
            input = input.toLower();
        return Acceptable;
    }

private:
    CharCase case_;
    const bool& settingText_;
};

} // namespace

Edit::Edit(QWidget* parent, const QString& name) : ControlEvents(parent)
{
    if (!name.isEmpty())
        setObjectName(name);
    setValidator(new InputValidator(CharCase::Normal, settingText_, this));
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnChange)
            OnChange(this);
    });
    // Once the user has shortened a longer stored text, the limit holds again.
    connect(this, &QLineEdit::textEdited, this, [this] { applyLengthLimit(text().length()); });
}

void Edit::setMaxLength(int length)
{
    maxLength_ = length < 0 ? 0 : length;
    applyLengthLimit(text().length());
}

void Edit::applyLengthLimit(qsizetype shownLength)
{
    // The limit bounds what the user types or pastes. A stored text that is longer (a
    // record field may hold more than the edit lets one type) is shown whole, and the user
    // cannot make it longer still: cutting it would change the record by only looking at it.
    const qsizetype limit = maxLength_ == 0 ? 32767 : std::max<qsizetype>(maxLength_, shownLength);
    QLineEdit::setMaxLength(int(std::min<qsizetype>(limit, 32767)));
}

void Edit::setCharCase(CharCase c)
{
    charCase_ = c;
    delete validator();
    setValidator(new InputValidator(c, settingText_, this));
    if (c != CharCase::Normal)
        setText(c == CharCase::UpperCase ? text().toUpper() : text().toLower());
}

void Edit::setText(const QString& text)
{
    settingText_ = true;
    applyLengthLimit(text.length());
    QLineEdit::setText(text);
    settingText_ = false;
}

int Edit::selStart() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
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
