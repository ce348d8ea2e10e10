#pragma once
// The frame of the main window: the controls that every page shares, found by these names
// too (the menu tree, the status line and title box, the big list, the detail panel with the
// navigation list and the page control, the button panel with the seven frame buttons, and
// the popup menus of the competition pages), laid out as the window's size asks. At start-up
// (applyLayout) the window takes its size from the user's registry, the controls of every
// page are stretched to the width of the page control up to a fixed maximum, and the button
// row is spread. The main form (TControlAccessor) is this frame with the state machine over
// the page controllers.
#include "desk/ui/Form.h"

#include <QRect>

#include <array>

class FrameSplitter;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;

namespace ui {
class Button;
class ListBox;
class PageControl;
class TreeView;
}

class TMainFrame : public ui::Form {
    Q_OBJECT
public:
    explicit TMainFrame(QWidget* owner = nullptr);

    // ---- frame controls, found by these names too ----
    ui::TreeView* algMenu = nullptr;
    FrameSplitter* algSplitterRight = nullptr;
    QFrame* algPanelRight = nullptr;
    QLabel* algStaticText = nullptr;
    QLabel* algTitleBox = nullptr;
    ui::Button* algButtonHelp = nullptr;
    QLabel* algImageWRDN = nullptr;
    QPlainTextEdit* algInfoText = nullptr;
    ui::ListBox* algListBoxBig = nullptr;
    QFrame* algPanelDetail = nullptr;
    ui::ListBox* algListBoxSmal = nullptr;
    FrameSplitter* algSplitterDetail = nullptr;
    ui::PageControl* algTabCtrlData = nullptr;
    QFrame* algPanelButtons = nullptr;
    ui::Button* algButtonClose = nullptr;
    ui::Button* algButtonSave = nullptr;
    ui::Button* algButtonRestore = nullptr;
    ui::Button* algButtonAdd = nullptr;
    ui::Button* algButtonInsert = nullptr;
    ui::Button* algButtonDelete = nullptr;
    ui::Button* algButtonAbortChanges = nullptr;
    QMenu* distPopupMenu = nullptr;
    QAction* distMenuItem1 = nullptr;
    QAction* distMenuItem2 = nullptr;
    QMenu* timesDistPopupMenu = nullptr;
    QAction* SwitchFinalTime = nullptr;
    QMenu* LapTimesPopupMenu = nullptr;
    QAction* InsertLapTime = nullptr;
    QAction* DeleteLaptime = nullptr;

    // ---- layout ----
    void applyLayout();
    void anchorPageControls();
    void readWindowSize();
    void stretchPages();
    void spreadButtons();
    // Integer stretch of one control from extent oldExtent to newExtent about origin.
    static void stretchControl(QWidget* control, int newExtent, int oldExtent, int origin);
    // Shows the big list above the button panel or over its place and lays it out.
    void placeBigList(bool withButtons);

protected:
    // The frame's controls made and laid out (their handlers are the main form's).
    void buildFrame();
    void arrangeFrame();
    void arrangeButtons(int panelWidth);
    void resizeEvent(QResizeEvent* e) override;
    // The title box, the navigation list and the button panel shown, hidden or changed: the
    // frame laid out anew.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The menu pane's width: as wide as its entries need where the window leaves the pages
    // their width (205 at the least), and once the user drags the bar beside it, his.
    int menuWidth_ = 205;
    bool menuWidthByUser_ = false;
    // The navigation list's height as laid out or dragged; a window too small or too large for
    // it shows it within bounds without changing it, so that the window's old size brings back
    // the old proportions.
    int smallListHeight_ = 120;
    // The frame buttons (Close to Abort changes) and their row as laid out at start-up, which a
    // panel narrower than the row squeezes.
    std::array<ui::Button*, 7> frameButtons_{};
    std::array<QRect, 7> buttonRow_{};
    bool bigListWithButtons_ = true;
};
