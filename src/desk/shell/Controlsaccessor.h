#pragma once
// The one main window of the desktop program and the state machine over its page
// controllers. Exactly one controller is current; every event handler of the form forwards
// to a virtual operation of it, and four kinds of event let it name its successor (a menu
// choice, a choice in the big list, Close and Abort, and a button after which it asked for
// a switch), after which the form runs its one switch sequence. A controller may open a
// nested controller that returns to it when it closes.
//
// The form does all of the start-up work in its constructor (login, session, language texts,
// idle page, layout, menu, key hook); a start-up failure throws TovoDeskStartupError with
// the fixed message that the program shows before it ends. Closing the window asks the
// current page and the user, then tears everything down.
//
// The form is its frame (Mainframe: the shared controls and their layout) and the state
// machine over the controllers; it hands the switch sequence and the nesting to PageSwitch
// and its keys to KeyHook.
#include "desk/shell/Keyhook.h"
#include "desk/shell/Mainframe.h"
#include "desk/shell/Pageswitch.h"

#include "db/TovoInstanceInfo.h"
#include "desk/ui/TreeView.h"

#include <QPoint>
#include <QPointer>

#include <cstddef>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

class TFormStartupSplash;
class LogicDefaultInteraction;
class LogicErrorReport;
class LogicLingo;
class QMenu;
class TovoSessionControl;
struct ReportCompetitionChoice;

namespace ui {
class ListBox;
}

// The logged-in user's 256 rights, filled by the session start (index 255: user class 1).
// Nothing is granted before the login.
extern bool accessRights[256];

class TControlAccessor;
// The main form, for the page controllers.
extern TControlAccessor* ControlAccessor;

// The list whose next typed key is swallowed, because its key-down started a search.
extern ui::ListBox* searchKeyTarget;

// A start-up failure; its message is shown and the program ends.
class TovoDeskStartupError : public std::runtime_error {
public:
    explicit TovoDeskStartupError(const std::string& message) : std::runtime_error(message) {}
};

class TControlAccessor : public TMainFrame {
    Q_OBJECT
public:
    // What the frame stands on when no start-up road has made it (tests): the form takes
    // what it is given into its own hands.
    struct Parts {
        TovoSessionControl* session = nullptr;
        LogicLingo* lingo = nullptr;
        LogicErrorReport* errorReport = nullptr;
        // Made current and activated; a new idle controller when null.
        LogicDefaultInteraction* initial = nullptr;
        // The installation record while there is no session.
        TovoInstanceInfoStruct installation{};
    };

    // The start-up road: login dialog, splash, session, language, idle page, layout, menu,
    // key hook. Throws TovoDeskStartupError when the program cannot start.
    explicit TControlAccessor(QWidget* owner = nullptr);
    // The frame on parts made elsewhere; the road from the language's character set on.
    explicit TControlAccessor(const Parts& parts, QWidget* owner = nullptr);
    // Tears down what OnFormClose has not (a form deleted without being closed).
    ~TControlAccessor() override;

    // ---- members, in order ----
    std::unique_ptr<LogicDefaultInteraction> currentState;   // never null after start-up
    ui::TreeNode* markedMenuNode = nullptr;                  // the node marked "* ", or null
    bool switchRequested = false;
    // Owned; pages hand it on as it is, and the session's end deletes it (LogicErrorReport).
    TovoSessionControl* session = nullptr;
    std::unique_ptr<LogicErrorReport> errorReport;
    std::unique_ptr<LogicLingo> lingo;
    char ownIcerinkHandle[80] = {};
    char currentCompetitionHandle[80] = {};
    char currentCompetitionDescription[60] = {};
    bool competitionSelected = false;
    char currentDistanceHandle[80] = {};
    bool distanceSelected = false;
    char currentCompetitorHandle[80] = {};
    char otherCompetitorHandle[80] = {};   // the competitor that times are moved to
    char currentTimesDistanceHandle[80] = {};
    bool nestingActive = false;
    std::unique_ptr<LogicDefaultInteraction> suspendedState;   // while nestingActive
    bool reportWarningSuppressed = false;
    // The competition report page's last choices, while the program runs; null: none yet.
    std::unique_ptr<ReportCompetitionChoice> reportCompetitionChoice;

    // ---- event handlers: each forwards to the current controller ----
    void OnMenuMouseClick(QObject* sender);
    void OnMenuKeyPress(QObject* sender, char& key);
    // Also the entry of a selection page that picks its record itself (sender algListBoxBig).
    void OnListBoxMouseDoubleClick(QObject* sender);
    void OnListBoxKeyPress(QObject* sender, char& key);
    void OnListBoxMouseUp(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void OnNavigationDoubleClick(QObject* sender);
    void OnNavigationMouseUp(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void OnNavigationKeyPress(QObject* sender, char& key);
    void OnCloseButtonClick(QObject* sender);
    void OnAbortButtonClick(QObject* sender);
    void OnSaveButtonClick(QObject* sender);
    void OnDeleteButtonClick(QObject* sender);
    void OnRestoreButtonClick(QObject* sender);
    void OnInsertButtonClick(QObject* sender);
    void OnAddButtonClick(QObject* sender);
    void OnHelpButtonClick(QObject* sender);
    void OnPagePopupMenu(QObject* sender, const QPoint& mousePos, bool& handled);
    void OnPageMenuItem1Click(QObject* sender);
    void OnPageMenuItem2Click(QObject* sender);
    void OnEditCompleted(QObject* sender);
    void OnTabSheetChange(QObject* sender);
    void OnCustomDoubleClick(QObject* sender);
    void OnEnterAsDoubleClick(QObject* sender, char& key);
    void OnCustomMouseUp(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void OnCustomButton(QObject* sender);
    void OnCustomKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    void OnCustomKeyPress(QObject* sender, char& key);
    void OnCustomMenuMouseClick(QObject* sender);
    void OnCustomMenuKeyPress(QObject* sender, char& key);
    void OnCustomMenuDoubleClick(QObject* sender);
    void OnCustomSelectCell(QObject* sender, int col, int row, bool& canSelect);
    void OnCustomContextPopup(QObject* sender, const QPoint& mousePos, bool& handled);
    void OnCustomSetEditText(QObject* sender, int col, int row, const QString& value);
    void OnCustomTreeViewExpanding(QObject* sender, ui::TreeNode* node, bool& allowExpansion);
    // The form's key preview: Ctrl+F, Ctrl+N, Ctrl+P search the visible list.
    void OnMainFormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift)
    {
        keys_.onMainFormKeyDown(sender, key, shift);
    }
    // The close query: the current page, then the user (8003/8004, Yes/No).
    void IsOk2CloseForm(QObject* sender, bool& canClose);
    // Tears the system down after a close that was allowed.
    void OnFormClose(QObject* sender);
    // The program came to the front again from another one: the current page may follow
    // what was stored meanwhile. Nothing while a dialog or a popup is open.
    void OnFormActivate(QObject* sender);

    // ---- offered to controllers ----
    // Asked inside a Save or Delete: switch afterwards.
    void requestStateSwitch() { switchRequested = true; }
    // 0 done (even when the nestling failed to start), 1 refused (nested already, or null).
    // The form takes the nestling over in every case.
    int startNestling(LogicDefaultInteraction* nestling) { return switch_.startNestling(nestling); }
    void passNestlingResult(int kind, const char* data) { switch_.passNestlingResult(kind, data); }
    // Red flash with a sound, to draw the eye to a warning.
    void flashWarning();

    // ---- menu and rights ----
    void buildMenuTree();
    // The database's role changed while the program runs (an import took a node record):
    // the menu is laid down anew for it, once the running switch between pages is done
    // (the switch may hold a node of the menu until then).
    void roleChanged();
    int getPermissionIndex(int id) const;
    bool isMenuIdAllowed(int id) const;
    bool isFunctionAllowed(int function) const;

    // ---- keys and language ----
    // The application's key hook: true when the key was one of the form's.
    bool onApplicationMessage(QObject* receiver, QKeyEvent* key) { return keys_.onApplicationMessage(receiver, key); }
    void selectLanguage(int index);
    void applyLanguageCharset();
    // The character set the texts of the current language are in.
    int textCharset() const { return charset_; }

    // ---- what controllers share ----
    // The installation record, from the library while a session is open. It is held in
    // memory and cannot fail: err is 0.
    void getDatabaseInfo(TovoInstanceInfoStruct* record, std::nullptr_t rinkCode, int& err);
    // The same and the own rink's code (at least 8 bytes), which is read from the database:
    // true when it cannot be read (err the ice-rink control's code, the code empty).
    [[nodiscard]] bool getDatabaseInfo(TovoInstanceInfoStruct* record, char* rinkCode, int& err);
    // A language text as shown (the placeholder "?tbi: <id>?" when missing).
    QString text(int id) const;
    // The name of the installed language of that index (its file's), as the menu lists it;
    // empty when no language has that index.
    QString languageName(int index) const;
    // The popup menu a control shows when its page leaves the popup unhandled.
    void setControlPopupMenu(QWidget* control, QMenu* menu);
    // A page's own menu tree (report layouts, administration jobs): expanding by itself,
    // without lines or root, not editable, its clicks and keys (and double-clicks when they
    // run the marked entry) sent to the page as the custom menu's.
    static void makeCustomMenu(ui::TreeView* tree, bool doubleClickRuns);
    // The form is being torn down (closed): no page gets its events any more.
    bool tornDown() const { return tornDown_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    // The key hook, and the page control's context popup.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    using SwitchPath = PageSwitch::Path;

    void bindFrameHandlers();
    void runStartupRoad();
    // A second program of this kind on the database: beeps and ends the start with a message
    // that names the database.
    [[noreturn]] void refuseSecondInstance();
    void finishStartup(std::unique_ptr<LogicDefaultInteraction> initial);
    void detachAllSheets();
    void teardown();

    void switchToController(SwitchPath path, int id, QObject* sender, ui::TreeNode* menuNode);
    // The menu laid down anew and filtered for the database's role now.
    void menuForRole();
    void closeNestling(bool abort) { switch_.closeNestling(abort); }
    void showPopupFor(QObject* sender, const QPoint& mousePos);

    PageSwitch switch_{*this};
    KeyHook keys_{*this};
    int charset_ = 0;
    bool keyHookInstalled_ = false;
    bool tornDown_ = false;
    int switching_ = 0;            // switches under way (one inside the other)
    bool menuOfOldRole_ = false;   // the role changed since the menu was filtered
    TovoInstanceInfoStruct detachedInstallation_{};
    std::map<QObject*, QPointer<QMenu>> popupMenus_;
    std::unique_ptr<TFormStartupSplash> splash_;   // from step 2 to step 18 of the start-up road
};
