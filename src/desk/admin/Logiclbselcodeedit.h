#pragma once
// The selection-code page (menu 3012): the codes with which persons are marked for
// selections, each with a description.
#include "admin/Logicrecordpage.h"

#include "masterdata/TovoLbSelCodeSessionControl.h"

class LogicLbSelCodeEdit : public LogicRecordPage<LbSelCodeDataRec> {
public:
    LogicLbSelCodeEdit();

    TovoLbSelCodeSessionControl* selCodeControl;
};
