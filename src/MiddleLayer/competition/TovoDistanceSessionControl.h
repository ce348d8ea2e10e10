#pragma once
// The distances of a competition (tbllbcompdistances). The control keeps a read cache of
// the distance last read (handle and key), emptied at every session start and stop. Its
// lists, records and the cached record itself come with the control's own work; this unit
// holds what the session control needs of it.
#include "db/TovoListSets.h"
#include "db/TovoTableManager.h"

class TovoClientSession;
class TovoConfig;
class TovoResultSet;
class TovoSessionControl;

class TovoDistanceSessionControl {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = TOVO_KIND_DISTANCE_LIST;

    // Cache empty.
    explicit TovoDistanceSessionControl(TovoSessionControl* owner);
    // Deletes the table manager.
    ~TovoDistanceSessionControl();
    TovoDistanceSessionControl(const TovoDistanceSessionControl&) = delete;
    TovoDistanceSessionControl& operator=(const TovoDistanceSessionControl&) = delete;

    // Empties the read cache (empty handle, key 0).
    void resetCachedDist();

    // Deletes a set of the control's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroyDistanceResultSet(TovoResultSet* set);

    TovoSessionControl* owner;                  // reaches the heats, points-table and competition controls
    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;        // attached with the session; not read
    TovoTableManager* tableManager;             // owned; key cdsID, no sync columns
    char cachedHandle[TOVO_HANDLE_SIZE] = {};   // the handle last read
    int cachedKey = 0;                          // the key that came with it
};
