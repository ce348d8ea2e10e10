#pragma once
// What a rink's data file may bring to the central database, told by the record IDs and merge
// marks of its rows, before the record controls take the rows over by their own rules (which
// look at the live copies). A record ID tells the season, node and role that made the row: a
// row the central database does not hold comes only under an ID that the sender made, that is
// one of the sender's node (its SOURCE line, checked against the node register) or of a node
// registered for its rink in an earlier season. And a rink's person row never carries a merge:
// persons are merged at the central office only. A refused row is logged with the sender and
// left out (a provisional person of a competition block too); a competition block whose
// competition, distances, groups, competitors, heats or points tables are refused is left out
// whole. The rest of the file goes on.
#include "db/TovoInstanceInfo.h"
#include "db/TovoKeyFilter.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class TovoClientSession;
class TovoSessionControl;

class TovoSenderCheck {
public:
    // The sender of the file being imported: on the central database a rink, whose ID ranges
    // are read from the node register. Anywhere else the check lets everything pass. True on
    // failure (err 5).
    [[nodiscard]] bool prepare(TovoSessionControl* owner, TovoClientSession* session, const TovoInstanceInfoStruct& sender,
                               int& err);
    void clear();

    // Before a table section loaded into the temporary database is taken over (word: the first
    // extra word of its TABLE line): the rows it would add that the sender did not make, and
    // the person rows that claim a merge, are logged and marked so that the take-over leaves
    // them out. True on failure.
    [[nodiscard]] bool refuseSectionRows(int tableId, const std::string& word, FILE* importLog, int& err);
    // Before the competition block in the temporary database is taken over: refused when the
    // competition is new here and its ID is not the sender's, or when a row of its distances,
    // groups, competitors, heats or points tables is neither held here in that competition nor
    // made by the sender (each logged; code: the competition's code). Its provisional persons
    // are refused row by row as in a person section. True on failure.
    [[nodiscard]] bool checkCompetitionBlock(const char* competition, bool& refused, std::string& code, FILE* importLog,
                                             int& err);

private:
    // "(column >> 32) in (...)": the row's ID was made by the sender.
    std::string madeBySender(const std::string& column) const;
    [[nodiscard]] bool refusePersons(bool provisional, FILE* importLog, int& err);
    [[nodiscard]] bool refuseBlockRows(int keyField, int competitionField, const char* what,
                                       const std::string& competition, const std::string& code, FILE* importLog,
                                       bool& refused, int& err);

    TovoClientSession* session_ = nullptr;   // null: nothing is checked
    std::string rink_;                       // the sender's rink, as in the log lines
    std::unique_ptr<TovoKeyFilter> made_;    // the high words of the IDs the sender makes
};
