/*
 * Lists the competitors of a competition, reads and writes them one by one or a whole competition
 * at once, and copies them between competitions and sessions. A caller takes a list from getList,
 * turns a row of it into a handle with getHandle, and passes that handle to the methods for one
 * competitor. Whole records travel through COMPETITORS and its field map, while a change of a
 * single column goes through tableManager. Names, ages, heats and transponders come from the other
 * controls behind owner, which may be absent, so methods test for them first. Reads and writes
 * answer true when refused, with the reason in err, whereas nrExists and personExists use the
 * answer for their question. A copy from another session reads through a twin control bound to
 * that session.
 */
#include "competition/TovoCompetitorSessionControl.h"

#include "competition/TovoChildRecords.h"
#include "competition/TovoCompetitionSnapshot.h"
#include "competition/TovoDistanceSessionControl.h"
#include "competition/TovoRitSessionControl.h"
#include "db/SqlEngine.h"
#include "db/TovoCondition.h"
#include "db/TovoHelpers.h"
#include "db/TovoKernel.h"
#include "db/TovoKeyFilter.h"
#include "db/TovoListSets.h"
#include "db/TovoLog.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordTable.h"
#include "db/TovoRecordText.h"
#include "db/TovoRowInserter.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "masterdata/TovoAreaSessionControl.h"
#include "masterdata/TovoClubSessionControl.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "masterdata/TovoTeamSessionControl.h"
#include "masterdata/TovoTransponderSessionControl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// List modes of getList, each over the competitors of one competition (and of one club when a
// club is given):
//   0 and any other  the standard columns with category, club and group, by start number
//   1, 6             as 0, then the distance filter: a row whose group holds none of the
//                    distances goes; with one distance its tag is that distance's position in
//                    the group's distance list (the position of its draw letters), else -1
//   2                every column of competitors, categories, clubs and groups
//   3                every column of competitors and their heats on the first distance
//   4                each competitor with a heat on one of the distances once, every column
//   5                as 4, ordered by the person's reference number
//   7                cptID and cptTransponderIDs
// The distance handles of modes 4 and 5 go into the statement as parsed record IDs; a handle
// that is none names no distance.

namespace {

using Rec = CompetitorDataRec;

using Slots = decltype(Rec::transponderIDs);

// Joins the filled slots with commas. Empty slots are skipped and leave no gap, so the position of
// a handle is not kept: slots "12", "", "15" give "12,15", which unpackSlots puts into slots 0 and
// 1. The text must have room for TOVO_HANDLE_SIZE bytes, the bound for the joined handles as a
// whole.
void packSlots(const Slots& slots, char* text)
{
    std::string packed;
    for (const char* slot : slots) {
        // strnlen bounds the read, so a slot filled to its last byte without a zero does not run
        // on into the next slot.
        std::string handle(slot, strnlen(slot, TOVO_HANDLE_SIZE - 1));
        if (handle.empty()) continue;
        if (!packed.empty()) packed += ',';
        packed += handle;
    }
    copyField(text, packed.c_str(), TOVO_HANDLE_SIZE);
}

// Reverses packSlots and writes each slot, whatever the text holds. At the end of the text strcspn
// finds nothing more, so the remaining slots become empty: "12,15" fills slots 0 and 1 and clears
// the others. Null reads as an empty text, and handles beyond the last slot are ignored.
void unpackSlots(Slots& slots, const char* text)
{
    const char* p = text ? text : "";
    for (char* slot : slots) {
        size_t n = std::strcspn(p, ",");
        // Only what fits is copied, but p moves on by the full length n. Otherwise the tail of an
        // overlong part would be read as the next handle.
        size_t kept = std::min(n, size_t(TOVO_HANDLE_SIZE - 1));
        std::memcpy(slot, p, kept);
        slot[kept] = 0;
        p += n;
        if (*p == ',') ++p;
    }
}

// The transponder sets are stored together in one text.
void slotsFromText(const std::string& stored, Slots& slots) { unpackSlots(slots, stored.c_str()); }
std::string slotsText(const Slots& slots)
{
    char text[TOVO_HANDLE_SIZE];
    packSlots(slots, text);
    return text;
}

// The team selection reads "000000" when nothing (or NULL) is stored.
constexpr const char* NO_TEAM = "000000";
void teamFromText(const std::string& stored, char (&team)[sizeof Rec::cptTeamSelection])
{
    // The replacement is made on reading only. Writing takes the record's text as it is, so a
    // record read with nothing stored and then written back stores "000000".
    copyField(team, stored.empty() ? NO_TEAM : stored.c_str());
}

// The one map between the record and its columns, used for reading and for writing. A new record
// member has to be entered here, or it is neither loaded nor stored. The competitor's ID and its
// competition are missing on purpose: COMPETITORS names them as key and parent, and they are
// passed beside the record.
const TovoRecordField FIELDS[] = {
    tovoField<&Rec::cptStartNumber>(fc::cptStartNumber),
    tovoField<&Rec::cptPersonID>(fc::cptPersonID, TovoFieldKind::Handle),
    tovoField<&Rec::cptGroupID>(fc::cptGroupID, TovoFieldKind::Handle),
    tovoField<&Rec::cptCategoryID>(fc::cptCategoryID, TovoFieldKind::Handle),
    tovoField<&Rec::cptClubID>(fc::cptClubID, TovoFieldKind::Handle),
    tovoField<&Rec::cptCountryID>(fc::cptCountryID, TovoFieldKind::Handle),
    tovoField<&Rec::cptClass>(fc::cptClass),
    tovoField<&Rec::cptDrawGroup>(fc::cptDrawGroup),
    tovoField<&Rec::cptDrawRankings>(fc::cptDrawRankings),
    tovoField<&Rec::cptTriggerCount>(fc::cptTriggerCount),
    tovoConvertedField<&Rec::transponderIDs, slotsFromText, slotsText>(fc::cptTransponderIDs),
    tovoConvertedField<&Rec::cptTeamSelection, teamFromText, fieldText<sizeof Rec::cptTeamSelection>>(
        fc::cptTeamSelection),
};
using SelectCompetitors = TovoCompetitorListSet* (*)(TovoClientSession*, int&, const int*, const char*,
                                                      const char*);

// Describes the competitors table to the shared record code: which column is the key, which one
// ties a row to its competition, how a list is selected, and which codes and log texts belong to a
// missing, ambiguous or unstored competitor. The copies below also log badDuplicate and badStorage
// themselves.
const TovoRecordTable COMPETITORS{
    .tableId = TBL_COMPETITORS,
    .keyField = fc::cptID,
    .deletedField = -1,
    .parentField = fc::cptCompetitionID,
    .listKind = TOVO_KIND_COMPETITOR_LIST,
    .select = tovoSelectOf<static_cast<SelectCompetitors>(selectCompetitorListSet)>,
    .fields = FIELDS,
    .notFound = TOVO_ERR_COMPETITOR_NOT_FOUND,
    .notUnique = TOVO_ERR_COMPETITOR_NOT_UNIQUE,
    .badCall = "Bad call: Request to destroy a CompetitorResultSet on a foreign object, ignored.",
    .badStorage = "Bad storage, insertion of Competitor data in database without succes.",
    .badDuplicate = "Bad duplicate: Reading competitor record failed.",
};

// Logged by the three copying methods when the source could be read but the new rows could not be
// stored, as opposed to badDuplicate for a failed read.
constexpr const char* BAD_CREATE = "Bad duplicate: Create competitor record failed.";

// The name line of a competitor whose person is not there, as the person control gives it.
const char* const PERSON_NOT_FOUND = "ERROR: Person not found";

// Columns of the standard list, ended by -1. prsID and prsLastName have to stay in it, because
// holdsNames looks for them to decide that a line can be made from the row itself. grpDistanceIDs
// is what the distance filter of getList decodes.
const int STANDARD_COLUMNS[] = {fc::cptID,           fc::cptStartNumber, fc::cptPersonID,   fc::cptGroupID,
                                fc::cptCategoryID,   fc::cptClubID,      fc::cptClass,      fc::lbcCategoryCode,
                                fc::cptDrawGroup,    fc::cptDrawRankings, fc::clbClubCode,  fc::grpGroupNr,
                                fc::grpDistanceIDs,  fc::prsID,          fc::prsNatRefNr,   fc::prsFirstName,
                                fc::prsPreFix,       fc::prsLastName,    -1};
// Every column of the competitors table, for the lists that join heats but show competitors.
const int COMPETITOR_COLUMNS[] = {fc::cptID,          fc::cptCompetitionID, fc::cptStartNumber, fc::cptPersonID,
                                  fc::cptGroupID,     fc::cptCategoryID,    fc::cptClubID,      fc::cptCountryID,
                                  fc::cptClass,       fc::cptDrawGroup,     fc::cptDrawRankings, fc::cptTransponderIDs,
                                  fc::cptTriggerCount, fc::cptTeamSelection, -1};

// The list holds its persons' name columns beside the competitors' (the plain list).
bool holdsNames(TovoResultSet* list)
{
    // An empty list answers false, whatever its columns are. That does no harm to personLine,
    // which then has no rows to collect persons from.
    return list->getRowCount() > 0 && list->baseSet && list->baseSet->columnOf(fc::prsID) >= 0 &&
           list->baseSet->columnOf(fc::prsLastName) >= 0;
}

// The text cut to or padded with blanks to width characters.
std::string fixed(const std::string& text, size_t width)
{
    // With width 3, "AB" becomes "AB " and "ABCD" becomes "ABC", which keeps the columns of the
    // list lines aligned.
    std::string out = text.substr(0, width);
    out.resize(width, ' ');
    return out;
}

} // namespace

// Ties the table manager to the key column and the kind of list it accepts. The session is not set
// here: the twins made by the copying methods get theirs from bindTwin, and nothing may be read
// before that.
TovoCompetitorSessionControl::TovoCompetitorSessionControl(TovoSessionControl* owner)
    : owner(owner), tableManager(std::make_unique<TovoTableManager>(fc::cptID, LIST_SET_KIND))
{
}

// Defined here and not in the class because unique_ptr needs the complete type of the table
// manager to delete it.
TovoCompetitorSessionControl::~TovoCompetitorSessionControl() = default;

// Counterpart of getList: a list that was handed out comes back here to be freed, as distribute
// does at its end and getListIndex does with the list it replaces.
void TovoCompetitorSessionControl::destroyCompetitorResultSet(TovoResultSet* set) { COMPETITORS.destroy(set, session); }

// ---------------------------------------------------------------------------------------
// Lists and lines

bool TovoCompetitorSessionControl::getList(TovoResultSet** list, int& count, int listMode, int& err,
                                           char* competition, char* distance)
{
    // The general form takes an array of 80-character handles, so the single distance is copied
    // into an array of one. An empty handle or "0" means no distance and gives a count of 0. Modes
    // 1 and 6 then keep each row, and modes 4 and 5 set no condition on the distance.
    char distances[1][80] = {};
    copyField(distances[0], handleText(distance).c_str());
    int n = distances[0][0] && std::strcmp(distances[0], "0") != 0 ? 1 : 0;
    char noClub[1] = "";
    return getList(list, count, listMode, err, competition, distances, n, noClub);
}

// Builds the condition on competition and club, selects by mode, then thins the rows out for modes
// 1 and 6. The club is optional. distances may be null when distanceCount is 0, as getListIndex
// and distribute call it. The list handed out belongs to the caller, who returns it through
// destroyCompetitorResultSet.
bool TovoCompetitorSessionControl::getList(TovoResultSet** list, int& count, int listMode, int& err,
                                           char* competition, char distances[][80], int distanceCount,
                                           char* club)
{
    err = 0;
    count = 0;
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::cptCompetitionID, SQL_EQ, handleText(competition).c_str(), err);
    std::string clubHandle = handleText(club);
    if (!clubHandle.empty()) sqlAddAndCondition(where, fc::cptClubID, SQL_EQ, clubHandle.c_str(), err);
    std::string byStartNumber = fieldListText({fc::cptStartNumber});
    std::string byCompetitor = fieldListText({fc::cptID});
    TovoCompetitorListSet* set = nullptr;
    switch (listMode) {
    case 2:
        set = selectCompetitorListSetWithCategoryClubGroup(session, err, nullptr, where, byStartNumber.c_str());
        break;
    case 3:
        sqlAddAndCondition(where, fc::crtDistanceID, SQL_EQ,
                           handleText(distances && distanceCount > 0 ? distances[0] : nullptr).c_str(), err);
        set = selectCompetitorListSetWithRit(session, err, nullptr, where, byStartNumber.c_str());
        break;
    case 4:
    case 5: {
        // The filter object is declared ahead of the select and lives until the case ends, so the
        // condition taken from it is used while the filter still exists. Without distances it is
        // never filled, and the heats are not narrowed by distance.
        TovoKeyFilter onDistances(session);
        if (distanceCount > 0) {
            // Distances that cannot be loaded give no read: an empty list and err 5.
            if (onDistances.set(handleRecordIds(distances, distanceCount), err)) {
                // An empty set instead of null, so that handOutList has a list to give out beside
                // the error.
                set = new TovoCompetitorListSet(nullptr);
                break;
            }
            sqlAndCondition(where, onDistances.on(fc::crtDistanceID).c_str(), err);
        }
        // One row per competitor: every column of the competitor, grouped by its key.
        std::string order = listMode == 4 ? byStartNumber : fieldListText({fc::prsNatRefNr});
        set = selectCompetitorListSetWithRitPerson(session, err, COMPETITOR_COLUMNS, where, byCompetitor.c_str(),
                                                   nullptr, order.c_str());
        break;
    }
    // Read by distribute. The order by start number matters there, since the row number decides
    // which transponder sets a competitor receives.
    case 7: {
        static const int COLUMNS[] = {fc::cptID, fc::cptTransponderIDs, -1};
        set = selectCompetitorListSet(session, err, COLUMNS, where, byStartNumber.c_str());
        break;
    }
    default:
        // With the persons' names, which the list lines show.
        set = selectCompetitorListSetWithPersonCategoryClubGroup(session, err, STANDARD_COLUMNS, where,
                                                                 byStartNumber.c_str());
        break;
    }
    // The group's distances are stored as one coded text, which the distance control has to
    // decode, so this filter runs over the finished rows and not in the statement.
    if ((listMode == 1 || listMode == 6) && distances) {
        TovoDistanceSessionControl* distanceControl = owner ? owner->distance : nullptr;
        // Runs from the last row to the first, because removing a row shifts only those behind it,
        // and they are already done.
        for (int row = set->getRowCount() - 1; row >= 0; --row) {
            if (set->baseSet->rowTags) set->baseSet->rowTags[row] = -1;
            std::string code = set->getFieldText(row, fc::grpDistanceIDs);
            int position = -1;
            bool found = distanceCount <= 0;
            // Stops at the first distance the group holds. A decoding error is kept in a local e
            // and counts as not found. Without a distance control no distance can be found, so a
            // filter with distances then empties the list.
            for (int i = 0; i < distanceCount && !found && distanceControl; ++i) {
                int e = 0;
                found = distanceControl->decodeFoundDistInSelIDs(&position, code.data(), distances[i], e);
            }
            // The position is kept as the row's tag only when one distance was asked for. With
            // several, a single number could not tell which of them it belongs to, so the tag
            // stays at the -1 set above.
            if (!found) set->removeIndex(row);
            else if (distanceCount == 1) set->baseSet->rowTags[row] = position;
        }
    }
    return handOutList(set, list, count, err);
}

// Writes one display line for a row. Form 0 shows start number, name, group, club code, category
// code and class; any other form shows start number and name, and form 1 asks for the name with
// withRef 0. The line needs TOVO_COMPETITOR_LINE_SIZE bytes. A missing person still gives a
// complete line with the error text in the name's place, and the answer is then true. A null line
// passes once the list's kind was accepted.
bool TovoCompetitorSessionControl::getListInfo(TovoResultSet* list, char* line, int row, int lineForm, int& err)
{
    if (COMPETITORS.foreignLine(list, line, err)) return true;
    if (!line) return false;
    char number[5] = {};
    list->getFieldOfLen(number, row, fc::cptStartNumber, 4);
    char name[TOVO_PERSON_LINE_SIZE] = {};
    const int withRef = lineForm == 1 ? 0 : 1;
    // Lists that carry the name columns are answered from the row in hand. Other lists, and rows
    // outside the range, go through personLine, which fetches the persons of the whole list once.
    if (owner && owner->person && holdsNames(list) && row >= 0 && row < list->getRowCount()) {
        // The row's own person columns make the name: no look-up by the person.
        if (list->getInt64Field(row, fc::prsID) == 0) {
            err = TOVO_ERR_PERSON_NOT_FOUND;
            copyField(name, PERSON_NOT_FOUND, TOVO_PERSON_LINE_SIZE);
        } else {
            err = 0;
            copyField(name, TovoPersonSessionControl::nameLine(list, row, withRef).c_str(), TOVO_PERSON_LINE_SIZE);
        }
    } else if (owner && owner->person) {
        char person[TOVO_HANDLE_SIZE] = {};
        list->getHandleField(person, row, fc::cptPersonID);
        // Null comes back when the read failed or the person is not among the list's persons. The
        // name then stays empty and the line is still written.
        const TovoListName* found = personLine(list, person, withRef, err);
        if (found) {
            err = found->err;
            copyField(name, found->line.c_str(), TOVO_PERSON_LINE_SIZE);
        }
    }
    if (lineForm != 0) {
        std::snprintf(line, TOVO_COMPETITOR_LINE_SIZE, "%s %s", number, name);
        return err != 0;
    }
    char group[4] = {};
    list->getFieldOfLen(group, row, fc::grpGroupNr, 3);
    // The name is brought to 47 characters, the club code to 7 and the category code to 3, so the
    // lines stand in columns when shown below each other.
    std::snprintf(line, TOVO_COMPETITOR_LINE_SIZE, "%s %s %s %s %s %d", number, fixed(name, 47).c_str(), group,
                  fixed(list->getFieldText(row, fc::clbClubCode), 7).c_str(),
                  fixed(list->getFieldText(row, fc::lbcCategoryCode), 3).c_str(),
                  list->getIntField(row, fc::cptClass));
    return err != 0;
}

// Finds a person's name line in a cache kept on the list itself. The first call for a form fills
// it for all rows, so showing a list of 200 rows costs one fill and not 200 look-ups. The pointer
// leads into that cache and is good until a call with another withRef clears it. The caller must
// have checked the list's kind, because of the cast, and that owner->person is there.
const TovoListName* TovoCompetitorSessionControl::personLine(TovoResultSet* list, const char* person, int withRef,
                                                             int& err)
{
    auto* set = static_cast<TovoCompetitorListSet*>(list);
    TovoListNames& names = set->names;
    if (names.form != withRef) {
        names.byHandle.clear();
        std::vector<std::string> wanted;
        char handle[TOVO_HANDLE_SIZE] = {};
        // A list that holds its persons' names (the plain list) needs no read of them.
        const bool named = holdsNames(list);
        // Rows with the same person share one entry, keyed by the person's handle. When the list
        // has the name columns the lines are made here at once; otherwise the handles are
        // collected for a single getNames.
        for (int row = 0; row < list->getRowCount(); ++row) {
            list->getHandleField(handle, row, fc::cptPersonID);
            std::string key = handleText(handle);
            if (!named) {
                wanted.push_back(key);
            } else if (list->getInt64Field(row, fc::prsID) == 0) {
                names.byHandle[key] = TovoListName{TOVO_ERR_PERSON_NOT_FOUND, PERSON_NOT_FOUND, {}};
            } else {
                names.byHandle[key] = TovoListName{0, TovoPersonSessionControl::nameLine(list, row, withRef), {}};
            }
        }
        std::unordered_map<std::string, TovoPersonName> read;
        if (!named && owner->person->getNames(wanted, withRef, read, err)) return nullptr;
        for (auto& [handle, name] : read) names.byHandle[handle] = TovoListName{name.err, name.text, {}};
        // Set only after the fill has succeeded. A failed read leaves the old form in place, so
        // the next call for this form tries again and does not take the emptied cache for a
        // complete one.
        names.form = withRef;
    }
    auto found = names.byHandle.find(handleText(person));
    return found == names.byHandle.end() ? nullptr : &found->second;
}

int TovoCompetitorSessionControl::getIndexOfHandle(TovoResultSet* list, char* handle, int& err)
{
    return tableManager->getIndexOfHandle(list, handle, err);
}

bool TovoCompetitorSessionControl::getHandle(TovoResultSet* list, char* handle, int row, int& err)
{
    return COMPETITORS.readKey(list, row, handle, err);
}

// Replaces the caller's list with a fresh one and finds the handle's row in it, as needed after a
// create. The fresh list is in mode 0 over the whole competition, so a club or distance filter of
// the old list is not carried over.
bool TovoCompetitorSessionControl::getListIndex(TovoResultSet** list, int& count, int& index, char* competition,
                                                char* handle, int& err)
{
    return relistAndFind(
        list, count, index, handle, err, tableManager.get(),
        [&](int& rows, int& e) {
            TovoResultSet* fresh = nullptr;
            // relistAndFind takes the list's answer from e (its relisting hands back a list).
            static_cast<void>(getList(&fresh, rows, 0, e, competition, nullptr, 0, nullptr));
            return fresh;
        },
        [this](TovoResultSet* old) { destroyCompetitorResultSet(old); });
}

// Lets the database count and reads no rows. There is no err to report through: an empty handle
// and a failed read both answer 0, the same as a competition without competitors.
int TovoCompetitorSessionControl::getCompetitorCount(char* competition)
{
    std::string of = handleText(competition);
    if (of.empty()) return 0;
    static const int COUNT[] = {SQL_COUNT_ALL, -1};
    int err = 0;
    std::unique_ptr<TovoResultSet> set(COMPETITORS.selectWhere(session, fc::cptCompetitionID, of.c_str(), COUNT, err));
    return err == 0 ? set->getIntField(0, SQL_COUNT_ALL) : 0;
}

// ---------------------------------------------------------------------------------------
// One competitor

bool TovoCompetitorSessionControl::getRecordFromHandle(CompetitorDataRec* rec, char* handle, int /*ignored*/,
                                                       int& err)
{
    return COMPETITORS.readRecord(session, handleText(handle).c_str(), rec, err);
}

bool TovoCompetitorSessionControl::getRecord(TovoResultSet* list, CompetitorDataRec* rec, int row, int ignored,
                                             int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    return getHandle(list, handle, row, err) || getRecordFromHandle(rec, handle, ignored, err);
}

bool TovoCompetitorSessionControl::getName(char* line, char* handle, int withRefNo, int& err)
{
    return getName(line, handle, withRefNo, nullptr, 0, err);
}

// The form of getNames for a single handle. Both buffers are emptied first, so they hold nothing
// old after a failure. line needs TOVO_COMPETITOR_NAME_SIZE bytes and extra
// TOVO_COMPETITOR_EXTRA_SIZE; either may be null, and without extra no extra item is looked up.
// For a missing competitor line holds the error text and the answer is true.
bool TovoCompetitorSessionControl::getName(char* line, char* handle, int withRefNo, char* extra, int extraKind,
                                           int& err)
{
    if (extra) extra[0] = 0;
    if (line) line[0] = 0;
    std::string key = handleText(handle);
    std::unordered_map<std::string, TovoListName> names;
    if (getNames({key}, withRefNo, extra ? extraKind : 0, names, err)) return true;
    // getNames leaves an entry for each handle it was given, so the index finds one here and does
    // not add an empty one.
    const TovoListName& name = names[key];
    err = name.err;
    if (line) copyField(line, name.line.c_str(), TOVO_COMPETITOR_NAME_SIZE);
    if (extra && err == 0) copyField(extra, name.extra.c_str(), TOVO_COMPETITOR_EXTRA_SIZE);
    return err != 0;
}

// Reads many records in few statements. A handle without a row gets no entry, and that is no
// error, so callers have to look for the key and not count on it. After a failed read the map may
// hold the rows that came before the failure.
bool TovoCompetitorSessionControl::getRecordsOf(const std::vector<std::string>& handles,
                                                std::unordered_map<std::string, CompetitorDataRec>& records, int& err)
{
    records.clear();
    return readRecordsOf(handles, false, err, [&](TovoResultSet* set, int row) {
        // The key is the ID as the database returns it, which can differ from the way the caller
        // wrote the handle.
        CompetitorDataRec& rec = records[set->getFieldText(row, fc::cptID)];
        rec = CompetitorDataRec{};
        COMPETITORS.fields.readRow(set, row, &rec);
    });
}

// Common read behind getRecordsOf and getNames: turns the handles into IDs, chooses the columns,
// and runs one select per chunk of keys, calling visit for each row. columns is a list ended by
// -1, or null for those of the field map. No usable handle means no statement, no visit and the
// answer false. Rows come in no promised order, so visit has to identify them by cptID.
bool TovoCompetitorSessionControl::readRecordsOf(const std::vector<std::string>& handles, bool withPersons, int& err,
                                                 const std::function<void(TovoResultSet* set, int row)>& visit,
                                                 const int* columns)
{
    err = 0;
    const std::vector<long long> ids = handleRecordIds(handles);
    if (ids.empty()) return false;
    // Holds at most 63 columns of the competitor with their end mark, then the person's name
    // columns. With 63 in use there are 33 places from the end mark on, so nameColumns may give up
    // to 32 codes and the final -1.
    int codes[96];
    if (columns) {
        int n = 0;
        while (columns[n] >= 0 && n < 63) codes[n] = columns[n], ++n;
        codes[n] = -1;
    } else if (!COMPETITORS.fields.readColumns(fc::cptID, codes, 64)) {
        err = SQL_ERR_FAILED;
        return true;
    }
    std::string tables = tableName(TBL_COMPETITORS);
    if (withPersons) {
        // The persons' name columns beside the competitors', joined by the person's key.
        int n = 0;
        while (codes[n] >= 0) ++n;
        // The first name column overwrites the -1 that ended the competitor's columns, which is
        // why a new end mark is set after the loop.
        for (const int* c = TovoPersonSessionControl::nameColumns(); *c >= 0; ++c) codes[n++] = *c;
        codes[n] = -1;
        // A left join, so a competitor whose person is gone still gives a row. getNames recognises
        // it by a prsID of 0 and reports the person as not found, not the competitor.
        tables +=
            cond::leftJoin(tableName(TBL_PERSONS), nullptr, cond::eq(cond::col(fc::cptPersonID), cond::col(fc::prsID)));
    }
    char fieldList[SQL_SELECT_SIZE] = {};
    sqlSetFieldList(fieldList, codes);
    return sqlForKeyChunks(session, SqlKeyRoom::Large, fc::cptID, ids, err, [&](const char* keyed, int& e) {
        // The set is freed when its chunk is done, so visit has to copy what it needs and may not
        // keep the pointer.
        std::unique_ptr<TovoResultSet> set(
            new TovoCompetitorListSet(sqlSelectLarge(session, e, fieldList, tables, keyed, nullptr)));
        if (e != 0) return true;
        for (int row = 0; row < set->getRowCount(); ++row) visit(set.get(), row);
        return false;
    });
}

// Makes the lines of many competitors at once: each row becomes a line under its record ID, then
// each handle the caller gave is matched to one. On success names has an entry for each given
// handle, with an err of its own, so one missing competitor or person does not fail the others.
// Only a failed read answers true, and names is empty then.
bool TovoCompetitorSessionControl::getNames(const std::vector<std::string>& handles, int withRefNo, int extraKind,
                                            std::unordered_map<std::string, TovoListName>& names, int& err)
{
    names.clear();
    names.reserve(handles.size());
    TovoPersonSessionControl* persons = owner ? owner->person : nullptr;
    // The codes and names of the extra items, each table read once.
    TovoCompetitionSnapshot master(owner, "");
    // Shared by all rows to save building it anew. The branch that sets only err and text leaves
    // older items in the other members, which is harmless because it is taken only when no extra
    // item is asked for.
    TovoPersonName person;
    // What a line shows of a competitor, beside its person's name columns, in one statement:
    // each competitor's line is made from its row, under its record ID.
    static const int COLUMNS[] = {fc::cptID, fc::cptStartNumber, fc::cptPersonID, fc::cptClubID,
                                  fc::cptCountryID, fc::cptClass, -1};
    bool failed = readRecordsOf(handles, persons != nullptr, err, [&](TovoResultSet* set, int row) {
        TovoListName& name = names[set->getFieldText(row, fc::cptID)];
        // Three outcomes: the person's row is there, the person is missing and its error goes into
        // the entry, or there is no person control and the line holds the start number alone
        // without an error.
        if (persons && set->getInt64Field(row, fc::prsID) != 0) {
            // The person's other items only where the extra item may show one.
            if (extraKind != 0) {
                TovoPersonSessionControl::nameOfRow(set, row, withRefNo, person);
            } else {
                person.err = 0;
                person.text = TovoPersonSessionControl::nameLine(set, row, withRefNo);
            }
        } else {
            person = TovoPersonName{};
            if (persons) {
                person.err = TOVO_ERR_PERSON_NOT_FOUND;
                person.text = PERSON_NOT_FOUND;
            }
        }
        name.err = person.err;
        char number[16];
        // The number is set to the right in four places: 7 gives "   7" and 12345 is cut to "1234"
        // by the next line. Two blanks and the name follow.
        std::snprintf(number, sizeof number, "%4d", set->getIntField(row, fc::cptStartNumber));
        number[4] = 0;   // a wider number keeps its first four characters
        name.line.assign(number).append("  ").append(person.text);
        // Cut here to what the buffer of getName holds, so that the single and the multiple form
        // give the same text.
        if (name.line.size() > size_t(TOVO_COMPETITOR_NAME_SIZE - 1)) name.line.resize(TOVO_COMPETITOR_NAME_SIZE - 1);
        name.extra.clear();
        // A competitor whose person is missing gets no extra item, not even one of its own such as
        // club or class.
        if (extraKind == 0 || name.err != 0) return;
        char handle[TOVO_HANDLE_SIZE] = {};
        switch (extraKind) {
        case 1: name.extra = person.natRefNo; break;
        case 2: name.extra = owner->area ? master.areaCode(person.area.c_str()) : ""; break;
        case 3: name.extra = owner->icerink ? master.rinkCode(person.rink.c_str()) : ""; break;
        case 4:
            name.extra = owner->club ? master.clubCode(set->getHandleField(handle, row, fc::cptClubID)) : "";
            break;
        case 5: name.extra = person.city; break;
        case 6:
            name.extra = owner->country ? master.countryCode(set->getHandleField(handle, row, fc::cptCountryID)) : "";
            break;
        case 7: name.extra = std::to_string(set->getIntField(row, fc::cptClass)); break;
        case 8: name.extra = person.licence; break;
        case 9: name.extra = owner->team ? master.teamName(person.team.c_str()) : ""; break;
        default: break;
        }
        if (name.extra.size() > size_t(TOVO_COMPETITOR_EXTRA_SIZE - 1)) name.extra.resize(TOVO_COMPETITOR_EXTRA_SIZE - 1);
    }, COLUMNS);
    if (failed) {
        names.clear();
        return true;
    }
    // Each handle as given: one written another way takes the line of its record ID.
    for (const std::string& handle : handles) {
        // A handle given twice, or written just as the database returns it, already has its entry.
        // The others are tried in their normal form and else get the line for a missing
        // competitor.
        if (names.find(handle) != names.end()) continue;
        auto found = names.find(handleText(handle.c_str()));
        TovoListName name{TOVO_ERR_COMPETITOR_NOT_FOUND, " ERROR: NO COMPETITOR", {}};
        // Copied out before the insertion below, since that may rehash the map and make the
        // iterator invalid.
        if (found != names.end()) name = found->second;
        names[handle] = std::move(name);
    }
    return false;
}

// Gives the start number itself as the answer, so 0 needs a look at err: for an empty handle it is
// 0 with err 0, for a failed read or a missing competitor 0 with the code in err.
int TovoCompetitorSessionControl::getNo(char* handle, int& err)
{
    err = 0;
    std::string of = handleText(handle);
    if (of.empty()) return 0;
    static const int NUMBER[] = {fc::cptStartNumber, -1};
    std::unique_ptr<TovoResultSet> set(COMPETITORS.selectWhere(session, fc::cptID, of.c_str(), NUMBER, err));
    if (checkOneRow(set.get(), TOVO_ERR_COMPETITOR_NOT_FOUND, TOVO_ERR_COMPETITOR_NOT_UNIQUE, err)) return 0;
    return set->getIntField(0, fc::cptStartNumber);
}

// The answer is true also with err 0: the competitor is there, but its person has no reference
// number, or the caller gave no buffer. natRefNo needs 8 bytes, seven characters and the zero.
bool TovoCompetitorSessionControl::getNatRefNo(char* natRefNo, char* handle, int& err)
{
    if (natRefNo) natRefNo[0] = 0;
    err = 0;
    static const int NUMBER[] = {fc::prsNatRefNr, -1};
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::cptID, SQL_EQ, handleText(handle).c_str(), err);
    std::unique_ptr<TovoResultSet> set(selectCompetitorListSetWithPerson(session, err, NUMBER, where, nullptr));
    if (checkOneRow(set.get(), TOVO_ERR_COMPETITOR_NOT_FOUND, TOVO_ERR_COMPETITOR_NOT_UNIQUE, err)) return true;
    if (natRefNo) set->getFieldBounded(natRefNo, 8, 0, fc::prsNatRefNr);
    return !natRefNo || natRefNo[0] == 0;
}

// A competitor without a person is no failure here: the answer is false and the text empty.
// getPersonInfo answers true in that case.
bool TovoCompetitorSessionControl::getPersonHandle(char* person, char* handle, int& err)
{
    if (person) person[0] = 0;
    CompetitorDataRec rec{};
    if (getRecordFromHandle(&rec, handle, 0, err)) return true;
    if (person) copyField(person, rec.cptPersonID, TOVO_HANDLE_SIZE);
    return false;
}

// Reads person, gender, birth date and nationality over one join, without loading either record.
// Each output may be null. Person, gender and age get their defaults before the read, while
// nationality is written only once the row has been found. True with err 0 means the competitor
// has no person.
bool TovoCompetitorSessionControl::getPersonInfo(char* person, ENUM_GENDER* gender, int* age, char* nationality,
                                                 char* handle, int& err)
{
    if (person) person[0] = 0;
    if (gender) *gender = GENDER_MALE;
    if (age) *age = 0;
    err = 0;
    static const int COLUMNS[] = {fc::cptPersonID, fc::prsGender, fc::prsDateOfBirth, fc::prsNationalityID, -1};
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::cptID, SQL_EQ, handleText(handle).c_str(), err);
    std::unique_ptr<TovoResultSet> set(selectCompetitorListSetWithPerson(session, err, COLUMNS, where, nullptr));
    if (checkOneRow(set.get(), TOVO_ERR_COMPETITOR_NOT_FOUND, TOVO_ERR_COMPETITOR_NOT_UNIQUE, err)) return true;
    char found[TOVO_HANDLE_SIZE] = {};
    set->getHandleField(found, 0, fc::cptPersonID);
    if (person) copyField(person, found, TOVO_HANDLE_SIZE);
    if (gender) *gender = set->getIntField(0, fc::prsGender) != 0 ? GENDER_MALE : GENDER_FEMALE;
    if (age && owner && owner->person) *age = owner->person->getAgeFromBirthDate(set->getIntField(0, fc::prsDateOfBirth));
    if (nationality) set->getFieldBounded(nationality, TOVO_HANDLE_SIZE, 0, fc::prsNationalityID);
    return found[0] == 0;
}

// Supplies the two reads that competitorAndPerson combines. Without a person control the second
// one stays empty, and the person record comes back blank.
bool TovoCompetitorSessionControl::getCptrAndPersRecord(PersonDataRec* person, CompetitorDataRec* competitor,
                                                        char* handle, int& err)
{
    std::function<bool(const char*, PersonDataRec&, int&)> readPerson;
    if (owner && owner->person)
        readPerson = [this](const char* of, PersonDataRec& rec, int& e) {
            // getRecordFromHandle takes a writable text, so it is given a copy of the constant
            // handle.
            std::string key = of;
            return owner->person->getRecordFromHandle(&rec, key.data(), 0, e);
        };
    return competitorAndPerson([&](CompetitorDataRec& rec, int& e) { return getRecordFromHandle(&rec, handle, 0, e); },
                               readPerson, person, competitor, err);
}

bool TovoCompetitorSessionControl::competitorAndPerson(
    const std::function<bool(CompetitorDataRec& rec, int& err)>& readCompetitor,
    const std::function<bool(const char* person, PersonDataRec& rec, int& err)>& readPerson, PersonDataRec* person,
    CompetitorDataRec* competitor, int& err)
{
    // Filled aside and handed over at the end, so the caller's records are replaced in one go and
    // a failed read leaves blank ones, not half-filled ones.
    PersonDataRec p{};
    CompetitorDataRec c{};
    bool failed = false;
    if (readCompetitor(c, err)) {
        c = CompetitorDataRec{};
        if (err == TOVO_ERR_COMPETITOR_NOT_FOUND) {
            copyField(p.prsFirstName, "!");
            copyField(p.prsLastName, "NO COMPETITOR");
        } else {
            failed = true;
        }
    } else if (c.cptPersonID[0] && readPerson) {
        if (readPerson(c.cptPersonID, p, err)) {
            p = PersonDataRec{};
            if (err == TOVO_ERR_PERSON_NOT_FOUND) {
                copyField(p.prsFirstName, "!");
                copyField(p.prsLastName, "UNKNOWN PERSON");
            } else {
                failed = true;
            }
        }
    }
    if (person) *person = p;
    if (competitor) *competitor = c;
    return failed;
}

// ---------------------------------------------------------------------------------------
// A whole competition at once

namespace {

// The record of every competitor of the competition, read as a read by handle reads it (every
// column, through the same factory and field map), each into the record that place gives for
// its handle.
template <class Place>
[[nodiscard]] bool readCompetitionRows(TovoClientSession* session, char* competition, int& err, Place place)
{
    err = 0;
    std::unique_ptr<TovoResultSet> set(
        COMPETITORS.selectWhere(session, fc::cptCompetitionID, handleText(competition).c_str(), nullptr, err));
    if (err != 0) return true;
    for (int row = 0; row < set->getRowCount(); ++row) {
        CompetitorDataRec& rec = place(set->getFieldText(row, fc::cptID));
        // Cleared first because place may return a record that was used before, and members
        // outside the field map would otherwise keep their old contents.
        rec = CompetitorDataRec{};
        COMPETITORS.fields.readRow(set.get(), row, &rec);
    }
    return false;
}

} // namespace

bool TovoCompetitorSessionControl::getCompetitionRecords(char* competition,
                                                         std::unordered_map<std::string, CompetitorDataRec>& records,
                                                         int& err)
{
    records.clear();
    return readCompetitionRows(session, competition, err,
                               [&](const std::string& handle) -> CompetitorDataRec& { return records[handle]; });
}

// True also when the competitor was found but names no competition, so a false answer promises a
// handle in the buffer. The buffer needs TOVO_HANDLE_SIZE bytes.
bool TovoCompetitorSessionControl::getCompetitionHandle(char* competition, char* competitor, int& err)
{
    return COMPETITORS.readColumn(session, handleText(competitor).c_str(), fc::cptCompetitionID, competition,
                                  TOVO_HANDLE_SIZE, err) ||
           !competition || competition[0] == 0;
}

// Reads the persons behind a competition's competitors with one select, whose condition takes the
// person IDs from the competitors table. Without a person control the map stays empty and the
// answer is false, so an empty result does not prove that the competition has no persons.
bool TovoCompetitorSessionControl::getCompetitionPersons(char* competition,
                                                         std::unordered_map<std::string, PersonDataRec>& persons,
                                                         int& err)
{
    persons.clear();
    err = 0;
    if (!owner || !owner->person) return false;
    std::string where = competitorsOfCompetition(fc::prsID, fc::cptPersonID, competition, err);
    if (err != 0) return true;
    std::unique_ptr<TovoResultSet> set(selectPersonListSet(session, err, nullptr, where.c_str(), nullptr));
    if (err != 0) return true;
    for (int row = 0; row < set->getRowCount(); ++row) {
        int ignored = 0;
        // A row of the set in hand.
        static_cast<void>(owner->person->getRecFromIx(set.get(), &persons[set->getFieldText(row, fc::prsID)], row, 0, ignored));
    }
    return false;
}

bool TovoCompetitorSessionControl::getCompetitionCptrAndPersRecords(
    char* competition, std::unordered_map<std::string, TovoCompetitorAndPerson>& records, int& err)
{
    records.clear();
    if (readCompetitionRows(session, competition, err, [&](const std::string& handle) -> CompetitorDataRec& {
            return records[handle].competitor;
        }))
        return true;
    bool anyPerson = std::any_of(records.begin(), records.end(),
                                 [](const auto& entry) { return entry.second.competitor.cptPersonID[0] != 0; });
    // When no competitor names a person the second read is saved; the person records are blank
    // from their creation.
    if (!anyPerson) return false;
    if (!owner || !owner->person) {
        records.clear();
        return false;
    }
    std::unordered_map<std::string, PersonDataRec> persons;
    if (getCompetitionPersons(competition, persons, err)) return true;
    for (auto entry = records.begin(); entry != records.end();) {
        TovoCompetitorAndPerson& e = entry->second;
        e.person = PersonDataRec{};
        if (e.competitor.cptPersonID[0]) {
            auto found = persons.find(handleText(e.competitor.cptPersonID));
            if (found == persons.end()) {
                // erase returns the entry that follows, so the loop must not step on by itself in
                // this case.
                entry = records.erase(entry);
                continue;
            }
            e.person = found->second;
        }
        ++entry;
    }
    return false;
}

bool TovoCompetitorSessionControl::getRitStatistics(TovoResultSet* list, int row, int* races, int* timedRaces,
                                                    int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(list, handle, row, err)) return true;
    if (!owner || !owner->heats) return true;
    return owner->heats->getStatisticsBy(handle, nullptr, races, timedRaces, err, RITSTATISTICS_BY_COMPETITOR);
}

// ---------------------------------------------------------------------------------------
// Questions about a competition

bool TovoCompetitorSessionControl::getHandleFromStartNo(char* handle, char* natRefNo, char* competition,
                                                        int startNumber, int& err)
{
    // Start numbers are not taken to be unique: checkOneRow reports none and more than one with
    // different codes, and nrExists relies on that difference. A null handle answers true even if
    // the number was found and natRefNo filled.
    if (handle) handle[0] = 0;
    if (natRefNo) natRefNo[0] = 0;
    err = 0;
    static const int COLUMNS[] = {fc::cptID, fc::prsNatRefNr, -1};
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::cptCompetitionID, SQL_EQ, handleText(competition).c_str(), err);
    sqlAddAndCondition(where, fc::cptStartNumber, SQL_EQ, numberText(startNumber).c_str(), err);
    std::unique_ptr<TovoResultSet> set(selectCompetitorListSetWithPerson(session, err, COLUMNS, where, nullptr));
    if (checkOneRow(set.get(), TOVO_ERR_START_NUMBER_NOT_FOUND, TOVO_ERR_START_NUMBER_NOT_UNIQUE, err)) return true;
    if (handle) set->getFieldBounded(handle, TOVO_HANDLE_SIZE, 0, fc::cptID);
    if (natRefNo) set->getFieldBounded(natRefNo, 8, 0, fc::prsNatRefNr);
    return !handle || handle[0] == 0;
}

// Several competitors may share a reference number; the order by start number makes the one with
// the lowest number the answer, where getHandleFromStartNo refuses an ambiguous result.
bool TovoCompetitorSessionControl::getHandleFromNatRefNo(char* handle, char* competition, char* natRefNo, int& err)
{
    if (handle) handle[0] = 0;
    err = 0;
    static const int KEY[] = {fc::cptID, -1};
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::cptCompetitionID, SQL_EQ, handleText(competition).c_str(), err);
    sqlAddAndCondition(where, fc::prsNatRefNr, SQL_EQ, argText(natRefNo).c_str(), err);
    std::string order = fieldListText({fc::cptStartNumber});
    std::unique_ptr<TovoResultSet> set(selectCompetitorListSetWithPerson(session, err, KEY, where, order.c_str()));
    if (err != 0) return true;
    if (set->getRowCount() == 0) {
        err = TOVO_ERR_COMPETITOR_NOT_FOUND;
        return true;
    }
    if (handle) set->getFieldBounded(handle, TOVO_HANDLE_SIZE, 0, fc::cptID);
    return false;
}

// A number held by more than one competitor counts as used although no single handle can be given
// for it. The codes for "not found" and "not unique" are answers here and are cleared from err.
// Any other error stays in err with the answer false, so false means free only when err is 0.
bool TovoCompetitorSessionControl::nrExists(char* competition, int startNumber, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    char natRefNo[8] = {};
    // err tells.
    static_cast<void>(getHandleFromStartNo(handle, natRefNo, competition, startNumber, err));
    bool used = handle[0] != 0 || err == TOVO_ERR_START_NUMBER_NOT_UNIQUE;
    if (err == TOVO_ERR_START_NUMBER_NOT_FOUND || err == TOVO_ERR_START_NUMBER_NOT_UNIQUE) err = 0;
    return used;
}

// A failed read answers false as well, so err has to be looked at before the person is taken as
// not entered.
bool TovoCompetitorSessionControl::personExists(char* competition, char* person, int& err)
{
    err = 0;
    static const int COUNT[] = {SQL_COUNT_ALL, -1};
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::cptCompetitionID, SQL_EQ, handleText(competition).c_str(), err);
    sqlAddAndCondition(where, fc::cptPersonID, SQL_EQ, handleText(person).c_str(), err);
    std::unique_ptr<TovoResultSet> set(selectCompetitorListSet(session, err, COUNT, where, nullptr));
    return err == 0 && set->getIntField(0, SQL_COUNT_ALL) > 0;
}

// Asks the database for the maximum. Such a select without grouping gives one row even for a
// competition without competitors, so that case does not end as an error here.
bool TovoCompetitorSessionControl::getLastNo(int* lastNumber, char* competition, int& err)
{
    err = 0;
    if (lastNumber) *lastNumber = 0;
    static const int HIGHEST[] = {fc::cptStartNumber | SQL_FLAG_MAX, -1};
    std::unique_ptr<TovoResultSet> set(
        COMPETITORS.selectWhere(session, fc::cptCompetitionID, handleText(competition).c_str(), HIGHEST, err));
    if (err != 0 || set->getRowCount() == 0) return true;
    // A computed column is found under the same flagged code it was selected with, hence
    // HIGHEST[0] and not the plain column.
    if (lastNumber) *lastNumber = set->getIntField(0, HIGHEST[0]);
    return false;
}

// ---------------------------------------------------------------------------------------
// Create, change, delete

void TovoCompetitorSessionControl::initNewDataRec(CompetitorDataRec* rec, char* competition)
{
    if (!rec) return;
    *rec = CompetitorDataRec{};
    int last = 0, err = 0;
    // One above the highest number in use: after 17 comes 18, and gaps below are not filled. When
    // the highest number cannot be read, numbering starts at 1. The number is only a proposal and
    // is not reserved.
    rec->cptStartNumber = getLastNo(&last, competition, err) ? 1 : last + 1;
}

// Stores the record under a handle the caller has chosen. The creating methods pass a new one,
// while duplicateFromTemp passes the one the competitor had, which is how IDs survive that copy.
bool TovoCompetitorSessionControl::createNewRecordFromHandle(char* handle, CompetitorDataRec* rec, char* competition,
                                                             int /*ignored*/, int& err)
{
    err = 0;
    return COMPETITORS.insert(session, tableManager.get(), handleText(handle).c_str(), rec, err,
                              handleText(competition).c_str());
}

// Stores many records in multi-row statements. Keys are drawn in the order of the records, so
// handles[k] belongs to records[k] if the vector came in empty. It opens no transaction itself:
// the copy and the import call it inside one, which undoes the whole if a statement is refused.
bool TovoCompetitorSessionControl::createNewRecords(const std::vector<CompetitorDataRec>& records, char* competition,
                                                    int& err, std::vector<std::string>* handles)
{
    err = 0;
    std::vector<std::pair<std::string, const void*>> rows;
    rows.reserve(records.size());
    expectRecordIDs(session, int(records.size()));
    for (const CompetitorDataRec& rec : records) {
        char key[TOVO_HANDLE_SIZE] = {};
        if (newRecordHandle(session, key, err)) return true;
        // Only the address of the record is kept, so the caller's vector must stay unchanged until
        // insertRows has returned.
        rows.emplace_back(key, &rec);
        // Entered before anything is stored, so after a failure the vector names IDs that have no
        // rows.
        if (handles) handles->push_back(key);
    }
    return COMPETITORS.insertRows(session, tableManager.get(), rows, err, handleText(competition).c_str());
}

bool TovoCompetitorSessionControl::createNewRecord(char* handle, CompetitorDataRec* rec, char* competition,
                                                   int ignored, int& err)
{
    return COMPETITORS.create(session, handle, err, [&](char* key, int& e) {
        return createNewRecordFromHandle(key, rec, competition, ignored, e);
    });
}

// Creates the competitor, then lists the competition again and sets index to the new row. The
// caller's old list is replaced on the way, so pointers and row numbers taken from it are no
// longer good.
bool TovoCompetitorSessionControl::createNewRecord(TovoResultSet** list, int& count, int& index, char* competition,
                                                   CompetitorDataRec* rec, int ignored, int& err)
{
    return COMPETITORS.createAndLocate(
        session, index, err,
        [&](char* key, int& e) { return createNewRecordFromHandle(key, rec, competition, ignored, e); },
        [&](char* key, int& e) { return getListIndex(list, count, index, competition, key, e); });
}

// Writes the record through the field map, so rec should be one that was read before and then
// changed; members left blank would be stored blank. For the transponders or the trigger count
// alone there are methods that touch just that column.
bool TovoCompetitorSessionControl::modifyRecord(TovoResultSet* list, CompetitorDataRec* rec, int row,
                                                int /*ignored*/, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(list, handle, row, err)) return true;
    return COMPETITORS.update(session, tableManager.get(), handle, rec, err);
}

bool TovoCompetitorSessionControl::deleteRecord(TovoResultSet* list, int row, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(list, handle, row, err)) return true;
    // Without the heats control the competitor is not deleted either, since its heats would be
    // left behind without a competitor.
    if (!owner || !owner->heats) {
        err = SQL_ERR_FAILED;
        return true;
    }
    // The heats go first, and the competitor only with them.
    return recordRunInTransaction(session, err, [&](int& e) {
        return owner->heats->deleteByCompetitor(handle, e) || deleteCompetitorByField(session, e, fc::cptID, handle);
    });
}

bool TovoCompetitorSessionControl::deleteAllRecords(char* competition, int& err)
{
    err = 0;
    return deleteCompetitorByField(session, err, fc::cptCompetitionID, handleText(competition).c_str());
}

bool TovoCompetitorSessionControl::deletePhantomRecords(int& err)
{
    err = 0;
    return deleteCompetitorPhantoms(session, err);
}

// ---------------------------------------------------------------------------------------
// Draw-group codes

bool TovoCompetitorSessionControl::decodeDrawingGroups(CompetitorDataRec* rec, int* groups, int* rankings, int& count)
{
    // Each letter stands for a number, "A" for 0 up to "Z" for 25. The longer of the two texts
    // sets the count, and the shorter one reads as 0 beyond its end: groups "AC" with rankings "B"
    // give count 2, groups 0 and 2, rankings 1 and 0. The arrays need room for that many values.
    // Null arrays are skipped, and a null record gives count 0.
    count = 0;
    if (!rec) return false;
    std::string g = fieldText(rec->cptDrawGroup), r = fieldText(rec->cptDrawRankings);
    count = int(std::max(g.size(), r.size()));
    for (int k = 0; k < count; ++k) {
        if (groups) groups[k] = k < int(g.size()) ? g[size_t(k)] - 'A' : 0;
        if (rankings) rankings[k] = k < int(r.size()) ? r[size_t(k)] - 'A' : 0;
    }
    return false;
}

// Writes the positions as letters and cuts trailing "A"s from each text by itself. Groups 0, 2, 0
// with rankings 1, 0, 0 become "AC" and "B", and decoding gives count 2, not 3. Positions that are
// all 0 become two empty texts, the same as no draw at all.
bool TovoCompetitorSessionControl::encodeDrawingGroups(CompetitorDataRec* rec, int* groups, int* rankings, int count)
{
    if (!rec) return false;
    // Positions beyond the maximum are dropped without a word; the XML import therefore refuses
    // such an entry before it comes here.
    count = std::clamp(count, 0, TOVO_MAX_DRAW_POSITIONS);
    std::string g, r;
    for (int k = 0; k < count; ++k) {
        int group = groups ? groups[k] : 0, ranking = rankings ? rankings[k] : 0;
        // Leaves before the record is touched, so a refused call keeps the old codes.
        if (group < 0 || group > 25 || ranking < 0 || ranking > 25) return true;
        g += char('A' + group);
        r += char('A' + ranking);
    }
    while (!g.empty() && g.back() == 'A') g.pop_back();
    while (!r.empty() && r.back() == 'A') r.pop_back();
    copyField(rec->cptDrawGroup, g.c_str());
    copyField(rec->cptDrawRankings, r.c_str());
    return false;
}

// ---------------------------------------------------------------------------------------
// Transponder sets

void TovoCompetitorSessionControl::packTransponderHandles(const CompetitorDataRec* rec, char* text)
{
    if (rec && text) packSlots(rec->transponderIDs, text);
}

void TovoCompetitorSessionControl::unpackTransponderHandles(CompetitorDataRec* rec, const char* text)
{
    if (rec) unpackSlots(rec->transponderIDs, text);
}

// Reads one slot from the list row without fetching the record. False with an empty handle means
// that the slot is not filled; true means a bad list, row, index or buffer, and err is left as it
// was. The list must have been read with the cptTransponderIDs column, as mode 7 does.
bool TovoCompetitorSessionControl::getTransponderHandleFromSet(TovoResultSet* list, int row, int index,
                                                               int& /*err*/, char* handle)
{
    if (!list || list->getKind() != LIST_SET_KIND || row < 0 || row >= list->getRowCount() || index < 0 ||
        index >= TOVO_MAX_COMPETITOR_SETS || !handle)
        return true;
    CompetitorDataRec rec{};
    unpackSlots(rec.transponderIDs, list->getFieldText(row, fc::cptTransponderIDs).c_str());
    copyField(handle, rec.transponderIDs[index], TOVO_HANDLE_SIZE);
    return false;
}

// Replaces all transponder slots of the competitor by those in rec and leaves its other columns
// alone. Since the slots share one text, a single slot cannot be changed by itself: the others
// have to be in rec too, or they are lost.
bool TovoCompetitorSessionControl::modifyTransponderRecord(TovoResultSet* list, CompetitorDataRec* rec, int row,
                                                           int /*ignored*/, int& err)
{
    err = 0;
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(list, handle, row, err) || !rec) return true;
    char packed[TOVO_HANDLE_SIZE];
    packSlots(rec->transponderIDs, packed);
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::cptTransponderIDs, packed);
    return tableManager->updateRecordByHandle(handle, assignments, err);
}

// Writes the trigger count alone, so rec needs no other member filled.
bool TovoCompetitorSessionControl::modifyTriggerCountRecord(TovoResultSet* list, CompetitorDataRec* rec, int row,
                                                            int /*ignored*/, int& err)
{
    err = 0;
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(list, handle, row, err) || !rec) return true;
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::cptTriggerCount, numberText(rec->cptTriggerCount).c_str());
    return tableManager->updateRecordByHandle(handle, assignments, err);
}

// Common course of both distributions: list the competitors by start number, list the transponder
// sets, let check refuse before anything is written, then store the slots of all competitors in
// one transaction. position gives the index of the set for a competitor's row and slot, and has to
// stay within the sets that check has accepted.
bool TovoCompetitorSessionControl::distribute(char* competition, int setsPerCompetitor, int& err,
                                              const std::function<bool(int competitors, int sets, int& err)>& check,
                                              const std::function<int(int competitor, int slot, int sets)>& position)
{
    if (setsPerCompetitor < 1 || setsPerCompetitor > TOVO_MAX_COMPETITOR_SETS) return true;
    err = 0;
    if (!owner || !owner->transponders) {
        err = SQL_ERR_FAILED;
        return true;
    }
    TovoResultSet* competitors = nullptr;
    TovoResultSet* sets = nullptr;
    int c = 0, n = 0;
    char none[1] = "";
    // The steps stop at the first failure, so check sees only counts of lists that were really
    // read.
    bool failed = getList(&competitors, c, 7, err, competition, nullptr, 0, nullptr) ||
                  owner->transponders->getList(&sets, n, 2, err, none, none) || check(c, n, err);
    if (!failed)
        failed = recordRunInTransaction(session, err, [&](int& e) {
            for (int r = 0; r < c; ++r) {
                // A new record for each competitor, so slots beyond setsPerCompetitor are stored
                // empty and an earlier, larger distribution leaves nothing behind.
                CompetitorDataRec rec{};
                for (int s = 0; s < setsPerCompetitor; ++s)
                    sets->getFieldBounded(rec.transponderIDs[s], TOVO_HANDLE_SIZE, position(r, s, n), fc::trnID);
                if (modifyTransponderRecord(competitors, &rec, r, 0, e)) return true;
            }
            return false;
        });
    destroyCompetitorResultSet(competitors);
    if (sets) owner->transponders->destroyTransponderResultSet(sets);
    return failed;
}

// Deals the sets out in turn and begins again at the first when they run out, so competitors may
// share a set. With 3 sets and 2 per competitor the first gets sets 0 and 1, the second 2 and 0,
// the third 1 and 2. Without competitors zero sets are accepted, as the division by their number
// is then never reached.
bool TovoCompetitorSessionControl::AutoDistributeTransponders(char* competition, int setsPerCompetitor, int& err)
{
    return distribute(
        competition, setsPerCompetitor, err,
        [](int competitors, int sets, int& e) {
            // Without a set in use there is nothing to cycle through.
            if (competitors > 0 && sets == 0) {
                e = TOVO_ERR_TOO_FEW_SETS;
                return true;
            }
            return false;
        },
        [setsPerCompetitor](int r, int s, int sets) { return int((long long)(r * setsPerCompetitor + s) % sets); });
}

// Deals out the sets from firstIndex to lastIndex, both included, each at most once. With 4 to 9
// there are 6 sets, enough for three competitors with 2 each, and the last one gets 4 + 2 * 2 + 1
// = 9. Too short a range, or one that leaves the list, is refused before anything is written.
bool TovoCompetitorSessionControl::DistributeTransponders(char* competition, int setsPerCompetitor, int firstIndex,
                                                          int lastIndex, int& err)
{
    return distribute(
        competition, setsPerCompetitor, err,
        [&](int competitors, int sets, int& e) {
            // Widened before the subtraction, so that extreme index values cannot overflow int.
            long long span = (long long)lastIndex - firstIndex + 1;
            if (firstIndex < 0 || span < (long long)competitors * setsPerCompetitor || lastIndex >= sets) {
                e = TOVO_ERR_TOO_FEW_SETS;
                return true;
            }
            return false;
        },
        [&](int r, int s, int) { return firstIndex + r * setsPerCompetitor + s; });
}

bool TovoCompetitorSessionControl::SetResponderSetForFinish(char* competition, int finishSet, int& err)
{
    err = 0;
    // One statement for the whole competition: every competitor or none.
    char assignments[SQL_UPDATE_SIZE] = {};
    // The finish set is stored in the trigger count column, so it overwrites what
    // modifyTriggerCountRecord or an import has put there.
    sqlAddAssignment(assignments, fc::cptTriggerCount, numberText(finishSet).c_str());
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::cptCompetitionID, SQL_EQ, handleText(competition).c_str(), err);
    return tableManager->updateRecords(assignments, where, err);
}

// ---------------------------------------------------------------------------------------
// Maintenance

bool TovoCompetitorSessionControl::renumber(char* competition, int fromNumber, int firstNewNumber, int step, int& err)
{
    // Numbers below fromNumber stay; the others are replaced in their order by firstNewNumber,
    // firstNewNumber + step and so on. With 1, 2, 5, 9, from 5, first 10 and step 10 the result is
    // 1, 2, 10, 20. All numbers are worked out and checked in memory before the first update.
    err = 0;
    static const int COLUMNS[] = {fc::cptID, fc::cptStartNumber, -1};
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::cptCompetitionID, SQL_EQ, handleText(competition).c_str(), err);
    std::string order = fieldListText({fc::cptStartNumber});
    std::unique_ptr<TovoResultSet> set(selectCompetitorListSet(session, err, COLUMNS, where, order.c_str()));
    if (err != 0) return true;
    int rows = set->getRowCount();
    std::vector<long long> numbers(static_cast<size_t>(rows));
    std::vector<bool> renumbered(static_cast<size_t>(rows), false);
    long long next = firstNewNumber;
    for (int row = 0; row < rows; ++row) {
        numbers[size_t(row)] = set->getIntField(row, fc::cptStartNumber);
        if (numbers[size_t(row)] >= fromNumber) {
            numbers[size_t(row)] = next;
            renumbered[size_t(row)] = true;
            next += step;
        }
    }
    std::vector<long long> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    // Sorting puts equal numbers side by side. Besides a new number that meets a kept one, this
    // also catches a step of 0 with two or more rows to renumber, and duplicates that were there
    // before.
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
        err = TOVO_ERR_RENUMBER_COLLISION;
        return true;
    }
    // The check above holds for the final numbers only. While 5, 6 become 6, 7 the first update
    // makes two rows share the 6 for a moment, so the updates belong in one transaction that shows
    // others only the end.
    return recordRunInTransaction(session, err, [&](int& e) {
        for (int row = 0; row < rows; ++row) {
            if (!renumbered[size_t(row)]) continue;
            std::string handle = set->getFieldText(row, fc::cptID);
            char assignments[SQL_UPDATE_SIZE] = {};
            sqlAddAssignment(assignments, fc::cptStartNumber, numberText(numbers[size_t(row)]).c_str());
            if (tableManager->updateRecordByHandle(handle.data(), assignments, e)) return true;
        }
        return false;
    });
}

// Removes the competitors whose person belongs to this installation's own rink and is suspended
// beyond today, provided the time profiles of their heats add up to 0. A suspension that ends
// today no longer counts. The number removed is reported only after the transaction has succeeded;
// until then it is 0.
bool TovoCompetitorSessionControl::removeIllegalCompetitors(int* removed, char* competition, int& err)
{
    err = 0;
    if (removed) *removed = 0;
    TovoInstanceInfoStruct* installation = owner ? owner->getDB() : nullptr;
    std::string ownRink = installation ? handleText(installation->ownIcerinkID) : "";
    // Without an own rink (the central database) no skater is of it; "0" would name every
    // skater without a rink.
    if (ownRink.empty() || ownRink == "0" || !owner->heats) return false;
    static const int KEY[] = {fc::cptID, -1};
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::cptCompetitionID, SQL_EQ, handleText(competition).c_str(), err);
    sqlAddAndCondition(where, fc::prsSuspendedUntil, SQL_GT, numberText(todayAsDayNumber()).c_str(), err);
    sqlAddAndCondition(where, fc::prsIceRinkID, SQL_EQ, ownRink.c_str(), err);
    char having[SQL_SELECT_SIZE] = {};
    // A condition on the sum over a competitor's heats, so it goes into the having text and works
    // on the groups formed by cptID, not on single heats.
    sqlAddCondition(having, fc::crtTimeProfile | SQL_FLAG_SUM, SQL_EQ, "0", err);
    std::string groupBy = fieldListText({fc::cptID});
    std::unique_ptr<TovoResultSet> set(
        selectCompetitorListSetWithRitPerson(session, err, KEY, where, groupBy.c_str(), having, nullptr));
    if (err != 0) return true;
    int rows = set->getRowCount();
    bool failed = recordRunInTransaction(session, err, [&](int& e) {
        for (int row = 0; row < rows; ++row) {
            std::string handle = set->getFieldText(row, fc::cptID);
            // Heats before the competitor, as in deleteRecord. The handles come from the list read
            // beforehand, so the deletions do not disturb the loop.
            if (owner->heats->deleteByCompetitor(handle.data(), e) ||
                deleteCompetitorByField(session, e, fc::cptID, handle.c_str()))
                return true;
        }
        return false;
    });
    if (!failed && removed) *removed = rows;
    return failed;
}

// ---------------------------------------------------------------------------------------
// Copies and exchange

namespace {

// The competition's competitors by start number as twin, bound to the other session, lists
// them into list. True when the list was refused.
[[nodiscard]] bool listThrough(TovoCompetitorSessionControl& twin, TovoClientSession* other, TovoConfig* config,
                               char* competition, std::unique_ptr<TovoResultSet>& list, int& rows, int& err)
{
    bindTwin(twin, other, config);
    TovoResultSet* listed = nullptr;
    const bool refused = twin.getList(&listed, rows, 0, err, competition, nullptr, 0, nullptr);
    // Taken over at once, also after a refusal, so that a list handed out beside an error is
    // freed.
    list.reset(listed);
    return refused;
}

} // namespace

// Copies the competitors of one competition into another under new IDs. The pairs of old and new
// IDs go back to the caller, who needs them to redirect what refers to the competitors. With
// fromPersons the copy takes category, club and the like from the person as it is now and keeps
// only person and start number of the source. Groups are translated through the pairs in
// oldGroupIDs and newGroupIDs.
bool TovoCompetitorSessionControl::duplicateToNewID(char* sourceCompetition, TovoClientSession* sourceSession,
                                                    char* targetCompetition, long long** newIDs, long long** oldIDs,
                                                    int& copied, long long* newGroupIDs, long long* oldGroupIDs,
                                                    int groupCount, bool fromPersons, int& err)
{
    err = 0;
    // When source and target share a session, one statement can join competitors and persons,
    // which copyFromPersons uses. Otherwise the competitors come through a twin from the source's
    // session and the persons from this one.
    if (fromPersons && sourceSession == session && owner && owner->person)
        return copyFromPersons(sourceCompetition, targetCompetition, newIDs, oldIDs, copied, newGroupIDs, oldGroupIDs,
                               groupCount, err);
    TovoCompetitorSessionControl twin(owner);
    bindTwin(twin, sourceSession, configuration);
    // The source's competitors read at once, in the order of their list (start number, then
    // ID), and with refresh the data of their persons.
    std::unordered_map<std::string, CompetitorDataRec> read;
    if (twin.getCompetitionRecords(sourceCompetition, read, err)) {
        logPrintf("%s", COMPETITORS.badDuplicate);
        return true;
    }
    // With nothing to copy the method leaves before newIDs, oldIDs and copied are set, so they
    // keep what the caller put into them.
    if (read.empty()) return false;
    // A hash map has no order, so the rows are sorted into the list's order here and the new IDs
    // follow it. The result points into read, which must not change as long as order is in use.
    const auto order = inListOrder(read, [](const CompetitorDataRec& r) { return r.cptStartNumber; });
    const int rows = int(order.size());
    std::unordered_map<std::string, std::pair<int, CompetitorDataRec>> fromPerson;
    if (fromPersons) {
        std::vector<std::string> handles;
        for (const auto& [handle, rec] : read) handles.push_back(fieldText(rec.cptPersonID));
        int refused = 0;
        if (!owner || !owner->person ||
            owner->person->getPersonsCompetitorData(handleRecordIds(handles), fromPerson, refused))
            fromPerson.clear();   // every competitor is skipped then
    }
    // One place per source row, also for those that are skipped. Such a row keeps 0 in both
    // vectors.
    std::vector<long long> fresh(size_t(rows), 0), old(size_t(rows), 0);
    std::vector<CompetitorDataRec> copies;
    std::vector<int> copiedRows;
    for (int row = 0; row < rows; ++row) {
        const CompetitorDataRec& source = *order[size_t(row)].second;
        CompetitorDataRec rec = source;
        if (fromPersons) {
            // A person that is not there or refuses the data is skipped: its entries stay 0.
            auto person = fromPerson.find(handleText(source.cptPersonID));
            if (person == fromPerson.end() || person->second.first != 0) continue;
            rec = person->second.second;
            copyField(rec.cptPersonID, source.cptPersonID);
            // The start number is the source's, not one proposed with the person's data. The group
            // is set further down, if its old ID has a partner.
            rec.cptStartNumber = source.cptStartNumber;
        }
        // Without a matching pair the record keeps the group it has at this point; a source
        // without a group is not looked up at all.
        const long long group = handleRecordId(source.cptGroupID);
        if (group > 0)
            for (int j = 0; j < groupCount && oldGroupIDs && newGroupIDs; ++j)
                if (oldGroupIDs[j] == group) {
                    copyField(rec.cptGroupID, numberText(newGroupIDs[j]).c_str());
                    break;
                }
        old[size_t(row)] = order[size_t(row)].first;
        copies.push_back(rec);
        copiedRows.push_back(row);
    }
    std::vector<std::string> created;
    if (recordRunInTransaction(session, err, [&](int& e) { return createNewRecords(copies, targetCompetition, e, &created); }))
        return refuseCopy(BAD_CREATE, err, newIDs, oldIDs, copied);
    // created runs parallel to copies, not to the source rows, and copiedRows leads back. If row 1
    // of three was skipped, copiedRows is 0, 2 and created[1] belongs in fresh[2].
    for (size_t k = 0; k < created.size(); ++k) static_cast<void>(parseRecordId(created[k].c_str(), fresh[size_t(copiedRows[k])]));
    handOutIdPairs(fresh, old, newIDs, oldIDs, copied);
    return false;
}

// The test whether a person may be entered, as a condition for the statement of copyFromPersons.
// It needs owner->person, which duplicateToNewID has checked. The first part drops competitors
// whose person the left join did not find. The suspension part is added only for an installation
// with a rink of its own, since it concerns that rink's skaters alone.
TovoCondition TovoCompetitorSessionControl::mayStartCondition()
{
    using namespace cond;
    TovoPersonSessionControl& persons = *owner->person;
    std::vector<TovoCondition> parts = {notNull(col(fc::prsID))};
    // An empty handle and "0" both mean no own rink. Taking "0" as a rink would apply the test to
    // skaters who have none.
    std::string own = owner->getDB() ? handleText(owner->getDB()->ownIcerinkID) : std::string();
    if (!own.empty() && own != "0")
        parts.push_back(no(all({gt(coalesce(col(fc::prsSuspendedUntil), num(0)), num(todayAsDayNumber())),
                                same(col(fc::prsIceRinkID), text(own))})));
    // The season asks for its code when another code does not pass; numbers ZX to ZZ never.
    const int season = persons.getCurrentPersonSeasonCode();
    // season + 1 serves as a sample of a code that is not the current one. If it passes, the code
    // does not decide anything and the condition is left out.
    if (todayAsDayNumber() > 746170 && !persons.isValidSeasonCode(season + 1))
        parts.push_back(any({prefixIn(col(fc::prsNatRefNr), 2, {"ZX", "ZY", "ZZ"}),
                             eq(coalesce(col(fc::prsSeasonCode), num(0)), num(season))}));
    return all(parts);
}

// The fast form of duplicateToNewID with fromPersons: one select brings the competitors with their
// persons' data and a flag for who may start, then multi-row inserts store the copies. All source
// rows are listed, not just the starting ones, so that the ID pairs have a place for each and a
// skipped row shows as 0.
bool TovoCompetitorSessionControl::copyFromPersons(char* sourceCompetition, char* targetCompetition,
                                                   long long** newIDs, long long** oldIDs, int& copied,
                                                   long long* newGroupIDs, long long* oldGroupIDs, int groupCount,
                                                   int& err)
{
    err = 0;
    using namespace cond;
    const std::string tables = std::string(tableName(TBL_COMPETITORS)) +
                               leftJoin(tableName(TBL_PERSONS), nullptr, eq(col(fc::prsID), col(fc::cptPersonID)));
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::cptCompetitionID, SQL_EQ, handleText(sourceCompetition).c_str(), err);
    const TovoCondition starts = all({gt(col(fc::cptPersonID), num(0)), mayStartCondition()});
    // The ID as second key settles the order of equal start numbers, so the new IDs are given out
    // in the same order as on the other path.
    const std::string order = fieldListText({fc::cptStartNumber, fc::cptID});
    // Who is copied, in the order of the list, with what the copy takes of the competitor
    // and its person: the new IDs go to them in that order.
    const std::string columns =
        list({col(fc::cptID), col(fc::cptStartNumber), col(fc::cptPersonID), col(fc::cptGroupID), col(fc::prsLBCategoryID),
              col(fc::prsClubID), col(fc::prsCountryID), col(fc::prsLBClass), as(isTrue(starts), "starts")});
    TovoGeneralListSet listed(
        sqlSelect(session, err, columns.c_str(), tables.c_str(), where, nullptr, nullptr, order.c_str(), -1));
    if (err != 0) {
        logPrintf("%s", COMPETITORS.badDuplicate);
        return true;
    }
    const int rows = listed.getRowCount();
    if (rows == 0) return false;
    std::vector<long long> fresh(size_t(rows), 0), old(size_t(rows), 0);
    std::vector<int> starting;
    for (int row = 0; row < rows; ++row)
        if (listed.getIntFieldByName(row, "starts") == 1) starting.push_back(row);
    // The group a copy stands in: the new group of its old one, else none.
    auto groupOf = [&](long long group) -> long long {
        // Unlike the other path, a group without a partner becomes 0, that is no group, and does
        // not keep the old ID.
        for (int j = 0; j < groupCount && oldGroupIDs && newGroupIDs; ++j)
            if (oldGroupIDs[j] > 0 && oldGroupIDs[j] == group) return newGroupIDs[j];
        return 0;
    };
    const std::string target = handleText(targetCompetition);
    // If nobody may start, no transaction is opened and the method still succeeds, handing out
    // pairs that are all 0.
    if (!starting.empty() && recordRunInTransaction(session, err, [&](int& e) {
            expectRecordIDs(session, int(starting.size()));
            // The row a refreshed competitor gets: number, person and group kept, the rest from
            // the person or empty.
            TovoRowInserter copies(session, TBL_COMPETITORS,
                                   {fc::cptID, fc::cptCompetitionID, fc::cptStartNumber, fc::cptPersonID,
                                    fc::cptGroupID, fc::cptCategoryID, fc::cptClubID, fc::cptCountryID, fc::cptClass,
                                    fc::cptDrawGroup, fc::cptDrawRankings, fc::cptTriggerCount,
                                    fc::cptTransponderIDs, fc::cptTeamSelection});
            for (int row : starting) {
                char key[TOVO_HANDLE_SIZE] = {};
                if (newRecordHandle(session, key, e)) return true;
                // Handles are whole numbers.
                static_cast<void>(parseRecordId(key, fresh[size_t(row)]));
                old[size_t(row)] = listed.getInt64Field(row, fc::cptID);
                TovoRowValues values;
                // The values have to follow the column list of the inserter one by one. Draw
                // codes, transponders and team selection start empty and the trigger count at 0,
                // because they belong to the old competition and not to the person.
                values.number(fresh[size_t(row)])
                    .text(target)
                    .number(listed.getIntField(row, fc::cptStartNumber))
                    .number(listed.getInt64Field(row, fc::cptPersonID))
                    .number(groupOf(listed.getInt64Field(row, fc::cptGroupID)))
                    .number(listed.getInt64Field(row, fc::prsLBCategoryID))
                    .number(listed.getInt64Field(row, fc::prsClubID))
                    .number(listed.getInt64Field(row, fc::prsCountryID))
                    .number(listed.getIntField(row, fc::prsLBClass))
                    .text("")
                    .text("")
                    .number(0)
                    .text("")
                    .text("");
                if (copies.add(values, e)) return true;
            }
            // Called before the count is taken, so that rows still waiting in the inserter are
            // stored and counted too.
            if (copies.finish(e)) return true;
            // A statement can succeed and still store fewer rows than were given. A difference is
            // treated as a failure, which undoes the whole copy and does not hand out IDs without
            // rows.
            if (copies.affected() != static_cast<long long>(starting.size())) {
                logPrintf("%s", COMPETITORS.badStorage);
                e = TOVO_ERR_NOT_STORED;
                return true;
            }
            return false;
        }))
        return refuseCopy(BAD_CREATE, err, newIDs, oldIDs, copied);
    handOutIdPairs(fresh, old, newIDs, oldIDs, copied);
    return false;
}

// Brings a competition's competitors over from a temporary session under the handles they have
// there, so references to them stay good. The competition has the same handle on both sides.
// Records are read through the twin and stored through this control, one by one in a single
// transaction: the first that fails undoes those before it.
bool TovoCompetitorSessionControl::duplicateFromTemp(char* competition, TovoClientSession* tempSession, int& err)
{
    TovoCompetitorSessionControl twin(owner);
    int rows = 0;
    std::unique_ptr<TovoResultSet> list;
    if (listThrough(twin, tempSession, configuration, competition, list, rows, err)) return true;
    return recordRunInTransaction(session, err, [&](int& e) {
        for (int row = 0; row < rows; ++row) {
            char handle[TOVO_HANDLE_SIZE] = {};
            CompetitorDataRec rec{};
            if (twin.getHandle(list.get(), handle, row, e) || twin.getRecordFromHandle(&rec, handle, 0, e)) {
                logPrintf("%s", COMPETITORS.badDuplicate);
                return true;
            }
            if (createNewRecordFromHandle(handle, &rec, competition, 0, e)) {
                logPrintf("%s", BAD_CREATE);
                return true;
            }
        }
        return false;
    });
}

// Supplies only the select; recordWriteToFile does the writing. The null column list asks for all
// columns of the table, so the container gets whole rows.
bool TovoCompetitorSessionControl::writeToFile(char* competition, void* container, int& err)
{
    return recordWriteToFile(container, TBL_COMPETITORS, nullptr, err, [&](int& e) {
        char where[SQL_SELECT_SIZE] = {};
        sqlAddCondition(where, fc::cptCompetitionID, SQL_EQ, handleText(competition).c_str(), e);
        return selectCompetitorListSet(session, e, nullptr, where, nullptr);
    });
}

// ---------------------------------------------------------------------------------------
// Competitor files

bool TovoCompetitorSessionControl::exportToFile(char* competition, char* fileName, int& err)
{
    // The file object keeps nothing but a reference to this control, so a temporary one for each
    // call is enough, here and in the methods below.
    return TovoCompetitorFile(*this).exportText(competition, fileName, err);
}

bool TovoCompetitorSessionControl::exportToFileXML(char* competition, char* fileName, int& err)
{
    return TovoCompetitorFile(*this).exportXml(competition, fileName, err);
}

// triggerCount goes into each competitor that the import creates, as the files carry no such
// value. messages is only added to, so a caller who uses one map for several imports finds their
// entries mixed.
bool TovoCompetitorSessionControl::importFromFile(char* competition, char* fileName, int& err,
                                                  ImportMessages& messages, int triggerCount)
{
    return TovoCompetitorFile(*this).importText(competition, fileName, err, messages, triggerCount);
}

bool TovoCompetitorSessionControl::importFromFileXML(char* competition, char* fileName, int& err,
                                                     ImportMessages& messages, int triggerCount)
{
    return TovoCompetitorFile(*this).importXml(competition, fileName, err, messages, triggerCount);
}

// Reads one text line without an import around it. True stands for an empty first field, a field
// too long or a number beyond int alike, since the flag that tells them apart is not asked for
// here. err is left as it was.
bool TovoCompetitorSessionControl::getNextCompetitor(char** cursor, char* end, ImportCompetitor* entry,
                                                     int defaultStartNr, int& /*err*/)
{
    return TovoCompetitorFile::readLine(cursor, end, entry, defaultStartNr);
}

// Converts a single entry and reads persons, numbers and groups for it alone. An import of many
// entries reads them once for all of them, so calling this in a loop costs a read each time. It
// also sees only what is stored: two entries converted one after the other without a create in
// between can get the same start number.
bool TovoCompetitorSessionControl::convImp2Cptr(ImportCompetitor* entry, CompetitorDataRec* rec, char* competition,
                                                int& err, const int number, ImportMessages& messages)
{
    return TovoCompetitorFile(*this).convert(entry, rec, competition, err, number, messages);
}
