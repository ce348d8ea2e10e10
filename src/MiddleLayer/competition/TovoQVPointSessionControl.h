#pragma once
// The points tables of a competition (tbllbcompqvpoints). Constructed without arguments.
// Its lists, records and the rest of its operations come with the control's own work;
// this unit holds what the session control needs of it: construction, the attached
// session and configuration with its table manager, and the hand-back of its lists.
#include "db/TovoListSets.h"

class TovoClientSession;
class TovoConfig;
class TovoResultSet;
class TovoTableManager;

// Error codes of the points-table look-ups.
constexpr int TOVO_ERR_POINTS_TABLE_NOT_FOUND = 1047;
constexpr int TOVO_ERR_POINTS_TABLE_NOT_UNIQUE = 1048;
constexpr int TOVO_ERR_POINTS_TABLE_SHORT = 1049;   // fewer points than the table's size

// Places a points table holds at the most: its code of 255 characters has room for no more
// numbers. The arrays handed to getPointsTableFromHandle hold this many entries.
constexpr int TOVO_MAX_POINTS_PLACES = 128;

class TovoQVPointSessionControl {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = TovoQVPointListSet::KIND;

    TovoQVPointSessionControl();
    // Deletes the table manager.
    ~TovoQVPointSessionControl();
    TovoQVPointSessionControl(const TovoQVPointSessionControl&) = delete;
    TovoQVPointSessionControl& operator=(const TovoQVPointSessionControl&) = delete;

    // Deletes a set of the control's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroyQVPointResultSet(TovoResultSet* set);

    // ---- what the distance control calls ----
    // The points of places 1 to n of the table with the handle into points
    // (TOVO_MAX_POINTS_PLACES entries): count = qvpTableSize, the numbers of qvpPointsStr
    // (characters other than digits separate them). No such table: count 0, 1047 (1048
    // several); fewer numbers than the size: count = those found, 1049. True on failure.
    bool getPointsTableFromHandle(char* handle, int* points, int& count, int spare, int& err);

    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;        // attached with the session
    TovoTableManager* tableManager;             // owned; key qvpID
};
