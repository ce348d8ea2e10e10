/*
 * Keeps two number arrays beside a list of distances, filled by one callback per row and read
 * through bounds-checked getters.
 */
#include "db/TovoDistanceListSet.h"

#include "db/TovoTableCatalogue.h"
#include "db/TovoTableManager.h"

TovoDistanceListSet::TovoDistanceListSet(TovoBaseResultSet* base) : TovoResultSet(base) {}

TovoDistanceListSet::~TovoDistanceListSet()
{
    delete[] raceCounts;
    delete[] timeProfileSums;
}

int TovoDistanceListSet::getKind() { return KIND; }

void TovoDistanceListSet::loadRitStatistics(const RitStatistics& statistics)
{
    delete[] raceCounts;
    delete[] timeProfileSums;
    // The row count of the load is kept, since the getters must check against the arrays' length.
    loadedRows_ = getRowCount();
    // The trailing parentheses set each entry to 0, the value of rows that are not filled below.
    raceCounts = new int[loadedRows_]();
    timeProfileSums = new int[loadedRows_]();
    if (!statistics) return;
    for (int row = 0; row < loadedRows_; ++row) {
        char handle[TOVO_HANDLE_SIZE] = {};
        getFieldBounded(handle, sizeof handle, row, fc::cdsID);
        // Locals take the callback's results, so a failed call cannot leave half a result in the
        // arrays.
        int races = 0, profile = 0;
        if (!statistics(handle, &races, &profile)) {
            raceCounts[row] = races;
            timeProfileSums[row] = profile;
        }
    }
}

int TovoDistanceListSet::raceCount(int row) const
{
    return raceCounts && row >= 0 && row < loadedRows_ ? raceCounts[row] : 0;
}

int TovoDistanceListSet::timeProfileSum(int row) const
{
    return timeProfileSums && row >= 0 && row < loadedRows_ ? timeProfileSums[row] : 0;
}
