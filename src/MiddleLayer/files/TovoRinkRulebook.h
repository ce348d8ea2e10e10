#pragma once
// What an ice rink's transfer file may bring to the central office, section by section and
// column by column, and what the central office does with each column it keeps: the one table
// that the import goes by. A rink speaks for its own rows alone: its members' changes, its own
// provisional skaters, users, track records and times, and its own competitions with their
// rows. Every rule names the columns it speaks for; together they name every column that the
// central office keeps of a section (kept), so a column is never taken on trust.
//
// Most rules are applied by the sender check (files/TovoSenderCheck.h) to the rows loaded into
// the temporary database, before the record control takes the section or the block over: a
// refused row is logged with the rink and the row and marked so that the take-over leaves it
// out, a row of a block that is not the rink's leaves the block out whole. The others are part
// of the take-over itself (appliedBy names it); the table states them all the same, so that
// the reader finds here what the central office does with every column.
#include "db/TovoRecordControl.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class TovoClientSession;
class TovoSessionControl;

// The sections of a rink's file, in the order in which the import meets them (a competition
// block's rows in the order of its rules).
enum class TovoRinkSection {
    PersonChanges,        // tblpersons MODIFIED: changes to the rink's members
    SeasonTimeChanges,    // tblseasontimes MODIFIED: times of the rink's persons
    UserChanges,          // tblusers: the rink's own users
    RecordChanges,        // tblallrecordtimes: the rink's track records
    CompetitionLog,       // tbllbcompetitions_log: the competitions the rink has had back
    Competition,          // a competition block: its tbllbcompetitions row
    Distances,            // ... and its rows of tbllbcompdistances
    Groups,               // tbllbcompgroups
    Competitors,          // tbllbcompetitors
    Heats,                // tbllbcompritten
    PointsTables,         // tbllbcompqvpoints
    ProvisionalPersons    // tblpersons ZZ: the provisional skaters of the competition
};

// What the central office does with the rows a rule finds.
enum class TovoRinkRuling {
    Refused,      // left out, with a line naming the rink and the row
    Held,         // held here already in the form the central office gave it: left out, told as held
    LeftOut,      // the competition block of the row is left out whole
    Stamped,      // taken with the central office's own value in the rule's columns
    PassedOver    // brings nothing the central office takes: left out without a line
};

// The highest sync age that the central office takes from a rink's row: room above it for a
// million changes of its own (1000 each) before the column's end.
constexpr long long TOVO_RINK_SYNC_AGE_MAX = 1000000000;

// The sending rink as the rules see it.
struct TovoRinkSender {
    TovoClientSession* session = nullptr;
    std::string rink;                                      // its record ID
    std::function<std::string(const std::string&)> made;   // "the record ID (expression) was made by it"
    int zzMin = 0, zzMax = -1;                             // its node's provisional range
    std::string competition;                               // a block's competition (its handle)
};

struct TovoRinkRule {
    TovoRinkSection section;
    const char* name;             // short, as the tests and the lines of the rulebook name it
    std::vector<int> columns;     // the kept columns whose values the rule speaks for
    TovoRinkRuling ruling;
    const char* why;              // the reason in the lines; for Stamped and PassedOver what is done
    const char* appliedBy;        // null: the sender check; else the take-over that applies the rule
    // The rows the rule finds (over merg, the imported row, prim, its live twin, and the joins).
    std::function<std::string(const TovoRinkSender&)> rows;
    std::function<std::string(const TovoRinkSender&)> joins;   // further " LEFT JOIN ...", or null
    // A test of the library's own over the rows found, reading the columns listed (or null).
    std::vector<int> tested;
    std::function<bool(TovoResultSet* rows, int row)> refusedRow;
    // A rule that a record control's own operation applies, in its turn (or null).
    std::function<bool(TovoSessionControl* owner, const TovoRinkSender& sender, FILE* importLog, int& err)> apply;
};

struct TovoRinkSectionRules {
    TovoRinkSection section;
    const char* name;
    int tableId;
    bool inBlock;             // a row of a competition block
    const char* what;         // the kind of row in the lines ("person")
    int labelField;           // the column shown beside the key
    int syncAgeField, syncGenerationField;   // -1 for a table without them
    std::vector<int> kept;    // every column the central office keeps of the section
};

class TovoRinkRulebook {
public:
    // Every rule, in the order the sender check applies them.
    static const std::vector<TovoRinkRule>& rules();
    static const std::vector<TovoRinkSectionRules>& sections();
    static const TovoRinkSectionRules& section(TovoRinkSection section);
    // The section of a rink's table section outside the competition blocks (by its table);
    // false for a table the central office takes nothing of.
    static bool sectionOf(int tableId, TovoRinkSection& out);

    // The refusal of a Refused or Held rule for the sender.
    static TovoRefusal refusal(const TovoRinkRule& rule, const TovoRinkSender& sender);
    // Applies a Refused or Held rule to the rows of its section in the temporary database: each
    // row it finds logged (also into importLog when given) and marked -1, so that the take-over
    // leaves it out (through the operation of owner's control that the rule names, when it
    // names one). True on failure (err).
    [[nodiscard]] static bool refuseRows(const TovoRinkRule& rule, const TovoRinkSender& sender, TovoSessionControl* owner,
                                         FILE* importLog, int& err);
    // The same for every rule of the section that the sender check applies, in their order.
    [[nodiscard]] static bool refuseSection(TovoRinkSection section, const TovoRinkSender& sender,
                                            TovoSessionControl* owner, FILE* importLog, int& err);
};
