/*
 * Each run logs its request and uses up at most one scripted answer.
 */
#include "support/ScriptedFileDialog.h"

namespace ui {

bool ScriptedFileDialog::run(const FileDialogRequest& request, QStringList& chosen)
{
    requests_.push_back(request);
    chosen.clear();
    if (script_.empty())
        return false;
    const Answer next = script_.front();
    script_.pop_front();
    // A confirmed answer without paths also counts as a cancel.
    if (!next.confirmed || next.paths.isEmpty())
        return false;
    chosen = next.paths;
    return true;
}

} // namespace ui
