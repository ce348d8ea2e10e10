/*
 * Gives season-time sets the kind by which TovoSessionControl::destroyResultSet finds the control
 * that destroys them.
 */
#include "db/TovoSeasonTimesListSet.h"

TovoSeasonTimesListSet::TovoSeasonTimesListSet(TovoBaseResultSet* base) : TovoResultSet(base) {}

TovoSeasonTimesListSet::~TovoSeasonTimesListSet() = default;

int TovoSeasonTimesListSet::getKind() { return KIND; }
