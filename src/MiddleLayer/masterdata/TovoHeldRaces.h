#pragma once
// The races that a competition closed at the central office holds already. Closing a rink's
// competition gives its regular skaters their times under the central office's IDs, and the
// rink's file brings the times of its provisional skaters; a skater merged here stands under
// the person he was merged into. A rink's file that comes after a newer one (or after its
// skater was merged) may bring a race once more, under the rink's ID and the merged person:
// a time of the same competition, distance, day, rink and final time that the central office
// holds live under the person it stands for is that race, and is not taken a second time.
#include <cstdio>
#include <string>

class TovoClientSession;

class TovoHeldRaces {
public:
    // Marks (generation -1) the rink's unsent times in the temporary season times whose race
    // a competition closed here holds already under another record ID, each with a line in
    // the library log and importLog (when given), so that the take-over leaves them out. A
    // race held here that the file deletes does not count. True on failure (err).
    [[nodiscard]] static bool markInTemp(TovoClientSession* session, const std::string& rink, FILE* importLog,
                                         int& err);
};
