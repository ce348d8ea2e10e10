/*
 * Guards untyped record operations: a matching tag clears err, another yields the caller's code.
 */
#include "db/TovoSessionGeneralInterface.h"

bool wrongRecordTag(int tag, int expected, int tagError, int& err)
{
    err = 0;
    if (tag == expected) return false;
    err = tagError;
    return true;
}

TovoSessionGeneralInterface::~TovoSessionGeneralInterface() = default;
