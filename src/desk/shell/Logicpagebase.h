#pragma once
// The one life cycle of the pages that edit one record of a list at a time: the navigation
// list (algListBoxSmal) over the library's list set, the shown record and its stored copy,
// activation on the first row, the change test that reads the fields back, the save with
// its field checks and the duplicate checks of changed fields only, create or change, the
// refill that finds the stored record's row again, Add, Delete, Restore, and the language.
//
// A page is its particulars: its texts (PageForm), its fields bound to their controls, its
// checks with their message numbers, and the library calls that read, create, change and
// delete its record (Store). The typed layer, LogicEditPage, holds the record itself.
//
// Every record is known by a key: the handle of its row (or, for kinds without handles, the
// text of its list line). The page keeps the key of the record it shows, so that a record
// whose row moved or that has just been stored is found again in the refilled list, and no
// library call is ever made for a row the page does not have.
//
// What pages differ in beyond their fields has a place here too: the list box of the records
// (the navigation list, or a list on the page's own sheet), the list mode and selection, the
// sheets of the page, the row shown first and after a delete, a read-only page, the page's
// word before a delete and the rows it removes, its last word before a store, silent saves,
// what a page shows beside its fields, a change test over the whole record, a record that
// another writer stored meanwhile, a page that a nestling covers, the step after Save, and a
// check that asks the user, whose No holds a Save but never the user leaving the record.
//
// The page's controls come from its typed sheets (ui/SheetLayout): its constructor builds or
// finds each sheet, takes the sheet's struct of controls, binds the fields to them, adds the
// checks and wires the store.
#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Logicdefaultinteraction.h"
#include "desk/shell/Ownedlistset.h"
#include "desk/shell/Recordlistsource.h"

#include "desk/ui/SheetLayout.h"

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

class LogicDefaultComboBox;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QString;
class QWidget;
class TovoResultSet;

namespace ui {
class ComboBox;
class ListBox;
}

// The shown record is stored but its row is not in the page's list (the list could not be
// read again): it is neither deleted nor, unless its control changes records by key,
// changed until the page finds it there.
constexpr int ERR_RECORD_NOT_LISTED = 10002;

class LogicPageBase : public LogicDefaultInteraction {
public:
    // How a failed field check is shown: its text under caption 8002, or text 8002 under the
    // check's number as caption.
    enum class CheckMessage { TextUnderInputError, InputErrorUnderNumber };

    // What a page is besides its record: language texts by number, literals for the error
    // reports.
    struct PageForm {
        const char* sheetName;
        const char* firstInput;        // focused by Add
        const char* listContext;       // title of a failed list read
        int listInfoKind;
        const char* helpFile;
        int titleStored;               // algStaticText for a stored and a new record
        int titleNew;
        int sheetCaption;
        int titleBox;                  // algTitleBox
        const char* saveTitle;
        const char* saveNewText;
        const char* saveText;
        const char* switchTitle;
        const char* switchRefusedText;
        const char* switchReadText;
        CheckMessage checkMessage = CheckMessage::TextUnderInputError;
        // Leaving a changed record stores it without a question (else Yes, No, Cancel).
        bool savesUnasked = false;
        // The status line is titleStored, ": " and the main form's current competition.
        bool titleNamesCompetition = false;
        // The message of a refused delete.
        int deleteFailedText = 8293;
        int deleteFailedCaption = 8294;
        int deleteFailedIcon = 0;      // a message-box icon flag
        // Set: a refused delete is reported with its error code under these instead, and the
        // list is made anew (the library may have changed it before it refused).
        const char* deleteTitle = nullptr;
        const char* deleteText = nullptr;
        // The message when the shown record was stored by another writer meanwhile.
        int changedElsewhereText = 8253;
        int changedElsewhereCaption = 8252;
    };

    ~LogicPageBase() override;

    // ---- virtual operations ----
    bool isDataChanged() override;
    int activate(int& err) override;
    bool checkUnsavedChanges(int& err) override;
    void deactivate() override;
    void focusFirstField() override;
    // index: an item of the record list.
    void selectListItem(int index) override;
    void restoreRecord() override;
    void saveRecord() override;
    void addRecord() override;
    void deleteShownRecord() override;
    const char* getHelpFile() override;
    bool showPage(int& err) override;
    void applyLanguage() override;
    void hidePage() override;
    // A nestling covers the page, and leaves it: the list anew with the shown record kept
    // marked, the page shown again, then resumed().
    void suspend() override;
    void resume() override;
    LogicDefaultInteraction* createCloseState(int& err, bool abort) override;

    // ---- the page's operations ----
    // The list anew into the record list, row marked (-1: none).
    void fillList(int row);
    // listIndex = row, and its item marked in the list (none for -1).
    void selectRow(int row);
    // The defaults of a new record, also as the stored copy.
    void initNewRecord();
    // How one of the page's own steps ended. Failed: it stopped where it failed, and the
    // failure has been reported or shown to the user.
    enum class Step { Done, Failed };

    // The field checks in order; the first that fails shows its message and fails the step.
    Step validateFields();
    void readFields();
    // The record into every field's control (showRecord does this among its steps).
    void showFields();
    void showTitle();
    void showRecord();

    // The item whose text the combo box shows (its chosen one while the text is that
    // item's), compared without regard to case; -1 when the text is empty or names no item.
    static int shownItem(const ui::ComboBox* combo);

    // ---- state ----
    bool isNewRecord = true;
    OwnedListSet listSet;               // handed back before every refill
    int listCount = 0;
    int listIndex = -1;                 // the shown record's row, -1 for none
    // The user may only look: nothing counts as changed, only Close and Abort are offered.
    bool readOnly = false;
    // The page's sheets are attached and show the record (from showPage to hidePage): the
    // change test reads the controls only then, and compares the record as it is otherwise.
    bool isShown() const { return shown_; }

protected:
    LogicPageBase(const PageForm& page, RecordListSource control);

    // A field check: fails() true shows message number, under caption when one is given
    // (else as the page's CheckMessage says), and puts the focus on focus. A check of number
    // 0 shows its own message (and places the focus itself) when it fails.
    struct Check {
        std::function<bool()> fails;
        int number;
        int caption = 0;
        QWidget* focus = nullptr;
    };
    // A duplicate check, asked only when its field changed: exists() true shows text and
    // caption and ends the save.
    struct DuplicateCheck {
        std::function<bool()> changed;
        std::function<bool(int& err)> exists;
        int text;
        int caption;
    };
    // A library code of a failed save that the page answers with its own text and caption
    // instead of the error report (a number that another program took as it was stored).
    struct FailureAnswer {
        int code;
        int text;
        int caption;
    };
    // The library calls of the page on its record and listSet; each answers as the library
    // does, true on failure.
    struct Store {
        std::function<void()> initNew;                            // the defaults into the record
        std::function<bool(int row, int& err)> readRow;           // the row into the record
        std::function<bool(std::string& key, int& err)> create;   // the record anew; its key
        std::function<bool(int row, int& err)> modify;
        // Set where the control changes a record by its key: the shown record is then
        // changed by its key, whatever row it has, also while it is not listed.
        std::function<bool(const std::string& key, int& err)> modifyByKey;
        std::function<bool(int row, int& err)> remove;
        std::function<std::string(int row)> keyOfRow;             // "" when the row has none
    };

    // The record and its copies, held by the typed layer.
    virtual void keepShown() = 0;     // a copy of the record, for a read that fails
    virtual void restoreKept() = 0;
    virtual void acceptShown() = 0;   // the stored copy = the record
    virtual void showStored() = 0;    // the record = the stored copy

    // The page's own steps; each does nothing here.
    virtual void makeCombos() {}          // combo objects, when the page is shown
    virtual void releaseCombos() {}       // them and the items showPage made, when it is hidden
    virtual void fillLanguageItems() {}   // items and texts that follow the language
    virtual void fillPageItems() {}       // fixed items, after the edit buttons are shown
    virtual int listInfoKind() const;
    // The list mode and first selection of the record list (here 0 and none; a competition's
    // records, say, are selected by the competition).
    virtual int listMode() const;
    virtual std::string listSelection() const;
    // The buttons of the shown page: the edit buttons, or Close and Abort on a read-only page.
    virtual void showPageButtons();
    // Asked before the shown record is deleted; false (after the page's own message or
    // question) keeps it.
    virtual bool deleteAllowed() { return true; }
    // The rows a delete removes. Here: the shown record's row.
    virtual std::vector<int> rowsToDelete();
    // The row that activation shows (the list has rows); -1, or a row beyond the list, shows
    // a new record. Here: 0.
    virtual int rowToOpen();
    // The row shown after the record of deletedRow left the list (deleted, merged, restored;
    // the list already refilled); -1 shows a new record. Here: the row that took its place,
    // else the last.
    virtual int rowAfterDelete(int deletedRow);
    // After every fill of the list, and after every record shown (before the focus moves).
    virtual void listFilled() {}
    virtual void recordShown() {}
    // Before the fields show the record, each time they do (also outside showRecord).
    virtual void showingFields() {}
    // Where the focus goes after a record was shown. Here focusFirstField; a page whose
    // records are walked in a list of its own keeps the focus there instead.
    virtual void focusShownRecord() { focusFirstField(); }
    // The input that Add focuses, its sheet brought to the front. Here the control that
    // PageForm.firstInput names on the main form.
    virtual QWidget* firstInput() const;
    // The page's last word before a store, after the checks: false stores nothing.
    virtual bool acceptStore() { return true; }
    // After a store and the refill: created tells a new record, key is its key.
    virtual void recordStored(bool created, const std::string& key) { (void)created; (void)key; }
    // The row to show after a store (created: a new record) with the stored record's key;
    // -1 keeps the stored record shown without a row. Here: the row of the key.
    virtual int rowAfterStore(const std::string& key, bool created);
    // The change test of what the fields' own tests do not cover (a record compared whole, a
    // panel of controls that reads a record at once), after the fields were read; here false.
    virtual bool recordChanged() { return false; }
    // Asked first by the change test while a stored record is shown: true when another writer
    // (the timing link) stored it meanwhile. The base then says so (changedElsewhereText),
    // shows it as stored now, and nothing counts as changed. Here false.
    virtual bool storedElsewhere() { return false; }
    // The last change test found the record stored elsewhere.
    bool wasChangedElsewhere() const { return changedElsewhere_; }
    // After the page was shown again when its nestling ended.
    virtual void resumed() {}
    // After Save (the button, F3): saved is false when the record is still changed (a check
    // or the store failed). Here the sheet in front gets the focus once saved; a failed check
    // has put the focus on its field.
    virtual void afterSave(bool saved);
    // The last row whose key is key, -1 for none.
    int rowOfKey(const std::string& key) const;
    // The steps of Save: Failed when the record is still changed afterwards (a check or the
    // store failed), Done when it was stored or had not changed.
    Step saveShown();
    // The shown stored record's row: listIndex, or found by its key (-1 for none).
    int rowOfShown() const;
    // The list anew from the database, the shown record marked again, and the shown record
    // as stored when another writer (the timing link) stored it meanwhile and the user has not
    // changed it here; changes typed here stay for the save, which tells of the other write.
    // The focus stays where it is. Nothing while the page is hidden or being left.
    void followStored();
    // The item of the record list that shows row, -1 for none; the row of an item, -1 for
    // none; and the choice of an item, as a choice in the navigation list is: asked about
    // the changes, then read and shown.
    int itemOfRow(int row) const;
    int rowOfItem(int item) const;
    void chooseItem(int item);
    // The row of the list shown (the last one for a row beyond it, a new record for -1 or
    // an empty list); a failed read is reported and leaves a new record shown.
    void openRow(int row);
    // The record of row left the list (deleted, merged, restored): the list anew and the row
    // of rowAfterDelete shown.
    void showAfterRemoval(int row);
    // The list anew (another list mode, say), the shown stored record marked on its row,
    // found by its key; Failed when it is stored and no longer listed (listIndex -1).
    Step refillKeepingShown();
    // The index of the user's language (0 while there are no language texts).
    static int languageIndex();

    // ---- the description, filled by the page's constructor ----
    // The page's tab sheet (sheet), laid out by build (ui::SheetLayout&) the first time any
    // page asks for it. A typed builder returns its struct of controls: useSheet gives the
    // struct kept with the sheet, the same for every page that uses it. The captions' texts
    // that the builder named follow the language.
    template <class Build>
    decltype(auto) useSheet(Build&& build)
    {
        ui::SheetLayout layout(&form(), page_.sheetName);
        return attachBuilt(layout, build, page_.sheetCaption, false, true);
    }
    // A further tab sheet of the page, laid out the same way, with its caption's text (0: the
    // page sets the caption itself). The sheets are attached in the order used, one inFront
    // before those used so far; the first is made the active one when the page is shown.
    // Gives the builder's struct, or the sheet for a builder that returns none.
    template <class Build>
    decltype(auto) useExtraSheet(const char* name, Build&& build, int captionId, bool inFront = false)
    {
        ui::SheetLayout layout(&form(), name);
        return attachBuilt(layout, build, captionId, inFront, false);
    }
    // The list box of the records (algListBoxSmal unless a page names another).
    void useRecordList(ui::ListBox* list) { recordList_ = list; }
    // A page of one record and no record list: the record the page holds now is the stored
    // one of key ("" for a new record). Activation shows it, a store keeps it shown, and the
    // page has no Add, no Delete and no list to choose from.
    void useOneRecord(const std::string& key);
    bool hasOneRecord() const { return oneRecord_; }
    ui::ListBox* recordList() const;
    void addText(QWidget* control, int textId);                 // a caption from the language
    // A part of the page that shows and reads its share of the record with steps of the page's
    // own (a grid, a panel, controls that hold one field together): show puts the record into
    // the controls, read the controls into the record, differs tells that the part differs from
    // the stored copy. A step may be none: a part shown by another one, or shown only. No
    // differs leaves the part to a change test over the whole record (recordChanged, or the
    // page's own). The fields are shown and read in the order bound; the typed layer binds each
    // kind of field through this.
    void bindPart(std::function<void()> show, std::function<void()> read, std::function<bool()> differs = {});
    // What the page shows of the record and never reads back (a state, figures the library
    // keeps): it changes only by the page's own actions, which differs sees.
    void bindShown(std::function<void()> show, std::function<bool()> differs = {});
    // Shown only, each time the record is: the text of a label, and a state of a control that
    // follows the record (a stored record's key chosen only for a new one, a mark of a set
    // field) while holds() holds.
    enum class Shows { Enabled, Visible, Ticked };
    void bindShownText(QLabel* label, std::function<QString()> text, std::function<bool()> differs = {});
    void bindShownState(QWidget* control, Shows state, std::function<bool()> holds);
    // A choice of the page's own that no record holds (a redraw): its box is enabled while
    // offered() holds and ticked while it is offered and the choice is made, and read back
    // into the choice. It is never a change.
    void bindChoice(bool& choice, QAbstractButton* box, std::function<bool()> offered);
    void checkFilled(QLineEdit* edit, int number, int caption = 0);      // the edit is empty
    void checkWholeNumber(QLineEdit* edit, int number);                  // not empty and no number >= 0
    void checkChosen(ui::ComboBox* combo, int number, int caption = 0);  // no item chosen
    void checkKnown(std::function<LogicDefaultComboBox*()> combo, int number);   // typed text of no item
    // A check that asks while doubtful() holds: text under caption, Yes or No (No the
    // default). Yes stores the record all the same. No on Save keeps it unstored on the page;
    // No while the record is being left drops the change, as No to the unsaved-changes
    // question does, so that the question never holds the user on the page.
    void checkConfirmed(std::function<bool()> doubtful, int text, int caption);
    // The record is being left: its save runs because the user goes elsewhere, not by Save.
    bool isLeaving() const { return leaving_; }
    // Row handles as keys, through the control's getHandle.
    template <class Control>
    void keysByHandle(Control* control)
    {
        store.keyOfRow = [this, control](int row) {
            char handle[80] = {};
            int err = 0;
            if (control->getHandle(listSet.get(), handle, row, err))
                return std::string();
            handle[sizeof handle - 1] = 0;
            return std::string(handle);
        };
    }

    std::vector<Check> checks;
    std::vector<DuplicateCheck> duplicates;
    std::vector<FailureAnswer> failureAnswers;
    Store store;
    // A failed read of the row that activation opens ends the activation; otherwise it is
    // reported and the page opens on a new record.
    bool readFailureEndsActivation = true;
    // A read that the page's records rest on (the competition whose defaults a new record
    // takes, or whose rules the page stores) failed at construction with err: activation
    // reports it under title and text and opens no page, so that nothing unread is shown as
    // read or stored.
    void restsOnFailedRead(const char* title, const char* text, int err);
    // That failure reported, err its code: true, and the page must not open.
    bool refusesOpening(int& err);

    ui::TabSheet* sheet = nullptr;

    // After the library changed rows: the list anew and the record of key shown (row found
    // by rowAfterStore(key, created)).
    void relist(const std::string& key, bool created);
    // The key of the stored record shown ("" for none), and of the one shown before Add.
    const std::string& shownKey() const { return shownKey_; }
    const std::string& keyBeforeAdd() const { return keyBeforeAdd_; }

private:
    // The sheet of layout laid out by build (when new) and attached among the page's sheets
    // (as sheet when main), with its texts; the builder's struct, or the sheet.
    template <class Build>
    decltype(auto) attachBuilt(ui::SheetLayout& layout, Build& build, int captionId, bool inFront, bool main)
    {
        if constexpr (std::is_void_v<std::invoke_result_t<Build&, ui::SheetLayout&>>) {
            if (layout.isNew())
                build(layout);
            attachSheet(layout, captionId, inFront, main);
            return layout.sheet();
        } else {
            const auto& controls = layout.controls(build);
            attachSheet(layout, captionId, inFront, main);
            return controls;
        }
    }
    void attachSheet(const ui::SheetLayout& layout, int captionId, bool inFront, bool main);

    // One field (or part) of the record and the controls that show it; see bindPart.
    struct Field {
        std::function<void()> show;
        std::function<void()> read;
        std::function<bool()> differs;
    };

    // The row into the record as the stored record shown (listIndex, key).
    Step loadRow(int row, int& err);
    // The page shown on the record it holds, with its titles.
    Step openOne(int& err);
    // The fields read (while shown) and compared with the stored copy.
    bool shownDiffers();
    // A changed field's duplicate check found its value in use (and said so).
    bool duplicateFound();
    // A failed save's report: the page's answer to the code when it has one.
    void reportSave(const char* text, int err);
    // The shown record created or changed, the list anew and the record shown on its row.
    Step storeShown();

    const PageForm& page_;
    RecordListSource control_;
    std::vector<Field> fields_;
    std::vector<std::pair<QWidget*, int>> texts_;
    // Every sheet of the page in the order attached, sheet among them, with its caption.
    std::vector<std::pair<ui::TabSheet*, int>> sheets_;
    std::string shownKey_;   // key of the stored record shown, "" for none
    std::string keyBeforeAdd_;
    int listFills_ = 0;      // counts the refills, to see one made by a nested save
    ui::ListBox* recordList_ = nullptr;
    bool oneRecord_ = false;
    bool shown_ = false;
    bool changedElsewhere_ = false;
    // The record is being left (another record, another page, a step that lists anew): the
    // change test and a save run inside checkUnsavedChanges.
    bool leaving_ = false;
    // The read the page rests on that failed (restsOnFailedRead): its report and code.
    const char* failedReadTitle_ = nullptr;
    const char* failedReadText_ = nullptr;
    int failedReadErr_ = 0;
};
