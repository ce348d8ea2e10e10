/*
 * Fills a combo box with the registered nodes of the main form's session and translates between
 * its items and node keys of season and number. Both lookups work on the result set held in list,
 * so they find a node only after a fill.
 */
#include "desk/shell/Logicregisterednodecombobox.h"

#include "desk/shell/Controlsaccessor.h"

#include "db/TovoRegisteredNodeSessionControl.h"
#include "db/TovoSessionControl.h"
#include "desk/ui/ComboBox.h"

LogicRegisteredNodeComboBox::LogicRegisteredNodeComboBox(ui::ComboBox* combo)
    : LogicDefaultComboBox(combo, ControlAccessor->session), control(ControlAccessor->session->registeredNodes)
{
    TovoInstanceInfoStruct info;
    int err = 0;
    ControlAccessor->getDatabaseInfo(&info, nullptr, err);
    season = info.season;
}

void LogicRegisteredNodeComboBox::fill(const char* filter)
{
    // The position survives a refill, not the node: index 5 is dropped when only 4 items come
    // back, and otherwise selects whatever now stands there.
    const int before = combo ? combo->itemIndex() : -1;
    LogicDefaultComboBox::fill(control, 0, 0, "Filling RegisteredNode combobox", filter, "");
    if (combo)
        combo->setItemIndex(before < combo->count() ? before : -1);
}

void LogicRegisteredNodeComboBox::getSelectedNode(int& nodeSeason, int& nodeNr)
{
    nodeSeason = 0;
    nodeNr = 0;
    const int row = selectedRow();
    if (row < 0)
        return;
    int err = 0;
    // A row of the list in hand.
    static_cast<void>(control->getHandle(list.get(), &nodeSeason, &nodeNr, row, err));
}

void LogicRegisteredNodeComboBox::selectNode(int nodeSeason, int nodeNr)
{
    int err = 0;
    // Without a list there is no row to find, so -1 stands in for it.
    const int row = list ? control->getIndexOfHandle(list.get(), nodeSeason, nodeNr, err) : -1;
    if (combo)
        combo->setItemIndex(itemOfRow(row));
}

bool LogicRegisteredNodeComboBox::itemHandle(int, char*, int) const
{
    return false;
}
