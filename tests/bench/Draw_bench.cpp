// The draw of one distance of 500 and 2,000 competitors (by default), each size a competition
// of its own in one database, beside its set-based anchor on the same server in the same run:
// one SELECT of the competitors with their group numbers and drawing times, the draw's order in
// memory, one DELETE of the untimed heats and one multi-row INSERT of the new ones, in one
// transaction. The draw sorts by season time within draw groups, shuffles clusters of four
// keeping clubs apart, pairs the draw groups apart and writes every heat; timed are a first
// draw (the old heats replaced) and a redraw (every heat moved). Prints the medians with their
// ratios at each size, and the growth. Run with `Draw_bench [competitors ...]` against a server
// of tools/testdb.sh (TOVO_TESTDB_INFO).
#include "MiddleLayer/competition/CompetitionTestSupport.h"
#include "bench/BenchSupport.h"
#include "support/TestData.h"

#include "competition/TovoDistanceSessionControl.h"
#include "competition/TovoDrawingProcessControl.h"

#include <mysql.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int ROUNDS = 5;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void check(bool ok, const char* what)
{
    if (ok) return;
    std::fprintf(stderr, "%s failed\n", what);
    std::exit(1);
}

void run(tovotest::TestDatabase& db, const std::string& sql)
{
    if (mysql_query(db.raw(), sql.c_str()) != 0) {
        std::fprintf(stderr, "%s: %s\n", sql.substr(0, 200).c_str(), mysql_error(db.raw()));
        std::exit(1);
    }
}

// One competition of count competitors with one 500 m distance; its IDs lie in a range of the
// n-th competition's own.
struct Field {
    std::string competition;
    char distance[TOVO_HANDLE_SIZE] = {};
    int count = 0;
    long long base = 0;
};

void generate(comptest::CompetitionDatabase& base, Field& f, int n, int count)
{
    tovotest::TestDatabase& db = base.db;
    TovoSessionControl& control = base.control;
    f.count = count;
    f.base = 10000000LL * n;
    f.competition = base.newCompetition("DRAW", comptest::day(2026, 11, 1), comptest::RINK_HEE);
    DistanceDataRec rec{};
    rec.cdsDistanceNumber = 1;
    rec.cdsDistance = 500;
    rec.cdsPairnumberOffset = 1;
    std::strcpy(rec.cdsIcerinkID, comptest::RINK_HEE);
    int err = 0;
    check(!control.distance->createNewRecord(f.distance, &rec, f.competition.data(), 0, err), "distance");
    long long id = std::atoll(f.distance);
    char code[256] = {};
    check(!control.distance->encodeSelIDs(&id, 1, code, sizeof code, err), "distance list");
    const std::string b = std::to_string(f.base);
    for (int g = 1; g <= 3; ++g)
        tovotest::TestData(db).add(tovotest::GroupRow(tovotest::Sql(f.competition))
                                       .id(f.base + 800 + g)
                                       .number(g)
                                       .distances(std::string(code)));
    // Persons with a 500 m time but every twentieth; three groups, forty clubs, draw groups
    // 1 to 4 and the default group.
    const std::string seq = " FROM seq_1_to_" + std::to_string(count);
    tovotest::TestData(db).addFrom(tovotest::PersonRow(tovotest::Sql(b + " + 500000 + seq"))
                                       .number(tovotest::Sql("CONCAT('NL', LPAD(seq, 5, '0'))"))
                                       .names("Skater", tovotest::Sql("CONCAT('Number ', seq)")),
                                   seq);
    db.exec("INSERT INTO tblseasontimes_index (stiPersonID, stiDistance, sti_overallTime, sti_owntrackTime) "
            "SELECT " + b + " + 500000 + seq, 500, 36000 + seq * 37 % 9000, IF(seq % 3 = 0, 35500 + seq * 41 % 9000, 0)" +
            seq + " WHERE seq % 20 <> 0");
    tovotest::TestData(db).addFrom(tovotest::CompetitorRow(tovotest::Sql(f.competition))
                                       .id(tovotest::Sql(b + " + 600000 + seq"))
                                       .startNumber(tovotest::Sql("seq"))
                                       .person(tovotest::Sql(b + " + 500000 + seq"))
                                       .group(tovotest::Sql(b + " + 801 + seq % 3"))
                                       .club(tovotest::Sql("700 + seq % 40"))
                                       .drawGroup(tovotest::Sql("ELT(1 + seq % 6, '', 'B', 'C', 'D', 'E', 'A')")),
                                   seq);
    db.exec("UPDATE tbllbcompetitions SET cmpDrawSettings = 'QCGB', cmpDrawClusterSize = 4 WHERE cmpID = " +
            f.competition);
}

// The anchor: the competitors with group number and drawing time in one SELECT, ordered as the
// draw orders them, paired in that order, the untimed heats deleted and the new ones inserted
// in one statement, in one transaction. Its heats take IDs of a range of their own.
void anchor(tovotest::TestDatabase& db, const Field& f, long long& nextId)
{
    run(db, "START TRANSACTION");
    run(db, "SELECT cptID, cptDrawGroup, grpGroupNr, IFNULL(sti_overallTime, 0) FROM tbllbcompetitors JOIN "
            "tbllbcompgroups ON cptGroupID = grpID LEFT JOIN tblseasontimes_index ON stiPersonID = cptPersonID AND "
            "stiDistance = 500 WHERE cptCompetitionID = " + f.competition + " ORDER BY cptStartNumber");
    MYSQL_RES* result = mysql_store_result(db.raw());
    std::vector<CompetitorDrawRec> records;
    records.reserve(size_t(f.count));
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        CompetitorDrawRec r{};
        std::snprintf(r.competitorHandle, sizeof r.competitorHandle, "%s", row[0]);
        r.drawGroup = row[1][0] == 0 || row[1][0] == 'A' ? TOVO_DEFAULT_DRAW_GROUP : row[1][0] - 'A';
        r.groupPriority = std::atoi(row[2]);
        r.sortValue = std::atoi(row[3]);
        if (r.sortValue == 0) r.sortValue = DrawingContextType::randomSortValue();
        records.push_back(r);
    }
    mysql_free_result(result);
    check(int(records.size()) == f.count, "anchor records");
    std::vector<const CompetitorDrawRec*> order;
    for (const CompetitorDrawRec& r : records) order.push_back(&r);
    std::sort(order.begin(), order.end(), [](const CompetitorDrawRec* a, const CompetitorDrawRec* b) {
        return DrawingContextType::compare(*a, *b, -1, 1) < 0;
    });
    run(db, "DELETE FROM tbllbcompritten WHERE crtDistanceID = " + std::string(f.distance) + " AND crtTimeProfile = 0");
    // The heats go in as the anchor's own timed statement, not as test data.
    std::string rows;
    for (size_t i = 0; i < order.size(); ++i)
        rows += std::string(i ? "," : "") + "(" + std::to_string(nextId++) + "," + f.competition + "," + f.distance +
                "," + order[i]->competitorHandle + "," + std::to_string(1 + i / 2) + "," + std::to_string(i % 2) + ")";
    run(db, "INSERT INTO tbllbcompritten (crtID, crtCompetitionID, crtDistanceID, crtCompetitorID, crtPairNr, "
            "crtTrack) VALUES " + rows);
    run(db, "COMMIT");
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<int> sizes = tovobench::sizes(argc, argv, {500, 2000});
    tovotest::TempRoot root;
    comptest::CompetitionDatabase base(root.path(), "drawbench", DBROLE_ICERINK, comptest::RINK_HEE);
    tovotest::TestDatabase& db = base.db;
    TovoSessionControl& control = base.control;
    std::vector<Field> fields(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) generate(base, fields[i], int(i) + 1, sizes[i]);
    // The statistics a database in use has, so that the server plans as it would there.
    db.exec("ANALYZE TABLE tbllbcompetitors, tbllbcompgroups, tbllbcompritten, tblseasontimes_index, tblpersons");

    tovobench::printServer(db);
    std::printf("settings QCGB, clusters of 4, median of %d\n", ROUNDS);
    std::vector<tovobench::Figure> first, again;
    long long anchorId = 900000000000LL;
    for (const Field& f : fields) {
        std::vector<double> anchors, firsts, redraws;
        int err = 0;
        for (int round = 0; round < ROUNDS; ++round) {
            anchors.push_back(tovobench::timed([&] { anchor(db, f, anchorId); }));
            std::string competition = f.competition;
            char distance[TOVO_HANDLE_SIZE];
            std::strcpy(distance, f.distance);
            firsts.push_back(tovobench::timed([&] {
                check(!control.drawing->drawSingleDistance(competition.data(), distance, false, err), "draw");
            }));
            redraws.push_back(tovobench::timed([&] {
                check(!control.drawing->drawSingleDistance(competition.data(), distance, true, err), "redraw");
            }));
        }
        check(db.scalar("SELECT COUNT(*) FROM tbllbcompritten WHERE crtDistanceID = " + std::string(f.distance)) ==
                  std::to_string(f.count),
              "one heat per competitor");
        first.push_back({f.count, median(firsts), median(anchors)});
        again.push_back({f.count, median(redraws), median(anchors)});
    }
    tovobench::printFigures("first draw (heats replaced)", "competitors", first);
    tovobench::printFigures("redraw (heats moved)", "competitors", again);
    return 0;
}
