#pragma once
// The persons whose season-time index rows a synchronisation import may change, noted while the
// import takes its sections over, so that its end rebuilds only their rows and the index is
// still the one a whole rebuild would make: the cost follows the file, not the database.
//
// A person's rows are made of the person's live season times, the person's home rink and
// deleted flag, and the code and country of each rink of those times; what may change one of
// them is noted before (and, for season times, after) each take-over:
//   - persons: every imported person and, where a central DELTA replaces this rink's rows from
//     its first generation on, every live person from that generation on;
//   - season times: the persons of the imported times and of their live twins before and after
//     the merge and, on that DELTA, of the live times from its generation on;
//   - ice rinks (where they are taken over): a rink whose code or country the take-over
//     changes, adds or removes changes the rows of everybody who skated there: everything;
//   - a competition block: its competitors' persons and its persons.
// A database without a role replaces its persons and times whole: everything. The list is a
// table of the live session's own, so that its rows are undone with the step they belong to.
// The other writers keep the index themselves (a change of a time, of a person's home rink, of
// a rink's code or country rebuilds the rows it touches), so that the rows of the persons an
// import does not touch are already those of a whole rebuild.
#include "masterdata/TovoSeasonTimesSessionControl.h"

#include <string>

class TovoClientSession;
class TovoSessionControl;
struct TovoInstanceInfoStruct;

class TovoSeasonTimeIndexScope {
public:
    explicit TovoSeasonTimeIndexScope(TovoSessionControl* owner) : owner(owner) {}
    // The list dropped.
    ~TovoSeasonTimeIndexScope();
    TovoSeasonTimeIndexScope(const TovoSeasonTimeIndexScope&) = delete;
    TovoSeasonTimeIndexScope& operator=(const TovoSeasonTimeIndexScope&) = delete;

    // Before the take-over of a table section of the temporary database (the import's words of
    // the TABLE line and the sender), and after it. A note that fails counts as everything.
    void noteBeforeTakeOver(int tableId, const char* word1, const char* word2, const TovoInstanceInfoStruct* sender);
    void noteAfterTakeOver(int tableId);
    // Before a competition block of the temporary database is taken over.
    void noteCompetitionBlock();
    // The persons with a time on the rink (its code or country changes).
    void noteTimesOnRink(const char* rink);

    // At the import's end: the rows of the noted persons rebuilt; all rows when everything was
    // noted or the noted persons are a quarter of all persons or more (a whole read is then the
    // cheaper). Nothing noted: nothing rebuilt. The list is emptied. True when err is not 0.
    [[nodiscard]] bool rebuild(int& err, TovoProgressFunc progress);

private:
    TovoClientSession* session() const;
    int role() const;
    // REPLACE INTO the list SELECT column FROM from [WHERE where]; the list made at the first.
    void note(const std::string& column, const std::string& from, const std::string& where = "");
    // A table of the temporary database, qualified.
    std::string imported(int tableId) const;
    // The imported rows of the table STRAIGHT_JOIN their live twins by key (merg, prim).
    std::string withLiveTwins(int keyField) const;

    TovoSessionControl* owner;
    bool open_ = false;   // the list exists
    bool all_ = false;    // every person's rows
};
