#include "db/TovoRegisteredNodeSessionControl.h"

#include "db/TovoClientSession.h"
#include "db/TovoConfig.h"
#include "db/TovoKernel.h"
#include "db/TovoListSets.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoTableManager.h"
#include "support/RecordControlTest.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string RINK_A = std::to_string(24117441LL << 32 | 77);   // code "THF"
const std::string RINK_B = std::to_string(24117441LL << 32 | 78);   // code "A"

class RegisteredNodeTest : public tovotest::RecordControlTest {
protected:
    void SetUp() override
    {
        RecordControlTest::SetUp();
        if (HasFatalFailure()) return;
        owner->getDB()->season = 2007;
        bind(*control);
        tovotest::TestData(db).add({tovotest::RinkRow(tovotest::Sql(RINK_A)).code("THF").name("Thialf"),
                                    tovotest::RinkRow(tovotest::Sql(RINK_B)).code("A").name("Alkmaar")});
    }

    void registerNode(int season, int nr, const std::string& rink, const char* ownerName,
                      const char* email = "")
    {
        RegisteredNodeDataRec r;
        control->initNewDataRec(&r);
        r.rgnSeason = season;
        r.rgnNodeNr = nr;
        std::strcpy(r.rgnIcerinkID, rink.c_str());
        std::strcpy(r.rgnComputerOwner, ownerName);
        std::strcpy(r.rgnOwnerEmail, email);
        int err = -1;
        ASSERT_FALSE(control->createNewRecord(&r, 0, err)) << err;
        EXPECT_EQ(err, 0);
    }
    std::unique_ptr<TovoResultSet> list(int mode, const std::string& sel1, int expectRows)
    {
        TovoResultSet* set = nullptr;
        int count = -1, err = -1;
        std::string s1 = sel1;
        char none[1] = "";
        EXPECT_FALSE(control->getList(&set, count, mode, err, s1.data(), none));
        EXPECT_EQ(count, expectRows);
        return std::unique_ptr<TovoResultSet>(set);
    }
    // "season/node" of every row of a list.
    std::vector<std::string> keys(TovoResultSet* set)
    {
        std::vector<std::string> out;
        for (int row = 0; row < set->getRowCount(); ++row) {
            int season = 0, nr = 0, err = -1;
            EXPECT_FALSE(control->getHandle(set, &season, &nr, row, err));
            out.push_back(std::to_string(season) + "/" + std::to_string(nr));
        }
        return out;
    }
    TovoRegisteredNodeSessionControl* control = owner->registeredNodes;
};

} // namespace

// ---------------------------------------------------------------------------------------
// Node numbers

TEST_F(RegisteredNodeTest, UniqueNodeNumberLiesAboveTheMarkAndEveryRegistration)
{
    int err = -1;
    // Nothing registered, no mark: 1, and the mark is stored with 0.
    EXPECT_EQ(control->getUniqueNodeNo(2007, err), 1);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(db.scalar("SELECT cfgValue FROM tblconfig WHERE cfgKey = 'maxNodeID2007'"), "0");
    EXPECT_EQ(control->getHighestNodeNo(2007, err), 0);
    EXPECT_EQ(err, 0);

    for (int nr = 1; nr <= 5; ++nr) registerNode(2007, nr, RINK_A, "pc");
    config->setInt(9, "maxNodeID2007");
    EXPECT_EQ(control->getUniqueNodeNo(2007, err), 10);
    for (int nr = 6; nr <= 12; ++nr) registerNode(2007, nr, RINK_A, "pc");
    EXPECT_EQ(control->getHighestNodeNo(2007, err), 12);
    EXPECT_EQ(control->getUniqueNodeNo(2007, err), 13);
    // Other seasons count for nothing.
    registerNode(2008, 40, RINK_A, "pc");
    EXPECT_EQ(control->getUniqueNodeNo(2007, err), 13);
    EXPECT_EQ(control->getUniqueNodeNo(2006, err), 1);

    // A refused statement: -1 for the highest number, and no crash for a new one.
    db.exec("DROP TABLE tblregisterednodes");
    EXPECT_EQ(control->getHighestNodeNo(2007, err), -1);
    EXPECT_EQ(err, 5);
    EXPECT_FALSE(control->NodeNoExists(3, 2007, err));
    EXPECT_EQ(err, 5);
}

TEST_F(RegisteredNodeTest, TheMarkOnlyRises)
{
    int err = 77;
    config->setInt(9, "maxNodeID2007");
    EXPECT_FALSE(control->backupMaxNodeNo(7, 2007, err));
    EXPECT_EQ(config->getInt("maxNodeID2007", -1), 9);
    config->setInt(5, "maxNodeID2007");
    EXPECT_FALSE(control->backupMaxNodeNo(7, 2007, err));
    EXPECT_EQ(config->getInt("maxNodeID2007", -1), 7);
    EXPECT_EQ(err, 77);   // not touched
    // A season without mark gets one.
    EXPECT_FALSE(control->backupMaxNodeNo(3, 12, err));
    EXPECT_EQ(config->getInt("maxNodeID0012", -1), 3);
}

TEST_F(RegisteredNodeTest, NodeNoExistsTakesTheNodeNumberFirst)
{
    registerNode(2007, 3, RINK_A, "pc");
    registerNode(3, 2007, RINK_A, "pc");
    int err = -1;
    EXPECT_TRUE(control->NodeNoExists(3, 2007, err));
    EXPECT_EQ(err, 0);
    db.exec("DELETE FROM tblregisterednodes WHERE rgnSeason = 2007");
    EXPECT_FALSE(control->NodeNoExists(3, 2007, err));
    EXPECT_TRUE(control->NodeNoExists(2007, 3, err));
}

// ---------------------------------------------------------------------------------------
// Lists and lines

TEST_F(RegisteredNodeTest, ListsOneRinkOverEverySeasonOrAllByRinkCode)
{
    registerNode(2008, 2, RINK_A, "a2008-2");
    registerNode(2007, 9, RINK_A, "a2007-9");
    registerNode(2007, 4, RINK_A, "a2007-4");
    registerNode(2007, 5, RINK_B, "b2007-5");
    registerNode(2007, 6, "", "none");

    auto one = list(0, RINK_A, 3);
    EXPECT_EQ(keys(one.get()), (std::vector<std::string>{"2007/4", "2007/9", "2008/2"}));
    // Every other mode lists all; the one without rink has no code and comes first.
    auto all = list(1, RINK_A, 5);
    EXPECT_EQ(keys(all.get()),
              (std::vector<std::string>{"2007/6", "2007/5", "2007/4", "2007/9", "2008/2"}));
    EXPECT_EQ(all->getFieldText(1, fc::irkIcerinkName), "Alkmaar");

    int err = -1;
    EXPECT_EQ(control->getIndexOfHandle(all.get(), 2007, 9, err), 3);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(control->getIndexOfHandle(all.get(), 9, 2007, err), -1);
    EXPECT_EQ(err, 0);
    // The text-handle slot is not used for registrations.
    char text[] = "9";
    TovoSessionGUIInterface* base = control;
    EXPECT_EQ(base->getIndexOfHandle(all.get(), text, err), -1);
    EXPECT_EQ(err, 0);
}

TEST_F(RegisteredNodeTest, LinesShowNumberOwnerAndAddress)
{
    registerNode(2007, 7, RINK_A, "Rink PC");
    registerNode(2007, 12345, RINK_A, "Ownername of 25 letters..", std::string(50, 'e').c_str());
    registerNode(2006, 8, RINK_A, "Old PC", "old@rink");
    auto set = list(1, "", 3);
    char line[TOVO_REGISTERED_NODE_LINE_SIZE];
    int err = -1;
    int row = control->getIndexOfHandle(set.get(), 2007, 7, err);
    ASSERT_FALSE(control->getListInfo(set.get(), line, row, 0, err));
    EXPECT_STREQ(line, "   7: Rink PC <>");
    row = control->getIndexOfHandle(set.get(), 2007, 12345, err);
    ASSERT_FALSE(control->getListInfo(set.get(), line, row, 0, err));
    EXPECT_EQ(std::string(line), "12345: Ownername of 25 letters.. <" + std::string(50, 'e') + ">");

    // By node number: only in the installation's own season.
    char seven[] = "7", eight[] = "8";
    ASSERT_FALSE(control->getListInfoFromHandle(line, seven, 0, err));
    EXPECT_STREQ(line, "   7: Rink PC <>");
    EXPECT_TRUE(control->getListInfoFromHandle(line, eight, 0, err));
    EXPECT_EQ(err, TOVO_ERR_NODE_NOT_FOUND);
    EXPECT_STREQ(line, "");
    // The season follows the installation record at every setSession.
    owner->getDB()->season = 2006;
    control->setSession(session.get(), config.get());
    ASSERT_FALSE(control->getListInfoFromHandle(line, eight, 0, err));
    EXPECT_STREQ(line, "   8: Old PC <old@rink>");
}

TEST_F(RegisteredNodeTest, ForeignSetsAreRefusedAndNotDestroyed)
{
    TovoNodeListSet foreign(nullptr);
    char line[TOVO_REGISTERED_NODE_LINE_SIZE] = "old";
    int err = -1, season = -5, nr = -5;
    RegisteredNodeDataRec record{};
    EXPECT_TRUE(control->getListInfo(&foreign, line, 0, 0, err));
    EXPECT_EQ(err, TOVO_ERR_FOREIGN_SET);
    EXPECT_STREQ(line, "");
    EXPECT_TRUE(control->getHandle(&foreign, &season, &nr, 0, err));
    EXPECT_EQ(err, TOVO_ERR_FOREIGN_SET);
    EXPECT_EQ(season, -5);
    EXPECT_EQ(control->getIndexOfHandle(&foreign, 2007, 1, err), -1);
    EXPECT_EQ(err, TOVO_ERR_FOREIGN_SET);
    EXPECT_TRUE(control->getRecord(&foreign, &record, 0, 0, err));
    EXPECT_TRUE(control->modifyRecord(&foreign, &record, 0, 0, err));
    EXPECT_EQ(err, TOVO_ERR_FOREIGN_SET);

    auto* alive = new TovoNodeListSet(nullptr);
    control->destroyRegisteredNodeResultSet(alive);
    EXPECT_NE(log().find("Bad call: Request to destroy a RegisteredNodeResultSet on a foreign object, "
                         "ignored."),
              std::string::npos);
    EXPECT_EQ(alive->getKind(), TovoNodeListSet::KIND);
    delete alive;
    control->destroyRegisteredNodeResultSet(list(1, "", 0).release());
}

// ---------------------------------------------------------------------------------------
// Records

TEST_F(RegisteredNodeTest, RecordsAreReadAnewAndOnlyOwnerAndAddressChange)
{
    registerNode(2007, 7, RINK_A, "Rink PC", "pc@rink");
    registerNode(2007, 8, "", "No \"rink\" \\ PC", "x'y@z");
    int err = -1;
    RegisteredNodeDataRec record;
    std::memset(&record, 0x5A, sizeof record);
    ASSERT_FALSE(control->getRecordFromHandle(&record, 2007, 8, err)) << err;
    EXPECT_EQ(record.rgnSeason, 2007);
    EXPECT_EQ(record.rgnNodeNr, 8);
    EXPECT_STREQ(record.rgnIcerinkID, "");   // stored 0
    EXPECT_STREQ(record.rgnComputerOwner, "No \"rink\" \\ PC");
    EXPECT_STREQ(record.rgnOwnerEmail, "x'y@z");

    auto set = list(1, "", 2);
    int row = control->getIndexOfHandle(set.get(), 2007, 7, err);
    db.exec("UPDATE tblregisterednodes SET rgnComputerOwner = 'Changed' WHERE rgnNodeNr = 7");
    ASSERT_FALSE(control->getRecord(set.get(), &record, row, 0, err));
    EXPECT_STREQ(record.rgnComputerOwner, "Changed");
    EXPECT_EQ(record.rgnIcerinkID, RINK_A);

    // Another season, number and rink in the record: only owner and address of the row named
    // by the key change.
    RegisteredNodeDataRec other = record;
    other.rgnSeason = 2099;
    other.rgnNodeNr = 8;
    std::strcpy(other.rgnIcerinkID, RINK_B.c_str());
    std::strcpy(other.rgnComputerOwner, "New owner");
    std::strcpy(other.rgnOwnerEmail, "new@rink");
    ASSERT_FALSE(control->modifyRecord(set.get(), &other, row, 0, err)) << err;
    EXPECT_EQ(db.rows("SELECT * FROM tblregisterednodes ORDER BY rgnNodeNr"),
              (std::vector<std::string>{"2007|7|" + RINK_A + "|New owner|new@rink",
                                        "2007|8|0|No \"rink\" \\ PC|x'y@z"}));

    // No row for a key: 1054, the record left as it was.
    RegisteredNodeDataRec kept = record;
    EXPECT_TRUE(control->getRecordFromHandle(&record, 2008, 7, err));
    EXPECT_EQ(err, TOVO_ERR_NODE_NOT_FOUND);
    EXPECT_EQ(std::memcmp(&kept, &record, sizeof record), 0);

    // A key registered twice is refused by the database.
    RegisteredNodeDataRec twice;
    control->initNewDataRec(&twice);
    twice.rgnSeason = 2007;
    twice.rgnNodeNr = 7;
    EXPECT_TRUE(control->createNewRecord(&twice, 0, err));
    EXPECT_EQ(err, 5);
}
