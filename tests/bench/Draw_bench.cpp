// The draw of one distance of 500 competitors (by default) beside its anchor, a bare sort of the
// same records in memory with the draw's order, on the same server in the same run. The draw
// sorts by season time within draw groups, shuffles clusters of four keeping clubs apart, pairs
// the draw groups apart and writes every heat; timed are a first draw (the old heats replaced)
// and a redraw (every heat moved). Prints the medians and the ratios. Run with
// `Draw_bench [competitors]` against a server of tools/testdb.sh (TOVO_TESTDB_INFO).
#include "MiddleLayer/competition/CompetitionTestSupport.h"
#include "bench/BenchSupport.h"

#include "competition/TovoDistanceSessionControl.h"
#include "competition/TovoDrawingProcessControl.h"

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

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 500;
    tovotest::TempRoot root;
    comptest::CompetitionDatabase base(root.path(), "drawbench", DBROLE_ICERINK, comptest::RINK_HEE);
    tovotest::TestDatabase& db = base.db;
    TovoSessionControl& control = base.control;
    std::string competition = base.newCompetition("DRAW", comptest::day(2026, 11, 1), comptest::RINK_HEE);

    DistanceDataRec rec{};
    rec.cdsDistanceNumber = 1;
    rec.cdsDistance = 500;
    rec.cdsPairnumberOffset = 1;
    std::strcpy(rec.cdsIcerinkID, comptest::RINK_HEE);
    char distance[TOVO_HANDLE_SIZE] = {};
    int err = 0;
    check(!control.distance->createNewRecord(distance, &rec, competition.data(), 0, err), "distance");
    long long id = std::atoll(distance);
    char code[256] = {};
    check(!control.distance->encodeSelIDs(&id, 1, code, sizeof code, err), "distance list");
    std::string escaped;
    for (char c : std::string(code)) escaped += std::string(c == '\'' || c == '\\' ? "\\" : "") + c;
    for (int g = 1; g <= 3; ++g)
        db.exec("INSERT INTO tbllbcompgroups (grpID, grpCompetitionID, grpGroupNr, grpDistanceIDs) VALUES (" +
                std::to_string(800 + g) + "," + competition + "," + std::to_string(g) + ",'" + escaped + "')");

    // Persons with a 500 m time but every twentieth; three groups, forty clubs, draw groups
    // 1 to 4 and the default group.
    const std::string seq = " FROM seq_1_to_" + std::to_string(count);
    db.exec("INSERT INTO tblpersons (prsID, prsNatRefNr, prsFirstName, prsLastName) SELECT 500000 + seq, "
            "CONCAT('NL', LPAD(seq, 5, '0')), 'Skater', CONCAT('Number ', seq)" + seq);
    db.exec("INSERT INTO tblseasontimes_index (stiPersonID, stiDistance, sti_overallTime, sti_owntrackTime) "
            "SELECT 500000 + seq, 500, 36000 + seq * 37 % 9000, IF(seq % 3 = 0, 35500 + seq * 41 % 9000, 0)" + seq +
            " WHERE seq % 20 <> 0");
    db.exec("INSERT INTO tbllbcompetitors (cptID, cptCompetitionID, cptStartNumber, cptPersonID, cptGroupID, "
            "cptClubID, cptDrawGroup) SELECT 600000 + seq, " + competition + ", seq, 500000 + seq, 801 + seq % 3, "
            "700 + seq % 40, ELT(1 + seq % 6, '', 'B', 'C', 'D', 'E', 'A')" + seq);
    db.exec("UPDATE tbllbcompetitions SET cmpDrawSettings = 'QCGB', cmpDrawClusterSize = 4 WHERE cmpID = " +
            competition);

    // The same records as the draw makes them: draw group, group number and drawing time.
    std::vector<CompetitorDrawRec> records;
    for (const std::string& row :
         db.rows("SELECT cptID, cptDrawGroup, grpGroupNr, IFNULL(sti_overallTime, 0) FROM tbllbcompetitors JOIN "
                 "tbllbcompgroups ON cptGroupID = grpID LEFT JOIN tblseasontimes_index ON stiPersonID = cptPersonID "
                 "ORDER BY cptStartNumber")) {
        CompetitorDrawRec r{};
        size_t a = row.find('|'), b = row.find('|', a + 1), c = row.find('|', b + 1);
        std::snprintf(r.competitorHandle, sizeof r.competitorHandle, "%s", row.substr(0, a).c_str());
        std::string letters = row.substr(a + 1, b - a - 1);
        r.drawGroup = letters.empty() || letters[0] == 'A' ? TOVO_DEFAULT_DRAW_GROUP : letters[0] - 'A';
        r.groupPriority = std::atoi(row.substr(b + 1, c - b - 1).c_str());
        r.sortValue = std::atoi(row.substr(c + 1).c_str());
        if (r.sortValue == 0) r.sortValue = DrawingContextType::randomSortValue();
        records.push_back(r);
    }
    check(int(records.size()) == count, "records");

    tovobench::printServer(db);
    std::printf("%d competitors, settings QCGB, clusters of 4, median of %d\n", count, ROUNDS);
    std::vector<double> sorts, firsts, redraws;
    const int sortRepeats = 200;
    for (int round = 0; round < ROUNDS; ++round) {
        std::vector<CompetitorDrawRec*> order;
        sorts.push_back(tovobench::timed([&] {
            for (int i = 0; i < sortRepeats; ++i) {
                order.clear();
                for (CompetitorDrawRec& r : records) order.push_back(&r);
                std::sort(order.begin(), order.end(), [](const CompetitorDrawRec* a, const CompetitorDrawRec* b) {
                    return DrawingContextType::compare(*a, *b, -1, 1) < 0;
                });
            }
        }) / sortRepeats);
        firsts.push_back(tovobench::timed(
            [&] { check(!control.drawing->drawSingleDistance(competition.data(), distance, false, err), "draw"); }));
        redraws.push_back(tovobench::timed(
            [&] { check(!control.drawing->drawSingleDistance(competition.data(), distance, true, err), "redraw"); }));
    }
    check(db.scalar("SELECT COUNT(*) FROM tbllbcompritten WHERE crtDistanceID = " + std::string(distance)) ==
              std::to_string(count),
          "one heat per competitor");
    double sort = median(sorts), first = median(firsts), redraw = median(redraws);
    std::printf("bare sort of the records: %.6f s\n", sort);
    std::printf("first draw (heats replaced): %.3f s, ratio %.0f\n", first, first / sort);
    std::printf("redraw (heats moved): %.3f s, ratio %.0f\n", redraw, redraw / sort);
    return 0;
}
