#pragma once
// The marks that a heat's valid time earns: the personal-best mark, when the time is at most
// the skater's best on that length before the distance (the indexed personal best, or a faster
// valid time on an earlier distance of the competition), and the code of the first public
// record (world, national, track) that the time sets in its competition, or "???" for a time
// more than 10 % faster than a world record that applies. Worked out for one heat or a whole
// distance, from the database or from a snapshot of the competition's rows, and stored where
// they changed. The heat control offers these operations and does them through this class.
#include "competition/TovoRitSessionControl.h"

#include <string>
#include <utility>
#include <vector>

class TovoRecordCandidacy {
public:
    explicit TovoRecordCandidacy(TovoRitSessionControl& heats);

    // As the heat control's operations of the same names (competition/TovoRitSessionControl.h).
    [[nodiscard]] bool getPBuntillDistance(char* competition, char* person, char* distance,
                                           SeasonTimeIndexedDataRec& best, SeasonTimeIndexedDataRec& work, int& err);
    [[nodiscard]] bool getPBuntillDistance(TovoCompetitionSnapshot& data, const char* person, const char* distance,
                                           SeasonTimeIndexedDataRec& best, SeasonTimeIndexedDataRec& work, int& err);
    [[nodiscard]] bool isCandidateForPublicRecord(RitDataRec* rec, char* heatHandle, RecordTimeDataRec* record,
                                                  char* competition, int& err);
    [[nodiscard]] bool isCandidateForPublicRecord(TovoCompetitionSnapshot& data, const RitDataRec* rec,
                                                  const char* heatHandle, const RecordTimeDataRec* record, int& err);
    [[nodiscard]] bool checkForPublicRecords(RitDataRec* rec, char* heatHandle, char* competition, int distance,
                                             ENUM_GENDER gender, int age, char* nationality, int& err);
    [[nodiscard]] bool checkForPublicRecords(TovoCompetitionSnapshot& data, RitDataRec* rec, const char* heatHandle,
                                             int distance, ENUM_GENDER gender, int age, const char* nationality,
                                             int& err);
    [[nodiscard]] bool updateRecordFlags(RitDataRec* rec, char* heatHandle, char* competition, int& err);
    [[nodiscard]] bool updateRecordFlags(TovoCompetitionSnapshot& data, RitDataRec* rec, const char* heatHandle,
                                         int& err);
    [[nodiscard]] bool modifyRecordFlags(RitDataRec* rec, char* heatHandle, int& err);
    [[nodiscard]] bool updateRecordFlagsForDist(char* distance, int& err);
    [[nodiscard]] bool updateRecordFlagsForDist(TovoCompetitionSnapshot& data, const char* distance, int& err);
    [[nodiscard]] bool marksOfDistance(TovoCompetitionSnapshot& data, const char* distance,
                                       std::vector<std::pair<std::string, RitDataRec>>& changed, int& err);
    [[nodiscard]] bool storeMarks(const std::vector<std::pair<std::string, RitDataRec>>& heats, int& err);

private:
    TovoClientSession* session;
    TovoSessionControl* owner;
    TovoTableManager* tableManager;
};
