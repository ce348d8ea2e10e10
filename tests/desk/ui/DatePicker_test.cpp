// The date picker: a typed text names a date in the field's format with or without separators
// (and a weekday name where the format shows one), is taken when the field is left, on Enter
// or when the date is read, and is refused (the date before shown again, the refusal told)
// when it is no date; the calendar chooses a date too; the program's date is shown formatted.
#include "support/DeskTestEnv.h"
#include "desk/ui/DatePicker.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

TEST(DatePicker, ATextNamesTheDateOfTheFormatOrNone)
{
    const QLocale english(QLocale::English);
    const struct {
        const char* format;
        const char* text;
        QDate date;   // invalid: no date
    } cases[] = {
        {"dd/MM/yyyy", "15/03/1998", {1998, 3, 15}},
        {"dd/MM/yyyy", "15031998", {1998, 3, 15}},
        {"dd/MM/yyyy", " 5-3-1998 ", {1998, 3, 5}},
        {"dd/MM/yyyy", "15.03.1998", {1998, 3, 15}},
        {"d-M-yyyy", "29-2-2024", {2024, 2, 29}},
        {"d-M-yyyy", "29022023", {}},           // no 29 February in 2023
        {"d-M-yyyy", "31/04/2026", {}},
        {"d-M-yyyy", "15-3-98", {}},            // the year has four digits
        {"d-M-yyyy", "1531998", {}},            // without separators: two, two and four digits
        {"d-M-yyyy", "15-3", {}},
        {"d-M-yyyy", "15-3-1998-1", {}},
        {"d-M-yyyy", "15 maart 1998", {}},
        {"d-M-yyyy", "", {}},
        {"d-M-yyyy", "29-12-1899", {}},         // before the zero date
        {"d-M-yyyy", "30-12-1899", {1899, 12, 30}},
        {"dddd d-M-yyyy", "Saturday 26-12-2026", {2026, 12, 26}},
        {"dddd d-M-yyyy", "sat 26122026", {2026, 12, 26}},
        {"dddd d-M-yyyy", "27-12-2026", {2026, 12, 27}},
        {"dddd d-M-yyyy", "Saturday 27-12-2026", {}},   // 27 December 2026 is a Sunday
        {"dddd d-M-yyyy", "Someday 27-12-2026", {}},
        {"d-M-yyyy", "Sunday 27-12-2026", {}},          // the format shows no weekday
        {"yyyy-MM-dd", "2026-12-27", {2026, 12, 27}},
        {"yyyy-MM-dd", "20261227", {2026, 12, 27}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.text);
        EXPECT_EQ(ui::DatePicker::parse(c.text, c.format, english), c.date);
    }
}

TEST(DatePicker, ATypedDateIsTakenAndNoDateIsRefused)
{
    int refused = 0;
    ui::DatePicker::setRefusal([&](ui::DatePicker*) { ++refused; });
    ui::DatePicker picker(nullptr, "personDOBPicker");
    picker.setLocale(QLocale(QLocale::English));
    picker.setDisplayFormat("dd/MM/yyyy");
    int changes = 0;
    picker.OnChange = [&](QObject*) { ++changes; };
    picker.setDate({1998, 3, 1});
    EXPECT_EQ(picker.text(), "01/03/1998");
    EXPECT_EQ(changes, 1);

    // Typed over the selected text key by key, then Enter.
    picker.show();
    picker.selectAll();
    QTest::keyClicks(&picker, "15031998");
    EXPECT_EQ(changes, 1);   // not taken while typing
    QTest::keyClick(&picker, Qt::Key_Return);
    EXPECT_EQ(picker.text(), "15/03/1998");
    EXPECT_EQ(changes, 2);

    // Read by the page before the field is left.
    picker.selectAll();
    QTest::keyClicks(&picker, "16-3-1998");
    EXPECT_EQ(picker.date(), QDate(1998, 3, 16));
    EXPECT_EQ(refused, 0);

    // No date: told, and the date before is shown again.
    picker.selectAll();
    QTest::keyClicks(&picker, "31/02/1998");
    EXPECT_FALSE(picker.takeText());
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(picker.text(), "16/03/1998");
    EXPECT_EQ(picker.date(), QDate(1998, 3, 16));
    EXPECT_EQ(refused, 1);
    ui::DatePicker::setRefusal(nullptr);
}

TEST(DatePicker, TheCalendarChoosesADate)
{
    ui::DatePicker picker(nullptr, "compDateStart");
    picker.setLocale(QLocale(QLocale::English));
    picker.setDisplayFormat("dddd d-M-yyyy");
    picker.setDate({2026, 12, 26});
    picker.show();
    picker.showCalendar();
    QCalendarWidget* calendar = picker.calendar();
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 12, 26));
    calendar->setSelectedDate({2027, 1, 2});
    emit calendar->activated(calendar->selectedDate());
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(picker.text(), "Saturday 2-1-2027");
    EXPECT_EQ(picker.date(), QDate(2027, 1, 2));
}

} // namespace
