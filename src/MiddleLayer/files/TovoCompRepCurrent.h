#pragma once
// The current records of a competition report run: what the fields of the competition report
// engine print. The engine's loops make records current; the fields read them.
#include "competition/TovoCompReportOptionsPlus.h"
#include "competition/TovoCompetitionSessionControl.h"
#include "competition/TovoCompetitorSessionControl.h"
#include "competition/TovoDistanceSessionControl.h"
#include "competition/TovoGroupSessionControl.h"
#include "competition/TovoRitSessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"

#include <string_view>

class TovoConfig;
class TovoOutcomeResultSet;

// The figures of the current distance result (a Time loop's element).
struct TovoCompRepResult {
    int time;
    int points;
    int metres;
    int rank;
    int difference;
    int standing;   // classification index after the race, -1 none
    int sum;
    int behind;
};

struct TovoCompRepCurrent {
    char competitionHandle[TOVO_HANDLE_SIZE];
    char distanceHandle[TOVO_HANDLE_SIZE];     // the current distance, "" for none
    char competitorHandle[TOVO_HANDLE_SIZE];
    char clubHandle[TOVO_HANDLE_SIZE];         // the club filter, "" for none
    char (*distances)[TOVO_HANDLE_SIZE];       // the chosen distances
    int distanceCount;

    CompetitionDataRec competition;            // its reference distance is the run's standard distance
    DistanceDataRec distance;
    GroupDataRec group;
    char groupDistances[TOVO_GROUP_LINE_SIZE];
    CompetitorDataRec competitor;
    PersonDataRec person;
    int drawPosition;                          // -1 for a competitor not read through a draw order

    // The current pair: its two heats with their competitors and persons.
    CompetitorDataRec inner, outer;
    PersonDataRec innerPerson, outerPerson;
    bool innerPresent, outerPresent;
    RitDataRec innerHeat, outerHeat;
    int pairPosition;                          // from 0
    int pairPlace;                             // from 1
    int pairCount;

    // The classification of the run and its current group and member.
    TovoOutcomeResultSet* classification;      // null until a Clsf loop computed it
    const char* groupText;
    int memberPoints, memberPlace;
    RitDataRec resultHeat;                     // the current distance result
    TovoCompRepResult result;

    TovoConfig* configuration;                 // the engine's, for the armband texts
    bool fullInformation;                      // false after the option "SimpleInfo"
    TovoCompReportOptionsPlus options;         // the run's copy
    // The "laps" macro: its digit and separators (views into the template).
    int lapsDigit;
    std::string_view lapsFirst, lapsSecond;
    int lapIndex;                              // the current lap of a Lap loop
};
