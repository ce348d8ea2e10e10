#pragma once
// The competition log (tbllbcompetitions_log): which competition was closed where and when.
// The control has no table manager. Its lists and records come with the log's own work;
// this unit holds what the session control needs of it.
#include "db/TovoListSets.h"

class TovoClientSession;
class TovoConfig;
class TovoResultSet;
class TovoSessionControl;

class TovoCompetitionLogSessionControl {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = TovoCompetitionLogListSet::KIND;

    explicit TovoCompetitionLogSessionControl(TovoSessionControl* owner) : owner(owner) {}
    TovoCompetitionLogSessionControl(const TovoCompetitionLogSessionControl&) = delete;
    TovoCompetitionLogSessionControl& operator=(const TovoCompetitionLogSessionControl&) = delete;

    // Deletes a set of the control's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroyCompetitionLogResultSet(TovoResultSet* set);

    TovoSessionControl* owner;                  // reaches the other members and the installation record
    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;        // attached with the session
};
