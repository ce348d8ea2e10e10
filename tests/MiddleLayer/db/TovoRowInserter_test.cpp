#include "db/TovoRowInserter.h"

#include "db/SqlEngine.h"
#include "support/RecordControlTest.h"

#include <memory>
#include <string>
#include <vector>

namespace {

class RowInserterTest : public tovotest::RecordControlTest {
protected:
    static std::string row(int id, const std::string& name)
    {
        std::string r = "(\"" + std::to_string(id) + "\",";
        sqlAppendQuotedValue(r, name.c_str());
        return r + ")";
    }
};

} // namespace

TEST_F(RowInserterTest, RowsGoInStatementsThatStayWithinTheLimit)
{
    // Room for a few rows per statement besides its head.
    const size_t limit = 256 + 12 + 100;
    TovoRowInserter inserter(session.get(), TBL_AREAS, "areID,areAreaName", limit);
    std::vector<std::string> expected;
    int err = -1;
    for (int id = 1; id <= 40; ++id) {
        std::string name = "Area \"" + std::to_string(id) + "\\";
        ASSERT_FALSE(inserter.add(row(id, name), err)) << err;
        expected.push_back(std::to_string(id) + "|" + name);
    }
    ASSERT_FALSE(inserter.finish(err)) << err;
    EXPECT_EQ(db.rows("SELECT areID, areAreaName FROM tblareas ORDER BY areID"), expected);
    // 40 rows of about 20 characters in statements with room for 100: four or five a statement.
    EXPECT_GE(inserter.statements(), 8);
    EXPECT_LE(inserter.statements(), 10);

    // A row longer than the limit goes alone; nothing gathered is sent twice.
    EXPECT_FALSE(inserter.add(row(41, std::string(200, 'x')), err));
    EXPECT_FALSE(inserter.add(row(42, "short"), err));
    EXPECT_FALSE(inserter.finish(err));
    EXPECT_FALSE(inserter.finish(err));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblareas"), "42");
}

TEST_F(RowInserterTest, ARefusedStatementIsReported)
{
    db.exec("INSERT INTO tblareas (areID) VALUES (2)");
    TovoRowInserter inserter(session.get(), TBL_AREAS, "areID,areAreaName", size_t(1) << 20);
    int err = -1;
    EXPECT_FALSE(inserter.add(row(1, "one"), err));
    EXPECT_FALSE(inserter.add(row(2, "two"), err));
    EXPECT_TRUE(inserter.finish(err));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    EXPECT_NE(log().find("SQL Insert failed: 1062"), std::string::npos);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblareas"), "1");
}

TEST_F(RowInserterTest, TheLimitIsTheServersPacketSize)
{
    EXPECT_EQ(std::to_string(sqlMaxStatementSize(session.get())), db.scalar("SELECT @@max_allowed_packet"));
    EXPECT_EQ(sqlMaxStatementSize(nullptr), size_t(1) << 20);
}
