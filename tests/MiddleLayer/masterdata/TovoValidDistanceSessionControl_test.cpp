#include "masterdata/TovoValidDistanceSessionControl.h"

#include "db/TovoListSets.h"
#include "db/TovoTableCatalogue.h"
#include "support/RecordControlFixture.h"

namespace {

class ValidDistanceTest : public tovotest::RecordControlFixture<TovoValidDistanceSessionControl> {
protected:
    ValidDistanceTest() : RecordControlFixture(&distances) {}

    // The record form: the length is inserted, nothing is read back.
    void create(int length)
    {
        ValidDistanceDataRec r{length};
        int err = -1;
        EXPECT_FALSE(distances.createNewRecord(&r, 0, err)) << err;
    }

    std::vector<std::string> rows() { return tableRows("vdsDistance"); }

    TovoValidDistanceSessionControl distances;
};

} // namespace

TEST_F(ValidDistanceTest, LengthsAreCreatedListedAndRemoved)
{
    for (int length : {1500, 0, 500}) create(length);
    EXPECT_EQ(lines(list(0).get()), (std::vector<std::string>{"0", "500", "1500"}));
    EXPECT_EQ(lines(list(1).get()), (std::vector<std::string>{"500", "1500"}));
    EXPECT_EQ(lines(list(2, "1500").get()), (std::vector<std::string>{"1500"}));

    // The list form hands back the list the pointer held and gives the new row.
    TovoResultSet* set = list(0).release();
    ValidDistanceDataRec r{10000};
    int err = -1;
    ASSERT_FALSE(distances.createNewRecord(&set, &r, 0, err)) << err;
    std::unique_ptr<TovoResultSet> fresh(set);
    EXPECT_EQ(lines(fresh.get()), (std::vector<std::string>{"10000"}));
    ValidDistanceDataRec read{-1};
    ASSERT_FALSE(distances.getRecord(fresh.get(), &read, 0, 0, err));
    EXPECT_EQ(read.vdsDistance, 10000);

    // A length stored already is refused by the table.
    EXPECT_TRUE(distances.createNewRecord(&r, 0, err));
    EXPECT_EQ(err, 5);

    EXPECT_TRUE(distances.distanceExists(500, err));
    EXPECT_FALSE(distances.distanceExists(700, err));
    EXPECT_EQ(err, 0);

    auto all = list(0);
    ASSERT_FALSE(distances.deleteRecord(all.get(), 1, err)) << err;   // 500
    EXPECT_EQ(rows(), (std::vector<std::string>{"0", "1500", "10000"}));
    // The row's length is read anew: gone, it reads as 0.
    ASSERT_FALSE(distances.getRecord(all.get(), &read, 1, 0, err));
    EXPECT_EQ(read.vdsDistance, 0);

    // A length is not changed in place.
    err = 77;
    EXPECT_TRUE(distances.modifyRecord(all.get(), &r, 0, 0, err));
    EXPECT_EQ(err, 77);
    EXPECT_EQ(rows(), (std::vector<std::string>{"0", "1500", "10000"}));

    TovoAreaListSet areas(nullptr);
    char line[TOVO_MASTERDATA_LINE_SIZE];
    EXPECT_TRUE(distances.getListInfo(&areas, line, 0, 0, err));
    EXPECT_EQ(err, 6);
    EXPECT_TRUE(distances.getRecord(&areas, &read, 0, 0, err));
    EXPECT_EQ(err, 6);
    EXPECT_TRUE(distances.deleteRecord(&areas, 0, err));
    EXPECT_EQ(err, 6);
    char handle[] = "500";
    EXPECT_EQ(distances.getIndexOfHandle(all.get(), handle, err), -1);
}

TEST_F(ValidDistanceTest, TheCacheFollowsEveryChangeOfThisControl)
{
    create(500);
    EXPECT_TRUE(distances.isValidDist(500));
    EXPECT_FALSE(distances.isValidDist(1000));
    create(1000);
    EXPECT_TRUE(distances.isValidDist(1000));

    auto set = list(2, "500");
    int err = -1;
    ASSERT_FALSE(distances.deleteRecord(set.get(), 0, err));
    EXPECT_FALSE(distances.isValidDist(500));

    // A change behind the control's back is seen after the control's next change.
    db.exec("INSERT INTO tblvaliddistances VALUES (3000)");
    EXPECT_FALSE(distances.isValidDist(3000));
    ValidDistanceDataRec r{};
    // err tells.
    static_cast<void>(distances.modifyRecord(set.get(), &r, 0, 0, err));
    EXPECT_TRUE(distances.isValidDist(3000));
}

TEST_F(ValidDistanceTest, ARefusedQueryIsNeverCached)
{
    create(500);
    {
        auto gone = away("tblvaliddistances");
        EXPECT_FALSE(distances.isValidDist(500));
        EXPECT_EQ(distances.cachedDistances, nullptr);
        int err = -1;
        EXPECT_FALSE(distances.distanceExists(500, err));
        EXPECT_EQ(err, 5);
    }
    // No change in between: the next look-up reads the table.
    EXPECT_TRUE(distances.isValidDist(500));

    // An empty table is a valid answer and is cached.
    db.exec("DELETE FROM tblvaliddistances");
    distances.resetCache();
    EXPECT_FALSE(distances.isValidDist(500));
    EXPECT_NE(distances.cachedDistances, nullptr);
    EXPECT_EQ(distances.cachedCount, 0);
}

TEST_F(ValidDistanceTest, TakeOverReplacesTheLengthsAndEmptiesTheCache)
{
    for (int length : {500, 1000, 1500}) create(length);
    std::vector<std::string> file = section([this](void* f, int& e) { return distances.writeToFile(f, e); });
    EXPECT_EQ(file, (std::vector<std::string>{"\x1bTABLE\t917504\n", "vdsDistance\n", "500\n", "1000\n",
                                              "1500\n"}));
    loadIntoTemp(file);
    create(333);
    EXPECT_TRUE(distances.isValidDist(333));
    int err = -1;
    ASSERT_FALSE(distances.duplicateFromTemp(temp.get(), err)) << err;
    EXPECT_EQ(rows(), (std::vector<std::string>{"500", "1000", "1500"}));
    EXPECT_FALSE(distances.isValidDist(333));

    // A length twice in the imported table: the second insert is refused and nothing changes.
    db.exec("ALTER TABLE " + tmp("tblvaliddistances") + " DROP PRIMARY KEY");
    db.exec("INSERT INTO " + tmp("tblvaliddistances") + " VALUES (1000)");
    EXPECT_TRUE(distances.duplicateFromTemp(temp.get(), err));
    EXPECT_EQ(rows(), (std::vector<std::string>{"500", "1000", "1500"}));
    EXPECT_NE(log().find("Bad duplicate: Reading Valid distance record failed."), std::string::npos);

    // An empty imported table empties the live one, and the cache with it.
    EXPECT_TRUE(distances.isValidDist(500));
    db.exec("DELETE FROM " + tmp("tblvaliddistances"));
    ASSERT_FALSE(distances.duplicateFromTemp(temp.get(), err)) << err;
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(distances.isValidDist(500));
}
