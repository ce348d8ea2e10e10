#pragma once
// The combo box of registered nodes: the main form's session, filled only when the page
// asks, with a filter (the first selection text of the node list). A node is named by its
// season and node number, never by a handle text: the base's handle operations find none.
#include "desk/shell/Logicdefaultcombobox.h"

class TovoRegisteredNodeSessionControl;

class LogicRegisteredNodeComboBox : public LogicDefaultComboBox {
public:
    explicit LogicRegisteredNodeComboBox(ui::ComboBox* combo);

    // The nodes that the filter lets through; the item index selected before is selected again.
    void fill(const char* filter);
    // The key of the selected node; both 0 when nothing is selected.
    void getSelectedNode(int& season, int& nodeNr);
    // Selects the item of that node; none: no selection.
    void selectNode(int season, int nodeNr);

    TovoRegisteredNodeSessionControl* control;
    // The installation's season, read once at construction.
    int season = 0;

protected:
    bool itemHandle(int item, char* buffer, int size) const override;
};
