#pragma once
// The input dialog on screen.
#include "desk/ui/InputBoxService.h"

namespace ui {

class QtInputBox : public InputBoxService {
public:
    bool inputQuery(const QString& caption, const QString& prompt, QString& value) override;
};

} // namespace ui
