/*
 * Moves a competition's heats between databases and writes heats to files. Both take-overs go
 * through copyHeatsOf, which lists the source's heats, reads each from the source session and
 * hands it to a store function that settles the IDs it is created under. The export works the
 * other way round: it first collects the lap length of the rinks, then streams the joined rows and
 * turns each into one line, since the passing times can only be decoded with the rink's lap
 * length.
 */
#include "competition/TovoHeatFiles.h"

#include "competition/TovoChildRecords.h"
#include "competition/TovoLapTimeCodec.h"
#include "db/MySQLclient.h"
#include "db/SqlEngine.h"
#include "db/SqlStreamedSelect.h"
#include "db/TovoCodes.h"
#include "db/TovoExportFile.h"
#include "db/TovoHelpers.h"
#include "db/TovoLog.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordTable.h"
#include "db/TovoRecordText.h"
#include "db/TovoSessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const TovoRecordTable& HEATS = TovoRitSessionControl::table();
using DistanceMode = TovoRitSessionControl::DistanceMode;

// One line of the heat export beside the heat's own columns: the competition, where and when
// the heat was ridden, and by whom, each as the list gives it.
struct ExportedHeat {
    char competition[TOVO_HANDLE_SIZE];
    char distance[TOVO_HANDLE_SIZE];
    int distanceNumber;
    // Needed to decode the passing times; exportRitten leaves out rows where it is 0 or below.
    int length;
    int date;
    // Also the key under which exportRitten looks up the lap length.
    char rink[TOVO_HANDLE_SIZE];
    int startNumber;
    char person[TOVO_HANDLE_SIZE];
    char natRefNr[TOVO_HANDLE_SIZE];
};
// The same map adds these columns to the select and fills the struct from the row, so a field
// entered here is both fetched and read. The columns belong to the tables joined to the heat,
// which is why they are kept apart from the heat's own field map.
const TovoRecordField EXPORT_FIELDS[] = {
    tovoField<&ExportedHeat::competition>(fc::crtCompetitionID, TOVO_FIELD_READ),
    tovoField<&ExportedHeat::distance>(fc::crtDistanceID, TOVO_FIELD_READ),
    tovoField<&ExportedHeat::distanceNumber>(fc::cdsDistanceNumber, TOVO_FIELD_READ),
    tovoField<&ExportedHeat::length>(fc::cdsDistance, TOVO_FIELD_READ),
    tovoField<&ExportedHeat::date>(fc::cdsDate, TOVO_FIELD_READ),
    tovoField<&ExportedHeat::rink>(fc::cdsIcerinkID, TOVO_FIELD_READ),
    tovoField<&ExportedHeat::startNumber>(fc::cptStartNumber, TOVO_FIELD_READ),
    tovoField<&ExportedHeat::person>(fc::prsID, TOVO_FIELD_READ),
    tovoField<&ExportedHeat::natRefNr>(fc::prsNatRefNr, TOVO_FIELD_READ),
};
const TovoFieldMap EXPORTED(EXPORT_FIELDS);

// Eighteen columns, in the order in which exportLine joins its values; a column added or moved
// here has to be changed there too.
constexpr const char* EXPORT_HEADER = "Competition\tDistance\tDistNo\tDistLength\tDistDate\tDistIcerink\tRitnumber\t"
                                      "Track\tStartNo\tFinalTime\tTimeProfile\tTimeValid\tTimeInfo\tLapTimes\t"
                                      "PersonalBest\tOtherRecords\tPerson\tNatRefNo\r\n";

// The lap length of every rink a distance lies on.
[[nodiscard]] bool lapLengthsOfDistances(TovoClientSession* session, TovoIcerinkSessionControl& rinks,
                           std::map<std::string, double>& lapLength, int& err)
{
    static const int RINK[] = {fc::cdsIcerinkID, -1};
    std::unique_ptr<TovoResultSet> set(selectDistanceListSet(session, err, RINK, nullptr, nullptr));
    if (err != 0) return true;
    for (int row = 0; row < set->getRowCount(); ++row) {
        std::string rink = set->getFieldText(row, fc::cdsIcerinkID);
        // Many distances share a rink, so its length is asked for once only.
        if (lapLength.count(rink)) continue;
        int rinkErr = 0;
        // The lookup has an error variable of its own, so a rink that cannot be read does not end
        // the whole export.
        lapLength[rink] = rinks.cachedGetIcerinkLength(rink.data(), rinkErr);
    }
    return false;
}

// The export line of a heat: where and by whom it was ridden, its lane, time and status, and
// its passing times decoded with the lap length (a malformed code is logged; the passings
// decoded before it are written).
std::string exportLine(const RitDataRec& rec, const ExportedHeat& at, double lapLength)
{
    int times[TOVO_MAX_PASSINGS] = {};
    int metres[TOVO_MAX_PASSINGS] = {};
    int passings = 0;
    int decodeErr = 0;
    // decodeErr tells (the codec logs a malformed code).
    static_cast<void>(TovoLapTimeCodec::decodeLapTimesOn(rec, at.length, lapLength, times, metres, passings, decodeErr,
                                                         TOVO_MAX_PASSINGS));
    std::string laps;
    // Times 1850 and 4830 become 1850,4830, which the line puts between double quotes as a single
    // column; without passings the quotes stay empty.
    for (int i = 0; i < passings; ++i) laps += (i ? "," : "") + std::to_string(times[i]);
    auto number = [](long long value) { return std::to_string(value); };
    // Handles get a letter in front (c competition, d distance, i rink, p person), while numbers
    // are written as stored. Any track other than TRACK_OUTER is written as I.
    return "c" + fieldText(at.competition) + "\td" + fieldText(at.distance) + "\t" + number(at.distanceNumber) +
           "\t" + number(at.length) + "\t" + number(at.date) + "\ti" + fieldText(at.rink) + "\t" +
           number(rec.crtPairNr) + "\t" + (rec.crtTrack == TRACK_OUTER ? "O" : "I") + "\t" + number(at.startNumber) +
           "\t" + number(rec.crtFinalTime) + "\t" + number(rec.crtTimeProfile) + "\t" + number(rec.crtTimeValid) +
           "\t" + number(rec.crtTimeInfo) + "\t\"" + laps + "\"\t" + number(rec.crtPersonalBest) + "\t" +
           fieldText(rec.crtRecords) + "\tp" + fieldText(at.person) + "\t" + fieldText(at.natRefNr) + "\r\n";
}

constexpr const char* BAD_READ = "Bad duplicate: Reading rit record failed.";
constexpr const char* BAD_CREATE = "Bad duplicate: Create rit record failed.";

// The new ID of an old one among the pairs, or the old one.
std::string translated(const char* handle, const long long* newIDs, const long long* oldIDs, int count)
{
    // The two arrays run in step: with old IDs 7, 9 and new IDs 21, 22 the handle 9 becomes 22,
    // while 8 stays 8. A handle that is no record ID, or a missing array, also leaves the handle
    // as it was.
    long long id = 0;
    if (parseRecordId(handleText(handle).c_str(), id))
        for (int i = 0; i < count && newIDs && oldIDs; ++i)
            if (oldIDs[i] == id) return numberText(newIDs[i]);
    return handleText(handle);
}

} // namespace

// Session and owner are taken over at construction, so a session attached to the heat control
// later is not seen here. The heat control is held by reference and must outlive this object.
TovoHeatFiles::TovoHeatFiles(TovoRitSessionControl& heats)
    : heats_(heats), session(heats.session), owner(heats.owner)
{
}

bool TovoHeatFiles::writeToFile(char* competition, void* file, int& err)
{
    return writeRowsOfCompetition(session, HEATS.select, file, TBL_COMPRITTEN, fc::crtCompetitionID, competition, err);
}

bool TovoHeatFiles::exportRitten(char* fileName, int& err)
{
    err = 0;
    // The lap lengths come from the rink control, so without it nothing is exported and no file is
    // opened.
    if (!owner || !owner->icerink) {
        err = SQL_ERR_FAILED;
        return true;
    }
    // Asked before the rows stream: the connection carries nothing else while they come.
    std::map<std::string, double> lapLength;
    if (lapLengthsOfDistances(session, *owner->icerink, lapLength, err)) return true;
    TovoExportFile file(argText(fileName));
    if (!file.isOpen() || !file.write(EXPORT_HEADER)) {
        err = TOVO_ERR_FILE;
        return true;
    }

    // The heat's own columns and what the line says beside them.
    std::vector<int> columns{fc::crtID};
    // The heat's ID comes first, then the heat's own columns, then those of the export line; the
    // -1 ends the list.
    HEATS.fields.addReadColumns(columns);
    EXPORTED.addReadColumns(columns);
    columns.push_back(-1);
    char where[SQL_SELECT_SIZE] = {};
    // Keeps only the heats whose distance was found by the join.
    sqlAddCondition(where, fc::cdsID, SQL_GT, "0", err);
    std::string orderBy = fieldListText({fc::crtCompetitionID, fc::cdsDistanceNumber, fc::crtPairNr, fc::crtTrack});
    std::unique_ptr<TovoRitListSet> rows;
    {
        // The guard lives just for the select itself and is gone before the first row is fetched.
        SqlStreamedSelect streamed;
        rows.reset(selectRitListSetJoined(session, err, columns.data(), where, orderBy.c_str(), 4));
    }
    if (err != 0) return true;
    try {
        // Each fetched row takes the place of the one before, so the loop reads row 0 every time.
        while (rows->nextStreamedRow()) {
            RitDataRec rec{};
            int rowErr = 0;
            // The row just fetched.
            static_cast<void>(heats_.getRecFromIx(rows.get(), &rec, 0, 0, rowErr));
            ExportedHeat at{};
            EXPORTED.readRow(rows.get(), 0, &at);
            if (at.length <= 0) continue;
            auto lap = lapLength.find(at.rink);
            // A rink without an entry in the map is decoded with a lap length of 400.
            if (!file.write(exportLine(rec, at, lap != lapLength.end() ? lap->second : 400.0))) {
                err = TOVO_ERR_FILE;
                return true;
            }
        }
    } catch (const MySQLException& e) {
        // The rows broke off: no half export is left.
        logPrintf("SQL Select failed: %i - %s", e.errorNumber(), e.message());
        err = SQL_ERR_FAILED;
        return true;
    }
    // The last step: every return before it leaves the file uncommitted.
    if (!file.commit()) {
        err = TOVO_ERR_FILE;
        return true;
    }
    return false;
}

// The twin is a second heat control that lists on the source session, while heats_ keeps its own
// session for the writing. The list supplies only the handles; the full record is read by
// readHeat, with mode choosing how its distance is treated. A true from the row function means
// failure and ends the unit, whether the read or the store went wrong.
bool TovoHeatFiles::copyHeatsOf(char* competition, TovoClientSession* from, DistanceMode mode, int& err,
                                const std::function<bool(char* handle, RitDataRec& rec, int& err)>& store)
{
    TovoRitSessionControl twin(owner);
    int rows = 0;
    std::unique_ptr<TovoResultSet> list = listThroughTwin(
        twin, from, heats_.configuration, rows, err,
        // e tells.
        [&](TovoRitSessionControl& t, TovoResultSet** set, int& n, int& e) { static_cast<void>(t.getList(set, n, 3, e, competition, nullptr)); });
    if (err != 0) return true;
    return copyRowsAsOneUnit(session, rows, err, [&](int row, int& e) {
        char handle[TOVO_HANDLE_SIZE] = {};
        RitDataRec rec{};
        // The heat is read only once its handle is known; a failure of either gives the same log
        // line.
        if (twin.getHandle(list.get(), handle, row, e) || heats_.readHeat(from, handle, &rec, mode, e)) {
            logPrintf("%s", BAD_READ);
            return true;
        }
        if (store(handle, rec, e)) {
            logPrintf("%s", BAD_CREATE);
            return true;
        }
        return false;
    });
}

bool TovoHeatFiles::duplicateFromTemp(char* competition, TovoClientSession* tempSession, int& err)
{
    // The source handle is passed on to the insert, so the heat keeps its ID.
    return copyHeatsOf(competition, tempSession, DistanceMode::Taken, err, [&](char* handle, RitDataRec& rec, int& e) {
        return heats_.createNewRecordFromHandle(handle, &rec, competition, 0, e);
    });
}

bool TovoHeatFiles::duplicateToNewID(char* sourceCompetition, TovoClientSession* sourceSession,
                                     char* newCompetition, long long* newDistanceIDs,
                                     long long* oldDistanceIDs, int distanceCount,
                                     long long* newCompetitorIDs, long long* oldCompetitorIDs,
                                     int competitorCount, int& err)
{
    // The source's distances are not the new ones: timing mode 4 stays as it is.
    return copyHeatsOf(sourceCompetition, sourceSession, DistanceMode::Kept, err, [&](char*, RitDataRec& rec, int& e) {
        // Distance and competitor must point to the new competition's records before the insert.
        // An ID that is not among the pairs is stored unchanged.
        copyField(rec.crtDistanceID, translated(rec.crtDistanceID, newDistanceIDs, oldDistanceIDs, distanceCount).c_str());
        copyField(rec.crtCompetitorID,
                  translated(rec.crtCompetitorID, newCompetitorIDs, oldCompetitorIDs, competitorCount).c_str());
        // Receives the new heat's ID, which is not handed back to the caller.
        char created[TOVO_HANDLE_SIZE] = {};
        return heats_.createNewRecord(created, &rec, newCompetition, 0, e);
    });
}
