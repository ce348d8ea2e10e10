#pragma once
// The country page (menu 3004): code, number and the name in each of the five languages of
// each country; its list shows the names of the user's language and follows a change of it.
#include "desk/shell/Logiceditpage.h"

#include "masterdata/TovoCountrySessionControl.h"

class QLabel;

class LogicCountryEdit : public LogicEditPage<CountryDataRec> {
public:
    LogicCountryEdit();

    void applyLanguage() override;

    // A name per language of the program.
    static constexpr int NAME_COUNT = 5;

    TovoCountrySessionControl* countryControl;

protected:
    // The language index: the list lines carry the names of that language.
    int listInfoKind() const override;

private:
    mutable int listLanguage_ = -1;   // the language the list was last filled in
    QLabel* nameLabels_[NAME_COUNT] = {};
};
