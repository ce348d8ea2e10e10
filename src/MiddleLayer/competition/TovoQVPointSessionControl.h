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

    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;        // attached with the session
    TovoTableManager* tableManager;             // owned; key qvpID
};
