#pragma once
// The pairs of a distance, read from the heats table. The control has no table manager.
// Its lists come with its own work; this unit holds what the session control needs of it.
#include "db/TovoListSets.h"

class TovoClientSession;
class TovoConfig;
class TovoResultSet;
class TovoSessionControl;

class TovoPairSessionControl {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = TOVO_KIND_PAIR_LIST;

    explicit TovoPairSessionControl(TovoSessionControl* owner) : owner(owner) {}
    TovoPairSessionControl(const TovoPairSessionControl&) = delete;
    TovoPairSessionControl& operator=(const TovoPairSessionControl&) = delete;

    // Deletes a set of the control's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroyPairResultSet(TovoResultSet* set);

    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;        // attached with the session
    TovoSessionControl* owner;                  // reaches the heats and distance controls
};
