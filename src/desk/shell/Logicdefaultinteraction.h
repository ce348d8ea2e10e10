#pragma once
// The base of every page controller of the desktop program. The main form knows its
// controllers only through this class: it forwards every event to one of the virtual
// operations below and asks the current controller for its successors. Each operation has a
// harmless default, so a page overrides only what it uses; the shared helpers show and hide
// the page, the big list and the standard buttons, fill combo boxes and lists, ask the
// unsaved-changes question, search a list and open help, carry texts between the records'
// bytes and the controls, and give a page its typed sheets.
#include "desk/shell/Ownedlistset.h"
#include "desk/shell/Recordlistsource.h"

#include "desk/ui/SheetLayout.h"

#include <QPoint>
#include <QString>
#include <Qt>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class QObject;
class TControlAccessor;
class TovoResultSet;

namespace ui {
class Button;
class ComboBox;
class ListBox;
class TabSheet;
}

// Error codes of the desktop: the page offers no such operation; the menu id is served by
// no page; a selection page has nothing to list.
constexpr int ERR_NOT_PROVIDED = 10000;
constexpr int ERR_UNKNOWN_MENU_ID = 10001;
constexpr int ERR_EMPTY_SELECTION = 877558;

// Each byte value maps to itself, 'a' to 'z' to 'A' to 'Z'. Filled once at start-up.
extern char upperCaseTable[256];

class LogicDefaultInteraction {
public:
    LogicDefaultInteraction() = default;
    LogicDefaultInteraction(const LogicDefaultInteraction&) = delete;
    LogicDefaultInteraction& operator=(const LogicDefaultInteraction&) = delete;

    // ---- virtual operations, in slot order ----
    // 1: the page's record differs from its stored copy.
    virtual bool isDataChanged();
    // 2
    virtual ~LogicDefaultInteraction();
    // 3: 0 = started; non-zero = failed. err ERR_EMPTY_SELECTION from a selection page with
    // nothing to list makes the form go on at once with a big-list choice of index -1.
    virtual int activate(int& err) = 0;
    // 4: true = stay on this page (the switch or close is given up).
    virtual bool checkUnsavedChanges(int& err);
    // 5: hand back lists, hide the page.
    virtual void deactivate();
    // 6, 7: the page becomes the suspended parent of a nestling, and current again.
    virtual void suspend();
    virtual void resume();
    // 8: a nestling's result (kind 0: a person handle).
    virtual void takeNestlingResult(int kind, const char* data);
    // 9, 10, 11
    virtual void onF11Key();
    virtual void focusFirstField();
    virtual void selectListItem(int index);
    // 12: Ctrl+F (key 0), Ctrl+N ('N') and Ctrl+P ('P') in a list.
    virtual void searchList(ui::ListBox* list, char key);
    // 13 to 17: Restore, Save, Insert, Add, Delete.
    virtual void restoreRecord();
    virtual void saveRecord();
    virtual void insertRecord();
    virtual void addRecord();
    virtual void deleteShownRecord();
    // 18: starts the installation's html script with the page's help file.
    virtual void showHelp();
    // 19, 20
    virtual const char* getDefaultHelpFile();
    virtual const char* getHelpFile() = 0;
    // 21 to 33: events of the page's controls.
    virtual void onPagePopup(const QPoint& mousePos, bool& handled);
    virtual void onPageMenuItem1(QObject* sender);
    virtual void onPageMenuItem2(QObject* sender);
    virtual void onEditCompleted(QObject* sender);
    virtual void onTabSheetChange(ui::TabSheet* activeSheet);
    virtual void onCustomListChoice(ui::ListBox* list, int index);
    virtual void onCustomButton(QObject* sender, bool& switchState);
    virtual void onCustomKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    virtual void onCustomKeyPress(QObject* sender, char& key);
    virtual void onCustomMenuClick(QObject* sender);
    virtual void onCustomSelectCell(QObject* sender, int col, int row, bool& canSelect);
    virtual void onCustomContextPopup(QObject* sender, const QPoint& mousePos, bool& handled);
    virtual void onCustomSetEditText(QObject* sender, int col, int row, const QString& value);
    // 34: attach the page's sheets and fill its fields; true = failed.
    virtual bool showPage(int& err);
    // 35: hides the detail and button panels, then hidePage.
    virtual void closePage();
    // 36: hides the big list and the button panel and empties the big list.
    virtual void hideBigList();
    // 37: language texts and character set on the page (also after a language change).
    virtual void applyLanguage();
    // 38: detach the page's sheets.
    virtual void hidePage();
    // 39: the page factory; no controller overrides it.
    virtual LogicDefaultInteraction* createMenuState(int menuId, int& err);
    // 40 to 42: the successors after a big-list choice, Close (abort false) or Abort (abort
    // true), and a button that asked for a switch. The base has none: err ERR_NOT_PROVIDED.
    virtual LogicDefaultInteraction* createListState(int index, int& err);
    virtual LogicDefaultInteraction* createCloseState(int& err, bool abort);
    virtual LogicDefaultInteraction* createButtonState(QObject* sender, int& err);
    // The program came to the front again, after the user worked in another program (the
    // timing link): the page may show what others stored meanwhile. Here nothing.
    virtual void onFormActivate() {}

    // ---- shared helpers ----
    // The main form.
    static TControlAccessor& form();
    static ui::Form* mainForm();
    // The current page controller when it is a page of that class, else null: a control of a
    // page's sheet, which every page of the class shares, hands its event to the page this way.
    template <class Page>
    static Page* currentPage()
    {
        return dynamic_cast<Page*>(currentController());
    }
    static LogicDefaultInteraction* currentController();
    // Texts between the records' Windows-1252 bytes and the controls, in the character set
    // of the user's language: bytes up to their end (or up to size), and typed text.
    static int charset();
    static QString shownText(const char* bytes);
    static QString shownText(const char* bytes, size_t size);
    static QString shownText(const std::string& bytes);
    static std::string typedBytes(const QString& text);
    // A text field's bytes up to its end (at most size).
    static std::string fieldBytes(const char* field, size_t size);
    // A failure into the error report under title and text, with its error code.
    static void report(const char* title, const char* text, int err);
    // The focus to the sheet in front.
    static void focusActiveSheet();
    // The program's connection to the database went away (the server stopped): nothing can
    // be read or saved any more, so a page asks nothing and checks nothing from then on.
    static bool databaseLost();
    // The controls of the main form's sheet of that name as build returns them, laid out by
    // build the first time any page asks for the sheet; the captions' language texts that
    // the builder named are added to texts when given. (The page base attaches its sheets
    // with useSheet instead.)
    template <class Build>
    static auto sheetControls(const char* name, Build&& build, std::vector<std::pair<QWidget*, int>>* texts = nullptr)
    {
        ui::SheetLayout layout(mainForm(), name);
        auto controls = layout.controls(build);
        if (texts)
            texts->insert(texts->end(), layout.texts().begin(), layout.texts().end());
        return controls;
    }

    // The unsaved-changes question (8101/8102, Yes/No/Cancel): Yes saves and stays when the
    // save left the record changed, No drops the changes, Cancel stays. True = stay. Without
    // the database nothing can be saved: the page is left unasked (the step that fails next
    // names the lost connection).
    bool askToSaveChanges(int& err);
    // Saves without asking when changed; true = stay (the save failed). Without the database,
    // as askToSaveChanges.
    bool saveChangesUnasked(int& err);
    // Shows the detail and button panels and the page; 1 when showPage failed (the panels
    // are hidden again), else 0.
    int openPage(int& err);
    // Shows and focuses the big list, above the button panel (withButtons, which is shown
    // then) or over its place. Returns 0.
    int showBigList(int& err, bool withButtons);
    void showEditButtons();
    void hideEditButtons();
    void applyButtonTexts();

    // Empties the combo box and fills it with the language texts firstId ..
    // firstId + count - 1, each with its position as item object; selects selectIndex, or
    // the item selected before when selectIndex is negative.
    void fillComboFromLingo(ui::ComboBox* combo, int firstId, int count, int selectIndex);
    // Female (200206, index 0) and male (200205, index 1); the selection stays.
    void fillGenderCombo(ui::ComboBox* combo);
    // The control's list into the combo box, one item per row with the row index as item
    // object and the row text without its leading blanks; a list held in list is handed
    // back first, the new one stays there for later look-ups. Failures are reported with
    // context as title and the fill goes on.
    void fillComboFromList(const RecordListSource& control, ui::ComboBox* combo, TovoResultSet*& list,
                           int& count, int listMode, int infoWidth, const char* context,
                           const char* selection1, const char* selection2);
    void fillComboFromList(const RecordListSource& control, ui::ComboBox* combo, OwnedListSet& list, int& count,
                           int listMode, int infoWidth, const char* context, const char* selection1,
                           const char* selection2);
    // The lines of the rows of list (count rows) that hold mask, as the combo box's items with
    // their rows as item objects: two letters are the letters a line begins with (those of a
    // person's number), any other text is looked for anywhere in the line, both through
    // upperCaseTable; no mask gives every line. The typed text stays, with no item chosen
    // under it when unchosen. A line that cannot be read is reported and left out.
    static void fillMatchingLines(const RecordListSource& control, ui::ComboBox* combo, TovoResultSet* list,
                                  int count, const std::string& mask, bool unchosen);
    // fillComboFromList with a list of its own that is handed back at once.
    void fillComboTexts(const RecordListSource& control, ui::ComboBox* combo, int listMode, int infoWidth,
                        const char* context, const char* selection1, const char* selection2);
    // The same for a list box, leading blanks kept, the row selectIndex selected.
    void fillNavigationList(const RecordListSource& control, ui::ListBox* listBox, int selectIndex,
                            TovoResultSet*& list, int& count, int listMode, int infoWidth,
                            const char* context, const char* selection1, const char* selection2);
    void fillNavigationList(const RecordListSource& control, ui::ListBox* listBox, int selectIndex,
                            OwnedListSet& list, int& count, int listMode, int infoWidth, const char* context,
                            const char* selection1, const char* selection2);

    // The message box with two language texts; the answer is the Windows code of the button.
    int messageBox(int textId, int captionId, int flags);
    // The first item from start on (direction +1) or back from it (direction -1; a start
    // beyond the last item is the last) whose text holds text, ignoring case; -1 for none.
    int findInList(ui::ListBox* list, const QString& text, int start, int direction);

    // The import of a transfer file from another node with its progress display
    // (shell/Networkactions.cpp); true when it failed or did not take place.
    bool importSyncFile();
    // After an import: a database role other than roleBefore is told (a node record of the
    // rink that no longer names this installation's node, or names it again), and the menu
    // follows the role.
    void tellRoleChange(int roleBefore);

    static void initUpperCaseTable();
    // The text begins with prefix, both through upperCaseTable; an empty prefix matches.
    static bool startsWithNoCase(const char* text, const char* prefix);

    // ---- fields ----
    // The button that F3 clicks instead of Save (the person search page sets it).
    ui::Button* defaultButton = nullptr;
    // The last text searched with Ctrl+F, at most 49 bytes.
    char searchText[50] = {};
};
