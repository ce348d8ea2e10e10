#pragma once
// The application's message box: a text, a caption and the Windows flags for buttons,
// icon and default button; the answer is the Windows code of the button pressed.
#include <QString>

namespace ui {

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual int show(const QString& text, const QString& caption, int flags) = 0;

    // The answer of the button that Enter presses for these flags (MB_DEFBUTTON2 on
    // MB_YESNO makes it No); a default button beyond the last one falls back to the first.
    static int defaultAnswer(int flags);
    // Whether answer is one of the buttons the flags show.
    static bool isButtonOf(int flags, int answer);
    // The answer that Escape or the close box gives, 0 when the box cannot be escaped
    // (Yes/No without Cancel).
    static int escapeAnswer(int flags);
};

} // namespace ui
