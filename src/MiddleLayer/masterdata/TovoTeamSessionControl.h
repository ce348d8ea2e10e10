#pragma once
// The teams (tblteams). The control has no table manager and no owner; the session control
// builds it with a null session and deletes it. Its lists and records come with the
// control's own work; this unit holds what the session control needs of it.

class TovoClientSession;
class TovoConfig;
class TovoResultSet;

class TovoTeamSessionControl {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = 0x78EFAB50;

    TovoTeamSessionControl() = default;
    TovoTeamSessionControl(const TovoTeamSessionControl&) = delete;
    TovoTeamSessionControl& operator=(const TovoTeamSessionControl&) = delete;

    // Deletes a set of the control's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroyTeamResultSet(TovoResultSet* set);

    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* config = nullptr;               // attached with the session; not read
};
