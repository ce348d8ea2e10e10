/*
 * Turns a left-button drag on the bar into OnMoved calls, each carrying the distance since the
 * previous call: a press at 100 followed by moves to 104 and 110 reports 4, then 6.
 */
#include "desk/shell/Framesplitter.h"

#include <QMouseEvent>

FrameSplitter::FrameSplitter(QWidget* parent, const QString& name, Qt::Orientation orientation)
    : QWidget(parent), orientation_(orientation)
{
    setObjectName(name);
    // A vertical bar (between left and right) is dragged sideways.
    setCursor(orientation == Qt::Vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
}

// Global coordinates keep the measure steady when the bar itself is moved during the drag, which
// would shift widget-local positions.
int FrameSplitter::along(const QPointF& global) const
{
    return int(orientation_ == Qt::Vertical ? global.x() : global.y());
}

void FrameSplitter::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    dragging_ = true;
    start_ = along(e->globalPosition());
}

void FrameSplitter::mouseMoveEvent(QMouseEvent* e)
{
    if (!dragging_)
        return;
    const int now = along(e->globalPosition());
    if (now != start_ && OnMoved) {
        OnMoved(now - start_);
        start_ = now;
    }
}

void FrameSplitter::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        dragging_ = false;
}
