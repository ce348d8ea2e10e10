#pragma once
// The window of the timing-link program: the competition served, the file the link polls for,
// the link's status word, the list of the link's messages, a red line while the link waits for
// the timing client's lock, and the buttons Shell (when the installation uses the outside
// timing program), Refresh, Stop and help. The handlers go to ETServer.
#include "ui/Form.h"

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
    // The help page in the installation's viewer, not waited for.
    void OnHelpButtonClick();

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
};
