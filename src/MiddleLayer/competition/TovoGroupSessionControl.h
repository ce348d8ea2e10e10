#pragma once
// The groups of a competition (tbllbcompgroups).
// Its lists, records and the rest of its operations come with the control's own work;
// this unit holds what the session control needs of it: construction, the attached
// session and configuration with its table manager, and the hand-back of its lists.
#include "db/TovoListSets.h"

class TovoClientSession;
class TovoConfig;
class TovoResultSet;
class TovoSessionControl;
class TovoTableManager;

class TovoGroupSessionControl {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = TOVO_KIND_GROUP_LIST;

    explicit TovoGroupSessionControl(TovoSessionControl* owner);
    // Deletes the table manager.
    ~TovoGroupSessionControl();
    TovoGroupSessionControl(const TovoGroupSessionControl&) = delete;
    TovoGroupSessionControl& operator=(const TovoGroupSessionControl&) = delete;

    // Deletes a set of the control's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroyGroupResultSet(TovoResultSet* set);

    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;        // attached with the session
    TovoSessionControl* owner;                  // reaches the other members and the installation record
    TovoTableManager* tableManager;             // owned; key grpID
};
