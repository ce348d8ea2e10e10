#pragma once
// The transponder page (menu 3013): the installation's transponder sets, each a short name,
// the codes of a left and a right transponder and whether the set is usable.
#include "desk/shell/Logiceditpage.h"

#include "masterdata/TovoTransponderSessionControl.h"

class LogicTransponderEdit : public LogicEditPage<TransponderDataRec> {
public:
    LogicTransponderEdit();

    TovoTransponderSessionControl* transponderControl;
    // The page's own names for the shown set and its stored copy.
    TransponderDataRec& transponderSet = record;
    TransponderDataRec& storedTransponderSet = storedRecord;
};
