/*
 * Builds a table of row numbers over a result set of heats, in one of two ways, one for each
 * constructor. The table holds positions and no heat data, so an entry has a meaning only together
 * with this set. entryCount stays 0 until the table has its size; an empty or refused list
 * therefore makes getPairIndex() answer -1 and getPair() null.
 */
#include "db/TovoPairListSet.h"

#include "db/TovoLog.h"
#include "db/TovoTableCatalogue.h"

#include <algorithm>

TovoPairListSet::TovoPairListSet(TovoBaseResultSet* base, int firstPairNumber) : TovoResultSet(base)
{
    mode = -1;
    // Set before the early return, so that getLastPairNo() of a set without rows gives
    // firstPairNumber - 1.
    lowestPairNumber = firstPairNumber;
    int rows = getRowCount();
    if (rows <= 0) return;
    int lowest = firstPairNumber, highest = firstPairNumber;
    std::vector<int> pairNumbers(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        int nr = getIntField(row, fc::crtPairNr);
        pairNumbers[size_t(row)] = nr;
        lowest = std::min(lowest, nr);
        highest = std::max(highest, nr);
    }
    lowestPairNumber = lowest;
    // First pair number 1 with rows of pairs 3 and 5 gives 5 - 1 + 1 = 5 entries, those for 1, 2
    // and 4 empty; long long keeps a wide span from overflowing.
    long long entries = (long long)highest - lowest + 1;
    if (entries > TOVO_MAX_PAIR_ENTRIES) {
        logPrintf("Bad pair list, pair numbers %i to %i span too many pairs, list left empty", lowest,
                  highest);
        return;
    }
    pairTable.assign(size_t(entries), TovoPairEntry{-1, -1});
    entryCount = int(entries);
    for (int row = 0; row < rows; ++row) {
        TovoPairEntry& e = pairTable[size_t(pairNumbers[size_t(row)] - lowest)];
        if (getIntField(row, fc::crtTrack) == 1)
            e.outer = row;
        else
            e.inner = row;
    }
}

TovoPairListSet::TovoPairListSet(TovoBaseResultSet* base, int rowMode, RowOrder) : TovoResultSet(base)
{
    mode = rowMode;
    int rows = getRowCount();
    lowestPairNumber = 1;
    for (int row = 0; row < rows; ++row) {
        int nr = getIntField(row, fc::crtPairNr);
        lowestPairNumber = row == 0 ? nr : std::min(lowestPairNumber, nr);
    }
    if (rows <= 0) return;
    if (mode != 1) {
        pairTable.resize(size_t(rows));
        for (int row = 0; row < rows; ++row) pairTable[size_t(row)] = TovoPairEntry{row, -1};
        entryCount = rows;
        return;
    }
    std::vector<int> inner, outer;
    for (int row = 0; row < rows; ++row) (getIntField(row, fc::crtTrack) == 1 ? outer : inner).push_back(row);
    size_t entries = std::max(inner.size(), outer.size());
    pairTable.assign(entries, TovoPairEntry{-1, -1});
    for (size_t i = 0; i < inner.size(); ++i) pairTable[i].inner = inner[i];
    for (size_t i = 0; i < outer.size(); ++i) pairTable[i].outer = outer[i];
    // Two inner and three outer rows give three entries; the third has only an outer row, which
    // moves to the inner place.
    if (outer.size() > inner.size()) {
        for (TovoPairEntry& e : pairTable) {
            if (e.inner == -1 && e.outer != -1) {
                e.inner = e.outer;
                e.outer = -1;
            }
        }
    }
    entryCount = int(entries);
}

TovoPairListSet::~TovoPairListSet() = default;

int TovoPairListSet::getKind() { return KIND; }

int TovoPairListSet::getPairIndex(int pairNumber) const
{
    long long index = (long long)pairNumber - lowestPairNumber;
    return index < 0 || index >= entryCount ? -1 : int(index);
}

int TovoPairListSet::getLastPairNo()
{
    int rows = getRowCount();
    if (rows <= 0) return lowestPairNumber - 1;
    int highest = getIntField(0, fc::crtPairNr);
    // Reads the rows and not the table, so a first pair number above them does not count and a
    // refused list still has its answer.
    for (int row = 1; row < rows; ++row) highest = std::max(highest, getIntField(row, fc::crtPairNr));
    return highest;
}

const TovoPairEntry* TovoPairListSet::getPair(int entry) const
{
    return entry < 0 || entry >= entryCount ? nullptr : &pairTable[size_t(entry)];
}
