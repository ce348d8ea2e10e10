// Statement pieces of their own (db/SqlPieces.h) and the executors beside them: the texts they
// make, values that stay values whatever they hold, pieces of no column that stop a statement,
// and statements of pieces run against the server.
#include "db/SqlPieces.h"
#include "db/TovoListSets.h"
#include "db/TovoTableCatalogue.h"
#include "support/TestData.h"
#include "support/TestSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SqlPiecesTest : public tovotest::SessionTest {
protected:
    SqlPiecesTest() : SessionTest("sqlpieces") {}

    void team(int id, const std::string& name)
    {
        db.exec("INSERT INTO tblteams (tmsID, tmsTeamNr, tmsTeamName) VALUES (" + std::to_string(id) + "," +
                std::to_string(id * 10) + ",'" + name + "')");
    }

    // The team names a condition of pieces selects, in key order.
    std::vector<std::string> names(const std::string& where)
    {
        int err = 0;
        TovoGeneralListSet set(sqlSelect(session.get(), err, "tmsTeamName", "tblteams", where.c_str(), nullptr,
                                         nullptr, "tmsID", -1));
        EXPECT_EQ(err, 0) << where;
        std::vector<std::string> found;
        for (int row = 0; row < set.getRowCount(); ++row) found.push_back(set.getFieldText(row, fc::tmsTeamName));
        return found;
    }
};

} // namespace

TEST_F(SqlPiecesTest, PiecesAreMadeOfFieldCodesAndQuotedValues)
{
    int err = 0;
    struct Case {
        std::string piece;
        const char* text;
    };
    const Case cases[] = {
        {sqlColumnOf("merg", fc::prsID), "merg.prsID"},
        {sqlColumnOf(nullptr, fc::prsID), "prsID"},
        {sqlColumnOf("s", SQL_FLAG_MIN | fc::sstID), "MIN(s.sstID)"},
        {sqlColumnOf("", SQL_COUNT_ALL), "COUNT(*)"},
        {sqlColumnsOf("prim", {fc::sstID, fc::sstPersonID}), "prim.sstID,prim.sstPersonID"},
        {sqlAllColumnsOf("t"), "t.*"},
        {sqlNamedAs(sqlColumnOf("prim", fc::sstPersonID), fc::prsID), "prim.sstPersonID AS prsID"},
        {sqlListOf({"a", "", "b"}), "a,b"},
        {sqlDistinct("a,b"), "DISTINCT a,b"},
        {sqlValueOf("a\"b\\c'd"), "\"a\\\"b\\\\c'd\""},
        {sqlNumberOf(-12), "-12"},
        {sqlConcatOf({"a", sqlValueOf(";")}), "CONCAT(a,\";\")"},
        {sqlWordsOf({"a", "b", "c"}), "CONCAT_WS(' ',a,b,c)"},
        {sqlCompared("a", SQL_GE, "b", err), "a>=b"},
        {sqlConditionOn("m", fc::prsNatRefNr, SQL_LT, "ZZ", err), "m.prsNatRefNr<\"ZZ\""},
        {sqlIsNull("p.prsID"), "p.prsID IS NULL"},
        {sqlBeginsWith("n", "Z%_\\"), "n LIKE \"Z\\\\%\\\\_\\\\\\\\%\""},
        {sqlContains("n", "a\"b"), "n LIKE \"%a\\\"b%\""},
        {sqlMatches("m", "^[0-9]+;$"), "m REGEXP \"^[0-9]+;$\""},
        {sqlAnyOf({"a", "", "b"}), "(a OR b)"},
        {sqlAnyOf({}), ""},
        {sqlNot("a OR b"), "NOT (a OR b)"},
        // One pair of parentheses around all, an OR part grouped.
        {sqlAllOf({"a", "", "b OR c", "(d AND e)"}), "(a AND (b OR c) AND (d AND e))"},
        {sqlAllOf({"", "a"}), "a"},
        {sqlTableIn("my`db", TBL_PERSONS), "`my``db`.tblpersons"},
        {sqlAliased("t", "a", true), "t AS a FORCE INDEX (PRIMARY)"},
        {sqlJoined("a", SqlJoinKind::Straight, "b", "x=y"), "a STRAIGHT_JOIN b ON x=y"},
        {sqlJoined("a", SqlJoinKind::Left, "b", "x=y"), "a LEFT JOIN b ON x=y"},
        {sqlJoined("a", SqlJoinKind::Inner, "b", "x=y"), "a INNER JOIN b ON x=y"},
        {sqlDerivedTable("SELECT 1", "f"), "(SELECT 1) AS f"},
        {sqlStraightColumns("a,b"), "STRAIGHT_JOIN a,b"},
        {sqlAssignedFrom("prim", "merg", {fc::prsLBClass, fc::prsGender}),
         "prim.prsLBClass=merg.prsLBClass,prim.prsGender=merg.prsGender"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.piece, c.text);
    EXPECT_EQ(err, 0);

    // An operator outside 0 to 5 says so and compares for equality.
    EXPECT_EQ(sqlCompared("a", 9, "b", err), "a=b");
    EXPECT_EQ(err, SQL_ERR_OPERATOR);
    // A code of no column and a table of no id give the piece that every executor refuses.
    EXPECT_EQ(sqlColumnOf("m", TBL_TEAMS + 9), sqlRefusedPiece());
    EXPECT_EQ(sqlColumnOf(nullptr, TBL_TEAMS + 9), sqlRefusedPiece());
    EXPECT_NE(sqlTableIn("db", 99 << 16).find(sqlRefusedPiece()), std::string::npos);
}

TEST_F(SqlPiecesTest, StatementsOfPiecesRunAsWritten)
{
    team(1, "100%_red");
    team(2, "100 red");
    team(3, "blue\"x");
    int err = 0;
    const std::string name = sqlColumnOf(nullptr, fc::tmsTeamName);
    // Wildcards of the text match only themselves.
    EXPECT_EQ(names(sqlBeginsWith(name, "100%_")), (std::vector<std::string>{"100%_red"}));
    EXPECT_EQ(names(sqlContains(name, "e\"")), (std::vector<std::string>{"blue\"x"}));
    EXPECT_EQ(names(sqlAnyOf({sqlConditionOn(nullptr, fc::tmsID, SQL_EQ, "2", err), sqlBeginsWith(name, "b")})).size(),
              2u);
    // A piece of no column stops the statement.
    const std::string none = sqlIsNull(sqlColumnOf("t", TBL_TEAMS + 9));
    EXPECT_TRUE(sqlUpdate(session.get(), err, "tmsTeamNr=0", "tblteams", none.c_str()));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblteams WHERE tmsTeamNr = 0"), "0");

    // Two aliased tables joined, one row's columns carried to its twin.
    db.exec("CREATE TABLE tblteams_twin LIKE tblteams");
    db.exec("INSERT INTO tblteams_twin SELECT tmsID, tmsTeamNr + 1, 'twin' FROM tblteams");
    const std::string tables =
        sqlJoined(sqlAliased(sqlTableIn(db.name().c_str(), TBL_TEAMS), "prim"), SqlJoinKind::Straight,
                  sqlAliased("tblteams_twin", "merg"),
                  sqlCompared(sqlColumnOf("prim", fc::tmsID), SQL_EQ, sqlColumnOf("merg", fc::tmsID), err));
    ASSERT_FALSE(sqlUpdate(session.get(), err, sqlAssignedFrom("prim", "merg", {fc::tmsTeamNr}).c_str(), tables.c_str(),
                           sqlConditionOn("merg", fc::tmsID, SQL_GE, "2", err).c_str()));
    EXPECT_EQ(db.rows("SELECT tmsTeamNr FROM tblteams ORDER BY tmsID"), (std::vector<std::string>{"10", "21", "31"}));
}

TEST_F(SqlPiecesTest, RowsFoundAndDeletedOverTables)
{
    team(1, "red");
    team(2, "blue");
    int err = 0;
    bool found = false;
    EXPECT_FALSE(sqlHasRows(session.get(), err, TBL_TEAMS, "tmsTeamName=\"blue\"", found));
    EXPECT_TRUE(found);
    EXPECT_FALSE(sqlHasRows(session.get(), err, TBL_TEAMS, "tmsTeamName=\"green\"", found));
    EXPECT_FALSE(found);
    EXPECT_TRUE(sqlHasRows(session.get(), err, TBL_TEAMS, "nope=1", found));
    EXPECT_EQ(err, SQL_ERR_FAILED);

    // The rows of one table that another table names, the other left as it is.
    db.exec("INSERT INTO tblclubs (clbID, clbClubNr, clbClubName) VALUES (7, 20, 'club')");
    static const int CLUBS[] = {TBL_CLUBS, -1};
    int affected = -1;
    const std::string named =
        sqlCompared(sqlColumnOf(nullptr, fc::tmsTeamNr), SQL_EQ, sqlColumnOf(nullptr, fc::clbClubNr), err);
    EXPECT_FALSE(sqlDeleteTables(session.get(), &affected, err, TBL_TEAMS, CLUBS, named.c_str()));
    EXPECT_EQ(affected, 1);
    EXPECT_EQ(names(""), (std::vector<std::string>{"red"}));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblclubs"), "1");

}
