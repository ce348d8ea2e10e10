/*
 * Puts the rows of a competitor list in order of draw group, draw ranking and start number, and
 * counts the groups. The rows stay where they are: sortByDrawGroup fills drawOrder with entries
 * that point back to them by row number. getDrawGroupSize reads that order, so the sort must run
 * first, and again after rows or tags change.
 */
#include "db/TovoCompetitorListSet.h"

#include "db/TovoHelpers.h"
#include "db/TovoTableCatalogue.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The value of the letter at position, or TOVO_DRAW_NONE when the position lies outside the
// letters or the letter is "A" or sorts before it.
int drawLetter(const std::string& letters, int position)
{
    if (position < 0 || position >= int(letters.size())) return TOVO_DRAW_NONE;
    // In "CAB", position 0 gives 2 and position 2 gives 1, while position 1 is "A" and gives
    // TOVO_DRAW_NONE. Bytes above 0x7F turn negative and give it too.
    int value = int(static_cast<signed char>(letters[size_t(position)])) - 'A';
    return value <= 0 ? TOVO_DRAW_NONE : value;
}

} // namespace

TovoCompetitorListSet::TovoCompetitorListSet(TovoBaseResultSet* base) : TovoResultSet(base) {}

TovoCompetitorListSet::~TovoCompetitorListSet() = default;

int TovoCompetitorListSet::getKind() { return KIND; }

void TovoCompetitorListSet::sortByDrawGroup(int* groupCount)
{
    int rows = getRowCount();
    if (groupCount) *groupCount = 0;
    if (rows <= 0) {
        drawOrder.clear();
        return;
    }
    drawOrder.resize(size_t(rows));
    for (int row = 0; row < rows; ++row) {
        TovoDrawOrderEntry& e = drawOrder[size_t(row)];
        // The row's tag picks the letter in both texts; without tags the first letter counts.
        int tag = baseSet->rowTags ? baseSet->rowTags[row] : 0;
        e.row = row;
        e.reserved = 0;
        e.drawGroup = drawLetter(getFieldText(row, fc::cptDrawGroup), tag);
        e.drawRanking = drawLetter(getFieldText(row, fc::cptDrawRankings), tag);
        e.startNumber = getIntField(row, fc::cptStartNumber);
        std::string person = getFieldText(row, fc::cptPersonID);
        // Person ID 0 is stored as an empty handle.
        copyField(e.personHandle, person == "0" ? "" : person.c_str());
        e.seasonTimeSlot = -1;
    }
    // Equal keys keep their row order.
    std::stable_sort(drawOrder.begin(), drawOrder.end(),
                     [](const TovoDrawOrderEntry& a, const TovoDrawOrderEntry& b) {
                         if (a.drawGroup != b.drawGroup) return a.drawGroup < b.drawGroup;
                         if (a.drawRanking != b.drawRanking) return a.drawRanking < b.drawRanking;
                         return a.startNumber < b.startNumber;
                     });
    // Sorting has put equal groups side by side, so each change of value starts a new one. Rows
    // without a group letter form a group of their own.
    int groups = 0;
    for (size_t i = 0; i < drawOrder.size(); ++i)
        if (i == 0 || drawOrder[i].drawGroup != drawOrder[i - 1].drawGroup) ++groups;
    if (groupCount) *groupCount = groups;
}

int TovoCompetitorListSet::getDrawGroupSize(int entry)
{
    if (entry < 0 || entry >= int(drawOrder.size())) return 0;
    int group = drawOrder[size_t(entry)].drawGroup;
    int size = 0;
    // Counts forward only, so entry should be the first of its group: with groups 1, 1, 1, 2,
    // entry 0 gives 3 but entry 1 gives 2.
    for (size_t i = size_t(entry); i < drawOrder.size() && drawOrder[i].drawGroup == group; ++i) ++size;
    return size;
}
