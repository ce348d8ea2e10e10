// Combo boxes: both styles, upper-case entry, maximum length, items with numbers.
#include "support/DeskTestEnv.h"
#include "desk/ui/Button.h"
#include "desk/ui/ComboBox.h"

#include <QAbstractItemView>

#include <QLineEdit>
#include <QtTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Each test gets a fresh combo box in a shown, active window. The combo has the focus from the
// start, since the tests type into it.
class ComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        combo = new ui::ComboBox(&form, "personClubComboBox");
        combo->setGeometry(0, 0, 200, 26);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QApplication::setActiveWindow(&form);
        combo->setFocus();
    }
    QWidget form;
    // A child of form, which deletes it.
    ui::ComboBox* combo = nullptr;
};

// In this style setText is a lookup: the text of an item chooses that item, any other text clears
// the choice. Deventer is the second item, so index 1 with number 12; Haarlem is no item, so -1
// and an empty text.
TEST_F(ComboTest, ListStyleChoosesOnlyItems)
{
    EXPECT_EQ(combo->comboStyle(), ui::ComboStyle::DropDownList);
    EXPECT_EQ(combo->dropDownCount(), 8);
    combo->addItem("Assen", 11);
    combo->addItem("Deventer", 12);
    EXPECT_EQ(combo->itemIndex(), -1);  // adding chooses nothing
    combo->setText("Deventer");
    EXPECT_EQ(combo->itemIndex(), 1);
    EXPECT_EQ(combo->itemObject(combo->itemIndex()), 12);
    combo->setText("Haarlem");
    EXPECT_EQ(combo->itemIndex(), -1);
    EXPECT_TRUE(combo->text().isEmpty());
}

// Ten letters are typed but only six fit. The four refused ones must not run OnChange, so it
// counts 6.
TEST_F(ComboTest, TypedEntryInUpperCaseAndWithinItsLength)
{
    combo->setComboStyle(ui::ComboStyle::DropDown);
    combo->setCharCase(ui::CharCase::UpperCase);
    combo->setMaxLength(6);
    int changes = 0;
    combo->OnChange = [&](QObject*) { ++changes; };
    QTest::keyClicks(combo, "heerenveen");
    EXPECT_EQ(combo->text(), "HEEREN");
    EXPECT_EQ(changes, 6);
    // The limit counts the blank too: the first six characters of the text are "ASSEN ".
    combo->setText("assen stad");  // the program's text obeys the same rules
    EXPECT_EQ(combo->text(), "ASSEN ");
}

// Even with free entry, a text equal to an item's sets the index, and setting the index to -1
// empties the text.
TEST_F(ComboTest, TypedTextThatIsAnItemChoosesIt)
{
    combo->setComboStyle(ui::ComboStyle::DropDown);
    combo->addItem("ASSEN", 1);
    combo->addItem("DEVENTER", 2);
    combo->setText("DEVENTER");
    EXPECT_EQ(combo->itemIndex(), 1);
    combo->setItemIndex(-1);
    EXPECT_TRUE(combo->text().isEmpty());
}

// Handlers depend on the order click, select, change, so the whole sequence is compared.
TEST_F(ComboTest, ChoosingAnItemTellsClickSelectAndChange)
{
    combo->addItem("one", 1);
    combo->addItem("two", 2);
    std::vector<std::string> events;
    combo->OnClick = [&](QObject*) { events.push_back("click"); };
    combo->OnSelect = [&](QObject*) { events.push_back("select"); };
    combo->OnChange = [&](QObject*) { events.push_back("change"); };
    combo->setItemIndex(0);  // the program's choice tells nothing
    EXPECT_TRUE(events.empty());
    // Qt emits activated only for a choice by the user; emitting it here stands in for one.
    emit combo->activated(1);
    EXPECT_EQ(events, (std::vector<std::string>{"click", "select", "change"}));
}

// Cursor position 0 means the start of the text is in view. Each of the three ways to set the text
// has to leave it there while another field has the focus.
TEST_F(ComboTest, ALongTextShowsFromItsBeginningWhileTheUserIsElsewhere)
{
    combo->setComboStyle(ui::ComboStyle::DropDown);
    const QString club = "1234 IJSV   IJsvereniging Heerenveen en omstreken";
    combo->addItem(club, 7);
    auto* other = new QLineEdit(&form);
    other->show();
    other->setFocus();
    QLineEdit* edit = combo->lineEdit();
    for (const auto& [name, put] : std::vector<std::pair<const char*, std::function<void()>>>{
             {"set by text", [&] { combo->setText(club); }},
             {"chosen by index", [&] { combo->setItemIndex(0); }},
             {"the same text again", [&] { combo->setEditText(club); }}}) {
        SCOPED_TRACE(name);
        put();
        // Paints at once, so that the cursor is checked as it stands after a paint.
        edit->repaint();
        EXPECT_EQ(combo->text(), club);
        EXPECT_EQ(edit->cursorPosition(), 0);
    }
    // Typing keeps the cursor where the user put it.
    combo->setFocus();
    // Moves to the end without selecting, so the two characters typed next are appended and the
    // cursor ends at the old length plus 2.
    edit->end(false);
    QTest::keyClicks(combo, " x");
    edit->repaint();
    EXPECT_EQ(edit->cursorPosition(), club.size() + 2);
}

// The handler may replace a character or drop it by setting 0: of "1,5x0" the comma becomes a
// point and the x vanishes, which leaves "1.50".
TEST_F(ComboTest, KeyPressMayChangeTheTypedCharacter)
{
    combo->setComboStyle(ui::ComboStyle::DropDown);
    combo->OnKeyPress = [](QObject*, char& key) {
        if (key == ',')
            key = '.';
        if (key == 'x')
            key = 0;
    };
    QTest::keyClicks(combo, "1,5x0");
    EXPECT_EQ(combo->text(), "1.50");
}

// The list is opened by showPopup and closed by a click on a button beside the box, once for each
// style. The click must close the list, press the button a single time and leave the chosen item
// alone.
TEST_F(ComboTest, ListOpensBelowItsBoxAndAButtonClickedWhileItIsOpenActsOnce)
{
    form.resize(400, 300);
    auto* save = new ui::Button(&form, "algButtonSave", "Save");
    save->setGeometry(260, 0, 100, 26);
    save->show();
    int saves = 0;
    save->OnClick = [&](QObject*) {
        EXPECT_TRUE(save->hasFocus());  // as after a click of the pointer: the box was left first
        ++saves;
    };
    // Twelve items are more than the eight the list shows at once, so its height is set by
    // dropDownCount and not by the items.
    for (int i = 0; i < 12; ++i)
        combo->addItem("Club " + QString::number(i + 1), i + 1);
    for (ui::ComboStyle style : {ui::ComboStyle::DropDownList, ui::ComboStyle::DropDown}) {
        SCOPED_TRACE(style == ui::ComboStyle::DropDown ? "typed entry" : "choose only");
        saves = 0;
        combo->setComboStyle(style);
        combo->setItemIndex(5);
        combo->setFocus();
        combo->showPopup();
        QWidget* list = combo->view()->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
        // The list may start no higher than the bottom pixel row of the box.
        EXPECT_GE(list->geometry().top(), combo->mapToGlobal(QPoint(0, combo->height() - 1)).y());
        // View height divided by row height gives the number of rows in view.
        EXPECT_EQ(combo->view()->height() / combo->view()->sizeHintForRow(0), combo->dropDownCount());
        // Through the window, as the platform delivers a click: the open list takes it first.
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, save->mapTo(&form, QPoint(50, 13)));
        // Runs the event loop briefly, so that a click passed on late, or a second one, is counted
        // before the checks.
        QTest::qWait(20);
        EXPECT_FALSE(combo->droppedDown());
        EXPECT_EQ(saves, 1);
        EXPECT_EQ(combo->itemIndex(), 5);
    }
}

} // namespace
