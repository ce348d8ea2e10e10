#include "desk/ui/Button.h"

#include "desk/ui/KeyRouting.h"

#include <QDialog>

namespace ui {

Button::Button(QWidget* parent, const QString& name, const QString& caption) : QPushButton(caption, parent)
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

void Button::keyPressEvent(QKeyEvent* e)
{
    std::unique_ptr<QKeyEvent> replacement;
    if (KeyRouting::route(this, e, OnKeyDown,
                          [this](char& k) {
                              if (OnKeyPress)
                                  OnKeyPress(this, k);
                          },
                          &replacement))
        return;
    QKeyEvent* ev = replacement ? replacement.get() : e;
    if ((ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter) && ev->modifiers() == Qt::NoModifier) {
        e->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(ev);
}

} // namespace ui
