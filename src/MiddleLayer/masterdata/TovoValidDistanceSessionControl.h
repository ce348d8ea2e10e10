#pragma once
// The valid distances (tblvaliddistances): the lengths a race may have. The table has no
// key column, so the control has no table manager and no handles; it attaches itself
// (setSession) and keeps a cache of all valid lengths. Its lists and records come with the
// control's own work; this unit holds what the session control needs of it.

class TovoClientSession;
class TovoConfig;
class TovoResultSet;

class TovoValidDistanceSessionControl {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = 0x78EFAB51;

    // Session and cache empty.
    TovoValidDistanceSessionControl() = default;
    // Empties the cache.
    ~TovoValidDistanceSessionControl();
    TovoValidDistanceSessionControl(const TovoValidDistanceSessionControl&) = delete;
    TovoValidDistanceSessionControl& operator=(const TovoValidDistanceSessionControl&) = delete;

    // Keeps both (null at session stop). The cache belongs to the database of the session,
    // so a change of session empties it.
    void setSession(TovoClientSession* session, TovoConfig* config);
    // Frees the cached lengths; the next look-up reads the table anew.
    void resetCache();

    // Deletes a set of the control's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroyValidDistanceResultSet(TovoResultSet* set);

    TovoClientSession* session = nullptr;
    TovoConfig* config = nullptr;
    int* cachedDistances = nullptr;   // owned: every valid length; null while the cache is empty
    int cachedCount = 0;
};
