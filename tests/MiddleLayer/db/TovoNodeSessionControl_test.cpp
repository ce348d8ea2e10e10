/*
 * Tests the node control against a real database: storing and listing nodes, tying them to
 * registrations, dumping them, and taking over an imported table from the temporary one. The
 * fixture adds two rinks and offers helpers that build a record, store it, fetch the list and read
 * the raw rows. A test sets the kernel's identity when role, node number or rink matter, fills the
 * temporary table, calls duplicateFromTemp and then compares table, configuration and role. The
 * control's calls return false on success and put a code in err; icerinkExists is different and
 * returns true when it finds something.
 */
#include "db/TovoNodeSessionControl.h"

#include "db/TovoClientSession.h"
#include "db/TovoConfig.h"
#include "db/TovoKernel.h"
#include "db/TovoListSets.h"
#include "db/TovoRegisteredNodeSessionControl.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableManager.h"
#include "files/TovoGz.h"
#include "support/RecordControlTest.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Two ice rinks with record IDs as the kernel makes them; rink B sorts first by code.
const std::string RINK_A = std::to_string(24117441LL << 32 | 77);
// The LL suffix makes the shift 64 bits wide, and << binds tighter than |, so 78 ends up in the
// low half. By ID rink A comes first, by code rink B does; this lets the tests tell the two orders
// apart.
const std::string RINK_B = std::to_string(24117441LL << 32 | 78);

class NodeTest : public tovotest::RecordControlTest {
protected:
    void SetUp() override
    {
        RecordControlTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so the failure has to be
        // asked for here before anything is bound.
        if (HasFatalFailure()) return;
        bind(*nodes);
        bind(*owner->registeredNodes);
        tovotest::TestData(db).add({tovotest::RinkRow(tovotest::Sql(RINK_A)).code("THF").name("Thialf"),
                                    tovotest::RinkRow(tovotest::Sql(RINK_B)).code("A").name("Alkmaar")});
    }

    // The kernel's identity and the installation record read from it, as at session start.
    void identity(int role, int nodeNr, const std::string& rink)
    {
        setIdentity({2007, role, uint32_t(nodeNr), std::stoll(rink)});
    }
    // Reads the role back through the session, so a test can compare the stored role with the copy
    // held in owner->getDB().
    int kernelRole()
    {
        TovoInstanceInfoStruct info;
        readInstanceInfo(session.get(), &info);
        return info.dbRole;
    }

    // The record is initialised first, so that the generation and the last import have their
    // starting values; the key and numbers are then set over it. The default range, 0 to 91999, is
    // the one initNewDataRec gives as well.
    NodeDataRec node(const std::string& rink, int nr, int zzMin = 0, int zzMax = 91999)
    {
        NodeDataRec r;
        nodes->initNewDataRec(&r);
        std::strcpy(r.nodIcerinkID, rink.c_str());
        r.nodSeason = 2007;
        r.nodNr = nr;
        r.nodZZmin = zzMin;
        r.nodZZmax = zzMax;
        return r;
    }
    // Takes the record by value because createNewRecord wants a pointer it may write through. The
    // ASSERT ends this helper only; the calling test goes on after a failure.
    void create(NodeDataRec r)
    {
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = -1;
        ASSERT_FALSE(nodes->createNewRecord(handle, &r, 0, err)) << err;
        EXPECT_STREQ(handle, r.nodIcerinkID);
    }
    // Hands the set over to the caller, who owns it from then on. EXPECT is used because gtest's
    // ASSERT macros need a function that returns void.
    std::unique_ptr<TovoResultSet> list()
    {
        TovoResultSet* set = nullptr;
        int count = -1, err = -1;
        char none[1] = "";
        EXPECT_FALSE(nodes->getList(&set, count, 3, err, none, none));
        EXPECT_EQ(count, set->getRowCount());
        return std::unique_ptr<TovoResultSet>(set);
    }
    // Gives each row as its columns joined by '|': rink, season, number, generation, lowest and
    // highest ZZ number, last import. Sorted by ID, so rink A stands first here, while the
    // control's list has it second.
    std::vector<std::string> rows(const std::string& table = "tblnodes")
    {
        return db.rows("SELECT * FROM " + table + " ORDER BY nodIcerinkID");
    }
    std::string tmp() const { return RecordControlTest::tmp("tblnodes"); }

    // Set when the fixture is constructed, after its base class, so the owner must exist by then;
    // SetUp already uses this pointer.
    TovoNodeSessionControl* nodes = owner->nodes;
};

} // namespace

// ---------------------------------------------------------------------------------------
// Records and lists

TEST_F(NodeTest, TheCentralInstallationsOwnNodeIsNamedInTheList)
{
    // Key 0: it serves no ice rink, and the ranges given to the rinks keep clear of its own.
    create(node(RINK_A, 12, 5000, 5999));
    create(node(TOVO_CENTRAL_NODE_KEY, 1, TOVO_CENTRAL_ZZMIN, TOVO_CENTRAL_ZZMAX));
    auto set = list();
    ASSERT_EQ(set->getRowCount(), 2);
    char line[TOVO_NODE_LINE_SIZE];
    int err = -1;
    // Row 0, although it was created last: the node without a rink has no code and sorts before
    // "THF".
    ASSERT_FALSE(nodes->getListInfo(set.get(), line, 0, 0, err));
    // The three leading blanks are an empty code of two places and its separator. The name has 21
    // characters and 44 blanks fill it to 65, as with the rinks.
    EXPECT_EQ(std::string(line), "   CENTRAL (no ice rink)" + std::string(44, ' ') + " 1");
    NodeDataRec read{};
    ASSERT_FALSE(nodes->getRecord(set.get(), &read, 0, 0, err)) << err;
    // Key 0 comes back as empty text and not as "0".
    EXPECT_STREQ(read.nodIcerinkID, "");
    // The range begins directly above 91999, the highest number a new node record gets.
    EXPECT_EQ(read.nodZZmin, 92000);
    EXPECT_EQ(read.nodZZmax, 99999);
}


TEST_F(NodeTest, NodesAreStoredUnderTheirRinkAndListedByRinkCode)
{
    NodeDataRec fresh;
    // The pattern makes a field that initNewDataRec leaves untouched show up as a wrong value
    // instead of a lucky zero.
    std::memset(&fresh, 0x5A, sizeof fresh);
    nodes->initNewDataRec(&fresh);
    EXPECT_STREQ(fresh.nodIcerinkID, "");
    EXPECT_EQ(fresh.nodNr, 0);
    EXPECT_EQ(fresh.nodZZmin, 0);
    EXPECT_EQ(fresh.nodZZmax, 91999);

    create(node(RINK_A, 12, 5000, 5999));
    create(node(RINK_B, 7));
    EXPECT_EQ(rows(), (std::vector<std::string>{RINK_A + "|2007|12|0|5000|5999|0",
                                                RINK_B + "|2007|7|0|0|91999|0"}));

    auto set = list();
    ASSERT_EQ(set->getRowCount(), 2);
    char line[TOVO_NODE_LINE_SIZE];
    int err = -1;
    ASSERT_FALSE(nodes->getListInfo(set.get(), line, 0, 5, err));
    EXPECT_EQ(err, 0);
    // The code left-padded to two places, the name padded to 65.
    EXPECT_EQ(std::string(line), " A " + std::string("Alkmaar") + std::string(58, ' ') + " 7");
    ASSERT_FALSE(nodes->getListInfo(set.get(), line, 1, 0, err));
    EXPECT_EQ(std::string(line), "THF Thialf" + std::string(59, ' ') + " 12");

    char handle[TOVO_HANDLE_SIZE] = {};
    // The handle is the rink's key. Rink A was created first but is row 1, and looking its handle
    // up leads back to that same row.
    ASSERT_FALSE(nodes->getHandle(set.get(), handle, 1, err));
    EXPECT_EQ(handle, RINK_A);
    EXPECT_EQ(nodes->getIndexOfHandle(set.get(), handle, err), 1);
    EXPECT_EQ(err, 0);

    NodeDataRec read{};
    ASSERT_FALSE(nodes->getRecord(set.get(), &read, 1, 0, err));
    EXPECT_EQ(read.nodIcerinkID, RINK_A);
    EXPECT_EQ(read.nodNr, 12);
    EXPECT_EQ(read.nodZZmin, 5000);
    EXPECT_EQ(read.nodZZmax, 5999);

    char byHandle[TOVO_NODE_LINE_SIZE];
    // The call takes a char pointer without const, so it gets a copy it could write to.
    std::string rinkA = RINK_A;
    ASSERT_FALSE(nodes->getListInfoFromHandle(byHandle, rinkA.data(), 0, err));
    EXPECT_EQ(std::string(byHandle), "THF Thialf" + std::string(59, ' ') + " 12");

    // A rink's key is stored with its node's other columns; a second node for it is refused.
    NodeDataRec twice = node(RINK_A, 99);
    char out[TOVO_HANDLE_SIZE] = {};
    EXPECT_TRUE(nodes->createNewRecord(out, &twice, 0, err));
    EXPECT_EQ(err, 5);
}

TEST_F(NodeTest, ModifyKeepsTheKeyAndDeleteRemovesTheRow)
{
    create(node(RINK_A, 12));
    create(node(RINK_B, 7));
    auto set = list();
    int err = -1;
    // Row 1 of the list is rink A, while the record names rink B. The row to change is found by
    // the list's key, and the key in the record is ignored: A gets number 13 and B stays as it is.
    NodeDataRec changed = node(RINK_B /* another rink: the key must not move */, 13, 100, 200);
    changed.nodSeason = 2008;
    changed.nodMaxGeneration = 44;
    changed.nodLastImport = 746000;
    ASSERT_FALSE(nodes->modifyRecord(set.get(), &changed, 1, 0, err)) << err;
    EXPECT_EQ(rows(), (std::vector<std::string>{RINK_A + "|2008|13|44|100|200|746000",
                                                RINK_B + "|2007|7|0|0|91999|0"}));

    // Row 0 is rink B. The set still has that row afterwards, so the failing getRecord below shows
    // that the record is read from the database and not from the list.
    ASSERT_FALSE(nodes->deleteRecord(set.get(), 0, err));
    EXPECT_EQ(rows(), (std::vector<std::string>{RINK_A + "|2008|13|44|100|200|746000"}));

    // Reading a node that is gone: 1054, by row and by handle.
    NodeDataRec read{};
    EXPECT_TRUE(nodes->getRecord(set.get(), &read, 0, 0, err));
    EXPECT_EQ(err, TOVO_ERR_NODE_NOT_FOUND);
    // Filled beforehand to prove that a failed call empties the text and does not leave the
    // previous line in it.
    char line[TOVO_NODE_LINE_SIZE] = "old";
    std::string rinkB = RINK_B;
    EXPECT_TRUE(nodes->getListInfoFromHandle(line, rinkB.data(), 0, err));
    EXPECT_EQ(err, TOVO_ERR_NODE_NOT_FOUND);
    EXPECT_STREQ(line, "");
    // Rink B itself was added in SetUp and only its node was deleted, so the answer depends on the
    // node table and not on the table of rinks.
    EXPECT_FALSE(nodes->icerinkExists(rinkB.data(), err));
    std::string rinkA = RINK_A;
    EXPECT_TRUE(nodes->icerinkExists(rinkA.data(), err));
    EXPECT_EQ(err, 0);
}

// ---------------------------------------------------------------------------------------
// Registrations

TEST_F(NodeTest, SetRegistrationCreatesOrUpdatesTheRinksNode)
{
    db.exec("INSERT INTO tblregisterednodes VALUES (2008, 31, " + RINK_A + ", 'Rink PC', 'pc@rink')");
    RegisteredNodeDataRec registration{};
    registration.rgnSeason = 2008;
    registration.rgnNodeNr = 31;
    int err = -1;
    std::string rinkA = RINK_A;
    // A rink without node: the row is made for it, with nothing but the registration in it.
    ASSERT_FALSE(nodes->setRegistration(rinkA.data(), &registration, err)) << err;
    EXPECT_EQ(rows(), (std::vector<std::string>{RINK_A + "|2008|31|0|0|0|0"}));

    // An existing node keeps its other columns.
    db.exec("UPDATE tblnodes SET nodZZmin = 5000, nodZZmax = 5999, nodMaxGeneration = 8");
    registration.rgnNodeNr = 32;
    // Number 32 has no row among the registrations, yet the node takes it: setRegistration does
    // not check that the registration exists.
    ASSERT_FALSE(nodes->setRegistration(rinkA.data(), &registration, err));
    EXPECT_EQ(rows(), (std::vector<std::string>{RINK_A + "|2008|32|8|5000|5999|0"}));

    // The node with its registration; a node whose registration is missing: 1054.
    NodeDataRec read{};
    RegisteredNodeDataRec reg{};
    EXPECT_TRUE(nodes->getRecordFromHandle(&read, &reg, rinkA.data(), 0, err));
    EXPECT_EQ(err, TOVO_ERR_NODE_NOT_FOUND);
    // The node record is filled although the call fails, because the node is found and only its
    // registration is missing.
    EXPECT_EQ(read.nodNr, 32);
    registration.rgnNodeNr = 31;
    ASSERT_FALSE(nodes->setRegistration(rinkA.data(), &registration, err));
    ASSERT_FALSE(nodes->getRecordFromHandle(&read, &reg, rinkA.data(), 0, err)) << err;
    EXPECT_EQ(read.nodNr, 31);
    EXPECT_EQ(reg.rgnNodeNr, 31);
    EXPECT_STREQ(reg.rgnComputerOwner, "Rink PC");
    EXPECT_EQ(reg.rgnIcerinkID, RINK_A);
    std::string rinkB = RINK_B;
    EXPECT_TRUE(nodes->getRecordFromHandle(&read, &reg, rinkB.data(), 0, err));
    EXPECT_EQ(err, TOVO_ERR_NODE_NOT_FOUND);
}

// ---------------------------------------------------------------------------------------
// Exchange

TEST_F(NodeTest, ResetGenerationOfOneNodeOrOfAll)
{
    create(node(RINK_A, 12));
    create(node(RINK_B, 7));
    db.exec("UPDATE tblnodes SET nodMaxGeneration = 9");
    int err = -1;
    std::string rinkA = RINK_A;
    ASSERT_FALSE(nodes->resetNodesMaxGeneration(err, rinkA.data()));
    EXPECT_EQ(db.scalar("SELECT GROUP_CONCAT(nodMaxGeneration ORDER BY nodIcerinkID) FROM tblnodes"), "0,9");
    char empty[1] = "";
    // An empty key and a null key both mean all nodes. The generation is set back to 9 in between,
    // so that the null call has something to reset.
    ASSERT_FALSE(nodes->resetNodesMaxGeneration(err, empty));
    EXPECT_EQ(db.scalar("SELECT GROUP_CONCAT(nodMaxGeneration) FROM tblnodes"), "0,0");
    db.exec("UPDATE tblnodes SET nodMaxGeneration = 9");
    ASSERT_FALSE(nodes->resetNodesMaxGeneration(err, nullptr));
    EXPECT_EQ(db.scalar("SELECT GROUP_CONCAT(nodMaxGeneration) FROM tblnodes"), "0,0");
}

TEST_F(NodeTest, WriteToFileDumpsEveryNodeUnderItsTableId)
{
    create(node(RINK_A, 12, 5000, 5999));
    tovotest::TempDir dir;
    std::string path = dir.file("nodes.gz");
    tovogz::gzFile file = tovogz::gzopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    int err = -1;
    EXPECT_FALSE(nodes->writeToFile(file, err));
    EXPECT_EQ(err, 0);
    // Closing writes out what the compressor still holds; the file has to be complete before it is
    // opened for reading.
    ASSERT_EQ(tovogz::gzclose(file), 0);
    file = tovogz::gzopen(path.c_str(), "rb");
    std::vector<std::string> lines;
    char line[512];
    while (tovogz::gzgets(file, line, sizeof line)) lines.push_back(line);
    tovogz::gzclose(file);
    // The dump starts with an escape character, the word TABLE and the table's id, then come the
    // column names and one line for each node, separated by tabs. The escape \x1b ends before the
    // T because T is no hex digit.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "\x1bTABLE\t1114112\n",
                         "nodIcerinkID\tnodSeason\tnodNr\tnodMaxGeneration\tnodZZmin\tnodZZmax\tnodLastImport\n",
                         RINK_A + "\t2007\t12\t0\t5000\t5999\t0\n"}));
}

TEST_F(NodeTest, TakeOverIsRefusedOnTheCentralDatabase)
{
    create(node(RINK_A, 12));
    db.exec("INSERT INTO " + tmp() + " (nodIcerinkID, nodNr) VALUES (" + RINK_B + ", 3)");
    int err = -1;
    // The identity given by the base fixture is left in place. The temporary row names another
    // rink, so any copying would show in the rows below.
    EXPECT_TRUE(nodes->duplicateFromTemp(err));
    EXPECT_EQ(rows(), (std::vector<std::string>{RINK_A + "|2007|12|0|0|91999|0"}));
}

TEST_F(NodeTest, HomeInstallationAllowsEveryZZNumberAndKeepsItsTable)
{
    identity(DBROLE_NONE, 5, "0");
    create(node(RINK_A, 12));
    db.exec("INSERT INTO " + tmp() + " (nodIcerinkID, nodNr) VALUES (" + RINK_B + ", 3)");
    int err = -1;
    // Counts as success although nothing is copied: the row for rink B stays in the temporary
    // table, and the allowed range becomes 1 to 99999.
    EXPECT_FALSE(nodes->duplicateFromTemp(err));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(config->getInt("minAllowedZZ", -1), 1);
    EXPECT_EQ(config->getInt("maxAllowedZZ", -1), 99999);
    EXPECT_EQ(rows(), (std::vector<std::string>{RINK_A + "|2007|12|0|0|91999|0"}));
}

TEST_F(NodeTest, TakeOverClampsTheChosenZZRangeIntoTheAllowedOne)
{
    struct Case {
        int minZZ, maxZZ;
        int expectMin, expectMax;
    };
    const Case cases[] = {
        {100, 9000, 5000, 5999},    // wider: cut to the allowed range
        {7000, 8000, 5999, 5999},   // wholly above: both at the allowed maximum
        {10, 20, 5000, 5000},       // wholly below: both at the allowed minimum
        {5100, 5200, 5100, 5200},   // inside: kept
    };
    identity(DBROLE_ICERINK, 12, RINK_A);
    db.exec("INSERT INTO " + tmp() + " VALUES (" + RINK_A + ", 2007, 12, 4, 5000, 5999, 0)");
    // The temporary row survives a take-over, so the same one serves all four cases. The first
    // gives 100 -> 5000 and 9000 -> 5999: both ends are limited separately, and the minimum never
    // passes the maximum.
    for (const Case& c : cases) {
        config->setInt(c.minZZ, "minZZ");
        config->setInt(c.maxZZ, "maxZZ");
        int err = -1;
        ASSERT_FALSE(nodes->duplicateFromTemp(err)) << err;
        EXPECT_EQ(config->getInt("minAllowedZZ", -1), 5000);
        EXPECT_EQ(config->getInt("maxAllowedZZ", -1), 5999);
        EXPECT_EQ(config->getInt("minZZ", -1), c.expectMin) << c.minZZ << "-" << c.maxZZ;
        EXPECT_EQ(config->getInt("maxZZ", -1), c.expectMax) << c.minZZ << "-" << c.maxZZ;
    }
    // The imported row for the own rink has number 12, the same as the kernel's, so the role
    // stays.
    EXPECT_EQ(kernelRole(), DBROLE_ICERINK);
}

TEST_F(NodeTest, ARangeNotSetByHandIsTheNodesWholeRangeAndFollowsIt)
{
    identity(DBROLE_ICERINK, 12, RINK_A);
    db.exec("INSERT INTO " + tmp() + " VALUES (" + RINK_A + ", 2007, 12, 4, 90000, 90999, 0)");
    // The ASSERT inside leaves the lambda only, so a failed take-over does not stop the calls that
    // follow.
    auto takeOver = [&](int expectMin, int expectMax) {
        int err = -1;
        ASSERT_FALSE(nodes->duplicateFromTemp(err)) << err;
        EXPECT_EQ(config->getInt("minZZ", -1), expectMin);
        EXPECT_EQ(config->getInt("maxZZ", -1), expectMax);
    };
    // A new installation (never set: 0 to 0) gets the node's range, not its lowest number.
    takeOver(90000, 90999);
    // The central office widens the node's range: the installation follows.
    db.exec("UPDATE " + tmp() + " SET nodZZmax = 91999");
    // The configured range was 90000 to 90999, exactly the node's old range, so it counts as not
    // set by hand. Limiting alone would have kept 90999 as the maximum.
    takeOver(90000, 91999);
    // A range of its own stays, inside the node's.
    config->setInt(90500, "minZZ");
    config->setInt(90600, "maxZZ");
    db.exec("UPDATE " + tmp() + " SET nodZZmin = 90550");
    // 90500 now lies below the node's new minimum and is raised to 90550; 90600 is still inside
    // and is kept.
    takeOver(90550, 90600);
}

TEST_F(NodeTest, TakeOverReplacesTheTableAndTheRoleFollowsTheOwnNode)
{
    // An ice-rink database that is no longer its rink's node drops to role 0.
    identity(DBROLE_ICERINK, 12, RINK_A);
    create(node(RINK_A, 12));
    create(node(RINK_B, 7));
    db.exec("INSERT INTO " + tmp() + " VALUES (" + RINK_A + ", 2008, 13, 0, 1, 2, 0)");
    int err = -1;
    ASSERT_FALSE(nodes->duplicateFromTemp(err)) << err;
    EXPECT_EQ(rows(), (std::vector<std::string>{RINK_A + "|2008|13|0|1|2|0"}));
    // The kernel has number 12, but the imported row gives the rink to node 13, so the role is
    // dropped, both in the database and in the copy in memory.
    EXPECT_EQ(kernelRole(), DBROLE_NONE);
    EXPECT_EQ(owner->getDB()->dbRole, DBROLE_NONE);

    // A database without role whose number is its rink's node becomes an ice-rink database.
    identity(DBROLE_NONE, 13, RINK_A);
    ASSERT_FALSE(nodes->duplicateFromTemp(err)) << err;
    EXPECT_EQ(kernelRole(), DBROLE_ICERINK);
    EXPECT_EQ(owner->getDB()->dbRole, DBROLE_ICERINK);

    // The own rink missing from the imported table: true, the table replaced all the same.
    db.exec("UPDATE " + tmp() + " SET nodIcerinkID = " + RINK_B);
    EXPECT_TRUE(nodes->duplicateFromTemp(err));
    EXPECT_EQ(err, TOVO_ERR_NODE_NOT_FOUND);
    EXPECT_EQ(rows(), (std::vector<std::string>{RINK_B + "|2008|13|0|1|2|0"}));
    // Without a row for the own rink there is nothing to judge the role by, so it stays, even
    // though the call reports an error.
    EXPECT_EQ(kernelRole(), DBROLE_ICERINK);
}

TEST_F(NodeTest, FailedTakeOverLeavesTheLiveTableAsItWas)
{
    identity(DBROLE_ICERINK, 12, RINK_A);
    create(node(RINK_A, 12, 5000, 5999));
    create(node(RINK_B, 7));
    std::vector<std::string> before = rows();
    config->setInt(100, "minZZ");
    // The temporary table is missing, so the copy after the delete is refused.
    db.exec("DROP TABLE " + tmp());
    int err = -1;
    EXPECT_TRUE(nodes->duplicateFromTemp(err));
    EXPECT_EQ(err, 5);
    // The rows deleted before the failed copy are back, so delete and copy succeed or fail
    // together. The configured range and the role are untouched as well.
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(config->getInt("minZZ", -1), 100);
    EXPECT_EQ(kernelRole(), DBROLE_ICERINK);
}
