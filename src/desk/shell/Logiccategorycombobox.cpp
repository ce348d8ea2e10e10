/*
 * Fills a combo box with the categories when it is built, and translates between the selected item
 * and a category handle by way of the row in the list.
 */
#include "shell/Logiccategorycombobox.h"

#include "db/TovoSessionControl.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "ui/ComboBox.h"

LogicCategoryComboBox::LogicCategoryComboBox(ui::ComboBox* combo, TovoSessionControl* session)
    : LogicDefaultComboBox(combo, session), control(session->category)
{
    fill(control, 0, 2, "Filling Category combobox", "", "");
}

LogicCategoryComboBox::~LogicCategoryComboBox()
{
    releaseList();
    if (combo)
        combo->clear();
}

void LogicCategoryComboBox::getSelectedHandle(char* buffer)
{
    // The caller gets an empty handle when no row is selected.
    buffer[0] = 0;
    const int row = selectedRow();
    if (row < 0)
        return;
    int err = 0;
    control->getHandle(list, buffer, row, err);
}

void LogicCategoryComboBox::selectHandle(char* handle)
{
    int err = 0;
    // Without a list the row is -1, as for no match.
    const int row = list ? control->getIndexOfHandle(list, handle, err) : -1;
    if (combo)
        combo->setItemIndex(itemOfRow(row));
}
