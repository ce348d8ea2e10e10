#include "db/TovoSchemaUpgrade.h"

#include "db/MySQLclient.h"
#include "db/SqlEngine.h"
#include "db/TovoBaseResultSet.h"
#include "db/TovoClientSession.h"
#include "db/TovoConfig.h"
#include "db/TovoLog.h"
#include "db/TovoPassword.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoTableEngines.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace fc;

namespace {

constexpr int ER_DUP_FIELDNAME = 1060;

// Runs one statement; the server's refusal comes back as a MySQLException (number and
// text), a session without a command as number 0.
bool run(TovoClientSession* session, const std::string& sql, int* number = nullptr,
         std::string* message = nullptr)
{
    if (!session || !session->command()) {
        if (number) *number = 0;
        if (message) *message = "no open session";
        return true;
    }
    try {
        session->command()->executeNonQuery(sql.c_str());
        return false;
    } catch (const MySQLException& e) {
        if (number) *number = e.errorNumber();
        if (message) *message = e.message();
        return true;
    }
}

// A statement whose refusal only means that its change is in place (or cannot be made on
// this layout): the upgrade goes on either way.
void runIgnored(TovoClientSession* session, const std::string& sql) { run(session, sql); }

void logRefused(const char* failLine, int number, const std::string& message,
                const std::string& sql)
{
    logPrintf(failLine, number, message.c_str());
    logPrintf("%s", sql.c_str());
}

// The three quoted statements of the old-layout block: a refusal is logged and the upgrade
// goes on (the default race codes may be stored already, the table may exist).
void runLogged(TovoClientSession* session, const std::string& sql)
{
    int number = 0;
    std::string message;
    if (run(session, sql, &number, &message))
        logRefused("SQL Upgrade statement failed: %i - %s", number, message, sql);
}

// "a AFTER b" pairs of one table, each added in turn.
struct AddAfter {
    int field;
    const char* type;
    int after;
};

// The archive twin of a live table (the same columns under the same names), 0 for none.
int archiveOf(int fieldCode)
{
    switch (tableIdOfCode(fieldCode)) {
    case TBL_PERSONS: return TBL_ARCHIVEPERSONS;
    case TBL_SEASONTIMES: return TBL_ARCHIVESEASONTIMES;
    default: return 0;
    }
}

// Adds a column to its table and, for persons and season times, the same column to the
// archive twin: rows move between the two by "SELECT *", so both keep one layout. err is
// the live table's.
//
// Every step of the upgrade runs at every start, so most of them are refused (the column is
// there already): a refused step is logged by the engine and left in err, and the upgrade
// goes on with the next one.
void addField(TovoClientSession* session, int field, const char* type, int& err, int after)
{
    // Refused where the column stands already; the upgrade goes on (see above).
    static_cast<void>(sqlAlterAddField(session, field, type, err, after));
    if (int archive = archiveOf(field)) {
        int archiveErr = 0;
        // The twin is refused where the live table is: err is the live table's.
        static_cast<void>(sqlAlterAddField(session, inTable(archive, field), type, archiveErr,
                                           after > 0 ? inTable(archive, after) : after));
    }
}

void changeField(TovoClientSession* session, int field, const char* type, int& err)
{
    // Refused where the column has the type already; the upgrade goes on (see above).
    static_cast<void>(sqlAlterChangeField(session, field, type, err));
    if (int archive = archiveOf(field)) {
        int archiveErr = 0;
        // The twin is refused where the live table is: err is the live table's.
        static_cast<void>(sqlAlterChangeField(session, inTable(archive, field), type, archiveErr));
    }
}

void addAll(TovoClientSession* session, const AddAfter* steps, int count, int& err)
{
    for (int i = 0; i < count; ++i) addField(session, steps[i].field, steps[i].type, err, steps[i].after);
}

// The fixed create statements of the two tables the upgrade makes (the engine and the
// character set of every table of the installation).
const char* const CREATE_REGISTERED_NODES =
    "CREATE TABLE tblregisterednodes ("
    "`rgnSeason` smallint(6) NOT NULL default '0',"
    "`rgnNodeNr` int(10) unsigned NOT NULL default '0',"
    "`rgnIcerinkID` bigint(11) NOT NULL default '0',"
    "`rgnComputerOwner` char(25) default NULL,"
    "`rgnOwnerEmail` char(50) default NULL,"
    "PRIMARY KEY (`rgnSeason`,`rgnNodeNr`)) ENGINE=InnoDB DEFAULT CHARSET=latin1";

const char* const CREATE_TRANSPONDERS =
    "CREATE TABLE tbltransponders ("
    "`trnID` bigint(6) unsigned NOT NULL default '0',"
    "`trnSetName` char(4) default NULL,"
    "`trnLeftTransponder` char(20) default NULL,"
    "`trnRightTransponder` char(20) default NULL,"
    "`trnStatus` char(10) default NULL,"
    "PRIMARY KEY (`trnID`)) ENGINE=InnoDB DEFAULT CHARSET=latin1";

// The block for a database whose tblusers still had the old layout (step 6).
void upgradeOldLayout(TovoClientSession* session, int& err)
{
    const AddAfter records[] = {
        {recDeleted, "TINYINT NOT NULL", recID},
        {recComment, "VARCHAR(25)", recHolderCountry},
        {recSyncAge, "INT NOT NULL", recComment},
    };
    addAll(session, records, 3, err);
    changeField(session, cfgKey, "VARCHAR(20) NOT NULL", err);
    addField(session, usrRink, "BIGINT UNSIGNED", err, usrName);
    changeField(session, cfgKey, "VARCHAR(20) NOT NULL", err);

    const AddAfter competitors[] = {
        {cptCountryID, "BIGINT UNSIGNED NOT NULL", cptClubID},
        {cptDrawRankings, "VARCHAR(25)", cptDrawGroup},
    };
    addAll(session, competitors, 2, err);

    addField(session, prsSuspendedUntil, "INT NOT NULL", err, prsLBTeamID);
    changeField(session, prsLBTeamID, "BIGINT UNSIGNED", err);

    const AddAfter assorted[] = {
        {lbcDisplayAs, "VARCHAR(3)", lbcCategoryCode},
        {irkContinentID, "TINYINT", irkCountryID},
        {sstLaps, "VARCHAR(250)", sstFinalTime},
    };
    addAll(session, assorted, 3, err);

    changeField(session, nodSeason, "SMALLINT NOT NULL", err);
    runLogged(session, "ALTER TABLE tblnodes ADD UNIQUE Node (nodSeason,nodNr)");

    addField(session, cmpQVPointsSchemeID, "BIGINT UNSIGNED", err, cmpQVPointKind);
    addField(session, cmpQVPointSplitLevel, "VARCHAR(2)", err, cmpQVPointsSchemeID);
    changeField(session, cmpCompetitionCode, "VARCHAR(10)", err);
    addField(session, cmpRevision, "INT NOT NULL", err, cmpID);

    changeField(session, cmlCode, "VARCHAR(10) NOT NULL", err);
    addField(session, cmlRevision, "INT NOT NULL", err, cmlCompetitionID);
    addField(session, cmlOwnerIcerink, "BIGINT UNSIGNED", err, cmlRevision);
    addField(session, cmlInformIcerink, "TINYINT NOT NULL", err, cmlLastSeen);

    const AddAfter distances[] = {
        {cdsQuartet, "TINYINT NOT NULL", cdsETMode},
        {cdsPairColorScheme, "TINYINT NOT NULL", cdsQuartet},
        {cdsEndTemperature, "FLOAT", cdsTemperature},
        {cdsEndIceTemperature, "FLOAT", cdsIceTemperature},
        {cdsEndWindVelocity, "FLOAT", cdsWindVelocity},
        {cdsEndHumidity, "FLOAT", cdsHumidity},
        {cdsAirPressure, "FLOAT", cdsEndHumidity},
        {cdsEndAirPressure, "FLOAT", cdsAirPressure},
        {cdsRepOptions, "VARCHAR(20)", cdsReferee},
        {cdsReferenceDistance, "SMALLINT(5) DEFAULT \"-500\" NOT NULL", cdsRepOptions},
    };
    addAll(session, distances, 10, err);

    addField(session, nodSeason, "SMALLINT NOT NULL", err, nodIcerinkID);

    runLogged(session, "INSERT INTO tblconfig (cfgKey, cfgValue) VALUES ('infocodes', 'FLNFDQNGBMPR')");
    runLogged(session, CREATE_TRANSPONDERS);

    addField(session, cptTransponderIDs, "VARCHAR(80)", err, cptDrawRankings);
    addField(session, cptTriggerCount, "SMALLINT(5) UNSIGNED DEFAULT \"1\"", err,
                     cptTransponderIDs);
}

// The column holds fewer characters than width (false when that cannot be read: the change is
// then left to the next start).
bool columnNarrowerThan(TovoClientSession* session, int fieldCode, long width)
{
    std::string sql = std::string("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS "
                                  "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '") +
                      tableName(fieldCode) + "' AND COLUMN_NAME = '" + columnName(fieldCode) + "'";
    try {
        if (!session || !session->command()) return false;
        const char* found = session->command()->executeScalar(sql.c_str());
        return found && !session->command()->lastScalarWasNull() && std::atol(found) < width;
    } catch (const MySQLException&) {
        return false;
    }
}

} // namespace

bool sqlAlterAddField(TovoClientSession* session, int fieldCode, const char* typeDefinition,
                      int& err, int afterFieldCode)
{
    err = 0;
    const char* table = tableName(fieldCode);
    const char* column = columnName(fieldCode);
    if (!table || !column) {
        logPrintf("SQL Alter table add field failed: %i - %s", 0, "unknown field code");
        err = SQL_ERR_ALTER_FAILED;
        return true;
    }
    std::string sql = std::string("ALTER TABLE ") + table + " ADD " + column + " " +
                      (typeDefinition ? typeDefinition : "");
    if (afterFieldCode > 0) {
        const char* after = columnName(afterFieldCode);
        sql += std::string(" AFTER ") + (after ? after : "");
    } else if (afterFieldCode == -1) {
        sql += " FIRST";
    }
    int number = 0;
    std::string message;
    if (!run(session, sql, &number, &message)) return false;
    if (number == ER_DUP_FIELDNAME) {
        err = SQL_ERR_COLUMN_EXISTS;
        return true;
    }
    logRefused("SQL Alter table add field failed: %i - %s", number, message, sql);
    err = SQL_ERR_ALTER_FAILED;
    return true;
}

bool sqlAlterChangeField(TovoClientSession* session, int fieldCode, const char* typeDefinition,
                         int& err)
{
    err = 0;
    const char* table = tableName(fieldCode);
    const char* column = columnName(fieldCode);
    if (!table || !column) {
        logPrintf("SQL Alter table change failed: %i - %s", 0, "unknown field code");
        err = SQL_ERR_ALTER_FAILED;
        return true;
    }
    std::string sql = std::string("ALTER TABLE ") + table + " CHANGE " + column + " " + column +
                      " " + (typeDefinition ? typeDefinition : "");
    int number = 0;
    std::string message;
    if (!run(session, sql, &number, &message)) return false;
    logRefused("SQL Alter table change failed: %i - %s", number, message, sql);
    err = SQL_ERR_ALTER_FAILED;
    return true;
}

void upgradeSchema(TovoClientSession* session, int& err)
{

    // 1. The users' record ID tells the old layout from the current one.
    bool oldLayout = !sqlAlterAddField(session, usrID, "BIGINT UNSIGNED NOT NULL", err, -1);
    if (oldLayout) {
        runIgnored(session, "ALTER TABLE tblusers DROP PRIMARY KEY");
        addField(session, usrDeleted, "TINYINT UNSIGNED NOT NULL", err, usrID);
        runIgnored(session, "ALTER TABLE tblusers CHANGE COLUMN usrRink usrRink bigint unsigned NOT NULL");
        changeField(session, crtLaps, "TEXT", err);
        runIgnored(session, "ALTER TABLE tblusers ADD INDEX (usrName, usrRink)");
    } else {
        runIgnored(session, "ALTER TABLE tblusers ADD PRIMARY KEY (usrID)");
    }

    // 2. Sync columns. On the old layout recSyncAge comes only with step 6, so the record
    // times' generation is refused here and added again behind that block.
    addField(session, usrSyncAge, "INT NOT NULL", err, usrChecksum);
    addField(session, usrSyncGeneration, "INT NOT NULL", err, usrSyncAge);
    bool recGenerationRefused =
        sqlAlterAddField(session, recSyncGeneration, "INT NOT NULL", err, recSyncAge) &&
        err == SQL_ERR_ALTER_FAILED;

    // 3. The registered nodes.
    runIgnored(session, CREATE_REGISTERED_NODES);

    // 4. The unique index of the nodes goes at every start (only the old-layout block makes
    // it again).
    runIgnored(session, "ALTER TABLE tblnodes  DROP INDEX `Node`;");

    // 5.
    addField(session, qvpCompetitionID, "BIGINT UNSIGNED NOT NULL", err, qvpID);

    // 6.
    if (oldLayout) {
        upgradeOldLayout(session, err);
        if (recGenerationRefused)
            addField(session, recSyncGeneration, "INT NOT NULL", err, recSyncAge);
        // The users' key, as soon as every row has an ID of its own (rows still at 0 get
        // theirs at the login, and the key at the next start).
        runIgnored(session, "ALTER TABLE tblusers ADD PRIMARY KEY (usrID)");
    }

    // 7.
    addField(session, prsScope, "TINYINT NOT NULL", err, prsDeleted);

    // 8. and 9.
    runIgnored(session, "ALTER TABLE `tblallrecordtimes` CHANGE COLUMN `recRecordCode` "
                        "`recRecordCode` char(4) NOT NULL DEFAULT '0';");
    runIgnored(session, "ALTER TABLE tblseasontimes  DROP isZX;");
    runIgnored(session, "ALTER TABLE archiveseasontimes  DROP isZX;");

    // 10. The lap times of the index.
    const AddAfter indexLaps[] = {
        {sti_PBlaps, "CHAR(250)", sti_PBtrack},
        {sti_national1Laps, "CHAR(250)", sti_national1Track},
        {sti_national2Laps, "CHAR(250)", sti_national2Track},
        {sti_national3Laps, "CHAR(250)", sti_national3Track},
        {sti_foreignTLaps, "CHAR(250)", sti_foreignTrack},
        {sti_owntrackLaps, "CHAR(250)", sti_owntrackTrack},
        {sti_overallLaps, "CHAR(250)", sti_overallTrack},
    };
    addAll(session, indexLaps, 7, err);

    // 11. The transponders and team members of the persons, the team selection of the
    // competitors and the info code of the season times, each at its place in the table
    // catalogue (copies between a live table and its archive or temporary twin go by
    // column position).
    const AddAfter late[] = {
        {prsLeftTransponder, "VARCHAR(20) DEFAULT NULL", prsDisplayName},
        {prsRightTransponder, "VARCHAR(20) DEFAULT NULL", prsLeftTransponder},
        {prsTeamMembers, "TEXT DEFAULT NULL", prsRightTransponder},
        {cptTeamSelection, "VARCHAR(6) DEFAULT NULL", 0},
        {sstTimeInfo, "TINYINT(3) UNSIGNED NOT NULL DEFAULT '0'", sstTimeType},
    };
    addAll(session, late, 5, err);

    // 12.
    addField(session, prsCategoryOverride, "TINYINT(1) NOT NULL DEFAULT '0'", err, prsLBCategoryID);
    addField(session, sstDistanceID, "BIGINT UNSIGNED DEFAULT NULL", err, sstCompetitionID);

    // 13. Passwords are stored as salted hashes, which an earlier layout's 15 characters
    // would cut without an error; a column of the right width is left as it is.
    if (columnNarrowerThan(session, usrPasswrd, TOVO_PASSWORD_HASH_SIZE))
        changeField(session, usrPasswrd, "VARCHAR(128) NOT NULL DEFAULT ''", err);
    // The points code of a long table (99 places of three-digit points) needs more than the
    // earlier layout's 255 characters.
    if (columnNarrowerThan(session, qvpPointsStr, 1023))
        changeField(session, qvpPointsStr, "VARCHAR(1023) NOT NULL DEFAULT ''", err);

    // 14. Every table transactional, so that a take-over that fails part-way can be undone.
    sqlConvertToTransactional(session);
}

namespace {

// One row of a CHECK TABLE or REPAIR TABLE answer.
struct TovoTableCheckRow {
    std::string table;     // "database.table", as the server names it
    std::string type;      // Msg_type
    std::string text;      // Msg_text
};

// Runs a CHECK or REPAIR and reads its answer rows; true when the server refused it.
bool readMaintenance(TovoClientSession* session, const std::string& sql, const char* failLine,
                     std::vector<TovoTableCheckRow>& rows)
{
    rows.clear();
    if (!session || !session->command()) {
        logRefused(failLine, 0, "no open session", sql);
        return true;
    }
    MySQLDataReader* reader = nullptr;
    try {
        reader = session->command()->executeReader(sql.c_str());
    } catch (const MySQLException& e) {
        logRefused(failLine, e.errorNumber(), e.message(), sql);
        return true;
    }
    TovoBaseResultSet set(reader, -1);
    int table = reader->getOrdinal("Table");
    int type = reader->getOrdinal("Msg_type");
    int text = reader->getOrdinal("Msg_text");
    auto value = [reader](int column) {
        const char* v = column >= 0 ? reader->getValue(column) : nullptr;
        return std::string(v ? v : "");
    };
    for (int row = 0; row < set.rowCount; ++row) {
        reader->seek(set.rowOffsets[row]);
        if (!reader->read()) break;
        rows.push_back({value(table), value(type), value(text)});
    }
    return false;
}

void logRow(const TovoTableCheckRow& row)
{
    logPrintf("%s - %s - %s", row.table.c_str(), row.type.c_str(), row.text.c_str());
}

} // namespace

namespace {

constexpr int ER_DBACCESS_DENIED = 1044;
constexpr int ER_TABLEACCESS_DENIED = 1142;
constexpr int ER_SPECIFIC_ACCESS_DENIED = 1227;

// Every pair of a value and the keys that hold it of a statement of two columns, the value
// and its keys joined by ",", each logged in the words of line (value, count, keys).
void nameDoubles(TovoClientSession* session, const char* sql, const char* line)
{
    MySQLDataReader* reader = nullptr;
    try {
        reader = session->command()->executeReader(sql);
        while (reader->read()) {
            const char* value = reader->getValue(0);
            const char* keys = reader->getValue(1);
            const std::string held = keys ? keys : "";
            const long count = 1 + long(std::count(held.begin(), held.end(), ','));
            logPrintf(line, escapeLogText(value ? value : "").c_str(), count, held.c_str());
        }
    } catch (const MySQLException& e) {
        logRefused("SQL Select failed: %i - %s", e.errorNumber(), e.message(), sql);
    }
    delete reader;
}

} // namespace

int tovoStoredSchemaVersion(TovoClientSession* session)
{
    if (!session || !session->command()) return 0;
    // Asked of a new database too, which has no tblconfig yet: a refusal reads as no version.
    const std::string sql = std::string("SELECT cfgValue FROM tblconfig WHERE cfgKey = '") + TOVO_SCHEMA_VERSION_KEY + "'";
    try {
        const char* value = session->command()->executeScalar(sql.c_str());
        return value ? std::atoi(value) : 0;
    } catch (const MySQLException&) {
        return 0;
    }
}

bool sqlLayoutChangeRefused(TovoClientSession* session, std::string& cause)
{
    cause.clear();
    if (!session || !session->command()) return false;
    // Asked by a change that changes nothing; the server checks the right before the table.
    int number = 0;
    std::string message;
    if (!run(session, "ALTER TABLE tblkernel COMMENT = ''", &number, &message) ||
        (number != ER_DBACCESS_DENIED && number != ER_TABLEACCESS_DENIED && number != ER_SPECIFIC_ACCESS_DENIED))
        return false;
    cause = "The database " + escapeLogText(session->databaseName()) + " has the layout of version " +
            std::to_string(tovoStoredSchemaVersion(session)) + ", older than this program's (" +
            std::to_string(TOVO_SCHEMA_VERSION) + "), and the account " + escapeLogText(session->settings().user) +
            " may not bring it up to date (" + message +
            "): run TovoInstall once with an account that has the ALTER, CREATE, DROP and INDEX rights on it.";
    logPrintf("%s", cause.c_str());
    return true;
}

bool sqlUpgradeWhenOlder(TovoClientSession* session, int& err, std::string& cause)
{
    err = 0;
    cause.clear();
    if (!session || !session->command()) return false;
    if (tovoStoredSchemaVersion(session) >= TOVO_SCHEMA_VERSION) return false;
    if (sqlLayoutChangeRefused(session, cause)) return true;
    upgradeSchema(session, err);
    const int upgradeErr = err;
    // The library takes each of these once from now on; what the database holds twice
    // already stays (neither may be lost) and is named, to be mended on its page.
    nameDoubles(session,
                "SELECT clbClubNr, GROUP_CONCAT(clbID ORDER BY clbID) FROM tblclubs WHERE clbDeleted = 0 "
                "GROUP BY clbClubNr HAVING COUNT(*) > 1 ORDER BY clbClubNr",
                "Club number %s is held by %ld live clubs (%s): give all but one another number on the club page");
    nameDoubles(session,
                "SELECT prsNatRefNr, GROUP_CONCAT(prsID ORDER BY prsID) FROM tblpersons WHERE prsDeleted = 0 AND "
                "prsNatRefNr NOT LIKE '%?%' GROUP BY prsNatRefNr HAVING COUNT(*) > 1 ORDER BY prsNatRefNr",
                "Reference number %s is held by %ld active persons (%s): merge them, or give all but one another "
                "number on the person page");
    tovoStoreSchemaVersion(session);
    err = upgradeErr;
    return false;
}

void tovoStoreSchemaVersion(TovoClientSession* session)
{
    TovoConfig config(session);
    config.setInt(TOVO_SCHEMA_VERSION, TOVO_SCHEMA_VERSION_KEY);
}

bool sqlCheckAndRepairTables(TovoClientSession* session, int& err)
{
    std::string cause;
    // A layout the account may not change is the caller's to answer; the check goes on.
    static_cast<void>(sqlUpgradeWhenOlder(session, err, cause));

    std::string check = "CHECK TABLE ";
    for (const TovoMaintenanceEntry* e = tovoMaintenanceTables; e->tableId >= 0; ++e) {
        if (e != tovoMaintenanceTables) check += ",";
        check += tableName(e->tableId);
    }
    check += " CHANGED";
    std::vector<TovoTableCheckRow> rows;
    if (readMaintenance(session, check, "SQL Check table failed: %i - %s", rows)) {
        err = SQL_ERR_FAILED;
        return true;
    }
    // A row whose text is neither of the two good answers reports a problem; its table goes
    // into the repair list when it differs from the table of the row before.
    std::vector<std::string> damaged;
    std::string previous;
    for (const TovoTableCheckRow& row : rows) {
        bool problem = row.text != "OK" && row.text != "Table is already up to date";
        if (problem) {
            logRow(row);
            if (row.table != previous) {
                damaged.push_back(row.table);
                if (damaged.size() == 1) logPrintf("ERRORS DETECTED IN DATABASE TABLES");
            }
        }
        previous = row.table;
    }
    if (damaged.empty()) return false;

    logPrintf("FIXING...");
    std::string repair = "REPAIR TABLE ";
    for (size_t i = 0; i < damaged.size(); ++i) {
        if (i) repair += ",";
        repair += damaged[i];
    }
    if (readMaintenance(session, repair, "SQL Repair table failed: %i - %s", rows)) {
        err = SQL_ERR_FAILED;
        return true;
    }
    for (const TovoTableCheckRow& row : rows) logRow(row);
    return false;
}
