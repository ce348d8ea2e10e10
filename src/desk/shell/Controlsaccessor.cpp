#include "desk/shell/Controlsaccessor.h"

#include "desk/shell/Framesplitter.h"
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
#include "desk/ui/CheckBox.h"
#include "desk/ui/DatePicker.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/RegistryKey.h"
#include "desk/ui/Screen.h"
#include "desk/ui/Services.h"
#include "desk/ui/StringGrid.h"
#include "desk/ui/TabSheet.h"
#include "desk/ui/Win32.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstring>
#include <memory>

bool accessRights[256] = {};
TControlAccessor* ControlAccessor = nullptr;
ui::ListBox* searchKeyTarget = nullptr;

namespace {

// The application's title, which the window caption begins with.
constexpr const char* PRODUCT_TITLE = "TOVO-II";
// The message when a typed date is no date.
constexpr int TEXT_NO_DATE = 8352;

// The per-user registry key of the window size, and the design size of the form.
constexpr const char* WINDOW_SIZE_KEY = "\\Software\\WRDN\\TOVO2\\tovodesk";
constexpr int DESIGN_WIDTH = 1000;
constexpr int DESIGN_HEIGHT = 778;
constexpr int MAX_WINDOW_WIDTH = 1024;
// Pages and the button row are never stretched beyond this width.
constexpr int MAX_STRETCH = 790;

// Geometry of the frame (pixels).
constexpr int SPLITTER_WIDTH = 3;
constexpr int MENU_WIDTH = 205;
constexpr int BUTTON_PANEL_HEIGHT = 41;
constexpr int STATUS_HEIGHT = 25;
constexpr int TITLE_BOX_HEIGHT = 24;
constexpr int MAX_TAB_HEIGHT = 410;
constexpr int BUTTON_TOP = 8;
constexpr int BUTTON_WIDTH = 90;
constexpr int BUTTON_HEIGHT = 25;
constexpr int BUTTON_PITCH = 96;

struct PathTexts {
    const char* title;
    const char* phase1;   // null: no report of phase 1
    const char* phase2;   // null: no phase 2
    const char* phase3;
};

const PathTexts MENU_TEXTS = {"Menu", "selecting from menu", "cleaning up for menu selection",
                              "starting up the menu selection"};
const PathTexts LIST_TEXTS = {"Listbox", "selecting from Listbox", "cleaning up for listbox selection",
                              "starting up the listbox selection"};
const PathTexts CLOSE_TEXTS = {"Close button", "clicking Close button", "cleaning up for Closing",
                               "starting up Close component"};
const PathTexts ABORT_TEXTS = {"Abort button", "clicking Abort button", nullptr, "starting up Abort component"};
const PathTexts BUTTON_TEXTS = {"Button", nullptr, "cleaning up for menu selection",
                                "starting up the menu selection"};

// The kinds of control that the stretching of the pages moves but never widens, and that
// it leaves out when it measures a page.
bool keepsItsWidth(const QWidget* w)
{
    if (qobject_cast<const QListWidget*>(w) || qobject_cast<const QTreeView*>(w))
        return true;   // list boxes and check list boxes, tree views of every kind
    if (w->objectName() == "Panel1")
        return true;
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->frameShape() != QFrame::NoFrame && label->frameShadow() == QFrame::Sunken;
    return false;
}

std::vector<QWidget*> directControls(QWidget* parent)
{
    std::vector<QWidget*> out;
    for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isWindow())
            out.push_back(w);
    return out;
}


QFont fixedPitchFont()
{
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Construction and the start-up road

TControlAccessor::TControlAccessor(QWidget* owner) : ui::Form(owner)
{
    // The controllers made during start-up reach the form through this pointer already.
    ControlAccessor = this;
    buildFrame();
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

TControlAccessor::TControlAccessor(const Parts& parts, QWidget* owner) : ui::Form(owner)
{
    ControlAccessor = this;
    buildFrame();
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

void TControlAccessor::runStartupRoad()
{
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
    splash->showPainted();

    // 3. to 5.
    errorReport = std::make_unique<LogicErrorReport>();
    LogicDefaultInteraction::initUpperCaseTable();
    session = new TovoSessionControl(TOVOSESSION_TOVODESK, TOVODESK_VERSION_TEXT);
    // The library shows no window: the messages of the global report engine come here.
    session->globalReport->setMessageFunc([](const char* text, const char* caption, TOVO_MESSAGE_ICON icon) {
        ui::messageBox(ui::AnsiText::toQt(text), ui::AnsiText::toQt(caption),
                       icon == TOVO_MESSAGE_STOP ? ui::MB_ICONHAND : ui::MB_OK);
    });

    // 6. The session; its failure ends the program with the message of its code.
    int err = 0;
    const bool failed = session->startClientSession(err, loginUserName, loginPassword, accessRights);
    // The password is needed no longer.
    volatile char* secret = loginPassword;
    for (size_t i = 0; i < sizeof loginPassword; ++i)
        secret[i] = 0;
    if (failed) {
        switch (err) {
        case 1:
            errorReport->report("starting Database", "connecting to Database", 0, err);
            throw TovoDeskStartupError("Unable to connect to tovo database. Is MySQL server running?.");
        case 3:
            ui::messageBeep(ui::BEEP_DEFAULT);
            throw TovoDeskStartupError("TOVODESK is already running on database; cannot start a second instance!");
        case 4:
            errorReport->report("starting Database", "logging into the Database", 0, err);
            throw TovoDeskStartupError("Access Denied when logging in to tovo database.  Check your Server.");
        case 15:
            throw TovoDeskStartupError("Unknown user or password.");
        default:
            errorReport->report("starting Database", "initializing Database", 0, err);
            throw TovoDeskStartupError("Fatal error when initializing Tovo environment.");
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

void TControlAccessor::finishStartup(std::unique_ptr<LogicDefaultInteraction> initial)
{
    // 9. and 10.
    applyLanguageCharset();
    currentState = initial ? std::move(initial) : std::make_unique<LogicNullState>();
    int err = 0;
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
    if (nestingActive && suspendedState)
        suspendedState->deactivate();
    suspendedState.reset();
    nestingActive = false;
    LogicErrorReport::endSession(session, errorReport.get());
    LogicErrorReport::watchSession(nullptr);
    if (LogicErrorReport::languageTexts() == lingo.get())
        LogicErrorReport::setLanguageTexts(nullptr);
    lingo.reset();
    errorReport.reset();
    splash_.reset();
}

// ---------------------------------------------------------------------------------------
// The frame

void TControlAccessor::buildFrame()
{
    setObjectName("ControlAccessor");
    setMinimumSize(770, 540);
    resize(DESIGN_WIDTH, DESIGN_HEIGHT);

    algMenu = new ui::TreeView(this, "algMenu");
    algMenu->setReadOnly(true);
    algMenu->setShowLines(false);
    algMenu->setShowRoot(false);
    algMenu->setAutoExpand(true);
    algMenu->setIndentation(14);
    MenuTree::fillDesignTree(algMenu);

    algSplitterRight = new FrameSplitter(this, "algSplitterRight", Qt::Vertical);
    algSplitterRight->OnMoved = [this](int delta) {
        menuWidth_ = algMenu->width() + delta;
        menuWidthByUser_ = true;
        arrangeFrame();
    };

    algPanelRight = new QFrame(this);
    algPanelRight->setObjectName("algPanelRight");

    algStaticText = new QLabel(algPanelRight);
    algStaticText->setObjectName("algStaticText");
    QFont statusFont = algStaticText->font();
    statusFont.setBold(true);
    algStaticText->setFont(statusFont);

    algTitleBox = new QLabel(algPanelRight);
    algTitleBox->setObjectName("algTitleBox");
    algTitleBox->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    algTitleBox->setFont(fixedPitchFont());
    algTitleBox->hide();

    algButtonHelp = new ui::Button(algPanelRight, "algButtonHelp", "?");

    algImageWRDN = new QLabel(algPanelRight);
    algImageWRDN->setObjectName("algImageWRDN");
    algImageWRDN->setScaledContents(true);
    algImageWRDN->setPixmap(TFormStartupSplash::emblem(QSize(600, 386)));
    algImageWRDN->hide();

    algInfoText = new QPlainTextEdit(algPanelRight);
    algInfoText->setObjectName("algInfoText");
    algInfoText->setReadOnly(true);
    algInfoText->setFrameShape(QFrame::NoFrame);
    QPalette infoPalette = algInfoText->palette();
    infoPalette.setColor(QPalette::Base, infoPalette.color(QPalette::Window));
    algInfoText->setPalette(infoPalette);
    algInfoText->hide();

    algListBoxBig = new ui::ListBox(algPanelRight, "algListBoxBig");
    algListBoxBig->setFont(fixedPitchFont());
    algListBoxBig->hide();

    algPanelDetail = new QFrame(algPanelRight);
    algPanelDetail->setObjectName("algPanelDetail");
    algPanelDetail->hide();
    algListBoxSmal = new ui::ListBox(algPanelDetail, "algListBoxSmal");
    // The lines of the record lists are laid out in columns of characters.
    algListBoxSmal->setFont(fixedPitchFont());
    algSplitterDetail = new FrameSplitter(algPanelDetail, "algSplitterDetail", Qt::Horizontal);
    algSplitterDetail->OnMoved = [this](int delta) {
        smallListHeight_ = algListBoxSmal->height() + delta;
        arrangeFrame();
    };
    algTabCtrlData = new ui::PageControl(algPanelDetail, "algTabCtrlData");

    algPanelButtons = new QFrame(algPanelRight);
    algPanelButtons->setObjectName("algPanelButtons");
    algPanelButtons->hide();
    struct ButtonDesign {
        ui::Button** button;
        const char* name;
        const char* caption;
    };
    const ButtonDesign buttons[] = {
        {&algButtonClose, "algButtonClose", "Close"},      {&algButtonSave, "algButtonSave", "Save"},
        {&algButtonRestore, "algButtonRestore", "Restore"}, {&algButtonAdd, "algButtonAdd", "Add"},
        {&algButtonInsert, "algButtonInsert", "Insert"},    {&algButtonDelete, "algButtonDelete", "Delete"},
        {&algButtonAbortChanges, "algButtonAbortChanges", "Cancel"},
    };
    int left = 8;
    for (size_t i = 0; i < std::size(buttons); ++i) {
        *buttons[i].button = new ui::Button(algPanelButtons, buttons[i].name, buttons[i].caption);
        frameButtons_[i] = *buttons[i].button;
        buttonRow_[i] = QRect(left, BUTTON_TOP, BUTTON_WIDTH, BUTTON_HEIGHT);
        frameButtons_[i]->hide();
        left += BUTTON_PITCH;
    }

    distPopupMenu = new QMenu(this);
    distPopupMenu->setObjectName("distPopupMenu");
    distMenuItem1 = distPopupMenu->addAction("Select for renumbering");
    distMenuItem1->setObjectName("distMenuItem1");
    distMenuItem2 = distPopupMenu->addAction("Move selection in front of this item");
    distMenuItem2->setObjectName("distMenuItem2");
    timesDistPopupMenu = new QMenu(this);
    timesDistPopupMenu->setObjectName("timesDistPopupMenu");
    SwitchFinalTime = timesDistPopupMenu->addAction("Switch final times");
    SwitchFinalTime->setObjectName("SwitchFinalTime");
    LapTimesPopupMenu = new QMenu(this);
    LapTimesPopupMenu->setObjectName("LapTimesPopupMenu");
    InsertLapTime = LapTimesPopupMenu->addAction("Insert Laptime");
    InsertLapTime->setObjectName("InsertLapTime");
    DeleteLaptime = LapTimesPopupMenu->addAction("Delete Laptime");
    DeleteLaptime->setObjectName("DeleteLaptime");

    bindFrameHandlers();
    algTitleBox->installEventFilter(this);
    algListBoxSmal->installEventFilter(this);
    algTabCtrlData->installEventFilter(this);
    algPanelButtons->installEventFilter(this);
    arrangeFrame();
}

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
    for (QAction* a : {SwitchFinalTime, InsertLapTime, DeleteLaptime})
        connect(a, &QAction::triggered, this, [this, a] { OnCustomButton(a); });
}

void TControlAccessor::arrangeFrame()
{
    const int w = width(), h = height();
    if (!menuWidthByUser_) {
        // The menu pane as wide as its entries need (a marked one's "* " too), as far as the
        // pages keep the width they are laid out for; narrower, a cut entry shows whole in its
        // tool tip and the bar beside the menu widens it.
        const int mark = algMenu->fontMetrics().horizontalAdvance("* ");
        const int room = w - SPLITTER_WIDTH - MAX_STRETCH - 8;
        menuWidth_ = std::clamp(algMenu->fullTextWidth() + mark, MENU_WIDTH, std::max(MENU_WIDTH, room));
    }
    const int menuWidth = std::clamp(menuWidth_, 60, std::max(60, w - 400));
    algMenu->setGeometry(0, 0, menuWidth, h);
    algSplitterRight->setGeometry(menuWidth, 0, SPLITTER_WIDTH, h);
    const int pw = std::max(0, w - menuWidth - SPLITTER_WIDTH);
    const int ph = h;
    algPanelRight->setGeometry(menuWidth + SPLITTER_WIDTH, 0, pw, ph);

    algStaticText->setGeometry(6, 2, std::max(0, pw - 40), STATUS_HEIGHT - 2);
    algButtonHelp->setGeometry(pw - 28, 2, 24, 22);
    int top = STATUS_HEIGHT + 2;
    if (!algTitleBox->isHidden()) {
        algTitleBox->setGeometry(4, top, std::max(0, pw - 8), TITLE_BOX_HEIGHT);
        top += TITLE_BOX_HEIGHT + 2;
    }
    const int buttonsTop = ph - BUTTON_PANEL_HEIGHT;
    algPanelButtons->setGeometry(0, buttonsTop, pw, BUTTON_PANEL_HEIGHT);
    arrangeButtons(pw);

    const int listBottom = bigListWithButtons_ ? buttonsTop : ph;
    algListBoxBig->setGeometry(4, top, std::max(0, pw - 8), std::max(0, listBottom - top - 2));

    // The idle page: the emblem above the information lines.
    const int imageWidth = std::min(420, std::max(0, pw - 40));
    const int imageHeight = imageWidth * 193 / 300;
    algImageWRDN->setGeometry((pw - imageWidth) / 2, top + 24, imageWidth, imageHeight);
    algInfoText->setGeometry(24, top + 24 + imageHeight + 24, std::max(0, pw - 48),
                             std::max(0, buttonsTop - (top + 48 + imageHeight) - 8));

    // The detail panel: the navigation list above the page control (at most 410 high); a
    // page without the list has the whole panel for its tabs.
    const int dh = std::max(0, buttonsTop - top);
    algPanelDetail->setGeometry(0, top, pw, dh);
    const bool withList = !algListBoxSmal->isHidden();
    algSplitterDetail->setVisible(withList);
    int tabTop = 0;
    if (withList) {
        const int minList = 40;
        const int listHeight = std::clamp(smallListHeight_, std::max(minList, dh - SPLITTER_WIDTH - MAX_TAB_HEIGHT),
                                          std::max(minList, dh - SPLITTER_WIDTH - 60));
        algListBoxSmal->setGeometry(4, 0, std::max(0, pw - 8), listHeight);
        algSplitterDetail->setGeometry(0, listHeight, pw, SPLITTER_WIDTH);
        tabTop = listHeight + SPLITTER_WIDTH;
    }
    algTabCtrlData->setGeometry(4, tabTop, std::max(0, pw - 8), std::max(0, dh - tabTop));
}

void TControlAccessor::arrangeButtons(int panelWidth)
{
    const int left = buttonRow_.front().x();
    const int right = buttonRow_.back().x() + buttonRow_.back().width();
    const int room = panelWidth - 2 * left;
    if (room >= right - left || room <= 0) {
        for (size_t i = 0; i < frameButtons_.size(); ++i)
            frameButtons_[i]->setGeometry(buttonRow_[i]);
        return;
    }
    // A panel narrower than the row (its left margin kept on the right too): the buttons
    // share its width, closer together, each at least as wide as its caption, so that every
    // button stays whole and says what it does.
    constexpr int gap = 4;
    const size_t n = frameButtons_.size();
    std::array<int, 7> need{};
    for (size_t i = 0; i < n; ++i)
        need[i] = frameButtons_[i]->fontMetrics().horizontalAdvance(frameButtons_[i]->text()) + 12;
    std::array<bool, 7> byCaption{};
    int share = 0;
    for (bool more = true; more;) {
        int free = room - int(n - 1) * gap, shared = 0;
        for (size_t i = 0; i < n; ++i) {
            if (byCaption[i])
                free -= need[i];
            else
                ++shared;
        }
        share = shared ? free / shared : 0;
        more = false;
        for (size_t i = 0; i < n; ++i) {
            if (!byCaption[i] && need[i] > share)
                byCaption[i] = more = true;
        }
    }
    int x = left;
    for (size_t i = 0; i < n; ++i) {
        const int w = byCaption[i] ? need[i] : share;
        frameButtons_[i]->setGeometry(x, buttonRow_[i].y(), w, buttonRow_[i].height());
        x += w + gap;
    }
}

void TControlAccessor::resizeEvent(QResizeEvent* e)
{
    ui::Form::resizeEvent(e);
    arrangeFrame();
}

void TControlAccessor::placeBigList(bool withButtons)
{
    bigListWithButtons_ = withButtons;
    arrangeFrame();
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
    switch (e->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(e);
        if (onApplicationMessage(watched, key))
            return true;
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->window() == this && currentState && !tornDown_) {
            int k = key->key();
            OnMainFormKeyDown(this, k, key->modifiers());
            if (k == 0) {
                // The key press that follows a key-down on other platforms is this same event
                // here: it is swallowed with it.
                searchKeyTarget = nullptr;
                return true;
            }
        }
        break;
    }
    case QEvent::ContextMenu:
        if (watched == algTabCtrlData) {
            auto* menu = static_cast<QContextMenuEvent*>(e);
            bool handled = false;
            OnPagePopupMenu(algTabCtrlData, menu->pos(), handled);
            if (handled)
                return true;
        }
        break;
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        if (watched == algTitleBox || watched == algListBoxSmal)
            arrangeFrame();
        else if (watched == algPanelButtons)
            arrangeButtons(algPanelButtons->width());
        break;
    case QEvent::LayoutRequest:
        // A button's caption changed (a page's language).
        if (watched == algPanelButtons)
            arrangeButtons(algPanelButtons->width());
        break;
    default:
        break;
    }
    return ui::Form::eventFilter(watched, e);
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
    if (index < 0 && list->count() != 0)
        return;
    switchToController(SwitchPath::List, index < 0 ? -1 : index, list, nullptr);
}

void TControlAccessor::OnListBoxKeyPress(QObject* sender, char& key)
{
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
    if (index >= 0 && list->itemAtPos(QPoint(x, y)) == index)
        currentState->onCustomListChoice(list, index);
}

void TControlAccessor::OnFormActivate(QObject*)
{
    if (currentState && !tornDown_ && !QApplication::activeModalWidget() && !QApplication::activePopupWidget())
        currentState->onFormActivate();
}

void TControlAccessor::OnCustomButton(QObject* sender)
{
    if (!currentState)
        return;
    bool switchState = false;
    currentState->onCustomButton(sender, switchState);
    if (switchState && currentState)
        switchToController(SwitchPath::Button, 0, sender, nullptr);
}

void TControlAccessor::distCheckBoxOverruleReferenceDistanceClick(QObject* sender)
{
    bool ignored = false;
    if (currentState)
        currentState->onCustomButton(sender, ignored);
}

void TControlAccessor::cptrComboBoxTransponderSetDropDown(QObject* sender)
{
    bool ignored = false;
    if (currentState)
        currentState->onCustomButton(sender, ignored);
}

void TControlAccessor::optRepAddTimesCheckBoxClick(QObject* sender, QWidget* referenceEdit, QWidget* referenceLabel)
{
    auto* box = qobject_cast<QCheckBox*>(sender);
    if (!box)
        return;
    const bool enable = !box->isChecked();
    if (referenceEdit)
        referenceEdit->setEnabled(enable);
    if (referenceLabel)
        referenceLabel->setEnabled(enable);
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
// The switch sequence

void TControlAccessor::showWaitText()
{
    algStaticText->setText(text(8001));
    algStaticText->show();
    repaintNow();
}

void TControlAccessor::fallBackToIdle()
{
    currentState = std::make_unique<LogicNullState>();
    int ignored = 0;
    currentState->activate(ignored);
}

void TControlAccessor::unmarkMenuNode()
{
    if (!markedMenuNode)
        return;
    ui::TreeView::setNodeText(markedMenuNode, text(ui::TreeView::nodeNumber(markedMenuNode) + 100000));
    markedMenuNode = nullptr;
}

void TControlAccessor::switchToController(SwitchPath path, int id, QObject* sender, ui::TreeNode* menuNode)
{
    const PathTexts* texts = nullptr;
    switch (path) {
    case SwitchPath::Menu: texts = &MENU_TEXTS; break;
    case SwitchPath::List: texts = &LIST_TEXTS; break;
    case SwitchPath::Close: texts = &CLOSE_TEXTS; break;
    case SwitchPath::Abort: texts = &ABORT_TEXTS; break;
    case SwitchPath::Button: texts = &BUTTON_TEXTS; break;
    }

    // 1. The successor, the form's from here on.
    int err = 0;
    std::unique_ptr<LogicDefaultInteraction> next;
    switch (path) {
    case SwitchPath::Menu: next.reset(currentState->createMenuState(id, err)); break;
    case SwitchPath::List: next.reset(currentState->createListState(id, err)); break;
    case SwitchPath::Close: next.reset(currentState->createCloseState(err, false)); break;
    case SwitchPath::Abort: next.reset(currentState->createCloseState(err, true)); break;
    case SwitchPath::Button: next.reset(currentState->createButtonState(sender, err)); break;
    }
    if (tornDown_ || !currentState)
        return;
    if (err != 0 && texts->phase1) {
        errorReport->report(texts->title, texts->phase1, 1, err);
        if (path == SwitchPath::Menu)
            errorReport->addInfo("No successor for menu ID", id);
        else if (path == SwitchPath::List)
            errorReport->addInfo("No successor for index", id);
    }
    if (!next)
        return;
    if (path == SwitchPath::Button && nestingActive)
        return;

    // 2. May the current page be left?
    if (path != SwitchPath::Abort && currentState->checkUnsavedChanges(err))
        return;
    if (path == SwitchPath::Menu)
        unmarkMenuNode();
    // 3.
    if (err != 0 && texts->phase2)
        errorReport->report(texts->title, texts->phase2, 2, err);
    // 4. and 5.
    showWaitText();
    currentState->deactivate();
    currentState.reset();
    // 6.
    currentState = std::move(next);
    if (currentState->activate(err) != 0) {
        if (path == SwitchPath::Menu && err == ERR_EMPTY_SELECTION) {
            // A selection page with nothing to show stays current and at once gets its
            // big-list choice, which ends with the character set.
            OnListBoxMouseDoubleClick(algListBoxBig);
            return;
        }
        errorReport->report(texts->title, texts->phase3, 3, err);
        currentState.reset();
        fallBackToIdle();
    } else if (path == SwitchPath::Menu && menuNode) {
        ui::TreeView::setNodeText(menuNode, "* " + text(id + 100000));
        markedMenuNode = menuNode;
    }
    // 7.
    applyLanguageCharset();
}

// ---------------------------------------------------------------------------------------
// Nesting

int TControlAccessor::startNestling(LogicDefaultInteraction* nestling)
{
    // Refused or not, the nestling is the form's: a refused one would belong to no one.
    std::unique_ptr<LogicDefaultInteraction> owned(nestling);
    if (nestingActive || !owned || !currentState) {
        errorReport->report("Nesting", "Nested or NULL component", 1, 0);
        return 1;
    }
    currentState->suspend();
    showWaitText();
    std::unique_ptr<LogicDefaultInteraction> parent = std::move(currentState);
    currentState = std::move(owned);
    int err = 0;
    if (currentState->activate(err) == 0) {
        suspendedState = std::move(parent);
        nestingActive = true;
        applyLanguageCharset();
    } else {
        errorReport->report("Nesting", "Creating a nestling", 3, err);
        currentState.reset();
        currentState = std::move(parent);
        currentState->resume();
    }
    return 0;
}

void TControlAccessor::closeNestling(bool abort)
{
    int err = 0;
    if (!abort) {
        if (currentState->checkUnsavedChanges(err))
            return;
        if (err != 0)
            errorReport->report("Close button", "cleaning up for Closing", 2, err);
    }
    currentState->deactivate();
    // Gone before its parent is current again: nothing it sets off on its way reaches either.
    currentState.reset();
    currentState = std::move(suspendedState);
    nestingActive = false;
    currentState->resume();
    applyLanguageCharset();
}

void TControlAccessor::passNestlingResult(int kind, const char* data)
{
    if (nestingActive && suspendedState)
        suspendedState->takeNestlingResult(kind, data);
}

void TControlAccessor::flashWarning()
{
    const QColor before = color();
    setColor(Qt::red);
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
    if (!lost && currentState->checkUnsavedChanges(err)) {
        if (err != 0)
            errorReport->report("closing form", "closing logic to close form", 0, err);
        return;
    }
    canClose = ui::messageBox(text(8003), text(8004), ui::MB_YESNO) == ui::IDYES;
}

void TControlAccessor::OnFormClose(QObject*)
{
    algStaticText->setText(text(8001));
    repaintNow();
    teardown();
}

// ---------------------------------------------------------------------------------------
// Menu and rights

void TControlAccessor::buildMenuTree()
{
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
        ui::TreeView::setNodeText(node, text(id + 100000));
        if (id == MenuTree::LANGUAGE_GROUP) {
            algMenu->deleteChildren(node);
            const int count = lingo ? lingo->getLanguageCount() : 0;
            for (int i = 0; i < count; ++i)
                algMenu->addNode(node, languageName(i), MenuTree::FIRST_LANGUAGE_NODE + i);
        }
        if (MenuTree::isHeader(id) || id <= 0)
            continue;
        bool remove = MenuTree::excludedByRole(role, id);
        if (!remove) {
            const int index = getPermissionIndex(id);
            remove = index >= 0 && index < 256 && !accessRights[index];
        }
        if (remove) {
            if (node == markedMenuNode)
                markedMenuNode = nullptr;
            algMenu->deleteNode(node);
        }
    }
    if (markedMenuNode)
        ui::TreeView::setNodeText(markedMenuNode, "* " + text(ui::TreeView::nodeNumber(markedMenuNode) + 100000));
}

int TControlAccessor::getPermissionIndex(int id) const
{
    return MenuTree::permissionIndex(id);
}

bool TControlAccessor::isMenuIdAllowed(int id) const
{
    const int index = getPermissionIndex(id);
    if (index < 0)
        return true;
    return index < 256 && accessRights[index];
}

bool TControlAccessor::isFunctionAllowed(int function) const
{
    const int index = MenuTree::functionRightIndex(function);
    return index >= 0 && index < 256 && accessRights[index];
}

// ---------------------------------------------------------------------------------------
// Keys

bool TControlAccessor::listBoxShown(QWidget* w) const
{
    return w && w->isVisibleTo(const_cast<TControlAccessor*>(this));
}

bool TControlAccessor::onApplicationMessage(QObject* receiver, QKeyEvent* key)
{
    auto* w = qobject_cast<QWidget*>(receiver);
    if (!w || w->window() != this || !currentState || tornDown_)
        return false;
    switch (key->key()) {
    case Qt::Key_F1:
        currentState->showHelp();
        return true;
    case Qt::Key_F2:
        algButtonClose->clickIfUsable();
        return true;
    case Qt::Key_F3:
        (currentState->defaultButton ? currentState->defaultButton : algButtonSave)->clickIfUsable();
        return true;
    case Qt::Key_F4:
        algButtonRestore->clickIfUsable();
        return true;
    case Qt::Key_F5:
        algButtonAdd->clickIfUsable();
        return true;
    case Qt::Key_F6:
        algButtonInsert->clickIfUsable();
        return true;
    case Qt::Key_F8:
        algButtonDelete->clickIfUsable();
        return true;
    case Qt::Key_F9:
        algButtonAbortChanges->clickIfUsable();
        return true;
    case Qt::Key_F11:
        if (listBoxShown(algPanelDetail))
            currentState->onF11Key();
        return true;
    case Qt::Key_Insert:
        if (listBoxShown(algPanelDetail)) {
            if (ui::TabSheet* sheet = algTabCtrlData->activePage())
                sheet->setFocus();
            currentState->focusFirstField();
        }
        return true;
    case Qt::Key_Pause:
        if (listBoxShown(algListBoxBig))
            algListBoxBig->setFocus();
        else if (listBoxShown(algListBoxSmal))
            algListBoxSmal->setFocus();
        return true;
    case Qt::Key_Escape:
        algMenu->setFocus();
        return true;
    default:
        return false;
    }
}

void TControlAccessor::OnMainFormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift)
{
    if (sender != this || !currentState)
        return;
    const Qt::KeyboardModifiers mods = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods != Qt::ControlModifier)
        return;
    if (key != Qt::Key_F && key != Qt::Key_N && key != Qt::Key_P)
        return;
    ui::ListBox* target = nullptr;
    if (listBoxShown(algListBoxSmal))
        target = algListBoxSmal;
    else if (listBoxShown(algListBoxBig))
        target = algListBoxBig;
    if (!target)
        return;
    const char searchKey = key == Qt::Key_N ? 'N' : key == Qt::Key_P ? 'P' : 0;
    key = 0;
    searchKeyTarget = target;
    currentState->searchList(target, searchKey);
}

// ---------------------------------------------------------------------------------------
// Layout

void TControlAccessor::applyLayout()
{
    anchorPageControls();
    readWindowSize();
    stretchPages();
    spreadButtons();
}

void TControlAccessor::anchorPageControls()
{
    // Controls placed on a sheet keep their left and top edges when the window changes
    // size: children at fixed positions do so here by themselves.
}

void TControlAccessor::readWindowSize()
{
    ui::RegistryKey key(ui::RegistryRoot::CurrentUser, WINDOW_SIZE_KEY);
    int w = DESIGN_WIDTH, h = DESIGN_HEIGHT;
    if (!key.readInt("formWidth", w))
        w = DESIGN_WIDTH;
    if (!key.readInt("formHeight", h))
        h = DESIGN_HEIGHT;
    w = w < MAX_WINDOW_WIDTH ? w : MAX_WINDOW_WIDTH;
    resize(w, h);
    // The size counts now, before the window shows: the stretching measures the frame.
    arrangeFrame();
}

void TControlAccessor::stretchPages()
{
    const int w = std::min(algTabCtrlData->width() - 8, MAX_STRETCH);
    for (int i = 0; i < algTabCtrlData->pageCount(); ++i) {
        ui::TabSheet* sheet = algTabCtrlData->page(i);
        if (!sheet)
            continue;
        const std::vector<QWidget*> controls = directControls(sheet);
        bool any = false;
        int l = 0, r = 0;
        for (QWidget* c : controls) {
            if (keepsItsWidth(c))
                continue;
            const QRect g = c->geometry();
            if (!any) {
                l = g.x();
                r = g.x() + g.width();
                any = true;
            } else {
                l = std::min(l, g.x());
                r = std::max(r, g.x() + g.width());
            }
        }
        if (!any || w <= r)
            continue;
        for (QWidget* c : controls)
            stretchControl(c, w - l, r - l, l);
    }
}

void TControlAccessor::stretchControl(QWidget* control, int newExtent, int oldExtent, int origin)
{
    if (oldExtent <= 0)
        return;
    QRect g = control->geometry();
    if (g.x() > origin)
        g.moveLeft(origin + (g.x() - origin) * newExtent / oldExtent);
    const int oldWidth = g.width();
    if (!keepsItsWidth(control))
        g.setWidth(g.width() * newExtent / oldExtent);
    control->setGeometry(g);
    if (auto* group = qobject_cast<QGroupBox*>(control)) {
        for (QWidget* c : directControls(group))
            stretchControl(c, g.width() - 4, oldWidth - 4, 2);
    } else if (auto* grid = qobject_cast<ui::StringGrid*>(control)) {
        for (int col = 0; col < grid->colCount(); ++col)
            grid->setColWidths(col, grid->colWidths(col) * newExtent / oldExtent);
    }
}

void TControlAccessor::spreadButtons()
{
    const int w = std::min(algPanelButtons->width(), MAX_STRETCH);
    const QRect last = buttonRow_.back();
    const int spare = w - (last.x() + last.width()) - buttonRow_.front().x();
    if (spare <= 7)
        return;
    const int step = spare / 7;
    const int rest = spare - 7 * step;
    // Close, Save, Restore, Add, Insert, Delete, Abort changes.
    const int shifts[] = {0, step, 2 * step, 3 * step, 4 * step + rest, 5 * step + rest, 6 * step + rest};
    for (size_t i = 0; i < buttonRow_.size(); ++i) {
        buttonRow_[i].moveLeft(buttonRow_[i].x() + shifts[i]);
        buttonRow_[i].setWidth(buttonRow_[i].width() + step);
    }
    arrangeButtons(algPanelButtons->width());
}

// ---------------------------------------------------------------------------------------
// Language

void TControlAccessor::selectLanguage(int index)
{
    if (!lingo)
        return;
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
    if (rinkCode)
        std::strcpy(rinkCode, detachedInstallation_.ownIcerinkID[0] ? "" : "PRIMARY");
    return false;
}
