// The classification of a championship: 400 and 1,600 competitors (by default) in two groups
// over four distances (500, 1000, 500 and 1500 m), with a few NS, DQ and WD races and a points
// table, each size a competition of its own in one database, timed beside its anchor: one
// SELECT of the same heats with their distances, summed per competitor in memory and sorted by
// points. Prints both with their ratio at each size, and the growth. Run with
// `Classification_bench [competitors ...]` against a server of tools/testdb.sh (TOVO_TESTDB_INFO).
#include "BenchSupport.h"
#include "support/TestData.h"

#include "competition/TovoCompReportOptionsPlus.h"
#include "competition/TovoOutcomeResultSet.h"
#include "competition/TovoOutcomeSessionControl.h"
#include "db/TovoSessionControl.h"
#include "support/TestInstallation.h"

#include <mysql.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

const int LENGTHS[] = {500, 1000, 500, 1500};

// The competition with its distances, groups, persons, competitors, heats and points table;
// every ID of the n-th competition lies in a range of its own.
void generate(tovotest::TestDatabase& db, long long competition, int n, int competitors)
{
    const long long base = 10000000LL * n;
    db.exec("START TRANSACTION");
    tovotest::TestData data(db);
    data.add(
        tovotest::PointsTableRow(competition).id(base + 5001).points("25,20,16,13,11,10,9,8,7,6,5,4,3,2,1").size(15));
    data.add(tovotest::CompetitionRow(competition).code("NK").pointsTable(base + 5001));
    std::vector<tovotest::TableRow> distances, groups, persons, rows, heats;
    for (int d = 0; d < 4; ++d)
        distances.push_back(
            tovotest::DistanceRow(competition).id(base + 5100 + d).number(d + 1).metres(LENGTHS[d]).firstPair(1));
    for (int g = 1; g <= 2; ++g)
        groups.push_back(
            tovotest::GroupRow(competition).id(base + 5200 + g).number(g).description("Group " + std::to_string(g)));
    for (int c = 1; c <= competitors; ++c) {
        std::string n = std::to_string(c);
        persons.push_back(tovotest::PersonRow(base + 100000 + c).number("B" + n).names("Skater", n));
        rows.push_back(tovotest::CompetitorRow(competition)
                           .id(base + 200000 + c)
                           .startNumber(c)
                           .person(base + 100000 + c)
                           .group(base + 5201 + c % 2));
        for (int d = 0; d < 4; ++d) {
            int time = LENGTHS[d] * 76 + (c * 7919 + d * 104729) % 4000;
            int valid = c % 53 == d ? 3 : c % 41 == d ? 4 : c % 67 == d ? 5 : 0;
            heats.push_back(tovotest::HeatRow(competition)
                                .id(base + 300000 + c * 4 + d)
                                .distance(base + 5100 + d)
                                .competitor(base + 200000 + c)
                                .pair((c + 1) / 2)
                                .track(c % 2)
                                .finalTime(valid == 4 || valid == 5 ? 0 : time)
                                .timeProfile(1)
                                .timeValid(valid));
        }
    }
    data.add(distances);
    data.add(groups);
    data.add(persons);
    data.add(rows);
    data.add(heats);
    db.exec("COMMIT");
}

// The bare sort: the same heats with their lengths in one SELECT, the normalised times summed
// per competitor in memory, and the competitors sorted by group and points.
size_t bareSort(tovotest::TestDatabase& db, long long competition)
{
    const std::string sql = "SELECT cptID, cptGroupID, cptStartNumber, crtFinalTime, crtTimeValid, cdsDistance "
                            "FROM tbllbcompetitors JOIN tbllbcompritten ON crtCompetitorID = cptID JOIN "
                            "tbllbcompdistances ON crtDistanceID = cdsID WHERE cptCompetitionID = " +
                            std::to_string(competition) + " ORDER BY cdsDistanceNumber";
    if (mysql_query(db.raw(), sql.c_str()) != 0) std::exit(1);
    MYSQL_RES* result = mysql_store_result(db.raw());
    struct Entry {
        long long group = 0;
        int start = 0, points = 0, invalid = 0;
    };
    std::map<long long, Entry> byCompetitor;
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        Entry& e = byCompetitor[std::atoll(row[0])];
        e.group = std::atoll(row[1]);
        e.start = std::atoi(row[2]);
        int time = std::atoi(row[3]), length = std::atoi(row[5]);
        if (std::atoi(row[4]) != 0) ++e.invalid;
        else e.points += int(static_cast<long long>(time) * 500 / length);
    }
    mysql_free_result(result);
    std::vector<Entry> entries;
    for (auto& [id, e] : byCompetitor) entries.push_back(e);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.group != b.group) return a.group < b.group;
        if (a.invalid != b.invalid) return a.invalid < b.invalid;
        if (a.points != b.points) return a.points < b.points;
        return a.start < b.start;
    });
    return entries.size();
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<int> sizes = tovobench::sizes(argc, argv, {400, 1600});
    tovotest::TempRoot root;
    tovotest::TestInstallation installation("classifybench");
    installation.setIdentity(tovotest::RINK_DB);
    installation.attachMembers();
    tovobench::printServer(installation.db);
    for (size_t i = 0; i < sizes.size(); ++i) generate(installation.db, 5000 + long(i), int(i) + 1, sizes[i]);
    // The statistics a database in use has, so that the server plans as it would there.
    installation.db.exec("ANALYZE TABLE tbllbcompetitors, tbllbcompritten, tbllbcompdistances, tblpersons");

    TovoSessionControl& owner = *installation.owner;
    TovoCompReportOptionsPlus options{};
    options.options.decode("T", "0", "0");
    options.perDistance = true;
    char club[] = "";
    std::vector<tovobench::Figure> figures;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const long long competitionId = 5000 + long(i);
        std::string competition = std::to_string(competitionId);
        int records = 0, groups = 0;
        double classified = tovobench::fastest(5, [&] {
            TovoResultSet* set = nullptr;
            int err = 0;
            if (owner.outcome->compute(&set, groups, competition.data(), 0, err, &options, 0, nullptr, 0, club)) {
                std::fprintf(stderr, "classification failed (%d)\n", err);
                std::exit(1);
            }
            records = int(static_cast<TovoOutcomeResultSet*>(set)->records.size());
            owner.destroyResultSet(set);
        });
        size_t sorted = 0;
        double bare = tovobench::fastest(5, [&] { sorted = bareSort(installation.db, competitionId); });
        std::printf("classification of %d competitors over 4 distances: %d records in %d groups; the anchor's "
                    "bare sort of the same %zu competitors' heats\n",
                    sizes[i], records, groups, sorted);
        figures.push_back({sizes[i], classified, bare});
    }
    tovobench::printFigures("classification", "competitors", figures);
    return 0;
}
