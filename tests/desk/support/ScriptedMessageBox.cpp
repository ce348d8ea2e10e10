/*
 * Settles the answer first, then logs the box together with it.
 */
#include "support/ScriptedMessageBox.h"

#include <stdexcept>

namespace ui {

int ScriptedMessageBox::show(const QString& text, const QString& caption, int flags)
{
    int answer = defaultAnswer(flags);
    if (!script_.empty()) {
        answer = script_.front();
        script_.pop_front();
        // A wrong answer is already off the script here, and the throw leaves the box out of
        // calls().
        if (!isButtonOf(flags, answer))
            throw std::logic_error("scripted answer " + std::to_string(answer) +
                                   " is no button of a box with flags " + std::to_string(flags));
    }
    calls_.push_back({text, caption, flags, answer});
    return answer;
}

} // namespace ui
