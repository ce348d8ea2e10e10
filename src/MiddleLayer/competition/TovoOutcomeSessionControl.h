#pragma once
// The classification of a competition. It ranks the competitors over the distances: every
// counting time is normalised to a standard distance (milliseconds per standard distance),
// the normalised times add up to a competitor's points, the lower the better. Competitors are
// grouped (by their lengths, category split, class and group, or by club, ice rink or
// country), ordered and placed within their group, and every race gets its rank, difference,
// time behind, standing and points-table points. The classification is computed on demand
// for one report run and handed out as a TovoOutcomeResultSet; nothing of it is stored.
//
// Built in place by the session control with the owner set and no session.
#include "db/TovoListSets.h"

class TovoClientSession;
class TovoConfig;
class TovoOutcomeResultSet;
class TovoResultSet;
class TovoSessionControl;
struct RitDataRec;
struct TovoCompReportOptionsPlus;

// Room for the texts of getShortText and getDistanceCountText.
constexpr int TOVO_OUTCOME_SHORT_TEXT_SIZE = 12;

class TovoOutcomeSessionControl {
public:
    // The kind code of the computed classification set.
    static constexpr int RESULT_SET_KIND = TOVO_KIND_OUTCOME;

    explicit TovoOutcomeSessionControl(TovoSessionControl* owner) : owner(owner) {}
    virtual ~TovoOutcomeSessionControl() = default;
    TovoOutcomeSessionControl(const TovoOutcomeSessionControl&) = delete;
    TovoOutcomeSessionControl& operator=(const TovoOutcomeSessionControl&) = delete;

    // The one virtual operation: the classification of the competition into *set (the
    // caller's until it is handed back), its number of groups into groupCount. sort: 0 the
    // classification (1 limited to the chosen distances), 2 per distance, 3 by club, 4 by ice
    // rink, 6 by country. distances: the chosen distances (none: all of the competition);
    // club: the club filter ("" for none). The final flag of the owner's report runs is read here.
    // True on failure with *set null: the competition, the competitors, a person or a race
    // list cannot be read (each logged).
    [[nodiscard]] virtual bool compute(TovoResultSet** set, int& groupCount, char* competition, int ignored, int& error,
                         TovoCompReportOptionsPlus* options, unsigned char sort, char (*distances)[80],
                         int distanceCount, char* club);

    // Deletes a classification set; a set of another kind is left alone and, while a
    // session is attached, logged. Null does nothing.
    void destroyOutcomeResultSet(TovoResultSet* set);

    // ---- readers of the current member or group of a set (see TovoOutcomeResultSet) ----
    // Result n of the current member, aligned to the group's first member: the heat of the
    // member's race of the same length and occurrence as that member's race n, its length,
    // and (when its time counts) its time, normalised time, rank, difference and standing.
    // The running sum and the behind are those of the member's own race n (its last race
    // when it has fewer), the behind 0 for a member without place. Every figure starts at 0,
    // the standing at -1. True when there is such a result; a set of another kind: err 6.
    [[nodiscard]] bool getDistanceResult(TovoResultSet* set, RitDataRec* heat, int& time, int& points, int& sum, int& behind,
                           int& rank, int& difference, int& standing, int& metres, int n, int ignored, int& err);
    // Points-table points of the current member on the distance, and in all.
    int getDistancePoints(TovoResultSet* set, char* distance);
    int getTotalPoints(TovoResultSet* set);
    // The same summed over the current group's members.
    int getGroupDistancePoints(TovoResultSet* set, char* distance);
    int getGroupPoints(TovoResultSet* set);
    // The current group's index; -1 when its points equal those of the group before.
    int getGroupRank(TovoResultSet* set);
    // The current member's club, rink or country code in those classifications, else ""
    // (TOVO_OUTCOME_SHORT_TEXT_SIZE bytes).
    void getShortText(TovoResultSet* set, char* text);
    // The current member's race count in decimal (TOVO_OUTCOME_SHORT_TEXT_SIZE bytes).
    void getDistanceCountText(TovoResultSet* set, char* text);
    // The pair number of the current member's first race; 0 without races.
    int getPairNo(TovoResultSet* set);
    // The current member's last race over length metres: outer is whether it was skated on
    // the inner lane (so the next one is on the outer). True when there is none.
    bool getNextTrack(TovoResultSet* set, int length, bool& outer);

    TovoSessionControl* owner;                  // reaches the competition, competitor, pair, distance,
                                                // points-table, category, group, club, rink and country controls
    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;        // attached with the session
};
