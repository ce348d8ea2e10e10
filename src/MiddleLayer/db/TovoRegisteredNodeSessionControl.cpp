/*
 * Keeps the node numbers registered per season: lists them, reads and writes single registrations
 * and works out the next number. A registration is identified by season and node number together,
 * and one shared condition on both serves the look-ups and the update. Calls that start from a
 * list row first take this key out of the set, then go to the database with it. The highest number
 * in use is known from two sources, the table and a mark per season in the configuration, and the
 * larger one counts. setSession comes first, as it supplies the session, the configuration and the
 * current season.
 */
#include "db/TovoRegisteredNodeSessionControl.h"

#include "db/SqlEngine.h"
#include "db/TovoConfig.h"
#include "db/TovoHelpers.h"
#include "db/TovoKernel.h"
#include "db/TovoListSets.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoFieldMap.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoSessionControl.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

const char* const BAD_CALL =
    "Bad call: Request to destroy a RegisteredNodeResultSet on a foreign object, ignored.";

// Season and node number are the key and the rink never changes: an update takes the owner
// and the address only. No rink is stored as 0 and reads as none.
constexpr unsigned KEPT = TOVO_FIELD_READ | TOVO_FIELD_INSERT;
const TovoRecordField FIELDS[] = {
    tovoField<&RegisteredNodeDataRec::rgnSeason>(fc::rgnSeason, KEPT),
    tovoField<&RegisteredNodeDataRec::rgnNodeNr>(fc::rgnNodeNr, KEPT),
    tovoField<&RegisteredNodeDataRec::rgnIcerinkID>(fc::rgnIcerinkID, TovoFieldKind::Handle, KEPT),
    tovoField<&RegisteredNodeDataRec::rgnComputerOwner>(fc::rgnComputerOwner),
    tovoField<&RegisteredNodeDataRec::rgnOwnerEmail>(fc::rgnOwnerEmail),
};
const TovoFieldMap REGISTRATIONS(FIELDS);

// Room for the configuration key "maxNodeID%04i" of any int season.
constexpr int MARK_KEY_SIZE = 24;

// Season 2024 gives "maxNodeID2024". The nine letters, at most 11 characters of an int and the
// zero byte make 21, which fits. Reader and writer of the mark both build the key here, so they
// cannot drift apart.
void markKey(char (&key)[MARK_KEY_SIZE], int season)
{
    std::snprintf(key, sizeof key, "maxNodeID%04i", season);
}

// where rgnSeason = season AND rgnNodeNr = node number (both quoted decimal texts).
void keyCondition(char* where, size_t size, const char* season, const char* nodeNr, int& err)
{
    // The first condition opens the text and the second is joined to it with AND, so the buffer
    // has to arrive empty; both callers zero it.
    sqlAddCondition(where, size, fc::rgnSeason, SQL_EQ, season, err);
    sqlAddAndCondition(where, size, fc::rgnNodeNr, SQL_EQ, nodeNr, err);
}

// The registration of the key into set: exactly one row (1054 none, 1055 several; a refused
// select keeps 5). The set comes back in every case; true when it is not that one row.
[[nodiscard]] bool selectRegistration(TovoClientSession* session, const char* season, const char* nodeNr,
                                      std::unique_ptr<TovoResultSet>& set, int& err)
{
    err = 0;
    char where[SQL_SELECT_SIZE] = {};
    keyCondition(where, sizeof where, season, nodeNr, err);
    // No column list is given because the row serves two readers: the field map that fills a
    // record and the display line.
    set.reset(selectRegisteredNodeListSet(session, err, nullptr, where, nullptr));
    return checkOneRow(set.get(), TOVO_ERR_NODE_NOT_FOUND, TOVO_ERR_NODE_NOT_UNIQUE, err);
}

} // namespace

TovoRegisteredNodeSessionControl::TovoRegisteredNodeSessionControl(TovoSessionControl* owner)
    : owner(owner)
{
    // Until setSession runs, look-ups by node number text alone use season 0.
    copyField(seasonText, "0");
}

TovoRegisteredNodeSessionControl::~TovoRegisteredNodeSessionControl() = default;

// A null set counts as foreign too. On a match err is left as it was, which is why the callers set
// it to 0 beforehand.
bool TovoRegisteredNodeSessionControl::foreignSet(TovoResultSet* set, int& err) const
{
    if (set && set->getKind() == TovoRegisteredNodeListSet::KIND) return false;
    err = TOVO_ERR_FOREIGN_SET;
    return true;
}

void TovoRegisteredNodeSessionControl::setSession(TovoClientSession* s, TovoConfig* config)
{
    session = s;
    configuration = config;
    TovoInstanceInfoStruct* info = owner ? owner->getDB() : nullptr;
    // The season is copied here once, as text. When the season of the database info changes,
    // setSession has to run again before getListInfoFromHandle sees it; without owner or info it
    // is 0.
    copyField(seasonText, numberText(info ? info->season : 0).c_str());
}

// ---------------------------------------------------------------------------------------
// Lists

bool TovoRegisteredNodeSessionControl::getList(TovoResultSet** set, int& count, int listMode,
                                               int& err, char* sel1, char* /*sel2*/)
{
    err = 0;
    count = 0;
    // getListInfo, getHandle and getIndexOfHandle read their fields from these columns, so season,
    // node number, owner and address must stay in the list. The rink's ID is filtered on but not
    // handed out.
    static const int COLUMNS[] = {fc::rgnSeason,      fc::rgnNodeNr,      fc::rgnComputerOwner,
                                  fc::rgnOwnerEmail,  fc::irkIcerinkCode, fc::irkIcerinkName,
                                  -1};
    static const int ORDER[] = {fc::irkIcerinkCode, fc::rgnSeason, fc::rgnNodeNr, -1};
    // Stays empty for every mode other than 0, so those modes put no restriction on the rink.
    char where[SQL_SELECT_SIZE] = {};
    // Mode 0: the registrations of one ice rink, every season.
    if (listMode == 0) sqlAddCondition(where, fc::rgnIcerinkID, SQL_EQ, sel1 ? sel1 : "", err);
    char orderBy[SQL_FIELD_NAME_SIZE * 4] = {};
    sqlSetFieldList(orderBy, ORDER);
    return handOutList(selectRegisteredNodeListSetWithIcerink(session, err, COLUMNS, where, orderBy), set,
                       count, err);
}

bool TovoRegisteredNodeSessionControl::getListInfo(TovoResultSet* set, char* line, int row,
                                                   int /*width*/, int& err)
{
    // Cleared before any check, so that a refused call leaves an empty line and not the text of an
    // earlier row.
    if (line) line[0] = 0;
    err = 0;
    if (foreignSet(set, err)) return true;
    // A null line still gets the set checked; only the formatting is skipped.
    if (!line) return false;
    std::string ownerName = set->getFieldText(row, fc::rgnComputerOwner);
    std::string email = set->getFieldText(row, fc::rgnOwnerEmail);
    // The caller's buffer must hold TOVO_REGISTERED_NODE_LINE_SIZE bytes, whatever width says;
    // longer text is cut there. Node 7 is padded to four places, as in "   7: owner <address>".
    std::snprintf(line, TOVO_REGISTERED_NODE_LINE_SIZE, "%4i: %s <%s>",
                  set->getIntField(row, fc::rgnNodeNr), ownerName.c_str(), email.c_str());
    return false;
}

bool TovoRegisteredNodeSessionControl::getListInfoFromHandle(char* line, char* nodeNrText,
                                                             int width, int& err)
{
    // Needed here as well, since a failed look-up returns before getListInfo could clear the line.
    if (line) line[0] = 0;
    std::unique_ptr<TovoResultSet> set;
    // Only the node number comes from the caller; the season is the one setSession stored.
    if (selectRegistration(session, seasonText, nodeNrText ? nodeNrText : "", set, err)) return true;
    return getListInfo(set.get(), line, 0, width, err);
}

bool TovoRegisteredNodeSessionControl::getHandle(TovoResultSet* set, int* season, int* nodeNr,
                                                 int row, int& err)
{
    err = 0;
    if (foreignSet(set, err)) return true;
    // Either target may be null when the caller wants just one half of the key.
    if (season) *season = set->getIntField(row, fc::rgnSeason);
    if (nodeNr) *nodeNr = set->getIntField(row, fc::rgnNodeNr);
    return false;
}

// Returns -1 both for a foreign set and for a key that is not in the list; err tells them apart,
// being 0 in the second case.
int TovoRegisteredNodeSessionControl::getIndexOfHandle(TovoResultSet* set, int season, int nodeNr,
                                                       int& err)
{
    err = 0;
    if (foreignSet(set, err)) return -1;
    int rows = set->getRowCount();
    for (int row = 0; row < rows; ++row)
        if (set->getIntField(row, fc::rgnSeason) == season &&
            set->getIntField(row, fc::rgnNodeNr) == nodeNr)
            return row;
    return -1;
}

void TovoRegisteredNodeSessionControl::destroyRegisteredNodeResultSet(TovoResultSet* set)
{
    recordDestroySet(set, TovoRegisteredNodeListSet::KIND, session, BAD_CALL);
}

// ---------------------------------------------------------------------------------------
// Records

bool TovoRegisteredNodeSessionControl::getRecordFromHandle(RegisteredNodeDataRec* record,
                                                           int season, int nodeNr, int& err)
{
    std::unique_ptr<TovoResultSet> set;
    // The temporary texts live until the call returns, long enough for the condition to be built
    // from them. On an error the record is not touched.
    if (selectRegistration(session, numberText(season).c_str(), numberText(nodeNr).c_str(), set, err)) return true;
    REGISTRATIONS.readRow(set.get(), 0, record);
    return false;
}

bool TovoRegisteredNodeSessionControl::getRecord(TovoResultSet* set, RegisteredNodeDataRec* record,
                                                 int row, int /*spare*/, int& err)
{
    int season = 0, nodeNr = 0;
    if (getHandle(set, &season, &nodeNr, row, err)) return true;
    // Read anew, so the record is current even when the list is old.
    return getRecordFromHandle(record, season, nodeNr, err);
}

bool TovoRegisteredNodeSessionControl::createNewRecord(RegisteredNodeDataRec* record,
                                                       int /*spare*/, int& err)
{
    err = 0;
    if (!record) {
        err = SQL_ERR_FAILED;
        return true;
    }
    char columns[SQL_INSERT_SIZE] = {};
    char values[SQL_INSERT_SIZE] = {};
    // The -1 and null stand for no separate key column: season and node number are ordinary insert
    // fields of the map and come from the record itself.
    if (REGISTRATIONS.insertValues(record, -1, nullptr, columns, values, err)) return true;
    return insertRegisteredNode(session, err, columns, values);
}

bool TovoRegisteredNodeSessionControl::modifyRecord(int season, int nodeNr,
                                                    RegisteredNodeDataRec* record, int /*spare*/,
                                                    int& err)
{
    err = 0;
    if (!record) {
        err = SQL_ERR_FAILED;
        return true;
    }
    // The key comes from the arguments; only the two texts of the record are taken.
    char assignments[SQL_UPDATE_SIZE] = {};
    if (REGISTRATIONS.assignments(record, assignments, err)) return true;
    char where[SQL_SELECT_SIZE] = {};
    keyCondition(where, sizeof where, numberText(season).c_str(), numberText(nodeNr).c_str(), err);
    // Stops before the UPDATE if the condition could not be built whole, because one lacking the
    // season or the node number would match other registrations too.
    if (err != 0) return true;
    return updateRegisteredNodes(session, err, assignments, where);
}

bool TovoRegisteredNodeSessionControl::modifyRecord(TovoResultSet* set,
                                                    RegisteredNodeDataRec* record, int row,
                                                    int spare, int& err)
{
    int season = 0, nodeNr = 0;
    if (getHandle(set, &season, &nodeNr, row, err)) return true;
    // The key is the one in the list row; a different season or node number in the record is
    // ignored.
    return modifyRecord(season, nodeNr, record, spare, err);
}

void TovoRegisteredNodeSessionControl::initNewDataRec(RegisteredNodeDataRec* record)
{
    if (record) std::memset(record, 0, sizeof *record);
}

// ---------------------------------------------------------------------------------------
// Node numbers

int TovoRegisteredNodeSessionControl::getHighestNodeNo(int season, int& err)
{
    err = 0;
    // The flag is combined with the field code to ask for the maximum, and the same combined code
    // is needed to read the value back from the row.
    const int columns[] = {SQL_FLAG_MAX | fc::rgnNodeNr, -1};
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::rgnSeason, SQL_EQ, numberText(season).c_str(), err);
    std::unique_ptr<TovoResultSet> set(
        selectRegisteredNodeListSet(session, err, columns, where, nullptr));
    // A season without registrations has a NULL maximum, which reads as 0.
    if (set->getRowCount() == 1) return set->getIntField(0, columns[0]);
    // Anything but one row gives -1, distinct from the 0 of a season that has no registrations
    // yet.
    return -1;
}

// Takes the larger of mark and table, plus one: mark 12 and highest 9 give 13, and a fresh season
// with neither gives 1. Nothing is stored here, so the number counts as used only once it is
// registered or backed up.
int TovoRegisteredNodeSessionControl::getUniqueNodeNo(int season, int& err)
{
    err = 0;
    char key[MARK_KEY_SIZE];
    markKey(key, season);
    int mark = configuration ? configuration->getInt(key, 0) : 0;
    int highest = getHighestNodeNo(season, err);
    return 1 + (mark > highest ? mark : highest);
}

bool TovoRegisteredNodeSessionControl::backupMaxNodeNo(int nodeNr, int season, int& /*err*/)
{
    // Without a configuration there is nowhere to keep the mark, and that is not treated as an
    // error.
    if (!configuration) return false;
    char key[MARK_KEY_SIZE];
    markKey(key, season);
    // The mark only rises: with 12 stored, backing up 9 changes nothing, so numbers above 9 are
    // not offered again.
    if (configuration->getInt(key, 0) < nodeNr) configuration->setInt(nodeNr, key);
    return false;
}

// An existing registration is never changed: taken reports whether it belongs to another rink, and
// the call succeeds either way. Only a missing one is created, and then its number is backed up in
// the mark.
bool TovoRegisteredNodeSessionControl::registerForRink(int season, int nodeNr, const char* rink,
                                                       const RegisteredNodeDataRec* like, bool& taken, int& err)
{
    taken = false;
    RegisteredNodeDataRec registration{};
    if (!getRecordFromHandle(&registration, season, nodeNr, err)) {
        taken = !numberTextsEqual(registration.rgnIcerinkID, rink);
        return false;
    }
    // Not found is the one error that leads on to creating; a refused select or several rows for
    // the key end the call.
    if (err != TOVO_ERR_NODE_NOT_FOUND) return true;
    if (like)
        registration = *like;
    else
        initNewDataRec(&registration);
    // Set after the copy, so that a template taken from another node passes on its owner and
    // address but not its key or rink.
    registration.rgnSeason = season;
    registration.rgnNodeNr = nodeNr;
    copyField(registration.rgnIcerinkID, rink);
    // createNewRecord sets err to 0 first, which also clears the not-found code left by the
    // look-up above.
    if (createNewRecord(&registration, 0, err)) return true;
    return backupMaxNodeNo(nodeNr, season, err);
}

bool TovoRegisteredNodeSessionControl::NodeNoExists(int nodeNr, int season, int& err)
{
    err = 0;
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::rgnNodeNr, SQL_EQ, numberText(nodeNr).c_str(), err);
    sqlAddAndCondition(where, fc::rgnSeason, SQL_EQ, numberText(season).c_str(), err);
    std::unique_ptr<TovoResultSet> set(
        selectRegisteredNodeListSet(session, err, nullptr, where, nullptr));
    // Several rows for the number also count as existing. A false answer means the number is free
    // only while err is 0.
    return set->getRowCount() > 0;
}

bool TovoRegisteredNodeSessionControl::idBasesOfRink(const char* rink, int season, int nodeNr,
                                                     std::vector<long long>& bases, int& err)
{
    err = 0;
    auto base = [](int year, int node) {
        KernelDataRec kernel;
        kernel.year = uint32_t(year);
        kernel.node = uint32_t(node);
        kernel.role = DBROLE_ICERINK;
        return (long long)kernelIdBase(&kernel);
    };
    // The given node comes first, even if it is not registered for the rink. If it is, the loop
    // below adds its base a second time, so bases may hold duplicates.
    bases = {base(season, nodeNr)};
    TovoResultSet* listed = nullptr;
    int count = 0;
    // getList takes a writable text, hence the copy of the constant argument.
    std::string text = rink ? rink : "";
    bool failed = getList(&listed, count, 0, err, text.data(), nullptr);
    // Takes ownership at once, so the list is freed on every way out, also after a failure.
    std::unique_ptr<TovoResultSet> list(listed);
    for (int row = 0; !failed && row < count; ++row) {
        int registeredSeason = 0, registeredNode = 0;
        failed = getHandle(list.get(), &registeredSeason, &registeredNode, row, err);
        if (!failed) bases.push_back(base(registeredSeason, registeredNode));
    }
    // A failure that brought no code of its own gets the general one, so callers that look only at
    // err notice it too.
    if (failed && err == 0) err = SQL_ERR_FAILED;
    return failed;
}
