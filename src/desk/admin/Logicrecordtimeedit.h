#pragma once
// The record-times page: world and national records (menu 3008) or the track records of the
// installation's own rink, of every rink on the central database (menu 3011). A record is
// saved without a question when the page is left, and never stored twice for one slot of
// type, distance, gender and ages (and rink, for track records).
#include "desk/shell/Logiceditpage.h"

#include "desk/shell/Logicicerinkcombobox.h"

#include "masterdata/TovoAllRecordTimesSessionControl.h"

class LogicRecordTimeEdit : public LogicEditPage<RecordTimeDataRec> {
public:
    struct Sheet {
        ui::ComboBox* typeCombo;
        ui::ComboBox* distanceCombo;
        ui::ComboBox* genderCombo;
        ui::Edit* code;
        TNumEdit* from;
        TNumEdit* till;
        ui::Edit* time;
        ui::DatePicker* date;
        ui::ComboBox* rinkCombo;
        ui::Edit* holder;
        ui::ComboBox* countryCombo;
        ui::Edit* comment;
    };

    explicit LogicRecordTimeEdit(bool rinkRecords);
    ~LogicRecordTimeEdit() override;

    int activate(int& err) override;

    TovoAllRecordTimesSessionControl* recordTimesControl;
    LogicIcerinkComboBox* icerinkCombo = nullptr;   // while the page is shown
    const bool rinkRecords;
    char ownIcerinkID[80] = {};

protected:
    void makeCombos() override;
    void releaseCombos() override;
    void fillLanguageItems() override;
    void fillPageItems() override;
    void recordShown() override;
    int listMode() const override { return rinkRecords ? 2 : 1; }
    std::string listSelection() const override { return ownIcerinkID; }

private:
    Sheet controls;
};
