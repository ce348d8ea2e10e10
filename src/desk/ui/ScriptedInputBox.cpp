/*
 * Records each query with its incoming value, then answers from the front of a queue; value
 * changes only when true is returned.
 */
#include "ui/ScriptedInputBox.h"

namespace ui {

bool ScriptedInputBox::inputQuery(const QString& caption, const QString& prompt, QString& value)
{
    calls_.push_back({caption, prompt, value});
    if (script_.empty())
        return false;
    std::optional<QString> next = script_.front();
    script_.pop_front();
    if (!next)
        return false;
    value = *next;
    return true;
}

} // namespace ui
