#pragma once
// The age-category combo box: every live category (list kind 0, info kind 2), each item with its row.
#include "desk/shell/Logiclistcombobox.h"

#include "db/TovoSessionControl.h"
#include "masterdata/TovoCategorySessionControl.h"

inline constexpr ComboListForm CATEGORY_LIST_FORM{0, 2, "Filling Category combobox", ComboItems::RowIndex};
using LogicCategoryComboBox =
    LogicListComboBox<TovoCategorySessionControl, &TovoSessionControl::category, CATEGORY_LIST_FORM>;
