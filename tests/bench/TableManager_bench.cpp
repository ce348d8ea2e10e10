// Creates records through the table manager (a record ID from the kernel, then the insert)
// and, for comparison, inserts the same rows with plain INSERT statements on the same
// server. Prints both rates. Run with `./tovo bench`.
#include "db/SqlEngine.h"
#include "db/TovoCoreIni.h"
#include "db/TovoKernel.h"
#include "db/TovoListSets.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoTableManager.h"
#include "support/TestEnv.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    tovotest::TempRoot root;
    tovotest::TestDatabase db("bench");
    db.createSchema();
    tovotest::writeFile(root.path() + "/bin/TovoCore.ini", db.iniText());
    TovoConnectionSettings settings;
    TovoCoreIni::read(settings);
    int err = 0;
    auto session = std::make_unique<TovoClientSession>(nullptr, &settings, err, false);
    if (err) {
        std::fprintf(stderr, "no session (%d)\n", err);
        return 1;
    }
    setKernelIdentity(session.get(), 2026, DBROLE_CENTRAL, 1, 0);

    TovoTableManager manager(fc::areID, TovoAreaListSet::KIND);
    manager.setSession(session.get());

    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        char handle[32], code[16], name[40];
        std::snprintf(handle, sizeof handle, "%lld", (long long)getNewRecordID(session.get()));
        std::snprintf(code, sizeof code, "A%05d", i);
        std::snprintf(name, sizeof name, "Area number %d", i);
        char columns[SQL_INSERT_SIZE] = "", values[SQL_INSERT_SIZE] = "";
        sqlAddInsertValue(columns, values, fc::areID, handle, &err);
        sqlAddInsertValue(columns, values, fc::areAreaCode, code, &err);
        sqlAddInsertValue(columns, values, fc::areAreaName, name, &err);
        if (manager.insertRecord(columns, values, err)) {
            std::fprintf(stderr, "insert %d failed (%d)\n", i, err);
            return 1;
        }
    }
    double managed = seconds(start);

    // The same rows again, as plain single-row INSERTs with autocommit.
    db.exec("CREATE TABLE plainareas LIKE tblareas");
    db.exec("INSERT INTO plainareas SELECT * FROM tblareas");
    std::vector<std::string> rows = db.rows("SELECT areID, areAreaCode, areAreaName FROM plainareas");
    db.exec("DELETE FROM plainareas");
    start = std::chrono::steady_clock::now();
    for (const std::string& row : rows) {
        size_t a = row.find('|'), b = row.find('|', a + 1);
        std::string sql = "INSERT INTO plainareas (areID, areAreaCode, areAreaName) VALUES (" +
                          row.substr(0, a) + ",'" + row.substr(a + 1, b - a - 1) + "','" +
                          row.substr(b + 1) + "')";
        if (mysql_query(db.raw(), sql.c_str()) != 0) {
            std::fprintf(stderr, "plain insert failed: %s\n", mysql_error(db.raw()));
            return 1;
        }
    }
    double plain = seconds(start);

    std::printf("server: %s, innodb_flush_log_at_trx_commit=%s\n",
                db.scalar("SELECT VERSION()").c_str(),
                db.scalar("SELECT @@innodb_flush_log_at_trx_commit").c_str());
    std::printf("table manager (record ID + insert): %d records in %.2f s = %.0f records/s\n", count,
                managed, count / managed);
    std::printf("plain INSERT:                       %d rows in %.2f s = %.0f rows/s\n", count, plain,
                count / plain);
    std::printf("ratio: %.2f of the plain rate\n", plain / managed);
    kernelSessionClosed(session.get());
    return 0;
}
