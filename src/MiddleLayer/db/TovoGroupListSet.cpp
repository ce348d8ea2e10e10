#include "db/TovoGroupListSet.h"

TovoGroupListSet::TovoGroupListSet(TovoBaseResultSet* base) : TovoResultSet(base) {}

TovoGroupListSet::~TovoGroupListSet() { delete distanceList; }

int TovoGroupListSet::getKind() { return KIND; }
