#pragma once
// The season times as the report engines read them: a person's times on a distance fastest
// first (and of every competitor of a competition at once), the global report's list of the
// times of the persons a selection picks, and the walk over that list that hands out each
// person's three fastest times per distance.
#include "masterdata/TovoSeasonTimesSessionControl.h"

#include <unordered_map>

// What a personal-times list asks for besides the persons: the distance, only this season's
// times, and the rinks' country or else continent (each null or empty for any).
struct TovoPersonalTimesAsked {
    int distance = 0;
    const char* country = nullptr;
    const char* continent = nullptr;
    bool thisSeasonOnly = false;
};

// The records a grouping walk fills: the fastest, second and third time of a group, or of each
// asked distance (arrays of count records).
struct TovoTimeGroups {
    SeasonTimeIndexedDataRec* first;
    SeasonTimeIndexedDataRec* second;
    SeasonTimeIndexedDataRec* third;
};

class TovoSeasonTimesReportQueries {
public:
    explicit TovoSeasonTimesReportQueries(TovoSeasonTimesSessionControl& times) : times(times) {}

    // The season-time control's getPersonalTimesForADistance, getPersonalBestForADistance and
    // getCompetitionPersonalBests.
    [[nodiscard]] bool personalTimes(TovoResultSet** set, int& count, const char* person,
                                     const TovoPersonalTimesAsked& asked, int& err);
    [[nodiscard]] bool personalBest(int& time, const char* person, const TovoPersonalTimesAsked& asked, int& err);
    [[nodiscard]] bool personalBestsOfCompetition(char* competition, const TovoPersonalTimesAsked& asked,
                                                  std::unordered_map<long long, int>& best, int& err);
    // The global-report getList of the season-time control.
    [[nodiscard]] bool globalReportList(TovoResultSet** set, int& count, int& err, GlobRepInput* input,
                                        char* competition);
    // getGroupByPersDistRecord and getGroupByPersRecord of the season-time control.
    [[nodiscard]] bool nextGroup(TovoResultSet* set, const TovoTimeGroups& group, bool& nextGroup, int& err);
    [[nodiscard]] bool nextPerson(TovoResultSet* set, const TovoTimeGroups& groups, char* person, int* distances,
                                  int count, bool& more, int& err);

private:
    TovoSeasonTimesSessionControl& times;
};
