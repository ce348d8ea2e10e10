#include "db/TovoSeasonDates.h"

#include "db/TovoInstanceInfo.h"
#include "db/TovoSessionControl.h"

int TovoSeasonDates::first(TovoSessionControl* owner)
{
    TovoInstanceInfoStruct* info = owner ? owner->getDB() : nullptr;
    return (info ? info->season : 0) * 372 + 186;
}

int TovoSeasonDates::last(TovoSessionControl* owner) { return first(owner) + 370; }

bool TovoSeasonDates::holds(TovoSessionControl* owner, int day)
{
    const int from = first(owner);
    return from <= day && day <= from + 371;
}
