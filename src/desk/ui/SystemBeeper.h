#pragma once
// The beep of the desktop: every kind sounds the same bell here.
#include "desk/ui/Beeper.h"

namespace ui {

class SystemBeeper : public Beeper {
public:
    void beep(unsigned kind) override;
};

} // namespace ui
