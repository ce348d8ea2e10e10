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

    // How a typed text that is only the beginning of a code or name finds a country: in an
    // edit, only the beginning of one country's name (a shared one names none, and the text
    // is refused); in a list, keys typed in a row, the first line whose code or name begins so.
    enum class Beginning { OfOneName, FirstOfAny };
    // The country a typed text names in a combo box of country lines (the code, blanks, the
    // name), without regard to case: the first whose code or name it is, else one whose code or
    // name begins with it as beginning says; -1 for none.
    static int countryNamed(const ui::ComboBox* combo, const QString& typed, Beginning beginning);
    // A list-only combo box of country lines finds the line of a code or name typed into it.
    static void findTypedCountries(ui::ComboBox* combo);

protected:
    int itemNamed(const QString& typed) const override;
};
