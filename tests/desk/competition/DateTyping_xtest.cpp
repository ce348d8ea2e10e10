// Dates typed with a real keyboard and pointer on an X screen with a window manager, into every
// date field of the pages: a click into the field, its text selected, the date typed at 50 ms a
// key with or without separators, the field left; the field shows the date typed, Save stores
// it, and a text that is no date is refused with a message while the date before stays. The
// calendar of the field's button chooses a date by the keyboard.
#include "competition/CompetitorPageKit.h"

#include "support/RealInput.h"
#include "desk/ui/DatePicker.h"
#include "desk/ui/TabSheet.h"

#include <QCalendarWidget>
#include <QToolButton>

#include <functional>

namespace {

using desktest::RealInput;
using comppagetest::day;

constexpr int MS_PER_KEY = 50;

class DateTypingTest : public cptrtest::CompetitorPageTest {
protected:
    void SetUp() override
    {
        QString why;
        ASSERT_TRUE(RealInput::available(&why)) << why.toStdString();
        CompetitorPageTest::SetUp();
        for (const char* table : {"tblareas", "tblseasontimes", "tblallrecordtimes"})
            db().exec(std::string("DELETE FROM ") + table);
        db().exec("INSERT INTO tblareas (areID, areAreaCode, areAreaNr, areAreaName) VALUES (31, 'FR', 1, 'Friesland')");
        ASSERT_TRUE(RealInput::activate(form.get()));
    }

    // The field's sheet in front; the field clicked, its text selected and the text typed; the
    // field left by Tab. True when every key went in.
    bool typeDate(ui::DatePicker* picker, const QString& text)
    {
        QWidget* sheet = picker->parentWidget();
        while (sheet && !qobject_cast<ui::TabSheet*>(sheet))
            sheet = sheet->parentWidget();
        if (auto* tab = qobject_cast<ui::TabSheet*>(sheet))
            form->algTabCtrlData->setActivePage(tab);
        if (!RealInput::waitFor([&] { return picker->isVisible() && picker->isEnabled(); }))
            return false;
        return RealInput::click(picker, QPoint(12, picker->height() / 2)) &&
               RealInput::waitFor([&] { return picker->hasFocus(); }) && RealInput::key("ctrl+a") &&
               RealInput::type(text, MS_PER_KEY) && RealInput::waitFor([&] { return picker->text() == text; }) &&
               RealInput::key("Tab") && RealInput::waitFor([&] { return !picker->hasFocus(); });
    }
    bool clickSave() { return RealInput::click(form->algButtonSave, form->algButtonSave->rect().center()); }
    // The check box ticked by a click on it, unless it is ticked already.
    bool tick(const char* name)
    {
        auto* box = control<QAbstractButton>(name);
        return box->isChecked() ||
               (RealInput::click(box, QPoint(8, box->height() / 2)) && RealInput::waitFor([&] { return box->isChecked(); }));
    }

    struct DateField {
        const char* what;
        int menuId;
        const char* picker;
        const char* typed;
        const char* shown;
        std::function<void()> prepare;   // before the date is typed (a box ticked, fields filled)
        std::string stored;              // the stored day by SELECT; empty: the field is read only
        int day;
    };
};

TEST_F(DateTypingTest, EveryDateFieldTakesADateAsTyped)
{
    const std::string rider = person("AB00001", "Rider",
                                     "prsIceRinkID = 9004, prsAreaID = 31, prsInitials = 'A.', prsGender = 0, "
                                     "prsDateOfBirth = 744000, prsNationalityID = 37");
    const std::string d1 = addDistance(1, 500);
    tovotest::writeFile(root->path() + "/templates2/dir.xls",
                        "Persons\t-\t*\t-\r\nList\tC:\\Kavlom\\templates2\\list.tpl\tC:\\Kavlom\\reports\\*list.txt\t"
                        "C:\\Kavlom\\bin\\html.bat\r\n");
    tovotest::writeFile(root->path() + "/templates2/list.tpl", "list");
    const auto person = [&](const char* column) {
        return std::string("SELECT ") + column + " FROM tblpersons WHERE prsID = " + rider;
    };
    const DateField fields[] = {
        {"the competition's start", 2001, "compDateStart", "Saturday 26-12-2026", "Saturday 26-12-2026", {},
         "SELECT cmpStartDate FROM tbllbcompetitions WHERE cmpID = " + competition, day(2026, 12, 26)},
        {"a distance's date, without separators", 2002, "distDateStart", "27122026", "Sunday 27-12-2026", {},
         "SELECT cdsDate FROM tbllbcompdistances WHERE cdsID = " + d1, day(2026, 12, 27)},
        {"a person's birth date", 1002, "personDOBPicker", "15/03/1998", "15-03-1998", {}, person("prsDateOfBirth"),
         day(1998, 3, 15)},
        {"a suspension, without separators", 1002, "personSuspendedPicker", "30062027", "30-06-2027",
         [&] { ASSERT_TRUE(tick("personSuspendedCheckBox")); }, person("prsSuspendedUntil"), day(2027, 6, 30)},
        {"a season time's date", 1003, "seasontimeEditDate", "1-11-2026", "01-11-2026",
         [&] { type("seasontimeEditDist", "500"); }, "SELECT sstDate FROM tblseasontimes WHERE sstPersonID = " + rider,
         day(2026, 11, 1)},
        {"a record time's date, without separators", 3008, "recTimeDateEdit", "02022022", "02-02-2022",
         [&] {
             type("recTimeDistanceCombo", "500");
             type("recTimeCodeEdit", "WR");
         },
         "SELECT recDate FROM tblallrecordtimes WHERE recRecordCode = 'WR'", day(2022, 2, 2)},
        {"a global report's first day", 4201, "globRepEditDateFrom", "1-10-2026", "01-10-2026",
         [&] { ASSERT_TRUE(tick("globRepLimitDateRange")); }, "", day(2026, 10, 1)},
        {"a global report's last day, without separators", 4201, "globRepEditDateTill", "31032027", "31-03-2027",
         [&] { ASSERT_TRUE(tick("globRepLimitDateRange")); }, "", day(2027, 3, 31)},
    };
    for (const DateField& f : fields) {
        SCOPED_TRACE(f.what);
        form->algMenu->setSelectedNode(form->algMenu->findNode(f.menuId));
        form->OnMenuMouseClick(form->algMenu);
        // The persons' page comes through their list: its first row.
        if (form->algListBoxBig->isVisible() && form->algListBoxBig->count() > 0) {
            form->algListBoxBig->setItemIndex(0);
            form->OnListBoxMouseDoubleClick(form->algListBoxBig);
        }
        auto* picker = control<ui::DatePicker>(f.picker);
        ASSERT_NE(picker, nullptr);
        if (f.prepare)
            f.prepare();
        ASSERT_TRUE(typeDate(picker, f.typed)) << picker->text().toStdString();
        EXPECT_EQ(picker->text(), f.shown);
        EXPECT_EQ(dateToDayNumber(picker->date()), f.day);
        if (!f.stored.empty()) {
            ASSERT_TRUE(clickSave());
            EXPECT_TRUE(RealInput::waitFor([&] { return db().scalar(f.stored) == std::to_string(f.day); }))
                << db().scalar(f.stored);
        }
        EXPECT_EQ(boxes(), std::vector<std::string>{});

        // No date: refused with the message, and the date typed before stays.
        ASSERT_TRUE(typeDate(picker, "31/02/2027"));
        EXPECT_EQ(boxes(), std::vector<std::string>{box(8352, 8002)});
        EXPECT_EQ(picker->text(), f.shown);
        form->algButtonClose->click();
        boxes();
    }
    EXPECT_EQ(errors(), "");
}

TEST_F(DateTypingTest, TheCalendarOfTheButtonChoosesADate)
{
    form->algMenu->setSelectedNode(form->algMenu->findNode(2001));
    form->OnMenuMouseClick(form->algMenu);
    auto* picker = control<ui::DatePicker>("compDateStart");
    ASSERT_NE(picker, nullptr);
    auto* button = picker->findChild<QToolButton*>();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(RealInput::click(button, button->rect().center()));
    QCalendarWidget* calendar = picker->calendar();
    ASSERT_TRUE(RealInput::waitFor([&] { return calendar->isVisible() && calendar->hasFocus(); }));
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 10, 15));
    ASSERT_TRUE(RealInput::key("Right"));
    ASSERT_TRUE(RealInput::key("Return"));
    ASSERT_TRUE(RealInput::waitFor([&] { return !calendar->isVisible(); }));
    EXPECT_EQ(picker->text(), "Friday 16-10-2026");
    ASSERT_TRUE(clickSave());
    EXPECT_TRUE(RealInput::waitFor([&] {
        return db().scalar("SELECT cmpStartDate FROM tbllbcompetitions WHERE cmpID = " + competition) ==
               std::to_string(day(2026, 10, 16));
    }));
    EXPECT_EQ(boxes(), std::vector<std::string>{});
}

} // namespace
