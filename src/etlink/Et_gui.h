#pragma once
// The window of the timing-link program: the competition served, the file the link polls for,
// the link's status word, the list of the link's messages, a red line while the link waits for
// the timing client's lock, and the buttons Shell (when the installation uses the outside
// timing program), Refresh, Stop and help. The handlers go to ETServer.
//
// The window opens where it was last closed (the user's settings), whole on the screen, and
// in front of the program that started it.
#include "desk/ui/Form.h"

#include <QMargins>
#include <QRect>
#include <QTimer>

class QLabel;
struct CompetitionDataRec;

namespace ui {
class Button;
class ListBox;
}

class TETForm : public ui::Form {
    Q_OBJECT
public:
    explicit TETForm(QWidget* parent = nullptr);

    // The text (Windows-1252, as the link gives it) as the list's last line.
    void addMessage(const char* text);
    // The last line selected; the list scrolls to it.
    void selectLastMessage();
    void showCompetition(CompetitionDataRec* competition);
    void applyLanguage();

    // The status word "stopped", then the link closed.
    void OnFormClose();
    // Closes the window; the program ends with it.
    void OnStopButton();
    void OnRefreshButton();
    // The distance choice, which hands a distance to the outside timing program.
    void OnETShellButton();
    // The help page in the installation's viewer, not waited for; a page that is not there
    // or a viewer that does not start is reported.
    void OnHelpButtonClick();

    // Shows the window at its place and brings it to the front.
    void showInFront();
    // Once the program is ready (its message loop runs), the window asks again to be the
    // active one while it is not, a few times a moment apart: a click into the window that
    // started it (the second click of a double click) may have taken the front back while
    // the program was still logging in, and the request made now comes after that click.
    void comeToFrontWhenReady();
    // The window's place from where it was left: kept holds the frame's top left and the
    // window's size of the last run (an empty one: none), available the free area of its
    // screen, frame the frame's widths. The result (frame's top left, window's size) keeps
    // the kept size, else the standard one in the middle, cut to the screen where it is
    // larger, and moved so that the window with its frame lies whole on the free area.
    static QRect placeOnScreen(const QRect& kept, const QRect& available, const QMargins& frame);
    // The size of a window without a kept place.
    static constexpr int STANDARD_WIDTH = 640;
    static constexpr int STANDARD_HEIGHT = 420;

    QLabel* algLabelCompetition;
    QLabel* labelCompetitionName;
    QLabel* algLabelDistance;
    QLabel* labelPollName;
    QLabel* algLabelETStatus;
    ui::Button* algButtonHelp;
    QLabel* algLabelETmessages;
    ui::ListBox* ETListBoxMessages;
    QLabel* algLabelStatusInfo;
    ui::Button* ButtonETShell;
    ui::Button* ButtonETRefresh;
    ui::Button* ButtonETStop;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QRect keptPlace() const;
    void keepPlace();
    void askForFront();

    QTimer frontTimer_;
    int frontAsks_ = 0;
};
