#pragma once
// The ice-rink combo box: filled at construction from the ice-rink list (list kind 0, info kind 0),
// each item with its row; the selection is translated through the control's handles.
#include "shell/Logicdefaultcombobox.h"

class TovoIcerinkSessionControl;

class LogicIcerinkComboBox : public LogicDefaultComboBox {
public:
    LogicIcerinkComboBox(ui::ComboBox* combo, TovoSessionControl* session);
    // Hands the list back and clears the items.
    ~LogicIcerinkComboBox();

    // The handle of the row of the selected item (the empty text when none is selected).
    void getSelectedHandle(char* buffer);
    // Selects the item of the row that the control finds for handle; none: no selection.
    void selectHandle(char* handle);

    TovoIcerinkSessionControl* control;
};
