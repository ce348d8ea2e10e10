#pragma once
// The check box of the pages. OnClick follows every change of the tick, whether the user
// or the program made it, as the pages expect when they set a box and its dependants.
#include "desk/ui/Events.h"

#include <QCheckBox>

namespace ui {

class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(QWidget* parent = nullptr, const QString& name = QString(), const QString& caption = QString());

    NotifyEvent OnClick;
    NotifyEvent OnExit;
    KeyPressEvent OnKeyPress;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

} // namespace ui
