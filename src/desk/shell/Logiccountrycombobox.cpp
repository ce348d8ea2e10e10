#include "shell/Logiccountrycombobox.h"

#include "shell/Controlsaccessor.h"

#include "db/TovoSessionControl.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "ui/ComboBox.h"

LogicCountryComboBox::LogicCountryComboBox(ui::ComboBox* combo, int languageIndex)
    : LogicDefaultComboBox(combo, ControlAccessor->session), control(ControlAccessor->session->country)
{
    fill(languageIndex);
}

LogicCountryComboBox::~LogicCountryComboBox()
{
    releaseList();
    if (combo)
        combo->clear();
}

void LogicCountryComboBox::fill(int languageIndex)
{
    const int before = combo ? combo->itemIndex() : -1;
    LogicDefaultComboBox::fill(control, 0, languageIndex, "Filling Country combobox", "", "");
    if (combo)
        combo->setItemIndex(before < combo->count() ? before : -1);
}

void LogicCountryComboBox::getSelectedHandle(char* buffer)
{
    buffer[0] = 0;
    const int row = selectedRow();
    if (row < 0)
        return;
    int err = 0;
    control->getHandle(list, buffer, row, err);
}

void LogicCountryComboBox::selectHandle(char* handle)
{
    int err = 0;
    const int row = list ? control->getIndexOfHandle(list, handle, err) : -1;
    if (combo)
        combo->setItemIndex(itemOfRow(row));
}
