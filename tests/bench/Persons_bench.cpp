// The person list of a national federation: generates persons (60,000 by default), then
// times list mode 1 with the display line of every row beside a plain SELECT of the same
// columns on the same server, and the recalculation of every person's age category. Run with
// `Persons_bench [persons]` against a server of tools/testdb.sh (TOVO_TESTDB_INFO).
#include "db/SqlEngine.h"
#include "db/TovoClientSession.h"
#include "db/TovoConfig.h"
#include "db/TovoCoreIni.h"
#include "db/TovoKernel.h"
#include "db/TovoResultSet.h"
#include "db/TovoSessionControl.h"
#include "files/TovoAdminProcessControl.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "BenchSupport.h"
#include "support/TestData.h"
#include "support/TestEnv.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using tovobench::openSession;
using tovobench::timed;

// Persons with numbers, names, birth dates spread over 80 years and no category yet.
void generate(tovotest::TestDatabase& db, int count)
{
    const char* first[] = {"Jan", "Piet", "Anna", "Kees", "Sven", "Ireen", "Marianne", "Jorrit"};
    const char* prefix[] = {"", "van", "de", "van der", ""};
    const char* last[] = {"Smit", "Bos", "Visser", "Kramer", "Mulder", "de Jong", "Wust", "O'Brien"};
    // One transaction spans the persons and the categories, so the batches below are not committed
    // one by one.
    db.exec("START TRANSACTION");
    tovotest::TestData data(db);
    std::vector<tovotest::TableRow> rows;
    for (int i = 0; i < count; ++i) {
        char number[16];
        // The second letter runs only from A to W, while the five digits repeat after 100,000
        // persons. The letters still keep such numbers apart: i = 27 gives BB00027 and i = 100027
        // gives FD00027.
        std::snprintf(number, sizeof number, "%c%c%05d", 'A' + i % 26, 'A' + (i / 26) % 23, i % 100000);
        // A day count with 12 months of 31 days, thus 372 to a year. The day part stays below 28,
        // so it never spills into the next month: i = 13 gives 1943 * 372 + 1 * 31 + 13 = 722840.
        int birth = (1930 + i % 80) * 372 + (i % 12) * 31 + i % 28;
        // The last name moves on only after a full round of eight first names, which yields all 64
        // pairs. With i % 8 in both, every Jan would be a Smit.
        rows.push_back(tovotest::PersonRow(1000000 + i)
                           .number(number)
                           .first(first[i % 8])
                           .prefix(prefix[i % 5])
                           .last(last[(i / 8) % 8])
                           .initials("J.")
                           .born(birth)
                           .gender(i % 2));
        // Rows go out in batches of 10,000, and the last person flushes the rest: 25,000 persons
        // make batches of 10,000, 10,000 and 5,000.
        if (rows.size() == 10000 || i + 1 == count) {
            data.add(rows);
            rows.clear();
        }
    }
    std::string categories;
    // Five-year bands from 0 to 104 without gaps, one per gender. Age 35 with gender 1 becomes ID
    // 2071, code H7, ages 35 to 39.
    for (int age = 0; age <= 100; age += 5)
        for (int gender = 0; gender < 2; ++gender)
            categories += std::string(categories.empty() ? "" : ",") + "(" + std::to_string(2000 + age * 2 + gender) +
                          ",'" + (gender ? "H" : "D") + std::to_string(age / 5) + "'," + std::to_string(gender) +
                          "," + std::to_string(age) + "," + std::to_string(age + 4) + ")";
    db.exec("INSERT INTO tbllbcategories (lbcID, lbcCategoryCode, lbcGender, lbcAgeFrom, lbcAgeTill) VALUES " +
            categories);
    db.exec("COMMIT");
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 60000;
    tovotest::TempRoot root;
    tovotest::TestDatabase db("personbench");
    db.createSchema();
    TovoSessionControl owner(TOVOSESSION_OWNER(0), TOVO_MIDDLELAYER_VERSION);
    auto session = openSession(root, db, &owner);
    TovoConfig config(session.get());
    // A fresh bench database takes it.
    static_cast<void>(setKernelIdentity(session.get(), 2026, DBROLE_CENTRAL, 1, 0));
    readInstanceInfo(session.get(), owner.getDB());
    TovoPersonSessionControl& persons = *owner.person;
    // The bench opens its session itself, so the controls and their table managers are handed the
    // same one here, before the first list or recalculation.
    persons.session = session.get();
    persons.configuration = &config;
    persons.tableManager->setSession(session.get());
    owner.category->session = session.get();
    owner.category->tableManager->setSession(session.get());
    owner.admin->session = session.get();

    double made = timed([&] { generate(db, count); });
    std::printf("generated %d persons in %.2f s\n", count, made);

    // The plain SELECT of the list's columns: the rows fetched and every field touched.
    const char* plainSql =
        "SELECT prsID, prsNatRefNr, prsFirstName, prsPreFix, prsLastName, prsInitials, lbcCategoryCode "
        "FROM tblpersons LEFT JOIN tbllbcategories ON prsLBCategoryID = lbcID WHERE prsDeleted = \"0\" "
        "ORDER BY prsNatRefNr";
    // These rounds run before any category is assigned, so the LEFT JOIN is what keeps the persons
    // in the plain result. Each round prints its own figures, which lets a slower first one stand
    // out.
    for (int round = 0; round < 3; ++round) {
        size_t bytes = 0;
        double plain = timed([&] {
            if (mysql_query(db.raw(), plainSql) != 0) std::exit(1);
            MYSQL_RES* result = mysql_store_result(db.raw());
            while (MYSQL_ROW row = mysql_fetch_row(result)) {
                // The lengths belong to the row fetched last, so they are asked for again on each
                // pass.
                unsigned long* lengths = mysql_fetch_lengths(result);
                // The bound must match the number of columns in plainSql. A NULL field, such as
                // the missing category code, counts as 0 bytes.
                for (unsigned i = 0; i < 7; ++i) bytes += row[i] ? lengths[i] : 0;
            }
            mysql_free_result(result);
        });
        int rows = 0;
        size_t lineBytes = 0;
        double listed = timed([&] {
            TovoResultSet* set = nullptr;
            int e = 0;
            // e tells.
            static_cast<void>(persons.getList(&set, rows, 1, e, nullptr, nullptr));
            char line[TOVO_PERSON_LINE_SIZE];
            for (int row = 0; row < rows; ++row) {
                // A text that cannot be read stays empty.
                static_cast<void>(persons.getListInfo(set, line, row, 0, e));
                lineBytes += std::strlen(line);
            }
            // Freed inside the timing, as the plain result is, so both sides carry that cost.
            persons.destroyPersonResultSet(set);
        });
        // The byte counts differ by nature, raw fields against formatted lines; only the times
        // compare. 0.250 s against 0.100 s prints a ratio of 2.50.
        std::printf("round %d: plain SELECT %.3f s (%zu bytes); list mode 1 + getListInfo of %d rows %.3f s "
                    "(%zu bytes); ratio %.2f\n",
                    round + 1, plain, bytes, rows, listed, lineBytes, listed / plain);
    }

    // Must be the first recalculation, while the persons still lack a category; the second call
    // then measures the pass over unchanged rows.
    double recalculated = timed([&] {
        int e = 0;
        // e tells.
        static_cast<void>(persons.recalculateAgeCategories(e));
        if (e) std::fprintf(stderr, "recalculateAgeCategories: %d\n", e);
    });
    std::printf("recalculateAgeCategories over %d persons (all changed): %.2f s\n", count, recalculated);
    double again = timed([&] {
        int e = 0;
        // The bench times the call.
        static_cast<void>(persons.recalculateAgeCategories(e));
    });
    std::printf("recalculateAgeCategories again (nothing changed): %.2f s\n", again);
    // Counted from the table itself, so a recalculation that stored nothing shows up as 0.
    std::printf("updated: %s persons with a category\n",
                db.scalar("SELECT COUNT(*) FROM tblpersons WHERE prsLBCategoryID <> 0").c_str());
    // Needs the session object alive, so it comes before the end of main destroys it.
    kernelSessionClosed(session.get());
    return 0;
}
