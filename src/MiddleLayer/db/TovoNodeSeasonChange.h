#pragma once
// The central office's season change for the nodes of its rinks. The register of nodes is
// kept per season, and a rink's record IDs name the season and node number that made them;
// so each rink's node is registered for the new season under the number it serves with (the
// owner and address of its registration before taken over), and its node record names that
// registration. The rows a rink makes in the new season are then known as the rink's by the
// register even after the season after it has begun: a rink that moves on a season late
// still sends them.
#include <string>
#include <vector>

class TovoClientSession;
class TovoConfig;

class TovoNodeSeasonChange {
public:
    struct Carried {
        int registered = 0;                 // nodes registered for the season now
        std::vector<std::string> clashes;   // rinks (by code) whose number the season has for another rink
    };
    // Every rink's node that names a season before this one, in one transaction. A number
    // that the season has registered for another rink is left as it is and named. True on
    // failure (err); nothing is changed then.
    [[nodiscard]] static bool carryInto(TovoClientSession* session, TovoConfig* config, int season, Carried& carried,
                                        int& err);
};
