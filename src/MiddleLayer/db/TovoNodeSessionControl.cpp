#include "db/TovoNodeSessionControl.h"

#include "db/SqlEngine.h"
#include "db/TovoConfig.h"
#include "db/TovoHelpers.h"
#include "db/TovoKernel.h"
#include "db/TovoListSets.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordTable.h"
#include "db/TovoRecordText.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableEngines.h"
#include "db/TovoTableManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The ZZ range of an installation without an own ice rink: every number.
constexpr int HOME_ZZ_MIN = 1;
constexpr int HOME_ZZ_MAX = 99999;

// The record holds its own key, the rink's handle (a stored 0 reads as none); inserts take
// the key from the handle they are given and updates never change it.
const TovoRecordField FIELDS[] = {
    tovoField<&NodeDataRec::nodIcerinkID>(fc::nodIcerinkID, TovoFieldKind::Handle, TOVO_FIELD_READ),
    tovoField<&NodeDataRec::nodSeason>(fc::nodSeason),
    tovoField<&NodeDataRec::nodNr>(fc::nodNr),
    tovoField<&NodeDataRec::nodMaxGeneration>(fc::nodMaxGeneration),
    tovoField<&NodeDataRec::nodZZmin>(fc::nodZZmin),
    tovoField<&NodeDataRec::nodZZmax>(fc::nodZZmax),
    tovoField<&NodeDataRec::nodLastImport>(fc::nodLastImport),
};

// The lists join the ice rinks (getList); the table's own select serves the look-ups.
const TovoRecordTable NODES{
    .tableId = TBL_NODES,
    .keyField = fc::nodIcerinkID,
    .listKind = TovoNodeListSet::KIND,
    .select = tovoSelectOf<selectNodeListSet>,
    .fields = FIELDS,
    .notFound = TOVO_ERR_NODE_NOT_FOUND,
    .notUnique = TOVO_ERR_NODE_NOT_UNIQUE,
    .badCall = "Bad call: Request to destroy a NodeResultSet on a foreign object, ignored.",
};

int clampInto(int value, int low, int high)
{
    if (value < low) value = low;
    if (value > high) value = high;
    return value;
}

} // namespace

TovoNodeSessionControl::TovoNodeSessionControl(TovoSessionControl* owner)
    : owner(owner), tableManager(std::make_unique<TovoTableManager>(fc::nodIcerinkID, TovoNodeListSet::KIND))
{
}

TovoNodeSessionControl::~TovoNodeSessionControl() = default;


// ---------------------------------------------------------------------------------------
// Lists

bool TovoNodeSessionControl::getList(TovoResultSet** set, int& count, int /*listMode*/, int& err,
                                     char* /*sel1*/, char* /*sel2*/)
{
    err = 0;
    count = 0;
    static const int COLUMNS[] = {fc::nodIcerinkID,   fc::nodNr,          fc::nodMaxGeneration,
                                  fc::irkIcerinkCode, fc::irkIcerinkName, -1};
    static const int ORDER[] = {fc::irkIcerinkCode, -1};
    char orderBy[SQL_FIELD_NAME_SIZE * 2] = {};
    sqlSetFieldList(orderBy, ORDER);
    return handOutList(selectNodeListSetWithIcerink(session, err, COLUMNS, nullptr, orderBy), set, count, err);
}

bool TovoNodeSessionControl::getListInfo(TovoResultSet* set, char* line, int row, int /*width*/,
                                         int& err)
{
    if (NODES.foreignLine(set, line, err)) return true;
    if (!line) return false;
    std::string code = set->getFieldText(row, fc::irkIcerinkCode);
    std::string name = set->getFieldText(row, fc::irkIcerinkName);
    // The central installation's own record serves no ice rink.
    if (numberTextsEqual(set->getFieldText(row, fc::nodIcerinkID).c_str(), TOVO_CENTRAL_NODE_KEY))
        name = "CENTRAL (no ice rink)";
    std::snprintf(line, TOVO_NODE_LINE_SIZE, "%2s %-65s %i", code.c_str(), name.c_str(),
                  set->getIntField(row, fc::nodNr));
    return false;
}

int TovoNodeSessionControl::getIndexOfHandle(TovoResultSet* set, char* handle, int& err)
{
    return tableManager->getIndexOfHandle(set, handle, err);
}

bool TovoNodeSessionControl::getListInfoFromHandle(char* line, char* handle, int width, int& err)
{
    if (line) line[0] = 0;
    err = 0;
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::nodIcerinkID, SQL_EQ, handleText(handle).c_str(), err);
    std::unique_ptr<TovoResultSet> set(selectNodeListSetWithIcerink(session, err, nullptr, where, nullptr));
    if (checkOneRow(set.get(), TOVO_ERR_NODE_NOT_FOUND, TOVO_ERR_NODE_NOT_UNIQUE, err)) return true;
    return getListInfo(set.get(), line, 0, width, err);
}

bool TovoNodeSessionControl::getHandle(TovoResultSet* set, char* handle, int row, int& err)
{
    return NODES.readKey(set, row, handle, err);
}

void TovoNodeSessionControl::destroyNodeResultSet(TovoResultSet* set) { NODES.destroy(set, session); }

// ---------------------------------------------------------------------------------------
// Records

bool TovoNodeSessionControl::getRecordFromHandle(NodeDataRec* record, char* handle, int /*spare*/,
                                                 int& err)
{
    return NODES.readRecord(session, handle, record, err);
}

bool TovoNodeSessionControl::getRecordFromHandle(NodeDataRec* record,
                                                 RegisteredNodeDataRec* registration, char* handle,
                                                 int spare, int& err)
{
    NodeDataRec node{};
    if (getRecordFromHandle(&node, handle, spare, err)) return true;
    if (record) *record = node;
    TovoRegisteredNodeSessionControl* registered = owner ? owner->registeredNodes : nullptr;
    if (!registered) {
        err = TOVO_ERR_NODE_NOT_FOUND;
        return true;
    }
    return registered->getRecordFromHandle(registration, node.nodSeason, node.nodNr, err);
}

bool TovoNodeSessionControl::getRecord(TovoResultSet* set, NodeDataRec* record, int row, int /*spare*/,
                                       int& err)
{
    return NODES.readRecordOfRow(session, set, row, record, err);
}

bool TovoNodeSessionControl::createNewRecordFromHandle(char* handle, NodeDataRec* record,
                                                       int /*spare*/, int& err)
{
    return NODES.insert(session, tableManager.get(), handle, record, err);
}

bool TovoNodeSessionControl::createNewRecord(char* handle, NodeDataRec* record, int spare, int& err)
{
    err = 0;
    if (!record) {
        err = SQL_ERR_FAILED;
        return true;
    }
    // The key is the rink's handle, not a new record ID. Copied first: handle may be the
    // record's own field.
    char key[TOVO_HANDLE_SIZE] = {};
    copyField(key, handleText(record->nodIcerinkID).c_str());
    bool failed = createNewRecordFromHandle(key, record, spare, err);
    if (handle) copyField(handle, key, TOVO_HANDLE_SIZE);
    return failed;
}

bool TovoNodeSessionControl::modifyRecord(char* handle, NodeDataRec* record, int /*spare*/,
                                          int& err)
{
    // The key (the rink) is never changed.
    return NODES.update(session, tableManager.get(), handle, record, err);
}

bool TovoNodeSessionControl::modifyRecord(TovoResultSet* set, NodeDataRec* record, int row,
                                          int /*spare*/, int& err)
{
    return NODES.updateRow(session, tableManager.get(), set, row, record, err);
}

bool TovoNodeSessionControl::deleteRecord(TovoResultSet* set, int row, int& err)
{
    return NODES.removeRow(session, tableManager.get(), set, row, err);
}

void TovoNodeSessionControl::initNewDataRec(NodeDataRec* record)
{
    if (!record) return;
    std::memset(record, 0, sizeof *record);
    record->nodZZmax = TOVO_NODE_DEFAULT_ZZMAX;
}

bool TovoNodeSessionControl::icerinkExists(char* handle, int& err)
{
    std::unique_ptr<TovoResultSet> set(
        NODES.selectWhere(session, fc::nodIcerinkID, handleText(handle).c_str(), nullptr, err));
    return set->getRowCount() > 0;
}

bool TovoNodeSessionControl::setRegistration(char* handle, RegisteredNodeDataRec* registration,
                                             int& err)
{
    err = 0;
    if (!registration) {
        err = SQL_ERR_FAILED;
        return true;
    }
    NodeDataRec node{};
    if (getRecordFromHandle(&node, handle, 0, err)) {
        if (err != TOVO_ERR_NODE_NOT_FOUND) return true;
        // A rink without node gets one: key = the rink, every other field 0.
        std::memset(&node, 0, sizeof node);
        copyField(node.nodIcerinkID, handleText(handle).c_str());
        if (createNewRecordFromHandle(node.nodIcerinkID, &node, 0, err)) return true;
    }
    node.nodSeason = registration->rgnSeason;
    node.nodNr = registration->rgnNodeNr;
    return modifyRecord(handle, &node, 0, err);
}

// ---------------------------------------------------------------------------------------
// Exchange

bool TovoNodeSessionControl::resetNodesMaxGeneration(int& err, char* handle)
{
    err = 0;
    // A file from a node that tells no generation above this one was written before the node
    // took the next whole file (generationFromFile). Without the mark the reset still holds
    // until the node's next file.
    if (owner && configuration) {
        int unread = 0;
        int highest = owner->highestSyncGeneration(unread);
        if (unread == 0) configuration->setInt(highest, TOVO_NODES_RESET_GENERATION_KEY);
    }
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::nodMaxGeneration, "0");
    if (!handle || !handle[0]) {
        char everyNode[1] = "";
        return tableManager->updateRecords(assignments, everyNode, err);
    }
    char key[TOVO_HANDLE_SIZE] = {};
    copyField(key, handleText(handle).c_str());
    return tableManager->updateRecordByHandle(key, assignments, err);
}

int TovoNodeSessionControl::generationFromFile(const NodeDataRec& node, int reported)
{
    // Looked up, not read: a read stores the key, and a refused import must leave no row behind.
    std::string mark;
    if (node.nodMaxGeneration != 0 || !configuration || !configuration->lookUp(TOVO_NODES_RESET_GENERATION_KEY, mark))
        return reported;
    return reported > std::atoi(mark.c_str()) ? reported : 0;
}

bool TovoNodeSessionControl::writeToFile(void* container, int& err)
{
    // The seven columns of the record, the key first.
    int columns[8];
    NODES.fields.readColumns(-1, columns, 8);
    return NODES.writeToFile(session, container, err, columns);
}

// The own rink's row after a take-over: the database role follows it, and so does the ZZ
// range of the installation.
bool TovoNodeSessionControl::takeOwnRow(const TovoInstanceInfoStruct& info, int& err)
{
    roleChange = RoleChange();
    NodeDataRec own{};
    char rink[TOVO_HANDLE_SIZE] = {};
    copyField(rink, info.ownIcerinkID);
    if (getRecordFromHandle(&own, rink, 0, err)) return true;
    roleChange = {info.dbRole, info.dbRole, own.nodNr, info.nodeNr};

    // A database without role whose node number is the rink's node becomes the rink's
    // database; an ice-rink database that is no longer the rink's node loses its role.
    int newRole = -1;
    if (info.dbRole == DBROLE_NONE && info.nodeNr == own.nodNr) newRole = DBROLE_ICERINK;
    else if (info.dbRole == DBROLE_ICERINK && info.nodeNr != own.nodNr) newRole = DBROLE_NONE;
    if (newRole >= 0) {
        if (setKernelRole(session, newRole)) {
            err = SQL_ERR_FAILED;
            return true;
        }
        roleChange.to = newRole;
        // The installation record follows the kernel, so that the rest of the import (merges
        // by sync age) works with the new role.
        if (owner && owner->getDB()) owner->getDB()->dbRole = newRole;
    }

    // The installation's range is its node's range unless it was set by hand: a range never
    // set (0 to 0) or the whole allowed range as it stood follows the node's; a range of its
    // own is only kept inside it.
    const int wasMin = configuration->getInt("minZZ", 0), wasMax = configuration->getInt("maxZZ", 0);
    const bool ofTheNode = (wasMin == 0 && wasMax == 0) ||
                           (wasMin == configuration->getInt("minAllowedZZ", HOME_ZZ_MIN) &&
                            wasMax == configuration->getInt("maxAllowedZZ", HOME_ZZ_MAX));
    configuration->setInt(own.nodZZmin, "minAllowedZZ");
    configuration->setInt(own.nodZZmax, "maxAllowedZZ");
    int minZZ = ofTheNode ? own.nodZZmin : clampInto(wasMin, own.nodZZmin, own.nodZZmax);
    int maxZZ = ofTheNode ? own.nodZZmax : clampInto(wasMax, own.nodZZmin, own.nodZZmax);
    configuration->setInt(minZZ, "minZZ");
    configuration->setInt(maxZZ, "maxZZ");
    return false;
}

std::string TovoNodeSessionControl::roleChangeText(const RoleChange& change, const char* rinkCode)
{
    const std::string rink = rinkCode && rinkCode[0] ? rinkCode : "?";
    const std::string row = std::to_string(change.rowNode), own = std::to_string(change.ownNode);
    const std::string named = change.rowNode == 0 ? "names no node (node 0)" : "names node " + row;
    if (change.to == DBROLE_ICERINK)
        return "The central office's node record of ice rink " + rink + " names node " + row +
               ", this installation's node: this database is an ice-rink database again (role icerink).";
    std::string text = "The central office's node record of ice rink " + rink + " " + named + ", not node " + own +
                       " of this installation: this database is no longer an ice-rink database (role none): it "
                       "sends no changes and closes no competitions. The way back: the central office registers "
                       "node " + own + " for " + rink + " on its node page (TOVO network, Edit nodes) and sends its "
                       "FULL file again";
    if (change.rowNode > 0)
        text += ", or this installation becomes node " + row + " (TovoInstall --role icerink --node " + row + ")";
    return text + ".";
}

bool TovoNodeSessionControl::duplicateFromTemp(int& err)
{
    err = 0;
    roleChange = RoleChange();
    if (!session || !configuration) {
        err = SQL_ERR_FAILED;
        return true;
    }
    TovoInstanceInfoStruct info;
    if (owner && owner->getDB()) info = *owner->getDB();
    else readInstanceInfo(session, &info);

    // The central database owns the table.
    if (info.dbRole == DBROLE_CENTRAL) return true;
    // Without an own rink there is no own node: every ZZ number is allowed. An ice-rink
    // database whose own rink has not arrived yet keeps the nodes all the same: the
    // installation step takes its node's row (and range) when it names the rink, before the
    // rink hands out a provisional number.
    const bool ownRink = !numberTextsEqual(info.ownIcerinkID, "");
    if (!ownRink) {
        configuration->setInt(HOME_ZZ_MIN, "minAllowedZZ");
        configuration->setInt(HOME_ZZ_MAX, "maxAllowedZZ");
        if (info.dbRole != DBROLE_ICERINK) return false;
    }
    if (sqlRefuseNonTransactional(session, err)) return true;   // nothing deleted yet
    // Delete and copy as one unit: a copy that fails leaves the live table as it was. The
    // kernel and the configuration are written after the commit (the kernel lock would end
    // an open transaction).
    bool failed = recordRunInTransaction(session, err, [this](int& e) {
        return deleteAllNodes(session, e) || sqlCopyFromTemp(session, e, TBL_NODES, nullptr);
    });
    if (failed) return true;
    return ownRink && takeOwnRow(info, err);
}
