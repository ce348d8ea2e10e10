#pragma once
// What a rink's data file may bring to the central database, by the rules of the rulebook
// (files/TovoRinkRulebook.h), before the record controls take the rows over by their own rules.
// A record ID tells the season, node and role that made the row: a row the central database
// does not hold comes only under an ID that the sender made, that is one of the sender's node
// (its SOURCE line, checked against the node register) or of a node registered for its rink in
// an earlier season; a provisional skater carries a number of the sender's node range that no
// other person holds. A refused row is logged with the sender and left out (a provisional
// person of a competition block too); a competition block with a row that is not its
// competition's or the sender's, or with a competitor whose refused person the central office
// does not hold, is left out whole. The rest of the file goes on.
#include "db/TovoInstanceInfo.h"
#include "db/TovoKeyFilter.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class TovoClientSession;
class TovoSessionControl;
struct TovoRinkRule;
struct TovoRinkSender;

class TovoSenderCheck {
public:
    // The sender of the file being imported: on the central database a rink, whose ID ranges
    // are read from the node register and whose provisional range from its node. Anywhere
    // else the check lets everything pass. True on failure (err 5).
    [[nodiscard]] bool prepare(TovoSessionControl* owner, TovoClientSession* session, const TovoInstanceInfoStruct& sender,
                               int& err);
    void clear();

    // Before a table section loaded into the temporary database is taken over (word: the first
    // extra word of its TABLE line): the rows that the rules of its section refuse are logged
    // and marked so that the take-over leaves them out. True on failure.
    [[nodiscard]] bool refuseSectionRows(int tableId, const std::string& word, FILE* importLog, int& err);
    // Before the competition block in the temporary database is taken over: refused when one
    // of its rows is left out by the rules of the block (each logged; code: the competition's
    // code). Its provisional persons are refused row by row as in a section. True on failure.
    [[nodiscard]] bool checkCompetitionBlock(const char* competition, bool& refused, std::string& code, FILE* importLog,
                                             int& err);

private:
    // "(column >> 32) in (...)": the row's ID was made by the sender.
    std::string madeBySender(const std::string& column) const;
    TovoRinkSender rulesSender(const std::string& competition) const;
    // A LeftOut rule: each row it finds is logged and leaves the block out.
    [[nodiscard]] bool leaveOut(const TovoRinkRule& rule, const TovoRinkSender& sender, const std::string& code,
                                FILE* importLog, bool& refused, int& err);

    TovoSessionControl* owner_ = nullptr;
    TovoClientSession* session_ = nullptr;   // null: nothing is checked
    std::string rink_;                       // the sender's rink, as in the log lines
    std::unique_ptr<TovoKeyFilter> made_;    // the high words of the IDs the sender makes
    int zzMin_ = 0, zzMax_ = -1;             // the provisional range of the sender's node
};
