#pragma once
// The check box of the pages. OnClick follows every change of the tick, whether the user
// or the program made it, as the pages expect when they set a box and its dependants.
#include "desk/ui/ControlEvents.h"

#include <QCheckBox>

namespace ui {

class CheckBox : public ControlEvents<QCheckBox> {
    Q_OBJECT
public:
    explicit CheckBox(QWidget* parent = nullptr, const QString& name = QString(), const QString& caption = QString());

    NotifyEvent OnClick;
};

} // namespace ui
