#pragma once
// What the pages do to the screen as a whole: the mouse pointer of the whole program and
// a repaint that happens at once (long work runs on the window thread, so nothing else
// would paint until it ends).
class QWidget;

namespace ui {

enum class Cursor {
    Default,
    AppStart,   // arrow with hourglass: the program works, the window still shows
    HourGlass,  // the plain wait pointer
};

class Screen {
public:
    static Cursor cursor();
    static void setCursor(Cursor c);
    // Lays out and paints the widget and its children now (nothing when it is hidden).
    static void repaintNow(QWidget* widget);
};

} // namespace ui
