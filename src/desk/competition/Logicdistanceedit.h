#pragma once
// The distance page (menu 2002, with a chosen competition): the distances of the competition
// in number order, one edited at a time on two tab sheets (the distance itself, then its
// weather and the renumbering), with the popup menu that moves a distance to another place
// in the order. A new distance takes its defaults from the last one; a distance with times
// cannot be deleted; leaving the page stores a changed distance without a question; the
// distance shown last is shown again at the next visit.
//
// Weather figures are shown and typed in the user's locale. A figure, a timing mode or a
// reference distance that the user left as shown keeps its stored value, so that opening a
// distance and leaving it never changes it.
#include "desk/shell/Logiceditpage.h"

#include "desk/shell/Logicicerinkcombobox.h"

#include "competition/TovoCompetitionSessionControl.h"
#include "competition/TovoDistanceSessionControl.h"

#include <string>

class QTimeEdit;

namespace ui {
class Button;
class CheckBox;
}

// The renumbering would give two distances one number: nothing was changed.
constexpr int TEXT_RENUMBER_COLLISION = 201146;

class LogicDistanceEdit : public LogicEditPage<DistanceDataRec> {
public:
    // The distance itself, and its weather with the renumbering.
    struct GeneralSheet {
        TNumEdit* number;
        ui::ComboBox* length;
        ui::DatePicker* date;
        QTimeEdit* startTime;
        QTimeEdit* endTime;
        ui::ComboBox* icerink;
        ui::Edit* description;
        ui::ComboBox* starter;
        ui::ComboBox* referee;
        ui::ComboBox* etMode;
        ui::CheckBox* quartet;
        ui::ComboBox* startQuartet;
        ui::CheckBox* points;
        ui::ComboBox* pointsTable;
        ui::CheckBox* addTimes;
        ui::CheckBox* overrule;
        TNumEdit* reference;
    };
    // The weather figures, begin and end of each.
    static constexpr int WEATHER_FIGURES = 5;
    struct ExtraSheet {
        ui::TabSheet* sheet;
        ui::Edit* weather[WEATHER_FIGURES][2];
        TNumEdit* from;
        TNumEdit* to;
        TNumEdit* interval;
        ui::Button* renumber;
    };

    LogicDistanceEdit();
    ~LogicDistanceEdit() override;

    // ---- virtual operations ----
    // The fields read back, then the library's comparison of the two records.
    bool isDataChanged() override;
    // The shown distance is remembered in the main form.
    void deactivate() override;
    const char* getHelpFile() override;
    void onPagePopup(const QPoint& mousePos, bool& handled) override;
    // The shown distance taken for a move; the taken one moved onto the shown one's place.
    void onPageMenuItem1(QObject* sender) override;
    void onPageMenuItem2(QObject* sender) override;
    // The length left: "<length> meter" as the description while there is none.
    void onEditCompleted(QObject* sender) override;
    // The reference-distance controls, then the renumbering or the points-table box.
    void onCustomButton(QObject* sender, bool& switchState) override;
    // Enter in the length goes on to the description.
    void onCustomKeyPress(QObject* sender, char& key) override;
    void hidePage() override;

    // The reference distance's controls as "add times without conversion" and the overrule box
    // leave them (a click of either box, and every button of the page).
    void updateReferenceControls();

    TovoDistanceSessionControl* distanceControl;
    LogicIcerinkComboBox* icerinkCombo = nullptr;   // while the page is shown
    char competitionHandle[80] = {};
    CompetitionDataRec competition{};               // read at construction: the new distances' defaults
    int moveSourceIndex = -1;                       // row of the distance taken for a move, -1 none
    std::string moveSourceHandle;                   // that distance, by which its row is found again
    int raceCount = 0;                              // of the shown distance
    int timesEnteredCount = 0;
    signed char manualTimeMode;                     // the timing mode stored for hand timing

protected:
    std::string listSelection() const override { return competitionHandle; }
    // A delete is refused, with a message, while the distance has times.
    bool deleteAllowed() override;
    int rowToOpen() override;
    void listFilled() override;
    void recordShown() override;
    void makeCombos() override;
    void releaseCombos() override;
    void fillLanguageItems() override;
    void fillPageItems() override;

private:
    void bindFields();
    void addChecks();
    void wireStore();
    void readStatistics(int row);
    void dropMoveSource();
    void renumber();
    // After the library renumbered: the list anew with the shown distance (a new one afresh).
    void relistShown();

    GeneralSheet general_;
    ExtraSheet extra_;
};
