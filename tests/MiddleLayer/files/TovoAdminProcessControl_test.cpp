/*
 * Checks the season limits, the database info and a failing import of the admin object that a
 * session owns. The tests set fields of the session's instance info directly and then read the
 * results through the admin object. The calls that take an error code return false on success.
 */
#include "files/TovoAdminProcessControl.h"

#include "db/TovoSessionControl.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void progress(void*, int) {}

class TovoAdminProcessControlTest : public ::testing::Test {
protected:
    // Declared first, so it is constructed before the session and destroyed after it; the import
    // test reads the log under this root.
    tovotest::TempRoot root;
    TovoSessionControl owner{TOVOSESSION_TOVODESK, TOVO_MIDDLELAYER_VERSION};
    TovoAdminProcessControl& admin = *owner.admin;
};

} // namespace

TEST_F(TovoAdminProcessControlTest, SeasonRunsFromTheFirstOfJulyForThreeHundredSeventyOneDays)
{
    owner.getDB()->season = 2005;
    // Each month takes 31 numbers and a year 372, so July starts at 6 * 31 = 186.
    const int first = 2005 * 372 + 186;   // 1 July 2005
    EXPECT_EQ(admin.firstDateInSeason(), first);
    EXPECT_EQ(admin.lastDateInSeason(), first + 370);   // 30 June 2006
    // Offset 371 is the unused number of a 31 June: no calendar date, yet still in season. Offset
    // 372 is 1 July 2006.
    struct Case { int day; bool in; } cases[] = {
        {first - 1, false}, {first, true}, {first + 370, true}, {first + 371, true}, {first + 372, false}};
    for (const Case& c : cases) EXPECT_EQ(admin.dateInSeason(c.day), c.in) << c.day - first;
}

TEST_F(TovoAdminProcessControlTest, DatabaseInfoOfTheCentralDatabaseIsPrimary)
{
    TovoInstanceInfoStruct* info = owner.getDB();
    info->season = 2026;
    info->dbRole = 2;
    info->nodeNr = 4;
    TovoInstanceInfoStruct copy;
    // Exactly fits the seven letters of PRIMARY and the terminator.
    char code[8] = "xxxxxxx";
    int err = -1;
    EXPECT_FALSE(admin.getDatabaseInfo(&copy, code, err));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(copy.season, 2026);
    EXPECT_EQ(copy.nodeNr, 4);
    EXPECT_STREQ(code, "PRIMARY");
    // The code buffer is optional.
    EXPECT_FALSE(admin.getDatabaseInfo(&copy, nullptr, err));
}

TEST_F(TovoAdminProcessControlTest, ImportOfAMissingFileFailsWithoutSession)
{
    admin.setMonitorFunc(progress);
    EXPECT_EQ(admin.monitorFunc, &progress);
    int err = 0;
    char file[] = "/nowhere/data.tovo";
    EXPECT_TRUE(admin.importSyncData(file, err, nullptr));
    EXPECT_NE(err, 0);
    std::string log = tovotest::readFile(root.path() + "/logs/TovoCore.log");
    EXPECT_NE(log.find("Importing [/nowhere/data.tovo]"), std::string::npos) << log;
}
