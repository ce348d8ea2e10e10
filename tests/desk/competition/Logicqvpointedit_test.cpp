// The points-table page: the tables of the current competition (or, without one, of none), a
// table made, changed and deleted, its grid read as the numbers its cells begin with, a smaller
// table that keeps its hidden places until it is stored, and the two refusals of a save.
#include "competition/CompetitionPageKit.h"

#include "desk/competition/Logicqvpointedit.h"
#include "desk/ui/StringGrid.h"

namespace {

// Helpers for the points grid. Row 0 and column 0 are headings, so place n stands in row n of
// column 1, and a table of n places has n + 1 rows.
class QVPointPageTest : public comppagetest::CompetitionPageTest {
protected:
    // A failed cast is only recorded here, because an ASSERT cannot be used in a function that
    // returns a value. Each test therefore asserts the pointer itself before it goes on.
    LogicQVPointEdit* openPage()
    {
        auto* page = dynamic_cast<LogicQVPointEdit*>(open(2021));
        EXPECT_NE(page, nullptr);
        return page;
    }
    ui::StringGrid* grid() { return control<ui::StringGrid>("QVPointGrid"); }
    // The size typed and the edit left.
    void resize(int places)
    {
        type("QVPointCountEdit", QString::number(places));
        form->OnEditCompleted(control<QObject>("QVPointCountEdit"));
    }
    // Both ends are included: points(1, 4) gives four texts.
    QStringList points(int from, int to)
    {
        QStringList out;
        for (int place = from; place <= to; ++place)
            out << grid()->cells(1, place);
        return out;
    }
    std::vector<std::string> stored()
    {
        // Rows of every competition are read, so a table saved under the wrong one shows up in the
        // comparison. The order by ID keeps the expected lists stable.
        return db().rows("SELECT CONCAT(qvpCompetitionID, '|', qvpDescription, '|', qvpPointsStr, '|', qvpTableSize) "
                         "FROM tbllbcompqvpoints ORDER BY qvpID");
    }
};

TEST_F(QVPointPageTest, ATableIsMadeChangedAndDeleted)
{
    LogicQVPointEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isNewRecord);
    EXPECT_EQ(form->algStaticText->text(), "#202701");
    EXPECT_FALSE(grid()->isEnabled());
    // Without a size the grid still has its heading row and one place, but is disabled.
    EXPECT_EQ(grid()->rowCount(), 2);
    EXPECT_FALSE(form->algButtonDelete->isEnabled());

    type("QVPointDescEdit", "Team points");
    resize(4);
    EXPECT_TRUE(grid()->isEnabled());
    EXPECT_EQ(grid()->rowCount(), 5);
    EXPECT_EQ(grid()->cells(0, 4), "4");
    grid()->setCells(1, 1, "10");
    // The four cells cover the ways a value is read: "10" whole, "8 points" up to its first
    // non-digit, an empty cell as 0 and "-3" with its sign, which gives "10,8,0,-3".
    grid()->setCells(1, 2, "8 points");
    grid()->setCells(1, 3, "");
    grid()->setCells(1, 4, "-3");
    save();
    EXPECT_EQ(stored(), std::vector<std::string>{competition + "|Team points|10,8,0,-3|4"});
    EXPECT_EQ(lines(), QStringList{"Team points"});
    EXPECT_EQ(marked(), 0);
    EXPECT_FALSE(page->isNewRecord);
    EXPECT_EQ(form->algStaticText->text(), "#202700");
    // The sign does not come back from the stored code.
    EXPECT_EQ(points(1, 4), (QStringList{"10", "8", "0", "3"}));

    // The page is no longer on a new record, so this save changes the stored row and adds none.
    type("QVPointDescEdit", "Relay points");
    save();
    EXPECT_EQ(stored(), std::vector<std::string>{competition + "|Relay points|10,8,0,3|4"});
    remove();
    EXPECT_EQ(stored(), std::vector<std::string>{});
    EXPECT_TRUE(page->isNewRecord);
    EXPECT_EQ(shown("QVPointDescEdit"), "");
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(errors(), "");
}

TEST_F(QVPointPageTest, AnEmptyNameAndPointsBeyondTheCodeAreRefused)
{
    // An empty box means that the save succeeds and adds one row; otherwise that one message is
    // expected and no row.
    struct Case {
        const char* what;
        const char* name;
        int places;
        const char* value;
        std::string box;
    };
    // The code's length is its digits plus the commas between places: 99 * 10 + 98 = 1088
    // characters are refused, 99 * 3 + 98 = 395 are stored.
    const Case cases[] = {
        {"no name", "", 3, "5", box(8200, 8002)},
        {"99 places of ten digits", "Big", 99, "2000000000", box(TEXT_POINTS_TOO_LONG, 8002)},
        {"99 places of three digits", "Long", 99, "100", ""},
    };
    LogicQVPointEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A refused save leaves its entries unsaved, so the next add() asks about them; No drops
        // them.
        if (page->isDataChanged())
            services.messageBox.answer(ui::IDNO);
        add();
        // Reading the boxes empties them, so the check below sees only what the save shows.
        boxes();
        type("QVPointDescEdit", c.name);
        resize(c.places);
        for (int place = 1; place <= c.places; ++place)
            grid()->setCells(1, place, c.value);
        const size_t before = stored().size();
        save();
        EXPECT_EQ(boxes(), c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
        EXPECT_EQ(stored().size(), before + (c.box.empty() ? 1 : 0));
    }
    // No WHERE is needed, since only the last case stored a row.
    EXPECT_EQ(db().scalar("SELECT LENGTH(qvpPointsStr) FROM tbllbcompqvpoints"), "395");
}

TEST_F(QVPointPageTest, ASmallerTableKeepsItsHiddenPlacesUntilStored)
{
    addPointsTable(competition, "Five", "10,8,6,4,2", 5);
    LogicQVPointEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(grid()->rowCount(), 6);
    // Shrinking only hides rows: places 3 to 5 are back once the size is 5 again.
    resize(2);
    EXPECT_EQ(grid()->rowCount(), 3);
    resize(5);
    EXPECT_EQ(points(1, 5), (QStringList{"10", "8", "6", "4", "2"}));

    resize(2);
    save();
    EXPECT_EQ(stored(), std::vector<std::string>{competition + "|Five|10,8|2"});
    // A page opened afresh knows only the stored "10,8", so places 3 to 5 now read 0.
    leave();
    page = openPage();
    ASSERT_NE(page, nullptr);
    resize(5);
    EXPECT_EQ(points(1, 5), (QStringList{"10", "8", "0", "0", "0"}));
}

TEST_F(QVPointPageTest, TheTablesOfTheCurrentCompetitionAndNoneWithoutOne)
{
    addPointsTable(competition, "Of the cup", "3,2,1", 3);
    LogicQVPointEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(lines(), QStringList{"Of the cup"});
    leave();

    // Without a chosen competition: the tables of none, and a new one belongs to none.
    form->competitionSelected = false;
    page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(lines(), QStringList{});
    type("QVPointDescEdit", "Of none");
    resize(2);
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(lines(), QStringList{"Of none"});
    EXPECT_EQ(marked(), 0);
    // Places never filled in are stored as 0, and the competition ID is 0; the cup's own table is
    // untouched.
    EXPECT_EQ(stored(), (std::vector<std::string>{competition + "|Of the cup|3,2,1|3", "0|Of none|0,0|2"}));
    leave();
    page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(lines(), QStringList{"Of none"});
    EXPECT_EQ(shown("QVPointDescEdit"), "Of none");

    form->competitionSelected = true;
    leave();
    page = openPage();
    ASSERT_NE(page, nullptr);
    // "Of none" is still stored, but is not listed under the cup.
    EXPECT_EQ(lines(), QStringList{"Of the cup"});
    EXPECT_EQ(errors(), "");
}

} // namespace
