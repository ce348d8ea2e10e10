#pragma once
// The selection-code page (menu 3012): the codes with which persons are marked for
// selections, each with a description.
#include "desk/shell/Logiceditpage.h"

#include "masterdata/TovoLbSelCodeSessionControl.h"

class LogicLbSelCodeEdit : public LogicEditPage<LbSelCodeDataRec> {
public:
    LogicLbSelCodeEdit();

    TovoLbSelCodeSessionControl* selCodeControl;
};
