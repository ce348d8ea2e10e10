#include "desk/ui/DropDownList.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QTimer>

#include <memory>

namespace ui {

void DropDownList::attach(QComboBox* box)
{
    if (!box || box->findChild<DropDownList*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    // Without this the choose-only list of some styles opens over its box, its chosen item
    // on the box, and shows as many rows as fit on the screen.
    box->setStyleSheet(box->styleSheet() + "QComboBox { combobox-popup: 0; }");
    new DropDownList(box);
}

DropDownList::DropDownList(QComboBox* box) : QObject(box), box_(box)
{
    // The list's popup window: made by the first view() and kept for the box's life.
    box->view()->window()->installEventFilter(this);
}

bool DropDownList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    auto* popup = static_cast<QWidget*>(watched);
    auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() != Qt::LeftButton || popup->rect().contains(press->position().toPoint()))
        return false;
    // A press beside the open list closes it (Qt does that); on a button of the box's window
    // it also clicks that button, on another control of it the focus goes there.
    QWidget* under = QApplication::widgetAt(press->globalPosition().toPoint());
    if (!under || under->window() != box_->window() || box_->isAncestorOf(under))
        return false;
    QAbstractButton* button = nullptr;
    QWidget* focusTarget = nullptr;
    for (QWidget* w = under; w && !w->isWindow() && !button; w = w->parentWidget()) {
        button = qobject_cast<QAbstractButton*>(w);
        if (!focusTarget && (w->focusPolicy() & Qt::ClickFocus))
            focusTarget = w;
    }
    if (button && button->isEnabled())
        passOn(button);
    else if (!button && focusTarget && focusTarget->isEnabled())
        focusOn(focusTarget);
    return false;
}

void DropDownList::focusOn(QWidget* control)
{
    QPointer<QWidget> target(control);
    QTimer::singleShot(0, this, [target] {
        if (target && target->isVisible() && target->isEnabled() && !target->hasFocus())
            target->setFocus(Qt::MouseFocusReason);
    });
}

void DropDownList::passOn(QAbstractButton* button)
{
    // Where the platform hands the press on to the button itself once the list is closed,
    // the button's own press tells; the click is not made a second time.
    auto pressedItself = std::make_shared<bool>(false);
    const QMetaObject::Connection seen =
        connect(button, &QAbstractButton::pressed, this, [pressedItself] { *pressedItself = true; });
    QPointer<QAbstractButton> target(button);
    QTimer::singleShot(0, this, [target, pressedItself, seen] {
        disconnect(seen);
        if (*pressedItself || !target || !target->isVisible() || !target->isEnabled())
            return;
        // As a click of the pointer: the focus goes to the button (the box's leaving is told
        // first), then the button acts.
        if (target->focusPolicy() & Qt::ClickFocus)
            target->setFocus(Qt::MouseFocusReason);
        target->click();
    });
}

} // namespace ui
