#pragma once
// The selection of a global report: which persons, rinks, distances and times a report is
// about. Filled by the desktop's global report page and by the stored selections; the person
// part is read by the person query of the selection, the times part by the season-time list.
// Crosses the library boundary, so its layout is fixed; texts are zero-ended, handles are
// record IDs in decimal ("" for none).
struct GlobRepInput {
    char rink[80];               // persons whose home rink is this rink
    char raceRink[80];           // only times skated on this rink ("" or "0": any)
    char competition[80];        // persons who are competitors of this competition
    char club[80];               // persons of this club
    char area[80];               // persons of this area
    char nationality[80];        // persons of this nationality
    char region[3];              // persons of the areas of this region (when no area is given)
    char fromName[26];           // last-name range, inclusive
    char toName[26];
    char fromReference[8];       // reference-number range, inclusive; without an upper end
    char toReference[8];         //   only numbers below "ZX"
    char fromCategory[4];        // category-code range, by the categories' sort order
    char toCategory[4];
    int maxTime;                 // milliseconds
    int maxPoints;               // thousandths of a second
    int maxCount;                // persons per group
    int grouping;                // 0 none, 1-3 category characters, 4-5 with the class
    int optionalField;           // the person attribute of the optional field
    int distances[4];            // metres; the leading ones of 1 or more count
    unsigned char timeType;      // 0 season, 1 and 5 own country, 2 abroad, 3 home rink, 4 all seasons
    char categories[640];        // ID-list code of the selected categories ("" for all)
    char rinks[640];             // ID-list code of the selected home rinks ("" for all)
    char* groupingText;          // captions set by the caller
    char* timeTypeText;
    int currentSelection;        // the selection the last stored-selection step loaded
    int rangeStarts[20];         // the selection ranges of a running batch
    int rangeEnds[20];
    int rangeCount;
    int currentRange;
    char batchFolder[40];
    char* optionalFieldText;
    bool electronicOnly;         // only times of timing mode 0
    int continent;               // above 0: only rinks of this continent
    bool dateRange;              // fromDay and toDay apply
    int fromDay;                 // day numbers, inclusive
    int toDay;
};
