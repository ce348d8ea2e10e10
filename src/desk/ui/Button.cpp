/*
 * Brings mouse clicks, Enter and clickIfUsable onto one path: each raises Qt's clicked signal,
 * which runs clickedByUser. That calls OnClick and then closes the surrounding dialog if a modal
 * result is set.
 */
#include "desk/ui/Button.h"

#include <QDialog>

namespace ui {

Button::Button(QWidget* parent, const QString& name, const QString& caption) : ControlEvents(caption, parent)
{
    if (!name.isEmpty())
        setObjectName(name);
    // Enter is handled below; the dialog's own default-button handling must not click twice.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { clickedByUser(); });
}

void Button::clickedByUser()
{
    if (OnClick)
        OnClick(this);
    // Read after OnClick, so a handler can still set the result, or set it to 0 to keep the dialog
    // open.
    if (modalResult_ != 0) {
        if (auto* dialog = qobject_cast<QDialog*>(window()))
            dialog->done(modalResult_);
    }
}

bool Button::clickIfUsable()
{
    if (!isVisible() || !isEnabled())
        return false;
    click();
    return true;
}

void Button::controlKeyPress(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        e->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(e);
}

} // namespace ui
