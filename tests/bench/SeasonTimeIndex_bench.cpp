// The whole build of the season-time index at a rink (createIndex, as every import that
// replaces a rink's times ends) over a generated federation (tests/support/TestFederation.h),
// beside two anchors on the same server in the same run: the same rows written by one
// INSERT ... SELECT over window functions (checked to give the same rows), and the build's own
// SELECT of the times alone, read by a plain client. At two sizes (S/4 and S persons, ten
// season times a person); prints the times, the ratios, the statements and the growth, and the
// progress calls of the build. Run with `./tovo bench SeasonTimeIndex_bench [persons...]`
// (25,000 and its quarter by default).
#include "competition/TovoRitSessionControl.h"
#include "db/TovoClientSession.h"
#include "db/TovoKernel.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableManager.h"
#include "files/TovoAdminProcessControl.h"
#include "masterdata/TovoSeasonTimeIndexControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"
#include "BenchSupport.h"
#include "support/TestEnv.h"
#include "support/TestFederation.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using tovobench::Figure;
using tovobench::timed;
using tovotest::FederationSize;
using tovotest::TestFederation;

constexpr int SEASON = 2026;

int progressCalls = 0;
int lastPercent = -1;
void progress(void*, int percent)
{
    ++progressCalls;
    lastPercent = percent;
}

// The build's SELECT of every time, read whole by the C client.
double plainSelect(tovotest::TestDatabase& db)
{
    return timed([&] {
        const std::string sql =
            "SELECT STRAIGHT_JOIN sstID,sstPersonID,sstDistance,sstDate,sstFinalTime,sstTimeType,sstTimeInfo,"
            "sstIcerinkID,sstLaps,irkIcerinkCode,irkCountryID,prsIceRinkID FROM ((tblseasontimes LEFT JOIN "
            "tblicerinks ON sstIcerinkID = irkID) LEFT JOIN tblpersons ON sstPersonID = prsID) WHERE "
            "(sstDeleted=\"0\" AND prsDeleted=\"0\") ORDER BY sstPersonID,sstDistance,sstFinalTime,sstDate,sstID";
        if (mysql_query(db.raw(), sql.c_str()) != 0) {
            std::fprintf(stderr, "select refused: %s\n", mysql_error(db.raw()));
            std::exit(1);
        }
        MYSQL_RES* result = mysql_store_result(db.raw());
        while (mysql_fetch_row(result)) {
        }
        mysql_free_result(result);
    });
}

struct Sized {
    Figure written;   // beside the INSERT ... SELECT of the same rows
    Figure selected;  // beside the SELECT alone
};

Sized measure(int persons)
{
    const FederationSize size = FederationSize::ofPersons(persons);
    tovotest::TempRoot root;
    tovotest::TestDatabase db("stindex" + std::to_string(persons));
    db.createSchema();
    TovoSessionControl owner(TOVOSESSION_OWNER(0), TOVO_MIDDLELAYER_VERSION);
    auto session = tovobench::openSession(root, db, &owner);
    TovoInstanceInfoStruct* info = owner.getDB();
    info->season = SEASON;
    std::strcpy(info->ownCountryID, "37");
    std::snprintf(info->ownIcerinkID, sizeof info->ownIcerinkID, "%lld", TestFederation::rinkId(0));
    info->dbRole = DBROLE_ICERINK;
    TovoSeasonTimesSessionControl* times = owner.seasonTimes;
    times->session = session.get();
    times->tableManager->setSession(session.get());
    owner.seasonTimeIndex->session = session.get();
    owner.admin->session = session.get();
    owner.heats->setSession(session.get(), nullptr);

    double generating = timed([&] { TestFederation(db, size, SEASON).fill(); });
    db.exec("CREATE TABLE anchor_index LIKE tblseasontimes_index");
    std::printf("%d persons, %d season times generated in %.2f s\n", size.persons, size.seasonTimes, generating);

    int err = 0;
    progressCalls = 0;
    long long before = tovobench::questions(db);
    Sized out;
    out.written.size = out.selected.size = persons;
    out.written.project = timed([&] {
        if (times->createIndex(err, progress, nullptr, 0)) {
            std::fprintf(stderr, "createIndex failed (%d)\n", err);
            std::exit(1);
        }
    });
    out.written.statements = out.selected.statements = tovobench::questions(db) - before - 1;
    out.selected.project = out.written.project;
    out.written.anchor = timed([&] { db.exec(tovobench::indexAnchorInsert("anchor_index", SEASON)); });
    out.selected.anchor = plainSelect(db);
    long long differ = tovobench::differingRows(db, "tblseasontimes_index", "anchor_index");
    std::printf("  %s index rows; progress: %d calls, last %d%%; rows differing from the anchor: %lld\n",
                db.scalar("SELECT COUNT(*) FROM tblseasontimes_index").c_str(), progressCalls, lastPercent, differ);
    double again = timed([&] { static_cast<void>(times->createIndex(err, nullptr, nullptr, 0)); });
    std::printf("  createIndex over the full index: %.3f s\n", again);
    kernelSessionClosed(session.get());
    if (differ != 0) std::exit(2);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> persons = tovobench::sizes(argc, argv, {6250, 25000});
    {
        tovotest::TestDatabase probe("stindexprobe");
        tovobench::printServer(probe);
    }
    std::vector<Figure> written, selected;
    for (int n : persons) {
        Sized s = measure(n);
        written.push_back(s.written);
        selected.push_back(s.selected);
    }
    tovobench::printFigures("the index build at a rink, beside one INSERT ... SELECT of the same rows", "persons",
                            written);
    tovobench::printFigures("the index build at a rink, beside the same SELECT alone", "persons", selected);
    return 0;
}
