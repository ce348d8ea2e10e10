#pragma once
// File and folder dialogs for tests: record each request and answer from a script (the
// paths chosen, or cancel()); with the script used up they cancel.
#include "desk/ui/FileDialogService.h"

#include <deque>
#include <vector>

namespace ui {

class ScriptedFileDialog : public FileDialogService {
public:
    void choose(const QStringList& paths) { script_.push_back({true, paths}); }
    void choose(const QString& path) { script_.push_back({true, QStringList{path}}); }
    void cancel() { script_.push_back({false, QStringList()}); }
    bool run(const FileDialogRequest& request, QStringList& chosen) override;

    const std::vector<FileDialogRequest>& requests() const { return requests_; }
    const FileDialogRequest& last() const { return requests_.back(); }

private:
    struct Answer {
        bool confirmed;
        QStringList paths;
    };
    std::deque<Answer> script_;
    std::vector<FileDialogRequest> requests_;
};

} // namespace ui
