#pragma once
// The season-time index (tblseasontimes_index), derived on every node from the season
// times, the persons and the rinks. It has no virtual operations and no table manager; the
// season-times control reaches it through the session control. Its build and lists come
// with the index's own work; this unit holds what the session control needs of it.
#include "db/TovoListSets.h"

class TovoClientSession;
class TovoConfig;
class TovoResultSet;
class TovoSessionControl;

class TovoSeasonTimeIndexControl {
public:
    // The kind code of the index list set.
    static constexpr int LIST_SET_KIND = TovoSeasonTimeIndexListSet::KIND;

    explicit TovoSeasonTimeIndexControl(TovoSessionControl* owner) : owner(owner) {}
    TovoSeasonTimeIndexControl(const TovoSeasonTimeIndexControl&) = delete;
    TovoSeasonTimeIndexControl& operator=(const TovoSeasonTimeIndexControl&) = delete;

    // Deletes a set of the index's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroySeasonTimeIndexResultSet(TovoResultSet* set);

    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoSessionControl* owner;                  // reaches the heats control
    TovoConfig* configuration = nullptr;        // attached with the session; not read
};
