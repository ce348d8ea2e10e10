// The data exchange on a generated central database, each beside its anchor on the same server
// in the same run:
//  - a FULL transfer file (persons, users and all master data) beside mariadb-dump of the same
//    tables piped through gzip;
//  - the member-file import of 50,000 lines (40,000 known persons, half of them with a new
//    address, and 10,000 new ones) beside LOAD DATA of the same file into a staging table plus
//    one set-based UPDATE of the persons.
// Run with `Exchange_bench [persons] [lines]` against a server of tools/testdb.sh
// (TOVO_TESTDB_INFO); ./tovo bench Exchange_bench does that.
#include "db/TovoConfig.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "files/TovoAdminProcessControl.h"
#include "files/TovoPersonImport.h"
#include "support/TestEnv.h"
#include "support/TestInstallation.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

double timed(const std::function<void()>& work)
{
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string number(int i) { return std::string(1, char('A' + i % 26)) + char('A' + (i / 26) % 26) + [&] {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%05d", i % 100000);
    return std::string(digits);
}(); }

void generate(tovotest::TestDatabase& db, int persons)
{
    db.exec("START TRANSACTION");
    db.exec("INSERT INTO tblcountries (cntID, cntCountryCode) VALUES (37, 'NED')");
    db.exec("INSERT INTO tblicerinks (irkID, irkIcerinkCode, irkCountryID) VALUES (500, 'HV', 37)");
    std::string rows;
    for (int i = 0; i < 40; ++i)
        rows += std::string(rows.empty() ? "" : ",") + "(" + std::to_string(100 + i) + ",'A" + std::to_string(i) +
                "'," + std::to_string(i) + ")";
    db.exec("INSERT INTO tblareas (areID, areAreaCode, areAreaNr) VALUES " + rows);
    rows.clear();
    for (int i = 0; i < 400; ++i)
        rows += std::string(rows.empty() ? "" : ",") + "(" + std::to_string(1000 + i) + "," + std::to_string(i) + ",'C" +
                std::to_string(i) + "')";
    db.exec("INSERT INTO tblclubs (clbID, clbClubNr, clbClubCode) VALUES " + rows);
    db.exec("INSERT INTO tbllbcategories (lbcID, lbcCategoryCode, lbcGender, lbcAgeFrom, lbcAgeTill) VALUES "
            "(41, 'F', 0, 0, 200), (42, 'M', 1, 0, 200)");
    rows.clear();
    for (int i = 0; i < persons; ++i) {
        char row[400];
        std::snprintf(row, sizeof row,
                      "(%d,'%s','Jan','van','Visser%d','J.','Straat %d','1234AB','Heerenveen',37,37,%d,%d,500,%d,%d,"
                      "42,126)",
                      1000000 + i, number(i).c_str(), i % 977, i, (1950 + i % 60) * 372 + i % 300, 1, 100 + i % 40,
                      1000 + i % 400);
        if (!rows.empty()) rows += ',';
        rows += row;
        if (rows.size() > 500000 || i + 1 == persons) {
            db.exec("INSERT INTO tblpersons (prsID, prsNatRefNr, prsFirstName, prsPreFix, prsLastName, prsInitials, "
                    "prsAddress, prsZipCode, prsCity, prsCountryID, prsNationalityID, prsDateOfBirth, prsGender, "
                    "prsIceRinkID, prsAreaID, prsClubID, prsLBCategoryID, prsSeasonCode) VALUES " + rows);
            rows.clear();
        }
    }
    db.exec("COMMIT");
}

// The member file: the first `known` lines name generated persons (every other one with a new
// address), the rest new persons.
void memberFile(const std::string& path, int lines, int known)
{
    FILE* f = std::fopen(path.c_str(), "w");
    for (int i = 0; i < lines; ++i) {
        int n = i < known ? i : 200000 + i;
        std::string address = i < known && i % 2 ? "Nieuweweg " + std::to_string(i) : "Straat " + std::to_string(i);
        std::fprintf(f, "L%d,%d,van,Visser%d,Jan,%s,x,1234AB,Heerenveen,0513-1,06-1,j@x.nl,%d0101,M,%d,%s,HV,NED,NED,126,xA\n",
                     i, i % 400, i % 977, address.c_str(), 1950 + i % 60, i % 40, number(n).c_str());
    }
    std::fclose(f);
}

} // namespace

int main(int argc, char** argv)
{
    const int persons = argc > 1 ? std::atoi(argv[1]) : 60000;
    const int lines = argc > 2 ? std::atoi(argv[2]) : 50000;
    tovotest::TempRoot root;
    tovotest::TestDatabase db("exchangebench");
    db.createSchema();
    tovotest::writeFile(root.path() + "/bin/TovoCore.ini", db.iniText());
    if (!tovotest::makeInstallation(DBROLE_CENTRAL, 1, 0)) return 1;
    TovoSessionControl central(TOVOSESSION_OWNER(0), TOVO_MIDDLELAYER_VERSION);
    bool rights[256];
    int err = 0;
    if (central.startClientSession(err, "admin", "admin", rights)) {
        std::fprintf(stderr, "no session (%d)\n", err);
        return 1;
    }
    double made = timed([&] { generate(db, persons); });
    std::printf("generated %d persons in %.2f s (server: innodb_flush_log_at_trx_commit=%s)\n", persons, made,
                db.scalar("SELECT @@innodb_flush_log_at_trx_commit").c_str());

    // FULL transfer file beside mariadb-dump | gzip of the tables it carries.
    const tovotest::ServerInfo& server = tovotest::testServer();
    std::string tables;
    for (int id : {TBL_PERSONS, TBL_USERS, TBL_AREAS, TBL_CLUBS, TBL_COUNTRIES, TBL_ICERINKS, TBL_CATEGORIES,
                   TBL_SELECTIONS, TBL_TEAMS, TBL_VALIDDISTANCES, TBL_USERCLASSES, TBL_NODES})
        tables += std::string(" ") + tableName(id);
    std::string dumpFile = root.path() + "/dump.sql.gz";
    std::string dump = "mariadb-dump --no-defaults -uroot --socket='" + server.socket + "' --single-transaction " +
                       db.name() + tables + " | gzip -c > '" + dumpFile + "'";
    std::string file = root.path() + "/full.tovo";
    for (int round = 1; round <= 3; ++round) {
        double exported = timed([&] {
            int e = 0;
            if (central.admin->exportGlobalData(file.data(), e, DATAEXPORT_FULL, false, nullptr))
                std::fprintf(stderr, "export failed (%d)\n", e);
        });
        double anchor = timed([&] {
            if (std::system(dump.c_str()) != 0) std::fprintf(stderr, "mariadb-dump failed\n");
        });
        std::printf("round %d: FULL export %.3f s (%ld bytes) beside mariadb-dump | gzip %.3f s (%ld bytes); "
                    "ratio %.2f%s\n",
                    round, exported, long(tovotest::readFile(file).size()), anchor,
                    long(tovotest::readFile(dumpFile).size()), exported / anchor,
                    round == 1 ? " (the first export stamps every person's generation)" : "");
    }

    // Member-file import beside LOAD DATA and one set-based UPDATE.
    std::string members = root.path() + "/members.csv";
    const int known = lines * 4 / 5 < persons ? lines * 4 / 5 : persons;
    memberFile(members, lines, known);
    db.exec("CREATE TABLE staging (licence VARCHAR(9), club INT, prefix VARCHAR(10), last VARCHAR(25), "
            "first VARCHAR(15), address VARCHAR(35), nvt VARCHAR(5), zip VARCHAR(7), city VARCHAR(30), "
            "phone VARCHAR(20), mobile VARCHAR(15), email VARCHAR(40), birth VARCHAR(8), gender CHAR(1), "
            "area INT, nr CHAR(7), rink VARCHAR(6), country VARCHAR(3), nationality VARCHAR(3), season INT, "
            "marker VARCHAR(4), KEY (nr))");
    // The anchor's own connection, allowed to load a client file.
    MYSQL* loader = mysql_init(nullptr);
    unsigned int allow = 1;
    mysql_options(loader, MYSQL_OPT_LOCAL_INFILE, &allow);
    if (!mysql_real_connect(loader, "localhost", "root", nullptr, db.name().c_str(), 0, server.socket.c_str(), 0)) {
        std::fprintf(stderr, "no loader connection: %s\n", mysql_error(loader));
        return 1;
    }
    auto run = [&](const std::string& sql) {
        if (mysql_query(loader, sql.c_str()) != 0) std::fprintf(stderr, "%s: %s\n", sql.c_str(), mysql_error(loader));
    };
    double anchor = timed([&] {
        run("LOAD DATA LOCAL INFILE '" + members + "' INTO TABLE staging FIELDS TERMINATED BY ','");
        run("UPDATE tblpersons JOIN staging ON prsNatRefNr = nr SET prsLicenceNr = licence, prsAddress = address, "
                "prsZipCode = zip, prsCity = city, prsTelephone1 = phone, prsMobilePhone = mobile, prsEmail = email, "
                "prsSeasonCode = season");
    });
    mysql_close(loader);
    ImportPersonsHandle* handle = nullptr;
    double imported = timed([&] {
        int e = 0;
        handle = central.admin->ImportPersons_INIT(members.data(), e);
        while (central.admin->ImportPersons_RUN(handle)) {
        }
    });
    std::printf("member import of %d lines (%d known): %d added, %d edited, %d updated, %d invalid\n", lines, known,
                handle->added, handle->edited, handle->updated, handle->invalid);
    double done = timed([&] { central.admin->ImportPersons_DONE(handle); });
    std::printf("member import %.3f s (commit %.3f s) beside LOAD DATA + one UPDATE %.3f s; ratio %.2f\n",
                imported + done, done, anchor, (imported + done) / anchor);
    // The same file again: every line read and compared, nothing to store.
    double again = timed([&] {
        int e = 0;
        handle = central.admin->ImportPersons_INIT(members.data(), e);
        while (central.admin->ImportPersons_RUN(handle)) {
        }
        central.admin->ImportPersons_DONE(handle);
    });
    std::printf("the same file again (nothing changes): %.3f s; ratio %.2f\n", again, again / anchor);
    central.stopClientSession();
    return 0;
}
