#include "ui/DatePicker.h"

#include <QFocusEvent>

namespace ui {

DatePicker::DatePicker(QWidget* parent, const QString& name) : QDateEdit(parent)
{
    if (!name.isEmpty())
        setObjectName(name);
    setCalendarPopup(true);
    setMinimumDate(QDate(1899, 12, 30));
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (OnChange)
            OnChange(this);
    });
}

void DatePicker::focusOutEvent(QFocusEvent* e)
{
    QDateEdit::focusOutEvent(e);
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason && OnExit)
        OnExit(this);
}

} // namespace ui
