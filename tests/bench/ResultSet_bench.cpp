// Reading a list set field by field, and finding a row by its handle, beside the plain C client
// on the same rows of the same server. Run with `./tovo bench [rows]` (100,000 by default).
//
// 1. All 38 fields of every person row, and 5 fields of a five-column SELECT: the SELECT through
//    the SQL engine into a list set and every field read with getField, against mysql_query,
//    mysql_store_result and mysql_fetch_row over the same SELECT with each value copied out;
//    the whole read, and the field reads alone (after the SELECT).
// 2. getIndexOfHandle on the person list: the first call, and the calls after it, against the
//    plain C client's scan of the same stored rows for the same key.
#include "bench/BenchSupport.h"
#include "db/SqlEngine.h"
#include "db/TovoListSets.h"
#include "db/TovoTableManager.h"

#include <mysql.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using tovobench::fastest;
using tovobench::timed;

// Seconds of a whole read (the SELECT and every field) and of the field reads alone.
struct ReadTimes {
    double whole = 0;
    double fields = 0;
    long long sum = 0;   // of the first byte of every value, so that nothing is left out
};

// The plain C client: the SELECT, then every value of every row copied into a buffer.
ReadTimes plainRead(MYSQL* connection, const std::string& sql)
{
    ReadTimes t;
    static char buffer[70000];
    MYSQL_RES* result = nullptr;
    t.whole = timed([&] {
        if (mysql_query(connection, sql.c_str()) != 0) {
            std::fprintf(stderr, "plain select refused: %s\n", mysql_error(connection));
            std::exit(1);
        }
        result = mysql_store_result(connection);
        unsigned fields = mysql_num_fields(result);
        t.fields = timed([&] {
            while (MYSQL_ROW row = mysql_fetch_row(result)) {
                unsigned long* lengths = mysql_fetch_lengths(result);
                for (unsigned i = 0; i < fields; ++i) {
                    size_t n = row[i] ? lengths[i] : 0;
                    if (n) std::memcpy(buffer, row[i], n);
                    buffer[n] = 0;
                    t.sum += buffer[0];
                }
            }
        });
    });
    mysql_free_result(result);
    return t;
}

// The library: the same SELECT into a person list set, every field read by its code.
ReadTimes libraryRead(TovoClientSession* session, const char* columns, const std::vector<int>& codes)
{
    ReadTimes t;
    static char buffer[70000];
    std::unique_ptr<TovoPersonListSet> set;
    t.whole = timed([&] {
        int err = 0;
        set = std::make_unique<TovoPersonListSet>(
            sqlSelectTables(session, err, columns, TBL_PERSONS, nullptr, nullptr, nullptr));
        if (err) std::exit(1);
        t.fields = timed([&] {
            int rows = set->getRowCount();
            for (int row = 0; row < rows; ++row)
                for (int code : codes) t.sum += set->getField(buffer, row, code)[0];
        });
    });
    return t;
}

void compareReads(const char* what, MYSQL* plain, TovoClientSession* session, const char* columns,
                  const std::vector<int>& codes)
{
    std::string sql = std::string("SELECT ") + columns + " FROM tblpersons";
    // Alternating runs, the fastest of each.
    ReadTimes c, l;
    for (int run = 0; run < 3; ++run) {
        ReadTimes tc = plainRead(plain, sql);
        ReadTimes tl = libraryRead(session, columns, codes);
        if (run == 0 || tc.whole < c.whole) c = tc;
        if (run == 0 || tl.whole < l.whole) l = tl;
    }
    if (c.sum != l.sum) std::printf("  (the two reads disagree: %lld and %lld)\n", c.sum, l.sum);
    std::printf("%-34s library %7.1f ms, plain C client %7.1f ms, ratio %.2f "
                "(the field reads alone: %6.1f ms and %6.1f ms, ratio %.2f)\n",
                what, l.whole * 1000, c.whole * 1000, l.whole / c.whole, l.fields * 1000,
                c.fields * 1000, l.fields / c.fields);
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    tovotest::TempRoot root;
    tovotest::TestDatabase db("benchrs");
    db.createSchema();
    tovotest::addGeneratedPersons(db, 1, count);
    auto session = tovobench::openSession(root, db);
    tovobench::printServer(db);
    std::printf("%d person rows\n", count);

    std::vector<int> all;
    for (int i = 0; i < columnCount(TBL_PERSONS); ++i) all.push_back(TBL_PERSONS + i);
    compareReads("38 fields of every row", db.raw(), session.get(), "*", all);
    const std::vector<int> five = {fc::prsID, fc::prsNatRefNr, fc::prsFirstName, fc::prsLastName,
                                   fc::prsClubID};
    compareReads("5 fields of a 5-column SELECT", db.raw(), session.get(),
                 "prsID,prsNatRefNr,prsFirstName,prsLastName,prsClubID", five);

    // Handles of rows spread over the set, the last one first.
    int err = 0;
    TovoPersonListSet set(sqlSelectTables(session.get(), err, "*", TBL_PERSONS, nullptr, nullptr, "prsID"));
    TovoTableManager manager(fc::prsID, TovoPersonListSet::KIND);
    const int calls = 200;
    std::vector<std::string> handles;
    for (int i = 0; i < calls; ++i) handles.push_back(std::to_string(8701232500000LL + count - (i * 7919LL) % count));
    int found = 0;
    double first = timed([&] { found += manager.getIndexOfHandle(&set, handles[0].data(), err) >= 0; });
    double after = timed([&] {
        for (int i = 1; i < calls; ++i) found += manager.getIndexOfHandle(&set, handles[i].data(), err) >= 0;
    }) / (calls - 1);

    // The plain C client finds a key by scanning its stored rows.
    mysql_query(db.raw(), "SELECT * FROM tblpersons ORDER BY prsID");
    MYSQL_RES* result = mysql_store_result(db.raw());
    int scanned = 0;
    double scan = fastest(1, [&] {
        for (int i = 0; i < calls; ++i) {
            mysql_data_seek(result, 0);
            while (MYSQL_ROW row = mysql_fetch_row(result))
                if (row[0] && handles[i] == row[0]) {
                    ++scanned;
                    break;
                }
        }
    }) / calls;
    mysql_free_result(result);
    if (found != calls || scanned != calls) std::printf("  (handles found: %d and %d of %d)\n", found, scanned, calls);
    std::printf("%-34s first call %7.3f ms, each call after %9.5f ms; plain C scan %7.3f ms, ratio %.4f\n",
                "getIndexOfHandle", first * 1000, after * 1000, scan * 1000, after / scan);
    return 0;
}
