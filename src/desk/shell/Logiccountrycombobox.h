#pragma once
// The country combo box: the countries of the main form's session with their names in the
// user's language (the info kind of the country list is the language index), filled at
// construction and again on every change of language.
#include "shell/Logicdefaultcombobox.h"

class TovoCountrySessionControl;

class LogicCountryComboBox : public LogicDefaultComboBox {
public:
    LogicCountryComboBox(ui::ComboBox* combo, int languageIndex);
    ~LogicCountryComboBox();

    // The names anew in that language; the item index selected before is selected again.
    void fill(int languageIndex);
    void getSelectedHandle(char* buffer);
    void selectHandle(char* handle);
    bool hasUnknownText() const { return LogicDefaultComboBox::hasUnknownText(); }

    TovoCountrySessionControl* control;
};
