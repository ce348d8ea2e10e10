/*
 * Runs the main window of the desk program: it opens the session, logs the user in, builds the
 * menu and then passes the frame's events to whichever controller is current. Start-up goes
 * through runStartupRoad and finishStartup, or through finishStartup alone when the parts are
 * handed in. Menu, list, close and abort choices can lead into switchToController; page events are
 * forwarded to currentState when there is one. teardown undoes the start-up in a fixed order and
 * is reached from the close road, the destructor and a failed start. The global ControlAccessor
 * gives other code the living form.
 */
#include "desk/shell/Controlsaccessor.h"

#include "desk/shell/Logicdefaultinteraction.h"
#include "desk/shell/Logicerrorreport.h"
#include "desk/shell/Logiclingo.h"
#include "desk/shell/Logicnullstate.h"
#include "desk/shell/Menutree.h"
#include "desk/shell/Passworddlg.h"
#include "desk/shell/Startupsplash.h"
#include "desk/competition/Reportcompetitionchoice.h"

#include "db/TovoConfig.h"
#include "db/TovoHelpers.h"
#include "db/SqlEngine.h"
#include "db/TovoSessionControl.h"
#include "files/TovoAdminProcessControl.h"
#include "files/TovoGlobRepProcessControl.h"
#include "platform/Clock.h"
#include "desk/ui/AnsiText.h"
#include "desk/ui/Button.h"
#include "desk/ui/DatePicker.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/Services.h"
#include "desk/ui/TabSheet.h"
#include "desk/ui/Win32.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstring>
#include <memory>

// Filled by startClientSession at login and indexed by the permission numbers of MenuTree; lookups
// keep the index within 0 to 255.
bool accessRights[256] = {};
TControlAccessor* ControlAccessor = nullptr;
// The list whose next key press is swallowed: the key handlers zero that key and clear this
// pointer, so it holds for one press.
ui::ListBox* searchKeyTarget = nullptr;

namespace {

// The application's title, which the window caption begins with.
constexpr const char* PRODUCT_TITLE = "TOVO-II";
// The message when a typed date is no date.
constexpr int TEXT_NO_DATE = 8352;

} // namespace

// ---------------------------------------------------------------------------------------
// Construction and the start-up road

TControlAccessor::TControlAccessor(QWidget* owner) : TMainFrame(owner)
{
    // The controllers made during start-up reach the form through this pointer already.
    ControlAccessor = this;
    buildFrame();
    bindFrameHandlers();
    // No destructor runs for an object whose constructor throws, so the clean-up the destructor
    // would do is done here before the error goes on to the caller.
    try {
        runStartupRoad();
        finishStartup(nullptr);
    } catch (...) {
        // The program ends with the message; nothing half-made stays behind.
        teardown();
        if (ControlAccessor == this)
            ControlAccessor = nullptr;
        throw;
    }
}

// Makes the form from ready parts, without login, splash or the opening of a session. The form
// takes ownership of lingo, errorReport and initial; a null errorReport is replaced by a new one,
// and a null initial ends in LogicNullState.
TControlAccessor::TControlAccessor(const Parts& parts, QWidget* owner) : TMainFrame(owner)
{
    ControlAccessor = this;
    buildFrame();
    bindFrameHandlers();
    session = parts.session;
    lingo.reset(parts.lingo);
    errorReport.reset(parts.errorReport ? parts.errorReport : new LogicErrorReport());
    std::unique_ptr<LogicDefaultInteraction> initial(parts.initial);
    detachedInstallation_ = parts.installation;
    if (lingo)
        LogicErrorReport::setLanguageTexts(lingo.get());
    LogicErrorReport::watchSession(session);
    LogicDefaultInteraction::initUpperCaseTable();
    finishStartup(std::move(initial));
}

TControlAccessor::~TControlAccessor()
{
    teardown();
    if (ControlAccessor == this)
        ControlAccessor = nullptr;
}

// A refused start leaves by TovoDeskStartupError, which the constructor passes on after the
// teardown. The numbers in the comments are labels, not the running order: step 5 comes before
// step 1.
void TControlAccessor::runStartupRoad()
{
    // 5. first: the session control, with the session opened and the database's lock taken
    // before the login, so that a second program on the database is told so before anyone
    // types a name and a password. Any other failure of the opening is told after the login,
    // where the start-up road tells it.
    session = new TovoSessionControl(TOVOSESSION_TOVODESK, TOVODESK_VERSION_TEXT);
    // The library shows no window: the messages of the global report engine come here.
    session->globalReport->setMessageFunc([](const char* text, const char* caption, TOVO_MESSAGE_ICON icon) {
        ui::messageBox(ui::AnsiText::toQt(text), ui::AnsiText::toQt(caption),
                       icon == TOVO_MESSAGE_STOP ? ui::MB_ICONHAND : ui::MB_OK);
    });
    int err = 0;
    const bool notOpened = session->openClientSession(err);
    // Code 3 means the database is already in use by another instance. refuseSecondInstance
    // throws, so the login dialog is not shown then.
    if (notOpened && err == 3)
        refuseSecondInstance();
    const int openErr = err;

    // 1. Login.
    loginConfirmed = false;
    std::memset(loginUserName, 0, sizeof loginUserName);
    std::memset(loginPassword, 0, sizeof loginPassword);
    {
        TPasswordDlg dialog;
        dialog.exec();
    }
    if (!loginConfirmed)
        throw TovoDeskStartupError("Name+password not entered / program aborted.");

    // 2. Splash, painted at once.
    auto splash = std::make_unique<TFormStartupSplash>();
    // The local pointer owns the splash until the login has succeeded, so an exception on the way
    // removes it again.
    splash->showPainted();

    // 3. and 4.
    errorReport = std::make_unique<LogicErrorReport>();
    LogicDefaultInteraction::initUpperCaseTable();

    // 6. The login on the session; its failure ends the program with the message of its code.
    err = openErr;
    // The short circuit matters: after a failed opening startClientSession is not called, and err
    // still holds the opening's code for the switch below.
    const bool failed = notOpened || session->startClientSession(err, loginUserName, loginPassword, accessRights);
    // The password is needed no longer.
    volatile char* secret = loginPassword;
    // Written through a volatile pointer because a plain clear of memory that is not read again
    // may be dropped by the compiler. It comes before the failure is looked at, so a refused login
    // leaves no password in this buffer either.
    for (size_t i = 0; i < sizeof loginPassword; ++i)
        secret[i] = 0;
    if (failed) {
        // The library's words for the cause, and the setting or grant that mends it.
        const std::string cause = session->startFailure().empty() ? "" : "\n\n" + session->startFailure();
        switch (err) {
        case 1:
            errorReport->report("starting Database", "connecting to Database", 0, err);
            throw TovoDeskStartupError("Unable to connect to tovo database. Is MySQL server running?." + cause);
        case 3:
            refuseSecondInstance();
        case 4:
            errorReport->report("starting Database", "logging into the Database", 0, err);
            throw TovoDeskStartupError("Access Denied when logging in to tovo database.  Check your Server." + cause);
        case 15:
            throw TovoDeskStartupError("Unknown user or password.");
        default:
            errorReport->report("starting Database", "initializing Database", 0, err);
            throw TovoDeskStartupError("Fatal error when initializing Tovo environment." + cause);
        }
    }

    // 7. and 8. The language of the installation.
    const int language = session->configuration->getInt("actlanguage", 0);
    lingo = std::make_unique<LogicLingo>(language, session->isCentralDB());
    LogicErrorReport::setLanguageTexts(lingo.get());
    LogicErrorReport::watchSession(session);

    // The splash stays until the window is ready (step 18).
    splash_.reset(splash.release());
}

// Callers rely on this never returning. The session may still be null, in which case the database
// name stays empty in the message.
void TControlAccessor::refuseSecondInstance()
{
    ui::messageBeep(ui::BEEP_DEFAULT);
    // The database by its name: the user sees which installation's program is running.
    const std::string database = session ? session->databaseName() : std::string();
    throw TovoDeskStartupError("TOVODESK is already running on database " + database +
                               "; cannot start a second instance!");
}

// The second half of the start, shared by both constructors. It expects session, lingo and
// errorReport to be set already, because the first controller is activated here and may ask the
// form for them.
void TControlAccessor::finishStartup(std::unique_ptr<LogicDefaultInteraction> initial)
{
    // 9. and 10.
    applyLanguageCharset();
    currentState = initial ? std::move(initial) : std::make_unique<LogicNullState>();
    int err = 0;
    // A controller that fails to activate is reported and stays current; the start goes on.
    if (currentState->activate(err) != 0)
        errorReport->report("starting logic", "initializing GUI logic", 0, err);
    // 11. to 13.
    nestingActive = false;
    reportWarningSuppressed = false;
    applyLayout();
    markedMenuNode = nullptr;
    buildMenuTree();
    // 14. No page shows until a controller attaches its own.
    detachAllSheets();
    algTitleBox->hide();
    // 15.
    currentCompetitionHandle[0] = 0;
    currentCompetitionDescription[0] = 0;
    competitionSelected = false;
    currentDistanceHandle[0] = 0;
    distanceSelected = false;
    currentCompetitorHandle[0] = 0;
    otherCompetitorHandle[0] = 0;
    currentTimesDistanceHandle[0] = 0;
    // 16. The key hook.
    qApp->installEventFilter(this);
    keyHookInstalled_ = true;
    // Back from another program (the timing link, say): from the event loop, so never in the
    // middle of a step of the page.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            QTimer::singleShot(0, this, [this] { OnFormActivate(this); });
    });
    // A typed date that is no date is refused in the language of the pages.
    ui::DatePicker::setRefusal([](ui::DatePicker*) {
        if (ControlAccessor)
            ui::messageBox(ControlAccessor->text(TEXT_NO_DATE), ControlAccessor->text(8002),
                           ui::MB_OK | ui::MB_ICONEXCLAMATION);
    });
    // 17.
    TovoInstanceInfoStruct info;
    err = 0;
    getDatabaseInfo(&info, nullptr, err);
    copyField(ownIcerinkHandle, info.ownIcerinkID);
    // 18. 19.: the pointer is not hidden while typing on this platform; nothing to switch.
    splash_.reset();
    // 20.
    setCaption(QString(PRODUCT_TITLE) + " - " + TOVODESK_VERSION_TEXT);
}

void TControlAccessor::detachAllSheets()
{
    for (ui::TabSheet* sheet : findChildren<ui::TabSheet*>())
        sheet->setPageControl(nullptr);
}

// Runs once, whichever of the close road, the destructor or a failed start gets here first. The
// order matters: events are cut off, then the controllers are deactivated while lingo, errorReport
// and session can still serve them, then the session is ended, and the helper objects go last.
void TControlAccessor::teardown()
{
    if (tornDown_)
        return;
    tornDown_ = true;
    if (keyHookInstalled_) {
        qApp->removeEventFilter(this);
        keyHookInstalled_ = false;
        ui::DatePicker::setRefusal(nullptr);
    }
    searchKeyTarget = nullptr;
    if (currentState) {
        currentState->deactivate();
        currentState.reset();
    }
    // A suspended controller is deactivated here only while a nestling is open on top of it; the
    // nestling, as currentState, has gone first.
    if (nestingActive && suspendedState)
        suspendedState->deactivate();
    suspendedState.reset();
    nestingActive = false;
    LogicErrorReport::endSession(session, errorReport.get());
    LogicErrorReport::watchSession(nullptr);
    // LogicErrorReport holds the texts by pointer. It is cleared before lingo is freed, but not
    // when it points to another object's texts.
    if (LogicErrorReport::languageTexts() == lingo.get())
        LogicErrorReport::setLanguageTexts(nullptr);
    lingo.reset();
    errorReport.reset();
    splash_.reset();
}

// ---------------------------------------------------------------------------------------
// The frame's handlers

void TControlAccessor::bindFrameHandlers()
{
    algMenu->OnClick = [this](QObject* s) { OnMenuMouseClick(s); };
    algMenu->OnKeyPress = [this](QObject* s, char& k) { OnMenuKeyPress(s, k); };

    // The list's choice unites a double-click, Enter and a click on the item already
    // selected, so that one gesture never switches twice.
    algListBoxBig->OnChoice = [this](QObject* s, int) { OnListBoxMouseDoubleClick(s); };
    algListBoxBig->OnKeyPress = [this](QObject* s, char& k) { OnListBoxKeyPress(s, k); };

    algListBoxSmal->OnClick = [this](QObject* s) { OnNavigationDoubleClick(s); };
    algListBoxSmal->OnDblClick = [this](QObject* s) { OnNavigationDoubleClick(s); };
    // A press makes its row current before it selects it: the release chooses it.
    algListBoxSmal->OnMouseUp = [this](QObject* s, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
        OnNavigationMouseUp(s, b, m, x, y);
    };
    algListBoxSmal->OnKeyPress = [this](QObject* s, char& k) { OnNavigationKeyPress(s, k); };
    algListBoxSmal->OnContextPopup = [this](QObject* s, const QPoint& p, bool& h) { OnPagePopupMenu(s, p, h); };

    algButtonClose->OnClick = [this](QObject* s) { OnCloseButtonClick(s); };
    algButtonSave->OnClick = [this](QObject* s) { OnSaveButtonClick(s); };
    algButtonSave->OnKeyPress = [this](QObject* s, char& k) { OnCustomKeyPress(s, k); };
    algButtonRestore->OnClick = [this](QObject* s) { OnRestoreButtonClick(s); };
    algButtonAdd->OnClick = [this](QObject* s) { OnAddButtonClick(s); };
    algButtonInsert->OnClick = [this](QObject* s) { OnInsertButtonClick(s); };
    algButtonDelete->OnClick = [this](QObject* s) { OnDeleteButtonClick(s); };
    algButtonAbortChanges->OnClick = [this](QObject* s) { OnAbortButtonClick(s); };
    algButtonHelp->OnClick = [this](QObject* s) { OnHelpButtonClick(s); };

    algTabCtrlData->OnChange = [this](QObject* s) { OnTabSheetChange(s); };

    connect(distMenuItem1, &QAction::triggered, this, [this] { OnPageMenuItem1Click(distMenuItem1); });
    connect(distMenuItem2, &QAction::triggered, this, [this] { OnPageMenuItem2Click(distMenuItem2); });
    // The loop variable is captured by value, so each action hands itself to OnCustomButton as the
    // sender.
    for (QAction* a : {SwitchFinalTime, InsertLapTime, DeleteLaptime})
        connect(a, &QAction::triggered, this, [this, a] { OnCustomButton(a); });
}

void TControlAccessor::setControlPopupMenu(QWidget* control, QMenu* menu)
{
    if (menu)
        popupMenus_[control] = menu;
    else
        popupMenus_.erase(control);
}

void TControlAccessor::showPopupFor(QObject* sender, const QPoint& mousePos)
{
    auto it = popupMenus_.find(sender);
    auto* w = qobject_cast<QWidget*>(sender);
    if (it == popupMenus_.end() || !it->second || !w)
        return;
    it->second->popup(w->mapToGlobal(mousePos));
}

bool TControlAccessor::eventFilter(QObject* watched, QEvent* e)
{
    // The filter is installed on the application, so events of other objects pass here before they
    // reach them. True swallows the event; anything not handled goes on to the frame's own filter.
    switch (e->type()) {
    case QEvent::KeyPress:
        if (keys_.filterKeyPress(watched, static_cast<QKeyEvent*>(e)))
            return true;
        break;
    case QEvent::ContextMenu:
        if (watched == algTabCtrlData) {
            auto* menu = static_cast<QContextMenuEvent*>(e);
            bool handled = false;
            OnPagePopupMenu(algTabCtrlData, menu->pos(), handled);
            if (handled)
                return true;
        }
        break;
    default:
        break;
    }
    return TMainFrame::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------------------
// Event forwarding

void TControlAccessor::OnMenuMouseClick(QObject*)
{
    if (!currentState)
        return;
    ui::TreeNode* node = algMenu->selectedNode();
    if (!node)
        return;
    const int id = ui::TreeView::nodeNumber(node);
    if (id <= 0 || MenuTree::isHeader(id))
        return;
    // While a nestling is open a menu choice is ignored: the factory is not even asked,
    // since it carries some actions out at once.
    if (nestingActive)
        return;
    switchToController(SwitchPath::Menu, id, algMenu, node);
}

void TControlAccessor::OnMenuKeyPress(QObject* sender, char& key)
{
    if (key == 13)
        OnMenuMouseClick(sender);
}

void TControlAccessor::OnListBoxMouseDoubleClick(QObject* sender)
{
    if (!currentState)
        return;
    ui::ListBox* list = qobject_cast<ui::ListBox*>(sender);
    if (!list)
        list = algListBoxBig;
    const int index = list->itemIndex();
    // No selection in a filled list is ignored, but an empty list still goes on: with three rows
    // and none selected nothing happens, with no rows the switch runs with -1.
    if (index < 0 && list->count() != 0)
        return;
    switchToController(SwitchPath::List, index < 0 ? -1 : index, list, nullptr);
}

void TControlAccessor::OnListBoxKeyPress(QObject* sender, char& key)
{
    // A list named in searchKeyTarget loses this one key, Enter included, so the press chooses
    // nothing; the next one counts again.
    if (sender == searchKeyTarget) {
        key = 0;
        searchKeyTarget = nullptr;
        return;
    }
    if (key == 13) {
        key = 0;
        OnListBoxMouseDoubleClick(sender);
    }
}

void TControlAccessor::OnListBoxMouseUp(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers, int x,
                                        int y)
{
    auto* list = qobject_cast<ui::ListBox*>(sender);
    if (!list)
        return;
    if (button == Qt::RightButton && popupMenus_.count(list))
        return;
    // Example: row 2 is selected and row 4 is clicked. The press makes row 4 current, so under and
    // itemIndex are 4 but indexBeforePress is 2 and nothing is chosen; a second click on row 4 has
    // all three equal.
    const int under = list->itemAtPos(QPoint(x, y));
    // A click on the item that was selected already: the press of a first click has just
    // selected the item it hit, which is no choice.
    if (under >= 0 && under == list->itemIndex() && under == list->indexBeforePress())
        OnListBoxMouseDoubleClick(sender);
}

void TControlAccessor::OnNavigationDoubleClick(QObject* sender)
{
    if (!currentState)
        return;
    auto* list = qobject_cast<ui::ListBox*>(sender);
    if (!list)
        list = algListBoxSmal;
    const int index = list->itemIndex();
    if (index >= 0)
        currentState->selectListItem(index);
}

void TControlAccessor::OnNavigationMouseUp(QObject* sender, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    auto* list = qobject_cast<ui::ListBox*>(sender);
    // A release on another row than the current one chooses nothing. Over empty space with no row
    // selected both sides are -1, which OnNavigationDoubleClick turns away.
    if (list && list->itemAtPos(QPoint(x, y)) == list->itemIndex())
        OnNavigationDoubleClick(sender);
}

void TControlAccessor::OnNavigationKeyPress(QObject* sender, char& key)
{
    if (sender == searchKeyTarget) {
        key = 0;
        searchKeyTarget = nullptr;
        return;
    }
    if (key == 13)
        OnNavigationDoubleClick(sender);
}

void TControlAccessor::OnCloseButtonClick(QObject* sender)
{
    if (!currentState)
        return;
    if (nestingActive)
        closeNestling(false);
    else
        switchToController(SwitchPath::Close, 0, sender, nullptr);
}

void TControlAccessor::OnAbortButtonClick(QObject* sender)
{
    if (!currentState)
        return;
    if (nestingActive)
        closeNestling(true);
    else
        switchToController(SwitchPath::Abort, 0, sender, nullptr);
}

void TControlAccessor::OnSaveButtonClick(QObject* sender)
{
    if (!currentState)
        return;
    // The flag is cleared first and can be set while saveRecord runs, so a request left over from
    // an earlier action does not cause a switch now. currentState is tested again because the call
    // may have ended it.
    switchRequested = false;
    currentState->saveRecord();
    if (switchRequested && currentState)
        switchToController(SwitchPath::Button, 0, sender, nullptr);
}

void TControlAccessor::OnDeleteButtonClick(QObject* sender)
{
    if (!currentState)
        return;
    switchRequested = false;
    currentState->deleteShownRecord();
    if (switchRequested && currentState)
        switchToController(SwitchPath::Button, 0, sender, nullptr);
}

void TControlAccessor::OnRestoreButtonClick(QObject*)
{
    if (currentState)
        currentState->restoreRecord();
}

void TControlAccessor::OnInsertButtonClick(QObject*)
{
    if (currentState)
        currentState->insertRecord();
}

void TControlAccessor::OnAddButtonClick(QObject*)
{
    if (currentState)
        currentState->addRecord();
}

void TControlAccessor::OnHelpButtonClick(QObject*)
{
    if (currentState)
        currentState->showHelp();
}

void TControlAccessor::OnPagePopupMenu(QObject* sender, const QPoint& mousePos, bool& handled)
{
    if (!currentState)
        return;
    // The controller gets the first say. The menu set with setControlPopupMenu comes up if it left
    // handled false, and handled then keeps eventFilter from passing the event on.
    currentState->onPagePopup(mousePos, handled);
    if (!handled && popupMenus_.count(sender)) {
        showPopupFor(sender, mousePos);
        handled = true;
    }
}

void TControlAccessor::OnPageMenuItem1Click(QObject* sender)
{
    if (currentState)
        currentState->onPageMenuItem1(sender);
}

void TControlAccessor::OnPageMenuItem2Click(QObject* sender)
{
    if (currentState)
        currentState->onPageMenuItem2(sender);
}

void TControlAccessor::OnEditCompleted(QObject* sender)
{
    if (currentState)
        currentState->onEditCompleted(sender);
}

void TControlAccessor::OnTabSheetChange(QObject*)
{
    if (currentState)
        currentState->onTabSheetChange(algTabCtrlData->activePage());
}

void TControlAccessor::OnCustomDoubleClick(QObject* sender)
{
    auto* list = qobject_cast<ui::ListBox*>(sender);
    // A checkable list never counts as a choice here; its rows are for ticking.
    if (!currentState || !list || list->checkable())
        return;
    const int index = list->itemIndex();
    if (index >= 0)
        currentState->onCustomListChoice(list, index);
}

void TControlAccessor::OnEnterAsDoubleClick(QObject* sender, char& key)
{
    if (key == 13)
        OnCustomDoubleClick(sender);
}

void TControlAccessor::OnCustomMouseUp(QObject* sender, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    auto* list = qobject_cast<ui::ListBox*>(sender);
    if (!currentState || !list || list->checkable())
        return;
    const int index = list->itemIndex();
    // The release has to be over the selected row, so a click in the empty space below the rows
    // chooses nothing.
    if (index >= 0 && list->itemAtPos(QPoint(x, y)) == index)
        currentState->onCustomListChoice(list, index);
}

void TControlAccessor::OnFormActivate(QObject*)
{
    // The call comes from a zero timer and may arrive after teardown, hence the check. While a
    // dialog or a popup is open the page is left alone.
    if (currentState && !tornDown_ && !QApplication::activeModalWidget() && !QApplication::activePopupWidget())
        currentState->onFormActivate();
}

void TControlAccessor::OnCustomButton(QObject* sender)
{
    if (!currentState)
        return;
    // Here the wish to switch comes back through the argument, not through switchRequested as with
    // Save and Delete.
    bool switchState = false;
    currentState->onCustomButton(sender, switchState);
    if (switchState && currentState)
        switchToController(SwitchPath::Button, 0, sender, nullptr);
}

void TControlAccessor::OnCustomKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift)
{
    if (currentState)
        currentState->onCustomKeyDown(sender, key, shift);
}

void TControlAccessor::OnCustomKeyPress(QObject* sender, char& key)
{
    if (currentState)
        currentState->onCustomKeyPress(sender, key);
}

void TControlAccessor::OnCustomMenuMouseClick(QObject* sender)
{
    if (currentState)
        currentState->onCustomMenuClick(sender);
}

void TControlAccessor::OnCustomMenuKeyPress(QObject* sender, char& key)
{
    if (key == 13)
        OnCustomMenuMouseClick(sender);
}

void TControlAccessor::OnCustomMenuDoubleClick(QObject*)
{
    if (currentState)
        currentState->saveRecord();
}

void TControlAccessor::OnCustomSelectCell(QObject* sender, int col, int row, bool& canSelect)
{
    if (currentState)
        currentState->onCustomSelectCell(sender, col, row, canSelect);
}

void TControlAccessor::OnCustomContextPopup(QObject* sender, const QPoint& mousePos, bool& handled)
{
    if (currentState)
        currentState->onCustomContextPopup(sender, mousePos, handled);
}

void TControlAccessor::OnCustomSetEditText(QObject* sender, int col, int row, const QString& value)
{
    if (currentState)
        currentState->onCustomSetEditText(sender, col, row, value);
}

void TControlAccessor::OnCustomTreeViewExpanding(QObject* sender, ui::TreeNode* node, bool&)
{
    auto* tree = qobject_cast<ui::TreeView*>(sender);
    if (tree && !tree->selectedNode() && node)
        tree->setSelectedNode(node);
}

// ---------------------------------------------------------------------------------------
// Offered to controllers

void TControlAccessor::flashWarning()
{
    const QColor before = color();
    setColor(Qt::red);
    // The sleep below holds up the event loop for 150 ms, so the red is painted at once; a queued
    // repaint would come after the old colour is set again.
    repaintNow();
    ui::messageBeep(ui::BEEP_ASTERISK);
    platform::sleeper().sleepMs(150);
    setColor(before);
}

// ---------------------------------------------------------------------------------------
// Close road

void TControlAccessor::closeEvent(QCloseEvent* e)
{
    if (tornDown_) {
        e->accept();
        return;
    }
    bool canClose = false;
    IsOk2CloseForm(this, canClose);
    if (!canClose) {
        e->ignore();
        return;
    }
    OnFormClose(this);
    e->accept();
}

void TControlAccessor::IsOk2CloseForm(QObject*, bool& canClose)
{
    canClose = false;
    if (!currentState)
        return;
    int err = 0;
    // Without the database nothing can be saved: the page is not asked to, so that it cannot
    // hold the user in the program.
    const bool lost = session && session->connectionLost();
    // True means the page may not be left. With err 0 the refusal is passed over silently here;
    // another code is reported. Either way canClose stays false and the window stays open.
    if (!lost && currentState->checkUnsavedChanges(err)) {
        if (err != 0)
            errorReport->report("closing form", "closing logic to close form", 0, err);
        return;
    }
    canClose = ui::messageBox(text(8003), text(8004), ui::MB_YESNO) == ui::IDYES;
}

void TControlAccessor::OnFormClose(QObject*)
{
    // The text is fetched and painted before teardown, which frees lingo; afterwards text would
    // return its placeholder.
    algStaticText->setText(text(8001));
    repaintNow();
    teardown();
}

// ---------------------------------------------------------------------------------------
// Menu and rights

void TControlAccessor::buildMenuTree()
{
    // This can relabel and remove nodes but not bring removed ones back. A change of language can
    // call it on the tree as it stands, while a change of role needs the full tree from
    // fillDesignTree first, as menuForRole does.
    TovoInstanceInfoStruct info;
    int err = 0;
    getDatabaseInfo(&info, nullptr, err);
    const int role = info.dbRole;

    const std::vector<ui::TreeNode*> nodes = algMenu->nodes();
    // Last to first: children before their parents, so that a node deleted here is never
    // visited again.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        ui::TreeNode* node = *it;
        const int id = ui::TreeView::nodeNumber(node);
        // Menu texts lie at the node number plus 100000, so node 12 shows text 100012.
        ui::TreeView::setNodeText(node, text(id + 100000));
        if (id == MenuTree::LANGUAGE_GROUP) {
            // Old language nodes are replaced by one for each language that lingo knows. The new
            // ones are not in the list taken above, so the loop does not visit them and they keep
            // the name given here.
            algMenu->deleteChildren(node);
            const int count = lingo ? lingo->getLanguageCount() : 0;
            for (int i = 0; i < count; ++i)
                algMenu->addNode(node, languageName(i), MenuTree::FIRST_LANGUAGE_NODE + i);
        }
        if (MenuTree::isHeader(id) || id <= 0)
            continue;
        // The role decides first and the user's rights after it. A negative permission index means
        // that the entry needs no right.
        bool remove = MenuTree::excludedByRole(role, id);
        if (!remove) {
            const int index = getPermissionIndex(id);
            remove = index >= 0 && index < 256 && !accessRights[index];
        }
        if (remove) {
            // The pointer is dropped before the node is deleted, because the lines after the loop
            // still use it.
            if (node == markedMenuNode)
                markedMenuNode = nullptr;
            algMenu->deleteNode(node);
        }
    }
    // The loop has written the plain text again, so the star of the marked entry is put back.
    if (markedMenuNode)
        ui::TreeView::setNodeText(markedMenuNode, "* " + text(ui::TreeView::nodeNumber(markedMenuNode) + 100000));
}

void TControlAccessor::switchToController(SwitchPath path, int id, QObject* sender, ui::TreeNode* menuNode)
{
    // A switch can start another one, so they are counted. A role change during a switch waits
    // until the outermost has returned, since rebuilding the tree could delete nodes, menuNode
    // among them, that the switch still works with.
    ++switching_;
    switch_.run(path, id, sender, menuNode);
    --switching_;
    if (switching_ == 0 && menuOfOldRole_ && !tornDown_)
        menuForRole();
}

void TControlAccessor::roleChanged()
{
    menuOfOldRole_ = true;
    if (switching_ == 0)
        menuForRole();
}

void TControlAccessor::menuForRole()
{
    menuOfOldRole_ = false;
    // The old nodes go when the tree is filled anew, so the mark is let go first. Then
    // buildMenuTree takes out what the new role and the rights exclude.
    markedMenuNode = nullptr;
    MenuTree::fillDesignTree(algMenu);
    buildMenuTree();
}

int TControlAccessor::getPermissionIndex(int id) const
{
    return MenuTree::permissionIndex(id);
}

bool TControlAccessor::isMenuIdAllowed(int id) const
{
    const int index = getPermissionIndex(id);
    // An entry without a permission number needs no right; a number beyond the table is refused.
    if (index < 0)
        return true;
    return index < 256 && accessRights[index];
}

bool TControlAccessor::isFunctionAllowed(int function) const
{
    const int index = MenuTree::functionRightIndex(function);
    // Unlike a menu entry, a function without a right number is refused.
    return index >= 0 && index < 256 && accessRights[index];
}

// ---------------------------------------------------------------------------------------
// Language

void TControlAccessor::selectLanguage(int index)
{
    if (!lingo)
        return;
    // The language is set first, because the menu texts and the code page taken after it come from
    // lingo. The index is stored under actlanguage, which the next start reads.
    lingo->setLanguage(index);
    buildMenuTree();
    if (currentState)
        currentState->applyLanguage();
    applyLanguageCharset();
    if (session && session->configuration)
        session->configuration->setInt(index, "actlanguage");
}

void TControlAccessor::applyLanguageCharset()
{
    // Fonts carry no character set here: the texts are decoded in the language's code page
    // when they are put on the controls, and the form keeps which one that is.
    charset_ = lingo ? lingo->charset() : ui::ANSI_CHARSET;
}

QString TControlAccessor::text(int id) const
{
    if (lingo)
        return lingo->text(id);
    // Without a language table the number itself is shown: 8002 gives ?tbi: 8002?.
    return QString("?tbi: %1?").arg(id);
}

QString TControlAccessor::languageName(int index) const
{
    if (!lingo || index < 0 || index >= lingo->getLanguageCount())
        return QString();
    char name[256] = {};
    lingo->getLanguageName(index, name, sizeof name);
    // A file name, in the file system's encoding.
    return QString::fromLocal8Bit(name);
}

void TControlAccessor::makeCustomMenu(ui::TreeView* tree, bool doubleClickRuns)
{
    tree->setAutoExpand(true);
    tree->setShowLines(false);
    tree->setShowRoot(false);
    tree->setReadOnly(true);
    // The handlers go through the global pointer and not a captured form, so the form has to exist
    // whenever the tree gets an event.
    tree->OnClick = [](QObject* s) { ControlAccessor->OnCustomMenuMouseClick(s); };
    tree->OnKeyPress = [](QObject* s, char& key) { ControlAccessor->OnCustomMenuKeyPress(s, key); };
    if (doubleClickRuns)
        tree->OnDblClick = [](QObject* s) { ControlAccessor->OnCustomMenuDoubleClick(s); };
    else
        tree->setDoubleClicks(false);   // a double-click is two clicks
}

void TControlAccessor::getDatabaseInfo(TovoInstanceInfoStruct* record, std::nullptr_t, int& err)
{
    err = 0;
    // A literal nullptr as second argument selects this overload, which takes the session's own
    // record instead of asking the admin control. Without an open session the installation given
    // to the form answers.
    if (session && session->sessionOpen && session->admin) {
        const TovoInstanceInfoStruct* info = session->getDB();
        *record = info ? *info : TovoInstanceInfoStruct{};
        return;
    }
    *record = detachedInstallation_;
}

bool TControlAccessor::getDatabaseInfo(TovoInstanceInfoStruct* record, char* rinkCode, int& err)
{
    err = 0;
    if (session && session->sessionOpen && session->admin)
        return session->admin->getDatabaseInfo(record, rinkCode, err);
    *record = detachedInstallation_;
    // The buffer needs room for eight characters. With no open session, the code is empty if the
    // installation names an own rink and PRIMARY if it names none; the false returned below means
    // success.
    if (rinkCode)
        std::strcpy(rinkCode, detachedInstallation_.ownIcerinkID[0] ? "" : "PRIMARY");
    return false;
}
