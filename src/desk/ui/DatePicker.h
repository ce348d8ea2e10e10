#pragma once
// The date picker of the pages: the date as a text in the page's display format, with a
// calendar that drops down from the button at its right end (or with Alt+Down). The text is
// typed over freely, at any speed and with or without separators ("15/03/1998", "15-3-1998",
// "15031998"; a weekday name in front where the format shows one), and taken as the date when
// the user leaves the field or presses Enter, or when the page reads the date. A text that is
// no date is refused with a message, and the date shown before comes back.
//
// Every date from the platform's zero date (30 December 1899, "no date") on is shown, so that
// a record without a date is shown as it is and not moved to another day.
#include "desk/ui/ControlEvents.h"

#include <QDate>
#include <QLineEdit>

#include <functional>

class QCalendarWidget;
class QLocale;

namespace ui {

class DatePicker : public ControlEvents<QLineEdit> {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr, const QString& name = QString());

    // The date; a text typed since the date was shown is taken first (see takeText).
    QDate date();
    void setDate(const QDate& date);
    QString displayFormat() const { return format_; }
    void setDisplayFormat(const QString& format);

    // The typed text becomes the date: true when the field shows a date afterwards, false when
    // the text was no date (it was refused, and the date before is shown again).
    bool takeText();
    // The calendar drops down below the field, on the date shown.
    void showCalendar();
    QCalendarWidget* calendar() const { return calendar_; }

    // The date that the text names in the display format: day, month and year in the format's
    // order, with any separators or none (then two digits each for day and month, four for the
    // year); a weekday name may stand in front where the format has one, and must then be that
    // date's. An invalid date when the text names none.
    static QDate parse(const QString& text, const QString& format, const QLocale& locale);

    // How a refused text is told (the desktop shows its language text); none set: a beep.
    static void setRefusal(std::function<void(DatePicker* picker)> tell);

    NotifyEvent OnChange;   // the date changed, by the user or by the program

signals:
    void dateChanged(const QDate& date);

protected:
    // Enter takes the typed text, Alt+Down drops the calendar down.
    void controlKeyPress(QKeyEvent* e) override;
    // The typed text is taken before the page hears of the leaving.
    void doExit() override;

private:
    QString textOf(const QDate& date) const;
    void change(const QDate& date);

    QDate date_{2000, 1, 1};
    QString format_ = QStringLiteral("dd-MM-yyyy");
    QCalendarWidget* calendar_ = nullptr;
    bool taking_ = false;
};

} // namespace ui
