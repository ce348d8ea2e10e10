/*
 * Screens typed characters one by one, but applies the limits only when the text is read as a
 * number. Leaving the edit causes that read if the text differs from what SetValue last showed. A
 * changed limit leaves the text alone until then.
 */
#include "desk/shell/Numedit.h"

#include "desk/shell/Utilities.h"
#include "desk/ui/Services.h"
#include "desk/ui/Win32.h"

// The text read is at most this long.
static constexpr int READ_LIMIT = 33;

TNumEdit::TNumEdit(QWidget* parent, const QString& name) : ui::Edit(parent, name)
{
    // Room for any int: the longest, -2147483648, takes eleven characters.
    setMaxLength(12);
    SetValue(0);
}

int TNumEdit::GetValue()
{
    const std::string shown = text().left(READ_LIMIT).toStdString();
    int v = atolInt(shown.c_str());
    // With limits 1 to 25, an empty text reads as 0 and becomes 1; 30 becomes 25.
    if (v < minValue_) {
        v = minValue_;
        setText(QString::number(v));
    } else if (v > maxValue_) {
        v = maxValue_;
        setText(QString::number(v));
    }
    value_ = v;
    return v;
}

void TNumEdit::SetValue(int value)
{
    value_ = value;
    shown_ = QString::number(value);
    setText(shown_);
}

void TNumEdit::SetMinValue(int value)
{
    minValue_ = value;
    if (maxValue_ < minValue_)
        maxValue_ = minValue_;
}

void TNumEdit::SetMaxValue(int value)
{
    maxValue_ = value;
    if (minValue_ > maxValue_)
        minValue_ = maxValue_;
}

void TNumEdit::keyPress(char& key)
{
    ui::Edit::keyPress(key);
    // Unsigned, since a character above 127 could otherwise be negative and pass as a control key.
    const unsigned char c = static_cast<unsigned char>(key);
    if (c < 32)
        return;  // control keys: backspace, the clipboard keys ...
    if (c == '-' && minValue_ < 0 && selStart() == 0)
        return;
    if (c >= '0' && c <= '9')
        return;
    ui::messageBeep(ui::BEEP_DEFAULT);
    key = 0;
}

void TNumEdit::doExit()
{
    // An entry out of range is corrected on screen before the page sees it.
    if (text() != shown_)
        GetValue();
    ui::Edit::doExit();
}
