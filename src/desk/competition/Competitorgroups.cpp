/*
 * Keeps the competitor page's group list and the grid of draw groups per distance in step with the
 * page's record. fill reads the groups for the record's category and class, marks the competitor's
 * own group and passes the distances of the marked row to fillDrawGroups. The draw groups live in
 * the record as codes: fillDrawGroups decodes them into the grid and readDrawGroups encodes the
 * grid back, so edits have to be read back before the grid is filled again. Group names are
 * translated to numbers by their position in the page's drawGroupNames, which nameDrawGroups has
 * to fill first.
 */
#include "desk/competition/Competitorgroups.h"

#include "desk/competition/Logiccompetitoredit.h"
#include "desk/shell/Logicerrorreport.h"
#include "desk/shell/Qvstringgrid.h"

#include "competition/TovoGroupSessionControl.h"
#include "db/TovoSessionControl.h"
#include "desk/ui/CheckBox.h"
#include "desk/ui/ListBox.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int GROUP_LINE_SIZE = 512;
constexpr int MAX_DISTANCES = 256;

TovoSessionControl& lib()
{
    return *LogicDefaultInteraction::form().session;
}

void reportFailure(const char* title, const char* text, int phase, int err)
{
    LogicDefaultInteraction::form().errorReport->report(title, text, phase, err);
}

} // namespace

CompetitorGroupList::CompetitorGroupList(LogicCompetitorEdit& page, QWidget* sheet, ui::ListBox* groups,
                                         TQVStringGrid* drawGroups, ui::CheckBox* drawGroupCheck)
    : page_(page), sheet_(sheet), groups_(groups), drawGroups_(drawGroups), drawGroupCheck_(drawGroupCheck)
{
}

void CompetitorGroupList::fill()
{
    CompetitorDataRec& record = page_.record;
    if (!drawGroups_->isVisibleTo(sheet_) && record.cptDrawGroup[0])
        showDrawGroups(true);
    const std::string category = LogicDefaultInteraction::fieldBytes(record.cptCategoryID, sizeof record.cptCategoryID);
    // The list is read again only when there is none or when the category or class differs from
    // those it was read for. Dropping it before the call means that a failed read leaves no list,
    // and the next fill tries again.
    if (!list_ || category != listCategory_ || record.cptClass != listClass_) {
        list_.reset();
        listCount_ = 0;
        int err = 0;
        if (lib().group->getListForCategory(inOut(list_), listCount_, page_.competitionHandle,
                                            record.cptCategoryID, record.cptClass, err)) {
            reportFailure("Groups selection box", "accessing the Database", 1, err);
            return;
        }
        if (!list_)
            listCount_ = 0;
        listCategory_ = category;
        listClass_ = record.cptClass;
    }
    const int groupListCount = listCount_;
    int err = 0;
    // With no group in the record own is -1, which matches no row, so no line gets the star.
    const int own =
        record.cptGroupID[0] ? lib().group->getIndexOfHandle(list_.get(), record.cptGroupID, err) : -1;
    groups_->beginUpdate();
    groups_->clear();
    // Distances are kept by list row, so the marked row needs no second read. The max keeps a
    // negative count from becoming a huge size.
    std::vector<std::vector<DistanceDataRecShort>> distances(size_t(std::max(groupListCount, 0)));
    int ownItem = -1;
    for (int row = 0; row < groupListCount; ++row) {
        char line[GROUP_LINE_SIZE] = {};
        DistanceDataRecShort d[TOVO_MAX_COMPETITION_DISTANCES] = {};
        int count = 0;
        if (lib().group->getListInfo(list_.get(), line, row, 0, err, d, count)) {
            reportFailure("Groups selection box", "filling the Groups selection box", 2, err);
            continue;
        }
        distances[size_t(row)].assign(d, d + std::clamp(count, 0, TOVO_MAX_COMPETITION_DISTANCES));
        // The item carries its list row, because unreadable rows are skipped: if row 1 of rows 0
        // to 2 fails, items 0 and 1 stand for rows 0 and 2.
        const int added =
            groups_->addItem(LogicDefaultInteraction::shownText(std::string(row == own ? "*" : " ") + " " + line), row);
        if (row == own)
            ownItem = added;
    }
    groups_->endUpdate();
    // The competitor's own group is marked if it is listed, otherwise the first item, and -1
    // stands for an empty list.
    const int item = ownItem >= 0 ? ownItem : (groups_->count() > 0 ? 0 : -1);
    groups_->setItemIndex(item);
    // A first row marked only to show its distances is no choice of the user's.
    autoGroupItem_ = ownItem >= 0 ? -1 : item;
    if (item < 0) {
        fillDrawGroups(nullptr, 0);
        return;
    }
    const auto& ds = distances[size_t(groups_->itemObject(item))];
    fillDrawGroups(ds.data(), int(ds.size()));
}

// Gives the list row of the first selected item, not its position in the box; -1 when nothing is
// selected or the row lies outside the current list.
int CompetitorGroupList::chosenRow() const
{
    for (int i = 0; i < groups_->count(); ++i)
        if (groups_->selected(i)) {
            const qintptr row = groups_->itemObject(i);
            return row >= 0 && row < listCount_ ? int(row) : -1;
        }
    return -1;
}

void CompetitorGroupList::rowChosen()
{
    autoGroupItem_ = -1;
    const int row = chosenRow();
    if (row < 0)
        return;
    // The grid's edits go into the record first, since fillDrawGroups decodes the record and would
    // otherwise overwrite them with the old codes.
    readDrawGroups();
    DistanceDataRecShort distances[MAX_DISTANCES] = {};
    int count = 0, err = 0;
    // A failed read is treated as a group without distances, which hides the grid.
    if (lib().group->getGroupDistanceRecords(distances, count, list_.get(), row, err, MAX_DISTANCES))
        count = 0;
    fillDrawGroups(distances, count);
}

// Takes over the group with this number only if it is in the list for the current category and
// class; otherwise the record and the marked row stay as they are.
void CompetitorGroupList::chooseNumber(int number)
{
    char handle[80] = {};
    int err = 0;
    if (!lib().group->getHandleFromNr(handle, number, page_.competitionHandle, err) &&
        lib().group->getIndexOfHandle(list_.get(), handle, err) >= 0) {
        copyField(page_.record.cptGroupID, handle);
        fill();
    }
}

void CompetitorGroupList::releaseList()
{
    list_.reset();
    listCount_ = 0;
    // Along with the dropped list, the category is replaced by a word of its own so that it no
    // longer names the one last read.
    listCategory_ = "void";
}

// True while the mark is still the one fill placed by itself and the record has no person.
// rowChosen ends this state by resetting autoGroupItem_, even if the user picks the same row.
bool CompetitorGroupList::markedByFill() const
{
    return autoGroupItem_ >= 0 && groups_->itemIndex() == autoGroupItem_ && !page_.record.cptPersonID[0];
}

void CompetitorGroupList::showDrawGroups(bool visible)
{
    drawGroups_->setVisible(visible);
    // Without the blocker, setting the check mark from code would send the box's signals as if the
    // user had clicked it.
    const QSignalBlocker quiet(drawGroupCheck_);
    drawGroupCheck_->setChecked(visible);
}

// Shows one grid row per distance, with group and preference taken by position from the record's
// codes: the first distance gets the first code.
void CompetitorGroupList::fillDrawGroups(const DistanceDataRecShort* distances, int count)
{
    int groups[MAX_DISTANCES] = {}, prefs[MAX_DISTANCES] = {};
    int decoded = 0;
    // A code that cannot be read shows no groups.
    static_cast<void>(lib().competitor->decodeDrawingGroups(&page_.record, groups, prefs, decoded));
    if (count <= 0) {
        // No rows are read back from the grid then: nothing carries over to the next competitor.
        showDrawGroups(false);
        // Zero rows make readDrawGroups return before it encodes, so the blank row left below the
        // header does not wipe the record's codes.
        drawGroupRows_ = 0;
        drawGroups_->setRowCount(2);
        for (int c = 0; c < 3; ++c)
            drawGroups_->setCells(c, 1, QString());
        return;
    }
    // The record holds 25 positions; further distances are not offered.
    count = std::min(count, TOVO_MAX_DRAW_POSITIONS);
    drawGroupRows_ = count;
    drawGroups_->setRowCount(count + 1);
    const QStringList& names = page_.drawGroupNames;
    for (int i = 0; i < count; ++i) {
        drawGroups_->setCells(0, i + 1, QString("%1(%2)").arg(distances[i].distance).arg(distances[i].distanceNumber));
        // The decoded number is clamped before it is used as an index; a number without a name
        // gives an empty cell.
        const int g = std::clamp(groups[i], 0, LogicCompetitorEdit::DRAW_GROUP_COUNT - 1);
        drawGroups_->setCells(1, i + 1, g < names.size() ? names[g] : QString());
        // Preference 0 means none and is shown blank; readDrawGroups turns a blank back into 0.
        drawGroups_->setCells(2, i + 1, prefs[i] > 0 ? QString::number(prefs[i]) : QString());
    }
}

void CompetitorGroupList::readDrawGroups()
{
    int groups[MAX_DISTANCES] = {}, prefs[MAX_DISTANCES] = {};
    const int rows = std::min(drawGroupRows_, drawGroups_->rowCount() - 1);
    for (int i = 0; i < rows; ++i) {
        // A name that is not in the list gives -1 from indexOf and so becomes group 0.
        groups[i] = std::max(0, int(page_.drawGroupNames.indexOf(drawGroups_->cells(1, i + 1))));
        bool ok = false;
        const int p = drawGroups_->cells(2, i + 1).trimmed().toInt(&ok);
        // A preference is one letter: above 25 is held at 25.
        prefs[i] = ok ? std::clamp(p, 0, LogicCompetitorEdit::MAX_PREFERENCE) : 0;
    }
    if (rows <= 0) {
        // The grid holds no rows of the competitor: its fields stay as they are.
        return;
    }
    // Values outside A to Z leave the codes as they were.
    static_cast<void>(lib().competitor->encodeDrawingGroups(&page_.record, groups, prefs, std::max(rows, 0)));
}

// The order of the texts is the numbering of the groups: 201464 is group 0, and 201460 to 201463
// are groups 1 to 4. Cells are matched by their text, so a grid filled under other names has to be
// filled again before it is read back.
void CompetitorGroupList::nameDrawGroups()
{
    TControlAccessor& f = LogicDefaultInteraction::form();
    QStringList& names = page_.drawGroupNames;
    names.clear();
    for (int id : {201464, 201460, 201461, 201462, 201463})
        names << f.text(id);
    TQVColumnProp* column = drawGroups_->GetItemProp(1);
    column->EditStyle = ui::esPickList;
    // The column points at the page's own list instead of a copy, so that list has to live as long
    // as the column uses it.
    column->PickList = &names;
    column->ReadOnly = true;
    drawGroups_->setCells(0, 0, f.text(201327));
    drawGroups_->setCells(1, 0, f.text(201328));
    drawGroups_->setCells(2, 0, "pref");
}
