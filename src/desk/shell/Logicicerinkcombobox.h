#pragma once
// The ice-rink combo box: every ice rink (list kind 0, info kind 0), each item with its row.
#include "desk/shell/Logiclistcombobox.h"

#include "db/TovoSessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"

inline constexpr ComboListForm ICERINK_LIST_FORM{0, 0, "Filling Icerink combobox", ComboItems::RowIndex};
using LogicIcerinkComboBox =
    LogicListComboBox<TovoIcerinkSessionControl, &TovoSessionControl::icerink, ICERINK_LIST_FORM>;
