#pragma once
// The season-times page (menu 1003): the persons in the navigation list, the chosen person's
// season times in a list of the page's own with one time shown in the fields below it, and
// the person's season-time index as a tree on the overview sheet. Without the right to edit
// season times the page only shows them.
#include "desk/shell/Logiceditpage.h"

#include "desk/admin/Seasontimeoverview.h"

#include "desk/shell/Logicicerinkcombobox.h"

#include "masterdata/TovoPersonSessionControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"

namespace ui {
class Button;
}

class LogicSeasonTimeEdit : public LogicEditPage<SeasonTimeDataRec> {
public:
    struct Sheet {
        ui::ListBox* timesList;
        ui::ComboBox* distanceCombo;
        ui::DatePicker* date;
        ui::Edit* time;
        ui::ComboBox* modeCombo;
        ui::ComboBox* rinkCombo;
        ui::Edit* competition;
        ui::Button* report;
    };

    LogicSeasonTimeEdit();
    ~LogicSeasonTimeEdit() override;

    int activate(int& err) override;
    void deactivate() override;
    void focusFirstField() override;
    // index: an item of the person list (algListBoxSmal).
    void selectListItem(int index) override;
    const char* getHelpFile() override;
    void onTabSheetChange(ui::TabSheet* activeSheet) override;
    void onCustomListChoice(ui::ListBox* list, int index) override;
    void onCustomButton(QObject* sender, bool& switchState) override;
    bool showPage(int& err) override;
    void hidePage() override;

    TovoSeasonTimesSessionControl* seasonTimesControl;
    TovoPersonSessionControl* personControl;
    LogicIcerinkComboBox* icerinkCombo = nullptr;   // while the page is shown
    char personHandle[80] = {};
    OwnedListSet personSet;                         // owned
    int personCount = 0;
    int personIndex = -1;
    unsigned char manualTimeMode;

protected:
    void makeCombos() override;
    void releaseCombos() override;
    void fillLanguageItems() override;
    void fillPageItems() override;
    void listFilled() override;
    int listMode() const override { return 1; }
    std::string listSelection() const override { return personHandle; }
    int rowAfterStore(const std::string& key, bool created) override;

private:
    void releasePersons();
    void markPerson();

    Sheet controls;
    SeasonOverview overview;
};
