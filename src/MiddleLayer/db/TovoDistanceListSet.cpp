#include "db/TovoDistanceListSet.h"

TovoDistanceListSet::TovoDistanceListSet(TovoBaseResultSet* base) : TovoResultSet(base) {}

TovoDistanceListSet::~TovoDistanceListSet()
{
    delete[] raceCounts;
    delete[] timeProfileSums;
}

int TovoDistanceListSet::getKind() { return KIND; }
