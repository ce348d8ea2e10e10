/*
 * Keeps the log of closed competitions and carries it between databases. Single-row reads, inserts
 * and updates go through the LOG descriptor, while the season stamp and the exchange build their
 * own SQL conditions. addCompetitionToLog reads the competition from its own control, compares
 * revisions and then stamps, raises or inserts the log row. writeToFile sends the rows stamped
 * with the current season, and duplicateFromTemp handles such a section on the receiving side
 * according to the database role. Methods returning bool report failure with true, except
 * competitionExists, where true means found.
 */
#include "competition/TovoCompetitionLogSessionControl.h"

#include "competition/TovoCompetitionSessionControl.h"
#include "db/SqlEngine.h"
#include "db/TovoCondition.h"
#include "db/TovoCoreIni.h"
#include "db/TovoHelpers.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordTable.h"
#include "db/TovoRecordText.h"
#include "db/TovoSeasonDates.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "masterdata/TovoIcerinkSessionControl.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

using Rec = CompetitionLogDataRec;

// The key (cmlCompetitionID) travels beside the record and is copied into it on reading.
const TovoRecordField FIELDS[] = {
    tovoField<&Rec::cmlRevision>(fc::cmlRevision),
    tovoField<&Rec::cmlOwnerIcerink>(fc::cmlOwnerIcerink, TovoFieldKind::Handle),
    tovoField<&Rec::cmlIcerinkCode>(fc::cmlIcerinkCode),
    tovoField<&Rec::cmlCode>(fc::cmlCode),
    tovoField<&Rec::cmlName>(fc::cmlName),
    tovoField<&Rec::cmlDate>(fc::cmlDate),
    tovoField<&Rec::cmlLastSeen>(fc::cmlLastSeen),
    tovoField<&Rec::cmlInformIcerink>(fc::cmlInformIcerink),
};
// Mode 1: dated from the season's first day, which getList passes as the selection.
const TovoListMode MODES[] = {{1, fc::cmlDate, SQL_GE, nullptr}, {-1, 0, 0, nullptr}};
const int ORDER[] = {fc::cmlDate, fc::cmlIcerinkCode, -1};
// List sets carry just these four columns. Name, revision, owner rink and inform mark are not
// among them, which is why getRecord goes back to the table by handle instead of reading the list
// row.
const int LIST_COLUMNS[] = {fc::cmlCompetitionID, fc::cmlIcerinkCode, fc::cmlCode, fc::cmlDate, -1};

// No row and several rows share one error code here, so a caller of getRecordFromHandle cannot
// tell them apart. getListInfoFromHandle checks its result itself and does tell them apart.
const TovoRecordTable LOG{
    .tableId = TBL_COMPETITIONS_LOG,
    .keyField = fc::cmlCompetitionID,
    .deletedField = -1,
    .listKind = TovoCompetitionLogListSet::KIND,
    .select = tovoSelectOf<selectCompetitionLogListSet>,
    .fields = FIELDS,
    .listModes = MODES,
    .listOrder = ORDER,
    .listColumns = LIST_COLUMNS,
    .notFound = TOVO_ERR_LOG_NOT_FOUND,
    .notUnique = TOVO_ERR_LOG_NOT_FOUND,
    .badCall = "Bad call: Request to destroy a CompLogResultSet on a foreign object, ignored.",
    .badStorage = nullptr,
    .badDuplicate = nullptr,
};

} // namespace

// Gives 0 without an owner or an installation record. updateLastSeen then stamps 0 and writeToFile
// selects the rows stamped 0, without an error from here.
int TovoCompetitionLogSessionControl::season() const
{
    return owner && owner->getDB() ? owner->getDB()->season : 0;
}

void TovoCompetitionLogSessionControl::destroyCompetitionLogResultSet(TovoResultSet* set)
{
    LOG.destroy(set, session);
}

// ---------------------------------------------------------------------------------------
// Lists and lines

bool TovoCompetitionLogSessionControl::getList(TovoResultSet** set, int& count, int listMode, int& err,
                                               char* /*sel1*/, char* /*sel2*/)
{
    // The first day goes along in every mode, but the mode table uses it for mode 1 alone. Without
    // an owner that mode asks for dates from 0 on. The caller's own selections are ignored.
    int firstDay = owner ? TovoSeasonDates::first(owner) : 0;
    return LOG.list(session, set, count, listMode, numberText(firstDay).c_str(), err);
}

bool TovoCompetitionLogSessionControl::getListInfo(TovoResultSet* set, char* line, int row, int /*width*/,
                                                   int& err)
{
    err = 0;
    // Emptied before the checks, so a failed call leaves an empty text and not the line of an
    // earlier row.
    if (line) line[0] = 0;
    // Called without a handle buffer, purely to check the set and the row before the field below
    // is read from them.
    if (LOG.readKey(set, row, nullptr, err)) return true;
    // A code "A" becomes "A" and two blanks. The width argument plays no part, so the line must
    // have the full room of the size constant.
    if (line)
        std::snprintf(line, TOVO_COMPETITION_LOG_LINE_SIZE, "%-3s",
                      set->getFieldText(row, fc::cmlIcerinkCode).c_str());
    return false;
}

bool TovoCompetitionLogSessionControl::getListInfoFromHandle(char* line, char* handle, int width, int& err)
{
    if (line) line[0] = 0;
    std::unique_ptr<TovoResultSet> set(
        LOG.selectWhere(session, fc::cmlCompetitionID, handleText(handle).c_str(), nullptr, err));
    // Exactly one row must be left, because the line is then built from row 0.
    if (checkOneRow(set.get(), TOVO_ERR_LOG_NOT_FOUND, TOVO_ERR_LOG_NOT_UNIQUE, err)) return true;
    return getListInfo(set.get(), line, 0, width, err);
}

bool TovoCompetitionLogSessionControl::getHandle(TovoResultSet* set, char* handle, int row, int& err)
{
    return LOG.readKey(set, row, handle, err);
}

// ---------------------------------------------------------------------------------------
// Records

bool TovoCompetitionLogSessionControl::getRecordFromHandle(CompetitionLogDataRec* rec, char* handle,
                                                           int /*spare*/, int& err)
{
    std::unique_ptr<TovoResultSet> set(LOG.selectOne(session, handle, err));
    if (err != 0) return true;
    // rec may be null: the call then just tells whether the competition has exactly one log row.
    if (rec) {
        LOG.fields.readRow(set.get(), 0, rec);
        set->getFieldBounded(rec->cmlCompetitionID, sizeof rec->cmlCompetitionID, 0, fc::cmlCompetitionID);
    }
    return false;
}

bool TovoCompetitionLogSessionControl::getRecord(TovoResultSet* set, CompetitionLogDataRec* rec, int row,
                                                 int spare, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    return getRecordFromHandle(rec, handle, spare, err);
}

// The key comes from handle. The field table does not contain cmlCompetitionID, so a different ID
// inside rec has no influence on the stored row.
bool TovoCompetitionLogSessionControl::createNewRecordFromHandle(char* handle, CompetitionLogDataRec* rec,
                                                                 int /*spare*/, int& err)
{
    return LOG.insert(session, nullptr, handle, rec, err);
}

bool TovoCompetitionLogSessionControl::modifyRecord(char* handle, CompetitionLogDataRec* rec, int /*spare*/,
                                                    int& err)
{
    return LOG.update(session, nullptr, handle, rec, err);
}

// Deletes by key without reading the row first. The overload taking a set ends here as well, once
// it has turned its row into a handle.
bool TovoCompetitionLogSessionControl::deleteRecord(char* handle, int& err)
{
    err = 0;
    return deleteCompetitionLogByField(session, err, fc::cmlCompetitionID, handleText(handle).c_str());
}

bool TovoCompetitionLogSessionControl::deleteRecord(TovoResultSet* set, int row, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    return deleteRecord(handle, err);
}

bool TovoCompetitionLogSessionControl::competitionExists(char* handle, int revision, int& err)
{
    err = 0;
    static const int KEY[] = {fc::cmlCompetitionID, -1};
    char where[SQL_SELECT_SIZE] = {};
    // Both conditions must hold. With a row logged at revision 5, asking for 4 or 5 gives true and
    // asking for 6 gives false. A false result can also come with an error, so the caller has to
    // look at err.
    sqlAddCondition(where, fc::cmlCompetitionID, SQL_EQ, handleText(handle).c_str(), err);
    sqlAddAndCondition(where, fc::cmlRevision, SQL_GE, numberText(revision).c_str(), err);
    std::unique_ptr<TovoResultSet> set(selectCompetitionLogListSet(session, err, KEY, where, nullptr));
    return set->getRowCount() > 0;
}

// The stamp decides what travels: writeToFile picks rows by cmlLastSeen, so a competition logged
// in an earlier season goes out again once it is stamped with the current one.
bool TovoCompetitionLogSessionControl::updateLastSeen(char* handle, int& err)
{
    err = 0;
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::cmlLastSeen, numberText(season()).c_str());
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::cmlCompetitionID, SQL_EQ, handleText(handle).c_str(), err);
    return updateCompetitionLogs(session, err, assignments, where);
}

bool TovoCompetitionLogSessionControl::addCompetitionToLog(char* handle, char* ownerIcerink, bool informIcerink,
                                                           int& err)
{
    err = 0;
    if (!owner || !owner->competition || !owner->icerink) {
        err = SQL_ERR_FAILED;
        return true;
    }
    // Read before the log is touched, so a competition that cannot be read fails here and leaves
    // the log unchanged.
    CompetitionDataRec competition{};
    if (owner->competition->getRecordFromHandle(handle, &competition, 0, err)) return true;

    CompetitionLogDataRec rec{};
    // The log read has its own error variable, because a competition not yet logged is a normal
    // case and must not show up in err.
    int readErr = 0;
    bool logged = !getRecordFromHandle(&rec, handle, 0, readErr);
    // Logged at 3 with the competition at 3, the row just gets its stamp. With the competition at
    // 4, the code goes on and raises the row to 4.
    if (logged && rec.cmlRevision >= competition.cmpRevision) {
        if (updateLastSeen(handle, err)) return true;
        // Returned as a failure although the stamp has been written, so callers must tell this
        // code apart from real errors.
        err = TOVO_ERR_ALREADY_LOGGED;
        return true;
    }
    // For a row already logged, rec still holds what was read, and so its owner rink survives the
    // update below whatever ownerIcerink says.
    if (!logged) {
        rec = CompetitionLogDataRec{};
        copyField(rec.cmlOwnerIcerink, handleText(ownerIcerink).c_str());
        copyField(rec.cmlCompetitionID, handleText(handle).c_str());
    }
    copyField(rec.cmlCode, competition.cmpCompetitionCode);
    copyField(rec.cmlName, competition.cmpCompetitionName);
    rec.cmlRevision = competition.cmpRevision;
    rec.cmlDate = competition.cmpStartDate;
    rec.cmlLastSeen = season();
    rec.cmlInformIcerink = informIcerink;
    // The code of the owner rink given, else of the competition's own rink, else "??".
    char code[TOVO_ICERINK_CODE_SIZE] = {};
    // A missing rink code does not stop the logging, hence the separate error variable.
    int codeErr = 0;
    char ownRink[TOVO_HANDLE_SIZE] = {};
    copyField(ownRink, handleText(ownerIcerink).c_str());
    if (owner->icerink->getCodeFromHandle(code, ownRink, codeErr) &&
        owner->icerink->getCodeFromHandle(code, competition.cmpIcerinkID, codeErr))
        copyField(code, "??");
    copyField(rec.cmlIcerinkCode, code);
    if (logged) return modifyRecord(handle, &rec, 0, err);
    return createNewRecordFromHandle(handle, &rec, 0, err);
}

// ---------------------------------------------------------------------------------------
// Exchange

bool TovoCompetitionLogSessionControl::writeToFile(void* container, int& err)
{
    // The section carries no owner rink and no inform mark. The receiving side has to take those
    // from its own rows, as resetInformIcerinkFromTemp does.
    static const int COLUMNS[] = {fc::cmlCompetitionID, fc::cmlRevision, fc::cmlLastSeen, -1};
    return recordWriteToFile(container, SECTION_TABLE_ID, nullptr, err, [&](int& e) {
        char where[SQL_SELECT_SIZE] = {};
        sqlAddCondition(where, fc::cmlLastSeen, SQL_EQ, numberText(season()).c_str(), e);
        return selectCompetitionLogListSet(session, e, COLUMNS, where, nullptr);
    });
}

bool TovoCompetitionLogSessionControl::duplicateFromTemp(const TovoInstanceInfoStruct* sender, int& err)
{
    err = 0;
    int role = owner && owner->getDB() ? owner->getDB()->dbRole : DBROLE_NONE;
    if (role == DBROLE_CENTRAL) {
        // A failure here only leaves marks set (the archives travel once more): the import
        // goes on, with the code left in err for its log.
        static_cast<void>(resetInformIcerinkFromTemp(sender ? sender->ownIcerinkID : nullptr, err));
        return false;
    }
    // Databases in other roles ignore the section and report success.
    if (role != DBROLE_ICERINK) return false;
    return recordRunInTransaction(session, err, [&](int& e) {
        // The rows must be copied first, since the update below compares the competitions with the
        // log just taken over. If that update fails, the transaction takes the copy back too.
        if (sqlCopyFromTemp(session, e, TBL_COMPETITIONS_LOG, nullptr)) return true;
        // Every local competition the central database logged at its revision or later is closed.
        static const int LOG_TABLE[] = {TBL_COMPETITIONS_LOG, -1};
        char assignments[SQL_UPDATE_SIZE] = {};
        sqlAddAssignment(assignments, fc::cmpDone, "2");
        char where[SQL_SELECT_SIZE] = {};
        sqlAddFieldCompare(where, fc::cmpID, SQL_EQ, fc::cmlCompetitionID, e);
        // A local competition at revision 4 that is logged at 5 is closed. One at revision 6 stays
        // open, because the log knows only an older state of it.
        sqlAddAndFieldCompare(where, fc::cmpRevision, SQL_LE, fc::cmlRevision, e);
        return sqlUpdateTables(session, e, assignments, TBL_COMPETITIONS, LOG_TABLE, where);
    });
}

bool TovoCompetitionLogSessionControl::resetInformIcerinkFromTemp(const char* senderIcerink, int& err)
{
    err = 0;
    // Checked here as well as in duplicateFromTemp, because the method can be called directly.
    if (!owner || !owner->getDB() || owner->getDB()->dbRole != DBROLE_CENTRAL) {
        err = TOVO_ERR_NOT_CENTRAL;
        return true;
    }
    // A rink's section lists every competition of the season, also other rinks' ones it was
    // sent: it acknowledges only those of its own rink.
    const long long rink = handleRecordId(senderIcerink);
    // Ends with success and err 0. A log row without an owner rink stores 0, so going on with rink
    // 0 would match such rows and clear their marks.
    if (rink <= 0) return false;
    // The control has no table manager of its own, so a local one builds the FROM text that ties
    // the log to the temporary log by competition ID. It gets the session before it builds the
    // text.
    TovoTableManager joined(fc::cmlCompetitionID, LIST_SET_KIND);
    joined.setSession(session);
    char from[TOVO_MERGE_FROM_SIZE] = {};
    joined.buildMergeFrom(from);
    if (!from[0]) {
        err = SQL_ERR_FAILED;
        return true;
    }
    // Both columns are addressed through the alias prim, because the joined tables have the same
    // column names.
    const std::string assignments = cond::assignment(cond::col("prim", fc::cmlInformIcerink), cond::num(0));
    const std::string where = cond::eq(cond::col("prim", fc::cmlOwnerIcerink), cond::num(rink)).text();
    return sqlUpdate(session, err, assignments.c_str(), from, where.c_str());
}

bool TovoCompetitionLogSessionControl::exportLog(char* fileName, int& err)
{
    err = 0;
    if (!fileName || !*fileName) {
        err = TOVO_ERR_FILE;
        return true;
    }
    TovoResultSet* listed = nullptr;
    int count = 0;
    int listErr = 0;
    const bool failed = getList(&listed, count, 1, listErr, nullptr, nullptr);
    // Takes ownership before the failure check, so the list is freed on either path.
    std::unique_ptr<TovoResultSet> list(listed);
    if (failed) {
        err = listErr;
        return true;
    }
    std::string text = "compID\tcode\tdate\ticerink\tname\r\n";
    for (int row = 0; row < count; ++row) {
        char handle[TOVO_HANDLE_SIZE] = {};
        CompetitionLogDataRec rec{};
        // Each row costs one more query, as the list lacks the name. A row that cannot be read
        // ends the export here, before a file is written.
        if (getHandle(list.get(), handle, row, err) || getRecordFromHandle(&rec, handle, 0, err)) return true;
        char date[TOVO_DATE_TEXT_SIZE] = {};
        TovoResultSet::dateToStr(date, rec.cmlDate, 0);
        // The letter C stands before the number, so ID 123 is written as C123.
        text += std::string("C") + rec.cmlCompetitionID + "\t" + rec.cmlCode + "\t" + date + "\t" +
                rec.cmlIcerinkCode + "\t" + rec.cmlName + "\r\n";
    }
    // Written whole under a temporary name and renamed: a failure leaves no half file.
    if (!TovoCoreIni::writeWhole(fileName, text, 0644)) {
        err = TOVO_ERR_FILE;
        return true;
    }
    return false;
}
