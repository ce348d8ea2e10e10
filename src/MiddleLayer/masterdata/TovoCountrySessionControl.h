#pragma once
// The countries (tblcountries), one of the simple master-data controls: no owner, no other control called.
// Its lists, records and the rest of its operations come with the control's own work;
// this unit holds what the session control needs of it: construction, the attached
// session and configuration with its table manager, and the hand-back of its lists.

class TovoClientSession;
class TovoConfig;
class TovoResultSet;
class TovoTableManager;

class TovoCountrySessionControl {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = 0x78EFAB4D;

    TovoCountrySessionControl();
    // Deletes the table manager.
    ~TovoCountrySessionControl();
    TovoCountrySessionControl(const TovoCountrySessionControl&) = delete;
    TovoCountrySessionControl& operator=(const TovoCountrySessionControl&) = delete;

    // Deletes a set of the control's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroyCountryResultSet(TovoResultSet* set);

    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* config = nullptr;               // attached with the session
    TovoTableManager* tableManager;             // owned; key cntID
};
