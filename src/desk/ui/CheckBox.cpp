/*
 * Builds a check box that hands Qt's toggled signal on to OnClick, if one is set.
 */
#include "desk/ui/CheckBox.h"

namespace ui {

CheckBox::CheckBox(QWidget* parent, const QString& name, const QString& caption) : ControlEvents(caption, parent)
{
    if (!name.isEmpty())
        setObjectName(name);
    connect(this, &QCheckBox::toggled, this, [this] {
        if (OnClick)
            OnClick(this);
    });
}

} // namespace ui
