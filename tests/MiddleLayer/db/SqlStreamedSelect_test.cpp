// Streamed sets: what a SqlStreamedSelect asks for, and table sections written as the rows come,
// including rows that break off and a writer that fails part-way.
#include "db/SqlStreamedSelect.h"

#include "db/SqlEngine.h"
#include "db/TovoLineWriter.h"
#include "db/TovoListSets.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "support/TestSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Collects the lines written; refuses the line numbered failAt (0 is the tag line).
struct Lines : TovoLineWriter {
    bool writeLine(const char* text, size_t length) override
    {
        if (count++ == failAt) return true;
        written.append(text, length);
        return false;
    }
    std::string written;
    int count = 0;
    int failAt = -1;
};

class StreamedSelectTest : public tovotest::SessionTest {
protected:
    StreamedSelectTest() : SessionTest("streamed") {}

    void SetUp() override
    {
        SessionTest::SetUp();
        // Values that need escaping, a NULL, and enough rows that a stream is still open when a
        // writer fails early.
        db.exec("INSERT INTO tblareas (areID, areAreaCode, areRegionCode, areAreaName) VALUES "
                "(1, 'tab\\there', NULL, 'back\\\\slash'), (2, 'zero\\0byte', 'R', 'cr\\rlf\\nend')");
        db.exec("INSERT INTO tblareas (areID, areAreaCode, areAreaName) "
                "SELECT 2 + seq, CONCAT('A', seq), REPEAT('x', 500) FROM seq_1_to_2000");
    }

    std::unique_ptr<TovoAreaListSet> areas()
    {
        int err = -1;
        auto set = std::make_unique<TovoAreaListSet>(
            sqlSelectTables(session.get(), err, "*", TBL_AREAS, nullptr, nullptr, "areID"));
        EXPECT_EQ(err, 0);
        return set;
    }
};

} // namespace

TEST_F(StreamedSelectTest, OnlyTheFirstSelectOfTheScopeStreamsAndItsSectionIsTheStoredOne)
{
    Lines stored;
    ASSERT_FALSE(areas()->dumpToFile(static_cast<TovoLineWriter*>(&stored), TBL_AREAS, "X"));
    Lines streamed;
    {
        SqlStreamedSelect scope;
        auto first = areas();
        EXPECT_TRUE(first->baseSet->streamed);
        EXPECT_EQ(first->getRowCount(), 0) << "a stream has no rows to read by number";
        ASSERT_FALSE(first->dumpToFile(static_cast<TovoLineWriter*>(&streamed), TBL_AREAS, "X"));
        first.reset();
        EXPECT_FALSE(areas()->baseSet->streamed);
    }
    EXPECT_EQ(streamed.written, stored.written);
    EXPECT_EQ(stored.count, 2 + 2002);

    { SqlStreamedSelect unused; }
    EXPECT_FALSE(areas()->baseSet->streamed) << "a request nobody took ends with its scope";
}

TEST_F(StreamedSelectTest, RowsThatBreakOffFailTheSectionAndLeaveTheSessionUsable)
{
    // The subquery fails only when the third row is sent, after two rows went out.
    Lines lines;
    int err = -1;
    EXPECT_TRUE(recordWriteToFile(static_cast<TovoLineWriter*>(&lines), TBL_AREAS, nullptr, err, [&](int& e) {
        return static_cast<TovoResultSet*>(new TovoAreaListSet(sqlSelectTables(
            session.get(), e, "areID, IF(areID = 3, (SELECT 1 UNION SELECT 2), areAreaCode) AS areAreaCode",
            TBL_AREAS, nullptr, nullptr, "areID")));
    }));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    EXPECT_EQ(lines.count, 4) << "tag, names and the two rows before the break";
    EXPECT_NE(log().find("SQL Select failed: 1242"), std::string::npos);
    EXPECT_EQ(areas()->getRowCount(), 2002);
}

TEST_F(StreamedSelectTest, AWriterThatFailsPartWayLeavesTheConnectionInStep)
{
    Lines lines;
    lines.failAt = 3;   // the second row
    int err = -1;
    EXPECT_TRUE(recordWriteToFile(static_cast<TovoLineWriter*>(&lines), TBL_AREAS, nullptr, err, [&](int& e) {
        return static_cast<TovoResultSet*>(selectAreaListSet(session.get(), e, nullptr, nullptr, nullptr));
    }));
    EXPECT_EQ(err, TOVO_ERR_FILE);
    // The rows still on their way were read off; the next statement runs as usual.
    EXPECT_EQ(areas()->getRowCount(), 2002);
}
