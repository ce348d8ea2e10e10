#pragma once
// The area page (menu 3002): code, region, country, number and name of each area; a new
// area gets the next free number.
#include "desk/shell/Logiceditpage.h"

#include "desk/shell/Logiccountrycombobox.h"

#include "masterdata/TovoAreaSessionControl.h"

class LogicAreaEdit : public LogicEditPage<AreaDataRec> {
public:
    struct Sheet {
        ui::Edit* code;
        ui::Edit* region;
        ui::ComboBox* country;
        TNumEdit* nr;
        ui::Edit* name;
    };

    LogicAreaEdit();
    ~LogicAreaEdit() override;

    // The highest stored area number + 1 (1 for none), -1 when the library cannot tell.
    int getUniqueNumber();

    TovoAreaSessionControl* areaControl;
    LogicCountryComboBox* countryCombo = nullptr;   // while the page is shown

protected:
    void makeCombos() override;
    void releaseCombos() override;
    void fillLanguageItems() override;

private:
    Sheet controls;
};
