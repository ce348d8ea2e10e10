#pragma once
#include "desk/ui/Screen.h"

namespace ui {

// The busy pointer for one piece of work: shown at construction, the pointer before it
// back at the end.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    Cursor saved_;
};

} // namespace ui
