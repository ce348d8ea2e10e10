#pragma once
// The age-category page (menu 3006): code, display code, gender, age range and three
// descriptions of each age category. Its field checks show text 8002 under the check's
// number, the other way round from the other master-data pages.
#include "admin/Logicrecordpage.h"

#include "masterdata/TovoCategorySessionControl.h"

class LogicCategoryEdit : public LogicRecordPage<CategoryDataRec> {
public:
    LogicCategoryEdit();

    // Leaving the code with no display code copies the code into it.
    void onEditCompleted(QObject* sender) override;

    TovoCategorySessionControl* categoryControl;

protected:
    void fillLanguageItems() override;

private:
    ui::Edit* categoryCodeEdit;
    ui::Edit* categoryDisplayAsEdit;
    ui::ComboBox* categoryGenderCombo;
};
