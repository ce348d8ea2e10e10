#pragma once
// The base of the record controls whose records pass typed (AreaDataRec* and the like): the
// two operations every control offers with the same arguments, and the row of a handle.
//
// A record control keeps, in this order: its owning TovoSessionControl* (only where it reaches
// other controls or the installation record), the current TovoClientSession* (null while no
// session is open), the TovoConfig*, its own TovoTableManager*, then what the entity needs.
// Any operation handed a result set of another kind sets error 6 (TOVO_ERR_FOREIGN_SET) and
// returns true, or -1 where it returns a row.
class TovoResultSet;

class TovoSessionGUIInterface {
public:
    TovoSessionGUIInterface() = default;
    TovoSessionGUIInterface(const TovoSessionGUIInterface&) = delete;
    TovoSessionGUIInterface& operator=(const TovoSessionGUIInterface&) = delete;

    // Slot 0: a new list set of the list mode into *set, its row count into count (the
    // caller hands the set back through TovoSessionControl::destroyResultSet, also after a
    // failure). True on failure as each control says.
    [[nodiscard]] virtual bool getList(TovoResultSet** set, int& count, int listMode, int& err, char* sel1,
                         char* sel2) = 0;
    // Slot 1: the display line of a row; format is a width, a layout or a language selector,
    // as each control says.
    [[nodiscard]] virtual bool getListInfo(TovoResultSet* set, char* line, int row, int format, int& err) = 0;
    // Slot 2: the row of the handle; -1 (err 0) unless the control overrides it.
    virtual int getIndexOfHandle(TovoResultSet* set, char* handle, int& err);

    // Virtual so that a control is freed whole whichever pointer deletes it; declared behind
    // the slots so that they keep their places.
    virtual ~TovoSessionGUIInterface();
};
