#pragma once
// The distances of a competition (tbllbcompdistances): each one race event with its number in
// the competition's order, its length, date, rink, times of day, first pair number, officials,
// weather, time-taking mode and points table. Numbers are plain integers the library does not
// enforce; the callers keep them consistent with the numbering operations here (insert with
// shifting, moving, renumbering), each of which runs as one unit.
//
// The control keeps a read cache of the distance last read (handle, key and record) for the
// heats, which read one distance once per heat. Every write of this control empties it, as do
// session start and stop.
#include "db/TovoDistanceListSet.h"
#include "db/TovoSessionGUIInterface.h"
#include "db/TovoTableManager.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TovoClientSession;
class TovoConfig;
class TovoResultSet;
struct CompetitionDataRec;
class TovoSessionControl;

// A distance as it crosses the library boundary (texts zero-ended). The record carries neither
// its ID nor its competition: both travel beside it as handles.
struct DistanceDataRec {
    int cdsDistanceNumber;
    int cdsDistance;                              // metres
    int cdsDate;                                  // day number
    int cdsStartTime;                             // minutes of the day
    int cdsEndTime;                               // minutes of the day
    char cdsIcerinkID[TOVO_HANDLE_SIZE];          // handle; a stored 0 reads as ""
    char cdsDescription[51];
    signed char cdsETMode;
    bool cdsQuartet;
    int cdsPairColorScheme;
    char cdsQVPointsSchemeID[TOVO_HANDLE_SIZE];   // handle; a stored 0 reads as "0"
    double cdsTemperature;
    double cdsEndTemperature;
    double cdsIceTemperature;
    double cdsEndIceTemperature;
    double cdsWindVelocity;
    double cdsEndWindVelocity;
    double cdsHumidity;
    double cdsEndHumidity;
    double cdsAirPressure;
    double cdsEndAirPressure;
    char cdsStarter[41];
    char cdsReferee[41];
    int cdsPairnumberOffset;
    bool repOptionC;                              // cdsRepOptions holds the letter C
    int cdsReferenceDistance;                     // metres
};

// Length and number of one distance, as the selection helpers and the groups list them.
struct DistanceDataRecShort {
    int distance;
    int distanceNumber;
};

// Error codes of the distance control.
constexpr int TOVO_ERR_DISTANCE_NOT_FOUND = 1038;
constexpr int TOVO_ERR_DISTANCE_NOT_UNIQUE = 1039;
constexpr int TOVO_ERR_RENUMBER_COLLISION = 1056;   // the new numbers hold two equal ones

// The distances a competition has at the most where lists of them are held in arrays (the
// groups' distance lists).
constexpr int TOVO_MAX_COMPETITION_DISTANCES = 256;

// Room for a distance's display line (getListInfo, getListInfoFromHandle); longer lines are
// cut there.
constexpr int TOVO_DISTANCE_LINE_SIZE = 128;

class TovoDistanceSessionControl : public TovoSessionGUIInterface {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = TovoDistanceListSet::KIND;

    // Cache empty.
    explicit TovoDistanceSessionControl(TovoSessionControl* owner);
    ~TovoDistanceSessionControl() override;

    // ---- virtual operations in slot order ----
    // Slot 0: the eight-argument getList for the competition filter1, without handles.
    [[nodiscard]] bool getList(TovoResultSet** set, int& count, int mode, int& err, char* filter1,
                 char* filter2) override;
    // Slot 1: the display line of the row into line (TOVO_DISTANCE_LINE_SIZE bytes): info
    // modes 0 to 2 number, length, rink code, date and description (1 and 2 with the marks of
    // the race statistics), 3 the starter, 4 the referee, any other an empty line.
    [[nodiscard]] bool getListInfo(TovoResultSet* set, char* line, int row, int infoMode, int& err) override;
    // Slot 2: the first row with the handle, -1 when none (6 for a set of another kind).
    int getIndexOfHandle(TovoResultSet* set, char* handle, int& err) override;
    // Slot 3: the line of the distance of the handle (no rink join: its code shows "??").
    [[nodiscard]] virtual bool getListInfoFromHandle(char* handle, char* line, int infoMode, int& err);
    // Slot 4: the row's handle, then the record read anew by it.
    [[nodiscard]] virtual bool getRecord(TovoResultSet* set, DistanceDataRec* rec, int row, int spare, int& err);
    // Slot 5: the row's cdsID; 6 for a set of another kind.
    [[nodiscard]] virtual bool getHandle(TovoResultSet* set, char* handle, int row, int& err);
    // Slot 6: every column of the distance: 1038 none, 1039 several; rec untouched on error.
    [[nodiscard]] virtual bool getRecordFromHandle(DistanceDataRec* rec, char* handle, int spare, int& err);
    // Slot 7: the number; 0 with 1038 or 1039.
    virtual int getNoFromHandle(char* handle, int& err);
    // Slot 8: the first pair number, at least 1 (1 also for an unknown handle).
    virtual int getPairOffsetFromHandle(char* handle);
    // Slot 9: the ID-list code of the ticked rows' cdsID into code (size bytes).
    [[nodiscard]] virtual bool encodeSelIDs(TovoResultSet* set, bool* ticked, char* code, int size, int& err);
    // Slot 10: ticks (one entry per row of the set) the rows whose cdsID the code holds.
    [[nodiscard]] virtual bool decodeSelIDs(TovoResultSet* set, bool* ticked, char* code, int size, int& err);
    // Slot 11: the handle's ID occurs in the code; index = its position (-1 when not).
    // 1003 and false for a corrupted code; a handle that is no record ID is found nowhere.
    [[nodiscard]] virtual bool decodeFoundDistInSelIDs(int* index, char* code, char* handle, int& err);
    // Slot 12: length and number of each ticked row into out, which holds capacity entries
    // (1001 when more rows are ticked; those written stay). True when err is not 0.
    [[nodiscard]] virtual bool getSelectedRecords(DistanceDataRecShort* out, int& count, TovoResultSet* set,
                                    bool* ticked, int& err,
                                    int capacity = TOVO_MAX_COMPETITION_DISTANCES);
    // Slot 13: a new record ID into handle, then the insert.
    [[nodiscard]] virtual bool createNewRecord(char* handle, DistanceDataRec* rec, char* competition, int spare, int& err);
    // Slot 14: slot 13, then the competition relisted into *set (the list held there before is
    // handed back) with index the new row. 11 and the "Bad storage" line when it is not there.
    [[nodiscard]] virtual bool createNewRecord(TovoResultSet** set, int& count, int& index, char* competition,
                                 DistanceDataRec* rec, int spare, int& err);
    // Slot 15: every row of *set (the competition's complete list) numbered like the new one
    // or higher moves one number up, then slot 14; as one unit.
    [[nodiscard]] virtual bool insertNewRecord(TovoResultSet** set, int& count, int& index, char* competition,
                                 DistanceDataRec* rec, int spare, int& err);
    // Slot 16: every column but the key and the competition onto the row's distance.
    [[nodiscard]] virtual bool modifyRecord(TovoResultSet* set, DistanceDataRec* rec, int row, int spare, int& err);
    // Slot 17: the first pair number of the distance (races keep theirs).
    [[nodiscard]] virtual bool modifyPairNrOffset(char* handle, int offset, int& err);
    // Slot 18: the distance of row fromRow takes the number of row toRow, those in between
    // move one place towards its old number; as one unit, then the competition relisted into
    // *set. Rows outside the list give 1038.
    [[nodiscard]] virtual bool moveNoOfSelIndexTo(TovoResultSet** set, int fromRow, int toRow, char* competition, int& err);
    // Slot 19: the row's distance with its heats (timed ones too), as one unit.
    [[nodiscard]] virtual bool deleteRecord(TovoResultSet* set, int row, int& err);
    // Slot 20: the distance of the competition with the number: 1038 none, 1039 several
    // (handle ""). True when the handle is empty.
    [[nodiscard]] virtual bool getHandleFromDistanceNr(char* handle, char* competition, int number, int& err);
    // Slot 21: exactly one distance of the competition has the number (err 0 when none; 1039
    // and false when several).
    [[nodiscard]] virtual bool nrExists(char* competition, int number, int& err);
    // Slot 22: the two records differ (weather by more than 0.01, handles as handles).
    virtual bool isDataRecChanged(DistanceDataRec* a, DistanceDataRec* b);
    // Slot 23: the end time (minutes of the day) of the distance.
    [[nodiscard]] virtual bool modifyEndTime(char* handle, int endTime, int& err);
    // Slot 24: the distances numbered from or higher get start, start + step, ... in number
    // order; 1056 and nothing changed when two would share a number. As one unit: the first
    // failing update undoes all and its error is returned.
    [[nodiscard]] virtual bool renumber(char* competition, int from, int start, int step, int& err);
    // Slot 25: the first pair number of the row's distance when its pairs follow those of the
    // row before it: 1 for the first row or when the statistics fail.
    virtual int firstContinuingPairNr(TovoResultSet* set, int row, int& err);
    // Slot 26: the race count and times-entered sum of the row's distance.
    [[nodiscard]] virtual bool getRitStatistics(TovoResultSet* set, int row, int* raceCount, int* timeProfileSum,
                                  int& err);

    // ---- not virtual ----
    // The list of the mode: 0 the competition's distances with the rink code and the race
    // statistics, 1 plain (the handles' distances when handleCount is above 0, else the
    // competition's), 2 the starters used with their number of distances ("hits", most first),
    // 3 the referees so; any other mode an empty list. handles: handleCount handles of
    // TOVO_HANDLE_SIZE bytes each. Ordered by number. Always false; a refused query leaves 5.
    [[nodiscard]] bool getList(TovoResultSet** set, int& count, char* competition, int mode, int& err, char* handles,
                 int handleCount);
    // COUNT(*) of the competition's distances; 0 for an empty handle or a refused query.
    int getDistanceCount(char* competition);
    // The handle of each distance of the competition into handles (capacity slots of
    // TOVO_HANDLE_SIZE bytes); count = how many. 1001 when the competition has more (those
    // that fit are written). True when err is not 0.
    [[nodiscard]] bool getCompetitionHandles(char* competition, char* handles, int& count, int& err, int capacity);
    // Every distance of the competition by handle, each as getRecordFromHandle reads it, in one
    // statement. True on failure.
    [[nodiscard]] bool getCompetitionRecords(char* competition, std::unordered_map<std::string, DistanceDataRec>& records,
                               int& err);
    // The cdsCompetitionID of the distance into competition; 1038 none (""). True when empty.
    [[nodiscard]] bool getCompetitionHandle(char* competition, char* distance, int& err);
    // The insert under the handle (imports keep the distance's ID).
    [[nodiscard]] bool createNewRecordFromHandle(char* handle, DistanceDataRec* rec, char* competition, int spare,
                                   int& err);
    // Relists the competition (mode 0) into *set, the list held there before handed back,
    // and the row of the handle into index (-1 when none). 11 when the list fails or the
    // handle is not in it.
    [[nodiscard]] bool getListIndex(TovoResultSet** set, int& count, int& index, char* competition, char* handle,
                      int& err);
    // Every distance of the competition, nothing else.
    [[nodiscard]] bool deleteAllRecords(char* competition, int& err);
    // Every distance whose competition no longer exists.
    [[nodiscard]] bool deletePhantomRecords(int& err);
    // Deletes a set of the control's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroyDistanceResultSet(TovoResultSet* set);
    // The points of the distance's points table, else of its competition's
    // (TovoQVPointSessionControl::getPointsTableFromHandle; points holds
    // TOVO_MAX_POINTS_PLACES entries).
    [[nodiscard]] bool getPointsTableFromHandle(char* distance, int* points, int& count, int spare, int& err);
    // The same into a vector that grows to the table's size.
    [[nodiscard]] bool getPointsTableFromHandle(char* distance, std::vector<int>& points, int& count, int spare, int& err);
    // The record through the read cache: the same handle and key copy the cached record;
    // anything else reads anew (a failed read empties the cache, the cached record then
    // has length 0 and no rink). True when err is not 0.
    [[nodiscard]] bool cachedGetRecordFromHandle(DistanceDataRec* rec, char* handle, int key, int& err);
    // Empties the read cache (empty handle, key 0).
    void resetCachedDist();
    // repOptionC from and to the cdsRepOptions text (char[21]).
    void decodeReportOptions(const char* text, DistanceDataRec* rec);
    void encodeReportOptions(char* text, const DistanceDataRec* rec);
    // The ID-array forms of the codes (ids holds size IDs for the decode: 1001 beyond).
    [[nodiscard]] bool encodeSelIDs(long long* ids, int count, char* code, int size, int& err);
    [[nodiscard]] bool decodeSelIDs(long long* ids, int& count, char* code, int size, int& err);
    // The highest number among the distances of the handles (TOVO_HANDLE_SIZE bytes each);
    // 0 when none of them exists. Handles that are no record ID count as none.
    int getLastDistance(char* handles, int handleCount, int& err);
    // The competition's distances in number order into toCompetition under new IDs, read
    // through fromSession: adapt (a copy from a template) takes number, length, description,
    // quartet flag, points table and pair offset, the target's rink, and the dates moved by
    // as many calendar days as bring the first distance onto the competition's start. newIDs
    // and oldIDs (new[] arrays the caller deletes with delete[]) get the pairs in step. As one
    // unit: a failure undoes every copy, frees the arrays and gives count 0. No distances:
    // false, nothing allocated, count untouched. target is the stored record of toCompetition
    // when the caller has it (read here when null).
    [[nodiscard]] bool duplicateToNewID(char* fromCompetition, TovoClientSession* fromSession, char* toCompetition,
                          long long** newIDs, long long** oldIDs, int& count, bool adapt, int& err,
                          const CompetitionDataRec* target = nullptr);
    // The competition's distances of the temporary database stored here under their own IDs,
    // as one unit. True on failure (nothing stored then).
    [[nodiscard]] bool duplicateFromTemp(char* competition, TovoClientSession* tempSession, int& err);
    // Every column of the competition's distances as one table section (table id 393216).
    [[nodiscard]] bool writeToFile(char* competition, void* container, int& err);

    TovoSessionControl* owner;                  // reaches the heats, points-table and competition controls
    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;            // attached with the session; not read
    std::unique_ptr<TovoTableManager> tableManager; // owned; key cdsID, no sync columns
    char cachedHandle[TOVO_HANDLE_SIZE] = {};   // the handle last read
    int cachedKey = 0;                          // the key that came with it
    DistanceDataRec cachedRecord{};             // the distance last read

private:
    // The handle of the points table that applies to the distance (its own, else its
    // competition's; "" when the distance is not found); err 5 without a points-table control.
    std::string pointsTableOf(char* distance, int& err);
    // The numbers of the rows of *set to write: each handle with its new number, stored one
    // by one (empties the cache).
    [[nodiscard]] bool storeNumber(const char* handle, int number, int& err);
};
