#include "db/TovoRowInserter.h"

#include "db/SqlEngine.h"
#include "db/TovoListSets.h"
#include "support/RecordControlTest.h"

#include <string>
#include <vector>

namespace {

class RowInserterTest : public tovotest::RecordControlTest {};

// A user row as the writer's values: the key, then the full name.
struct UserRow {
    int id;
    std::string fullname;
};

struct WriteCase {
    const char* name;
    TovoRowWrite how;
    bool sync;                     // the table's sync columns kept by the writer
    const char* before;            // rows in place first ("" none)
    std::vector<UserRow> rows;
    size_t maxStatement;           // 0 the server's longest
    int refusedFrom;               // index of the first row refused, -1 none
    std::vector<std::string> after;   // id|fullname|sync age|generation
    int statements;
    long long affected;            // -1 not looked at
};

} // namespace

TEST_F(RowInserterTest, WritesRowsByKeyInStatementsOfTheLengthGiven)
{
    // The head of an insert of these columns is 256 and the column list (46); the rest is
    // room for rows: three rows of about 27 characters in 100.
    const size_t small = 256 + 46 + 100;
    std::vector<UserRow> forty;
    std::vector<std::string> fortyAfter;
    for (int id = 1; id <= 40; ++id) {
        // Quotes and backslashes go in as they are.
        forty.push_back({id, "User \"" + std::to_string(id) + "\\"});
        fortyAfter.push_back(std::to_string(id) + "|User \"" + std::to_string(id) + "\\|0|0");
    }
    // Room for two short rows (17 characters); one longer than the room goes alone.
    std::vector<UserRow> longOne = {{1, "a"}, {2, std::string(25, 'x')}, {3, "c"}, {4, "d"}};
    const char* three = "INSERT INTO tblusers (usrID, usrFullname, usrSyncAge, usrSyncGeneration) "
                        "VALUES (1, 'one', 5, 7), (2, 'two', 5, 7), (3, 'three', 5, 7)";
    const WriteCase cases[] = {
        {"insert, new rows' sync columns 0", TovoRowWrite::Insert, true, "", {{1, "one"}, {2, "two"}}, 0, -1,
         {"1|one|0|0", "2|two|0|0"}, 1, 2},
        {"insert without sync columns", TovoRowWrite::Insert, false, three, {{4, "four"}}, 0, -1,
         {"1|one|5|7", "2|two|5|7", "3|three|5|7", "4|four|0|0"}, 1, 1},
        // A row there already takes its values and a change's sync age (central: +1000).
        {"upsert with sync columns", TovoRowWrite::Upsert, true, three, {{2, "TWO"}, {9, "nine"}}, 0, -1,
         {"1|one|5|7", "2|TWO|1005|0", "3|three|5|7", "9|nine|0|0"}, 1, 3},
        // Keys not there change nothing; the sync columns are the caller's.
        {"update by key", TovoRowWrite::UpdateByKey, false, three, {{1, "ONE"}, {3, "THREE"}, {8, "none"}}, 0, -1,
         {"1|ONE|5|7", "2|two|5|7", "3|THREE|5|7"}, 1, 2},
        {"update by key split by length", TovoRowWrite::UpdateByKey, false, three,
         {{1, "ONE"}, {2, "TWO"}, {3, "THREE"}}, 256 + 140, -1, {"1|ONE|5|7", "2|TWO|5|7", "3|THREE|5|7"}, 3, 3},
        {"insert split by length", TovoRowWrite::Insert, true, "", forty, small, -1, fortyAfter, 13, 40},
        {"a row longer than the room goes alone", TovoRowWrite::Insert, true, "", longOne, 256 + 46 + 37, -1,
         {"1|a|0|0", "2|" + std::string(25, 'x') + "|0|0", "3|c|0|0", "4|d|0|0"}, 3, 4},
        // A row a statement; row 2's statement is refused when row 3 comes, and every row
        // after it, and finish, are refused alike without a statement.
        {"a refused statement latches", TovoRowWrite::Insert, true,
         "INSERT INTO tblusers (usrID, usrFullname) VALUES (2, 'there')", {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}},
         256 + 46 + 1, 2, {"1|a|0|0", "2|there|0|0"}, 2, -1},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        db.exec("DELETE FROM tblusers");
        if (*c.before) db.exec(c.before);
        TovoRowInserter writer(session.get(), TBL_USERS, {fc::usrID, fc::usrFullname}, c.how, c.maxStatement);
        if (c.sync) writer.keepSyncColumns(fc::usrSyncAge, fc::usrSyncGeneration);
        int err = -1;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            TovoRowValues row;
            row.number(c.rows[i].id).text(c.rows[i].fullname);
            const bool refused = c.refusedFrom >= 0 && int(i) >= c.refusedFrom;
            EXPECT_EQ(writer.add(row, err), refused) << i;
            if (refused) {
                EXPECT_EQ(err, SQL_ERR_FAILED);
            }
        }
        EXPECT_EQ(writer.finish(err), c.refusedFrom >= 0);
        if (c.refusedFrom >= 0) {
            EXPECT_EQ(err, SQL_ERR_FAILED);
            EXPECT_NE(log().find("1062"), std::string::npos);
        }
        EXPECT_EQ(db.rows("SELECT usrID, usrFullname, usrSyncAge, usrSyncGeneration FROM tblusers ORDER BY usrID"),
                  c.after);
        EXPECT_EQ(writer.statements(), c.statements);
        if (c.affected >= 0) {
            EXPECT_EQ(writer.affected(), c.affected);
        }
        // Nothing gathered is sent twice.
        if (c.refusedFrom < 0) {
            EXPECT_FALSE(writer.finish(err));
        }
        EXPECT_EQ(writer.statements(), c.statements);
    }
}

TEST_F(RowInserterTest, ARowOfTheWrongLengthIsRefusedAlone)
{
    TovoRowInserter writer(session.get(), TBL_USERS, {fc::usrID, fc::usrFullname});
    int err = 0;
    TovoRowValues shortRow;
    shortRow.number(1);
    EXPECT_TRUE(writer.add(shortRow, err));
    EXPECT_EQ(err, SQL_ERR_INSERT_LISTS);
    TovoRowValues row;
    row.number(2).text("two");
    EXPECT_FALSE(writer.add(row, err));
    EXPECT_FALSE(writer.finish(err));
    EXPECT_EQ(db.rows("SELECT usrID, usrFullname FROM tblusers"), std::vector<std::string>{"2|two"});
}

TEST_F(RowInserterTest, TheLimitIsTheServersPacketSize)
{
    EXPECT_EQ(std::to_string(sqlMaxStatementSize(session.get())), db.scalar("SELECT @@max_allowed_packet"));
    EXPECT_EQ(sqlMaxStatementSize(nullptr), size_t(1) << 20);
}

TEST_F(RowInserterTest, RowsOfValuesReadAsOneTable)
{
    std::vector<TovoRowValues> rows(3);
    rows[0].number(10).text("plain");
    rows[1].number(2).text("quote \" and \\ back");
    rows[2].number(3).text("");
    // The naming row of NULLs joins nothing; without rows it is all there is. Numbers stay
    // numbers: 10 sorts after 2 and joins a number column.
    const std::string join = " JOIN tblusers ON usrID = e.n";
    db.exec("INSERT INTO tblusers (usrID, usrFullname) VALUES (10, 'a'), (2, 'b'), (9, 'c')");
    for (const bool none : {false, true}) {
        SCOPED_TRACE(none);
        const std::string table = rowValuesTable({"n", "usrFullname"}, none ? std::vector<TovoRowValues>{} : rows, "e");
        int err = -1;
        TovoGeneralListSet all(sqlSelectLarge(session.get(), err, "n, usrFullname", table, nullptr, "n"));
        ASSERT_EQ(err, 0);
        ASSERT_EQ(all.getRowCount(), none ? 1 : 4);
        if (!none) {
            EXPECT_EQ(all.getFieldText(1, fc::usrFullname), "quote \" and \\ back");
            EXPECT_EQ(all.getFieldText(2, fc::usrFullname), "");
            EXPECT_EQ(all.getFieldText(3, fc::usrFullname), "plain");
        }
        TovoGeneralListSet joined(sqlSelectLarge(session.get(), err, "usrID", table + join, nullptr, "usrID"));
        ASSERT_EQ(err, 0);
        EXPECT_EQ(joined.getRowCount(), none ? 0 : 2);
    }
}
