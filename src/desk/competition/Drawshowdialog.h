#pragma once
// The drawing presentation: a large modal dialog that shows the pairs of one distance in big
// type, the competitors of a draw group beside them, and a Sort button that draws the group
// with an animation. It carries the lane fields and the pair buttons of the pair page, so
// pairs can be edited while it is shown. It has no logic of its own beyond layout and colours:
// every event goes to the pair page that opened it, which holds the presentation.
#include "desk/competition/Pairview.h"

#include <QDialog>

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
};
