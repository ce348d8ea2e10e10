#pragma once
// The heats (tbllbcompritten): pairs with their final and lap times and status codes. The
// control attaches itself (setSession), and with a configuration it loads its custom
// status-code names and its manual time mode. Its lists, records and the rest of its
// operations come with the control's own work; this unit holds what the session control
// needs of it.
#include "db/TovoListSets.h"

class TovoClientSession;
class TovoConfig;
class TovoResultSet;
class TovoSessionControl;
class TovoTableManager;

// The status codes that have a three-character name.
constexpr int TOVO_INFO_CODE_COUNT = 10;
// The names used when the configuration holds none (or too short a text): codes 0 to 9.
#define TOVO_DEFAULT_INFO_CODES "FL NF DQ NS OC PB ET MT RS WD "

// What getStatisticsBy counts the heats of.
enum RITSTATISTICS_BY {
    RITSTATISTICS_BY_COMPETITOR = 0,
    RITSTATISTICS_BY_DISTANCE = 1,
    RITSTATISTICS_BY_COMPETITION = 2
};

class TovoRitSessionControl {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = TOVO_KIND_RIT_LIST;

    // All pointers empty except the owner; manual time mode 3; default status-code names.
    explicit TovoRitSessionControl(TovoSessionControl* owner);
    // Deletes the table manager.
    ~TovoRitSessionControl();
    TovoRitSessionControl(const TovoRitSessionControl&) = delete;
    TovoRitSessionControl& operator=(const TovoRitSessionControl&) = delete;

    // Keeps both and attaches the table manager; with a configuration it loads the custom
    // status-code names (loadInfoCodes, its error dropped) and then calls updateConfig.
    void setSession(TovoClientSession* session, TovoConfig* configuration);
    // Rereads "ManualTimeMode" (default 3, stored when missing) into the manual time mode
    // and returns it.
    int updateConfig();
    // The timing mode that counts as manual timing.
    char ManualMode() const { return manualTimeMode; }
    // The ten names of "infocodes" into names (char[10][4]): name i is characters 3i to
    // 3i + 2 of the stored text, the defaults when it is shorter than 28 characters.
    // err 0; always false.
    bool loadInfoCodes(char (*names)[4], int& err);
    // The display name of status code 0 to 9 (three characters, as kept in infoCodes); the
    // empty text for another code. The text belongs to the control.
    char* getCustomCodeNameFor(int code);

    // Deletes a set of the control's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroyRitResultSet(TovoResultSet* set);

    // ---- what the distance and competition controls call ----
    // err and the outputs 0, then the highest crtPairNr, the number of heats and the sum of
    // their crtTimeProfile, over the heats of the competitor, distance or competition of the
    // handle. Another kind of by: true at once. True on failure.
    bool getStatisticsBy(char* handle, int* highestPairNr, int* heatCount, int* timeProfileSum, int& err,
                         RITSTATISTICS_BY by);
    // Deletes the heats of the distance; without includeTimed only those without times.
    bool deleteByDistance(char* distance, bool includeTimed, int& err);
    // Deletes every heat of the competition, heats with times included.
    bool deleteAllRecords(char* competition, int& err);
    // Deletes every heat whose competition no longer exists.
    bool deletePhantomRecords(int& err);

    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;        // attached with the session
    TovoSessionControl* owner;                  // reaches the other members
    TovoTableManager* tableManager;             // owned; key crtID, no sync columns
    char manualTimeMode = 3;                    // 2 or 3, from "ManualTimeMode"
    char infoCodes[TOVO_INFO_CODE_COUNT][4] = {};   // the custom status-code names
};
