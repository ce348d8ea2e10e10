#pragma once
// The base of the pages that show one list of the library in the main form's big list and go
// on with the row the user chooses there (the competition, competitor, distance and person
// selections): the list is the page's own from activation until it leaves the page or is
// handed on, and it is handed back to the session when the page is left or deleted.
#include "desk/shell/Logicdefaultinteraction.h"
#include "desk/shell/Ownedlistset.h"
#include "desk/shell/Recordlistsource.h"

#include <string>

class LogicListSelection : public LogicDefaultInteraction {
public:
    // Hands a list still held back and empties the big list.
    ~LogicListSelection() override;

    // Hides the big list and the title box and hands the list back.
    void deactivate() override;
    void focusFirstField() override;

    bool listReleased = true;   // the page holds no list of its own
    int listCount = 0;
    OwnedListSet listSet;

protected:
    // The control's list in the big list (row 0 selected), the page's texts (applyLanguage),
    // the big list shown (above the button panel withButtons), the status text and the title
    // box shown.
    void showList(const RecordListSource& control, int listMode, int infoWidth, const char* context,
                  const char* selection1, bool withButtons);
    // The item of row selected in the big list (none when row is -1 or is no item's).
    void selectRow(int row);
    // The row that an item of the big list shows, -1 for none.
    int rowOfItem(int item) const;
    // The handle of an item's row through the control's getHandle; "" for none.
    template <class Control>
    std::string handleOfItem(Control* control, int item) const
    {
        const int row = rowOfItem(item);
        char handle[80] = {};
        int err = 0;
        if (row < 0 || listReleased || control->getHandle(listSet.get(), handle, row, err))
            return std::string();
        handle[sizeof handle - 1] = 0;
        return handle;
    }
    void releaseList();
};
