#pragma once
// The drawing presentation: a large modal dialog that shows the pairs of one distance in big
// type, the competitors of a draw group beside them, and a Sort button that draws the group
// and animates the result: every competitor who gets a place blinks in the competitor list and
// is wiped out of it, and the pair line blinks and is typed character by character. The waits
// of the animation keep the windows painted (ui::Pause); the user's input waits for its end.
//
// The dialog carries the lane fields and the pair buttons of the pair page, so pairs can be
// edited while it is shown: those events go to the pair page that opened it, which works on
// the dialog's pair list and lane fields meanwhile and keeps which distance the library's draw
// has loaded.
#include "desk/competition/Pairview.h"

#include <QDialog>
#include <QString>

class LogicPairEdit;
class QLabel;
class TQVComboBox;

namespace ui {
class Button;
class ListBox;
}

// The machine's colours of the presentation (read only).
inline constexpr const char* DRAW_SHOW_DIALOG_KEY = "\\Software\\W.R.D.N.\\TOVO2\\drawShowDialog";

class TshowDrawingDialog : public QDialog {
    Q_OBJECT
public:
    TshowDrawingDialog();

    // Remembers the page that receives the events, applies the language and the colours.
    void attach(LogicPairEdit* page);
    void applyLanguage();
    // The lane fields, pair list, number label and buttons, for the page.
    PairView view() const;

    // ---- the presentation ----
    // The draw group chosen in drawGroupComboBox: 1 to 5, DRAWGROUP_ALL for any other text.
    int selectedDrawGroup() const;
    // The names of the draw group's competitors (all of them for DRAWGROUP_ALL) in alphabetical
    // order into competitorsListBox; the distance's competitors are loaded into the library's
    // draw first when they are not (its sorted marks cleared then).
    void fillPresentedCompetitors(int group);
    // The group choice (its items made once) and Sort, both usable unless locked (the dialog
    // shows an existing drawing).
    void showGroupChoice(bool locked);
    // Sort: the chosen group drawn, the distance's pairs listed anew with the lines of the
    // competitors still listed animated, the group's competitors listed again, the first pair
    // shown.
    void sortAndPresentGroup();

    // ---- published handlers ----
    void OnAddButtonClick();
    void OnInsertButtonClick();
    void OnSaveButtonClick();
    void OnDeleteButtonClick();
    void OnEditCompleted(QObject* sender);
    void OnCustomKeyPress(QObject* sender, char& key);
    void drawSort1BtnClick();
    // Asks the page to let go of the shown pair (saved silently); closes with OK when it does.
    void pairBtnOKClick();

    QLabel* pairLabelDrawing;
    ui::ListBox* pairListBoxPairs;
    QLabel* drawCptrListLabel;
    ui::ListBox* competitorsListBox;
    TQVComboBox* drawGroupComboBox;
    ui::Button* drawSort1Btn;
    QLabel* pairLabelInEdit;
    QLabel* pairLabelOutEdit;
    TQVComboBox* pairComboBoxInner;
    TQVComboBox* pairComboBoxOuter;
    QLabel* pairLabelNo;
    ui::Button* algButtonAdd;
    ui::Button* algButtonInsert;
    ui::Button* algButtonSave;
    ui::Button* algButtonDelete;
    ui::Button* pairBtnOK;

    LogicPairEdit* pairPage = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // Escape and the window's close box leave as Exit does, so a typed pair is not lost.
    void reject() override;

private:
    void applyColours();
    void layOut();
    // A line holds the name of a competitor still listed (an emptied item names none).
    bool lineHasListedCompetitor(const QString& line) const;
    // Every listed competitor whose name stands in part blinks and is wiped out of the list.
    void stripListedCompetitor(const QString& part);
    void blinkPairLine(int row);
    // Row shows the line's first from, from + 1, ... up to to - 1 characters in turn.
    void typePairLine(const QString& line, int from, int to, int row);
    // A wait of units of the animation speed, the windows kept painted.
    void waitUnits(int units);
};
