/*
 * Defines one global flag, which is false at program start.
 */
#include "competition/TovoCompReportOptionsPlus.h"

bool tovoReportFinalFlag = false;
