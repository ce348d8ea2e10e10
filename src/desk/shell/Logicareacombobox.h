#pragma once
// The area combo box: filled at construction with every area (list kind 0), each item carrying
// a copy of its row's handle; the selection goes through the base's handle operations.
// Failures of the fill are silent: the combo box stays empty or lacks the row.
#include "shell/Logicdefaultcombobox.h"

class TovoAreaSessionControl;

class LogicAreaComboBox : public LogicDefaultComboBox {
public:
    LogicAreaComboBox(ui::ComboBox* combo, TovoSessionControl* session);
    // Frees the handle copies, hands the list back and clears the items.
    ~LogicAreaComboBox();

    // The list anew: one item per row that could be read, with its text and a handle copy.
    void fill();

    TovoAreaSessionControl* control;
};
