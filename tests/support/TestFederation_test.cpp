// The generated federation: its sizes, and every handle in it pointing at a row that exists.
#include "support/TestFederation.h"

#include <gtest/gtest.h>

namespace {

using tovotest::FederationSize;
using tovotest::TestFederation;

// Covers both sides of the minimum: 25000 persons divide evenly into rinks and clubs, while 10
// persons would give none of either without it.
TEST(TestFederation, SizesFollowTheFederationsShape)
{
    FederationSize quarter = FederationSize::ofPersons(25000);
    EXPECT_EQ(quarter.seasonTimes, 250000);
    EXPECT_EQ(quarter.rinks, 25);
    EXPECT_EQ(quarter.clubs, 125);
    FederationSize tiny = FederationSize::ofPersons(10);
    EXPECT_EQ(tiny.rinks, 1);
    EXPECT_EQ(tiny.clubs, 1);
}

// Runs the same checks on the live tables and then on the twin, which shows that the schema
// qualifier reaches every statement of fill(). scalar() returns text, so the counts are compared
// as strings.
TEST(TestFederation, FillsLiveAndTemporaryTablesWithRowsThatPointAtEachOther)
{
    tovotest::TestDatabase db("federation");
    db.createSchema();
    // 3000 persons give three rinks, enough for both kinds: rinks 0 and 2 are at home, rink 1 is
    // abroad.
    const FederationSize size = FederationSize::ofPersons(3000);
    TestFederation(db, size, 2026).fill();
    for (const char* schema : {"", "_tmp"}) {
        // Names the pass in a failure message, as both passes run the same lines.
        SCOPED_TRACE(schema);
        std::string prefix = schema[0] ? "`" + db.name() + schema + "`." : "";
        if (schema[0]) {
            // TestDatabase only drops the twin, before and after; a test that wants one creates
            // it.
            db.exec("CREATE DATABASE IF NOT EXISTS `" + db.name() + schema + "` CHARACTER SET latin1");
            // LIKE copies the columns and indexes but no rows, so the twin starts empty although
            // the live tables are already filled. The unqualified source name resolves in the live
            // database.
            for (const char* table : {"tblcountries", "tblareas", "tblicerinks", "tblclubs", "tbllbcategories",
                                      "tblpersons", "tblseasontimes"})
                db.exec("CREATE TABLE " + prefix + table + " LIKE " + table);
            TestFederation(db, size, 2026, db.name() + schema).fill();
        }
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM " + prefix + "tblpersons"), "3000");
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM " + prefix + "tblseasontimes"), "30000");
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM " + prefix + "tblicerinks"), "3");
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM " + prefix + "tblclubs"), "15");
        // Every reference resolves (a time without a rink aside), and every person has times.
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM " + prefix + "tblpersons p LEFT JOIN " + prefix +
                            "tblicerinks r ON prsIceRinkID = irkID LEFT JOIN " + prefix +
                            "tblclubs c ON prsClubID = clbID LEFT JOIN " + prefix +
                            "tblareas a ON prsAreaID = areID LEFT JOIN " + prefix +
                            "tbllbcategories g ON prsLBCategoryID = lbcID WHERE irkID IS NULL OR clbID IS NULL "
                            "OR areID IS NULL OR lbcID IS NULL"),
                  "0");
        // Rink 0 stands for no rink, so it is left out of the unmatched ones; every other rink ID
        // has to exist.
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM " + prefix + "tblseasontimes LEFT JOIN " + prefix +
                            "tblpersons ON sstPersonID = prsID LEFT JOIN " + prefix +
                            "tblicerinks ON sstIcerinkID = irkID WHERE prsID IS NULL OR (irkID IS NULL AND "
                            "sstIcerinkID <> 0)"),
                  "0");
        // Holds because the step of 7919 shares no factor with 3000, so the times reach all
        // persons.
        EXPECT_EQ(db.scalar("SELECT COUNT(DISTINCT sstPersonID) FROM " + prefix + "tblseasontimes"), "3000");
        // Times at home and abroad, this season and the one before, on several distances.
        EXPECT_EQ(db.scalar("SELECT COUNT(DISTINCT irkCountryID = 37) FROM " + prefix + "tblicerinks"), "2");
        // Counting the distinct results of a comparison gives 2 only if it is true for some rows
        // and false for others, so both seasons have to occur.
        EXPECT_EQ(db.scalar("SELECT COUNT(DISTINCT sstDate >= 2026 * 372 + 186) FROM " + prefix + "tblseasontimes"),
                  "2");
        EXPECT_EQ(db.scalar("SELECT COUNT(DISTINCT sstDistance) FROM " + prefix + "tblseasontimes"), "5");
    }
}

} // namespace
