// A foreign handle in a record (the country of an area, the country and area of a rink, the rink
// of a registered node) must be a record ID in decimal: anything else is refused with 1004 and
// nothing is written; "" and "0" still mean none.
#include "db/TovoFieldMap.h"
#include "db/TovoKernel.h"
#include "db/TovoRegisteredNodeSessionControl.h"
#include "masterdata/TovoAreaSessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"
#include "support/RecordControlTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

class ForeignHandleTest : public tovotest::RecordControlTest {
protected:
    void SetUp() override
    {
        RecordControlTest::SetUp();
        // A fatal failure in the base SetUp leaves just that function, so without this check the
        // lines below would go on with a session that may not exist.
        if (HasFatalFailure()) return;
        bind(areas);
        bind(rinks);
        registered.setSession(session.get(), nullptr);
    }

    TovoAreaSessionControl areas;
    TovoIcerinkSessionControl rinks{nullptr};
    TovoRegisteredNodeSessionControl registered;
};

// Each text defeats a lenient number parser: one that stops at the first odd character reads
// "12abc" as 12 and "1e3" as 1, one that skips blanks accepts " 37", and the 23 digits overflow 64
// bits.
const char* const BAD[] = {"12abc", "abc", "1e3", "12345678901234567890123", "-37", " 37"};

} // namespace

TEST_F(ForeignHandleTest, AreasRefuseACountryThatIsNoRecordId)
{
    AreaDataRec area{};
    std::strcpy(area.areAreaCode, "NH");
    std::strcpy(area.areAreaName, "Noord-Holland");
    int err = -1;
    for (const char* bad : BAD) {
        SCOPED_TRACE(bad);
        std::strcpy(area.areCountryID, bad);
        // The pointer starts as null and must stay so, since a refused create has no list to hand
        // out.
        TovoResultSet* set = nullptr;
        EXPECT_TRUE(areas.createNewRecord(&set, &area, 0, err));
        EXPECT_EQ(err, TOVO_ERR_BAD_HANDLE);
        EXPECT_EQ(set, nullptr);
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblareas"), "0");
    EXPECT_NE(log().find("Bad handle: areCountryID names no record, not stored."), std::string::npos);

    // None, then a real country: stored; a change to a bad one leaves the row as it was.
    std::strcpy(area.areCountryID, "");
    // The caller chooses this ID, so the final query can expect row 41.
    char key[TOVO_HANDLE_SIZE] = "41";
    ASSERT_FALSE(areas.createNewRecordFromHandle(key, &area, 0, err)) << err;
    // The test creates no country 37, yet the change is accepted: the check concerns the form of
    // the handle, not whether the country exists.
    std::strcpy(area.areCountryID, "37");
    ASSERT_FALSE(areas.modifyRecord(key, &area, 0, err)) << err;
    std::strcpy(area.areCountryID, "37x");
    EXPECT_TRUE(areas.modifyRecord(key, &area, 0, err));
    EXPECT_EQ(err, TOVO_ERR_BAD_HANDLE);
    EXPECT_EQ(db.rows("SELECT areID, areCountryID FROM tblareas"), std::vector<std::string>{"41|37"});
}

TEST_F(ForeignHandleTest, RinksRefuseACountryOrAreaThatIsNoRecordId)
{
    IcerinkDataRec rink{};
    std::strcpy(rink.irkIcerinkCode, "HEE");
    std::strcpy(rink.irkCountryID, "37");
    // "0" means no area and is stored as 0, giving "37|0" as the state that the refused calls must
    // preserve.
    std::strcpy(rink.irkAreaID, "0");
    char handle[TOVO_HANDLE_SIZE] = {};
    int err = -1;
    ASSERT_FALSE(rinks.createNewRecord(handle, &rink, 0, err)) << err;
    const std::string before = db.rows("SELECT irkCountryID, irkAreaID FROM tblicerinks")[0];
    EXPECT_EQ(before, "37|0");

    for (const char* bad : BAD) {
        SCOPED_TRACE(bad);
        // Starting again from the good rink leaves one bad field at a time, so the area check and
        // the country check are proved separately, one by a change and the other by a create.
        IcerinkDataRec changed = rink;
        std::strcpy(changed.irkAreaID, bad);
        EXPECT_TRUE(rinks.modifyRecord(handle, &changed, 0, err));
        EXPECT_EQ(err, TOVO_ERR_BAD_HANDLE);
        changed = rink;
        std::strcpy(changed.irkCountryID, bad);
        char other[TOVO_HANDLE_SIZE] = {};
        EXPECT_TRUE(rinks.createNewRecord(other, &changed, 0, err));
        EXPECT_EQ(err, TOVO_ERR_BAD_HANDLE);
    }
    // A single unchanged row shows both that no change got through and that no second rink was
    // stored.
    EXPECT_EQ(db.rows("SELECT irkCountryID, irkAreaID FROM tblicerinks"), std::vector<std::string>{before});
}

TEST_F(ForeignHandleTest, RegistrationsRefuseARinkThatIsNoRecordId)
{
    RegisteredNodeDataRec node{};
    node.rgnSeason = 2007;
    node.rgnNodeNr = 4;
    std::strcpy(node.rgnComputerOwner, "PC");
    int err = -1;
    for (const char* bad : BAD) {
        SCOPED_TRACE(bad);
        // The rink handle is the one field that varies; season, node number and owner stay valid,
        // so the refusal must come from the handle.
        std::strcpy(node.rgnIcerinkID, bad);
        EXPECT_TRUE(registered.createNewRecord(&node, 0, err));
        EXPECT_EQ(err, TOVO_ERR_BAD_HANDLE);
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblregisterednodes"), "0");
    std::strcpy(node.rgnIcerinkID, "");
    ASSERT_FALSE(registered.createNewRecord(&node, 0, err)) << err;
    // The empty handle is stored as the number 0, the same value that "0" stands for.
    EXPECT_EQ(db.rows("SELECT rgnIcerinkID FROM tblregisterednodes"), std::vector<std::string>{"0"});
}
