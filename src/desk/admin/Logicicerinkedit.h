#pragma once
// The ice-rink page (menu 3001): code, name, country, area, city, continent and the kind of
// track of each ice rink. A new rink, once saved, leaves the first rink of the list shown.
#include "desk/shell/Logiceditpage.h"

#include "desk/shell/Logicareacombobox.h"
#include "desk/shell/Logiccountrycombobox.h"

#include "masterdata/TovoIcerinkSessionControl.h"

class LogicIcerinkEdit : public LogicEditPage<IcerinkDataRec> {
public:
    struct Sheet {
        QLabel* codeLabel;
        ui::Edit* code;
        ui::Edit* name;
        ui::ComboBox* country;
        ui::ComboBox* area;
        ui::Edit* city;
        ui::ComboBox* continent;
        ui::ComboBox* trackLength;
    };

    LogicIcerinkEdit();
    ~LogicIcerinkEdit() override;

    TovoIcerinkSessionControl* icerinkControl;
    LogicAreaComboBox* areaCombo = nullptr;         // while the page is shown
    LogicCountryComboBox* countryCombo = nullptr;

protected:
    void makeCombos() override;
    void releaseCombos() override;
    void fillLanguageItems() override;
    void fillPageItems() override;
    int rowAfterStore(const std::string& key, bool created) override;

private:
    Sheet controls;
};
