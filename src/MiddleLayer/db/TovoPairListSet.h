#pragma once
// Heats (tbllbcompritten rows) seen as pairs: a pair table whose entries hold the row of the
// inner and of the outer lane (-1 when empty).
//
// By pair number, entry i is pair number lowestPairNumber + i, from the lower of the first pair
// number and the lowest crtPairNr of the rows to the higher of the first pair number and the
// highest; a heat with crtTrack 1 takes the outer place, any other the inner one (a later row of
// the same pair and lane replaces an earlier one); a set without rows has no entries.
// In row order, entry i holds row i in the inner place; mode 1 packs the inner-lane rows into the
// inner places and the outer-lane rows into the outer places of entries 0, 1, 2 ..., an entry
// with only an outer row getting it in the inner place.
#include "db/TovoListSets.h"

#include <vector>

struct TovoPairEntry {
    int inner;   // row of the inner lane, -1 when empty
    int outer;   // row of the outer lane, -1 when empty
};

// More entries than this would come only from corrupted pair numbers; such a list is left empty.
constexpr int TOVO_MAX_PAIR_ENTRIES = 100000;

class TovoPairListSet : public TovoResultSet {
public:
    static constexpr int KIND = TOVO_KIND_PAIR_LIST;
    struct RowOrder {};
    static constexpr RowOrder rowOrder{};

    // By pair number (mode -1).
    TovoPairListSet(TovoBaseResultSet* base, int firstPairNumber);
    // In row order with the given mode (1 packs the lanes); lowestPairNumber is the lowest
    // crtPairNr of the rows, 1 without rows.
    TovoPairListSet(TovoBaseResultSet* base, int mode, RowOrder);
    ~TovoPairListSet() override;
    int getKind() override;

    // The entry of a pair number: pair number - lowest, -1 when that is not an entry.
    int getPairIndex(int pairNumber) const;
    // The highest crtPairNr of the rows; lowest - 1 without rows.
    int getLastPairNo();
    // The entry, null outside the table.
    const TovoPairEntry* getPair(int entry) const;

    std::vector<TovoPairEntry> pairTable;
    int entryCount = 0;
    int mode = -1;
    int lowestPairNumber = 0;
    // The competitors' name lines of the list lines, by competitor handle.
    TovoListNames names;
};
