/*
 * Swaps the screen's pointer for a scope; nested objects restore it in reverse order.
 */
#include "desk/ui/BusyCursor.h"

namespace ui {

BusyCursor::BusyCursor() : saved_(Screen::cursor())
{
    Screen::setCursor(Cursor::AppStart);
}

BusyCursor::~BusyCursor()
{
    Screen::setCursor(saved_);
}

} // namespace ui
