#pragma once
// The teams (tblteams): a number and a name each. Persons may belong to a team; competitor
// lists and reports print its name beside a skater. The simplest record control: the table
// has no deleted flag and no sync columns, and the control has no table manager and no
// owner. Rows are removed when deleted, changes go to the table through its query
// factories, and the table travels between nodes whole.
#include "db/TovoListSets.h"
#include "db/TovoSessionGUIInterface.h"
#include "db/TovoTableManager.h"

#include <string>
#include <unordered_map>

class TovoClientSession;
class TovoConfig;
class TovoResultSet;

// A team as it crosses the library boundary. The record carries no ID; the key travels beside
// it as a handle.
struct TeamDataRec {
    int tmsTeamNr;
    char tmsTeamName[26];
};

// Error codes of the team look-ups.
constexpr int TOVO_ERR_TEAM_NOT_FOUND = 1022;
constexpr int TOVO_ERR_TEAM_NOT_UNIQUE = 1023;

// Room for a display line: the number in five characters and the name (25).
constexpr int TOVO_TEAM_LINE_SIZE = 80;
// Room for a team name.
constexpr int TOVO_TEAM_NAME_SIZE = 26;

class TovoTeamSessionControl : public TovoSessionGUIInterface {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = TovoTeamListSet::KIND;

    TovoTeamSessionControl() = default;

    // ---- virtual operations in slot order (slot 2, getIndexOfHandle, is the base's: -1) ----
    // Columns tmsID, number, name ordered by number; mode 2: the team of handle sel1; any other
    // mode: every team. Always false: a refused query shows only in err (5, empty set).
    [[nodiscard]] bool getList(TovoResultSet** set, int& count, int listMode, int& err, char* sel1,
                 char* sel2) override;
    // The number, blanks up to the sixth character (a longer number is cut to five digits),
    // then the name, into line (TOVO_TEAM_LINE_SIZE bytes). 6 for a set of another kind.
    [[nodiscard]] bool getListInfo(TovoResultSet* set, char* line, int row, int width, int& err) override;
    // The row's line, then its tmsID into handle; true (handle untouched) when the line failed.
    [[nodiscard]] virtual bool getListInfoHandle(TovoResultSet* set, int row, char* line, char* handle, int& err);
    // The row's tmsID; 6 for a set of another kind.
    [[nodiscard]] virtual bool getHandle(TovoResultSet* set, char* handle, int row, int& err);
    // Team numbers are never tested for uniqueness: false, nothing touched.
    [[nodiscard]] virtual bool nrExists(int number, int& err);
    [[nodiscard]] virtual bool getRecord(TovoResultSet* set, TeamDataRec* rec, int row, int spare, int& err);
    // The team of handle. 1022 none, 1023 several, 5 refused; rec untouched on error.
    [[nodiscard]] virtual bool getRecordFromHandle(TeamDataRec* rec, char* handle, int spare, int& err);
    // A new record ID into handle (TOVO_HANDLE_SIZE bytes), the insert, then the row read
    // back (11 and the "Bad storage" line when it is not there).
    [[nodiscard]] virtual bool createNewRecord(char* handle, TeamDataRec* rec, int spare, int& err);
    // Number and name onto the team of the row.
    [[nodiscard]] virtual bool modifyRecord(TovoResultSet* set, TeamDataRec* rec, int row, int spare, int& err);
    // Removes the team of the row.
    [[nodiscard]] virtual bool deleteRecord(TovoResultSet* set, int row, int& err);

    // ---- not virtual ----
    // The team's name (TOVO_TEAM_NAME_SIZE bytes). 1022 none.
    [[nodiscard]] bool getNameFromHandle(char* name, char* handle, int& err);
    // The row of id read back into handle; 11 unless exactly one.
    [[nodiscard]] bool getList1pk(char* handle, long long id, int& err);
    // The insert under the given handle (imports store a team under its own ID).
    [[nodiscard]] bool createNewRecordFromHandle(char* handle, TeamDataRec* rec, int spare, int& err);
    // Deletes a set of the control's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroyTeamResultSet(TovoResultSet* set);
    // Every team as one table section of a data file.
    [[nodiscard]] bool writeToFile(void* file, int& err);
    // Replaces the live table by the imported one, all or nothing.
    [[nodiscard]] bool duplicateFromTemp(TovoClientSession* tempSession, int& err);

    // ---- fields, in order ----
    // Every team by handle, each as getRecordFromHandle reads it, in one statement (for the
    // work that looks up many). True on failure.
    [[nodiscard]] bool getAllRecords(std::unordered_map<std::string, TeamDataRec>& records, int& err);

    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;        // attached with the session; not read
};
