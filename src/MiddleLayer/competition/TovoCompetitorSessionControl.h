#pragma once
// The competitors of a competition (tbllbcompetitors): one person entered in one competition
// with start number, group, category, club, country, class, draw groups and rankings per
// distance of the group, up to four transponder sets with the one used for the finish, and
// the team members who ride along.
//
// Draw-group codes hold one letter per distance of the competitor's group, in the order of the
// group's distance list: "A" none (0), "B" 1 ... "Z" 25; trailing "A" letters are not stored.
// The bulk operations (renumbering, handing out transponder sets, removing competitors) run as
// one unit: a failure part-way leaves every competitor as it was.
#include "competition/TovoCompetitorFile.h"
#include "db/TovoCompetitorListSet.h"
#include "db/TovoCompetitorRecord.h"
#include "db/TovoCondition.h"
#include "db/TovoSessionGUIInterface.h"
#include "db/TovoTableManager.h"
#include "masterdata/TovoGender.h"
#include "masterdata/TovoPersonSessionControl.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TovoClientSession;
class TovoConfig;
class TovoResultSet;
class TovoSessionControl;

// Transponder sets a competitor carries at the most.
constexpr int TOVO_MAX_COMPETITOR_SETS = 4;
// Letters of a draw-group or draw-ranking code at the most.
constexpr int TOVO_MAX_DRAW_POSITIONS = 25;

// A competitor's record with its person's (getCptrAndPersRecord).
struct TovoCompetitorAndPerson {
    CompetitorDataRec competitor;
    PersonDataRec person;
};

// Error codes of the competitor control.
constexpr int TOVO_ERR_COMPETITOR_NOT_FOUND = 1032;
constexpr int TOVO_ERR_COMPETITOR_NOT_UNIQUE = 1033;
constexpr int TOVO_ERR_START_NUMBER_NOT_FOUND = 1034;
constexpr int TOVO_ERR_START_NUMBER_NOT_UNIQUE = 1035;
// The transponder sets in use do not cover what the distribution asks.
constexpr int TOVO_ERR_TOO_FEW_SETS = -1;

// Room for a list line (getListInfo) and a name line (getName); longer lines are cut there.
constexpr int TOVO_COMPETITOR_LINE_SIZE = 256;
constexpr int TOVO_COMPETITOR_NAME_SIZE = 128;
// Room for the extra item of the six-argument getName.
constexpr int TOVO_COMPETITOR_EXTRA_SIZE = 80;

class TovoCompetitorSessionControl : public TovoSessionGUIInterface {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = TOVO_KIND_COMPETITOR_LIST;

    explicit TovoCompetitorSessionControl(TovoSessionControl* owner);
    ~TovoCompetitorSessionControl() override;

    // ---- virtual operations in slot order ----
    // The full getList with the distance handle (a count of 1 unless it is empty or "0"); no
    // club. True when the query was refused.
    [[nodiscard]] bool getList(TovoResultSet** list, int& count, int listMode, int& err, char* competition,
                 char* distance) override;
    // The row's line (TOVO_COMPETITOR_LINE_SIZE bytes): start number, name; line form 0 with
    // group, club code, category code and class in fixed columns, line form 1 without the
    // reference number. 6 for a set of another kind.
    [[nodiscard]] bool getListInfo(TovoResultSet* list, char* line, int row, int lineForm, int& err) override;
    // The row whose cptID is the handle, -1 when none (6 for another kind).
    int getIndexOfHandle(TovoResultSet* list, char* handle, int& err) override;
    // The start number is used in the competition.
    [[nodiscard]] virtual bool nrExists(char* competition, int startNumber, int& err);
    // The row's handle, then the stored row.
    [[nodiscard]] virtual bool getRecord(TovoResultSet* list, CompetitorDataRec* rec, int row, int ignored, int& err);
    // 1032 none, 1033 several (rec untouched then).
    [[nodiscard]] virtual bool getRecordFromHandle(CompetitorDataRec* rec, char* handle, int ignored, int& err);
    // Start number in four, two blanks, the person's name (TOVO_COMPETITOR_NAME_SIZE bytes).
    [[nodiscard]] virtual bool getName(char* line, char* handle, int withRefNo, int& err);
    // The same, and the item of extraKind into extra (TOVO_COMPETITOR_EXTRA_SIZE bytes).
    [[nodiscard]] virtual bool getName(char* line, char* handle, int withRefNo, char* extra, int extraKind, int& err);
    // Slot index (0 to 3) of the row's competitor in a list that holds cptTransponderIDs;
    // a row or index outside: true, handle untouched. err is not written.
    [[nodiscard]] virtual bool getTransponderHandleFromSet(TovoResultSet* list, int row, int index, int& err, char* handle);
    // The start number; 0 for an empty handle (err 0) and on 1032 or 1033.
    virtual int getNo(char* handle, int& err);
    // The competitor with the start number and its person's reference number (8 bytes):
    // 1034 none, 1035 several. True when handle is empty.
    [[nodiscard]] virtual bool getHandleFromStartNo(char* handle, char* natRefNo, char* competition, int startNumber,
                                      int& err);
    // The competitor of the person with the number, the lowest start number first; 1032 none.
    [[nodiscard]] virtual bool getHandleFromNatRefNo(char* handle, char* competition, char* natRefNo, int& err);
    // A new record ID into handle, the insert, the row read back.
    [[nodiscard]] virtual bool createNewRecord(char* handle, CompetitorDataRec* rec, char* competition, int ignored, int& err);
    // The handle form, then the competition's mode-0 list into *list with index the new row
    // ("Bad storage" line, index 0 and true when it is not in it).
    [[nodiscard]] virtual bool createNewRecord(TovoResultSet** list, int& count, int& index, char* competition,
                                 CompetitorDataRec* rec, int ignored, int& err);
    // Every column but cptID and cptCompetitionID onto the row's competitor.
    [[nodiscard]] virtual bool modifyRecord(TovoResultSet* list, CompetitorDataRec* rec, int row, int ignored, int& err);
    // The row's competitor with all its heats, timed ones too, as one unit.
    [[nodiscard]] virtual bool deleteRecord(TovoResultSet* list, int row, int& err);
    // The letters into values (arrays of at least 25 entries); count = the longer code.
    [[nodiscard]] virtual bool decodeDrawingGroups(CompetitorDataRec* rec, int* groups, int* rankings, int& count);
    // The values 0 to 25 as letters "A" to "Z", trailing "A" letters dropped; count is clamped
    // to 0 to 25. A value outside 0 to 25 is refused: true, both codes as they were.
    [[nodiscard]] virtual bool encodeDrawingGroups(CompetitorDataRec* rec, int* groups, int* rankings, int count);
    // The person is a competitor of the competition.
    [[nodiscard]] virtual bool personExists(char* competition, char* person, int& err);
    [[nodiscard]] virtual bool getHandle(TovoResultSet* list, char* handle, int row, int& err);
    // Number of heats and sum of their crtTimeProfile of the row's competitor.
    [[nodiscard]] virtual bool getRitStatistics(TovoResultSet* list, int row, int* races, int* timedRaces, int& err);
    // Start numbers fromNumber and up renumbered firstNewNumber, + step, ... in their order;
    // 1056 and nothing changed when two would share a number.
    [[nodiscard]] virtual bool renumber(char* competition, int fromNumber, int firstNewNumber, int step, int& err);
    // The person's prsNatRefNr (8 bytes); true when it is empty.
    [[nodiscard]] virtual bool getNatRefNo(char* natRefNo, char* handle, int& err);
    // The highest start number (0 without competitors); true when the query failed.
    [[nodiscard]] virtual bool getLastNo(int* lastNumber, char* competition, int& err);
    // Every field zero or empty, the start number one above the highest of the competition.
    virtual void initNewDataRec(CompetitorDataRec* rec, char* competition);

    // ---- not virtual ----
    // The list of the mode (see the unit's source) of the competition; distances: count
    // handles of 80 bytes, null for none; club: "" for every club. True when the query was
    // refused: err 5 and an empty list.
    [[nodiscard]] bool getList(TovoResultSet** list, int& count, int listMode, int& err, char* competition,
                 char distances[][80], int distanceCount, char* club);
    // COUNT(*) of the competition's competitors; 0 for an empty handle or a refused query.
    int getCompetitorCount(char* competition);
    // The competition's mode-0 list into *list (the one held there before handed back) and the
    // row of the handle into index; true when it is not in it.
    [[nodiscard]] bool getListIndex(TovoResultSet** list, int& count, int& index, char* competition, char* handle, int& err);
    // New record IDs for the records (into handles, when given, in their order), then their
    // inserts in multi-row statements (run it in a transaction: a refusal can leave the rows of
    // the statements before). True on failure.
    [[nodiscard]] bool createNewRecords(const std::vector<CompetitorDataRec>& records, char* competition, int& err,
                          std::vector<std::string>* handles = nullptr);
    // The insert under the given handle (imports keep the competitor's ID).
    [[nodiscard]] bool createNewRecordFromHandle(char* handle, CompetitorDataRec* rec, char* competition, int ignored,
                                   int& err);
    // cptTransponderIDs (the packed slots of rec) of the row's competitor.
    [[nodiscard]] bool modifyTransponderRecord(TovoResultSet* list, CompetitorDataRec* rec, int row, int ignored, int& err);
    // cptTriggerCount of the row's competitor.
    [[nodiscard]] bool modifyTriggerCountRecord(TovoResultSet* list, CompetitorDataRec* rec, int row, int ignored, int& err);
    // Deletes every competitor of the competition (its heats stay).
    [[nodiscard]] bool deleteAllRecords(char* competition, int& err);
    // Deletes a set of the control's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroyCompetitorResultSet(TovoResultSet* set);
    // The competitor's cptPersonID ("" for none); 1032, 1033.
    [[nodiscard]] bool getPersonHandle(char* person, char* handle, int& err);
    // Person, gender (male unless prsGender is 0), age at the season's end and nationality of
    // the competitor's person; true when the person handle is empty.
    [[nodiscard]] bool getPersonInfo(char* person, ENUM_GENDER* gender, int* age, char* nationality, char* handle, int& err);
    // The competitor and its person, with placeholders where either is missing.
    [[nodiscard]] bool getCptrAndPersRecord(PersonDataRec* person, CompetitorDataRec* competitor, char* handle, int& err);
    // getCptrAndPersRecord through the given reads (the control's own, or a snapshot's): a
    // competitor not found gives the person "!" "NO COMPETITOR", a person not found "!"
    // "UNKNOWN PERSON", both false; another failure is true with both records empty. Without
    // readPerson the person stays empty.
    [[nodiscard]] static bool competitorAndPerson(
        const std::function<bool(CompetitorDataRec& rec, int& err)>& readCompetitor,
        const std::function<bool(const char* person, PersonDataRec& rec, int& err)>& readPerson,
        PersonDataRec* person, CompetitorDataRec* competitor, int& err);

    // ---- a whole competition at once ----
    // getName of many competitors at once (their records, their persons, the table of the extra
    // item: a statement each), by the handles as given; extraKind 0 for none.
    [[nodiscard]] bool getNames(const std::vector<std::string>& handles, int withRefNo, int extraKind,
                  std::unordered_map<std::string, TovoListName>& names, int& err);
    // The records of the competitors of the handles, by handle, in one statement.
    [[nodiscard]] bool getRecordsOf(const std::vector<std::string>& handles, std::unordered_map<std::string, CompetitorDataRec>& records,
                      int& err);
    // The name line of a person of a list line: those of all persons of the list are read at the
    // first line (one statement) and kept with the list; null when the read failed (err).
    [[nodiscard]] const TovoListName* personLine(TovoResultSet* list, const char* person, int withRef, int& err);
    // The record of every competitor of the competition by handle, in one statement.
    [[nodiscard]] bool getCompetitionRecords(char* competition, std::unordered_map<std::string, CompetitorDataRec>& records,
                               int& err);
    // The cptCompetitionID of the competitor into competition (TOVO_HANDLE_SIZE bytes); 1032
    // none (""). True when it is empty.
    [[nodiscard]] bool getCompetitionHandle(char* competition, char* competitor, int& err);
    // The record of every person of the competition's competitors by handle, each as the person
    // control's getRecordFromHandle reads it, in one statement. True on failure.
    [[nodiscard]] bool getCompetitionPersons(char* competition, std::unordered_map<std::string, PersonDataRec>& persons,
                               int& err);
    // What getCptrAndPersRecord gives for every competitor of the competition, by handle, in
    // two statements (the competitors, then their persons when one has a person). A competitor
    // whose person is not there has no entry: getCptrAndPersRecord tells it. True on failure.
    [[nodiscard]] bool getCompetitionCptrAndPersRecords(char* competition,
                                          std::unordered_map<std::string, TovoCompetitorAndPerson>& records,
                                          int& err);
    // Deletes every competitor whose competition no longer exists.
    [[nodiscard]] bool deletePhantomRecords(int& err);
    // The suspended skaters of the own rink who have heats without any time in the
    // competition are deleted with their heats; removed = how many. True on failure (nothing
    // deleted then).
    [[nodiscard]] bool removeIllegalCompetitors(int* removed, char* competition, int& err);
    // The competitors of the source competition (read through sourceSession, this database's
    // or the import twin's) copied into the target competition under new record IDs, by start
    // number; a group of oldGroupIDs becomes its newGroupIDs twin. fromPersons: category,
    // club, country and class come from the person (a person the person control refuses is
    // skipped, its entries 0), else the record as read. newIDs and oldIDs get new[] arrays of
    // the pairs in step (the caller deletes them with delete[]). As one unit: a failure
    // copies nothing, leaves both null and copied 0. No competitors: false, nothing written.
    [[nodiscard]] bool duplicateToNewID(char* sourceCompetition, TovoClientSession* sourceSession, char* targetCompetition,
                          long long** newIDs, long long** oldIDs, int& copied, long long* newGroupIDs,
                          long long* oldGroupIDs, int groupCount, bool fromPersons, int& err);
    // The competition's competitors of the temporary database stored here under their own
    // IDs, as one unit.
    [[nodiscard]] bool duplicateFromTemp(char* competition, TovoClientSession* tempSession, int& err);
    // Every column of the competition's competitors as one table section (table id 524288).
    [[nodiscard]] bool writeToFile(char* competition, void* container, int& err);
    // The non-empty slots joined by "," into text (80 bytes).
    void packTransponderHandles(const CompetitorDataRec* rec, char* text);
    // The four slots from a column text (a field cut to 79 characters).
    void unpackTransponderHandles(CompetitorDataRec* rec, const char* text);
    // The sets in use handed to the competitors in start-number order, cycling through them.
    // setsPerCompetitor outside 1 to 4: true, nothing done; no set in use: -1, true.
    [[nodiscard]] bool AutoDistributeTransponders(char* competition, int setsPerCompetitor, int& err);
    // The sets at positions firstIndex to lastIndex of those in use, a block of consecutive
    // sets per competitor; -1 and nothing written when the range holds too few or runs past
    // the sets in use.
    [[nodiscard]] bool DistributeTransponders(char* competition, int setsPerCompetitor, int firstIndex, int lastIndex,
                                int& err);
    // cptTriggerCount of every competitor of the competition.
    [[nodiscard]] bool SetResponderSetForFinish(char* competition, int finishSet, int& err);

    // ---- competitor files (competition/TovoCompetitorFile.h) ----
    // The tab-separated text file of the competition's competitors that have a reference
    // number; the XML file of all of them. True with err 14 when the file cannot be written,
    // 5 when the competitors cannot be read: no file then, an older one stays.
    [[nodiscard]] virtual bool exportToFile(char* competition, char* fileName, int& err);
    [[nodiscard]] virtual bool exportToFileXML(char* competition, char* fileName, int& err);
    // A competitor for every entry of the text or XML file the competition can take, each with
    // the trigger count; one message per entry. True when the file cannot be read (14; 16 an
    // XML file that is not well-formed or breaks off at a number that is none) or an entry
    // ended as "syntax" or could not be stored; err the last failure's code, 0 without one.
    [[nodiscard]] virtual bool importFromFile(char* competition, char* fileName, int& err, ImportMessages& messages,
                                int triggerCount);
    [[nodiscard]] virtual bool importFromFileXML(char* competition, char* fileName, int& err, ImportMessages& messages,
                                   int triggerCount);
    // One line of the text file into entry; true when it gives none. err is not used.
    [[nodiscard]] bool getNextCompetitor(char** cursor, char* end, ImportCompetitor* entry, int defaultStartNr, int& err);
    // The entry as the competition's competitor record; true, with its message, when refused.
    [[nodiscard]] bool convImp2Cptr(ImportCompetitor* entry, CompetitorDataRec* rec, char* competition, int& err,
                      const int number, ImportMessages& messages);

    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;        // attached with the session
    TovoSessionControl* owner;                  // reaches the other members and the installation record
    std::unique_ptr<TovoTableManager> tableManager; // owned; key cptID

private:
    // duplicateToNewID from persons of this database: which competitors may start and their
    // new rows worked out by the server, the new IDs given in list order.
    [[nodiscard]] bool copyFromPersons(char* sourceCompetition, char* targetCompetition, long long** newIDs,
                                       long long** oldIDs, int& copied, long long* newGroupIDs,
                                       long long* oldGroupIDs, int groupCount, int& err);
    // The condition, over a competitor joined with its person, that the person is there and may
    // start: not suspended at the own rink and, where the season asks for it, with the
    // season's code.
    TovoCondition mayStartCondition();
    // The rows of the competitors of the handles in one statement, each handed to visit; with
    // persons, beside the name columns of each one's person (none where it is not there).
    // columns: the competitors' columns to read (-1 ended), null for every one of the record.
    [[nodiscard]] bool readRecordsOf(const std::vector<std::string>& handles, bool withPersons, int& err,
                       const std::function<void(TovoResultSet* set, int row)>& visit,
                       const int* columns = nullptr);
    // The distributions' common part, as one unit: the competition's competitors in
    // start-number order and the sets in use; check refuses a distribution that the counts do
    // not allow (true, err set), position gives the position of competitor r's slot s.
    [[nodiscard]] bool distribute(char* competition, int setsPerCompetitor, int& err,
                    const std::function<bool(int competitors, int sets, int& err)>& check,
                    const std::function<int(int competitor, int slot, int sets)>& position);
};
