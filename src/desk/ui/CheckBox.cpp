#include "desk/ui/CheckBox.h"

#include "desk/ui/KeyRouting.h"

#include <QFocusEvent>

namespace ui {

CheckBox::CheckBox(QWidget* parent, const QString& name, const QString& caption) : QCheckBox(caption, parent)
{
    if (!name.isEmpty())
        setObjectName(name);
    connect(this, &QCheckBox::toggled, this, [this] {
        if (OnClick)
            OnClick(this);
    });
}

void CheckBox::keyPressEvent(QKeyEvent* e)
{
    std::unique_ptr<QKeyEvent> replacement;
    if (KeyRouting::route(this, e, nullptr,
                          [this](char& k) {
                              if (OnKeyPress)
                                  OnKeyPress(this, k);
                          },
                          &replacement))
        return;
    QCheckBox::keyPressEvent(replacement ? replacement.get() : e);
}

void CheckBox::focusOutEvent(QFocusEvent* e)
{
    QCheckBox::focusOutEvent(e);
    if (isControlFocusChange(e->reason()) && OnExit)
        OnExit(this);
}

} // namespace ui
