#pragma once
// A person that the central office merged into another person stays as a row of its own:
// deactivated, its number kept, its member list naming the kept person alone ("<id>;"). So
// the season times that a rink sends for it later find the kept person, the rink's next file
// does not bring it back as a second active person, its number is never handed out again,
// and the central office's person section carries the merge to the rinks.
//
// A merged provisional person is deactivated as "1": a provisional person is otherwise
// always removed for good when deleted, never deactivated, so such a row is nothing else; a
// rink that knows nothing of merges passes it over (the rinks take provisional persons only
// with competitions). A merged person with a regular number is deactivated as
// TOVO_PERSON_MERGED, which tells it apart from a team person deactivated by hand whose one
// member happens to be listed; a rink that knows nothing of merges takes it as a deactivated
// person.
#include "db/TovoCondition.h"

#include <string>
#include <vector>

class TovoClientSession;

// prsDeleted of a merged person with a regular number (1: by hand, 2: lapsed).
constexpr int TOVO_PERSON_MERGED = 3;

class TovoMergedPersons {
public:
    // A merged person and the person it was merged into, as record IDs.
    struct Merge {
        std::string merged;
        std::string kept;
        std::string number;   // the merged person's provisional number
    };

    // The condition that the person row of alias ("" for the bare columns) is a merged one.
    static TovoCondition merged(const char* alias = "");
    // The member list of a person merged into kept.
    static std::string members(const std::string& kept);
    // prsDeleted of a person with the number once merged.
    static const char* deletedMark(const char* number);

    // The merged persons among the rows of "from" (which names the person rows alias) that
    // meet where (may be empty), each once, by record ID. True on failure (err 5).
    [[nodiscard]] static bool list(TovoClientSession* session, const std::string& from, const char* alias,
                     const std::string& where, std::vector<Merge>& out, int& err);
};
