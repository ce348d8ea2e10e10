#pragma once
// The season best times (tblseasontimes).
// Its lists, records and the rest of its operations come with the control's own work;
// this unit holds what the session control needs of it: construction, the attached
// session and configuration with its table manager, and the hand-back of its lists.
#include "db/TovoListSets.h"

class TovoClientSession;
class TovoConfig;
class TovoResultSet;
class TovoSessionControl;
class TovoTableManager;

class TovoSeasonTimesSessionControl {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = TOVO_KIND_SEASON_TIMES_LIST;

    explicit TovoSeasonTimesSessionControl(TovoSessionControl* owner);
    // Deletes the table manager.
    ~TovoSeasonTimesSessionControl();
    TovoSeasonTimesSessionControl(const TovoSeasonTimesSessionControl&) = delete;
    TovoSeasonTimesSessionControl& operator=(const TovoSeasonTimesSessionControl&) = delete;

    // Deletes a set of the control's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroySeasonTimesResultSet(TovoResultSet* set);

    // ---- the season times of a person that is removed or merged ----
    // Removes every season time of the person (soft-deleted ones too), then the person's index
    // rows of every distance, as one unit. True on failure (err 5), nothing removed then.
    bool deleteTimesOfPerson(char* person, int& err);
    // Gives every season time of mergedPerson to keptPerson (each moved row's sync age raised,
    // its generation 0), then rebuilds the index of the merged and of the kept person. True
    // when err is not 0.
    bool mergePersonTimes(char* keptPerson, char* mergedPerson, int& err);
    // Rebuilds the season-time index of one person for every distance: the one place where the
    // person operations ask for it (createIndex with the person and distance 0).
    bool reindexPerson(char* person, int& err);

    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;        // attached with the session
    TovoSessionControl* owner;                  // reaches the other members and the installation record
    TovoTableManager* tableManager;             // owned; key sstID
};
