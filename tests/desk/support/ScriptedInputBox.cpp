/*
 * Each query is logged, then takes at most one answer off the script.
 */
#include "support/ScriptedInputBox.h"

namespace ui {

bool ScriptedInputBox::inputQuery(const QString& caption, const QString& prompt, QString& value)
{
    // Logged before value can be overwritten, so the preset is kept.
    calls_.push_back({caption, prompt, value});
    if (script_.empty())
        return false;
    const Answer next = script_.front();
    script_.pop_front();
    if (!next.confirmed)
        return false;
    value = next.text;
    return true;
}

} // namespace ui
