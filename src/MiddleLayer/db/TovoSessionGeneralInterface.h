#pragma once
// The base of the record controls whose records pass untyped (user classes, users, countries,
// ice rinks, competitions): ten operations with the record as void* and a record-kind tag that
// the control checks. A wrong tag sets the entity's own error code and returns true;
// initNewDataRec with a wrong tag does nothing.
//
// The competition control takes its competition's handle text where the others take the set
// of slot 7; it offers that form beside this one.
class TovoResultSet;

// Record-kind tags.
constexpr int TOVO_RECORD_TAG_COMPETITION = 0x71935827;
constexpr int TOVO_RECORD_TAG_ICERINK = 0x71935828;
constexpr int TOVO_RECORD_TAG_USERCLASS = 0x71935829;
constexpr int TOVO_RECORD_TAG_COUNTRY = 0x7193582A;
constexpr int TOVO_RECORD_TAG_USER = 0x7193582B;

// The check of the untyped forms: err 0 for the control's own tag (expected); another tag
// gives tagError and true.
[[nodiscard]] bool wrongRecordTag(int tag, int expected, int tagError, int& err);

class TovoSessionGeneralInterface {
public:
    TovoSessionGeneralInterface() = default;
    TovoSessionGeneralInterface(const TovoSessionGeneralInterface&) = delete;
    TovoSessionGeneralInterface& operator=(const TovoSessionGeneralInterface&) = delete;

    // Slot 0: a new list set of the list mode into *set and its row count.
    [[nodiscard]] virtual bool getList(TovoResultSet** set, int& count, int listMode, int& err, char* sel1,
                         char* sel2) = 0;
    // Slot 1: the display line of a row.
    [[nodiscard]] virtual bool getListInfo(TovoResultSet* set, char* line, int row, int format, int& err) = 0;
    // Slot 2: the record of a row (read anew by its handle, as a rule).
    [[nodiscard]] virtual bool getRecord(TovoResultSet* set, void* record, int tag, int row, int mode,
                           int& err) = 0;
    // Slot 3: the display line of the row of a handle: the line first, the handle second.
    [[nodiscard]] virtual bool getListInfoFromHandle(char* line, char* handle, int format, int& err) = 0;
    // Slot 4: handle and line of a row found by another identifier, as each control says.
    [[nodiscard]] virtual bool getHandleAndInfoFromId(char* line, char* handle, char* id, int format,
                                        int& err) = 0;
    // Slot 5: the record of a handle.
    [[nodiscard]] virtual bool getRecordFromHandle(void* record, int tag, char* handle, int mode, int& err) = 0;
    // Slot 6: stores a new record under a new record ID; the handle comes back in handle and,
    // where the control relists, the fresh list in *set.
    [[nodiscard]] virtual bool createNewRecord(TovoResultSet** set, void* record, int tag, char* handle,
                                 int& outA, int& outB, int spareA, int spareB, int& err) = 0;
    // Slot 7: changes the record of a row.
    [[nodiscard]] virtual bool modifyRecord(TovoResultSet* set, void* record, int tag, int row, int spare,
                              int& err) = 0;
    // Slot 8: deletes (or marks deleted) the record of a row.
    [[nodiscard]] virtual bool deleteRecord(TovoResultSet** set, int row, int& out, int spare, int& err) = 0;
    // Slot 9: zeros and the entity's defaults; a wrong tag does nothing.
    virtual void initNewDataRec(void* record, int tag) = 0;

    // Virtual so that a control is freed whole whichever pointer deletes it; declared behind
    // the slots so that they keep their places.
    virtual ~TovoSessionGeneralInterface();
};
