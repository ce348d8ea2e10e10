#pragma once
// A provisional person that the central office merged into another person stays as a row of
// its own: deactivated, its number kept, its member list naming the kept person alone
// ("<id>;"). So the season times that a rink sends for it later find the kept person, the
// rink's next file does not bring it back as a second active person, its number is never
// handed out again, and the central office's person section carries the merge to the rinks:
// there it is a row with a provisional number, which a rink that knows nothing of merges
// passes over. Such a row is nothing else: a provisional person is always removed for good
// when deleted, never deactivated.
#include <string>
#include <vector>

class TovoClientSession;

class TovoMergedPersons {
public:
    // A merged person and the person it was merged into, as record IDs.
    struct Merge {
        std::string merged;
        std::string kept;
        std::string number;   // the merged person's provisional number
    };

    // The condition that the person row of alias ("" for the bare columns) is a merged one.
    static std::string condition(const char* alias = "");
    // The member list of a person merged into kept.
    static std::string members(const std::string& kept);

    // The merged persons among the rows of "from" (which names the person rows alias) that
    // meet where (may be empty), each once, by record ID. True on failure (err 5).
    [[nodiscard]] static bool list(TovoClientSession* session, const std::string& from, const char* alias,
                     const std::string& where, std::vector<Merge>& out, int& err);
};
