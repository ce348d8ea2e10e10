// The season's turn at the central office, each path beside its anchor on the same server in
// the same run, at the sizes of the command line (persons; ten season times each), by default
// 6,250 and 25,000:
//  - deleteOldPersons beside the same set statements sent straight (the same rows left: the
//    tables' checksums are compared);
//  - archiveOldSeasonTimes beside the same set statements sent straight and the same index
//    rebuild (the same rows left), with the rebuild's own time;
//  - the member-file import of as many lines (four in five known persons, half of them with a
//    new address and season, the rest new) beside LOAD DATA of the file into a staging table,
//    one UPDATE ... JOIN of the known persons and one INSERT ... SELECT of the new ones, which
//    change the same columns (their club, area, rink and category looked up in the joins; the
//    contact fields unscrambled, so the rows are not the same to the byte).
// Each runs three times, the fastest run counting, and prints the project's time, the
// anchor's, the ratio, the statements the project sent (the server's Questions) and the
// growth. Run with `CleanUp_bench [persons...]` against a server of tools/testdb.sh
// (TOVO_TESTDB_INFO); ./tovo bench CleanUp_bench does that.
#include "db/TovoSessionControl.h"
#include "files/TovoAdminProcessControl.h"
#include "files/TovoPersonImport.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"
#include "BenchSupport.h"
#include "support/TestData.h"
#include "support/TestEnv.h"
#include "support/TestInstallation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using tovobench::Figure;
using tovobench::timed;

constexpr int SEASON = 2026;             // season code 126
constexpr int FIRST_DAY = SEASON * 372 + 186;
constexpr long long PERSON_BASE = 8701232500000LL;   // addGeneratedPersons' record IDs

// The tables a path leaves, as one text of checksums.
std::string checksums(tovotest::TestDatabase& db)
{
    std::string all;
    for (const char* table : {"tblpersons", "archivepersons", "tblseasontimes", "archiveseasontimes",
                              "tblseasontimes_index", "tblnodes"})
        all += db.rows(std::string("CHECKSUM TABLE ") + table).at(0) + "\n";
    return all;
}

// Persons of every state at the season's turn (two in five renewed, the others of last
// season; some deactivated, by hand or as lapsed, some of them long ago or without a season
// code), ten season times each over four distances and five seasons (one in seventeen
// deleted), their index, and the nodes.
void generate(tovotest::TestDatabase& db, TovoSessionControl& central, int persons)
{
    for (const char* table : {"tblpersons", "archivepersons", "tblseasontimes", "archiveseasontimes",
                              "tblseasontimes_index", "tblnodes"})
        db.exec(std::string("DELETE FROM ") + table);
    db.exec("START TRANSACTION");
    tovotest::addGeneratedPersons(db, 1, persons);
    db.exec("UPDATE tblpersons SET "
            "prsSeasonCode = ELT(1 + prsID % 10, 126, 125, 125, 126, 125, 125, 120, 0, 124, 125), "
            "prsDeleted = IF(prsID % 10 IN (6, 7, 8), 1 + prsID % 2, 0)");
    db.exec("INSERT INTO tblseasontimes (sstID, sstDeleted, sstPersonID, sstDate, sstIcerinkID, sstDistance, "
            "sstFinalTime) SELECT 9100000000000 + seq, seq % 17 = 0, " + std::to_string(PERSON_BASE) + " + 1 + seq % " +
            std::to_string(persons) + ", ELT(1 + seq % 5, " + std::to_string(FIRST_DAY + 10) + ", " +
            std::to_string(FIRST_DAY - 100) + ", " + std::to_string(FIRST_DAY - 400) + ", " +
            std::to_string(FIRST_DAY + 200) + ", " + std::to_string(FIRST_DAY - 800) +
            "), 8701232600000 + seq % 30, ELT(1 + seq % 4, 500, 1000, 1500, 3000), 35000 + seq * 7919 % 20000 "
            "FROM seq_1_to_" + std::to_string(persons * 10));
    db.exec("INSERT INTO tblnodes (nodIcerinkID, nodSeason, nodNr, nodMaxGeneration) SELECT 8701232600000 + seq, "
            "2026, seq, 40 FROM seq_1_to_30");
    db.exec("COMMIT");
    int err = 0;
    if (central.seasonTimes->createIndex(err, nullptr, nullptr, 0)) std::fprintf(stderr, "index: %d\n", err);
}

// The set statements of the clean-up, straight.
void cleanUpStraight(tovotest::TestDatabase& db)
{
    const std::string passed = "prsSeasonCode < 126 AND prsNatRefNr < 'ZX'";
    const std::string removed = passed + " AND prsDeleted <> 0 AND prsSeasonCode <> 0 AND prsSeasonCode < 123";
    const std::string active = passed + " AND prsDeleted = 0";
    db.exec("START TRANSACTION");
    db.exec("UPDATE tblnodes SET nodMaxGeneration = 0");
    db.exec("REPLACE INTO archivepersons SELECT * FROM tblpersons WHERE " + removed);
    db.exec("DELETE tblseasontimes FROM tblseasontimes, tblpersons WHERE sstPersonID = prsID AND " + removed);
    db.exec("DELETE tblseasontimes_index FROM tblseasontimes_index, tblpersons WHERE stiPersonID = prsID AND " +
            removed);
    db.exec("DELETE FROM tblpersons WHERE " + removed);
    db.exec("UPDATE tblpersons SET prsSeasonCode = 125, prsSyncAge = prsSyncAge + 1000, prsSyncGeneration = 0 "
            "WHERE " + passed + " AND prsDeleted <> 0 AND prsSeasonCode = 0");
    db.exec("DELETE tblseasontimes_index FROM tblseasontimes_index, tblpersons WHERE stiPersonID = prsID AND " +
            active);
    db.exec("UPDATE tblpersons SET prsDeleted = 2, prsSyncAge = prsSyncAge + 1000, prsSyncGeneration = 0 WHERE " +
            active);
    db.exec("COMMIT");
}

// The set statements of the archive, straight, and the same index rebuild.
void archiveStraight(tovotest::TestDatabase& db, TovoSessionControl& central, double& rebuild)
{
    const std::string others =
        "tblseasontimes LEFT JOIN (SELECT MIN(s.sstID) AS id FROM tblseasontimes AS s JOIN (SELECT sstPersonID AS p, "
        "sstDistance AS d, MIN(sstFinalTime) AS m FROM tblseasontimes WHERE sstDeleted <= 0 AND sstFinalTime <> 0 "
        "GROUP BY sstPersonID, sstDistance) AS f ON s.sstPersonID = f.p AND s.sstDistance = f.d AND "
        "s.sstFinalTime = f.m WHERE s.sstDeleted <= 0 GROUP BY s.sstPersonID, s.sstDistance) AS kept ON kept.id = "
        "tblseasontimes.sstID";
    const std::string gone = "kept.id IS NULL AND (tblseasontimes.sstDate < " + std::to_string(FIRST_DAY) +
                             " OR tblseasontimes.sstDate > " + std::to_string(FIRST_DAY + 371) + ")";
    db.exec("START TRANSACTION");
    db.exec("UPDATE tblnodes SET nodMaxGeneration = 0");
    db.exec("DELETE FROM tblseasontimes WHERE sstPersonID = 0 OR sstDistance = 0 OR sstFinalTime = 0");
    db.exec("REPLACE INTO archiveseasontimes SELECT tblseasontimes.* FROM " + others + " WHERE " + gone +
            " AND tblseasontimes.sstDeleted <= 0");
    db.exec("DELETE tblseasontimes FROM " + others + " WHERE " + gone);
    db.exec("COMMIT");
    rebuild = timed([&] {
        int err = 0;
        // The bench times the call.
        static_cast<void>(central.seasonTimes->createIndex(err, nullptr, nullptr, 0));
    });
}

// The member file: the first four in five lines name generated persons (every other one with
// a new address and the new season code), the rest new persons.
void memberFile(const std::string& path, int lines, int persons)
{
    FILE* f = std::fopen(path.c_str(), "w");
    const char* countries[] = {"NL", "DE", "NO"};
    for (int i = 0; i < lines; ++i) {
        bool known = i < lines * 4 / 5 && i < persons;
        int seq = i + 1;   // addGeneratedPersons' number of the person
        char number[8];
        if (known)
            std::snprintf(number, sizeof number, "%s%05d", countries[seq % 3], seq % 100000);
        else
            std::snprintf(number, sizeof number, "MN%05d", i % 100000);
        std::string address = known && i % 2 ? "Nieuweweg " + std::to_string(i) : "Straat " + std::to_string(i);
        std::fprintf(f, "L%d,%d,van,Visser%d,Jan,%s,x,1234AB,Heerenveen,0513-1,06-1,j@x.nl,%d0101,M,%d,%s,HV,NED,NED,"
                        "%d,xA\n",
                     i, i % 400, i % 977, address.c_str(), 1950 + i % 60, i % 40, number, known && i % 2 ? 126 : 125);
    }
    std::fclose(f);
}

// The master data the member file names.
void memberData(tovotest::TestDatabase& db)
{
    db.exec("INSERT IGNORE INTO tblcountries (cntID, cntCountryCode) VALUES (37, 'NED')");
    tovotest::TestData data(db);
    data.add(tovotest::RinkRow(500).code("HV").country(37), tovotest::Duplicates::Keep);
    db.exec("INSERT IGNORE INTO tblareas (areID, areAreaCode, areAreaNr) SELECT 100 + seq, CONCAT('A', seq), seq "
            "FROM seq_0_to_39");
    using tovotest::Sql;
    data.addFrom(tovotest::ClubRow(Sql("1000 + seq")).number(Sql("seq")).code(Sql("CONCAT('C', seq)")),
                 tovotest::sequence(0, 399), tovotest::Duplicates::Keep);
    db.exec("INSERT IGNORE INTO tbllbcategories (lbcID, lbcCategoryCode, lbcGender, lbcAgeFrom, lbcAgeTill) VALUES "
            "(41, 'F', 0, 0, 200), (42, 'M', 1, 0, 200)");
}

// LOAD DATA of the file, the known persons changed in one UPDATE ... JOIN and the new ones
// added in one INSERT ... SELECT.
double importStraight(tovotest::TestDatabase& db, const std::string& file)
{
    const tovotest::ServerInfo& server = tovotest::testServer();
    db.exec("DROP TABLE IF EXISTS staging");
    db.exec("CREATE TABLE staging (licence VARCHAR(9), club INT, prefix VARCHAR(10), last VARCHAR(25), "
            "first VARCHAR(15), address VARCHAR(35), nvt VARCHAR(5), zip VARCHAR(7), city VARCHAR(30), "
            "phone VARCHAR(20), mobile VARCHAR(15), email VARCHAR(40), birth VARCHAR(8), gender CHAR(1), "
            "area INT, nr CHAR(7), rink VARCHAR(6), country VARCHAR(3), nationality VARCHAR(3), season INT, "
            "marker VARCHAR(4), KEY (nr))");
    MYSQL* loader = mysql_init(nullptr);
    unsigned int allow = 1;
    mysql_options(loader, MYSQL_OPT_LOCAL_INFILE, &allow);
    if (!mysql_real_connect(loader, "localhost", "root", nullptr, db.name().c_str(), 0, server.socket.c_str(), 0)) {
        std::fprintf(stderr, "no loader connection: %s\n", mysql_error(loader));
        std::exit(1);
    }
    auto run = [&](const std::string& sql) {
        if (mysql_query(loader, sql.c_str()) != 0) std::fprintf(stderr, "%s: %s\n", sql.c_str(), mysql_error(loader));
    };
    double t = timed([&] {
        run("START TRANSACTION");
        run("LOAD DATA LOCAL INFILE '" + file + "' INTO TABLE staging FIELDS TERMINATED BY ','");
        // The columns the import changes, with the club, area, rink and category looked up.
        const std::string places =
            " LEFT JOIN tblclubs ON clbClubNr = club LEFT JOIN tblareas ON areAreaNr = area LEFT JOIN tblicerinks ON "
            "irkIcerinkCode = rink";
        const std::string birthDay = "LEFT(birth, 4) * 372 + (MID(birth, 5, 2) - 1) * 31 + RIGHT(birth, 2) - 1";
        run("UPDATE tblpersons JOIN staging ON prsNatRefNr = nr" + places +
            " SET prsLicenceNr = licence, prsPreFix = prefix, prsLastName = last, prsFirstName = first, "
            "prsAddress = address, prsZipCode = zip, prsCity = city, prsTelephone1 = phone, prsMobilePhone = mobile, "
            "prsEmail = email, prsDateOfBirth = " + birthDay + ", prsClubID = clbID, prsAreaID = areID, "
            "prsIceRinkID = irkID, prsSeasonCode = season, prsDisciplines = 'LMS', "
            "prsLBCategoryID = IF(prsGender, 42, 41), prsSyncAge = prsSyncAge + 1000, prsSyncGeneration = 0");
        using tovotest::Sql;
        run(tovotest::TestData::insertFrom(tovotest::PersonRow(Sql("9200000000000 + CAST(SUBSTRING(nr, 3) AS UNSIGNED)"))
                                               .number(Sql("nr"))
                                               .licence(Sql("licence"))
                                               .first(Sql("first"))
                                               .prefix(Sql("prefix"))
                                               .last(Sql("last"))
                                               .initials(Sql("CONCAT(LEFT(first, 1), '.')"))
                                               .address(Sql("address"))
                                               .zipCode(Sql("zip"))
                                               .city(Sql("city"))
                                               .phone(Sql("phone"))
                                               .mobile(Sql("mobile"))
                                               .email(Sql("email"))
                                               .born(Sql(birthDay))
                                               .gender(Sql("gender = 'M'"))
                                               .club(Sql("clbID"))
                                               .area(Sql("areID"))
                                               .rink(Sql("irkID"))
                                               .country(37)
                                               .nationality(37)
                                               .seasonCode(Sql("season"))
                                               .disciplines("LMS")
                                               .displayName(Sql("CONCAT(prefix, ' ', last)"))
                                               .category(Sql("IF(gender = 'M', 42, 41)")),
                                           " FROM staging" + places + " LEFT JOIN tblpersons ON prsNatRefNr = nr "
                                                                     "WHERE prsID IS NULL"));
        run("COMMIT");
    });
    mysql_close(loader);
    return t;
}

// One path at one size: three times the project and the anchor, each on the data prepare lays, the
// faster run of each kept; the project's statements, and whether both left the same rows.
struct Measured {
    double project = 0;
    double anchor = 0;
    long long statements = 0;
    bool same = true;
};
Measured measure(tovotest::TestDatabase& db, const std::function<void()>& prepare, const std::function<void()>& project,
                 const std::function<double()>& anchor, bool compare)
{
    Measured m;
    for (int run = 0; run < 3; ++run) {
        prepare();
        long long before = tovobench::questions(db);
        double p = timed(project);
        m.statements = tovobench::questions(db) - before - 1;
        std::string left = compare ? checksums(db) : "";
        prepare();
        double a = anchor();
        if (compare && checksums(db) != left) m.same = false;
        m.project = run == 0 ? p : std::min(m.project, p);
        m.anchor = run == 0 ? a : std::min(m.anchor, a);
    }
    return m;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<int> sizes = tovobench::sizes(argc, argv, {6250, 25000});
    tovotest::TempRoot root;
    tovotest::TestDatabase db("cleanupbench");
    db.createSchema();
    TovoSessionControl central(TOVOSESSION_OWNER(0), TOVO_MIDDLELAYER_VERSION);
    tovobench::startCentral(root, db, central);
    central.getDB()->season = SEASON;
    tovobench::printServer(db);
    memberData(db);

    std::vector<Figure> cleanUp, archive, import;
    for (int persons : sizes) {
        auto lay = [&] { generate(db, central, persons); };
        Measured m = measure(
            db, lay,
            [&] {
                int e = 0;
                // e tells.
                static_cast<void>(central.person->deleteOldPersons(e));
                if (e) std::fprintf(stderr, "deleteOldPersons: %d\n", e);
            },
            [&] { return timed([&] { cleanUpStraight(db); }); }, true);
        std::printf("deleteOldPersons, %d persons: %lld statements, the same rows as the anchor: %s\n", persons,
                    m.statements, m.same ? "yes" : "NO");
        cleanUp.push_back({persons, m.project, m.anchor});

        double rebuild = 0;
        m = measure(
            db, lay,
            [&] {
                int e = 0;
                if (central.seasonTimes->archiveOldSeasonTimes(e))
                    std::fprintf(stderr, "archiveOldSeasonTimes: %d\n", e);
            },
            [&] { return timed([&] { archiveStraight(db, central, rebuild); }); }, true);
        std::printf("archiveOldSeasonTimes, %d times: %lld statements, the index rebuild %.3f s of the anchor's, the "
                    "same rows as the anchor: %s\n",
                    persons * 10, m.statements, rebuild, m.same ? "yes" : "NO");
        archive.push_back({persons * 10, m.project, m.anchor});

        // The member-file import (every person active: no renewals, as the anchor has none).
        const std::string file = root.path() + "/members.csv";
        memberFile(file, persons, persons);
        int added = 0, edited = 0, updated = 0, invalid = 0;
        m = measure(
            db,
            [&] {
                lay();
                db.exec("UPDATE tblpersons SET prsDeleted = 0");
            },
            [&] {
                int e = 0;
                std::string name = file;
                ImportPersonsHandle* handle = central.admin->ImportPersons_INIT(name.data(), e);
                while (central.admin->ImportPersons_RUN(handle)) {
                }
                added = handle->added;
                edited = handle->edited;
                updated = handle->updated;
                invalid = handle->invalid;
                if (central.admin->ImportPersons_DONE(handle, e)) std::fprintf(stderr, "member import: %d\n", e);
            },
            [&] { return importStraight(db, file); }, false);
        std::printf("member import, %d lines: %d added, %d edited, %d updated, %d invalid; %lld statements\n", persons,
                    added, edited, updated, invalid, m.statements);
        import.push_back({persons, m.project, m.anchor});
    }
    tovobench::printFigures("deleteOldPersons", "persons", cleanUp);
    tovobench::printFigures("archiveOldSeasonTimes", "times", archive);
    tovobench::printFigures("member import", "lines", import);
    central.stopClientSession();
    return 0;
}
