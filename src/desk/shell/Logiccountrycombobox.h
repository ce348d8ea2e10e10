#pragma once
// The country combo box: the countries of the main form's session with their names in the
// user's language (the info kind of the country list is the language index), filled at
// construction and again on every change of language; each item with its row.
#include "desk/shell/Logiclistcombobox.h"

#include "db/TovoSessionControl.h"
#include "masterdata/TovoCountrySessionControl.h"

// The first language; fill names another.
inline constexpr ComboListForm COUNTRY_LIST_FORM{0, 0, "Filling Country combobox", ComboItems::RowIndex};

class LogicCountryComboBox
    : public LogicListComboBox<TovoCountrySessionControl, &TovoSessionControl::country, COUNTRY_LIST_FORM> {
public:
    LogicCountryComboBox(ui::ComboBox* combo, int languageIndex);

    // The names anew in that language; the item index selected before is selected again.
    void fill(int languageIndex);

    // The country a typed text names in a combo box of country lines (the code, blanks, the
    // name), without regard to case: the one whose code or name it is, else the only one whose
    // name begins with it; -1 for none, or for a beginning that several names share.
    static int countryNamed(const ui::ComboBox* combo, const QString& typed);

protected:
    int itemNamed(const QString& typed) const override;
};
