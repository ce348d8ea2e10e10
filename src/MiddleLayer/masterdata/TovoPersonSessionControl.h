#pragma once
// The persons of the federation (tblpersons): skaters, officials and members with their
// national reference numbers, names, contact data, birth date and gender, home rink, area,
// club, nationality, age category, class, team, suspension, season code, scoreboard name and
// transponders. A national federation keeps tens of thousands of them.
//
// Deletion: a person with a regular number is deactivated (prsDeleted "1": listed only by list
// mode 3, still found by handle and by number); a provisional (ZZ) person, a hard delete, a
// merge (but at the central office, TovoMergedPersons) and the yearly clean-up remove the row
// with its season times. The yearly clean-up deactivates the persons whose season has passed
// with prsDeleted "2" (TOVO_PERSON_LAPSED), so that the member administration's renewal can
// make them active again, while a person deactivated by hand stays so; a merged person kept at
// the central office is deactivated as TOVO_PERSON_MERGED; every reader takes any value above 0
// for deactivated.
//
// Contact fields (address, postal code, telephones, e-mail) are stored scrambled. A read fills
// them when it asks for them (mode 2), on an installation without an own rink, or for a person
// of the own rink; otherwise they stay empty in the record, and saving such a record keeps the
// stored ones (a field left empty is not taken for a deletion).
//
// Between nodes persons travel as table sections of data files: the central database sends
// its changes by generation, a rink sends its own unsent changes, of which the central database
// takes over only nine columns and only onto rows it already has; provisional persons travel
// with the competitions they ride in.
//
// The control keeps the records, lists, look-ups and numbers; its parts do the rest, each made
// for the call: the record's storage (TovoPersonStorage), names (TovoPersonNames), competitor
// defaults (TovoPersonCompetitorDefaults), provisional numbers (TovoPersonProvisionalNumbers),
// merging (TovoPersonMerge), age categories (TovoPersonCategories), the text exports
// (TovoPersonExport), class information (TovoPersonClasses), the yearly clean-up
// (TovoPersonCleanUp), the exchange with other nodes (TovoPersonExchange), the member-file
// batch (TovoPersonBatch) and the global report's selection (TovoPersonGlobRepQuery).
#include "db/TovoInstanceInfo.h"
#include "db/TovoListSets.h"
#include "db/TovoSessionGUIInterface.h"
#include "db/TovoTableManager.h"
#include "db/TovoDeleteTypes.h"
#include "masterdata/TovoMergedPersons.h"

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class TovoClientSession;
class TovoConfig;
class TovoResultSet;
class TovoRowInserter;
class TovoSessionControl;
struct CompetitorDataRec;
struct GlobRepInput;

// A person as it crosses the library boundary (texts zero-ended, the array length includes the
// zero; handles are record IDs in decimal, empty for none). The key travels beside it.
struct PersonDataRec {
    signed char prsScope;               // 0 "Normal", 1 "Dummy", 2 "Mondial"
    char prsNatRefNr[8];
    char prsIntSportsNr[18];
    char prsLicenceNr[10];
    char prsChipCode[11];
    char prsFirstName[16];
    char prsPreFix[11];                 // written between first and last name
    char prsLastName[26];
    char prsInitials[6];
    char prsAddress[36];                // contact field
    char prsZipCode[8];                 // contact field
    char prsCity[31];
    char prsCountryID[TOVO_HANDLE_SIZE];       // country of residence
    char prsTelephone1[21];             // contact field
    char prsMobilePhone[16];            // contact field
    char prsEmail[41];                  // contact field
    int prsDateOfBirth;                 // day number
    bool prsGender;                     // false female, true male
    char prsLBCategoryID[TOVO_HANDLE_SIZE];    // age category
    char prsIceRinkID[TOVO_HANDLE_SIZE];       // home rink
    char prsAreaID[TOVO_HANDLE_SIZE];
    char prsClubID[TOVO_HANDLE_SIZE];
    char prsNationalityID[TOVO_HANDLE_SIZE];
    char prsLBSelectionCode[4];
    int prsLBClass;                     // 0 none
    char prsLBTeamID[TOVO_HANDLE_SIZE];
    int prsSuspendedUntil;              // day number; 0 none
    int prsSeasonCode;                  // season year - 1900 of the last registration
    char prsDisciplines[4];             // letters of "L", "M", "S"
    char prsDisplayName[17];            // scoreboard name
    char prsLeftTransponder[21];
    char prsRightTransponder[21];
    char prsTeamMembers[500];           // member handles, each followed by ";"
    bool prsCategoryOverride;           // the category was set by hand
};

// What getRecord with mode 1 writes: the record read from the list row, then the row's key
// and its category code behind it. A caller of mode 1 passes a buffer of this size.
struct PersonListRowRec {
    PersonDataRec record;
    char handle[TOVO_HANDLE_SIZE];
    char categoryCode[4];
};

// Layouts of exportPersons.
enum PERSON_ASCII_EXPORTFORMAT : int {
    ASCIIEXPORT_ALL = 0,
    ASCIIEXPORT_FULLNAME = 1,
    ASCIIEXPORT_DOUBLES = 2,
    ASCIIEXPORT_ZX = 3          // the member-administration person file (ZELK)
};

// Kinds of a person section in a data file (the word in its tag line).
enum PERSON_EXPORT_TYPES : int {
    PEXPORT_MODIFIED = 0,       // a rink's own changes not yet sent
    PEXPORT_DELTA = 1,          // the central database's rows from a generation on
    PEXPORT_ZZ = 2              // the provisional persons of a competition
};

// Error codes of the person control.
constexpr int TOVO_ERR_PERSON_NOT_FOUND = 1005;
constexpr int TOVO_ERR_PERSON_NOT_UNIQUE = 1006;
constexpr int TOVO_ERR_PERSON_DEACTIVATED = 1007;    // the number belongs to a deactivated person only
constexpr int TOVO_ERR_PERSON_SEASON_CODE = 1008;    // the season code is not valid for the season
constexpr int TOVO_ERR_PERSON_SUSPENDED = 1009;      // suspended, and of the own rink
constexpr int TOVO_ERR_PERSON_NATREFNO = 1046;       // the number has not the valid form; nothing stored
constexpr int TOVO_ERR_ZZ_RANGE_FULL = 1061;         // no provisional number left in minZZ..maxZZ
constexpr int TOVO_ERR_ZZ_RANGE_EMPTY = 1064;        // minZZ lies above maxZZ: the range holds no number
constexpr int TOVO_ERR_PERSON_MERGE_SELF = 1062;     // a person cannot be merged into itself
constexpr int TOVO_ERR_NATREFNO_TAKEN = 1081;        // another active person holds the number; nothing stored

// prsDeleted of a person deactivated by the yearly clean-up (1: deactivated by hand).
constexpr int TOVO_PERSON_LAPSED = 2;

// Room for a display line or a name (every line fits; longer texts are cut there).
constexpr int TOVO_PERSON_LINE_SIZE = 80;
// The longest search text of list mode 4 that is read; the rest is not looked at.
constexpr int TOVO_PERSON_SEARCH_SIZE = 100;

// What getName tells of a person: its error (1005 not there), the line, and the outputs.
struct TovoPersonName {
    int err = 0;
    std::string text, natRefNo, area, rink, city, licence, team;
};

class TovoPersonSessionControl : public TovoSessionGUIInterface {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = TovoPersonListSet::KIND;

    explicit TovoPersonSessionControl(TovoSessionControl* owner);
    ~TovoPersonSessionControl() override;

    // ---- virtual operations in slot order ----
    // 0: columns prsID, number, names, initials and the category code, ordered by number.
    // Mode 0 the own rink (all without one), 1 all, 2 numbers from "ZX" on, 3 the deactivated,
    // 4 the search sel1 (a number, or a part of "first prefix last"), any other as 1; always
    // live persons except mode 3. True when the query was refused: err 5 and an empty set.
    [[nodiscard]] bool getList(TovoResultSet** set, int& count, int listMode, int& err, char* sel1,
                 char* sel2) override;
    // 1: number right-aligned in 7, blank, category code in 3, blank, the name. width is not
    // used; line holds TOVO_PERSON_LINE_SIZE bytes. 6 for a set of another kind.
    [[nodiscard]] bool getListInfo(TovoResultSet* set, char* line, int row, int width, int& err) override;
    // 2: the row of the handle; -1 when none (6 for a set of another kind).
    int getIndexOfHandle(TovoResultSet* set, char* handle, int& err) override;
    // 3: the display line of the person (deactivated ones too); 1005 "ERROR: Person not found",
    // 1006 "ERROR: Person not unique".
    [[nodiscard]] virtual bool getListInfoFromHandle(char* handle, char* line, int width, int& err);
    // 4: mode 1 fills the record from the list row and writes key and category code behind it
    // (a PersonListRowRec); any other mode reads the record anew by the row's key.
    [[nodiscard]] virtual bool getRecord(TovoResultSet* set, PersonDataRec* rec, int row, int mode, int& err);
    // 5: the row's prsID; 6 for a set of another kind.
    [[nodiscard]] virtual bool getHandle(TovoResultSet* set, char* handle, int row, int& err);
    // 6: every column of the person (deactivated ones too); 1005 none, 1006 several. Mode 0
    // contact fields as the visibility rule allows, 2 always.
    [[nodiscard]] virtual bool getRecordFromHandle(PersonDataRec* rec, char* handle, int mode, int& err);
    // 7: the name ("first [prefix] last"), with withRef 1 behind the number in 7 characters
    // and a blank; out holds TOVO_PERSON_LINE_SIZE bytes.
    [[nodiscard]] virtual bool getName(char* out, char* handle, int withRef, int& err);
    // 8: slot 7 with the number (8 bytes), area, rink and team handles (80 bytes), city (31)
    // and licence number (10) of the person; each output may be null.
    [[nodiscard]] virtual bool getName(char* out, char* handle, int withRef, char* natRefNo, char* area,
                         char* rink, char* city, char* licence, char* team, int& err);
    // getName (slot 8) of many persons in one statement, by the handles as given.
    [[nodiscard]] bool getNames(const std::vector<std::string>& handles, int withRef,
                  std::unordered_map<std::string, TovoPersonName>& names, int& err);
    // The name line getName gives of a person's row that holds prsNatRefNr, prsFirstName,
    // prsPreFix and prsLastName.
    static std::string nameLine(TovoResultSet* set, int row, int withRef);
    // The columns getNames reads of a person, and the name getNames makes of a row of them.
    static const int* nameColumns();
    static void nameOfRow(TovoResultSet* set, int row, int withRef, TovoPersonName& name);
    // 9: the person holding the number exactly, an active one first; 1005 none, 1007 (handle
    // written all the same) a deactivated one only.
    [[nodiscard]] virtual bool getHandleFromNatRefNo(char* handle, char* natRefNo, int& err);
    // 10: class, club, category and country of the person into the competitor record; 1009
    // suspended and of the own rink, 1008 a season code not valid now (regular numbers only).
    [[nodiscard]] virtual bool getPersonCompetitorData(CompetitorDataRec& competitor, char* handle, int& err);
    // getPersonCompetitorData of many persons in one statement: per person handle the code it
    // gave (0, 1009, 1008) and the record; a person that is not there has no entry. True on
    // failure.
    [[nodiscard]] bool getPersonsCompetitorData(const std::vector<long long>& ids,
                                  std::unordered_map<std::string, std::pair<int, CompetitorDataRec>>& data, int& err);
    // getPersonCompetitorData over a row read already (the columns of a person row).
    [[nodiscard]] bool personCompetitorDataOfRow(CompetitorDataRec& competitor, TovoResultSet* set, int row, int& err);
    // 11: a new person under a new record ID (handle out); 1046 a number of the wrong form,
    // 11 the row not found after its insert. The number is taken when it is stored: one that
    // another active person holds is refused with 1081 (the handle is given all the same),
    // unless it is the provisional number that initNewDataRec of this control proposed, which
    // another program took meanwhile: the next free one is taken then, and written into the
    // record.
    [[nodiscard]] virtual bool createNewRecord(char* handle, PersonDataRec* rec, int mode, int& err);
    // 12, 13: every column but the key and the deleted flag; 1046 a number of the wrong form,
    // 1081 a new number that another active person holds (checked as it is stored).
    // Contact fields that the record carries empty because a read withheld them stay stored.
    [[nodiscard]] virtual bool modifyRecord(TovoResultSet* set, PersonDataRec* rec, int row, int mode, int& err);
    [[nodiscard]] virtual bool modifyRecord(char* handle, PersonDataRec* rec, int mode, int& err);
    // 14: merges the person of the row into the one holding natRefNo: its season times go to
    // that person, then it is removed. 1005/1007 no active person with the number, 1062 the
    // row's own person.
    [[nodiscard]] virtual bool mergeRecord(TovoResultSet* set, int row, char* natRefNo, int& err);
    // 15: a provisional person is removed, any other deactivated.
    [[nodiscard]] virtual bool deleteRecord(TovoResultSet* set, int row, int& err);
    // 16: removed whatever the number (with its season times).
    [[nodiscard]] virtual bool deleteRecordHard(TovoResultSet* set, int row, int& err);
    // 17: active again.
    [[nodiscard]] virtual bool undeleteRecord(TovoResultSet* set, int row, int& err);
    // 18: the age on 30 June of the season year.
    virtual int getAgeFromBirthDate(int dayNumber);
    // 19: the birth dates (both included) of the age in this season.
    virtual void getBirthDateRangeFromAge(int* from, int* till, int age);
    // 20: the standard form in place (formatNatRefNoText); number holds 8 bytes.
    virtual void formatNatRefNo(char* number, char* prefix);
    // 21: two capitals and five digits.
    virtual bool natRefNoValid(char* number);
    // 22: zeros and the defaults of a new person with the lowest free provisional number of
    // minZZ..maxZZ. A full range leaves the number empty (see the form with err).
    virtual void initNewDataRec(PersonDataRec* rec);
    // 23: no person (but except) holds the number; else deleted and handle tell the first.
    virtual bool natRefNoFree(char* number, char* exceptHandle, bool* deleted, char* handle);
    // 24: any stored field differs (handles compare as handles, "" = "0").
    virtual bool isDataRecChanged(PersonDataRec* a, PersonDataRec* b);
    // 25: "[prefix ]last" cut to 16 characters into out (17 bytes); returns out.
    virtual char* deriveDefaultScoreBoardName(char* out, PersonDataRec* rec);
    virtual bool isNatRefNoZZ(char* number);                   // 26
    virtual bool isNatRefNoZXZZ(char* number);                 // 27
    virtual bool isNatRefNo(char* text);                       // 28
    // 29: the value from the third character lies in minZZ..maxZZ.
    virtual bool isZZwithinValidRange(char* number);
    // 30: every code is valid unless the own country checks them; then the current one only.
    virtual bool isValidSeasonCode(int code);
    // 31: every person's category from gender and age; hand-set ones too. Always false.
    [[nodiscard]] virtual bool recalculateAgeCategories(int& err);
    // 32: the yearly clean-up: deactivates the persons whose season has passed (as lapsed,
    // TOVO_PERSON_LAPSED), removes (and on the central database archives) those deactivated
    // four seasons back with their season times, and gives a season code to the deactivated
    // ones without. A few set statements in one transaction: a failure changes nothing (err
    // then holds its code). Always false.
    [[nodiscard]] virtual bool deleteOldPersons(int& err);
    // The same, telling how many persons it deactivated and how many it removed (both 0 when
    // the run failed and changed nothing).
    [[nodiscard]] virtual bool deleteOldPersons(int& err, int& deactivated, int& removed);
    // 33: a text export in one of the four layouts; 14 the file cannot be written.
    [[nodiscard]] virtual bool exportPersons(char* fileName, PERSON_ASCII_EXPORTFORMAT layout, int& err);
    // 34: class per person from a file of "number TAB class" lines; 14 no file; true when a
    // field is too long (the lines before stay applied).
    [[nodiscard]] virtual bool importClassInformation(char* fileName, int& err);
    // 35: class 0 for every person of the rink.
    [[nodiscard]] virtual bool resetClassInformation(char* rinkHandle, int& err);
    // 36: removes every provisional person and the season times left without person.
    [[nodiscard]] virtual bool wipeAllZZpersons(int& err);
    // 37: "first [prefix] last" into out (TOVO_PERSON_LINE_SIZE bytes).
    virtual void makeFullName(char* out, PersonDataRec* rec);
    // 38: the season year - 1900.
    virtual int getCurrentPersonSeasonCode();
    // 39: the team-member text of the person into out (500 bytes); 1005, 1006.
    [[nodiscard]] virtual bool getTeamMembersFromHandle(char* out, char* handle, int width, int& err);
    // 40: the category of the person, set by hand (override) or computed.
    [[nodiscard]] virtual bool setCategoryHandle(char* person, char* category, bool override, int& err);

    // ---- not virtual ----
    void destroyPersonResultSet(TovoResultSet* set);
    // The insert under the given handle (the person import keeps the IDs it is given).
    [[nodiscard]] bool createNewRecordFromHandle(char* handle, PersonDataRec* rec, int mode, int& err);
    // Soft: deactivated; hard: the row and its season times removed. The person's season-time
    // index is rebuilt after either.
    [[nodiscard]] bool deleteRecord(char* handle, int& err, TOVO_DELETE_TYPES type);
    [[nodiscard]] bool undeleteRecord(char* handle, int& err);
    // The row reader: the record from the row's columns (a column the set lacks reads empty).
    [[nodiscard]] bool getRecFromIx(TovoResultSet* set, PersonDataRec* rec, int row, int mode, int& err);
    // The persons with the IDs by handle, each as getRecordFromHandle reads it (mode 0), a few
    // hundred a statement; one that is not there has no entry. True on failure.
    [[nodiscard]] bool getRecordsOf(const std::vector<long long>& ids, std::unordered_map<std::string, PersonDataRec>& records,
                      int& err);
    // The row of id read back into handle; 11 unless exactly one.
    [[nodiscard]] bool getList1pk(char* handle, long long id, int& err);
    // The tables (ended by -1; room for 4) and the condition of a global report's persons.
    // where holds whereSize bytes (the first form: SQL_SELECT_SIZE, the room of a whole
    // SELECT): a condition that does not fit is refused (err 5), never cut.
    [[nodiscard]] bool prepareGlobRepQuery(int* tables, char* where, GlobRepInput* input, int& err, char* competition);
    [[nodiscard]] bool prepareGlobRepQuery(int* tables, char* where, size_t whereSize, GlobRepInput* input,
                             int& err, char* competition);
    [[nodiscard]] bool prepareGlobRepQuery(int* tables, std::string& where, GlobRepInput* input, int& err,
                             char* competition);
    // Every column of the persons of a global report (and of the tables it joins), by prsID.
    // True when the selection or its query was refused.
    [[nodiscard]] bool getList(TovoResultSet** set, int& count, int& err, GlobRepInput* input, char* competition);
    // initNewDataRec that tells a provisional range without a free number: err 1061 (every
    // number taken) or 1064 (minZZ above maxZZ), true, number empty.
    [[nodiscard]] bool initNewDataRec(PersonDataRec* rec, int& err);
    // The merged person's season times to the kept person, then the merged person removed; on
    // the central database the merged person (provisional or regular) stays as its merged row
    // instead (TovoMergedPersons), as one unit.
    [[nodiscard]] bool mergePerson(char* keptPerson, char* mergedPerson, int& err);
    // After a competition import: every other active person holding a provisional number of
    // one of the competition's provisional persons gets "ZZ?????".
    void renameDoubleZZ(char* competition, int& err);
    // The person section of a data file of the kind (extra: competition, generation); a DELTA
    // section carries the merged persons beside the active ones.
    [[nodiscard]] bool writeToFile(void* file, int& err, PERSON_EXPORT_TYPES kind, char* extra);
    // Takes an imported person section over by this installation's role and the sender's. On
    // the central database a rink's rows have passed the sender check of the import
    // (files/TovoSenderCheck.h), which marked the rows it may not send with generation -1, and
    // provisional persons come in as the central office's own changes (generation 0); an ice
    // rink takes the central database's merges of its persons over (logged, also into the
    // import log when one is given).
    [[nodiscard]] bool mergeWithTemp(int& err, PERSON_EXPORT_TYPES kind, TovoInstanceInfoStruct* sender,
                       char* extra, FILE* importLog = nullptr);
    // Nine columns of the newer rows of mergDatabase onto the rows of primDatabase (persons
    // of the rink or with ZX numbers, changed there and not sent, with a higher sync age).
    [[nodiscard]] bool mergePersonTables(char* primDatabase, char* mergDatabase, char* rink, int& err);
    [[nodiscard]] bool setNextSyncGeneration(int generation, int& err);
    int getMaxGeneration(int& err);

    // ---- bulk forms: many persons at once inside the caller's transaction (imports), with
    // the records and rules of getHandleFromNatRefNo, getRecordFromHandle, createNewRecord and
    // modifyRecord, in a few statements for many rows ----

    // One person as readPersons finds it.
    struct BulkPerson {
        std::string handle;
        bool deleted = false;
        bool lapsed = false;       // deactivated by the yearly clean-up
        PersonDataRec rec{};       // as getRecordFromHandle reads it in the mode
        std::string storedRink;    // the stored home rink and contact fields, which a change
        PersonDataRec stored{};    // keeps where the visibility rule withholds them
    };
    // The persons readPersons found, kept as the server's rows (a fraction of the room their
    // records take), each record made when bulkPerson asks for it: so a whole member file's
    // persons fit in memory at once.
    struct FoundPersons {
        struct Row {
            int set = 0;
            int row = 0;
            long long id = 0;
            bool deleted = false;
            bool lapsed = false;
        };
        int mode = 0;
        std::vector<std::unique_ptr<TovoPersonListSet>> sets;
        std::vector<Row> rows;   // in the order of the queries' rows
        FoundPersons();
        FoundPersons(FoundPersons&&) noexcept;
        FoundPersons& operator=(FoundPersons&&) noexcept;
        ~FoundPersons();
    };
    // New and changed persons for storeBatch: each row goes to its multi-row statement as it
    // comes, which is sent once it holds as much as the server's longest statement allows.
    struct Batch {
        std::unique_ptr<TovoRowInserter> added;    // new persons
        std::unique_ptr<TovoRowInserter> changed;  // changed persons, updates by key
        long long changedRows = 0;
        std::vector<long long> reactivated;        // lapsed persons made active again
        int err = 0;                               // of the first statement refused, 0 none
        Batch();
        Batch(Batch&&) noexcept;
        Batch& operator=(Batch&&) noexcept;
        ~Batch();
    };
    // The persons holding the numbers, ordered by number with an active holder before a
    // deleted one (the one getHandleFromNatRefNo takes first), and the persons with the IDs;
    // as many keys a query as the server's longest statement holds (one query of each for a
    // member file of a federation). True on a refused query (err 5).
    [[nodiscard]] bool readPersons(const std::vector<std::string>& numbers, const std::vector<long long>& ids, int mode,
                     FoundPersons& found, int& err);
    // Row i of found as getRecordFromHandle reads it in found's mode, with its stored rink
    // and contact fields.
    void bulkPerson(const FoundPersons& found, size_t i, BulkPerson& person);
    // The national reference number of row i of found.
    std::string bulkNumber(const FoundPersons& found, size_t i);
    // A new person into the batch, under the handle or, when it is empty, under a new record
    // ID written into it; refused (true) as createNewRecordFromHandle refuses it.
    [[nodiscard]] bool addNewRecord(Batch& batch, char* handle, PersonDataRec* rec, int& err);
    // The change of a person that readPersons read into the batch; refused as modifyRecord
    // refuses it.
    [[nodiscard]] bool addChangedRecord(Batch& batch, const BulkPerson& before, PersonDataRec* rec, int& err);
    // The batch's last statements sent (the changed rows as updates by key, with the sync age
    // raised and the generation 0, as modifyRecord does) and the batch emptied. True (err 5)
    // when a statement was refused or a changed person was no longer there: the caller's
    // transaction then holds a part, which the caller undoes.
    [[nodiscard]] bool storeBatch(Batch& batch, int& err);
    // Persons deactivated as lapsed by the yearly clean-up made active again (their index is the
    // caller's to rebuild); others are left as they are.
    [[nodiscard]] bool reactivatePersons(const std::vector<long long>& ids, int& err);
    // prsDeleted of the person: 0 active, 1 deactivated by hand, TOVO_PERSON_LAPSED; -1 when
    // it cannot be read.
    int deletedState(const char* handle, int& err);

    // ---- fields, in order ----
    TovoSessionControl* owner;                  // reaches the other members and the installation record
    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;             // attached with the session
    std::unique_ptr<TovoTableManager> tableManager; // owned; key prsID

private:
    // The own rink's handle, "" without one.
    std::string ownRink();
    // The contact fields of a person of that rink may be shown in a read of the mode.
    bool contactVisible(const char* personRink, int mode);
    // UPDATE of the record's columns; contact fields that the visibility rule withholds and
    // that the record carries empty keep their stored values.
    [[nodiscard]] bool storeChange(const char* handle, const PersonDataRec* rec, int& err);
    // The column and value lists of the record's row under the handle (an insert).
    [[nodiscard]] bool insertLists(const char* handle, const PersonDataRec* rec, char* columns, char* values, int& err);
    // The display line of a row of a set that holds the list columns.
    void displayLine(TovoResultSet* set, int row, char* line);
    // The season-time index of the person rebuilt (after a delete or an undelete).
    [[nodiscard]] bool reindex(char* handle, int& err);
    // Inside the number lock: no active person but the one of except (null for a new person)
    // holds the record's number, or it is the proposal taken meanwhile and the next free one
    // goes into the record. 1081 when another active person holds it. A number of the wrong
    // form is left to the store's own check.
    [[nodiscard]] bool takeNumber(PersonDataRec* rec, const char* except, int& err);

    // The provisional number initNewDataRec proposed last ("" after it was stored).
    std::string proposedNumber_;
};
