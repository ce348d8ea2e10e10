#pragma once
// The times of one competitor of the current competition, heat by heat: the navigation list
// holds the competitor's heats (one per distance), the chosen heat is shown in a time panel
// and stored into its heat. Beside the times the page moves the shown heat with its times to
// a second competitor (with a block in the move-times log), assigns it to another distance
// of the competition, and deletes it.
//
// A heat that somebody else (the timing link) changed while the page showed it is shown as
// stored again, with a message, instead of being overwritten. The list of heats follows what
// the timing link stores whenever the user goes to another heat and when the program comes to
// the front again. Leaving a changed heat stores
// it without a question; moving or assigning it stores its edits first. Every write that
// fails is reported.
#include "desk/shell/Logiceditpage.h"

#include "desk/competition/Logictimesedit.h"
#include "competition/TovoDistanceSessionControl.h"
#include "competition/TovoRitSessionControl.h"

#include <memory>

namespace ui {
class Button;
class CheckBox;
class Label;
}

class QLabel;
class QGroupBox;

// The second competitor already has times on the heat's distance: move all the same?
constexpr int TEXT_MOVE_TARGET_HAS_TIMES = 202315;

class LogicTimesCompetitorEdit : public LogicEditPage<RitDataRec> {
public:
    // The times of the heat, with the second competitor; and the heat's distance.
    struct TimesSheet {
        QGroupBox* timesBox;
        LogicTimesEdit::Lane lane;
        QGroupBox* secondBox;
        ui::Label* secondNameLabel;
        QLabel* secondNameText;
        ui::Button* move;
    };
    struct ExtraSheet {
        ui::TabSheet* sheet;
        ui::CheckBox* editDistance;
        QGroupBox* distanceGroup;
        ui::ComboBox* distances;
        QLabel* pairText;
        ui::Button* assign;
    };

    // competitor: whose heats are shown; second: the competitor times are moved to (may be
    // empty). Both go to the main form.
    LogicTimesCompetitorEdit(const char* competitor, const char* second);
    ~LogicTimesCompetitorEdit() override;

    // ---- virtual operations ----
    std::string listSelection() const override { return competitorHandle; }
    // To the heat, then the list as stored now.
    void selectListItem(int index) override;
    void onFormActivate() override { followStored(); }
    void deactivate() override;
    const char* getHelpFile() override;
    // The final time left.
    void onEditCompleted(QObject* sender) override;
    // Name labels, the distance box and button, Move times, the lap popup's items.
    void onCustomButton(QObject* sender, bool& switchState) override;
    void onCustomSelectCell(QObject* sender, int col, int row, bool& canSelect) override;
    void onCustomContextPopup(QObject* sender, const QPoint& mousePos, bool& handled) override;
    void onCustomSetEditText(QObject* sender, int col, int row, const QString& value) override;
    LogicDefaultInteraction* createButtonState(QObject* sender, int& err) override;

    // ---- the page's operations ----
    // The shown heat with its times to the second competitor.
    void moveTimes();
    // The shown heat to the distance chosen on the extra sheet.
    void assignDistance();

    TovoRitSessionControl* heats;
    TovoDistanceSessionControl* distanceControl;
    char competitorHandle[80] = {};
    char competitionHandle[80] = {};
    OwnedListSet distanceList;               // owned: the distances of timesCptrDistEdit
    int distanceCount = 0;
    std::unique_ptr<LogicTimesEdit> panel;   // while the page is shown

protected:
    void makeCombos() override;
    void releaseCombos() override;
    void fillLanguageItems() override;
    void fillPageItems() override;
    void recordShown() override;
    // The heat read again first: changed elsewhere, it is shown as stored (not changed).
    bool storedElsewhere() override;
    bool recordChanged() override;

private:
    void bindPanel();
    void wireStore();
    // A stored heat of a competitor is shown on the panel.
    bool heatShown() const;
    QString competitorName(const char* handle) const;
    void releaseDistanceList();
    // The block of the move-times log for the heat moved.
    void logMove(const RitDataRec& moved);
    // The second competitor has a heat with times on the distance.
    bool secondHasTimesOn(char* distance);

    TimesSheet times{};
    ExtraSheet extra{};
};
