// The distance page: the defaults a new distance takes from the last one, the automatic
// description, the checks of a save, the silent save on leaving (and none for a distance left
// as shown), moving and renumbering as the popup menu and the extra tab do them, a distance
// with times that cannot be deleted, the timing mode, the weather in the user's locale, the
// reference distance's sign, the points table by name, and the distance shown last.
#include "competition/CompetitionPageKit.h"

#include "desk/competition/Logicdistanceedit.h"
#include "desk/ui/CheckBox.h"
#include "desk/ui/DatePicker.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/TabSheet.h"

#include <QAction>
#include <QLocale>
#include <QTimeEdit>

namespace {

using comppagetest::day;
using comppagetest::START;
using comppagetest::START_TIME;

// The tests work on the form as a user would, through fields, menu items and buttons, and read the
// outcome from the database. openPage reports a wrong page and returns null, so each test asserts
// on the pointer before using it. The form outlives a page: after leave() a test may open the page
// again and find what the form remembered.
class DistancePageTest : public comppagetest::CompetitionPageTest {
protected:
    LogicDistanceEdit* openPage()
    {
        auto* page = dynamic_cast<LogicDistanceEdit*>(open(2002));
        // EXPECT rather than ASSERT, because googletest's fatal assertions can be used only in
        // functions that return void.
        EXPECT_NE(page, nullptr);
        return page;
    }
    // Distances 1 to n of 500 m, described D1 ... Dn; their handles.
    std::vector<std::string> distances(int n)
    {
        std::vector<std::string> handles;
        for (int i = 1; i <= n; ++i)
            handles.push_back(addDistance(i, 500));
        return handles;
    }
    // "<description>=<number>" in number order.
    std::vector<std::string> numbers()
    {
        // The description is the second sort key, so that two distances with the same number would
        // still come in a fixed order.
        return db().rows("SELECT CONCAT(cdsDescription, '=', cdsDistanceNumber) FROM tbllbcompdistances "
                         "ORDER BY cdsDistanceNumber, cdsDescription");
    }
    // The name is pasted into the SELECT, so it may be a whole expression such as a CONCAT of
    // several columns. A handle without a row makes at(0) throw, which fails the test.
    std::string column(const char* name, const std::string& handle)
    {
        return db().rows(std::string("SELECT ") + name + " FROM tbllbcompdistances WHERE cdsID = " + handle).at(0);
    }
    // Setting the text alone does not end the edit; this handler is what fills in the automatic
    // description.
    void leaveLength() { form->OnEditCompleted(control<QObject>("distLengthComboBox")); }
    ui::CheckBox* checkBox(const char* name) { return control<ui::CheckBox>(name); }
    // The popup menu's items, on the shown distance.
    void take() { form->distMenuItem1->trigger(); }
    // The first menu item takes the shown distance, the second moves the taken one to the place of
    // the distance shown by then.
    void moveHere() { form->distMenuItem2->trigger(); }
    // Distances numbered from "from" upward get "to", "to" plus the interval, and so on: with (3,
    // 10, 10) numbers 3 and 4 become 10 and 20.
    void renumber(int from, int to, int interval)
    {
        type("distExtraEditFrom", QString::number(from));
        type("distExtraEditTo", QString::number(to));
        type("distExtraEditInterval", QString::number(interval));
        control<ui::Button>("distExtraButtonRenumber")->click();
    }
};

TEST_F(DistancePageTest, ANewDistanceTakesTheCompetitionsDefaultsThenTheLastDistances)
{
    LogicDistanceEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isNewRecord);
    EXPECT_EQ(form->algStaticText->text(), "#9103: HEX (Test cup)");
    EXPECT_EQ(shown("distEditNr"), "1");
    EXPECT_EQ(control<ui::DatePicker>("distDateStart")->date(), QDate(2026, 10, 15));
    EXPECT_EQ(control<QTimeEdit>("distTimeStart")->time(), QTime(17, 0));
    EXPECT_EQ(shown("distComboBoxIcerink"), "HEE Thialf");
    EXPECT_TRUE(checkBox("distCheckBoxQuartet")->isChecked());
    // There is no stored row to delete while the record is new.
    EXPECT_FALSE(form->algButtonDelete->isEnabled());

    // The description is empty at this point, so it is made from the length.
    type("distLengthComboBox", "1500");
    leaveLength();
    EXPECT_EQ(shown("distEditDesc"), "1500 meter");
    type("distLengthComboBox", "3000");
    leaveLength();
    EXPECT_EQ(shown("distEditDesc"), "1500 meter");   // a description stays
    // Date, time, rink, quartet box and officials are all moved away from the competition's
    // defaults, so the next new distance shows which of the two sources it used.
    control<ui::DatePicker>("distDateStart")->setDate(QDate(2026, 10, 16));
    control<QTimeEdit>("distTimeStart")->setTime(QTime(9, 30));
    control<ui::ComboBox>("distComboBoxIcerink")->setText("A   Alkmaar");
    checkBox("distCheckBoxQuartet")->setChecked(false);
    type("distEditStarter", "Jansen");
    type("distEditReferee", "Pietersen");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(lines().size(), 1);
    // The list line starts with the number, the length and the rink's code, the part before the
    // padding in "A   Alkmaar".
    EXPECT_EQ(lines().at(0).left(13), "  1  3000   A");
    EXPECT_FALSE(page->isNewRecord);

    add();
    // The last number plus one. Length and description stay empty, since they belong to one
    // distance, while the other fields are carried over.
    EXPECT_EQ(shown("distEditNr"), "2");
    EXPECT_EQ(shown("distLengthComboBox"), "");
    EXPECT_EQ(shown("distEditDesc"), "");
    EXPECT_EQ(control<ui::DatePicker>("distDateStart")->date(), QDate(2026, 10, 16));
    EXPECT_EQ(control<QTimeEdit>("distTimeStart")->time(), QTime(9, 30));
    EXPECT_EQ(shown("distComboBoxIcerink"), "A   Alkmaar");
    EXPECT_FALSE(checkBox("distCheckBoxQuartet")->isChecked());
    EXPECT_EQ(shown("distEditStarter"), "Jansen");
    EXPECT_EQ(shown("distEditReferee"), "Pietersen");
    EXPECT_EQ(errors(), "");
}

TEST_F(DistancePageTest, ASaveChecksTheNumberTheLengthAndTheSeason)
{
    distances(2);
    LogicDistanceEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* what;
        const char* number;
        const char* length;
        QDate date;
        std::string box;
    };
    // Each of the first four cases breaks one rule and has the other fields in order, so the
    // expected box points to a single check. A length that is no number gets the same message as a
    // missing one.
    const Case cases[] = {
        {"a number in use", "2", "500", QDate(2026, 10, 15), box(201131, 201132)},
        {"no length", "3", "", QDate(2026, 10, 15), box(201135, 201136)},
        {"not a number", "3", "far", QDate(2026, 10, 15), box(201135, 201136)},
        {"a date after the season", "3", "500", QDate(2027, 8, 1), box(201133, 201134)},
        {"a new number", "3", "1000", QDate(2026, 12, 1), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Throws away the record the previous case could not store; otherwise add() would first
        // try to save it and bring its box again.
        page->restoreRecord();
        add();
        type("distEditNr", c.number);
        type("distLengthComboBox", c.length);
        type("distEditDesc", c.what);
        control<ui::DatePicker>("distDateStart")->setDate(c.date);
        save();
        EXPECT_EQ(boxes(), c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
    }
    // The two distances from the start and the one valid case: none of the refused ones left a
    // row.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tbllbcompdistances"), "3");
    // Neither number nor date changed: neither is checked, though the date lies outside the season.
    db().exec("UPDATE tbllbcompdistances SET cdsDate = " + std::to_string(day(2025, 1, 1)));
    // Choosing the row reads the moved date from the database, so the page takes it as unchanged.
    chooseRow(0);
    type("distEditDesc", "Changed");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(db().scalar("SELECT cdsDescription FROM tbllbcompdistances WHERE cdsDistanceNumber = 1"), "Changed");
}

TEST_F(DistancePageTest, LeavingStoresAChangeSilentlyAndADistanceLeftAsShownNot)
{
    DistanceDataRec handTimed{};
    handTimed.cdsETMode = 2;   // another hand-timing code than the configured 3
    // A negative value with two decimals, to show that a distance left alone keeps it exactly.
    handTimed.cdsTemperature = -2.37;
    const std::string first = addDistance(1, 500, handTimed);
    const std::string second = addDistance(2, 1000);
    db().exec("UPDATE tbllbcompdistances SET cdsReferenceDistance = 0");
    LogicDistanceEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    // Code 2 is shown as the hand-timing item just like the configured 3, so the combo alone
    // cannot tell the two apart.
    EXPECT_EQ(control<ui::ComboBox>("distComboETMode")->itemIndex(), 1);
    // The timing modes by their names, without the padding they are stored with.
    EXPECT_EQ(control<ui::ComboBox>("distComboETMode")->itemTexts(), (QStringList{"ET", "MT"}));
    // The second item stands for code 3, but the record holding 2 does not count as changed;
    // otherwise looking at a distance would rewrite its timing mode.
    EXPECT_FALSE(page->isDataChanged());

    // An untouched new distance leaves without a question and without a row.
    add();
    // Moving on from the new distance makes the page decide whether there is something to store.
    chooseRow(1);
    EXPECT_EQ(page->listIndex, 1);
    chooseRow(0);
    leave();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    // The temperature is multiplied by 100 and rounded, so the comparison does not depend on how
    // the floating point value is printed.
    EXPECT_EQ(db().rows("SELECT CONCAT(cdsETMode, '|', cdsReferenceDistance, '|', ROUND(cdsTemperature * 100)) "
                        "FROM tbllbcompdistances ORDER BY cdsDistanceNumber"),
              (std::vector<std::string>{"2|0|-237", "0|0|0"}));

    // A change goes to the library when another distance is chosen.
    page = openPage();
    ASSERT_NE(page, nullptr);
    type("distEditDesc", "Changed");
    control<ui::ComboBox>("distComboETMode")->setItemIndex(0);
    chooseRow(1);
    // Selecting the item by hand does store the configured code, 3, as the check on the second
    // distance shows.
    control<ui::ComboBox>("distComboETMode")->setItemIndex(1);
    chooseRow(0);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(column("CONCAT(cdsDescription, '|', cdsETMode)", first), "Changed|0");
    EXPECT_EQ(column("cdsETMode", second), "3");

    // A new distance without a length keeps the user on it.
    add();
    // The description makes the new distance a changed one, so leaving it triggers a save, and the
    // missing length stops it.
    type("distEditDesc", "No length");
    chooseRow(1);
    EXPECT_EQ(boxes(), std::vector<std::string>{box(201135, 201136)});
    EXPECT_TRUE(page->isNewRecord);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tbllbcompdistances"), "2");
}

TEST_F(DistancePageTest, MovesAndRenumberingsAsThePageOffersThem)
{
    distances(5);
    LogicDistanceEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    // Moving is not offered until a distance has been taken.
    EXPECT_FALSE(form->distMenuItem2->isEnabled());
    chooseRow(4);
    take();
    EXPECT_TRUE(form->distMenuItem2->isEnabled());
    chooseRow(1);
    moveHere();
    // D5 goes from 5 to 2 and the distances in between, 2 to 4, each move up by one.
    EXPECT_EQ(numbers(), (std::vector<std::string>{"D1=1", "D5=2", "D2=3", "D3=4", "D4=5"}));
    // After the move the page follows the moved distance to its new row, and the take is used up.
    EXPECT_EQ(shown("distEditDesc"), "D5");
    EXPECT_EQ(page->listIndex, 1);
    EXPECT_FALSE(form->distMenuItem2->isEnabled());

    // The other direction: D5 goes from 2 to 5 and those in between move down by one.
    chooseRow(1);
    take();
    chooseRow(4);
    moveHere();
    EXPECT_EQ(numbers(), (std::vector<std::string>{"D1=1", "D2=2", "D3=3", "D4=4", "D5=5"}));

    // The taken distance is held by itself, not by its row: a delete before it moves it still.
    chooseRow(4);
    take();
    chooseRow(0);
    // With D1 gone every row shifts up by one, so a remembered row 4 would no longer exist.
    remove();
    chooseRow(0);
    EXPECT_EQ(shown("distEditDesc"), "D2");
    moveHere();
    EXPECT_EQ(numbers(), (std::vector<std::string>{"D5=2", "D2=3", "D3=4", "D4=5"}));

    form->algTabCtrlData->setActivePage(control<ui::TabSheet>("distTabExtra"));
    // The help page depends on the active tab.
    EXPECT_STREQ(page->getHelpFile(), "DistanceExtra.html");
    // The numbers were 2 to 5 after the delete; starting from 1 in steps of 1 closes the gap.
    renumber(1, 1, 1);
    EXPECT_EQ(numbers(), (std::vector<std::string>{"D5=1", "D2=2", "D3=3", "D4=4"}));
    renumber(3, 10, 10);
    EXPECT_EQ(numbers(), (std::vector<std::string>{"D5=1", "D2=2", "D3=10", "D4=20"}));
    // D3 and D4 would become 2 and 3, but D2 has number 2 and lies below the range. The user gets
    // a box and the numbers stay.
    renumber(3, 2, 1);
    EXPECT_EQ(boxes(), std::vector<std::string>{box(TEXT_RENUMBER_COLLISION, 201141)});
    EXPECT_EQ(numbers(), (std::vector<std::string>{"D5=1", "D2=2", "D3=10", "D4=20"}));
    EXPECT_EQ(errors(), "");
}

TEST_F(DistancePageTest, ADistanceWithTimesIsNotDeleted)
{
    const std::vector<std::string> handles = distances(3);
    // The last argument says whether the heat has a time; that alone decides whether its distance
    // may be deleted.
    addHeat(handles[0], 801, true);
    addHeat(handles[1], 802, false);
    LogicDistanceEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(form->algButtonDelete->isEnabled());
    // Calls the deletion past the disabled button: the page makes the check itself and does not
    // rely on the button's state.
    page->deleteShownRecord();
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8293, 8294)});

    // Races without times go with their distance.
    chooseRow(1);
    EXPECT_TRUE(form->algButtonDelete->isEnabled());
    remove();
    EXPECT_EQ(numbers(), (std::vector<std::string>{"D1=1", "D3=3"}));
    // The untimed heat 802 went with its distance; the timed heat 801 is the one left.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tbllbcompritten"), "1");

    // Times that came in after the distance was shown keep it.
    chooseRow(1);
    // The button was set when the distance was shown and is still enabled, so the delete itself
    // has to look for times again.
    addHeat(handles[2], 803, true);
    remove();
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8293, 8294)});
    EXPECT_EQ(numbers(), (std::vector<std::string>{"D1=1", "D3=3"}));
    // The refusal also brings the button up to date.
    EXPECT_FALSE(form->algButtonDelete->isEnabled());
}

TEST_F(DistancePageTest, WeatherReferenceDistanceAndPointsTable)
{
    // A default-constructed QLocale is a copy of the current default. It is put back at the end,
    // because the default holds for the whole process and would change how later tests read
    // numbers.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
    const std::string relay = addPointsTable(competition, "Relay", "5,3,1", 3);
    DistanceDataRec rec{};
    rec.cdsHumidity = 80.5;
    rec.cdsReferenceDistance = 1000;
    const std::string handle = addDistance(1, 500, rec);
    LogicDistanceEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    // The Dutch locale writes a decimal comma; humidity shows one decimal and wind speed two.
    EXPECT_EQ(shown("distEditHumidity"), "80,5");
    EXPECT_EQ(shown("distEditWindSpeed"), "0,00");
    EXPECT_TRUE(control<QWidget>("distEditReferenceDistance")->isVisibleTo(form.get()));
    EXPECT_FALSE(control<QWidget>("distComboQVPoints")->isVisibleTo(form.get()));

    type("distEditWindSpeed", "3,25");
    // A temperature that is no number is stored as 0, without a message.
    type("distEditTemp", "cold");
    checkBox("distCheckBoxOverruleReferenceDistance")->setChecked(false);
    EXPECT_FALSE(control<QWidget>("distEditReferenceDistance")->isVisibleTo(form.get()));
    checkBox("distCheckBoxQVPoints")->setChecked(true);
    type("distComboQVPoints", "Relay");
    save();
    // Unticking the box keeps the reference distance but stores it negative, -1000. That lets the
    // page offer 1000 again when the box is ticked. The points table is typed by name and stored
    // by its handle.
    EXPECT_EQ(column("CONCAT(ROUND(cdsWindVelocity, 2), '|', cdsTemperature, '|', cdsReferenceDistance, '|', "
                     "cdsQVPointsSchemeID)",
                     handle),
              "3.25|0|-1000|" + relay);
    checkBox("distCheckBoxOverruleReferenceDistance")->setChecked(true);
    EXPECT_EQ(shown("distEditReferenceDistance"), "1000");
    checkBox("distCheckBoxAddTimes")->setChecked(true);
    // Adding times takes precedence over the reference distance, whose box is locked and whose
    // field is hidden.
    EXPECT_FALSE(checkBox("distCheckBoxOverruleReferenceDistance")->isEnabled());
    EXPECT_FALSE(control<QWidget>("distEditReferenceDistance")->isVisibleTo(form.get()));
    type("distComboQVPoints", "No such table");
    save();
    // The hidden reference distance is still stored, positive because its box remains ticked. A
    // points table name that is not found is stored as 0.
    EXPECT_EQ(column("CONCAT(cdsReferenceDistance, '|', cdsRepOptions, '|', cdsQVPointsSchemeID)", handle),
              "1000|C|0");
    QLocale::setDefault(before);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
}

TEST_F(DistancePageTest, TheDistanceShownLastIsShownAgain)
{
    const std::vector<std::string> handles = distances(3);
    LogicDistanceEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->listIndex, 0);
    chooseRow(2);
    leave();
    // The form keeps the handle of the distance and not its row, which is how the next page finds
    // it again.
    EXPECT_TRUE(form->distanceSelected);
    EXPECT_EQ(std::string(form->currentDistanceHandle), handles[2]);
    page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->listIndex, 2);
    EXPECT_EQ(marked(), 2);
    EXPECT_EQ(shown("distEditDesc"), "D3");

    // Gone meanwhile: a new distance after the last.
    leave();
    // The form still holds this handle while the page is closed, so the next opening looks for a
    // row that is gone.
    db().exec("DELETE FROM tbllbcompdistances WHERE cdsID = " + handles[2]);
    page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isNewRecord);
    // Distances 1 and 2 are left, so the new one is number 3, and no list row is marked since it
    // has none yet.
    EXPECT_EQ(shown("distEditNr"), "3");
    EXPECT_EQ(marked(), -1);
}

} // namespace
