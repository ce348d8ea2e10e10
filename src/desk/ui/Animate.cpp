/*
 * Draws a sheet flying between two folders, with frame_ as the only state of the picture. The
 * timer and outside callers both go through showFrame, which stores the number and asks for a
 * repaint; paintEvent then works out everything from that number and the widget's size.
 */
#include "desk/ui/Animate.h"

#include <QPainter>

namespace ui {

namespace {

constexpr int FRAME_MS = 60;

void drawFolder(QPainter& p, const QRect& r)
{
    p.setPen(QColor(120, 90, 20));
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(r.adjusted(0, r.height() / 5, 0, 0));
    p.drawRect(QRect(r.left(), r.top(), r.width() / 2, r.height() / 5));
}

} // namespace

Animate::Animate(QWidget* parent, const QString& name) : QWidget(parent)
{
    setObjectName(name);
    timer_.setInterval(FRAME_MS);
    connect(&timer_, &QTimer::timeout, this, [this] { showFrame((frame_ + 1) % FRAME_COUNT); });
}

void Animate::setActive(bool on)
{
    if (on)
        timer_.start();
    else
        timer_.stop();
}

void Animate::showFrame(int frame)
{
    // The remainder of a negative number is negative in C++, hence the second step: -1 gives 19,
    // and 20 gives 0.
    frame_ = ((frame % FRAME_COUNT) + FRAME_COUNT) % FRAME_COUNT;
    update();
}

void Animate::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int h = height() - 10;
    const int folderW = h * 4 / 3;
    const QRect from(4, 5, folderW, h);
    const QRect to(width() - folderW - 4, 5, folderW, h);
    drawFolder(p, from);
    drawFolder(p, to);
    // The sheet rises out of the first folder and drops into the second along an arc.
    const double t = double(frame_) / (FRAME_COUNT - 1);
    const int x = from.center().x() + int(t * (to.center().x() - from.center().x()));
    // 4t(1 - t) is 0 at both ends and 1 halfway, where the sheet is h / 2 higher.
    const int y = from.top() + h / 4 - int(4.0 * t * (1.0 - t) * h / 2);
    p.setPen(Qt::darkGray);
    p.setBrush(Qt::white);
    p.drawRect(QRect(x - h / 6, y, h / 3, h * 2 / 5));
}

} // namespace ui
