// Heats between installations: the table section of a competition, its trip through the
// temporary database back under the same IDs, and the heat export file against its golden copy.
#include "competition/TovoRitSessionControl.h"

#include "LifeTestSupport.h"
#include "db/TovoRecordControl.h"
#include "db/TovoResultSet.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

using comptest::day;
using lifetest::CompetitionFill;
using lifetest::Rows;

namespace {

class RitExchangeTest : public ::testing::Test {
protected:
    RitExchangeTest()
    {
        tovotest::TestData(base.db).add({tovotest::CompetitionRow(100).code("A").start(day(2026, 10, 10)),
                                         tovotest::CompetitionRow(200).code("B").start(day(2026, 11, 1))});
        a = std::make_unique<CompetitionFill>(base, "100", 1000);
        b = std::make_unique<CompetitionFill>(base, "200", 2000);
    }

    // The lap-time code of the passing times.
    static std::string laps(std::initializer_list<int> times)
    {
        std::vector<int> t(times);
        char code[800] = {};
        int err = 0;
        EXPECT_FALSE(TovoResultSet::encodeLapTimes(t.data(), int(t.size()), code, sizeof code, err));
        return code;
    }

    tovotest::TempRoot root;
    comptest::CompetitionDatabase base{root.path(), "ritexchange", DBROLE_ICERINK, comptest::RINK_HEE};
    TovoRitSessionControl& heats = *base.control.heats;
    std::unique_ptr<CompetitionFill> a, b;
};

TEST_F(RitExchangeTest, SectionThroughTheTemporaryDatabaseGivesTheSameRows)
{
    std::string d = a->distance(1, 500), p = a->person("NL11111");
    std::string c1 = a->competitor(1, p), c2 = a->competitor(2, a->person("NL22222"));
    a->heat(d, c1, 1, 0, 40120, 1, 0, laps({10400, 40120}));
    a->heat(d, c2, 1, 1, 41000, 2, 1, "a\\\\b\tc");   // escapes in the section
    a->heat(d, c1, 2, 0, 0, 0, 3);
    b->heat(b->distance(1, 1000), b->competitor(1, p), 1, 0, 80000);
    const Rows before = base.db.rows("SELECT * FROM tbllbcompritten WHERE crtCompetitionID = 100 ORDER BY crtID");
    char competition[] = "100";
    std::string section = base.sectionIntoTemp(786432, "tbllbcompritten", [&](void* f, int& e) {
        return heats.writeToFile(competition, f, e);
    });
    EXPECT_EQ(std::count(section.begin(), section.end(), '\n'), 5);   // tag, names, three rows
    base.db.exec("DELETE FROM tbllbcompritten WHERE crtCompetitionID = 100");
    int err = -1;
    ASSERT_FALSE(heats.duplicateFromTemp(competition, base.temp.get(), err)) << err;
    EXPECT_EQ(base.db.rows("SELECT * FROM tbllbcompritten WHERE crtCompetitionID = 100 ORDER BY crtID"), before);

    // Heats that are there already stop the take-over at the first, and nothing is added.
    EXPECT_TRUE(heats.duplicateFromTemp(competition, base.temp.get(), err));
    EXPECT_EQ(base.db.rows("SELECT * FROM tbllbcompritten WHERE crtCompetitionID = 100 ORDER BY crtID"), before);
    EXPECT_NE(tovotest::readFile(root.path() + "/logs/TovoCore.log").find("Bad duplicate: Create rit record failed."),
              std::string::npos);

    // A heat "as the distance" takes its distance's timing mode in the take-over.
    base.db.exec("UPDATE tbllbcompdistances SET cdsETMode = 1 WHERE cdsID = " + d);
    base.db.exec("UPDATE " + base.db.name() + "_tmp.tbllbcompritten SET crtETMode = 4");
    base.db.exec("DELETE FROM tbllbcompritten WHERE crtCompetitionID = 100");
    ASSERT_FALSE(heats.duplicateFromTemp(competition, base.temp.get(), err)) << err;
    EXPECT_EQ(base.db.rows("SELECT DISTINCT crtETMode FROM tbllbcompritten WHERE crtCompetitionID = 100"), Rows{"1"});
    // Without its distance here the heat keeps "as the distance", and the take-over goes on.
    base.db.exec("DELETE FROM tbllbcompdistances WHERE cdsID = " + d);
    base.db.exec("DELETE FROM tbllbcompritten WHERE crtCompetitionID = 100");
    ASSERT_FALSE(heats.duplicateFromTemp(competition, base.temp.get(), err)) << err;
    EXPECT_EQ(base.db.rows("SELECT DISTINCT crtETMode FROM tbllbcompritten WHERE crtCompetitionID = 100"), Rows{"4"});

    // A competition without heats: the tag and the names alone.
    char none[] = "300";
    section = base.sectionIntoTemp(786432, "tbllbcompritten", [&](void* f, int& e) { return heats.writeToFile(none, f, e); });
    EXPECT_EQ(std::count(section.begin(), section.end(), '\n'), 2);
}

TEST_F(RitExchangeTest, HeatExportMatchesItsGoldenFile)
{
    std::string d1 = a->distance(1, 500, "0", day(2026, 10, 10)), d2 = a->distance(2, 1000, "0", day(2026, 10, 11));
    std::string zero = a->distance(3, 0);
    std::string p1 = a->person("NL11111"), p2 = a->person("ZZ00012");
    std::string c1 = a->competitor(7, p1), c2 = a->competitor(8, p2);
    a->heat(d1, c1, 1, 0, 40120, 1, 0, laps({10400, 40120}));
    a->heat(d1, c2, 1, 1, 41500, 1, 0, laps({10900, 41500}));
    base.db.exec("UPDATE tbllbcompritten SET crtPersonalBest = 1, crtRecords = 'NR' WHERE crtFinalTime = 40120");
    a->heat(d2, c1, 1, 1, 82000, 2, 3, laps({18000, 50000, 82000}));
    a->heat(d2, "999", 2, 0);             // its competitor is gone
    a->heat(zero, c1, 1, 0, 1000);        // a distance without length is left out
    a->heat("777", c1, 1, 0, 1000);       // a distance that is gone is left out
    b->heat(b->distance(1, 500), b->competitor(3, p1), 1, 1, 39990, 1, 0, "!");
    base.db.exec("UPDATE tbllbcompritten SET crtTimeValid = 3, crtTimeInfo = 2 WHERE crtFinalTime = 41500");

    tovotest::TempDir dir;
    std::string path = dir.file("ritten.txt");
    int err = -1;
    ASSERT_FALSE(heats.exportRitten(path.data(), err)) << err;
    EXPECT_EQ(err, 0);
    EXPECT_EQ(tovotest::readFile(path), tovotest::readFile(std::string(TOVO_FIXTURES_DIR) + "/competition/ritten.txt"));

    // A file that cannot be written says so, and leaves nothing.
    std::string blocked = dir.file("missing/ritten.txt");
    EXPECT_TRUE(heats.exportRitten(blocked.data(), err));
    EXPECT_EQ(err, TOVO_ERR_FILE);
}

} // namespace
