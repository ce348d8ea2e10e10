/*
 * Fills a combo box through the session's ice rink control and then translates both ways between
 * the selected row and a rink's handle.
 */
#include "shell/Logicicerinkcombobox.h"

#include "db/TovoSessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"
#include "ui/ComboBox.h"

LogicIcerinkComboBox::LogicIcerinkComboBox(ui::ComboBox* combo, TovoSessionControl* session)
    : LogicDefaultComboBox(combo, session), control(session->icerink)
{
    fill(control, 0, 0, "Filling Icerink combobox", "", "");
}

LogicIcerinkComboBox::~LogicIcerinkComboBox()
{
    releaseList();
    if (combo)
        combo->clear();
}

void LogicIcerinkComboBox::getSelectedHandle(char* buffer)
{
    // Emptied first, so that without a selected row the caller gets an empty handle.
    buffer[0] = 0;
    const int row = selectedRow();
    if (row < 0)
        return;
    int err = 0;
    control->getHandle(list, buffer, row, err);
}

void LogicIcerinkComboBox::selectHandle(char* handle)
{
    int err = 0;
    // Without a list the row is -1.
    const int row = list ? control->getIndexOfHandle(list, handle, err) : -1;
    if (combo)
        combo->setItemIndex(itemOfRow(row));
}
