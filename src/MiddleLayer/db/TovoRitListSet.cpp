/*
 * Turns a set of heat rows into a set of pairs by handing over the underlying rows rather than
 * reading them again.
 */
#include "db/TovoRitListSet.h"

#include "db/TovoPairListSet.h"

TovoRitListSet::TovoRitListSet(TovoBaseResultSet* base) : TovoResultSet(base) {}

TovoRitListSet::~TovoRitListSet() = default;

int TovoRitListSet::getKind() { return KIND; }

TovoPairListSet* TovoRitListSet::toPairListSet(int firstPairNumber)
{
    TovoPairListSet* pairs = new TovoPairListSet(baseSet, firstPairNumber);
    // Cleared before the delete, so this set no longer points at the rows when its destructors
    // run.
    baseSet = nullptr;
    delete this;
    return pairs;
}
