#pragma once
// The heats in files: the heat section of a competition's block in a data file and its
// take-over from the database the file was loaded into (under the heats' own IDs, or under new
// ones for a competition made anew), and the heat export of every competition (one
// TAB-separated line per heat whose distance exists and has a length, with its distance,
// skater and passing times). The heat control offers these operations and does them through
// this class; the drawing files are TovoDrawingFile's.
#include "competition/TovoRitSessionControl.h"

#include <functional>

class TovoHeatFiles {
public:
    explicit TovoHeatFiles(TovoRitSessionControl& heats);

    // As the heat control's operations of the same names (competition/TovoRitSessionControl.h).
    [[nodiscard]] bool writeToFile(char* competition, void* file, int& err);
    [[nodiscard]] bool duplicateFromTemp(char* competition, TovoClientSession* tempSession, int& err);
    [[nodiscard]] bool duplicateToNewID(char* sourceCompetition, TovoClientSession* sourceSession,
                                        char* newCompetition, long long* newDistanceIDs, long long* oldDistanceIDs,
                                        int distanceCount, long long* newCompetitorIDs, long long* oldCompetitorIDs,
                                        int competitorCount, int& err);
    [[nodiscard]] bool exportRitten(char* fileName, int& err);

private:
    // The competition's heats listed through a twin bound to from, each read as stored there
    // and handed to store, as one unit; the "Bad duplicate" lines logged.
    [[nodiscard]] bool copyHeatsOf(char* competition, TovoClientSession* from, TovoRitSessionControl::DistanceMode mode,
                                   int& err, const std::function<bool(char* handle, RitDataRec& rec, int& err)>& store);

    TovoRitSessionControl& heats_;
    TovoClientSession* session;
    TovoSessionControl* owner;
};
