#pragma once
// The competitors of a competition (tbllbcompetitors).
// Its lists, records and the rest of its operations come with the control's own work;
// this unit holds what the session control needs of it: construction, the attached
// session and configuration with its table manager, and the hand-back of its lists.
#include "db/TovoListSets.h"

class TovoClientSession;
class TovoConfig;
class TovoResultSet;
class TovoSessionControl;
class TovoTableManager;

// One competitor as it travels between the programs and the library (texts zero-ended, handles
// record IDs in decimal in 80 characters, empty for none). The record carries neither its own
// handle nor the competition: those travel beside it.
struct CompetitorDataRec {
    char cptPersonID[80];
    char cptGroupID[80];          // the competitor's distance set
    int cptStartNumber;
    char cptCategoryID[80];
    char cptClubID[80];
    char cptCountryID[80];
    int cptClass;
    char cptDrawGroup[26];        // one letter per distance of the group, "A" for none
    char cptDrawRankings[26];
    char transponderIDs[4][80];   // stored together in cptTransponderIDs
    int cptTriggerCount;          // the transponder set used for the finish, 1 to 4
    char cptTeamSelection[7];     // "0" or "1" per team member of the person
};

class TovoCompetitorSessionControl {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = TOVO_KIND_COMPETITOR_LIST;

    explicit TovoCompetitorSessionControl(TovoSessionControl* owner);
    // Deletes the table manager.
    ~TovoCompetitorSessionControl();
    TovoCompetitorSessionControl(const TovoCompetitorSessionControl&) = delete;
    TovoCompetitorSessionControl& operator=(const TovoCompetitorSessionControl&) = delete;

    // Deletes a set of the control's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroyCompetitorResultSet(TovoResultSet* set);

    // ---- what the competition control calls ----
    // Deletes every competitor of the competition. True on failure.
    bool deleteAllRecords(char* competition, int& err);
    // Deletes every competitor whose competition no longer exists. True on failure.
    bool deletePhantomRecords(int& err);

    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;        // attached with the session
    TovoSessionControl* owner;                  // reaches the other members and the installation record
    TovoTableManager* tableManager;             // owned; key cptID
};
