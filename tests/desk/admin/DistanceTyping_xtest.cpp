// A distance typed with a real keyboard and pointer on an X screen with a window manager into
// the distance box of the track records, the world and national records and the season times:
// a new record, the box clicked, "1500" typed at 50 ms a key while its list drops down and
// follows, the text taken by Tab (which leaves the box) or Enter (which stays); the box shows
// the distance typed, and Save (clicked) stores it.
#include "support/PageTestKit.h"
#include "support/RealInput.h"
#include "support/TestData.h"

#include <QAbstractItemView>

#include <string>

namespace {

using desktest::RealInput;

constexpr int MS_PER_KEY = 50;

class DistanceTypingTest : public pagetest::PageTest {
protected:
    void SetUp() override
    {
        QString why;
        ASSERT_TRUE(RealInput::available(&why)) << why.toStdString();
        PageTest::SetUp();
        for (const char* table : {"tblallrecordtimes", "tblseasontimes", "tblvaliddistances", "tblpersons"})
            db().exec(std::string("DELETE FROM ") + table);
        db().exec("INSERT INTO tblvaliddistances (vdsDistance) VALUES (100), (500), (1000), (1500), (3000), (5000), "
                  "(10000)");
        tovotest::TestData(db()).add(tovotest::PersonRow(301).number("AB00001").names("Ada", "Skater").initials("A."));
        ASSERT_TRUE(RealInput::activate(form.get()));
    }
    bool clickOn(QWidget* w) { return RealInput::click(w, w->rect().center()); }
};

TEST_F(DistanceTypingTest, ADistanceIsStoredAsTyped)
{
    struct Page {
        const char* what;
        int menuId;
        const char* combo;
        const char* code;      // the record's code, typed into its field; null: none
        const char* stored;    // the distance stored, by SELECT
        const char* takes;     // the key that takes the typed text
    } pages[] = {
        {"a track record", 3011, "recTimeDistanceCombo", "TR", "SELECT recDistance FROM tblallrecordtimes", "Tab"},
        {"a world record", 3008, "recTimeDistanceCombo", "WR", "SELECT recDistance FROM tblallrecordtimes", "Return"},
        {"a season time", 1003, "seasontimeEditDist", nullptr, "SELECT sstDistance FROM tblseasontimes", "Tab"},
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(p.what);
        db().exec("DELETE FROM tblallrecordtimes");
        open(p.menuId);
        ASSERT_TRUE(clickOn(form->algButtonAdd));
        auto* combo = control<ui::ComboBox>(p.combo);
        ASSERT_TRUE(RealInput::waitFor([&] { return combo->isVisible(); }));
        ASSERT_TRUE(RealInput::click(combo, QPoint(16, combo->height() / 2)));
        ASSERT_TRUE(RealInput::waitFor([&] { return combo->hasFocus(); }));
        ASSERT_TRUE(RealInput::key("ctrl+a"));
        ASSERT_TRUE(RealInput::type("1500", MS_PER_KEY));
        // The list dropped down at the first key and follows the text without taking the keys.
        ASSERT_TRUE(RealInput::waitFor([&] { return combo->currentText() == "1500"; })) << combo->currentText().toStdString();
        EXPECT_TRUE(combo->droppedDown());
        EXPECT_EQ(combo->view()->currentIndex().data().toString(), "1500");
        ASSERT_TRUE(RealInput::key(p.takes));
        const bool leaves = std::string(p.takes) == "Tab";
        ASSERT_TRUE(RealInput::waitFor([&] { return !combo->droppedDown() && combo->hasFocus() != leaves; }));
        EXPECT_EQ(combo->currentText(), "1500");
        if (p.code)
            type("recTimeCodeEdit", p.code);
        ASSERT_TRUE(clickOn(form->algButtonSave));
        EXPECT_TRUE(RealInput::waitFor([&] { return db().scalar(p.stored) == "1500"; })) << db().scalar(p.stored);
        EXPECT_EQ(boxes(), std::vector<std::string>{});
        form->algButtonClose->click();
    }
    EXPECT_EQ(errors(), "");
}

} // namespace
