// The base of the page controllers: its defaults, the unsaved-changes question, the list
// helpers and the search, on the main form's frame.
#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Logicdefaultinteraction.h"
#include "desk/shell/Logiclingo.h"
#include "shell/ShellTestKit.h"

#include "db/TovoSessionControl.h"
#include "support/DeskTestEnv.h"
#include "support/TestEnv.h"
#include "desk/ui/Button.h"
#include "desk/ui/ComboBox.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/Win32.h"

#include <QFrame>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// A page that overrides nothing but what it must, and an edited record when told.
class PlainPage : public LogicDefaultInteraction {
public:
    // Success is a zero result together with a zero err, which lets the form open with this page
    // as its initial state.
    int activate(int& err) override
    {
        err = 0;
        return 0;
    }
    const char* getHelpFile() override { return helpFile.c_str(); }
    bool isDataChanged() override { return changed; }
    // Nothing is returned, so a failed save can be told only from isDataChanged() still answering
    // true afterwards. The counter goes up for failed attempts too, which lets a test tell a save
    // that failed from one that was not tried.
    void saveRecord() override
    {
        ++saves;
        if (saveSucceeds)
            changed = false;
    }
    void focusFirstField() override { ++focused; }

    // Held as a string because getHelpFile() hands out a pointer into it. That pointer is good
    // only until a test assigns another name.
    std::string helpFile = "Page.html";
    bool changed = false;
    bool saveSucceeds = true;
    int saves = 0;
    int focused = 0;
};

// A page with a page of its own that can fail to show.
class ShowingPage : public PlainPage {
public:
    // True means failure here, and err carries the reason. With failWith at 0 the call succeeds
    // and also clears err.
    bool showPage(int& err) override
    {
        err = failWith;
        return failWith != 0;
    }
    int failWith = 0;
};

// A session control that counts the sets handed back to it instead of deleting them.
class CountingSession final : public TovoSessionControl {
public:
    CountingSession() : TovoSessionControl(TOVOSESSION_TOVODESK, "version 2.41.1") {}
    // The sets in these tests are made-up addresses, so deleting one would crash. Writing them
    // down in order also shows which list a helper gave back and how often.
    void destroyResultSet(TovoResultSet* set) override { handedBack.push_back(set); }
    std::vector<TovoResultSet*> handedBack;
};

// Makes a recognisable pointer out of a number. There is no object behind it, so it may be
// compared and passed on but not dereferenced.
TovoResultSet* fakeSet(intptr_t n)
{
    return reinterpret_cast<TovoResultSet*>(n);
}

// Builds a shown main form around a PlainPage and a CountingSession for each test, with its files
// in a temporary root and its boxes, processes and beeps scripted.
class BaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The language file has to be on disk before the LogicLingo below is built. The button and
        // combo tests expect exactly these texts.
        shelltest::writeShellLanguage(root.path(), "English", "",
                                      {{901001, "Save it"}, {901002, "Back"}, {902001, "Close it"},
                                       {904001, "Undo"}, {905001, "New"}, {908001, "Remove"}, {200205, "male"},
                                       {200206, "female"}, {300000, "zero"}, {300001, "one"}, {300002, "two"}});
        // Kept as a raw pointer because the test deletes the session itself in TearDown, unlike
        // the page, which goes with the form.
        session = new CountingSession;
        TControlAccessor::Parts parts;
        parts.session = session;
        parts.lingo = new LogicLingo(0, true);
        parts.initial = page = new PlainPage;
        form = std::make_unique<TControlAccessor>(parts);
        // In Qt isVisible() is true only when every ancestor is shown as well, so the visibility
        // checks of the tests depend on this call.
        form->show();
    }
    // The order matters: the form first lets go of the session, then it is destroyed together with
    // its page, and the session is deleted last. Without the first step the form would still hold
    // a pointer that this fixture deletes.
    void TearDown() override
    {
        // The counting session is deleted as what it is.
        form->session = nullptr;
        form.reset();
        delete session;
    }
    std::string errors() const { return tovotest::readFile(root.path() + "/logs/Gui_Errors.log"); }

    // Declared first and therefore destroyed last, so the folder outlives the other members.
    tovotest::TempRoot root;
    desktest::ScriptedServices services;
    CountingSession* session = nullptr;
    PlainPage* page = nullptr;            // owned by the form
    std::unique_ptr<TControlAccessor> form;
};

TEST_F(BaseTest, APageThatOverridesNothingAnswersEverythingHarmlessly)
{
    // Set to -1 before the calls, so that the 0 or ERR_NOT_PROVIDED checked afterwards must have
    // been written by the call itself and is not left over.
    int err = -1;
    EXPECT_FALSE(page->checkUnsavedChanges(err));
    EXPECT_EQ(err, 0);
    err = -1;
    EXPECT_EQ(page->createListState(0, err), nullptr);
    EXPECT_EQ(err, ERR_NOT_PROVIDED);
    err = -1;
    EXPECT_EQ(page->createCloseState(err, false), nullptr);
    EXPECT_EQ(err, ERR_NOT_PROVIDED);
    err = -1;
    EXPECT_EQ(page->createCloseState(err, true), nullptr);
    EXPECT_EQ(err, ERR_NOT_PROVIDED);
    err = -1;
    EXPECT_EQ(page->createButtonState(nullptr, err), nullptr);
    EXPECT_EQ(err, ERR_NOT_PROVIDED);
    err = -1;
    // The true result means that the page could not be shown. A page that wants to be opened has
    // to override this, as ShowingPage does.
    EXPECT_TRUE(page->showPage(err));
    EXPECT_EQ(err, ERR_NOT_PROVIDED);
    // Starts as true so that the check proves the base clears it, which tells the caller that the
    // page did not handle the popup.
    bool handled = true;
    page->onPagePopup(QPoint(1, 1), handled);
    EXPECT_FALSE(handled);
    EXPECT_STREQ(page->getDefaultHelpFile(), "missingHelpFile.html");
    EXPECT_EQ(page->defaultButton, nullptr);
    EXPECT_STREQ(page->searchText, "");
    // Buttons and keys reach it and nothing happens.
    for (ui::Button* b : {form->algButtonRestore, form->algButtonInsert, form->algButtonAdd, form->algButtonDelete}) {
        b->show();
        b->click();
    }
    EXPECT_EQ(form->currentState.get(), page);
    EXPECT_EQ(errors(), "");
}

// The result of askToSaveChanges() says whether to stay on the page. It is true after Cancel and
// after a save that left the data changed; err stays 0 in both cases, so a caller must look at the
// result.
TEST_F(BaseTest, UnsavedChangesQuestion)
{
    struct Case {
        bool changed;
        int answer;   // 0: no box expected
        bool saveSucceeds;
        bool stay;
        int saves;
    } cases[] = {
        {false, 0, true, false, 0},
        {true, ui::IDYES, true, false, 1},
        {true, ui::IDYES, false, true, 1},   // a failed save keeps the page
        {true, ui::IDNO, true, false, 0},    // the changes are dropped
        {true, ui::IDCANCEL, true, true, 0},
    };
    for (const Case& c : cases) {
        // The box record, the page flags and the counter are reset for each case, since a
        // successful save clears changed and an earlier box would spoil the count.
        services.messageBox.clear();
        page->changed = c.changed;
        page->saveSucceeds = c.saveSucceeds;
        page->saves = 0;
        if (c.answer)
            services.messageBox.answer(c.answer);
        int err = -1;
        EXPECT_EQ(page->askToSaveChanges(err), c.stay) << c.answer;
        EXPECT_EQ(err, 0);
        EXPECT_EQ(page->saves, c.saves) << c.answer;
        ASSERT_EQ(services.messageBox.calls().size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(services.messageBox.last().text, "Save the changes?");
            EXPECT_EQ(services.messageBox.last().caption, "Changes");
            EXPECT_EQ(services.messageBox.last().flags, ui::MB_YESNOCANCEL);
        }
    }
    // Without a question: saved when changed, staying when the save fails.
    page->changed = true;
    page->saveSucceeds = false;
    int err = -1;
    // The three calls differ by the page's state: the first save fails and keeps the page, the
    // second succeeds and clears changed, and the third finds nothing to save.
    EXPECT_TRUE(page->saveChangesUnasked(err));
    page->saveSucceeds = true;
    EXPECT_FALSE(page->saveChangesUnasked(err));
    EXPECT_FALSE(page->saveChangesUnasked(err));
}

// The search looks for the text anywhere in an item, begins at the start index itself and does not
// wrap around. It returns the index of the hit or -1.
TEST_F(BaseTest, FindInListIgnoresCaseAndRunsEitherWay)
{
    auto* list = new ui::ListBox(form.get(), "searchList");
    for (const char* item : {"Amsterdam", "Heerenveen", "Hamar", "Inzell", "Calgary"})
        list->addItem(item);
    // For example, "AM" forward from 1 skips Heerenveen and hits Hamar at 2, while "ar" backward
    // from 3 skips Inzell and hits the same item. A backward start of 99 is brought down to the
    // last item, so "ar" hits Calgary at 4, but a forward start of 5 finds nothing. An empty text
    // matches at the start index.
    struct Case {
        const char* text;
        int start;
        int direction;
        int hit;
    } cases[] = {
        {"am", 0, 1, 0},      {"AM", 1, 1, 2},   {"am", 3, 1, -1},   {"am", 5, 1, -1},   // beyond the last
        {"ee", 0, 1, 1},      {"ar", 3, -1, 2},  {"ar", 99, -1, 4},  {"ar", 1, -1, -1},  {"x", 0, 1, -1},
        {"gARy", 0, 1, 4},    {"", 2, 1, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(page->findInList(list, c.text, c.start, c.direction), c.hit) << c.text << " " << c.start;
    list->clear();
    // An empty list gives -1 in both directions, also when the backward start has no last item to
    // be brought down to.
    EXPECT_EQ(page->findInList(list, "a", 0, 1), -1);
    EXPECT_EQ(page->findInList(list, "a", 5, -1), -1);
}

TEST_F(BaseTest, StartsWithNoCaseGoesThroughTheUpperCaseTable)
{
    EXPECT_TRUE(LogicDefaultInteraction::startsWithNoCase("Heerenveen", "hee"));
    EXPECT_TRUE(LogicDefaultInteraction::startsWithNoCase("Heerenveen", ""));
    EXPECT_TRUE(LogicDefaultInteraction::startsWithNoCase("", ""));
    // The text runs out before the prefix does, which must count as no match and not as a read
    // past the end.
    EXPECT_FALSE(LogicDefaultInteraction::startsWithNoCase("He", "Hee"));
    EXPECT_FALSE(LogicDefaultInteraction::startsWithNoCase("Heerenveen", "eer"));
    // Only a to z fold: an accented letter is itself.
    EXPECT_FALSE(LogicDefaultInteraction::startsWithNoCase("\xe9t\xe9", "\xc9T"));
    // The table is indexed by the unsigned byte, because a plain char may be signed and 0xe9 would
    // then become a negative index.
    EXPECT_EQ(upperCaseTable[static_cast<unsigned char>('q')], 'Q');
    EXPECT_EQ(upperCaseTable[static_cast<unsigned char>('Q')], 'Q');
    EXPECT_EQ(upperCaseTable[0xe9], '\xe9');
}

// fillComboFromLingo() takes consecutive text numbers: 300000 with a count of 3 reads 300000 to
// 300002, and each item carries its offset as its object. The last argument is the item to select.
TEST_F(BaseTest, CombosFromLanguageTexts)
{
    auto* combo = new ui::ComboBox(form.get(), "lingoCombo");
    page->fillComboFromLingo(combo, 300000, 3, 2);
    EXPECT_EQ(combo->itemTexts(), (QStringList{"zero", "one", "two"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(combo->itemObject(i), i);
    EXPECT_EQ(combo->itemIndex(), 2);
    page->fillComboFromLingo(combo, 300000, 3, 1);
    // With -1 the refill keeps the selection the combo had, here the 1 from the call before,
    // although the items are replaced.
    page->fillComboFromLingo(combo, 300000, 3, -1);
    EXPECT_EQ(combo->itemIndex(), 1);
    page->fillComboFromLingo(combo, 300000, 0, -1);
    EXPECT_EQ(combo->count(), 0);

    // The items stand in the opposite order of their text numbers: female (200206) comes first and
    // male (200205) second, with 1 as its object. A refill keeps the selection, as checked below.
    page->fillGenderCombo(combo);
    EXPECT_EQ(combo->itemTexts(), (QStringList{"female", "male"}));
    EXPECT_EQ(combo->itemObject(1), 1);
    combo->setItemIndex(1);
    page->fillGenderCombo(combo);
    EXPECT_EQ(combo->itemIndex(), 1);
}

// A list source of three rows; the row named in failRow cannot be read, failList fails the list.
struct FakeRows {
    TovoResultSet* made = fakeSet(0x500);
    int failRow = -1;
    bool failList = false;
    std::vector<std::string> sel;
    // Both functions capture this, so the FakeRows object must outlive the source made from it. As
    // in the rest of the interface, true means failure with the reason in err.
    RecordListSource source()
    {
        return RecordListSource(
            [this](TovoResultSet** list, int& count, int, int& err, char* s1, char* s2) {
                // Building strings from these pointers requires them to be non-null. The helper
                // therefore has to turn a null selection into an empty text before it calls, which
                // the first fill below checks.
                sel = {s1, s2};
                *list = made;
                if (failList) {
                    err = 5;
                    count = 0;
                    return true;
                }
                count = 3;
                return false;
            },
            [this](TovoResultSet*, char* text, int row, int, int& err) {
                if (row == failRow) {
                    err = 1017;
                    return true;
                }
                // The two leading blanks show which helper trims them. The limit assumes that the
                // helper passes a buffer of at least 1024 bytes.
                std::snprintf(text, 1024, "  row %d", row);
                return false;
            });
    }
};

// The fills share one list and one count, as a page does across refills. The list held from before
// must go back to the session exactly once at each refill, otherwise sets would leak or be handed
// back twice.
TEST_F(BaseTest, ListHelpersFillFromAControlAndHandTheOldListBack)
{
    auto* combo = new ui::ComboBox(form.get(), "listCombo");
    FakeRows rows;
    rows.failRow = 1;
    TovoResultSet* list = fakeSet(0x400);   // held from before
    int count = 0;
    page->fillComboFromList(rows.source(), combo, list, count, 0, 20, "Filling test combobox", "sel", nullptr);
    EXPECT_EQ(session->handedBack, std::vector<TovoResultSet*>{fakeSet(0x400)});
    EXPECT_EQ(list, fakeSet(0x500));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(rows.sel, (std::vector<std::string>{"sel", ""}));
    // Leading blanks dropped; the row that failed is left out and the rows keep their index.
    EXPECT_EQ(combo->itemTexts(), (QStringList{"row 0", "row 2"}));
    // The object is the row number in the result set, not the position in the combo. After row 1
    // fails, position 1 stands for row 2, so a record must be looked up through the object.
    EXPECT_EQ(combo->itemObject(1), 2);
    // A row that cannot be read is logged as phase 10, while a list that cannot be fetched is
    // phase 11, as checked further down.
    EXPECT_EQ(errors(), "Error {1017}, title={Filling test combobox}, text={reading from the Database}, phase={10}.\r\n");

    // The navigation list keeps the blanks and selects the row asked for.
    session->handedBack.clear();
    rows.failRow = -1;
    auto* nav = new ui::ListBox(form.get(), "navList");
    page->fillNavigationList(rows.source(), nav, 2, list, count, 0, 20, "Filling test list", "", "");
    EXPECT_EQ(session->handedBack, std::vector<TovoResultSet*>{fakeSet(0x500)});
    EXPECT_EQ(nav->itemTexts(), (QStringList{"  row 0", "  row 1", "  row 2"}));
    EXPECT_EQ(nav->itemIndex(), 2);

    // A list that fails: reported once, nothing listed.
    rows.failList = true;
    // The combo still holds two items and count is 3 from the earlier fills, so both zeros prove
    // that a failing list clears what was there.
    page->fillComboFromList(rows.source(), combo, list, count, 0, 20, "Filling test combobox", "", "");
    EXPECT_EQ(count, 0);
    EXPECT_EQ(combo->count(), 0);
    EXPECT_NE(errors().find("Error {5}, title={Filling test combobox}, text={accessing the Database}, phase={11}."),
              std::string::npos);

    // The texts-only fill hands its own list back at once.
    rows.failList = false;
    // The failing fill above has also handed back a set. Without this the check for exactly one
    // returned set would see that one too.
    session->handedBack.clear();
    page->fillComboTexts(rows.source(), combo, 0, 20, "Filling test combobox", "", "");
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(session->handedBack, std::vector<TovoResultSet*>{fakeSet(0x500)});
}

// openPage() returns 1 and passes on the err of showPage() when the page fails; both panels are
// then hidden and no field gets the focus. On success it returns 0, shows the panels and focuses
// the first field once.
TEST_F(BaseTest, OpenPageShowsThePanelsOrHidesThemAgain)
{
    // This page is not given to the form, so the test deletes it at the end.
    auto* showing = new ShowingPage;
    showing->failWith = 10000;
    int err = 0;
    EXPECT_EQ(showing->openPage(err), 1);
    EXPECT_EQ(err, 10000);
    EXPECT_TRUE(form->algPanelDetail->isHidden());
    EXPECT_TRUE(form->algPanelButtons->isHidden());
    EXPECT_EQ(showing->focused, 0);
    showing->failWith = 0;
    EXPECT_EQ(showing->openPage(err), 0);
    EXPECT_TRUE(form->algPanelDetail->isVisible());
    EXPECT_TRUE(form->algPanelButtons->isVisible());
    EXPECT_EQ(showing->focused, 1);
    showing->closePage();
    EXPECT_TRUE(form->algPanelDetail->isHidden());
    EXPECT_TRUE(form->algPanelButtons->isHidden());
    delete showing;
}

// With true the list stops at the top of the button panel and the panel is shown. With false the
// panel is hidden and the list reaches below that top edge, which can still be compared because a
// hidden widget keeps its geometry.
TEST_F(BaseTest, BigListEndsAboveTheButtonsOrCoversTheirPlace)
{
    int err = 0;
    // An item is needed so that the later count of 0 proves that hideBigList() empties the list as
    // well as hiding it.
    form->algListBoxBig->addItem("x");
    EXPECT_EQ(page->showBigList(err, true), 0);
    EXPECT_TRUE(form->algListBoxBig->isVisible());
    EXPECT_TRUE(form->algPanelButtons->isVisible());
    EXPECT_LE(form->algListBoxBig->geometry().bottom(), form->algPanelButtons->geometry().top());
    page->hideBigList();
    EXPECT_TRUE(form->algListBoxBig->isHidden());
    EXPECT_TRUE(form->algPanelButtons->isHidden());
    EXPECT_EQ(form->algListBoxBig->count(), 0);
    page->showBigList(err, false);
    EXPECT_TRUE(form->algPanelButtons->isHidden());
    EXPECT_GT(form->algListBoxBig->geometry().bottom(), form->algPanelButtons->geometry().top());
}

TEST_F(BaseTest, StandardButtonsAndTheirTexts)
{
    // The buttons lie on this panel, and isVisible() would stay false for them while it is hidden.
    form->algPanelButtons->show();
    page->showEditButtons();
    for (ui::Button* b : {form->algButtonSave, form->algButtonClose, form->algButtonRestore,
                          form->algButtonAbortChanges, form->algButtonAdd, form->algButtonDelete})
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
    // Insert does not belong to the edit buttons: showEditButtons() leaves it hidden and
    // hideEditButtons() below leaves it shown. A page that uses it must handle it on its own.
    EXPECT_TRUE(form->algButtonInsert->isHidden());
    // The texts come from the language file of SetUp, for example 901001 for Save and 901002 for
    // Restore.
    page->applyButtonTexts();
    EXPECT_EQ(form->algButtonSave->text(), "Save it");
    EXPECT_EQ(form->algButtonClose->text(), "Close it");
    EXPECT_EQ(form->algButtonRestore->text(), "Back");
    EXPECT_EQ(form->algButtonAbortChanges->text(), "Undo");
    EXPECT_EQ(form->algButtonAdd->text(), "New");
    EXPECT_EQ(form->algButtonDelete->text(), "Remove");
    form->algButtonInsert->show();
    page->hideEditButtons();
    EXPECT_TRUE(form->algButtonSave->isHidden());
    EXPECT_TRUE(form->algButtonInsert->isVisible());
}

TEST_F(BaseTest, HelpStartsTheScriptWithAtMost255Characters)
{
    const std::string help = root.path() + "/help/";
    tovotest::writeFile(help + "Page.html", "<html></html>");
    // The name fills the path up to exactly 255 characters. The page name of 300 characters set
    // below is cut to this very path, and the viewer is started only for a page that exists.
    tovotest::writeFile(help + std::string(255 - help.size(), 'h'), "<html></html>");
    page->showHelp();
    page->helpFile = std::string(300, 'h');
    page->showHelp();
    ASSERT_EQ(services.processes.calls().size(), 2u);
    EXPECT_EQ(services.processes.calls()[0].argv,
              (std::vector<std::string>{root.path() + "/bin/html", root.path() + "/help/Page.html"}));
    // The viewer is started without waiting for it, so the form stays usable while the help is
    // open.
    EXPECT_FALSE(services.processes.calls()[0].wait);
    const std::string& cut = services.processes.calls()[1].argv[1];
    EXPECT_EQ(cut.size(), 255u);
    EXPECT_EQ(cut.substr(0, help.size()), help);
    EXPECT_TRUE(services.messageBox.calls().empty());
}

// showHelp() checks the page before it starts the viewer. Each failure gives its own box and log
// line, with the full path of whatever failed.
TEST_F(BaseTest, HelpReportsAMissingPageAndAViewerThatDoesNotStart)
{
    const std::string page1 = root.path() + "/help/Page.html";
    // No page: the viewer is not started, and the box names the file.
    page->showHelp();
    EXPECT_TRUE(services.processes.calls().empty());
    ASSERT_EQ(services.messageBox.calls().size(), 1u);
    EXPECT_EQ(services.messageBox.last().caption, "Error in Help");
    EXPECT_EQ(services.messageBox.last().text.toStdString(),
              "Error when opening the help page " + page1 +
                  ", errorcode [2].\nPlease report this to your local WRDN IT representative.");

    // The page is there, the viewer does not start.
    tovotest::writeFile(page1, "<html></html>");
    platform::ProcessResult failed;
    failed.error = 13;
    services.processes.setResult(failed);
    page->showHelp();
    // The one recorded call is the failed start, which also proves that the first showHelp() did
    // not try.
    ASSERT_EQ(services.processes.calls().size(), 1u);
    ASSERT_EQ(services.messageBox.calls().size(), 2u);
    EXPECT_EQ(services.messageBox.last().text.toStdString(),
              "Error when starting the help viewer " + root.path() +
                  "/bin/html, errorcode [13].\nPlease report this to your local WRDN IT representative.");
    EXPECT_EQ(tovotest::readFile(root.path() + "/logs/Gui_Errors.log"),
              "Error {2}, title={Help}, text={opening the help page " + page1 + "}, phase={0}.\r\n"
              "Error {13}, title={Help}, text={starting the help viewer " + root.path() + "/bin/html}, phase={0}.\r\n");
}

// The key 'N' continues with the stored text and asks only when there is none; 0 asks each time
// here. The search then begins after the selected item, or at the first item when the text is new.
TEST_F(BaseTest, SearchAsksOnlyWhenItHasNoTextAndStoresAtMost49Bytes)
{
    ui::ListBox* list = form->algListBoxBig;
    for (const char* item : {"one", "two", "three", "four"})
        list->addItem(item);
    list->setItemIndex(0);
    // Ctrl+N without a stored text asks.
    services.inputBox.type("t");
    // "t" is not in "one", so the first hit is "two" at 1. The next search begins at 2 and hits
    // "three".
    page->searchList(list, 'N');
    EXPECT_EQ(services.inputBox.calls().size(), 1u);
    EXPECT_EQ(list->itemIndex(), 1);   // a new text starts at the first item
    page->searchList(list, 'N');
    EXPECT_EQ(services.inputBox.calls().size(), 1u);
    EXPECT_EQ(list->itemIndex(), 2);
    // Forward from the last item finds nothing.
    list->setItemIndex(3);
    // The start would be 4, beyond the last item. The selection stays where it was and the beeper
    // sounds once.
    page->searchList(list, 'N');
    EXPECT_EQ(list->itemIndex(), 3);
    EXPECT_EQ(services.beeper.count(), 1);
    // The same text again keeps the start after the selection.
    list->setItemIndex(1);
    services.inputBox.type("t");
    page->searchList(list, 0);
    EXPECT_EQ(list->itemIndex(), 2);

    services.inputBox.type(QString(60, 'x'));
    // Of the 60 characters typed, 49 are kept; the terminating zero is not counted by strlen.
    page->searchList(list, 0);
    EXPECT_EQ(std::strlen(page->searchText), 49u);
}

} // namespace
