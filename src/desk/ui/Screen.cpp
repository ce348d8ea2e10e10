/*
 * Sets the cursor of the whole application and repaints single widgets at once. The variable
 * current mirrors the one override cursor placed here.
 */
#include "desk/ui/Screen.h"

#include <QApplication>
#include <QWidget>

namespace ui {

namespace {
Cursor current = Cursor::Default;
}

Cursor Screen::cursor()
{
    return current;
}

void Screen::setCursor(Cursor c)
{
    if (c == current)
        return;
    // Qt stacks override cursors, so the old one is removed before another is set; otherwise a
    // later return to Default would uncover it.
    if (current != Cursor::Default)
        QApplication::restoreOverrideCursor();
    if (c != Cursor::Default)
        QApplication::setOverrideCursor(c == Cursor::AppStart ? Qt::BusyCursor : Qt::WaitCursor);
    current = c;
}

void Screen::repaintNow(QWidget* widget)
{
    if (!widget || !widget->isVisible())
        return;
    // Texts set just before may still wait for their layout.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Paints before returning, without waiting for the event loop as update() would.
    widget->repaint();
}

} // namespace ui
