#pragma once
// The static text of the pages that can also be clicked, as a link to another page is: a
// click with the left button (press and release on the label) runs OnClick. A label with a
// handler is drawn underlined with a pointing hand, so that it looks clickable.
#include "desk/ui/Events.h"

#include <QLabel>

namespace ui {

class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr, const QString& name = QString(), const QString& caption = QString());

    // Sets the handler and the look that goes with it.
    void setOnClick(NotifyEvent handler);

    NotifyEvent OnClick;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool pressed_ = false;
};

} // namespace ui
