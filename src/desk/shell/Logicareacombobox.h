#pragma once
// The area combo box: every area (list kind 0), each item with a copy of its row's handle.
#include "desk/shell/Logiclistcombobox.h"

#include "db/TovoSessionControl.h"
#include "masterdata/TovoAreaSessionControl.h"

inline constexpr ComboListForm AREA_LIST_FORM{0, 0, nullptr, ComboItems::HandleCopy};
using LogicAreaComboBox = LogicListComboBox<TovoAreaSessionControl, &TovoSessionControl::area, AREA_LIST_FORM>;
