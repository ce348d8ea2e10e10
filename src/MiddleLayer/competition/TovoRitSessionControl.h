#pragma once
// The heats (tbllbcompritten): one competitor's race on one distance, with pair and lane, the
// final time, the lap-time code and the status fields. The control attaches itself
// (setSession), and with a configuration it loads its custom status-code names and its manual
// time mode.
//
// The control keeps the records and lists of heats itself and gives its other jobs to classes
// of their own, which it forwards to: the pair numbering (TovoPairPlacement), the status texts
// and status-code names (TovoHeatStatusTexts), the lap-time code (TovoLapTimeCodec), the
// personal-best and record marks (TovoRecordCandidacy), the season times of a closed
// competition (TovoSeasonTimeContribution), the data-file section, take-over and export
// (TovoHeatFiles) and the drawing files (TovoDrawingFile).
//
// The operations that renumber or copy the heats of a distance (shiftPairNoFrom, compactRitten,
// swapTrackforDistance, duplicateDistPairList) run as one unit: a heat that cannot be written
// undoes the heats written before it, so a distance is never left half renumbered.
#include "db/TovoListSets.h"
#include "db/TovoResultSet.h"
#include "db/TovoSessionGUIInterface.h"
#include "db/TovoSeasonTimeRecords.h"
#include "db/TovoTableManager.h"
#include "masterdata/TovoGender.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TovoClientSession;
class TovoCompetitionSnapshot;
class TovoConfig;
class TovoSessionControl;
struct CompetitorDataRec;
struct DistanceDataRec;
struct PersonDataRec;
struct RecordTimeDataRec;
struct TovoRecordTable;

// The status codes, as indexes into the name tables.
enum CODENAME : int {
    CODENAME_FL = 0,   // time information 1
    CODENAME_NF = 1,   // validity 2
    CODENAME_DQ = 2,   // validity 3
    CODENAME_NS = 3,   // validity 4
    CODENAME_OC = 4,   // time profile 2
    CODENAME_PB = 5,   // personal best
    CODENAME_ET = 6,
    CODENAME_MT = 7,   // manual time
    CODENAME_RS = 8,   // time information 2
    CODENAME_WD = 9    // validity 5
};

// The lane; TRACK_KEEP asks an operation to leave the lane as it is.
enum ENUM_TRACK : int { TRACK_KEEP = -1, TRACK_INNER = 0, TRACK_OUTER = 1 };

// What getStatisticsBy counts the heats of.
enum RITSTATISTICS_BY {
    RITSTATISTICS_BY_COMPETITOR = 0,
    RITSTATISTICS_BY_DISTANCE = 1,
    RITSTATISTICS_BY_COMPETITION = 2
};

// Timing mode "as the distance": a record read by handle takes the distance's cdsETMode.
constexpr signed char TOVO_ET_MODE_OF_DISTANCE = 4;

// Error codes of the heat control.
constexpr int TOVO_ERR_HEAT_NOT_FOUND = 1036;
constexpr int TOVO_ERR_HEAT_NOT_UNIQUE = 1037;
// A time more than 10 % faster than a world record that applies: marked "???".
constexpr int TOVO_ERR_TIME_BEYOND_RECORD = 1026;

// Whose times addToSeasonTimes takes; any other value takes none.
enum ADDSEASONTIMES_ENUM : int {
    ADDSEASONTIMES_ALL = 0,     // every competitor
    ADDSEASONTIMES_ZZ = 1,      // only persons with a provisional ZZ number
    ADDSEASONTIMES_NONZZ = 2    // only the others
};

// Room for a heat's display line (getListInfo) and for a status text (getTimePropsStr,
// getRitRecordsStr).
constexpr int TOVO_RIT_LINE_SIZE = 64;
constexpr int TOVO_RIT_STATUS_SIZE = 8;

// One heat as it crosses the library boundary. It carries neither its own ID nor the
// competition: the handle travels beside it, the competition goes to the inserts.
struct RitDataRec {
    char crtDistanceID[TOVO_HANDLE_SIZE];
    char crtCompetitorID[TOVO_HANDLE_SIZE];   // "" for none
    signed char crtTrack;                     // ENUM_TRACK
    int crtPairNr;
    int crtFinalTime;                         // milliseconds, 0 = none
    signed char crtETMode;                    // 0 to 3, 4 as the distance
    signed char crtTimeProfile;               // 0 no time, 1 a time, 2 a time with OC
    signed char crtTimeValid;                 // 0 the time counts
    signed char crtTimeInfo;
    signed char crtPairWinner;
    char crtLaps[800];                        // lap-time code
    unsigned char crtPersonalBest;            // 1 = personal best
    char crtRecords[6];                       // record mark
    int rowIndex;                             // row read from, -1 by handle or new
};

// One heat of a whole competition's read (getCompetitionHeats).
struct TovoHeatRow {
    std::string handle;
    std::string competition;   // crtCompetitionID as stored
    RitDataRec rec;            // as getRecordFromHandle reads it
    int err = 0;               // what that read answers when it fails, else 0
};

// One competitor's place on a distance (placeCompetitors).
struct TovoPlacement {
    std::string competitor;   // handle
    int pairNo;
    ENUM_TRACK track;
};

class TovoRitSessionControl : public TovoSessionGUIInterface {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = TOVO_KIND_RIT_LIST;

    // All pointers empty except the owner; manual time mode 3; default status-code names.
    explicit TovoRitSessionControl(TovoSessionControl* owner);
    ~TovoRitSessionControl() override;

    // ---- virtual operations in slot order ----
    // Mode 0 a competitor's heats by distance number (with number, length and rink of the
    // distance), 1 and any other a distance's heats by pair and lane (with competitor and
    // person), 2 a competition's heats by person, 3 a competition's heats by ID. True with err 5
    // and an empty set when the query is refused.
    [[nodiscard]] bool getList(TovoResultSet** set, int& count, int listMode, int& err, char* selection,
                 char* unused) override;
    // Format 0: "#nn: lllllm. time (status)" of a mode-0 row (TOVO_RIT_LINE_SIZE bytes); any
    // other format an empty line.
    [[nodiscard]] bool getListInfo(TovoResultSet* set, char* line, int row, int format, int& err) override;
    // The row's heat read anew by its handle; rowIndex = row.
    [[nodiscard]] virtual bool getRecord(TovoResultSet* set, RitDataRec* rec, int row, int unused, int& err);
    // 1036 none, 1037 several; a heat of timing mode 4 takes the distance's mode.
    [[nodiscard]] virtual bool getRecordFromHandle(RitDataRec* rec, char* handle, int unused, int& err);
    // A new record ID into handle (also when the insert fails), the insert, the row read back:
    // 11 and the "Bad storage" line when it is not there.
    [[nodiscard]] virtual bool createNewRecord(char* handle, RitDataRec* rec, char* competition, int unused, int& err);
    [[nodiscard]] virtual bool modifyRecord(TovoResultSet* set, RitDataRec* rec, int row, int unused, int& err);
    [[nodiscard]] virtual bool modifyPairNrTrackID(TovoResultSet* set, int pairNo, ENUM_TRACK track, int row, int& err);
    // Only a heat without a time entered goes; true when none went.
    [[nodiscard]] virtual bool deleteRecord(TovoResultSet* set, int row, int& err);
    // The row's crtID of a heat or pair list; handle emptied first; 6 for another kind.
    [[nodiscard]] virtual bool getHandle(TovoResultSet* set, char* handle, int row, int& err);
    // The competitor's first heat on the distance: 1036 none, 1037 (handle given) several.
    // True when handle is empty.
    [[nodiscard]] virtual bool getHandleFromDistanceCompetitor(char* handle, char* distance, char* competitor, int& err);
    // The competitor has a heat on the distance (1037 kept when several); none: false, err 0.
    [[nodiscard]] virtual bool competitorExists(char* distance, char* competitor, int& err);
    // A heat of the distance has the pair and lane; a refused query counts as none.
    virtual bool ritExists(char* distance, int pairNo, ENUM_TRACK track);
    // The passing times into the record's lap-time code. True when err is not 0 (1001 no room,
    // 1002 a time below the one before), each logged.
    [[nodiscard]] virtual bool encodeLapTimes(RitDataRec* rec, int* passingTimes, int count, int& err);
    // The passings of the record's distance with times and metre marks, at most capacity of
    // each (1001 beyond). True when err is not 0 (1003 a corrupted code, logged).
    [[nodiscard]] virtual bool decodeLapTimes(RitDataRec* rec, int* passingTimes, int* metres, int& count, int& err,
                                int capacity = TOVO_MAX_PASSINGS);
    // err and the outputs 0, then the highest crtPairNr, the number of heats and the sum of
    // their crtTimeProfile, over the heats of the competitor, distance or competition of the
    // handle. Another kind of by: true at once. True on failure.
    [[nodiscard]] virtual bool getStatisticsBy(char* handle, int* highestPairNr, int* heatCount, int* timeProfileSum,
                                 int& err, RITSTATISTICS_BY by);
    // The competitor's heat on the distance moved to the pair and lane (its times kept), or a
    // new heat there. True when err is not 0.
    [[nodiscard]] virtual bool placeCompetitor(char* competition, char* distance, char* competitor, int pairNo,
                                 ENUM_TRACK track, int& err);
    // The first row of a heat list on the distance, -1 when none (6 for another kind).
    virtual int getIndexOfDistance(TovoResultSet* set, char* distance, int& err);
    // The first row of a heat list whose cdsDistanceNumber is at least the number, else the
    // row count (6 and -1 for another kind).
    virtual int getNewIndexOfDistanceNr(TovoResultSet* set, int distanceNo, int& err);
    // The mark text (record code, or PB) into text (TOVO_RIT_STATUS_SIZE bytes).
    virtual char* getRitRecordsStr(char* text, RitDataRec* rec, bool customNames);
    // The status text of the heat ("__", "OK", "??", "ER", a code name); the text belongs to
    // the control.
    virtual const char* getRitAttrStr(RitDataRec* rec, bool customNames);
    // getTimePropsStr of the row's heat with custom names and manual marking.
    virtual char* getTimePropsStr(char* text, TovoResultSet* set, int row);
    [[nodiscard]] virtual bool modifyRecord(char* handle, RitDataRec* rec, int unused, int& err);
    // The records differ in final time, status fields, timing mode or lap-time code (both
    // normalised first).
    virtual bool isDataRecChanged(RitDataRec* pristine, RitDataRec* current);
    // All zero, rowIndex -1, timing mode 4.
    virtual void initNewDataRec(RitDataRec* rec);
    // One more than the highest pair number on the lane of the distance, 1 for an empty lane.
    [[nodiscard]] virtual bool getNewPairNo(int* pairNo, char* distance, ENUM_TRACK track, int& err);
    // The source distance's heats copied onto the target distance (its competition), pair
    // numbers moved by the two distances' first pair numbers, no times.
    [[nodiscard]] virtual bool duplicateDistPairList(char* sourceDistance, char* targetDistance, int& err);
    // Every heat of the distance to the other lane.
    [[nodiscard]] virtual bool swapTrackforDistance(char* distance, int& err);
    // The distance's heats numbered without gaps from its first pair number, two per pair, in
    // their order.
    [[nodiscard]] virtual bool compactRitten(char* distance, int& err);
    // The results of the two records exchanged (lap-time codes stay); both lose their marks.
    virtual void swapFinalTime(RitDataRec* first, RitDataRec* second);
    // The ten names of "infocodes" into names (char[10][4]): name i is characters 3i to
    // 3i + 2 of the stored text, the defaults when it is shorter than 28 characters.
    // err 0; always false.
    [[nodiscard]] virtual bool loadInfoCodes(char (*names)[4], int& err);
    // The ten names stored (each padded or cut to three characters) and taken as the custom
    // names. err 0; always false.
    [[nodiscard]] virtual bool saveInfoCodes(char (*names)[4], int& err);
    // The timing mode that manual times are stored with.
    virtual char ManualMode() { return manualTimeMode; }
    // The custom name of status code 0 to 9 (as kept in infoCodes); the empty text for another
    // code. The text belongs to the control.
    virtual char* getCustomCodeNameFor(int code);

    // ---- results into season times and records ----
    // The two marks of the heat recomputed in rec (the caller stores them): a heat without a
    // valid time gets none; else the personal-best mark when its time is at most the skater's
    // best before this distance, and the code of the first record it sets ("???" and 1026 for a
    // time more than 10 % faster than a world record that applies). True on failure (the
    // distance or the skater not readable: marks unchanged).
    [[nodiscard]] virtual bool updateRecordFlags(RitDataRec* rec, char* heatHandle, char* competition, int& err);
    // The marks of every heat of the distance recomputed and stored where they changed. A heat
    // that fails stops the loop and is reported (true, its code); a heat marked "???" is stored
    // and the loop goes on, 1026 reported at the end.
    [[nodiscard]] virtual bool updateRecordFlagsForDist(char* distance, int& err);
    // The heat sets the record in its competition: its time is the first among the qualifying
    // valid times of the competition on the record's length (by time, distance number and pair
    // number), a track record only on the record's rink. Not a failure flag: false also when
    // the distance cannot be read or the query is refused (err 5).
    [[nodiscard]] virtual bool isCandidateForPublicRecord(RitDataRec* rec, char* heatHandle, RecordTimeDataRec* record,
                                            char* competition, int& err);
    // The heat export file: a header line, then one line per heat of every competition whose
    // distance exists and has a length (TAB-separated, CR LF, the passing times quoted), rows
    // streamed from the server as they come; written under a temporary name and renamed at the
    // end. 14 when the file cannot be written (no file then), 5 when the rows cannot be read.
    [[nodiscard]] virtual bool exportRitten(char* fileName, int& err);
    // The best time of the person on the distance's length before that distance into best: the
    // indexed personal best, or a faster valid time on an earlier distance of the competition
    // of the same length (one of 80 % of the indexed best or less does not count); work is the
    // scratch record. The season-time look-up's error stays (1044 no indexed time). True when
    // the distance cannot be read or the query is refused.
    [[nodiscard]] virtual bool getPBuntillDistance(char* competition, char* person, char* distance,
                                     SeasonTimeIndexedDataRec& best, SeasonTimeIndexedDataRec& work, int& err);
    // crtRecords of rec: empty, or the code of the first record of the list that applies which
    // the heat sets, or "???" with 1026. True when err is not 0.
    [[nodiscard]] bool checkForPublicRecords(RitDataRec* rec, char* heatHandle, char* competition, int distance,
                               ENUM_GENDER gender, int age, char* nationality, int& err);
    // The two marks of rec stored on the heat.
    [[nodiscard]] bool modifyRecordFlags(RitDataRec* rec, char* heatHandle, int& err);
    // decodeLapTimes of a heat on a distance of the length and a rink of the lap length.
    [[nodiscard]] static bool decodeLapTimesOn(const RitDataRec& rec, int length, double lapLength, int* passingTimes, int* metres,
                                 int& count, int& err, int capacity = TOVO_MAX_PASSINGS);
    // modifyRecord of each heat, in multi-row statements.
    [[nodiscard]] bool modifyRecords(const std::vector<std::pair<std::string, RitDataRec>>& heats, int& err);
    // rec as a read by handle gives it back once stored (the distance's mode for mode 4).
    void asRead(RitDataRec& rec, const DistanceDataRec* distance);
    // The two marks of each heat stored, the heats together in one statement.
    [[nodiscard]] bool storeMarks(const std::vector<std::pair<std::string, RitDataRec>>& heats, int& err);

    // ---- the same rules over a snapshot of the competition's rows, for the work that takes
    // ---- them for many heats (competition/TovoCompetitionSnapshot.h)
    [[nodiscard]] bool getPBuntillDistance(TovoCompetitionSnapshot& data, const char* person, const char* distance,
                             SeasonTimeIndexedDataRec& best, SeasonTimeIndexedDataRec& work, int& err);
    [[nodiscard]] bool isCandidateForPublicRecord(TovoCompetitionSnapshot& data, const RitDataRec* rec, const char* heatHandle,
                                    const RecordTimeDataRec* record, int& err);
    [[nodiscard]] bool checkForPublicRecords(TovoCompetitionSnapshot& data, RitDataRec* rec, const char* heatHandle, int distance,
                               ENUM_GENDER gender, int age, const char* nationality, int& err);
    [[nodiscard]] bool updateRecordFlags(TovoCompetitionSnapshot& data, RitDataRec* rec, const char* heatHandle, int& err);
    // The marks of the distance's heats recomputed and stored where they changed, the snapshot
    // told of them.
    [[nodiscard]] bool updateRecordFlagsForDist(TovoCompetitionSnapshot& data, const char* distance, int& err);
    // The same marks worked out without storing them: the heats whose marks change, each with
    // its new marks, up to a heat that fails (its code in err; 1053 for a "???" heat, which is
    // among them, the others still done).
    [[nodiscard]] bool marksOfDistance(TovoCompetitionSnapshot& data, const char* distance,
                                       std::vector<std::pair<std::string, RitDataRec>>& changed, int& err);
    // The competition's season times replaced by the valid times (profile 1 or 2, valid, on a
    // valid distance) of the competitors of the filter, as one unit: a failure part-way leaves
    // the season times as they were. A heat whose competitor has no readable reference number
    // is left out. True on failure.
    [[nodiscard]] bool addToSeasonTimes(char* competition, ADDSEASONTIMES_ENUM which, int& err);
    // The season times that addToSeasonTimes makes of the competition's heats, in the order of
    // the skaters' persons. True when a heat cannot be read.
    [[nodiscard]] bool seasonTimesOf(char* competition, ADDSEASONTIMES_ENUM which, std::vector<SeasonTimeDataRec>& times,
                       int& err);

    // ---- a whole competition at once ----
    // Every heat of the competition and every heat of its competitors elsewhere, by handle,
    // each as getRecordFromHandle reads it (a heat that read would fail keeps its code in
    // err), in two statements. A heat of timing mode 4 takes the mode of its distance from
    // distances, one that is not there from the distance read by handle. True on failure.
    [[nodiscard]] bool getCompetitionHeats(char* competition, const std::unordered_map<std::string, DistanceDataRec>& distances,
                             std::vector<TovoHeatRow>& heats, int& err);
    // The heats on the distances named (the competition's of one length, whatever competition
    // or competitor they name) and the competition's heats whose distance is none of its own,
    // read as getCompetitionHeats reads them, in one statement. True on failure.
    [[nodiscard]] bool getHeatsOfDistances(char* competition, const std::unordered_map<std::string, DistanceDataRec>& distances,
                             const std::vector<long long>& on, std::vector<TovoHeatRow>& heats, int& err);

    // ---- heats between installations ----
    // The competition's heats as one table section of a data file.
    [[nodiscard]] bool writeToFile(char* competition, void* file, int& err);
    // The competition's heats taken over from the temporary database under their own IDs (a
    // heat of timing mode 4 takes its distance's mode when that distance is there), as one
    // unit: a heat that cannot be read or stored is logged and undoes the take-over.
    [[nodiscard]] bool duplicateFromTemp(char* competition, TovoClientSession* tempSession, int& err);
    // The heats of sourceCompetition, read through sourceSession, into newCompetition under new
    // IDs, their distance and competitor IDs translated through the pairs (IDs not among the
    // old ones stay), as one unit. Timing mode 4 stays "as the distance".
    [[nodiscard]] bool duplicateToNewID(char* sourceCompetition, TovoClientSession* sourceSession, char* newCompetition,
                          long long* newDistanceIDs, long long* oldDistanceIDs, int distanceCount,
                          long long* newCompetitorIDs, long long* oldCompetitorIDs, int competitorCount, int& err);

    // ---- drawing files (competition/TovoDrawingFile.h) ----
    // The distance's pairs as a text or XML drawing file. True with err 14 when the file
    // cannot be written (no file then, an older one stays), 5 when the heats cannot be read.
    [[nodiscard]] virtual bool exportDrawingToFile(char* fileName, char* distance, int& err);
    [[nodiscard]] virtual bool exportDrawingToFileXML(char* fileName, char* distance, int& err);
    // The file's skaters placed on the pairs and lanes of the distance, a known person who is
    // not yet a competitor entered as one; lines that cannot be placed are passed over. True
    // with err 14 when the file cannot be read, 16 when a line or element breaks the format
    // (what came before it stays placed).
    [[nodiscard]] virtual bool importDrawingFromFile(char* fileName, char* competition, char* distance, int& err);
    [[nodiscard]] virtual bool importDrawingFromFileXML(char* fileName, char* competition, char* distance, int& err);

    // ---- not virtual ----
    // Keeps both and attaches the table manager; with a configuration it loads the custom
    // status-code names (loadInfoCodes, its error dropped) and then calls updateConfig.
    void setSession(TovoClientSession* session, TovoConfig* configuration);
    // Rereads "ManualTimeMode" (default 3, stored when missing) into the manual time mode
    // and returns it.
    int updateConfig();
    // The handle of the heat with the ID into handle: 11 and "" when there is none.
    [[nodiscard]] bool getList1pk(char* handle, long long id, int& err);
    // The insert under the given handle (imports keep the heat's ID).
    [[nodiscard]] bool createNewRecordFromHandle(char* handle, RitDataRec* rec, char* competition, int unused, int& err);
    // crtPairNr and, for a lane 0 or above, crtTrack of the heat.
    [[nodiscard]] bool modifyPairNrTrackID(int pairNo, ENUM_TRACK track, char* handle, int& err);
    [[nodiscard]] bool deleteRecord(char* handle, int& err);
    // Deletes a set of the control's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroyRitResultSet(TovoResultSet* set);
    // The record from the row's own columns (absent ones empty or 0); rowIndex = row.
    [[nodiscard]] bool getRecFromIx(TovoResultSet* set, RitDataRec* rec, int row, int unused, int& err);
    // getRecFromIx, and into each non-null record what a joined list holds of the distance,
    // competitor and person.
    [[nodiscard]] bool getRecordJoined(TovoResultSet* set, RitDataRec* rec, DistanceDataRec* distance,
                         CompetitorDataRec* competitor, PersonDataRec* person, int row, int unused, int& err);
    // The full status text into text (TOVO_RIT_STATUS_SIZE bytes): of a valid time its mark
    // (MT instead for a manual time with markManual on an installation of manual mode 3),
    // else the status text.
    char* getTimePropsStr(char* text, RitDataRec* rec, bool customNames, bool markManual);
    // Every heat of the competition, heats with times included.
    [[nodiscard]] bool deleteAllRecords(char* competition, int& err);
    // The heats of the distance; without includeTimed only those without times.
    [[nodiscard]] bool deleteByDistance(char* distance, bool includeTimed, int& err);
    // Every heat of the competitor, heats with times included.
    [[nodiscard]] bool deleteByCompetitor(char* competitor, int& err);
    // A heat of timing mode 2 or 3 takes the installation's manual time mode.
    void verifyRecordData(RitDataRec* rec);
    // placeCompetitor for every placement in its order, in a few statements: the distance's
    // heats read once, the moved and the new heats (record IDs taken in the same order) written
    // by multi-row statements. Should a statement be refused (or a placement be none a row can
    // carry), every placement goes through placeCompetitor on its own, so that one refused heat
    // leaves the others placed; the library log says so once, with the reason. True when
    // a placement failed, err the code of the last one that did. Run it inside a transaction.
    [[nodiscard]] bool placeCompetitors(char* competition, char* distance, const std::vector<TovoPlacement>& placements,
                          int& err);
    // Every row of the list numbered fromPairNo or higher moves by delta (lanes kept), as one
    // unit. err is not reset: true when it is not 0 afterwards.
    [[nodiscard]] bool shiftPairNoFrom(TovoResultSet* set, int fromPairNo, int delta, int& err);
    // Every heat whose competition no longer exists.
    [[nodiscard]] bool deletePhantomRecords(int& err);

    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;        // attached with the session
    TovoSessionControl* owner;                  // reaches the other members
    std::unique_ptr<TovoTableManager> tableManager; // owned; key crtID, no sync columns
    char manualTimeMode = 3;                    // 2 or 3, from "ManualTimeMode"
    char infoCodes[TOVO_INFO_CODE_COUNT][4] = {};   // the custom status-code names

    // ---- for the control's parts (the classes that do its jobs, named below) ----
    // The heat table as the record controls describe it: its columns, kinds and log lines.
    static const TovoRecordTable& table();
    // How a heat of timing mode 4 ("as the distance") comes out of readHeat.
    enum class DistanceMode {
        Kept,       // mode 4 stays (the heat goes to another competition's distance)
        Taken,      // the distance's mode when the distance can be read, else 4
        Required    // the distance's mode; a distance that cannot be read fails the read
    };
    // The heat of the handle as stored, read on session `on` (the control's own when null),
    // normalised and checked (verifyRecordData), rowIndex -1, into rec; rec is untouched when
    // the heat cannot be read (notFound, notUnique, 5). A distance that Required cannot read
    // leaves its code in err, rec filled.
    [[nodiscard]] bool readHeat(TovoClientSession* on, char* handle, RitDataRec* rec, DistanceMode mode, int& err);

private:
    // What readHeat does to a heat read from its row: marks normalised, the manual mode, and
    // for timing mode 4 the mode of its distance (the given record, else read by handle).
    [[nodiscard]] bool finishRead(RitDataRec& read, DistanceMode mode, const DistanceDataRec* distance, int& err);
    // The heats the condition selects, each as getCompetitionHeats reads it, added to heats.
    [[nodiscard]] bool readHeatRows(const char* where, const std::unordered_map<std::string, DistanceDataRec>& distances,
                                    std::vector<TovoHeatRow>& heats, int& err);
};
