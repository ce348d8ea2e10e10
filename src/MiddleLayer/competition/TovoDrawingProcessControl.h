#pragma once
// The drawing of pairs: who rides with whom on a distance, in which order the pairs start and
// on which lane each competitor rides. A draw reads the competition's draw settings, loads the
// competitors of the distance (on a redraw those that have heats on it), orders them by draw
// group and season time or by chance, shuffles them within clusters, forms pairs and writes
// one heat per competitor. The presentation draw runs the same steps one draw group at a time
// and keeps its work area between the calls.
//
// All database work goes through the other member controls. Deleting the old heats and writing
// the new ones run in one transaction, so a draw cut off part-way (the server gone) leaves the
// heats as they were; a single refused placement is reported and the others stand.
#include "competition/TovoCompetitionSessionControl.h"
#include "competition/TovoDrawSettings.h"
#include "competition/TovoDrawingContext.h"

#include <memory>

class TovoClientSession;
class TovoConfig;
class TovoSessionControl;

// A presentation step was asked for a draw group outside 1 to 6, or a draw-group value lies
// outside 1 to 5.
constexpr int TOVO_ERR_DRAW_GROUP_RANGE = 1063;

class TovoDrawingProcessControl final {
public:
    // Built in place by the session control with the owner set, session and work area null.
    explicit TovoDrawingProcessControl(TovoSessionControl* owner) : owner(owner) {}
    // Discards the work area.
    ~TovoDrawingProcessControl();
    TovoDrawingProcessControl(const TovoDrawingProcessControl&) = delete;
    TovoDrawingProcessControl& operator=(const TovoDrawingProcessControl&) = delete;

    // ---- virtual operations in slot order ----
    // Draws one distance: redraw false draws the competitors entered for it and replaces its
    // untimed heats; redraw true draws those that have heats on it again and moves their
    // heats. True on failure; err holds the last failing code.
    [[nodiscard]] virtual bool drawSingleDistance(char* competition, char* distance, bool redraw, int& err);
    // Every distance of the competition in number order; the code of the last failing one.
    [[nodiscard]] virtual bool drawAllDistances(char* competition, bool redraw, int& err);
    // Loads a presentation of the distance (random order, draw groups kept apart); the error
    // code goes nowhere. True on failure.
    [[nodiscard]] virtual bool initialiseCompetitorsForVisual(char* competition, char* distance, int err);
    // Handle and draw group of each loaded competitor into recs (room for getCompetitorCount);
    // the other fields are left alone. True when nothing is loaded.
    [[nodiscard]] virtual bool getCompetitorDrawRecsMajorData(CompetitorDrawRec* recs);
    // The number of competitors loaded, -1 without a work area.
    virtual int getCompetitorCount();
    // One presentation step for draw group 1 to 5, or all with 6: a new random order of the
    // group, its pairs and the heats of every drawn group rewritten. True when the group is out
    // of range or the heats could not be written.
    [[nodiscard]] virtual bool sortGroupForVisual(DrawGroups group);
    // The presentation back to "nothing drawn" (the order and the heats stay).
    virtual void resetSortedStatus();

    // ---- not virtual ----
    // The presentation is consistent: no draw group drawn yet, or all. False with the first
    // undrawn group in group when only some are. True without a work area.
    bool everyDrawGroupOrNoneIsSorted(DrawGroups& group);
    // The presentation step with its error code: 1061 for a group outside 1 to 6 (nothing
    // done), else the code of the heat writing.
    [[nodiscard]] bool sortGroupForVisual(DrawGroups group, int& err);

    TovoSessionControl* owner;                  // reaches the other member controls
    TovoClientSession* session = nullptr;       // attached at session start (not used here)
    TovoConfig* configuration = nullptr;        // attached with the session (not used here)
    std::unique_ptr<DrawingContextType> drawingContext;   // the work area; none between draws
    TovoDrawSettings drawSettings{};            // the flags of the competition being drawn
    CompetitionDataRec competitionData{};       // the competition of the presentation

private:
    // Steps of a draw, in their order.
    [[nodiscard]] bool newWorkArea(char* competition, char* distance, int& err);
    void setPairNumberOffset(bool continueNumbering);
    [[nodiscard]] bool loadEntered(int& err);
    [[nodiscard]] bool loadHeats(int& err);
    void keepEarlierPairs(int& err);
    void assignDrawGroups(bool useGroups);
    void assignSortValues(bool random, bool ownTrackTimeFirst);
    // Deletes the untimed heats of the distance (when asked) and writes a heat for every
    // competitor of every pair, as one unit. A failing placement does not stop the others; its
    // code is reported.
    [[nodiscard]] bool writeHeats(bool deleteUntimed, bool emptySecond, int& err);
    int groupDirection() const { return drawSettings.quickestGroupFirst ? 1 : -1; }
};
