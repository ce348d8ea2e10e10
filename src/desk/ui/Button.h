#pragma once
// The push button of the forms and pages. Enter on a focused button clicks it, wherever it
// stands; a modal result closes the dialog it stands on with that result when clicked.
#include "desk/ui/ControlEvents.h"

#include <QPushButton>

namespace ui {

class Button : public ControlEvents<QPushButton> {
    Q_OBJECT
public:
    explicit Button(QWidget* parent = nullptr, const QString& name = QString(), const QString& caption = QString());

    int modalResult() const { return modalResult_; }
    void setModalResult(int result) { modalResult_ = result; }
    // Clicks the button as a user would, when it is visible and enabled; false otherwise.
    bool clickIfUsable();

    NotifyEvent OnClick;

protected:
    void controlKeyPress(QKeyEvent* e) override;

private:
    void clickedByUser();
    int modalResult_ = 0;
};

} // namespace ui
