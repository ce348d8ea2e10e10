#pragma once
// The age-category combo box: filled at construction from the category list (list kind 0, info kind 2),
// each item with its row; the selection is translated through the control's handles.
#include "shell/Logicdefaultcombobox.h"

class TovoCategorySessionControl;

class LogicCategoryComboBox : public LogicDefaultComboBox {
public:
    LogicCategoryComboBox(ui::ComboBox* combo, TovoSessionControl* session);
    // Hands the list back and clears the items.
    ~LogicCategoryComboBox();

    // The handle of the row of the selected item (the empty text when none is selected).
    void getSelectedHandle(char* buffer);
    // Selects the item of the row that the control finds for handle; none: no selection.
    void selectHandle(char* handle);

    TovoCategorySessionControl* control;
};
