// Creates records through the table manager (a record ID from the kernel, then the insert)
// and, for comparison, inserts the same rows with plain single-row INSERT statements on the
// same server. Prints the rates, and where the time of a managed create goes. Run with
// `./tovo bench [records]`; the server it starts keeps the durability of an installation's
// own server (every commit flushed) unless TOVO_TESTDB_FLUSH says otherwise.
#include "bench/BenchSupport.h"
#include "db/SqlEngine.h"
#include "db/TovoKernel.h"
#include "db/TovoListSets.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoTableManager.h"
#include "db/TovoTransaction.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using tovobench::timed;

void report(const char* what, int count, double secs)
{
    std::printf("%-44s %6d in %5.2f s = %7.0f /s\n", what, count, secs, count / secs);
}

// Inserts one area through the manager; the handle is the record ID.
bool insertArea(TovoTableManager& manager, long long id, int i)
{
    char handle[32], code[16], name[40];
    std::snprintf(handle, sizeof handle, "%lld", id);
    std::snprintf(code, sizeof code, "A%05d", i);
    std::snprintf(name, sizeof name, "Area number %d", i);
    char columns[SQL_INSERT_SIZE] = "", values[SQL_INSERT_SIZE] = "";
    int err = 0;
    sqlAddInsertValue(columns, values, fc::areID, handle, err);
    sqlAddInsertValue(columns, values, fc::areAreaCode, code, err);
    sqlAddInsertValue(columns, values, fc::areAreaName, name, err);
    if (manager.insertRecord(columns, values, err)) {
        std::fprintf(stderr, "insert %d failed (%d)\n", i, err);
        std::exit(1);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    tovotest::TempRoot root;
    tovotest::TestDatabase db("bench");
    db.createSchema();
    db.exec("CREATE TABLE plainareas LIKE tblareas");
    auto session = tovobench::openSession(root, db);
    int err = 0;
    // A fresh bench database takes it.
    static_cast<void>(setKernelIdentity(session.get(), 2026, DBROLE_CENTRAL, 1, 0));
    TovoTableManager manager(fc::areID, TovoAreaListSet::KIND);
    manager.setSession(session.get());

    // 1. The managed create, one record after the other, each committed on its own.
    double managed = timed([&] {
        for (int i = 0; i < count; ++i) insertArea(manager, getNewRecordID(session.get()), i);
    });

    // 2. The same rows as plain single-row INSERTs, each committed on its own, and once more
    // inside one transaction.
    std::vector<std::string> rows = db.rows("SELECT areID, areAreaCode, areAreaName FROM tblareas");
    auto insertPlain = [&] {
        for (const std::string& row : rows) {
            size_t a = row.find('|'), b = row.find('|', a + 1);
            std::string sql = "INSERT INTO plainareas (areID, areAreaCode, areAreaName) VALUES (" +
                              row.substr(0, a) + ",'" + row.substr(a + 1, b - a - 1) + "','" +
                              row.substr(b + 1) + "')";
            if (mysql_query(db.raw(), sql.c_str()) != 0) {
                std::fprintf(stderr, "plain insert failed: %s\n", mysql_error(db.raw()));
                std::exit(1);
            }
        }
    };
    double plain = timed(insertPlain);
    db.exec("DELETE FROM plainareas");
    double plainBulk = timed([&] {
        db.exec("START TRANSACTION");
        insertPlain();
        db.exec("COMMIT");
    });

    // 3. The managed create as bulk work does it: inside one transaction.
    db.exec("DELETE FROM tblareas");
    double bulk = timed([&] {
        TovoTransaction transaction(session.get());
        // err tells.
        static_cast<void>(transaction.begin(err));
        for (int i = 0; i < count; ++i) insertArea(manager, getNewRecordID(session.get()), i);
        static_cast<void>(transaction.commit(err));
    });

    // 4. Its two halves apart: the record IDs, and the manager's inserts with IDs made beforehand.
    std::vector<long long> fresh;
    double ids = timed([&] {
        for (int i = 0; i < count; ++i) fresh.push_back(getNewRecordID(session.get()));
    });
    db.exec("DELETE FROM tblareas");
    double inserts = timed([&] {
        for (int i = 0; i < count; ++i) insertArea(manager, fresh[i], i);
    });

    tovobench::printServer(db);
    report("records through the table manager", count, managed);
    report("plain single-row INSERTs", count, plain);
    report("records through the manager, one transaction", count, bulk);
    report("plain single-row INSERTs, one transaction", count, plainBulk);
    report("record IDs alone", count, ids);
    report("manager inserts alone (IDs made before)", count, inserts);
    std::printf("managed / plain, each row committed: %.2f; in one transaction: %.2f\n", plain / managed,
                plainBulk / bulk);
    kernelSessionClosed(session.get());
    return 0;
}
