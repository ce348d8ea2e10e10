#pragma once
// The classification of a competition. Built in place by the session control with the
// owner set and no session. The classification itself comes with its own work; this unit
// holds what the session control needs of it.
#include "db/TovoListSets.h"

class TovoClientSession;
class TovoConfig;
class TovoResultSet;
class TovoSessionControl;

class TovoOutcomeSessionControl {
public:
    // The kind code of the computed classification set.
    static constexpr int RESULT_SET_KIND = TOVO_KIND_OUTCOME;

    explicit TovoOutcomeSessionControl(TovoSessionControl* owner) : owner(owner) {}
    TovoOutcomeSessionControl(const TovoOutcomeSessionControl&) = delete;
    TovoOutcomeSessionControl& operator=(const TovoOutcomeSessionControl&) = delete;

    // Deletes a classification set; a set of another kind is left alone and, while a
    // session is attached, logged. Null does nothing.
    void destroyOutcomeResultSet(TovoResultSet* set);

    TovoSessionControl* owner;                  // reaches the distance, points-table and category controls
    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;        // attached with the session
};
