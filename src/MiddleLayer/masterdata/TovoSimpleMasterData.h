#pragma once
// The helpers of the master-data controls live in db/TovoRecordControl.h; the controls not
// yet on the field map reach them here.
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"

namespace masterdata {
using ::argText;
using ::checkOneRow;
using ::codeNameLine;
using ::fieldText;
using ::handleText;
using ::handOverFreshList;
using ::newRecordHandle;
using ::nextNumber;
using ::numberText;
} // namespace masterdata
