/*
 * Supplies the fallback handle lookup, which finds no row yet reports success.
 */
#include "db/TovoSessionGUIInterface.h"

int TovoSessionGUIInterface::getIndexOfHandle(TovoResultSet*, char*, int& err)
{
    err = 0;
    return -1;
}

TovoSessionGUIInterface::~TovoSessionGUIInterface() = default;
