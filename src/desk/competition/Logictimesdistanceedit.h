#pragma once
// The results of one distance, entered pair by pair as they are skated: the navigation list
// holds the distance's pairs, and the two lanes of the chosen pair stand side by side in a
// time panel each, the inner lane on the left. Save stores both lanes and goes on to the
// next pair; PageUp and PageDown in a lap grid store the pair and go to the pair before or
// after, back to the lap row and lane where that pair was left; Enter walks through final
// time and status of both lanes, and through the lap rows, from lane to lane as the skaters
// pass. A popup command exchanges the two lanes' final times.
//
// A pair that somebody else (the timing link) changed while the page showed it is shown as
// stored again, with a message. The list of pairs, with its marks of the lanes that have a
// result, follows what the timing link stores whenever the user goes to another pair and
// when the program comes to the front again. A lane whose write fails is reported and keeps its values on
// the page, which then stays on the pair.
#include "desk/shell/Logiceditpage.h"

#include "desk/competition/Logictimesedit.h"
#include "competition/TovoPairSessionControl.h"
#include "competition/TovoRitSessionControl.h"

#include <memory>

class QGroupBox;

// The two lanes of a pair, the inner one first.
struct TimesPairRec {
    RitDataRec lane[2];
};

class LogicTimesDistanceEdit : public LogicEditPage<TimesPairRec> {
public:
    static constexpr int INNER = 0;
    static constexpr int OUTER = 1;

    // The two lanes side by side, each in its group box.
    struct Sheet {
        QGroupBox* box[2];
        LogicTimesEdit::Lane lane[2];
    };

    explicit LogicTimesDistanceEdit(const char* distance);

    // ---- virtual operations ----
    std::string listSelection() const override { return distanceHandle; }
    // To the pair, then the list as stored now.
    void selectListItem(int index) override;
    void onFormActivate() override { followStored(); }
    void onPagePopup(const QPoint& mousePos, bool& handled) override;
    void onEditCompleted(QObject* sender) override;
    // SwitchFinalTime and the lap popup's items.
    void onCustomButton(QObject* sender, bool& switchState) override;
    // PageUp and PageDown in a lap grid.
    void onCustomKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift) override;
    // Enter.
    void onCustomKeyPress(QObject* sender, char& key) override;
    void onCustomSelectCell(QObject* sender, int col, int row, bool& canSelect) override;
    void onCustomContextPopup(QObject* sender, const QPoint& mousePos, bool& handled) override;
    void onCustomSetEditText(QObject* sender, int col, int row, const QString& value) override;
    // Close goes back to the distance list, Abort to the idle page.
    LogicDefaultInteraction* createCloseState(int& err, bool abort) override;

    TovoRitSessionControl* heats;
    TovoPairSessionControl* pairs;
    char distanceHandle[80] = {};
    bool laneEmpty[2] = {true, true};
    std::unique_ptr<LogicTimesEdit> panels[2];   // while the page is shown
    // Lap rows of both lanes and the lane of the lap grid when the pair was last left with
    // PageUp or PageDown.
    int rememberedRow[2] = {1, 1};
    int rememberedLane = INNER;
    QObject* contextGrid = nullptr;             // the lap grid of the last lap popup
    // The navigation key used last, PageUp or PageDown (0 before the first), for every
    // instance of the page.
    static int lastNavigationKey;

protected:
    void makeCombos() override;
    void releaseCombos() override;
    void fillLanguageItems() override;
    void fillPageItems() override;
    void recordShown() override;
    // Each lane read again first: changed elsewhere, the pair is shown as stored.
    bool storedElsewhere() override;
    bool recordChanged() override;
    // A stored pair is followed by the next one.
    void afterSave(bool saved) override;

private:
    void bindLanes();
    void wireStore();
    // The lane whose control sender is (its lap grid, final time or status), -1 for none.
    int laneOfGrid(QObject* sender) const;
    int laneOfFinalTime(QObject* sender) const;
    bool laneUsable(int lane) const;
    void showLane(int lane);
    void readLane(int lane);
    void leaveFinalTime(int lane);
    void enterInGrid(int lane);
    void navigate(int key, int lane);
    void switchFinalTimes();
    void focusIfEnabled(QWidget* first, QWidget* second);

    Sheet lanes{};
};
