#include "desk/shell/Logiccountrycombobox.h"

#include "desk/shell/Controlsaccessor.h"

#include "desk/ui/ComboBox.h"

LogicCountryComboBox::LogicCountryComboBox(ui::ComboBox* combo, int languageIndex)
    : LogicListComboBox(combo, ControlAccessor->session, DeferFill{})
{
    fill(languageIndex);
}

void LogicCountryComboBox::fill(int languageIndex)
{
    const int before = combo ? combo->itemIndex() : -1;
    LogicDefaultComboBox::fill(control, COUNTRY_LIST_FORM.listKind, languageIndex, COUNTRY_LIST_FORM.context, "", "");
    if (combo)
        combo->setItemIndex(before < combo->count() ? before : -1);
}
