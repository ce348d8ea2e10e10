#pragma once
// The age-category page (menu 3006): code, display code, gender, age range and three
// descriptions of each age category. Its field checks show text 8002 under the check's
// number, the other way round from the other master-data pages.
#include "desk/shell/Logiceditpage.h"

#include "masterdata/TovoCategorySessionControl.h"

class LogicCategoryEdit : public LogicEditPage<CategoryDataRec> {
public:
    struct Sheet {
        ui::Edit* code;
        ui::Edit* displayAs;
        ui::ComboBox* gender;
        TNumEdit* fromAge;
        TNumEdit* toAge;
        ui::Edit* descriptions[3];   // the category's, then the first and the second
    };

    LogicCategoryEdit();

    // Leaving the code with no display code copies the code into it.
    void onEditCompleted(QObject* sender) override;

    TovoCategorySessionControl* categoryControl;

protected:
    void fillLanguageItems() override;

private:
    Sheet controls;
};
