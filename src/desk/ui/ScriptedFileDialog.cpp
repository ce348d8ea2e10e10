/*
 * Answers file dialog requests from the front of a queue and records them; an exhausted queue or
 * empty entry counts as cancelled.
 */
#include "ui/ScriptedFileDialog.h"

namespace ui {

bool ScriptedFileDialog::run(const FileDialogRequest& request, QStringList& chosen)
{
    requests_.push_back(request);
    chosen.clear();
    if (script_.empty())
        return false;
    std::optional<QStringList> next = script_.front();
    script_.pop_front();
    if (!next || next->isEmpty())
        return false;
    chosen = *next;
    return true;
}

} // namespace ui
