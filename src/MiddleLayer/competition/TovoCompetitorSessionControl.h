#pragma once
// The competitors of a competition (tbllbcompetitors).
// Its lists, records and the rest of its operations come with the control's own work;
// this unit holds what the session control needs of it: construction, the attached
// session and configuration with its table manager, and the hand-back of its lists.

class TovoClientSession;
class TovoConfig;
class TovoResultSet;
class TovoSessionControl;
class TovoTableManager;

class TovoCompetitorSessionControl {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = 0x78EFAB4A;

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
    TovoConfig* config = nullptr;               // attached with the session
    TovoSessionControl* owner;                  // reaches the other members and the installation record
    TovoTableManager* tableManager;             // owned; key cptID
};
