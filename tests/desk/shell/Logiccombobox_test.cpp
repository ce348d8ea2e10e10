// The shared list combo boxes, filled from the library's own controls on a database of the
// private server: items, handles both ways, unknown typed texts, refills, failures, and the
// list handed back exactly once.
#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Logicareacombobox.h"
#include "desk/shell/Logiccategorycombobox.h"
#include "desk/shell/Logiccountrycombobox.h"
#include "desk/shell/Logicicerinkcombobox.h"
#include "desk/shell/Logiclingo.h"
#include "desk/shell/Logicregisterednodecombobox.h"
#include "desk/shell/Logicteamcombobox.h"
#include "support/ShellDatabase.h"
#include "shell/ShellTestKit.h"

#include "db/TovoSessionControl.h"
#include "support/DeskTestEnv.h"
#include "support/TestData.h"
#include "support/TestEnv.h"
#include "desk/ui/ComboBox.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace {

// The program's session control, counting the sets handed back to it (and handing them on).
class CountingSession final : public TovoSessionControl {
public:
    CountingSession() : TovoSessionControl(TOVOSESSION_TOVODESK, "version 2.41.1") {}
    // The set is counted before it is handed on, because the inherited call may free it. A null
    // set is handed on but not counted, so every key in the map was a real list.
    void destroyResultSet(TovoResultSet* set) override
    {
        if (set)
            ++handedBack[set];
        TovoSessionControl::destroyResultSet(set);
    }
    // The pointer serves as a key and is not followed, since its set may be gone by then. If a
    // later set gets the same address, its count adds to the earlier one.
    std::map<TovoResultSet*, int> handedBack;
};

// Each test gets its own folder, database, started session, form and empty combo box. The test
// then puts a logic box on the combo and compares what it shows and which list it hands back.
class ComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::writeShellLanguage(root.path(), "English", "");
        auto& db = base.db;
        // The age order differs from the ID order: 19, 23, 30 gives 12, 11, 13. A list sorted by
        // ID would therefore fail the tests.
        db.exec("INSERT INTO tbllbcategories (lbcID, lbcCategoryCode, lbcGender, lbcDescCategory, lbcAgeFrom, "
                "lbcAgeTill) VALUES (11, 'HSA', 1, 'Men senior A', 23, 29), (12, 'DA1', 0, 'Ladies A1', 19, 20), "
                "(13, 'D', 0, 'Ladies', 30, 99), (14, 'OLD', 0, 'Deleted one', 1, 2)");
        // This category has the lowest starting age, 1, so it would stand first in the list if
        // deleted rows were not left out.
        db.exec("UPDATE tbllbcategories SET lbcDeleted = 1 WHERE lbcID = 14");
        // By code the rinks come as 22, 23, 21, which is neither their ID order nor their number
        // order. The one-letter code E shows the padding to three places.
        tovotest::TestData(db).add({tovotest::RinkRow(21).code("HRV").number(1).name("Thialf"),
                                    tovotest::RinkRow(22).code("AMS").number(2).name("Jaap Eden"),
                                    tovotest::RinkRow(23).code("E").number(3).name("Elfsteden")});
        db.exec("INSERT INTO tblareas (areID, areAreaCode, areAreaNr, areAreaName) VALUES "
                "(31, 'GR', 1, 'Groningen'), (32, 'FR', 2, 'Friesland')");
        // Numbers 7 and 12 tell a numeric order from a text order, in which "12" would come before
        // "7". Sorting by name would also turn them round, as Twaalf comes before Zeven.
        db.exec("INSERT INTO tblteams (tmsID, tmsTeamNr, tmsTeamName) VALUES (41, 7, 'Team Zeven'), "
                "(42, 12, 'Team Twaalf')");
        db.exec("INSERT INTO tblcountries (cntID, cntCountryCode, cntCountryNr, cntName1, cntName2) VALUES "
                "(51, 'NED', 1, 'Nederland', 'Netherlands'), (52, 'NOR', 2, 'Noorwegen', 'Norway')");
        db.exec("INSERT INTO tblregisterednodes (rgnSeason, rgnNodeNr, rgnIcerinkID, rgnComputerOwner, "
                "rgnOwnerEmail) VALUES (2026, 5, 21, 'Jan', 'jan@example.org'), (2026, 6, 21, 'Piet', "
                "'piet@example.org'), (2026, 7, 22, 'Klaas', 'klaas@example.org')");

        session = new CountingSession;
        int err = -1;
        // A failure here leaves SetUp at once with form still null. TearDown runs all the same,
        // which is why it tests form and session before using them.
        ASSERT_FALSE(session->startClientSession(err, "admin", "admin", accessRights)) << err;
        TControlAccessor::Parts parts;
        parts.session = session;
        parts.lingo = new LogicLingo(0, true);
        form = std::make_unique<TControlAccessor>(parts);
        // The combo is a child of the form and is not deleted by the tests. The logic boxes attach
        // to it and may go while it stays.
        combo = new ui::ComboBox(form.get(), "testCombo");
    }
    void TearDown() override
    {
        // The counting session is stopped and deleted as what it is.
        if (form)
            form->session = nullptr;
        // The logic boxes are locals of the test bodies, so they have handed their lists back by
        // now. The form goes next and the session last.
        form.reset();
        if (session) {
            session->stopClientSession();
            delete session;
        }
        // The array is no member of the fixture and outlives the test, so the rights filled in by
        // the login are cleared for the next one.
        std::fill(std::begin(accessRights), std::end(accessRights), false);
    }
    std::string errors() const { return tovotest::readFile(root.path() + "/logs/Gui_Errors.log"); }
    // Looks the set up with find, as operator[] would add an entry and cannot be used in a const
    // method. A set that was not handed back gives 0.
    int handedBack(TovoResultSet* set) const
    {
        auto it = session->handedBack.find(set);
        return it == session->handedBack.end() ? 0 : it->second;
    }

    // Members are built in the order they are declared: the database needs the folder's path, so
    // root must stay above base. On the way out the database goes before its folder.
    tovotest::TempRoot root;
    desktest::ScriptedServices services;
    shelltest::ShellDatabase base{root.path(), "combobox"};
    // A plain pointer, also given to the form in its parts. TearDown takes it away from the form
    // and deletes it here, so it is deleted once.
    CountingSession* session = nullptr;
    std::unique_ptr<TControlAccessor> form;
    ui::ComboBox* combo = nullptr;
};

TEST_F(ComboTest, CategoryItemsAndHandlesBothWays)
{
    auto box = std::make_unique<LogicCategoryComboBox>(combo, session);
    // Live categories by age from: the code, cut to the info kind's three places.
    EXPECT_EQ(combo->itemTexts(), (QStringList{"DA1", "HSA", "D  "}));
    // The address is kept now because the box can no longer be asked for it after the reset below.
    TovoResultSet* list = box->heldList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(box->rowCount(), 3);

    // The buffer starts with "x" so that an empty result proves the box wrote to it.
    char handle[80] = "x";
    box->getSelectedHandle(handle);
    EXPECT_STREQ(handle, "");   // nothing selected
    combo->setItemIndex(1);
    box->getSelectedHandle(handle);
    EXPECT_STREQ(handle, "11");
    char wanted[80] = "13";
    box->selectHandle(wanted);
    EXPECT_EQ(combo->itemIndex(), 2);
    // An unknown handle clears the selection. The item chosen just before, index 2, must not stay.
    char unknown[80] = "999";
    box->selectHandle(unknown);
    EXPECT_EQ(combo->itemIndex(), -1);
    char deleted[80] = "14";
    box->selectHandle(deleted);
    EXPECT_EQ(combo->itemIndex(), -1);

    // Destroying the logic box hands the list back and empties the combo, which itself lives on in
    // the form.
    box.reset();
    EXPECT_EQ(handedBack(list), 1);
    EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(errors(), "");
}

TEST_F(ComboTest, IcerinksAndTheirUnknownTypedTexts)
{
    // The drop-down style gives the combo an edit field, which the typed texts below need.
    combo->setComboStyle(ui::ComboStyle::DropDown);
    auto box = std::make_unique<LogicIcerinkComboBox>(combo, session);
    EXPECT_EQ(combo->itemTexts(), (QStringList{"AMS Jaap Eden", "E   Elfsteden", "HRV Thialf"}));
    char handle[80] = {};
    combo->setItemIndex(2);
    box->getSelectedHandle(handle);
    EXPECT_STREQ(handle, "21");
    char wanted[80] = "22";
    box->selectHandle(wanted);
    EXPECT_EQ(combo->itemIndex(), 0);

    // A text is known when it equals a whole item, whatever its case, and an empty text is not
    // unknown. The code alone, "HRV", is not enough here, unlike in the country box.
    struct Case {
        const char* typed;
        bool unknown;
    } cases[] = {{"", false}, {"hrv thialf", false}, {"HRV Thialf", false}, {"HRV", true}, {"Nowhere", true}};
    for (const Case& c : cases) {
        combo->setEditText(c.typed);
        EXPECT_EQ(box->hasUnknownText(), c.unknown) << c.typed;
    }
    TovoResultSet* list = box->heldList();
    box.reset();
    EXPECT_EQ(handedBack(list), 1);
}

TEST_F(ComboTest, AreasAndTeamsCarryHandleCopies)
{
    auto areas = std::make_unique<LogicAreaComboBox>(combo, session);
    EXPECT_EQ(combo->itemTexts(), (QStringList{"FR - Friesland", "GR - Groningen"}));
    areas->selectHandle("31");
    EXPECT_EQ(combo->itemIndex(), 1);
    char handle[80] = {};
    areas->getSelectedHandle(handle);
    EXPECT_STREQ(handle, "31");
    areas->selectHandle("0");   // no item carries "0"
    EXPECT_EQ(combo->itemIndex(), -1);
    areas->getSelectedHandle(handle);
    EXPECT_STREQ(handle, "");
    // A refill starts from nothing: the same items, no list left behind.
    TovoResultSet* first = areas->heldList();
    areas->fill();
    EXPECT_EQ(handedBack(first), 1);
    EXPECT_EQ(combo->count(), 2);
    TovoResultSet* second = areas->heldList();
    areas.reset();
    // The new list may take the place in memory that the first one left: counted by address.
    EXPECT_EQ(handedBack(second), second == first ? 2 : 1);

    auto* teamCombo = new ui::ComboBox(form.get(), "teamCombo");
    auto teams = std::make_unique<LogicTeamComboBox>(teamCombo, session);
    // The team number is padded to five places: "7" gets four spaces and "12" gets three.
    EXPECT_EQ(teamCombo->itemTexts(), (QStringList{"7    Team Zeven", "12   Team Twaalf"}));
    teams->selectHandle("42");
    teams->getSelectedHandle(handle);
    EXPECT_STREQ(handle, "42");
    TovoResultSet* list = teams->heldList();
    teams.reset();
    EXPECT_EQ(handedBack(list), 1);
    EXPECT_EQ(errors(), "");
}

TEST_F(ComboTest, CountryNamesFollowTheLanguageAndKeepTheSelection)
{
    // The second argument picks the name column: 0 shows cntName1, 1 shows cntName2. No session is
    // passed, yet the list comes back through the counting session.
    auto box = std::make_unique<LogicCountryComboBox>(combo, 0);
    EXPECT_EQ(combo->itemTexts(), (QStringList{"NED  Nederland", "NOR  Noorwegen"}));
    combo->setItemIndex(1);
    TovoResultSet* first = box->heldList();
    box->fill(1);
    EXPECT_EQ(combo->itemTexts(), (QStringList{"NED  Netherlands", "NOR  Norway"}));
    EXPECT_EQ(combo->itemIndex(), 1);
    EXPECT_EQ(handedBack(first), 1);
    char handle[80] = {};
    box->getSelectedHandle(handle);
    EXPECT_STREQ(handle, "52");
    char wanted[80] = "51";
    box->selectHandle(wanted);
    EXPECT_EQ(combo->itemIndex(), 0);
    TovoResultSet* second = box->heldList();
    box.reset();
    EXPECT_EQ(handedBack(second), 1);
}

TEST_F(ComboTest, ATypedCodeOrNameFindsItsCountry)
{
    combo->setComboStyle(ui::ComboStyle::DropDown);
    auto box = std::make_unique<LogicCountryComboBox>(combo, 1);
    ASSERT_EQ(combo->itemTexts(), (QStringList{"NED  Netherlands", "NOR  Norway"}));
    // Case and outer spaces do not matter. A whole code or the start of just one name finds the
    // country: "Neth" gives 0, but "N" starts both names and gives -1. A name in the other
    // language or a part from the middle, such as "lands", finds nothing.
    struct Case {
        const char* typed;
        int item;
    } cases[] = {
        {"NED  Netherlands", 0}, {"ned  netherlands", 0}, {"NED", 0}, {"nor", 1}, {"Norway", 1},
        {"NETHERLANDS", 0},      {"Neth", 0},             {" neth ", 0}, {"No", 1},  {"N", -1},   // both names
        {"Nederland", -1},       {"lands", -1},           {"", -1},
    };
    for (const Case& c : cases) {
        combo->setEditText(c.typed);
        EXPECT_EQ(box->shownItem(), c.item) << c.typed;
        // Each text without an item counts as unknown except the empty one, for which *c.typed is
        // 0.
        EXPECT_EQ(box->hasUnknownText(), c.item < 0 && *c.typed) << c.typed;
    }

    // A list that only lists: the keys typed in a row choose the line, as the user's choice.
    auto* list = new ui::ComboBox(form.get(), "countryList");
    auto listed = std::make_unique<LogicCountryComboBox>(list, 1);
    // A static method that works on the combo itself, so it is called with the list and not
    // through the logic box.
    LogicCountryComboBox::findTypedCountries(list);
    int chosen = 0;
    list->OnSelect = [&](QObject*) { ++chosen; };
    const struct {
        const char* keys;
        int item;
    } typed[] = {{"Norw", 1}, {"neth", 0}, {"n", 0}, {"no", 1}, {"ned", 0}, {"x", 0}};
    for (const auto& t : typed) {
        // Keys that follow within the input interval are joined to one text. Without the wait
        // "neth" would be added to "Norw" and find nothing.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);   // a new text
        QTest::keyClicks(list, t.keys);
        EXPECT_EQ(list->itemIndex(), t.item) << t.keys;
    }
    // The six texts are 15 keys in all, so a key does not raise OnSelect each time. The last text,
    // "x", matches no country and leaves the line at 0.
    EXPECT_EQ(chosen, 5);
}

TEST_F(ComboTest, RegisteredNodesOnlyWhenAskedWithAFilter)
{
    auto box = std::make_unique<LogicRegisteredNodeComboBox>(combo);
    EXPECT_EQ(box->season, 2026);
    EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(box->heldList(), nullptr);
    // Both start at -1 so that the zeros expected below must have been written by the call.
    int season = -1, node = -1;
    box->getSelectedNode(season, node);
    EXPECT_EQ(season, 0);
    EXPECT_EQ(node, 0);

    box->fill("21");   // the nodes of ice rink 21
    EXPECT_EQ(combo->itemTexts(), (QStringList{"5: Jan <jan@example.org>", "6: Piet <piet@example.org>"}));
    box->selectNode(2026, 6);
    EXPECT_EQ(combo->itemIndex(), 1);
    box->getSelectedNode(season, node);
    EXPECT_EQ(season, 2026);
    EXPECT_EQ(node, 6);
    box->selectNode(2026, 7);   // not in this list
    EXPECT_EQ(combo->itemIndex(), -1);

    // A refill keeps the index and not the node: index 0 was node 5 and is node 7 afterwards. Code
    // that needs a certain node has to select it again after a fill.
    combo->setItemIndex(0);
    TovoResultSet* first = box->heldList();
    box->fill("22");
    EXPECT_EQ(combo->itemTexts(), QStringList{"7: Klaas <klaas@example.org>"});
    EXPECT_EQ(combo->itemIndex(), 0);   // the index selected before
    EXPECT_EQ(handedBack(first), 1);
    TovoResultSet* second = box->heldList();
    box.reset();
    EXPECT_EQ(handedBack(second), 1);
}

// Every kind through the base class alone: each item's handle out and back in, an unknown
// handle, and the list handed back once when the object goes through a base pointer.
TEST_F(ComboTest, EveryKindAnswersTheHandleOperationsOfTheBase)
{
    // The handles stand in the order of the items, so the category row reads 12, 11, 13 for DA1,
    // HSA, D. Registered nodes are told apart by season and node number, and their handle in the
    // base class is empty.
    struct Case {
        const char* kind;
        std::function<LogicDefaultComboBox*(ui::ComboBox*)> make;
        std::vector<std::string> handles;   // of the items in order
    } cases[] = {
        {"category", [this](ui::ComboBox* c) { return new LogicCategoryComboBox(c, session); }, {"12", "11", "13"}},
        {"ice rink", [this](ui::ComboBox* c) { return new LogicIcerinkComboBox(c, session); }, {"22", "23", "21"}},
        {"area", [this](ui::ComboBox* c) { return new LogicAreaComboBox(c, session); }, {"32", "31"}},
        {"team", [this](ui::ComboBox* c) { return new LogicTeamComboBox(c, session); }, {"41", "42"}},
        {"country", [](ui::ComboBox* c) { return new LogicCountryComboBox(c, 1); }, {"51", "52"}},
        {"registered node",
         [](ui::ComboBox* c) {
             // This kind stays empty until it is given a filter, so it is filled here to have two
             // items like its row in the table.
             auto* nodes = new LogicRegisteredNodeComboBox(c);
             nodes->fill("21");
             return nodes;
         },
         {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto* box = new ui::ComboBox(form.get(), "baseCombo");
        // Inside the loop this name hides the fixture's database member base. The pointer has the
        // base type, so the reset below also checks that the derived box is cleaned up through it.
        std::unique_ptr<LogicDefaultComboBox> base(c.make(box));
        // Stops the test on a wrong count, because the loop uses the item index to read the
        // handles.
        ASSERT_EQ(box->count(), int(c.handles.size()));
        for (int i = 0; i < box->count(); ++i) {
            box->setItemIndex(i);
            char handle[80] = "x";
            base->getSelectedHandle(handle);
            EXPECT_EQ(handle, c.handles[size_t(i)]) << i;
            // The selection is cleared first, so that a selectHandle that did nothing could not
            // pass with the index set above.
            box->setItemIndex(-1);
            base->selectHandle(c.handles[size_t(i)].c_str());
            EXPECT_EQ(box->itemIndex(), c.handles[size_t(i)].empty() ? -1 : i) << i;
        }
        for (const char* unknown : {"999", "0", ""}) {
            base->selectHandle(unknown);
            EXPECT_EQ(box->itemIndex(), -1) << unknown;
        }
        char none[80] = "x";
        base->getSelectedHandle(none);
        EXPECT_STREQ(none, "");
        TovoResultSet* list = base->heldList();
        base.reset();
        EXPECT_EQ(handedBack(list), 1);
        EXPECT_EQ(box->count(), 0);
    }
    EXPECT_EQ(errors(), "");
}

TEST_F(ComboTest, AListThatCannotBeReadIsReportedOnceOrQuietly)
{
    // The tables must go before the boxes are made, since their constructors read the lists.
    base.db.exec("DROP TABLE tbllbcategories");
    base.db.exec("DROP TABLE tblteams");
    auto categories = std::make_unique<LogicCategoryComboBox>(combo, session);
    EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(errors(), "Error {5}, title={Filling Category combobox}, text={accessing the Database}, phase={11}.\r\n");
    // Stops here if there was no message, because last() needs one to return.
    ASSERT_EQ(services.messageBox.calls().size(), 1u);
    EXPECT_EQ(services.messageBox.last().caption, "Error in Filling Category combobox phase 11");

    auto* teamCombo = new ui::ComboBox(form.get(), "teamCombo");
    auto teams = std::make_unique<LogicTeamComboBox>(teamCombo, session);
    EXPECT_EQ(teamCombo->count(), 0);
    // The count still includes the category message, so 1 means that the team box added none.
    EXPECT_EQ(services.messageBox.calls().size(), 1u);   // the team combo box is quiet
}

} // namespace
