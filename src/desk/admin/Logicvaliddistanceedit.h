#pragma once
// The valid-distance page (menu 3007): the race lengths in metres that the distance page
// offers. A length is the key of its row: the library changes none, and a row is found by
// its list line, which is the length.
#include "desk/shell/Logiceditpage.h"

#include "masterdata/TovoValidDistanceSessionControl.h"

class LogicValidDistanceEdit : public LogicEditPage<ValidDistanceDataRec> {
public:
    LogicValidDistanceEdit();

    TovoValidDistanceSessionControl* validDistanceControl;
};
