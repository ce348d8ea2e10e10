/*
 * Waits in a nested event loop, so timers and repaints can run before waitMs() returns.
 */
#include "desk/ui/EventLoopPause.h"

#include <QEventLoop>
#include <QTimer>

namespace ui {

void EventLoopPause::waitMs(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace ui
