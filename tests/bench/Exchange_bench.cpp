// The data exchange on a generated central database beside its anchor on the same server in
// the same run: a FULL transfer file (persons, users and all master data) beside mariadb-dump
// of the same tables piped through gzip. (The member-file import is CleanUp_bench's.)
// Run with `Exchange_bench [persons]` against a server of tools/testdb.sh (TOVO_TESTDB_INFO);
// ./tovo bench Exchange_bench does that.
#include "db/TovoConfig.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "files/TovoAdminProcessControl.h"
#include "BenchSupport.h"
#include "support/TestData.h"
#include "support/TestEnv.h"
#include "support/TestInstallation.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs work once and returns its wall time in seconds. The steady clock keeps a change of the
// system time out of the figure. Nothing comes back from work itself, so the callers' lambdas
// report their own failures.
double timed(const std::function<void()>& work)
{
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Two letters from i modulo 676, then the last five digits of i: 27 gives BB00027 and 100000 gives
// EDU-free text only of that shape, two letters and five digits. The pair repeats only after
// 16,900,000 values, so smaller runs get distinct numbers.
std::string number(int i) { return std::string(1, char('A' + i % 26)) + char('A' + (i / 26) % 26) + [&] {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%05d", i % 100000);
    return std::string(digits);
}(); }

// Writes the master data first and the persons last, because each person carries the ids given out
// here: country 37, rink 500, areas 100 to 139, clubs 1000 to 1399 and category 42. Changing one
// of these ranges means changing the person rows too. It is all one transaction, so the server
// commits once.
void generate(tovotest::TestDatabase& db, int persons)
{
    db.exec("START TRANSACTION");
    db.exec("INSERT INTO tblcountries (cntID, cntCountryCode) VALUES (37, 'NED')");
    tovotest::TestData(db).add(tovotest::RinkRow(500).code("HV").country(37));
    std::string rows;
    for (int i = 0; i < 40; ++i)
        rows += std::string(rows.empty() ? "" : ",") + "(" + std::to_string(100 + i) + ",'A" + std::to_string(i) +
                "'," + std::to_string(i) + ")";
    db.exec("INSERT INTO tblareas (areID, areAreaCode, areAreaNr) VALUES " + rows);
    std::vector<tovotest::TableRow> clubs;
    for (int i = 0; i < 400; ++i) clubs.push_back(tovotest::ClubRow(1000 + i).number(i).code("C" + std::to_string(i)));
    tovotest::TestData(db).add(clubs);
    db.exec("INSERT INTO tbllbcategories (lbcID, lbcCategoryCode, lbcGender, lbcAgeFrom, lbcAgeTill) VALUES "
            "(41, 'F', 0, 0, 200), (42, 'M', 1, 0, 200)");
    tovotest::TestData data(db);
    std::vector<tovotest::TableRow> skaters;
    for (int i = 0; i < persons; ++i) {
        // The values follow from i alone, so every run with the same count builds the same rows.
        // For i = 1000 the last name is Visser23, the area 100 and the club 1200. In the birth
        // value i % 300 stays below the factor 372, so it never reaches the next year's range.
        skaters.push_back(tovotest::PersonRow(1000000 + i)
                              .number(number(i))
                              .first("Jan")
                              .prefix("van")
                              .last("Visser" + std::to_string(i % 977))
                              .initials("J.")
                              .address("Straat " + std::to_string(i))
                              .zipCode("1234AB")
                              .city("Heerenveen")
                              .country(37)
                              .nationality(37)
                              .born((1950 + i % 60) * 372 + i % 300)
                              .gender(1)
                              .rink(500)
                              .area(100 + i % 40)
                              .club(1000 + i % 400)
                              .category(42)
                              .seasonCode(126));
        // Flushes full batches of 10000 and whatever is left at the last person: 25000 persons go
        // in as 10000, 10000 and 5000. Without the second condition the remainder would be lost.
        if (skaters.size() == 10000 || i + 1 == persons) {
            data.add(skaters);
            skaters.clear();
        }
    }
    db.exec("COMMIT");
}

} // namespace

int main(int argc, char** argv)
{
    // Text that is not a number becomes 0, and the person loop then adds nothing.
    const int persons = argc > 1 ? std::atoi(argv[1]) : 60000;
    tovotest::TempRoot root;
    tovotest::TestDatabase db("exchangebench");
    db.createSchema();
    TovoSessionControl central(TOVOSESSION_OWNER(0), TOVO_MIDDLELAYER_VERSION);
    tovobench::startCentral(root, db, central);
    double made = timed([&] { generate(db, persons); });
    std::printf("generated %d persons in %.2f s (server: innodb_flush_log_at_trx_commit=%s)\n", persons, made,
                db.scalar("SELECT @@innodb_flush_log_at_trx_commit").c_str());

    // FULL transfer file beside mariadb-dump | gzip of the tables it carries.
    const tovotest::ServerInfo& server = tovotest::testServer();
    // Each name gets a leading space, so the list can follow the database name directly in the
    // shell command.
    std::string tables;
    for (int id : {TBL_PERSONS, TBL_USERS, TBL_AREAS, TBL_CLUBS, TBL_COUNTRIES, TBL_ICERINKS, TBL_CATEGORIES,
                   TBL_SELECTIONS, TBL_TEAMS, TBL_VALIDDISTANCES, TBL_USERCLASSES, TBL_NODES})
        tables += std::string(" ") + tableName(id);
    std::string dumpFile = root.path() + "/dump.sql.gz";
    std::string dump = "mariadb-dump --no-defaults -uroot --socket='" + server.socket + "' --single-transaction " +
                       db.name() + tables + " | gzip -c > '" + dumpFile + "'";
    std::string file = root.path() + "/full.tovo";
    // Round 1 also pays for the stamping, so rounds 2 and 3 are the ones to compare with each
    // other.
    for (int round = 1; round <= 3; ++round) {
        double exported = timed([&] {
            int e = 0;
            if (central.admin->exportGlobalData(file.data(), e, DATAEXPORT_FULL, false, nullptr))
                std::fprintf(stderr, "export failed (%d)\n", e);
        });
        double anchor = timed([&] {
            if (std::system(dump.c_str()) != 0) std::fprintf(stderr, "mariadb-dump failed\n");
        });
        // The files are read for their sizes after both timings, outside the measured work. A
        // ratio above 1 means the export was slower: 1.5 s beside 1.0 s prints 1.50.
        std::printf("round %d: FULL export %.3f s (%ld bytes) beside mariadb-dump | gzip %.3f s (%ld bytes); "
                    "ratio %.2f%s\n",
                    round, exported, long(tovotest::readFile(file).size()), anchor,
                    long(tovotest::readFile(dumpFile).size()), exported / anchor,
                    round == 1 ? " (the first export stamps every person's generation)" : "");
    }

    // Ends the session while the test database still exists; db is destroyed only when main
    // returns.
    central.stopClientSession();
    return 0;
}
