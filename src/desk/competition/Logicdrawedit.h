#pragma once
// The draw page (menu 2006, with a chosen competition): the drawing rules of the competition
// (twelve flags and the cluster size that the competition record carries), stored when
// changed, and the draw of every distance or of the distances selected in the navigation list,
// as a first draw or as a redraw. The library's drawing process makes the pairs; the pair page
// shows them. Leaving the page with changed rules asks Yes, No or Cancel.
//
// A draw that fails is reported with its error code, and only a draw that went through is
// reported as done.
#include "shell/Logicdefaultinteraction.h"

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
class TabSheet;
}

class LogicDrawEdit : public LogicDefaultInteraction {
public:
    LogicDrawEdit();
    ~LogicDrawEdit() override;

    // ---- virtual operations ----
    bool isDataChanged() override;
    int activate(int& err) override;
    bool checkUnsavedChanges(int& err) override;
    void deactivate() override;
    void focusFirstField() override;
    void selectListItem(int index) override;
    void restoreRecord() override;
    void saveRecord() override;
    const char* getHelpFile() override;
    void onCustomButton(QObject* sender, bool& switchState) override;
    bool showPage(int& err) override;
    void applyLanguage() override;
    void hidePage() override;
    LogicDefaultInteraction* createCloseState(int& err, bool abort) override;

    // ---- the page's operations ----
    void fillDistanceList(ui::ListBox* list, int row);
    void resetDrawFlags();
    bool validateSettings();
    void readSettings();
    void showSettings();
    void updateDependentControls();
    // True when a distance could not be drawn (each failure reported).
    bool drawEveryDistance();
    bool drawSelectedDistances();

    // ---- state ----
    char competitionHandle[80] = {};
    TovoResultSet* distanceListSet = nullptr;   // owned
    int distanceIndex = -1;
    int distanceCount = 0;
    CompetitionDataRec competition{};
    CompetitionDataRec storedCompetition{};
    bool redraw = false;
    bool drawAll = true;
    bool hasTimes = false;
    bool hasRaces = false;

private:
    void draw();
    void showSelectionCount();

    TovoCompetitionSessionControl* competitionControl;
    TovoDistanceSessionControl* distanceControl;
    TovoDrawingProcessControl* drawingControl;

    ui::TabSheet* sheet;
    QRadioButton* separateRadio;
    QRadioButton* combineRadio;
    QRadioButton* combineSwapRadio;
    QRadioButton* randomRadio;
    QRadioButton* overallRadio;
    QRadioButton* ownRinkRadio;
    TNumEdit* clusterSizeEdit;
    ui::CheckBox* spreadClubsBox;
    ui::CheckBox* quickestFirstBox;
    ui::CheckBox* emptySecondBox;
    ui::CheckBox* continueNumberingBox;
    ui::CheckBox* useGroupsBox;
    ui::CheckBox* quickestGroupFirstBox;
    ui::CheckBox* separatePairsBox;
    ui::CheckBox* noDefaultGroupBox;
    ui::CheckBox* redrawBox;
    ui::CheckBox* drawAllBox;
    QLabel* selectionText;
    ui::Button* drawButton;
    bool showing_ = false;   // the page sets its boxes: their events are not the user's
};
