#pragma once
// The draw page (menu 2006, with a chosen competition): the drawing rules of the competition
// (twelve flags and the cluster size that the competition record carries), stored when
// changed, and the draw of every distance or of the distances selected in the navigation list,
// as a first draw or as a redraw. The library's drawing process makes the pairs; the pair page
// shows them. Leaving the page with changed rules asks Yes, No or Cancel.
//
// The page's one record is the competition; the navigation list chooses the distances to draw
// (several at once), not a record.
//
// A draw that fails is reported with its error code, and only a draw that went through is
// reported as done.
#include "desk/shell/Logiceditpage.h"

#include "competition/TovoCompetitionSessionControl.h"
#include "competition/TovoDrawSettings.h"

class QLabel;
class QRadioButton;
class TNumEdit;
class TovoDistanceSessionControl;
class TovoDrawingProcessControl;

namespace ui {
class Button;
class CheckBox;
class ListBox;
}

class LogicDrawEdit : public LogicEditPage<CompetitionDataRec> {
public:
    struct Sheet {
        QRadioButton* separate;
        QRadioButton* combine;
        QRadioButton* combineSwap;
        QRadioButton* random;
        QRadioButton* overall;
        QRadioButton* ownRink;
        TNumEdit* clusterSize;
        ui::CheckBox* spreadClubs;
        ui::CheckBox* quickestFirst;
        ui::CheckBox* emptySecond;
        ui::CheckBox* continueNumbering;
        ui::CheckBox* useGroups;
        ui::CheckBox* quickestGroupFirst;
        ui::CheckBox* separatePairs;
        ui::CheckBox* noDefaultGroup;
        ui::CheckBox* redraw;
        ui::CheckBox* drawAll;
        QLabel* selection;
        ui::Button* draw;
    };

    LogicDrawEdit();
    ~LogicDrawEdit() override;

    // ---- virtual operations ----
    // The distances into the navigation list, several of them to choose; then the rules.
    int activate(int& err) override;
    void deactivate() override;
    void focusFirstField() override;
    void selectListItem(int index) override;
    void onCustomButton(QObject* sender, bool& switchState) override;

    // ---- the page's operations ----
    void fillDistanceList(ui::ListBox* list, int row);
    void updateDependentControls();
    // True when a distance could not be drawn (each failure reported).
    bool drawEveryDistance();
    bool drawSelectedDistances();

    // ---- state ----
    char competitionHandle[80] = {};
    OwnedListSet distanceListSet;               // owned
    int distanceCount = 0;
    bool redraw = false;
    bool drawAll = true;
    bool hasTimes = false;
    bool hasRaces = false;

protected:
    // Close and Abort only: the rules are stored by a draw and when the page is left.
    void showPageButtons() override;
    void fillLanguageItems() override;
    void showingFields() override;

private:
    void draw();
    void showSelectionCount();
    // The twelve flags into their radio buttons and boxes, and back.
    void showFlags(const TovoDrawSettings& s);
    void readFlags(TovoDrawSettings& s) const;

    TovoCompetitionSessionControl* competitionControl;
    TovoDistanceSessionControl* distanceControl;
    TovoDrawingProcessControl* drawingControl;

    Sheet controls;
    TovoDrawSettings settings_{};   // the competition's flags, as last shown or read
    bool showing_ = false;   // the page sets its boxes: their events are not the user's
};
