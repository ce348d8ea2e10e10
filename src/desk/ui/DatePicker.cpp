/*
 * Keeps a typed text and a stored date in step. Typed text stays only text until takeText parses
 * it, which happens on reading the date, opening the calendar, pressing Enter or leaving the
 * field. Parsed, picked and programmed dates meet in change, which rewrites the text and tells the
 * listeners only when the date differs. A text that does not parse is replaced by the stored date
 * and reported through one handler shared by the pickers.
 */
#include "desk/ui/DatePicker.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLocale>
#include <QStyle>

#include <array>

namespace ui {

namespace {

// The platform's zero date: "no date".
const QDate ZERO_DATE(1899, 12, 30);

// The function-local static makes one handler serve every picker; returning a reference lets
// setRefusal replace it in place.
std::function<void(DatePicker*)>& refusal()
{
    static std::function<void(DatePicker*)> tell;
    return tell;
}

// The values also index the seen and values arrays, so they must stay 0 to 2.
enum Part { DAY, MONTH, YEAR };

// What the display format shows: the order of day, month and year, and a weekday name.
struct FormatParts {
    std::array<Part, 3> order{DAY, MONTH, YEAR};
    bool weekday = false;
};

// Walks the format in runs of equal letters, skips quoted text and notes where day, month and year
// first appear. "dddd d/M/yyyy" sets weekday from the run of four, then gives DAY, MONTH, YEAR;
// "yyyy-MM-dd" gives YEAR, MONTH, DAY.
FormatParts partsOf(const QString& format)
{
    FormatParts parts;
    int found = 0;
    bool seen[3] = {false, false, false};
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted) {
            int part = -1;
            if (c == QLatin1Char('d') && run > 2)
                parts.weekday = true;
            else if (c == QLatin1Char('d'))
                part = DAY;
            else if (c == QLatin1Char('M'))
                part = MONTH;
            else if (c == QLatin1Char('y'))
                part = YEAR;
            if (part >= 0 && !seen[part] && found < 3) {
                seen[part] = true;
                parts.order[size_t(found++)] = Part(part);
            }
        }
        i += run;
    }
    // A format that lacks one of the three parts falls back to day, month, year, so that order is
    // a full permutation for parse.
    if (found < 3)
        parts.order = {DAY, MONTH, YEAR};
    return parts;
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.') ||
           c == QLatin1Char(',');
}

// The weekday (1 Monday .. 7 Sunday) that name names in the locale, long or short; 0 for none.
int weekdayNamed(const QString& name, const QLocale& locale)
{
    for (int day = 1; day <= 7; ++day)
        if (name.compare(locale.dayName(day, QLocale::LongFormat), Qt::CaseInsensitive) == 0 ||
            name.compare(locale.dayName(day, QLocale::ShortFormat), Qt::CaseInsensitive) == 0)
            return day;
    return 0;
}

} // namespace

DatePicker::DatePicker(QWidget* parent, const QString& name) : ControlEvents(parent)
{
    if (!name.isEmpty())
        setObjectName(name);
    calendar_ = new QCalendarWidget(this);
    calendar_->setWindowFlags(Qt::Popup);
    calendar_->setMinimumDate(ZERO_DATE);
    calendar_->hide();
    // Serves both calendar signals. If both arrive for one pick, the second finds the date
    // unchanged and change notifies nobody again.
    const auto chosen = [this](QDate date) {
        calendar_->hide();
        change(date);
        // The popup reason keeps focusInEvent from running OnEnter, since the user never left the
        // field.
        setFocus(Qt::PopupFocusReason);
    };
    connect(calendar_, &QCalendarWidget::clicked, this, chosen);
    connect(calendar_, &QCalendarWidget::activated, this, chosen);
    QAction* drop = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    drop->setObjectName("calendarButton");
    connect(drop, &QAction::triggered, this, &DatePicker::showCalendar);
    setText(textOf(date_));
}

QDate DatePicker::date()
{
    takeText();
    return date_;
}

void DatePicker::setDate(const QDate& date)
{
    // An invalid date leaves the picker as it is, and one before ZERO_DATE is raised to it.
    if (!date.isValid())
        return;
    change(date < ZERO_DATE ? ZERO_DATE : date);
}

void DatePicker::setDisplayFormat(const QString& format)
{
    format_ = format;
    setText(textOf(date_));
}

QString DatePicker::textOf(const QDate& date) const
{
    return locale().toString(date, format_);
}

// The text is set before the listeners run, so one that calls date() finds text and date_ equal
// and takeText returns at once. The text is rewritten even for an equal date: "15-3-1998" becomes
// "15-03-1998" in the default format.
void DatePicker::change(const QDate& date)
{
    const bool changed = date != date_;
    date_ = date;
    setText(textOf(date_));
    if (!changed)
        return;
    emit dateChanged(date_);
    if (OnChange)
        OnChange(this);
}

bool DatePicker::takeText()
{
    // While a refusal is being told, the handler may read the date or move the focus, which leads
    // back here; taking_ ends that second call before it parses or refuses anything.
    if (taking_ || text() == textOf(date_))
        return true;
    const QDate typed = parse(text(), format_, locale());
    if (typed.isValid()) {
        change(typed);
        return true;
    }
    // The date before comes back, so that what the page reads is always a date.
    taking_ = true;
    setText(textOf(date_));
    if (refusal())
        refusal()(this);
    else
        QApplication::beep();
    taking_ = false;
    return false;
}

void DatePicker::showCalendar()
{
    takeText();
    // With no date set the calendar opens on today, but date_ stays at ZERO_DATE until a day is
    // picked.
    calendar_->setSelectedDate(date_ == ZERO_DATE ? QDate::currentDate() : date_);
    calendar_->adjustSize();
    calendar_->move(mapToGlobal(QPoint(0, height())));
    calendar_->show();
    calendar_->setFocus(Qt::PopupFocusReason);
}

void DatePicker::setRefusal(std::function<void(DatePicker* picker)> tell)
{
    refusal() = std::move(tell);
}

// Strips a leading weekday name, splits the rest into numbers and assigns them in the format's
// order. Each failure returns an invalid QDate, which takeText treats as a refusal.
QDate DatePicker::parse(const QString& text, const QString& format, const QLocale& locale)
{
    const FormatParts parts = partsOf(format);
    QString rest = text.trimmed();
    int weekday = 0;
    if (parts.weekday) {
        qsizetype letters = 0;
        while (letters < rest.size() && rest[letters].isLetter())
            ++letters;
        if (letters > 0) {
            weekday = weekdayNamed(rest.left(letters), locale);
            if (!weekday)
                return {};
            rest = rest.mid(letters);
        }
    }
    // Digits and separators only from here on.
    QStringList numbers;
    QString number;
    for (QChar c : rest) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            number += c;
        } else if (isSeparator(c)) {
            // Empty pieces are dropped, so separators in a row count as one: "15 - 3 - 1998" still
            // gives three numbers.
            if (!number.isEmpty())
                numbers << number;
            number.clear();
        } else {
            return {};
        }
    }
    if (!number.isEmpty())
        numbers << number;

    int values[3] = {0, 0, 0};
    if (numbers.size() == 1) {
        // Without separators: two digits for the day and the month, four for the year.
        const QString& digits = numbers[0];
        if (digits.size() != 8)
            return {};
        qsizetype at = 0;
        // The cut follows the format's order: with "yyyy-MM-dd", "19980315" is cut into 1998, 03
        // and 15.
        for (Part part : parts.order) {
            const qsizetype width = part == YEAR ? 4 : 2;
            values[part] = digits.mid(at, width).toInt();
            at += width;
        }
    } else if (numbers.size() == 3) {
        for (size_t i = 0; i < 3; ++i) {
            const Part part = parts.order[i];
            const QString& n = numbers[qsizetype(i)];
            // A year needs exactly four digits, so "15-3-98" is refused and no century is assumed.
            if (part == YEAR ? n.size() != 4 : n.size() > 2)
                return {};
            values[part] = n.toInt();
        }
    } else {
        return {};
    }
    const QDate date(values[YEAR], values[MONTH], values[DAY]);
    // QDate rejects impossible days such as 31-02; weekday is 0 when no name was typed, which
    // skips the comparison.
    if (!date.isValid() || date < ZERO_DATE || (weekday && date.dayOfWeek() != weekday))
        return {};
    return date;
}

void DatePicker::controlKeyPress(QKeyEvent* e)
{
    // The key stops here, so QLineEdit does not see Enter and emits no returnPressed.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        takeText();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier)) {
        showCalendar();
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void DatePicker::doExit()
{
    takeText();
    ControlEvents::doExit();
}

} // namespace ui
