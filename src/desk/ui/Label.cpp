/*
 * Turns a text label into a link. A left press is remembered in pressed_, and the release that
 * follows runs OnClick if it is also of the left button and still inside the label, so dragging
 * off before letting go cancels the click.
 */
#include "desk/ui/Label.h"

#include <QMouseEvent>

namespace ui {

Label::Label(QWidget* parent, const QString& name, const QString& caption) : QLabel(caption, parent)
{
    if (!name.isEmpty())
        setObjectName(name);
}

void Label::setOnClick(NotifyEvent handler)
{
    OnClick = std::move(handler);
    QFont f = font();
    f.setUnderline(bool(OnClick));
    setFont(f);
    setCursor(OnClick ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void Label::mousePressEvent(QMouseEvent* e)
{
    pressed_ = e->button() == Qt::LeftButton;
    QLabel::mousePressEvent(e);
}

void Label::mouseReleaseEvent(QMouseEvent* e)
{
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(e);
    // The handler runs last, when pressed_ is already reset and the base class has finished with
    // the event.
    if (click && isEnabled() && OnClick)
        OnClick(this);
}

} // namespace ui
