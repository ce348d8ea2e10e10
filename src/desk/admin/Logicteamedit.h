#pragma once
// The team page (menu 3005): number and name of each team. An identification that is no
// number is stored as team number 0.
#include "desk/shell/Logiceditpage.h"

#include "masterdata/TovoTeamSessionControl.h"

class LogicTeamEdit : public LogicEditPage<TeamDataRec> {
public:
    LogicTeamEdit();

    TovoTeamSessionControl* teamControl;
};
