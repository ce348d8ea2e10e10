/*
 * Turns the installation's season into day-number bounds, read afresh from the session's
 * installation record at each call.
 */
#include "db/TovoSeasonDates.h"

#include "db/TovoInstanceInfo.h"
#include "db/TovoSessionControl.h"

int TovoSeasonDates::firstOf(int season) { return season * 372 + 186; }

int TovoSeasonDates::first(TovoSessionControl* owner)
{
    TovoInstanceInfoStruct* info = owner ? owner->getDB() : nullptr;
    return firstOf(info ? info->season : 0);
}

int TovoSeasonDates::last(TovoSessionControl* owner) { return first(owner) + 370; }

bool TovoSeasonDates::holds(TovoSessionControl* owner, int day)
{
    const int from = first(owner);
    // One above last(): the number of 31 June, which no real date has.
    return from <= day && day <= from + 371;
}
