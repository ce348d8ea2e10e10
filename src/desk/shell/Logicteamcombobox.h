#pragma once
// The team combo box: every team (list kind 0), each item with a copy of its row's handle.
#include "desk/shell/Logiclistcombobox.h"

#include "db/TovoSessionControl.h"
#include "masterdata/TovoTeamSessionControl.h"

inline constexpr ComboListForm TEAM_LIST_FORM{0, 0, nullptr, ComboItems::HandleCopy};
using LogicTeamComboBox = LogicListComboBox<TovoTeamSessionControl, &TovoSessionControl::team, TEAM_LIST_FORM>;
