#pragma once
// The person list of a "Pers" loop of a global report: the persons that the selection picks,
// each with the season times of up to four selected distances, points that make different
// distances comparable (every time scaled to 500 m), a group key for grouping and a rank.
// The list is filtered by the selection's maximum time and points, sorted by the loop's sort
// word and cut to the selection's maximum count per group. One list exists per engine; it
// lives from the start of its loop until the loop ends.
#include "db/TovoSeasonTimeRecords.h"
#include "db/TovoTableManager.h"
#include "masterdata/TovoPersonSessionControl.h"

#include <vector>

struct GlobRepInput;
class TovoResultSet;
class TovoSessionControl;

// The selected distances of a global report: the leading ones of the selection that are 1 or more.
constexpr int TOVO_GLOBREP_DISTANCES = 4;

// One element of the person list.
struct GlobRepPersonRec {
    PersonDataRec person;
    char personHandle[TOVO_HANDLE_SIZE];
    char categoryCode[4];
    char groupKey[8];                                    // "" or the grouping text
    SeasonTimeDataRecLite chosen[TOVO_GLOBREP_DISTANCES];   // per distance the time that counts
    SeasonTimeDataRecLite first[TOVO_GLOBREP_DISTANCES];    // the three index times per distance
    SeasonTimeDataRecLite second[TOVO_GLOBREP_DISTANCES];
    SeasonTimeDataRecLite third[TOVO_GLOBREP_DISTANCES];
    int points;                                          // the chosen times at 500 m, milliseconds
    int missing;                                         // selected distances without a chosen time
    int rank;                                            // place within the group, from 1
};

// The sort words of a person loop, by their index.
enum TOVO_GLOBREP_PERSON_SORT : int {
    PERSSORT_NAME = 0,            // also for no word or an unknown one
    PERSSORT_REFNO = 1,
    PERSSORT_LICNO = 2,
    PERSSORT_CAT = 3,
    PERSSORT_TIME = 4,            // persons missing a distance are left out
    PERSSORT_TIMEINCOMPLETE = 5   // they stay, after the complete ones
};

class TovoGlobRepPersonList {
public:
    // "Name", "Refno", "Licno", "Cat", "Time", "TimeIncomplete", "".
    static const char* const sortOptPers[];

    explicit TovoGlobRepPersonList(TovoSessionControl* owner) : owner_(owner) {}

    // The list of a loop: the persons of the selection (the competitors of competition when it
    // names one), set up, filtered, sorted and limited. 0 or the error code of a list that
    // could not be read (the list is then empty).
    int build(GlobRepInput& selection, char* competition, int distanceCount, int sort);

    // The list from the rows of a person list and the selection's season times. True when
    // the season times cannot be read.
    [[nodiscard]] bool setupPersList(TovoResultSet* persons, int rows, GlobRepInput& selection, char* competition,
                       int distanceCount, bool keepIncomplete, int& err);
    // For the time sorts: drops the persons without points and those above the maximum time
    // (with exactly one distance) or the maximum points.
    void filterPersList(int sort, const GlobRepInput& selection, int distanceCount);
    // Sorts by the comparator of the sort index; the time sorts number the ranks per group.
    void sortPersList(int sort);
    // Keeps at most maximumCount persons of each group (a run of equal group keys).
    void limitPersListCnt(int maximumCount);
    void clear() { list.clear(); }

    // Comparators of two GlobRepPersonRec: negative, 0 or positive. Each compares the group
    // keys first.
    static int cmpPersName(const void* a, const void* b);
    static int cmpPersRefNo(const void* a, const void* b);
    static int cmpPersLicNo(const void* a, const void* b);
    static int cmpPersCat(const void* a, const void* b);
    static int cmpPersTime(const void* a, const void* b);

    std::vector<GlobRepPersonRec> list;

private:
    void setGroupKey(GlobRepPersonRec& p, int grouping);
    // The times of the person's season-time group into p; false when p is left out.
    bool merge(GlobRepPersonRec& p, SeasonTimeIndexedDataRec* firsts, SeasonTimeIndexedDataRec* seconds,
               SeasonTimeIndexedDataRec* thirds, const GlobRepInput& selection, int distanceCount,
               bool keepIncomplete);

    TovoSessionControl* owner_;
};
