#pragma once
// The ice rinks of the federation (tblicerinks). Rinks are referred to from almost every
// other kind of record; their records pass untyped with the record-kind tag 0x71935828.
// Its lists and the rest of its operations come with the control's own work; this unit
// holds what the session control needs of it: construction, the attached session and
// configuration with its table manager, the hand-back of its lists, and the typed read by
// handle with which the session start finds the own rink's country.
#include "db/TovoTableManager.h"

class TovoClientSession;
class TovoConfig;
class TovoResultSet;
class TovoSessionControl;

// An ice rink as it crosses the library boundary (texts zero-ended; fields named after
// their columns). The record carries no ID; the key travels beside it as a handle.
struct IcerinkDataRec {
    char irkIcerinkCode[4];
    int irkIcerinkNum;
    char irkIcerinkName[41];
    char irkCountryID[TOVO_HANDLE_SIZE];   // handle of the rink's country
    int irkContinentID;
    char irkCity[26];
    char irkAreaID[TOVO_HANDLE_SIZE];      // handle of the rink's area
    char irkTrackLength;                   // 1: a 333 1/3 metre track, 0: 400 metres
};

// Error codes of the rink look-ups.
constexpr int TOVO_ERR_ICERINK_NOT_FOUND = 1012;
constexpr int TOVO_ERR_ICERINK_NOT_UNIQUE = 1013;

class TovoIcerinkSessionControl {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = 0x78EFAB4E;

    explicit TovoIcerinkSessionControl(TovoSessionControl* owner);
    // Deletes the table manager.
    ~TovoIcerinkSessionControl();
    TovoIcerinkSessionControl(const TovoIcerinkSessionControl&) = delete;
    TovoIcerinkSessionControl& operator=(const TovoIcerinkSessionControl&) = delete;

    // The typed read: every column of the rink whose irkID is handle, deleted rinks
    // included. Exactly one row fills rec; none gives err 1012, several 1013, a refused
    // query 5; rec is untouched on error. spare is not read. True when err is not 0.
    bool getRecordFromHandle(IcerinkDataRec* rec, char* handle, int spare, int& err);

    // Deletes a set of the control's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroyIcerinkResultSet(TovoResultSet* set);

    TovoSessionControl* owner;                  // asked for the installation record
    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* config = nullptr;               // attached with the session; not read
    TovoTableManager* tableManager;             // owned; key irkID
};
