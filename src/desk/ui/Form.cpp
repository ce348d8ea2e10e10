/*
 * Keeps the form's colour in the Window role of its palette; the background is filled from there
 * because the constructor turns auto-fill on.
 */
#include "desk/ui/Form.h"

#include "desk/ui/Screen.h"

namespace ui {

Form::Form(QWidget* parent, const QString& name) : QWidget(parent)
{
    if (!name.isEmpty())
        setObjectName(name);
    setAutoFillBackground(true);
}

QColor Form::color() const
{
    return palette().color(QPalette::Window);
}

void Form::setColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

void Form::repaintNow()
{
    Screen::repaintNow(this);
}

} // namespace ui
