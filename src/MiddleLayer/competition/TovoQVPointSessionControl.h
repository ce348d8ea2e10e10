#pragma once
// The points tables of a competition (tbllbcompqvpoints): a named list of points per place,
// the first for place 1. The competition and each of its distances may name one; the
// classification takes the points of a place from it. The control lists a competition's
// tables, reads and stores them as records and as arrays of points, dumps them into a
// competition's data file and copies them with a competition, between competitions and from
// the temporary database of an import.
//
// The points code of a table holds its values in decimal joined by ","; the decoder takes any
// other characters as separators (so "10, 8; 6" reads as 10, 8, 6 and a sign is dropped). The
// code has room for TOVO_QVPOINTS_CODE_SIZE - 1 characters (99 places of points up to nine
// digits), and the decoding forms that fill a vector grow with the table, so no place of a long
// table is lost.
#include "db/TovoListSets.h"
#include "db/TovoSessionGUIInterface.h"
#include "db/TovoTableManager.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TovoClientSession;
class TovoConfig;
class TovoResultSet;

// Error codes of the points-table control.
constexpr int TOVO_ERR_POINTS_TABLE_NOT_FOUND = 1047;    // no table with the handle (or the name)
constexpr int TOVO_ERR_POINTS_TABLE_NOT_UNIQUE = 1048;
constexpr int TOVO_ERR_POINTS_TABLE_SHORT = 1049;        // fewer points than the table's size

// Bytes of a points code with its zero byte (the column holds one less).
constexpr int TOVO_QVPOINTS_CODE_SIZE = 1024;
// Bytes of a table's name with its zero byte; also the room of its display line.
constexpr int TOVO_QVPOINTS_NAME_SIZE = 52;
constexpr int TOVO_QVPOINT_LINE_SIZE = TOVO_QVPOINTS_NAME_SIZE;

// Entries of the arrays handed to the pointer form of getPointsTableFromHandle; the vector
// form has no such bound.
constexpr int TOVO_MAX_POINTS_PLACES = 128;

// A points table as it crosses the library boundary (texts zero-ended). Neither its ID nor its
// competition is part of it: both travel beside it as handles.
struct QVPointDataRec {
    char qvpPointsStr[TOVO_QVPOINTS_CODE_SIZE];    // the points code
    int qvpTableSize;                              // number of places
    char qvpDescription[TOVO_QVPOINTS_NAME_SIZE];  // the table's name
};

class TovoQVPointSessionControl : public TovoSessionGUIInterface {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = TovoQVPointListSet::KIND;

    TovoQVPointSessionControl();
    ~TovoQVPointSessionControl() override;

    // ---- virtual operations in slot order ----
    // The tables of the competition sel1 (qvpID and qvpDescription) ordered by qvpID; a
    // handle that names no record selects no row. The mode is not read. True with err 5 and
    // an empty set when the query is refused.
    [[nodiscard]] bool getList(TovoResultSet** set, int& count, int mode, int& err, char* sel1, char* sel2) override;
    // The row's name into line (TOVO_QVPOINT_LINE_SIZE bytes); err 6 for a set of another kind.
    [[nodiscard]] bool getListInfo(TovoResultSet* set, char* line, int row, int width, int& err) override;
    // Slot 2 is the base's: always -1.
    // The row's handle, then the record read anew by it.
    [[nodiscard]] virtual bool getRecord(TovoResultSet* set, QVPointDataRec* rec, int row, int mode, int& err);
    // The row's qvpID; err 6 for a set of another kind.
    [[nodiscard]] virtual bool getHandle(TovoResultSet* set, char* handle, int row, int& err);
    // The table's points into points (TOVO_MAX_POINTS_PLACES entries), count the values given.
    // No such table: count 0, 1047 (1048 several). Fewer values than the size: 1049, count the
    // values read. More places than the array holds: the first TOVO_MAX_POINTS_PLACES, 1001.
    // True when err is not 0.
    [[nodiscard]] virtual bool getPointsTableFromHandle(char* handle, int* points, int& count, int spare, int& err);
    // count = the record's table size, then decodePointStr of its code into points, which
    // holds that many entries. True (1049) when the code holds fewer values.
    [[nodiscard]] virtual bool getPointsFromRec(QVPointDataRec* rec, int* points, int& count, int& err);
    // The code of count values into the record (encodePointStr); the table size is the
    // caller's to set. err 1001 when the values do not fit (whole values only are written).
    virtual void putPointsToRec(QVPointDataRec* rec, int* points, int count, int& err);
    // The table's name into name (TOVO_QVPOINTS_NAME_SIZE bytes); "" when it cannot be read.
    [[nodiscard]] virtual bool getNameFromHandle(char* name, char* handle, int& err);
    // The qvpID of the competition's first table (by qvpID) with the name; none: 1047 ("").
    [[nodiscard]] virtual bool getHandleFromNameWithCompHandle(char* handle, char* name, char* competition, int& err);
    // qvpPointsStr, qvpTableSize and qvpDescription of the row's table.
    [[nodiscard]] virtual bool modifyRecord(TovoResultSet* set, QVPointDataRec* rec, int row, int mode, int& err);
    // A new record ID into handle (TOVO_HANDLE_SIZE bytes), the insert for the competition,
    // then the row read back (11 and the "Bad storage" line when it is not there).
    [[nodiscard]] virtual bool createNewRecord(char* handle, QVPointDataRec* rec, char* competition, int mode, int& err);
    // Deletes the row's table.
    [[nodiscard]] virtual bool deleteRecord(TovoResultSet* set, int row, int& err);
    // Name, code or size differ.
    virtual bool isDataRecChanged(QVPointDataRec* a, QVPointDataRec* b);

    // ---- not virtual ----
    // Every column of the table: 1047 none, 1048 several; rec untouched on error.
    [[nodiscard]] bool getRecordFromHandle(QVPointDataRec* rec, char* handle, int mode, int& err);
    [[nodiscard]] bool modifyRecord(char* handle, QVPointDataRec* rec, int mode, int& err);
    [[nodiscard]] bool deleteRecord(char* handle, int& err);
    // The insert under the handle for the competition (a copy from an import keeps its ID);
    // a competition that names no record: 1004, nothing written.
    [[nodiscard]] bool createNewRecordFromHandle(char* handle, QVPointDataRec* rec, char* competition, int mode, int& err);
    // The row of the record ID read back, its key into handle; 11 unless exactly one row.
    [[nodiscard]] bool getList1pk(char* handle, long long id, int& err);
    // The points of the table as getPointsTableFromHandle gives them, into a vector that grows
    // to the table's size (count = points.size()).
    [[nodiscard]] bool getPointsTableFromHandle(char* handle, std::vector<int>& points, int& count, int spare, int& err);
    // getPointsFromRec into a vector that grows to the table's size.
    [[nodiscard]] bool getPointsFromRec(const QVPointDataRec* rec, std::vector<int>& points, int& count, int& err);

    // Reads up to count values (count in: the wanted number) from the code into points, which
    // holds count entries; characters other than digits separate them, a value above the int
    // range reads as its largest value. Fewer found: count = those found, 1049, true.
    [[nodiscard]] static bool decodePointStr(const char* code, int* points, int& count, int& err);
    // The same into a vector that grows with the values read (points.size() == count after).
    [[nodiscard]] static bool decodePointStr(const char* code, std::vector<int>& points, int& count, int& err);
    // The count values in decimal (a sign when negative) joined by "," into code
    // (TOVO_QVPOINTS_CODE_SIZE bytes); 0 values give "". Values that do not fit are left out
    // whole: 1001, true.
    [[nodiscard]] static bool encodePointStr(char* code, const int* points, int count, int& err);
    [[nodiscard]] static bool encodePointStr(std::string& code, const int* points, int count, int& err);

    // Deletes a set of the control's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroyQVPointResultSet(TovoResultSet* set);
    // Every column of the competition's tables as one table section (table id 655360).
    [[nodiscard]] bool writeToFile(char* competition, void* container, int& err);
    // Every table of the competition by handle, each as getRecordFromHandle reads it, in one
    // statement; a handle that names no record has none. True on failure.
    [[nodiscard]] bool getCompetitionRecords(char* competition, std::unordered_map<std::string, QVPointDataRec>& records,
                               int& err);
    // Every table of oldCompetition, read through sourceSession, into newCompetition under new
    // record IDs, as one unit: a failure stores none of them. When oldTable (not empty) is one
    // of the copied tables, its copy's handle goes into newTable (after the copies are stored);
    // otherwise newTable is untouched. No tables: false.
    [[nodiscard]] bool duplicateQVPointsToNewID(char* newCompetition, char* oldCompetition, TovoClientSession* sourceSession,
                                  char* newTable, char* oldTable, int& err);
    // The competition's tables of the temporary database replace the tables with the same
    // qvpID here, for this competition, as one unit; the competition's other tables stay.
    [[nodiscard]] bool duplicateFromTemp(char* competition, TovoClientSession* tempSession, int& err);

    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;        // attached with the session; not read
    std::unique_ptr<TovoTableManager> tableManager; // owned; key qvpID, no sync columns
};
