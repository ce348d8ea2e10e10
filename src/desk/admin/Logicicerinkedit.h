#pragma once
// The ice-rink page (menu 3001): code, name, country, area, city, continent and the kind of
// track of each ice rink. A new rink, once saved, leaves the first rink of the list shown.
#include "admin/Logicrecordpage.h"

#include "shell/Logicareacombobox.h"
#include "shell/Logiccountrycombobox.h"

#include "masterdata/TovoIcerinkSessionControl.h"

class LogicIcerinkEdit : public LogicRecordPage<IcerinkDataRec> {
public:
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
    ui::ComboBox* rinkAreaCombo;
    ui::ComboBox* rinkCountryCombo;
    ui::ComboBox* rinkContinentCombo;
    ui::ComboBox* rinkTrackLengthCombo;
    QLabel* rinkCodeLabel;
};
