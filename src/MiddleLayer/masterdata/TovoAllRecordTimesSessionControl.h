#pragma once
// The record times (tblallrecordtimes): world, national and track records, each for one
// distance, one gender and one range of ages. The heats compare every new final time with
// them (getRecordListForTime), the desktop edits them on two pages and exports them as a text
// file, and the data exchange carries them between nodes.
//
// Who owns which rows: an ice rink (any database that is not the central one) owns the track
// records of its own rink and sends them to the central database; the central database owns
// the world and national records, collects the track records of every rink and sends all
// records to the rinks. The table has sync columns, so rows are merged by sync age. A delete
// removes the row (recDeleted stays "0" in every row this control writes).
#include "db/TovoInstanceInfo.h"
#include "db/TovoListSets.h"
#include "db/TovoSessionGUIInterface.h"
#include "db/TovoTableManager.h"
#include "masterdata/TovoGender.h"

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>

class TovoClientSession;
class TovoConfig;
class TovoResultSet;
class TovoSessionControl;

// The kind of a record time (one byte in the record, decimal text in the table).
enum ENUM_RECORDTIME_TYPE : unsigned char {
    RECORDTIME_WORLD = 0,      // "WR", letter W in the export file
    RECORDTIME_NATIONAL = 1,   // "NR", N
    RECORDTIME_TRACK = 2       // "TR", T: the track record of the rink recIcerinkID
};

// A record time as it crosses the library boundary (texts zero-ended; fields named after their
// columns). The record carries no ID; the key travels beside it as a handle.
struct RecordTimeDataRec {
    int recDistance;                       // metres
    ENUM_RECORDTIME_TYPE recRecordType;
    char recRecordCode[5];                 // the mark a heat that equals or betters it gets
    ENUM_GENDER recGender;
    int recAgeFrom;                        // lowest age the record holds for
    int recAgeTill;                        // highest age
    int recFinalTime;                      // milliseconds
    int recDate;                           // day number
    char recIcerinkID[TOVO_HANDLE_SIZE];   // handle of the rink (a track record's own)
    char recRecordHolder[26];
    char recHolderCountry[4];              // three-letter country code
    char recComment[26];
};

// Error codes of the record-time look-ups; 1 a records file taken over off the central
// database.
constexpr int TOVO_ERR_RECORDTIME_NOT_FOUND = 1024;
constexpr int TOVO_ERR_RECORDTIME_NOT_UNIQUE = 1025;
constexpr int TOVO_ERR_RECORDS_NOT_CENTRAL = 1;

// Room for a display line (getListInfo): every line fits, a longer one is cut there.
constexpr int TOVO_RECORDTIME_LINE_SIZE = 100;

class TovoAllRecordTimesSessionControl : public TovoSessionGUIInterface {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = TovoAllRecordTimesListSet::KIND;

    explicit TovoAllRecordTimesSessionControl(TovoSessionControl* owner);
    ~TovoAllRecordTimesSessionControl() override;

    // ---- virtual operations in slot order ----
    // Slot 0: the live records with their rink's code (LEFT JOIN of the rinks), columns recID,
    // recDistance, recRecordType, recRecordCode, recGender, recFinalTime, recDate,
    // recRecordHolder, irkIcerinkCode. Mode 1 world and national, 2 track records (of the rink
    // filter1 when it is not empty, ordered by rink code first), 3 world, 4 national, any
    // other all. filter2 is not used. True when err is not 0.
    [[nodiscard]] bool getList(TovoResultSet** set, int& count, int mode, int& err, char* filter1,
                 char* filter2) override;
    // Slot 1: the display line of the row into line (TOVO_RECORDTIME_LINE_SIZE bytes): distance,
    // WR/NR/TR, F/M, code, time in hundredths, rink code, date, holder. 6 for a set of another
    // kind. width is not used.
    [[nodiscard]] bool getListInfo(TovoResultSet* set, char* line, int row, int width, int& err) override;
    // Slot 2 is the base's getIndexOfHandle: always -1.
    // Slot 3: the record of the row, read anew by its handle.
    [[nodiscard]] virtual bool getRecord(TovoResultSet* set, RecordTimeDataRec* rec, int row, int spare, int& err);
    // Slot 4: the row's recID; 6 for a set of another kind.
    [[nodiscard]] virtual bool getHandle(TovoResultSet* set, char* handle, int row, int& err);
    // Slot 5: stores the record under a new record ID, which comes back in handle (also when
    // the insert is refused). 11 when the row is not found again. The record slot is not
    // tested here: the caller asks recordExists first.
    [[nodiscard]] virtual bool createNewRecord(char* handle, RecordTimeDataRec* rec, int spare, int& err);
    // Slot 6: changes the record of the row.
    [[nodiscard]] virtual bool modifyRecord(TovoResultSet* set, RecordTimeDataRec* rec, int row, int spare,
                              int& err);
    // Slot 7: removes the row of the record (a deletion does not travel by itself).
    [[nodiscard]] virtual bool deleteRecord(TovoResultSet* set, int row, int& err);
    // Slot 8: zeros, the type, male, today, and for a track record the own rink.
    virtual void initNewDataRec(RecordTimeDataRec* rec, ENUM_RECORDTIME_TYPE type);
    // Slot 9: the live records that a time of a skater of that distance, gender, age and
    // nationality (country handle) equals or betters, columns recID, recRecordType,
    // recRecordCode, recFinalTime: world before national before track records, the widest age
    // range upwards first. National records count only when the nationality is the
    // installation's own country. Track records of every rink take part.
    [[nodiscard]] virtual bool getRecordListForTime(TovoResultSet** set, int& count, int distance,
                                      ENUM_GENDER gender, int age, char* nationality, int time,
                                      int& err);
    // Slot 10: every live record as a tab-separated text file (CR LF line ends), written under
    // a temporary name that becomes fileName at the end. 14 when the file cannot be written
    // (nothing is left behind and an existing file stays as it was), 5 when the records cannot
    // be read.
    [[nodiscard]] virtual bool exportGlobalRecords(char* fileName, int& err);
    // Slot 11: another record holds the slot of rec (type, distance, gender, ages and, for a
    // track record, the rink), deleted ones included; the record exceptHandle (when given and
    // not empty) does not count. A refused query counts as no record.
    virtual bool recordExists(RecordTimeDataRec* rec, char* exceptHandle);

    // ---- not virtual ----
    // Every column of the record (deleted ones included; a stored rink 0 reads as ""); 1024 no
    // row, 1025 several; rec is untouched on error.
    [[nodiscard]] bool getRecordFromHandle(RecordTimeDataRec* rec, char* handle, int spare, int& err);
    // The recID of the row with this ID into handle; 11 unless exactly one row.
    [[nodiscard]] bool getList1pk(char* handle, long long id, int& err);
    // Inserts the record under the handle (sync age and generation 0).
    [[nodiscard]] bool createNewRecordFromHandle(char* handle, RecordTimeDataRec* rec, int spare, int& err);
    // Changes the record of the handle; the sync age rises by the installation's step and the
    // generation becomes 0.
    [[nodiscard]] bool modifyRecord(char* handle, RecordTimeDataRec* rec, int spare, int& err);
    // Deletes a set of the control's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroyAllRecordTimesResultSet(TovoResultSet* set);

    // ---- data exchange ----
    // The table manager's: stamps generation 0 with the number, and the highest generation.
    [[nodiscard]] bool setNextSyncGeneration(int generation, int& err);
    int getMaxGeneration(int& err);
    // The records that belong in this node's data file as one table section (table id 983040,
    // every column): on the central database every row; elsewhere the track records of the own
    // rink, with onlyNew only those of generation 0. A refused select writes no section (5).
    [[nodiscard]] bool writeToFile(void* file, int& err, bool onlyNew);
    // The world and national records as the table section of a records file.
    [[nodiscard]] bool writeToFileGlobalRecords(void* file, int& err);
    // After a node's data file was loaded into the temporary database (source: the record of
    // the node that wrote it), in one transaction. The central database takes only the
    // sender's own track records of generation 0 that are newer than its copy (a sender without
    // a rink owns none; the rows the sender may not send have been marked -1 by the sender
    // check of the import, files/TovoSenderCheck.h); an ice rink takes everything except its
    // own track records where it holds a newer change; a database without a role takes
    // everything. True on failure, the live table then as it was.
    [[nodiscard]] bool mergeWithTemp(TovoInstanceInfoStruct* source, int& err);
    // After a records file was loaded: on the central database the world and national records
    // of generation 0 that the live table lacks or holds older. Elsewhere error 1, nothing
    // touched.
    [[nodiscard]] bool duplicateOtherRecordsFromTemp(int& err);

    TovoSessionControl* owner;                  // the installation record
    // Every live record of the distance (metres) by handle, each as getRecordFromHandle reads
    // it, in one statement: what the records that a time on the distance meets are chosen
    // from. True on failure.
    [[nodiscard]] bool getRecordsOfDistance(int distance, std::unordered_map<std::string, RecordTimeDataRec>& records, int& err);

    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;             // attached with the session; not read
    std::unique_ptr<TovoTableManager> tableManager; // owned; key recID, sync columns

private:
    // The owner's installation record; without an owner the kernel's.
    TovoInstanceInfoStruct installation() const;
};
