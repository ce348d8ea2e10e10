/*
 * Builds the main window and places its controls by pixel arithmetic: a menu tree on the left, a
 * splitter, and a right panel with status line, lists, tabs and button row. buildFrame creates the
 * controls and has to come first; arrangeFrame then computes their places from the window size and
 * runs again on resizes, splitter moves and some show or hide events. applyLayout adapts the
 * design to the stored window size by widening the tab pages and the button row. buttonRow_ holds
 * the full-size places of the buttons, from which arrangeButtons derives the ones in use.
 */
#include "desk/shell/Mainframe.h"

#include "desk/shell/Framesplitter.h"
#include "desk/shell/Menutree.h"
#include "desk/shell/Startupsplash.h"

#include "desk/ui/Button.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/RegistryKey.h"
#include "desk/ui/StringGrid.h"
#include "desk/ui/TabSheet.h"
#include "desk/ui/TreeView.h"

#include <QAction>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTreeView>

#include <algorithm>
#include <vector>

namespace {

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
// Button width plus a gap of 6: the seven buttons reach from 8 to 8 + 6 * 96 + 90 = 674.
constexpr int BUTTON_PITCH = 96;


// The kinds of control that the stretching of the pages moves but never widens, and that
// it leaves out when it measures a page.
bool keepsItsWidth(const QWidget* w)
{
    if (qobject_cast<const QListWidget*>(w) || qobject_cast<const QTreeView*>(w))
        return true;   // list boxes and check list boxes, tree views of every kind
    if (w->objectName() == "Panel1")
        return true;
    // Only a label with a sunken frame keeps its width; a label without a frame shape is widened
    // like other controls.
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->frameShape() != QFrame::NoFrame && label->frameShadow() == QFrame::Sunken;
    return false;
}

std::vector<QWidget*> directControls(QWidget* parent)
{
    std::vector<QWidget*> out;
    // Direct children only, because stretchControl goes into group boxes itself. Windows are left
    // out, since their position does not refer to the parent.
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

// No control exists yet after construction. buildFrame has to run before the window is shown,
// because resizeEvent goes straight to arrangeFrame, which uses the controls without a check.
TMainFrame::TMainFrame(QWidget* owner) : ui::Form(owner) {}

// ---------------------------------------------------------------------------------------
// The frame

void TMainFrame::buildFrame()
{
    setObjectName("ControlAccessor");
    setMinimumSize(770, 540);
    // While the window is hidden, Qt holds the resize event back until it is shown, so
    // arrangeFrame is not entered here before the controls exist.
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
        // The movement is added to the width on screen, not to menuWidth_, which may lie outside
        // the limits that arrangeFrame applies. The flag has to be set before arrangeFrame, which
        // would otherwise compute the width from the entries again.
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
    // The pixmap has the proportion 300 to 193 that arrangeFrame uses for the label; with scaled
    // contents another proportion would distort it.
    algImageWRDN->setPixmap(TFormStartupSplash::emblem(QSize(600, 386)));
    algImageWRDN->hide();

    algInfoText = new QPlainTextEdit(algPanelRight);
    algInfoText->setObjectName("algInfoText");
    algInfoText->setReadOnly(true);
    algInfoText->setFrameShape(QFrame::NoFrame);
    QPalette infoPalette = algInfoText->palette();
    // The text area takes the window's background color, so that it looks like part of the panel
    // and not like an input field.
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
    // The order here is the order on screen and the index into frameButtons_ and buttonRow_;
    // spreadButtons relies on it for its shifts. Each entry points to the named member, so the
    // loop sets the member and the array slot together.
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

    // The filters come after all controls are built: the hide calls above would otherwise reach
    // arrangeFrame through eventFilter while some pointers are still unset.
    algTitleBox->installEventFilter(this);
    algListBoxSmal->installEventFilter(this);
    algTabCtrlData->installEventFilter(this);
    algPanelButtons->installEventFilter(this);
    arrangeFrame();
}

void TMainFrame::arrangeFrame()
{
    const int w = width(), h = height();
    if (!menuWidthByUser_) {
        // The menu pane as wide as its entries need (a marked one's "* " too), as far as the
        // pages keep the width they are laid out for; narrower, a cut entry shows whole in its
        // tool tip and the bar beside the menu widens it.
        const int mark = algMenu->fontMetrics().horizontalAdvance("* ");
        // At the design width this is 1000 - 3 - 790 - 8 = 199, less than MENU_WIDTH, so the menu
        // gets 205. At 1024 it is 223, and long entries can widen the menu up to that.
        const int room = w - SPLITTER_WIDTH - MAX_STRETCH - 8;
        menuWidth_ = std::clamp(algMenu->fullTextWidth() + mark, MENU_WIDTH, std::max(MENU_WIDTH, room));
    }
    // Only the local value is limited; menuWidth_ keeps the width the user chose, which comes back
    // when the window grows again. The inner maximum keeps the upper limit from falling below 60,
    // since std::clamp needs ordered limits.
    const int menuWidth = std::clamp(menuWidth_, 60, std::max(60, w - 400));
    algMenu->setGeometry(0, 0, menuWidth, h);
    algSplitterRight->setGeometry(menuWidth, 0, SPLITTER_WIDTH, h);
    const int pw = std::max(0, w - menuWidth - SPLITTER_WIDTH);
    const int ph = h;
    algPanelRight->setGeometry(menuWidth + SPLITTER_WIDTH, 0, pw, ph);

    algStaticText->setGeometry(6, 2, std::max(0, pw - 40), STATUS_HEIGHT - 2);
    algButtonHelp->setGeometry(pw - 28, 2, 24, 22);
    int top = STATUS_HEIGHT + 2;
    // isHidden asks for the control's own state, whereas isVisible would be false as long as the
    // window itself is not shown, and the first layouts run before that.
    if (!algTitleBox->isHidden()) {
        algTitleBox->setGeometry(4, top, std::max(0, pw - 8), TITLE_BOX_HEIGHT);
        top += TITLE_BOX_HEIGHT + 2;
    }
    // The strip for the buttons is reserved at the bottom even while their panel is hidden; only
    // the big list may run over it.
    const int buttonsTop = ph - BUTTON_PANEL_HEIGHT;
    algPanelButtons->setGeometry(0, buttonsTop, pw, BUTTON_PANEL_HEIGHT);
    arrangeButtons(pw);

    const int listBottom = bigListWithButtons_ ? buttonsTop : ph;
    algListBoxBig->setGeometry(4, top, std::max(0, pw - 8), std::max(0, listBottom - top - 2));

    // The idle page: the emblem above the information lines.
    const int imageWidth = std::min(420, std::max(0, pw - 40));
    // Integer arithmetic, multiplied before dividing: a width of 420 gives 420 * 193 / 300 = 270.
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
        // The lower limit makes the list take what the tabs may not use, the upper one leaves the
        // tabs 60. With dh = 710 the list gets 297 to 647, and at 297 the tabs have exactly 410.
        // When dh is small both limits become 40, so they stay ordered.
        const int listHeight = std::clamp(smallListHeight_, std::max(minList, dh - SPLITTER_WIDTH - MAX_TAB_HEIGHT),
                                          std::max(minList, dh - SPLITTER_WIDTH - 60));
        algListBoxSmal->setGeometry(4, 0, std::max(0, pw - 8), listHeight);
        algSplitterDetail->setGeometry(0, listHeight, pw, SPLITTER_WIDTH);
        tabTop = listHeight + SPLITTER_WIDTH;
    }
    algTabCtrlData->setGeometry(4, tabTop, std::max(0, pw - 8), std::max(0, dh - tabTop));
}

void TMainFrame::arrangeButtons(int panelWidth)
{
    const int left = buttonRow_.front().x();
    const int right = buttonRow_.back().x() + buttonRow_.back().width();
    const int room = panelWidth - 2 * left;
    // The unspread row needs 674 - 8 = 666, so it fits from a panel width of 682 on. With no room
    // at all, as in a panel without a real width, the places are also taken unchanged.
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
    // Each pass divides what the fixed buttons leave among the others and then fixes those whose
    // caption needs more. With room 546, free is 546 - 24 = 522 and the share 74; a caption
    // needing 102 is fixed, and the other six get 420 / 6 = 70. As fixing one lowers the share,
    // the captions are tested again. A further pass follows only if a button was newly fixed, so
    // the loop ends.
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

void TMainFrame::resizeEvent(QResizeEvent* e)
{
    ui::Form::resizeEvent(e);
    arrangeFrame();
}

void TMainFrame::placeBigList(bool withButtons)
{
    // True ends the big list above the button strip, false lets it reach the bottom of the panel.
    bigListWithButtons_ = withButtons;
    arrangeFrame();
}

bool TMainFrame::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    // These events report a control's own show or hide, not that of its parents. arrangeFrame does
    // not show or hide either watched control, so it does not trigger itself here.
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
    // The event is only observed; passing it on lets the control still handle it.
    return ui::Form::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------------------
// Layout

void TMainFrame::applyLayout()
{
    // The order matters: the stored size has to be applied and the frame arranged before
    // stretchPages and spreadButtons, which measure the tab control and the button panel.
    anchorPageControls();
    readWindowSize();
    stretchPages();
    spreadButtons();
}

void TMainFrame::anchorPageControls()
{
    // Controls placed on a sheet keep their left and top edges when the window changes
    // size: children at fixed positions do so here by themselves.
}

void TMainFrame::readWindowSize()
{
    ui::RegistryKey key(ui::RegistryRoot::CurrentUser, WINDOW_SIZE_KEY);
    int w = DESIGN_WIDTH, h = DESIGN_HEIGHT;
    // Each value falls back to its design size on its own, whatever the failed read left in the
    // variable.
    if (!key.readInt("formWidth", w))
        w = DESIGN_WIDTH;
    if (!key.readInt("formHeight", h))
        h = DESIGN_HEIGHT;
    // Only the width is capped. A small size is still held at the form's minimum of 770 by 540,
    // which resize respects.
    w = w < MAX_WINDOW_WIDTH ? w : MAX_WINDOW_WIDTH;
    resize(w, h);
    // The size counts now, before the window shows: the stretching measures the frame.
    arrangeFrame();
}

void TMainFrame::stretchPages()
{
    // Target right edge for the controls of a page. In the design window the tab control is 784
    // wide, which gives 776.
    const int w = std::min(algTabCtrlData->width() - 8, MAX_STRETCH);
    for (int i = 0; i < algTabCtrlData->pageCount(); ++i) {
        ui::TabSheet* sheet = algTabCtrlData->page(i);
        if (!sheet)
            continue;
        const std::vector<QWidget*> controls = directControls(sheet);
        bool any = false;
        int l = 0, r = 0;
        for (QWidget* c : controls) {
            // Fixed-width controls do not count for the left and right edge of the page, but they
            // are still moved below.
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
        // Pages are only ever widened: one that already reaches the target, or has nothing to
        // widen, stays as designed.
        if (!any || w <= r)
            continue;
        // Everything scales around the left edge l. With l = 8, r = 608 and w = 776 the factor is
        // 768 / 600: a control at 308 with width 100 moves to 8 + 300 * 768 / 600 = 392 and
        // becomes 128 wide.
        for (QWidget* c : controls)
            stretchControl(c, w - l, r - l, l);
    }
}

void TMainFrame::stretchControl(QWidget* control, int newExtent, int oldExtent, int origin)
{
    // Guards the divisions below; a group box no wider than 4 would pass such an extent to its
    // children.
    if (oldExtent <= 0)
        return;
    QRect g = control->geometry();
    // Controls at or left of the origin stay where they are, so the left margin does not change.
    if (g.x() > origin)
        g.moveLeft(origin + (g.x() - origin) * newExtent / oldExtent);
    // Kept from before the change, because the children of a group box scale by its old and new
    // inner widths.
    const int oldWidth = g.width();
    if (!keepsItsWidth(control))
        g.setWidth(g.width() * newExtent / oldExtent);
    control->setGeometry(g);
    if (auto* group = qobject_cast<QGroupBox*>(control)) {
        // The inner extent leaves out 2 pixels on each side, hence the 4 and the origin 2. Nested
        // groups are handled by the same recursion.
        for (QWidget* c : directControls(group))
            stretchControl(c, g.width() - 4, oldWidth - 4, 2);
    } else if (auto* grid = qobject_cast<ui::StringGrid*>(control)) {
        // The columns grow by the same factor as the page, so that they go on filling the widened
        // grid.
        for (int col = 0; col < grid->colCount(); ++col)
            grid->setColWidths(col, grid->colWidths(col) * newExtent / oldExtent);
    }
}

void TMainFrame::spreadButtons()
{
    const int w = std::min(algPanelButtons->width(), MAX_STRETCH);
    const QRect last = buttonRow_.back();
    // The left margin is kept on the right as well: at a panel width of 790 this is 790 - 674 - 8
    // = 108.
    const int spare = w - (last.x() + last.width()) - buttonRow_.front().x();
    // With no more than one pixel for each of the seven buttons the row is left alone, as it is
    // when spare is negative.
    if (spare <= 7)
        return;
    const int step = spare / 7;
    const int rest = spare - 7 * step;
    // Close, Save, Restore, Add, Insert, Delete, Abort changes.
    const int shifts[] = {0, step, 2 * step, 3 * step, 4 * step + rest, 5 * step + rest, 6 * step + rest};
    for (size_t i = 0; i < buttonRow_.size(); ++i) {
        // The stored places themselves change, so later calls of arrangeButtons start from the
        // spread row and fall back to narrower buttons when it no longer fits.
        buttonRow_[i].moveLeft(buttonRow_[i].x() + shifts[i]);
        buttonRow_[i].setWidth(buttonRow_[i].width() + step);
    }
    arrangeButtons(algPanelButtons->width());
}
