#pragma once
// The records, kinds and codes of the season best times and their index, shared by the
// season-time control, the index control and the list set that carries the grouping state of
// the global reports. The records cross the library boundary: their layout is fixed, texts are
// zero-ended, and every copy into them is bounded.
#include "db/TovoTableManager.h"

// A season time as the programs and the heat control pass it. The record carries no ID: the
// handle (decimal text of sstID) travels beside it.
struct SeasonTimeDataRec {
    char sstPersonID[TOVO_HANDLE_SIZE];       // handle of the person
    int sstDate;                              // day number of the race
    char sstIcerinkID[TOVO_HANDLE_SIZE];      // handle of the rink, may be empty
    int sstDistance;                          // metres
    int sstFinalTime;                         // milliseconds, 0: no time
    char sstLaps[251];                        // lap-time code of the passings
    char sstTimeType;                         // timing mode of the race
    char sstTimeInfo;                         // info code, written on insert only
    char sstCompetitionID[TOVO_HANDLE_SIZE];  // handle of the competition, empty for a time by hand
};

// One time as the index and the grouping operations see it. In an index group sstID is the
// group's stored ID (empty: the group is empty), sstTimeInfo stays 0 and sstPersonID and
// sstDistance are not filled.
struct SeasonTimeIndexedDataRec {
    char sstID[TOVO_HANDLE_SIZE];
    int sstDate;
    int sstFinalTime;
    char sstTimeType;
    char sstTimeInfo;
    char irkIcerinkCode[3];                   // the rink's code, cut to two characters
    char sstPersonID[TOVO_HANDLE_SIZE];
    int sstDistance;
    char sstLaps[251];
};

// The short form of a time that the global reports keep.
struct SeasonTimeDataRecLite {
    int sstDate;
    int sstFinalTime;
    char sstTimeType;
    char sstTimeInfo;
    char irkIcerinkCode[6];
    int sstDistance;
};

// The status codes that have a three-character name (a heat's and a season time's info code).
constexpr int TOVO_INFO_CODE_COUNT = 10;
// The names used when the configuration holds none (or too short a text): codes 0 to 9.
#define TOVO_DEFAULT_INFO_CODES "FL NF DQ NS OC PB ET MT RS WD "

// The seven groups of an index row, in their stored order.
enum TIME_TYPE : int {
    TIME_PB = 0,          // personal best of all seasons
    TIME_NATIONAL1 = 1,   // the three best times of the season on rinks of the own country
    TIME_NATIONAL2 = 2,
    TIME_NATIONAL3 = 3,
    TIME_FOREIGN = 4,     // best time of the season elsewhere (or without a rink)
    TIME_OWNTRACK = 5,    // best time of the season on the person's home rink
    TIME_OVERALL = 6      // best time of the season anywhere
};
constexpr int TOVO_TIME_GROUPS = 7;

// The kind of a season-time section of a transfer file.
enum SST_EXPORT_TYPES : int {
    SSTEXPORT_MODIFIED = 0,   // an ice rink's unsent changes to times of its own persons
    SSTEXPORT_DELTA = 1,      // the central database's rows from a generation on
    SSTEXPORT_LITEHOME = 2    // every time of the persons of one home rink
};

// Which persons the text export takes.
enum SST_EXPORT_FILTER_TYPES : int {
    SST_FILTER_ALL = 0,         // every person
    SST_FILTER_ICERINK = 1,     // persons whose home rink is the given rink
    SST_FILTER_AREA = 2,        // persons of the given area
    SST_FILTER_AREA_RINKS = 3   // persons whose home rink is one of the rinks of the given area
};

// The progress callback of an index build: a text (or null) and the percentage done.
using TovoProgressFunc = void (*)(void* text, int percent);

// Error codes of the season times and their index.
constexpr int TOVO_ERR_SEASONTIME_INDEX_NOT_FOUND = 1042;
constexpr int TOVO_ERR_SEASONTIME_INDEX_NOT_UNIQUE = 1043;
constexpr int TOVO_ERR_SEASONTIME_NOT_FOUND = 1044;
constexpr int TOVO_ERR_SEASONTIME_NOT_UNIQUE = 1045;

// Room for a display line of a season time or an index group (getListInfo,
// getIndexedListInfo): every line fits, a longer label is cut there.
constexpr int TOVO_SEASONTIME_LINE_SIZE = 128;

// Passing times an index-data line may carry; further ones are ignored (and logged).
constexpr int TOVO_SEASONTIME_MAX_PASSINGS = 100;
