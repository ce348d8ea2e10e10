#pragma once
// The selection of a global report: which persons (by rink, club, area, region, nationality,
// name, reference-number and category ranges, category and rink lists), which distances and
// which season times, with limits and grouping. Filled by the desktop's global report page
// and by the stored selections; the person and season-time controls read it and never write
// it. Texts are zero-ended; handles are record IDs in decimal, "" for none.

// Room for an ID-list code of the selected categories or home rinks.
constexpr int TOVO_GLOBREP_IDLIST_SIZE = 640;

struct GlobRepInput {
    char rink[80];               // persons whose home rink is this rink
    char raceRink[80];           // only season times skated on this rink
    char competition[80];        // competitors of this competition (rink, area, region then do not apply)
    char club[80];
    char area[80];
    char nationality[80];
    char region[3];              // the areas of this region code, when no area is given
    char fromName[26];           // last-name range, inclusive
    char toName[26];
    char fromReference[8];       // reference-number range, inclusive; no upper end: below "ZX"
    char toReference[8];
    char fromCategory[4];        // category-code range, by the categories' sort order
    char toCategory[4];
    int maximumTime;             // milliseconds
    int maximumPoints;           // thousandths of a second
    int maximumCount;            // persons per group
    int grouping;                // 0 none; 1-3 category code characters; 4, 5 with the class
    int optionalField;           // the attribute the person field "Opt" prints
    int distances[4];            // metres; the leading ones of 1 or more count
    unsigned char timeType;      // 0 this season ... 4 all seasons, 5 mean of three
    char categories[TOVO_GLOBREP_IDLIST_SIZE];   // ID-list code, "" for all
    char rinks[TOVO_GLOBREP_IDLIST_SIZE];        // ID-list code, "" for all
    char* groupingText;          // captions set by the caller
    char* timeTypeText;
    int currentSelection;
    int rangeStarts[20];
    int rangeEnds[20];
    int rangeCount;
    int currentRange;
    char batchFolder[40];
    char* optionalFieldText;
    bool electronicOnly;         // only times of time type 0
    int continent;               // above 0: rinks of this continent only
    bool dateRange;              // fromDay and toDay apply
    int fromDay;
    int toDay;
};
