#pragma once
// The date picker of the pages: a date edit with a calendar that drops down, in the display
// format the page gives. It shows every date from the platform's zero date (30 December
// 1899, "no date") on, so that a record without a date is shown as it is and not moved to
// another day.
#include "ui/Events.h"

#include <QDateEdit>

namespace ui {

class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr, const QString& name = QString());

    NotifyEvent OnChange;   // the date changed, by the user or by the program
    NotifyEvent OnExit;     // the focus went to another control

protected:
    void focusOutEvent(QFocusEvent* e) override;
};

} // namespace ui
