// Drop-down lists with a real pointer on an X screen with a window manager: the list opens
// below its combo box, and a click on a button while the list is open closes the list and
// clicks the button, once.
#include "desk/shell/Qvcombobox.h"
#include "support/DeskTestEnv.h"
#include "support/RealInput.h"
#include "desk/ui/Button.h"

#include <QAbstractItemView>
#include <QApplication>
#include <gtest/gtest.h>

namespace {

using desktest::RealInput;

struct Case {
    const char* name;
    ui::ComboStyle style;
    int chosen;  // the item chosen before the list opens
};

TEST(ComboBoxPointer, ListBelowItsComboAndAButtonClickActsWhileItIsOpen)
{
    QString why;
    ASSERT_TRUE(RealInput::available(&why)) << why.toStdString();
    const Case cases[] = {
        {"choose-only list, the fifth item chosen", ui::ComboStyle::DropDownList, 4},
        {"choose-only list, nothing chosen", ui::ComboStyle::DropDownList, -1},
        {"typed entry with a list", ui::ComboStyle::DropDown, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.setWindowTitle("combo and save");
        window.setGeometry(100, 100, 420, 320);
        auto* combo = new TQVComboBox(&window, "clubCombo");
        combo->setComboStyle(c.style);
        combo->setGeometry(20, 20, 200, 24);
        for (int i = 0; i < 12; ++i)
            combo->addItem("Club " + QString::number(i + 1), i + 1);
        combo->setItemIndex(c.chosen);
        // Save stands beside the combo, outside the open list.
        auto* save = new ui::Button(&window, "saveButton", "Save");
        save->setGeometry(260, 20, 100, 26);
        int saves = 0;
        save->OnClick = [&](QObject*) { ++saves; };
        ASSERT_TRUE(RealInput::activate(&window));

        ASSERT_TRUE(RealInput::click(combo, QPoint(combo->width() - 8, combo->height() / 2)));
        ASSERT_TRUE(RealInput::waitFor([&] { return combo->droppedDown(); }));
        QWidget* list = combo->view()->window();
        ASSERT_TRUE(RealInput::waitFor([&] { return list->isVisible(); }));
        const QRect boxOnScreen(combo->mapToGlobal(QPoint(0, 0)), combo->size());
        EXPECT_GE(list->geometry().top(), boxOnScreen.bottom()) << "the list covers its combo box";

        ASSERT_TRUE(RealInput::click(save, QPoint(save->width() / 2, save->height() / 2)));
        RealInput::waitFor([&] { return saves > 0 && !combo->droppedDown(); });
        EXPECT_FALSE(combo->droppedDown());
        EXPECT_EQ(saves, 1);
        EXPECT_EQ(combo->itemIndex(), c.chosen);  // closing the list by the click chooses nothing
        // One click is one save: nothing more comes after it.
        RealInput::handleEventsFor(300);
        EXPECT_EQ(saves, 1);
    }
}

} // namespace
