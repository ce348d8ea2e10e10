#pragma once
// The dialogs on screen: Qt's own file dialog, whose filters match without regard to case.
#include "desk/ui/FileDialogService.h"

namespace ui {

class QtFileDialog : public FileDialogService {
public:
    bool run(const FileDialogRequest& request, QStringList& chosen) override;
};

} // namespace ui
