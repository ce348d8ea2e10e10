#pragma once
// The message box on screen: a modal box over the active window.
#include "desk/ui/MessageBoxService.h"

namespace ui {

class QtMessageBox : public MessageBoxService {
public:
    int show(const QString& text, const QString& caption, int flags) override;
};

} // namespace ui
