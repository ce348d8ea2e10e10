#pragma once
// The pause of the desktop: the window thread's event loop runs, the user's input excluded,
// until a timer ends it.
#include "desk/ui/Pause.h"

namespace ui {

class EventLoopPause : public Pause {
public:
    void waitMs(int milliseconds) override;
};

} // namespace ui
