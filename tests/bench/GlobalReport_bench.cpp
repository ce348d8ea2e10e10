// The global report of a federation's persons with their season bests over 500 and 1000 m, at
// 5,000 and 20,000 persons (by default; five season times each, on 30 rinks of 60 countries,
// in 40 areas, 400 clubs and 12 categories), beside its anchor on the same server in the same
// run: two SELECTs, the persons with the names of their rink, area, club, category and
// nationality and the season times, merged in memory, ranked and written as the same lines.
// The report's template prints per person its rank, number, name, nationality, category,
// times, points, rink, area, club and category name. The table grows from one size to the
// next. Prints both with their ratio at each size, and the growth. Run with
// `GlobalReport_bench [persons ...]` against a server of tools/testdb.sh (TOVO_TESTDB_INFO).
#include "BenchSupport.h"
#include "support/TestData.h"

#include "db/TovoSessionControl.h"
#include "files/TovoGlobRepProcessControl.h"
#include "masterdata/TovoGlobRepInput.h"
#include "platform/InstallRoot.h"
#include "support/TestInstallation.h"

#include <mysql.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

const char* const TEMPLATE =
    "#%[%1%Pers:TimeIncomplete]#%[%1&]#%[Pers(Rank)] #%[Pers(NatRef)] #%[Pers(Name)] #%[Pers(Nat)] "
    "#%[Pers(CatCode)] #%[Pers(Time1)] #%[Pers(Time2)] #%[Pers(Points)] #%[Rink(Code)] #%[Area(Name)] "
    "#%[Club(Code)] #%[Cat(Name)]\n#%[%1+]#%[%1#]";

void generateMasterData(tovotest::TestDatabase& db)
{
    db.exec("INSERT INTO tblcountries (cntID, cntCountryCode, cntName1) SELECT 100 + seq, CONCAT('C', LPAD(seq, 2, "
            "'0')), CONCAT('Country ', seq) FROM seq_1_to_60");
    using tovotest::Sql;
    tovotest::TestData data(db);
    data.addFrom(tovotest::RinkRow(Sql("200 + seq"))
                     .code(Sql("CONCAT('R', LPAD(seq, 2, '0'))"))
                     .name(Sql("CONCAT('Rink ', seq)"))
                     .country(Sql("100 + seq % 60")),
                 tovotest::sequence(1, 30));
    db.exec("INSERT INTO tblareas (areID, areAreaCode, areAreaNr, areAreaName) SELECT 300 + seq, LPAD(seq, 2, '0'), "
            "seq, CONCAT('Area ', seq) FROM seq_1_to_40");
    data.addFrom(tovotest::ClubRow(Sql("1000 + seq"))
                     .number(Sql("seq"))
                     .code(Sql("CONCAT('K', seq)"))
                     .name(Sql("CONCAT('Club ', seq)")),
                 tovotest::sequence(1, 400));
    db.exec("INSERT INTO tbllbcategories (lbcID, lbcCategoryCode, lbcDisplayAs, lbcGender, lbcDescCategory, "
            "lbcAgeFrom, lbcAgeTill) SELECT 400 + seq, CONCAT(ELT(1 + seq % 2, 'D', 'H'), CHAR(64 + seq)), CHAR(64 + "
            "seq), seq % 2, CONCAT('Category ', seq), 10 + seq * 2, 11 + seq * 2 FROM seq_1_to_12");
}

// Persons first..last, each with five season times over 500 and 1000 m.
void addPersons(tovotest::TestDatabase& db, int first, int last)
{
    const std::string seq = " FROM seq_" + std::to_string(first) + "_to_" + std::to_string(last);
    db.exec("START TRANSACTION");
    using tovotest::Sql;
    tovotest::TestData(db).addFrom(
        tovotest::PersonRow(Sql("100000 + seq"))
            .number(Sql("CONCAT(CHAR(65 + seq % 20, 65 + seq DIV 20 % 26), LPAD(seq % 100000, 5, '0'))"))
            .first(Sql("ELT(1 + seq % 5, 'Jan', 'Marieke', 'Sven', 'Ireen', 'Kjeld')"))
            .prefix(Sql("IF(seq % 4 = 0, 'van', '')"))
            .last(Sql("CONCAT('Skater', seq % 977)"))
            .gender(Sql("seq % 2"))
            .category(Sql("401 + seq % 12"))
            .rink(Sql("201 + seq % 30"))
            .area(Sql("301 + seq % 40"))
            .club(Sql("1001 + seq % 400"))
            .nationality(Sql("101 + seq % 60")),
        seq);
    db.exec("INSERT INTO tblseasontimes (sstID, sstPersonID, sstDate, sstIcerinkID, sstDistance, sstFinalTime) "
            "SELECT 1000000 + seq * 5 + t.n, 100000 + seq, 740000 + (seq + t.n) % 300, 201 + (seq + t.n) % 30, "
            "IF(t.n < 3, 500, 1000), IF(t.n < 3, 36000, 72000) + (seq * 7919 + t.n * 104729) % 9000" + seq +
            " JOIN (SELECT 0 AS n UNION SELECT 1 UNION SELECT 2 UNION SELECT 3 UNION SELECT 4) t");
    db.exec("COMMIT");
}

void run(MYSQL* db, const std::string& sql)
{
    if (mysql_query(db, sql.c_str()) != 0) {
        std::fprintf(stderr, "%s\n", mysql_error(db));
        std::exit(1);
    }
}

// The anchor: the two SELECTs, the best time of each distance per person, the persons ranked
// by missing distances and points, one line each into the file.
size_t anchor(tovotest::TestDatabase& db, const std::string& path)
{
    struct Person {
        std::vector<std::string> texts;   // number, name, nationality, category code, rink, area, club, category
        int times[2] = {0, 0};
        int points = 0, missing = 0;
    };
    std::vector<Person> persons;
    std::map<long long, size_t> byId;
    run(db.raw(), "SELECT prsID, prsNatRefNr, CONCAT_WS(' ', prsFirstName, NULLIF(prsPreFix, ''), prsLastName), "
                  "IFNULL(cntCountryCode, ''), lbcDisplayAs, IFNULL(irkIcerinkCode, ''), IFNULL(areAreaName, ''), "
                  "IFNULL(clbClubCode, ''), lbcDescCategory FROM tblpersons JOIN tbllbcategories ON lbcID = "
                  "prsLBCategoryID LEFT JOIN tblcountries ON cntID = prsNationalityID LEFT JOIN tblicerinks ON irkID = "
                  "prsIceRinkID LEFT JOIN tblareas ON areID = prsAreaID LEFT JOIN tblclubs ON clbID = prsClubID "
                  "WHERE prsDeleted = 0 AND prsNatRefNr < 'ZX' ORDER BY prsID");
    MYSQL_RES* result = mysql_store_result(db.raw());
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        Person p;
        for (int i = 1; i <= 8; ++i) p.texts.push_back(row[i]);
        byId[std::atoll(row[0])] = persons.size();
        persons.push_back(std::move(p));
    }
    mysql_free_result(result);
    run(db.raw(), "SELECT sstPersonID, sstDistance, sstFinalTime FROM tblseasontimes JOIN tblpersons ON prsID = "
                  "sstPersonID JOIN tblicerinks ON irkID = sstIcerinkID WHERE sstDeleted = 0 AND prsDeleted = 0 AND "
                  "sstDistance IN (500, 1000) ORDER BY sstPersonID, sstDistance, sstFinalTime, sstID");
    result = mysql_store_result(db.raw());
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        auto it = byId.find(std::atoll(row[0]));
        if (it == byId.end()) continue;
        int& time = persons[it->second].times[std::atoi(row[1]) == 500 ? 0 : 1];
        if (time == 0) time = std::atoi(row[2]);
    }
    mysql_free_result(result);
    for (Person& p : persons) {
        for (int d = 0; d < 2; ++d) {
            if (p.times[d] == 0) ++p.missing;
            else p.points += d == 0 ? p.times[d] : p.times[d] / 2;
        }
    }
    std::stable_sort(persons.begin(), persons.end(), [](const Person& a, const Person& b) {
        if (a.missing != b.missing) return a.missing < b.missing;
        return a.points < b.points;
    });
    FILE* out = std::fopen(path.c_str(), "w");
    for (size_t i = 0; i < persons.size(); ++i) {
        const Person& p = persons[i];
        std::fprintf(out, "%zu %s %s %s %s %d.%03d %d.%03d %d.%03d %s %s %s %s\n", i + 1, p.texts[0].c_str(),
                     p.texts[1].c_str(), p.texts[2].c_str(), p.texts[3].c_str(), p.times[0] / 1000, p.times[0] % 1000,
                     p.times[1] / 1000, p.times[1] % 1000, p.points / 1000, p.points % 1000, p.texts[4].c_str(),
                     p.texts[5].c_str(), p.texts[6].c_str(), p.texts[7].c_str());
    }
    std::fclose(out);
    return persons.size();
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<int> sizes = tovobench::sizes(argc, argv, {5000, 20000});
    tovotest::TempRoot root;
    tovotest::TestInstallation installation("globrepbench");
    installation.setIdentity(tovotest::CENTRAL_DB);
    installation.attachMembers();
    tovotest::TestDatabase& db = installation.db;
    tovobench::printServer(db);
    generateMasterData(db);

    TovoGlobRepProcessControl& engine = *installation.owner->globalReport;
    engine.setViewerLauncher([](const std::vector<std::string>&) { return true; });
    engine.setMessageFunc([](const char* text, const char*, TOVO_MESSAGE_ICON) { std::fprintf(stderr, "%s\n", text); });
    const std::string folder = platform::rootPath("templates2");
    // The report run below fails without it.
    static_cast<void>(platform::makeDirectories(folder));
    tovotest::writeFile(folder + "/bench.tpl", TEMPLATE);
    const std::string anchorFile = root.path() + "/anchor.txt";

    std::vector<tovobench::Figure> figures;
    int made = 0;
    for (int size : sizes) {
        addPersons(db, made + 1, size);
        made = size;
        // The statistics a database in use has, so that the server plans as it would there.
        db.exec("ANALYZE TABLE tblpersons, tblseasontimes");
        GlobRepInput selection;
        std::memset(&selection, 0, sizeof selection);
        selection.distances[0] = 500;
        selection.distances[1] = 1000;
        selection.timeType = 4;   // every season
        double report = tovobench::fastest(3, [&] {
            char templatePath[] = "C:\\Kavlom\\templates2\\bench.tpl";
            char viewer[] = "C:\\Kavlom\\bin\\html.bat";
            char output[] = "C:\\Kavlom\\reports\\global\\bench.txt";
            int err = 0;
            if (engine.report(templatePath, viewer, output, &selection, err)) {
                std::fprintf(stderr, "report failed (%d)\n", err);
                std::exit(1);
            }
        });
        size_t lines = 0;
        double bare = tovobench::fastest(3, [&] { lines = anchor(db, anchorFile); });
        std::string text = tovotest::readFile(platform::rootPath("reports/global/bench.txt"));
        std::printf("global report of %d persons: %zu lines (the anchor's %zu)\n", size,
                    size_t(std::count(text.begin(), text.end(), '\n')), lines);
        figures.push_back({size, report, bare});
    }
    tovobench::printFigures("global report", "persons", figures);
    return 0;
}
