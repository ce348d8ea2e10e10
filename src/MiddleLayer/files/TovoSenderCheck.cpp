#include "files/TovoSenderCheck.h"

#include "db/SqlEngine.h"
#include "db/TovoClientSession.h"
#include "db/TovoHelpers.h"
#include "db/TovoKernel.h"
#include "db/TovoListSets.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoRegisteredNodeSessionControl.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoTableManager.h"
#include "masterdata/TovoMergedPersons.h"

#include <strings.h>

#include <functional>
#include <memory>

namespace {

constexpr const char* NOT_MADE_THERE = "its record ID was not made by that ice rink";

// The high word of the IDs that a node makes in a season and role.
long long idBase(int season, int node, int role)
{
    KernelDataRec kernel;
    kernel.year = uint32_t(season);
    kernel.node = uint32_t(node);
    kernel.role = uint8_t(role);
    return kernelIdBase(&kernel);
}

// The table manager through which a refusal marks the temporary rows of a synchronised table.
std::unique_ptr<TovoTableManager> syncedTable(TovoClientSession* session, int keyField, int ageField,
                                              int generationField)
{
    auto manager = std::make_unique<TovoTableManager>(keyField, -1);
    manager->setSyncFields(ageField, generationField);
    manager->setSession(session);
    return manager;
}

std::string temporaryTable(TovoClientSession* session, int tableId)
{
    return sqlQuotedIdentifier(session->tempDatabaseName()) + "." + tableName(tableId);
}

} // namespace

bool TovoSenderCheck::prepare(TovoSessionControl* owner, TovoClientSession* session,
                              const TovoInstanceInfoStruct& sender, int& err)
{
    err = 0;
    clear();
    TovoInstanceInfoStruct* info = owner ? owner->getDB() : nullptr;
    if (!session || !info || info->dbRole != DBROLE_CENTRAL || sender.dbRole != DBROLE_ICERINK) return false;
    rink_ = recordSenderRink(&sender);
    if (rink_.empty() || !owner->registeredNodes) {
        err = SQL_ERR_FAILED;
        return true;
    }
    // The node the file comes from, and every node registered for its rink (the IDs it made
    // in earlier seasons, still in its unsent competitions).
    std::vector<long long> bases = {idBase(sender.season, sender.nodeNr, sender.dbRole)};
    TovoResultSet* listed = nullptr;
    int count = 0;
    std::string rink = rink_;
    bool failed = owner->registeredNodes->getList(&listed, count, 0, err, rink.data(), nullptr);
    std::unique_ptr<TovoResultSet, std::function<void(TovoResultSet*)>> list(
        listed, [&](TovoResultSet* set) { owner->registeredNodes->destroyRegisteredNodeResultSet(set); });
    for (int row = 0; !failed && row < count; ++row) {
        int season = 0, node = 0;
        failed = owner->registeredNodes->getHandle(list.get(), &season, &node, row, err);
        if (!failed) bases.push_back(idBase(season, node, DBROLE_ICERINK));
    }
    if (!failed) {
        made_ = std::make_unique<TovoKeyFilter>(session);
        failed = made_->set(bases, err);
    }
    if (failed) {
        clear();
        if (err == 0) err = SQL_ERR_FAILED;
        return true;
    }
    session_ = session;
    return false;
}

void TovoSenderCheck::clear()
{
    session_ = nullptr;
    rink_.clear();
    made_.reset();
}

std::string TovoSenderCheck::madeBySender(const std::string& column) const
{
    return made_ ? made_->on("(" + column + " >> 32)") : sqlRefusedPiece();
}

bool TovoSenderCheck::refuseSectionRows(int tableId, const std::string& word, FILE* importLog, int& err)
{
    err = 0;
    if (!session_) return false;
    // The rows a take-over would add: changed at the rink (generation 0) and not held here.
    auto added = [&](int key, int generation) {
        return recordColumn("merg", generation) + " = 0 AND " + recordColumn("prim", key) + " IS NULL AND NOT " +
               madeBySender(recordColumn("merg", key));
    };
    auto refuse = [&](int key, int age, int generation, const char* what, int label) {
        std::unique_ptr<TovoTableManager> table = syncedTable(session_, key, age, generation);
        return recordRefuseTempRows(table.get(), {what, label, NOT_MADE_THERE, added(key, generation), ""}, rink_,
                                    importLog, err);
    };
    switch (tableId) {
    case TBL_PERSONS: return refusePersons(strcasecmp(word.c_str(), "ZZ") == 0, importLog, err);
    case TBL_SEASONTIMES:
        return refuse(fc::sstID, fc::sstSyncAge, fc::sstSyncGeneration, "season time", fc::sstPersonID);
    case TBL_USERS: return refuse(fc::usrID, fc::usrSyncAge, fc::usrSyncGeneration, "user", fc::usrName);
    case TBL_ALLRECORDTIMES:
        return refuse(fc::recID, fc::recSyncAge, fc::recSyncGeneration, "record", fc::recRecordHolder);
    default: return false;   // the other sections a rink sends add no rows here
    }
}

bool TovoSenderCheck::refusePersons(bool provisional, FILE* importLog, int& err)
{
    std::unique_ptr<TovoTableManager> table = syncedTable(session_, fc::prsID, fc::prsSyncAge, fc::prsSyncGeneration);
    const std::string id = recordColumn("merg", fc::prsID);
    const std::string fresh = recordColumn("prim", fc::prsID) + " IS NULL AND NOT " + madeBySender(id);
    if (!provisional)
        return recordRefuseTempRows(table.get(),
                                    {"person", fc::prsNatRefNr, NOT_MADE_THERE,
                                     recordColumn("merg", fc::prsSyncGeneration) + " = 0 AND " + fresh, ""},
                                    rink_, importLog, err);
    // A provisional person's row is taken whatever its generation; one that claims a merge the
    // central office has not made is no rink's to send (one it has made is the person
    // control's to refuse).
    const std::string number = recordColumn("merg", fc::prsNatRefNr) + " >= \"ZZ\"";
    const std::string claimed = "(" + TovoMergedPersons::condition("merg") + ") AND NOT COALESCE((" +
                                TovoMergedPersons::condition("prim") + "), 0)";
    return recordRefuseTempRows(table.get(), {"person", fc::prsNatRefNr, NOT_MADE_THERE, number + " AND " + fresh, ""},
                                rink_, importLog, err) ||
           recordRefuseTempRows(table.get(),
                                {"person", fc::prsNatRefNr, "marked as merged, but persons are merged at the central "
                                                            "office only",
                                 number + " AND " + claimed, ""},
                                rink_, importLog, err);
}

bool TovoSenderCheck::checkCompetitionBlock(const char* competition, bool& refused, std::string& code,
                                            FILE* importLog, int& err)
{
    err = 0;
    refused = false;
    code.clear();
    if (!session_) return false;
    const std::string handle = handleText(competition);
    std::string quoted;
    sqlAppendQuotedValue(quoted, handle.c_str());
    // The competition itself: its code, and whether it is new here and not the sender's.
    const std::string id = recordColumn("merg", fc::cmpID);
    const std::string from = temporaryTable(session_, TBL_COMPETITIONS) + " AS merg LEFT JOIN " +
                             recordLiveTable(session_, TBL_COMPETITIONS) + " AS prim ON " + id + " = " +
                             recordColumn("prim", fc::cmpID);
    const std::string columns = id + "," + recordColumn("merg", fc::cmpCompetitionCode) + ",(" +
                                recordColumn("prim", fc::cmpID) + " IS NULL AND NOT " + madeBySender(id) +
                                ") AS foreign_id";
    TovoGeneralListSet row(
        sqlSelect(session_, err, columns.c_str(), from.c_str(), (id + " = " + quoted).c_str(), nullptr, nullptr, nullptr, -1));
    if (err != 0) return true;
    if (row.getRowCount() != 1) return false;   // no row to take: the take-over reports it
    code = row.getFieldText(0, fc::cmpCompetitionCode);
    if (row.getIntFieldByName(0, "foreign_id") != 0) {
        recordLogRefusal(rink_, "competition", handle, code, NOT_MADE_THERE, importLog);
        refused = true;
        return false;
    }
    static const struct {
        int key, competition;
        const char* what;
    } ROWS[] = {{fc::cdsID, fc::cdsCompetitionID, "distance"},
                {fc::grpID, fc::grpCompetitionID, "group"},
                {fc::cptID, fc::cptCompetitionID, "competitor"},
                {fc::crtID, fc::crtCompetitionID, "heat"},
                {fc::qvpID, fc::qvpCompetitionID, "points table"}};
    for (const auto& r : ROWS)
        if (refuseBlockRows(r.key, r.competition, r.what, quoted, code, importLog, refused, err)) return true;
    if (refused) return false;
    return refusePersons(true, importLog, err);
}

bool TovoSenderCheck::refuseBlockRows(int keyField, int competitionField, const char* what,
                                      const std::string& competition, const std::string& code, FILE* importLog,
                                      bool& refused, int& err)
{
    const int tableId = tableIdOfCode(keyField);
    const std::string key = recordColumn("merg", keyField);
    const std::string from = temporaryTable(session_, tableId) + " AS merg LEFT JOIN " +
                             recordLiveTable(session_, tableId) + " AS prim ON " + key + " = " +
                             recordColumn("prim", keyField);
    // A row held here in this very competition is the competition's own (its earlier copy);
    // any other must be the sender's.
    const std::string where = recordColumn("merg", competitionField) + " = " + competition + " AND NOT COALESCE(" +
                              recordColumn("prim", competitionField) + " = " + recordColumn("merg", competitionField) +
                              ", 0) AND NOT " + madeBySender(key);
    TovoGeneralListSet rows(sqlSelect(session_, err, ("STRAIGHT_JOIN " + key).c_str(), from.c_str(), where.c_str(),
                                      nullptr, nullptr, key.c_str(), -1));
    if (err != 0) return true;
    for (int row = 0; row < rows.getRowCount(); ++row) {
        recordLogRefusal(rink_, what, rows.getFieldText(row, keyField), "of competition " + code, NOT_MADE_THERE,
                         importLog);
        refused = true;
    }
    return false;
}
