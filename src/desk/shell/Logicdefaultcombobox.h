#pragma once
// The base of the shared combo boxes: one platform combo box bound to one list of the
// library. The list is fetched through the record control's getList, one item per row goes
// into the combo box, and the selected item is translated to the record's handle and back.
// A page makes one object per combo box and deletes it when the page goes; the list is
// handed back to the session then.
//
// What the value attached to an item means depends on the kind of combo box (a row of the
// list, or a copy of the row's handle); each kind answers it through itemHandle, the one
// place that reads the value, so the handle operations are the same for all of them.
#include "desk/shell/Ownedlistset.h"
#include "desk/shell/Recordlistsource.h"

#include <QPointer>
#include <QString>

#include <string>
#include <vector>

class TovoResultSet;
class TovoSessionControl;

namespace ui {
class ComboBox;
}

class LogicDefaultComboBox {
public:
    LogicDefaultComboBox(ui::ComboBox* combo, TovoSessionControl* session);
    // Frees the handle copies, hands the list back, clears the items.
    virtual ~LogicDefaultComboBox();
    LogicDefaultComboBox(const LogicDefaultComboBox&) = delete;
    LogicDefaultComboBox& operator=(const LogicDefaultComboBox&) = delete;

    // The shared fill: the held list is handed back, the combo box cleared, the control's
    // list fetched and one item added per row that could be read (the row index attached,
    // the text without its leading blanks). Failures are reported with context as title.
    void fill(const RecordListSource& control, int listKind, int infoKind, const char* context,
              const char* selection1, const char* selection2);

    // The edit text is not empty and stands for no item (shownItem).
    bool hasUnknownText() const;
    // The item the edit text stands for: the selected one when its text is the edit text,
    // else the first whose text it is (compared without regard to case), else the one it
    // names in the kin's own way (itemNamed); -1 for an empty text or none.
    int shownItem() const;
    // The item whose text a combo box shows, as shownItem but without a kin's own way.
    static int itemShown(const ui::ComboBox* combo);
    // The handle of the selected item into buffer (size bytes), or the empty text.
    void getSelectedHandle(char* buffer, int size = 80) const;
    // Selects the first item whose handle equals handle exactly; none: no selection.
    void selectHandle(const char* handle);
    // Drops the handle copies attached to the items.
    void freeItemHandles();

    ui::ComboBox* comboBox() const { return combo; }
    TovoResultSet* heldList() const { return list.get(); }
    int rowCount() const { return count; }

protected:
    // The item a typed text that is no item's text names; -1 for none. Kin whose lines join
    // several fields let a part of a line name it.
    virtual int itemNamed(const QString& typed) const { (void)typed; return -1; }
    // The handle of the record that item stands for, into buffer (size bytes); false when
    // the item names none by a handle text.
    virtual bool itemHandle(int item, char* buffer, int size) const = 0;

    // Hands the held list back to the session (once) and forgets it.
    void releaseList();
    // Adds an item with a copy of handle attached.
    void addItemWithHandle(const char* text, const char* handle);
    // itemHandle of the kin that attach handle copies.
    bool handleCopy(int item, char* buffer, int size) const;
    // The row attached to item, -1 for none.
    int rowOfItem(int item) const;
    // The item whose attached row is row, -1 for none.
    int itemOfRow(int row) const;
    // The row attached to the selected item, -1 when nothing is selected.
    int selectedRow() const;
    // The combo box's texts in the language of the list (Windows-1252).
    QString shown(const char* bytes) const;

    // ---- fields, in order ----
    QPointer<ui::ComboBox> combo;                       // not owned
    TovoSessionControl* session;                        // not owned
    OwnedListSet list;                                  // handed back through session
    int count = 0;

private:
    std::vector<std::string> handleCopies_;   // the items' handles, by the index attached
};
