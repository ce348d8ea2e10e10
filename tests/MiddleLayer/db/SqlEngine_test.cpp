/*
 * Tests the functions that assemble SQL text in a caller's char buffer and the executors that send
 * such text to the server through a client session. The builder tests need only an installation
 * root for the log and compare the exact text, err value and log line. The executor tests create a
 * schema, open a session on it and mostly check the outcome with separate queries through the test
 * database. The halves meet in the refused piece: a builder out of room leaves a marked text, and
 * an executor given it does not run the statement. A bool result of true means failure.
 */
#include "db/SqlEngine.h"
#include "db/TovoCoreIni.h"
#include "db/TovoKeyFilter.h"
#include "db/TovoTableCatalogue.h"
#include "support/TestData.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using tovotest::readFile;

namespace {

// Builders log only on faults; the log needs an installation root.
class SqlBuilderTest : public ::testing::Test {
protected:
    // The file is read again at each call, so a test must call this after the fault it looks for;
    // a copy kept in a variable does not grow with later lines.
    std::string log() const { return readFile(root.path() + "/logs/TovoCore.log"); }
    // GoogleTest constructs a new fixture object for each test, so the root is made before the
    // body runs and goes after it, together with the log that the body searches.
    tovotest::TempRoot root;
};

// The text is copied into a std::string before the local buffer goes out of scope. It also makes
// EXPECT_EQ compare characters, where two char pointers would be compared by address.
std::string fieldName(int code)
{
    char buffer[SQL_FIELD_NAME_SIZE];
    return sqlFieldName(buffer, code);
}

} // namespace

TEST_F(SqlBuilderTest, FieldNamesWithFlags)
{
    // A flag is combined with the column code by OR. MIN, MAX and SUM wrap the name as a function
    // call, while DESC follows it, ready for an ORDER BY. The code for lbcSortToken gives an
    // expression instead of a plain column name, and a code that names no column gives empty text.
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {fc::prsNatRefNr, "prsNatRefNr"},
        {fc::sstFinalTime | SQL_FLAG_MIN, "MIN(sstFinalTime)"},
        {fc::crtPairNr | SQL_FLAG_MAX, "MAX(crtPairNr)"},
        {fc::crtTimeProfile | SQL_FLAG_SUM, "SUM(crtTimeProfile)"},
        {fc::cdsDistanceNumber | SQL_FLAG_DESC, "cdsDistanceNumber DESC"},
        {SQL_COUNT_ALL, "COUNT(*)"},
        {fc::lbcSortToken, "(lbcAgeFrom*10+lbcGender)"},
        {TBL_TEAMS + 9, ""},
        {-1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(fieldName(c.code), c.text) << c.code;
    // The log is searched once after the loop, so this holds as soon as one of the two codes
    // without a column has been logged.
    EXPECT_NE(log().find("Illegal SQL field code"), std::string::npos);
}

TEST_F(SqlBuilderTest, ListsAssignmentsAndQuotedValues)
{
    char list[200] = "";
    // The -1 closes the code array and adds no name of its own. Setting replaces the buffer's text
    // and adding appends after a comma, so the list grows from two names to three and then falls
    // back to the single DESC entry.
    int codes[] = {fc::tmsID, fc::tmsTeamNr, -1};
    sqlSetFieldList(list, codes);
    EXPECT_STREQ(list, "tmsID,tmsTeamNr");
    int more[] = {fc::tmsTeamName | SQL_FLAG_DESC, -1};
    sqlAddFieldList(list, more);
    EXPECT_STREQ(list, "tmsID,tmsTeamNr,tmsTeamName DESC");
    sqlSetFieldList(list, more);
    EXPECT_STREQ(list, "tmsTeamName DESC");

    char tables[100] = "tblpersons";
    // A table list accepts a table code or a column code; the column areID stands for the table
    // that holds it, tblareas.
    int extra[] = {TBL_CLUBS, fc::areID, -1};
    sqlAddTableList(tables, extra);
    EXPECT_STREQ(tables, "tblpersons,tblclubs,tblareas");

    // Backslash and double quote are escaped, nothing else.
    char value[100] = "";
    // Because the literal is enclosed in double quotes, the single quote and the newline can stand
    // as they are. An unescaped backslash would act on the character after it, and at the end of a
    // value that is the closing quote.
    sqlAddQuotedValue(value, "a\"b\\c'd\ne");
    EXPECT_STREQ(value, "\"a\\\"b\\\\c'd\ne\"");

    char set[200] = "";
    sqlAddAssignment(set, fc::tmsTeamName, "Blue");
    sqlAddIncrement(set, fc::prsSyncAge, 10);
    // A null value is written as the empty literal \"\", not as SQL NULL, so the assignment list
    // stays well formed and the column is set to an empty value.
    sqlAddAssignment(set, fc::tmsTeamNr, nullptr);
    EXPECT_STREQ(set, "tmsTeamName=\"Blue\",prsSyncAge=prsSyncAge+10,tmsTeamNr=\"\"");
}

TEST_F(SqlBuilderTest, InsertListsStayInStep)
{
    char columns[100] = "", values[100] = "";
    // One call extends both lists, which keeps the nth value under the nth column. A caller
    // therefore passes the same two buffers through the whole series of calls and starts them both
    // empty.
    int err = 0;
    sqlAddInsertValue(columns, values, fc::tmsID, "1", err);
    sqlAddInsertValue(columns, values, fc::tmsTeamName, "x\"y", err);
    EXPECT_STREQ(columns, "tmsID,tmsTeamName");
    EXPECT_STREQ(values, "\"1\",\"x\\\"y\"");
    EXPECT_EQ(err, 0);

    // Out of step: both lists start again with this one pair.
    char cols2[100] = "", vals2[100] = "\"stray\"";
    // An empty column list beside a value list that already has text counts as out of step.
    // Keeping the stray value would give one column two values, which the server refuses; err 10
    // tells the caller that earlier content was dropped.
    sqlAddInsertValue(cols2, vals2, fc::tmsTeamNr, "4", err);
    EXPECT_EQ(err, 10);
    EXPECT_STREQ(cols2, "tmsTeamNr");
    EXPECT_STREQ(vals2, "\"4\"");
    EXPECT_NE(log().find("Illegal SQL construction, substituting blank strings"), std::string::npos);
}

TEST_F(SqlBuilderTest, WholeStatements)
{
    char sql[300];
    sqlBuildSelect(sql, "a,b", "t", "x=1", "a", "COUNT(*)>1", "b");
    EXPECT_STREQ(sql, "SELECT a,b FROM t WHERE x=1 GROUP BY a HAVING COUNT(*)>1 ORDER BY b");
    // HAVING only goes with a GROUP BY; empty parts are left out.
    sqlBuildSelect(sql, "a", "t", "", nullptr, "COUNT(*)>1", "");
    // The HAVING text was passed but is gone, and so are the empty WHERE and ORDER BY. An empty
    // string and a null pointer both mean that the clause is absent.
    EXPECT_STREQ(sql, "SELECT a FROM t");
    sqlBuildUpdate(sql, "t", "a=\"1\"", "b=\"2\"");
    EXPECT_STREQ(sql, "UPDATE t SET a=\"1\" WHERE b=\"2\"");
    sqlBuildUpdate(sql, "t", "a=\"1\"", nullptr);
    EXPECT_STREQ(sql, "UPDATE t SET a=\"1\"");
    sqlBuildInsert(sql, "t", "a,b", "\"1\",\"2\"");
    EXPECT_STREQ(sql, "INSERT INTO t (a,b) VALUES (\"1\",\"2\")");
    // When a join is given, the target is named before FROM, so that rows of t are deleted and
    // those of u are only consulted. With LEFT JOIN and IS NULL this picks the rows of t that have
    // no partner.
    sqlBuildDelete(sql, "t", "(t LEFT JOIN u ON a = b)", "b IS NULL");
    EXPECT_STREQ(sql, "DELETE t FROM (t LEFT JOIN u ON a = b) WHERE b IS NULL");
    // Without a join the target is itself the table to read from, and without a condition the
    // statement covers all its rows. A caller that wants to limit the delete has to pass the
    // condition.
    sqlBuildDelete(sql, "t", nullptr, nullptr);
    EXPECT_STREQ(sql, "DELETE FROM t");
}

TEST_F(SqlBuilderTest, ConditionsAndOperators)
{
    // The position in this array is the operator code handed to the builder, so the order has to
    // follow the numbering of the SQL_ operators: 0 is =, 4 is <= and 5 is >=.
    const char* ops[] = {"=", "<>", "<", ">", "<=", ">="};
    for (char op = 0; op < 6; ++op) {
        char where[100] = "";
        int err = 0;
        sqlAddCondition(where, fc::prsNatRefNr, op, "ZZ", err);
        EXPECT_EQ(std::string(where), std::string("prsNatRefNr") + ops[(int)op] + "\"ZZ\"");
        EXPECT_EQ(err, 0);
    }
    char where[100] = "";
    int err = 0;
    // Code 6 is one past the last operator. The condition is still written, with = in its place,
    // so the fault shows only in err and in the log and not in the text.
    sqlAddCondition(where, fc::prsNatRefNr, 6, "ZZ", err);
    EXPECT_STREQ(where, "prsNatRefNr=\"ZZ\"");
    EXPECT_EQ(err, 9);
    EXPECT_NE(log().find("Illegal SQL condition, substituting ="), std::string::npos);

    char cmp[100] = "";
    err = 0;
    // The right side is a column, so it is written bare; quoted, it would be compared as a fixed
    // text. The joined form puts both comparisons in one pair of parentheses.
    sqlAddFieldCompare(cmp, fc::cmpID, SQL_EQ, fc::cmlCompetitionID, err);
    sqlAddAndFieldCompare(cmp, fc::cmpRevision, SQL_LE, fc::cmlRevision, err);
    EXPECT_STREQ(cmp, "(cmpID=cmlCompetitionID AND cmpRevision<=cmlRevision)");

    char between[100] = "";
    sqlAddBetween(between, fc::lbcAgeFrom, "10", "12");
    EXPECT_STREQ(between, "lbcAgeFrom BETWEEN \"10\" AND \"12\"");
}

TEST_F(SqlBuilderTest, AndJoiningKeepsTheMeaning)
{
    // AND binds tighter than OR: a=1 OR c=2 followed by AND b=1 would mean a=1 OR (c=2 AND b=1). A
    // side with an OR at its top level is therefore enclosed first. If one pair already encloses
    // the whole destination and holds no such OR, the new condition goes in before its closing
    // parenthesis, so (a=1 AND c=2) becomes (a=1 AND c=2 AND b=1) without a further level.
    struct Case {
        const char* dst;
        const char* condition;
        const char* result;
    } cases[] = {
        {"", "b=1", "b=1"},
        {"a=1", "b=1", "(a=1 AND b=1)"},
        {"(a=1)", "b=1", "(a=1 AND b=1)"},
        {"(a=1 AND c=2)", "b=1", "(a=1 AND c=2 AND b=1)"},
        // Parentheses that do not enclose the whole text, or an OR at their top level.
        {"(a=1) OR (c=2)", "b=1", "(((a=1) OR (c=2)) AND b=1)"},
        {"(a=1 OR c=2)", "b=1", "((a=1 OR c=2) AND b=1)"},
        {"a=1 OR c=2", "b=1", "((a=1 OR c=2) AND b=1)"},
        {"a=1", "b=1 OR d=2", "(a=1 AND (b=1 OR d=2))"},
        {"a=1 || c=2", "b=1", "((a=1 || c=2) AND b=1)"},
        // Parentheses and OR inside quoted values do not count; words containing "or" neither.
        {"(a=\")\")", "b=1", "(a=\")\" AND b=1)"},
        {"(a=\"(\") AND (c=\")\")", "b=1", "((a=\"(\") AND (c=\")\") AND b=1)"},
        {"(a=\" OR \" AND order=1)", "b=1", "(a=\" OR \" AND order=1 AND b=1)"},
        {"a=1", "", "a=1"},
    };
    for (const Case& c : cases) {
        char dst[200];
        // The builder changes its destination in place, so each case works on a copy in a writable
        // buffer with room for the added text.
        std::strcpy(dst, c.dst);
        int err = 0;
        sqlAndCondition(dst, c.condition, err);
        EXPECT_STREQ(dst, c.result) << c.dst << " + " << c.condition;
        EXPECT_EQ(err, 0);
    }
    // A chain stays flat.
    char where[300] = "";
    int err = 0;
    // Joining onto an empty buffer writes the bare condition. The second call adds the parentheses
    // and the third goes inside them, so three conditions still need only one pair.
    sqlAddAndCondition(where, fc::sstDeleted, SQL_EQ, "0", err);
    sqlAddAndCondition(where, fc::sstDistance, SQL_EQ, "500", err);
    sqlAddAndCondition(where, fc::sstFinalTime, SQL_GT, "0", err);
    EXPECT_STREQ(where, "(sstDeleted=\"0\" AND sstDistance=\"500\" AND sstFinalTime>\"0\")");
}

TEST_F(SqlBuilderTest, InListsTakeNumbersOrLiteralsNeverRawText)
{
    // A value that reads completely as a signed 64-bit integer is written as a number, which turns
    // 0042 into 42. The others become quoted literals: text with anything after the digits, the
    // empty string, and 9223372036854775808, which is one more than the largest such integer.
    char values[][SQL_IN_VALUE_SIZE] = {"12", "-3", "0042", "1) OR (1=1", "x\"y",
                                        "9223372036854775808", ""};
    char where[300] = "";
    int err = 0;
    sqlAddInList(where, fc::prsID, values, 7, err);
    EXPECT_STREQ(where, "prsID in (12,-3,42,\"1) OR (1=1\",\"x\\\"y\",\"9223372036854775808\",\"\")");

    char joined[300] = "prsDeleted=\"0\"";
    sqlAddAndInList(joined, fc::prsID, values, 2, err);
    EXPECT_STREQ(joined, "(prsDeleted=\"0\" AND prsID in (12,-3))");
    // Even the first condition in an empty buffer gets its parentheses here, unlike
    // sqlAddAndInIdList, which leaves a first condition bare.
    char fresh[300] = "";
    sqlAddAndInList(fresh, fc::prsID, values, 1, err);
    EXPECT_STREQ(fresh, "(prsID in (12))");

    // The values lie one behind the other, each ended by a zero byte, and the count says how many
    // to read. The literal is split before 77 because \\0 followed directly by 77 would be read as
    // the single octal escape \\077.
    const char packed[] = "5\0abc\0" "77";
    char byValues[300] = "prsDeleted=\"0\"";
    sqlAddAndInValues(byValues, fc::prsID, packed, 3, err);
    EXPECT_STREQ(byValues, "(prsDeleted=\"0\" AND prsID in (5,\"abc\",77))");
    EXPECT_EQ(err, 0);

    // The keys another table holds: one column or several, the table the selected columns'.
    EXPECT_EQ(sqlInSelect({fc::prsIceRinkID}, {fc::irkID}, "irkDeleted=\"0\""),
              "prsIceRinkID IN (SELECT irkID FROM tblicerinks WHERE irkDeleted=\"0\")");
    // Several columns are compared as one tuple, so person and distance must match in the same row
    // of the inner SELECT. A null condition leaves out its WHERE.
    EXPECT_EQ(sqlInSelect({fc::stiPersonID, fc::stiDistance}, {fc::sstPersonID, fc::sstDistance}, nullptr),
              "(stiPersonID, stiDistance) IN (SELECT sstPersonID, sstDistance FROM tblseasontimes)");
    // A code of no column gives a piece no executor runs.
    EXPECT_EQ(sqlInSelect({fc::prsID}, {0x7FF0001}, "x"), sqlRefusedPiece());
}

TEST_F(SqlBuilderTest, IdListsAreTheKeyFiltersListedFormAndAreNeverCut)
{
    const long long ids[] = {5, 0, 130, 9223372036854775807LL};
    char where[300] = "prsDeleted=\"0\" AND ";
    EXPECT_FALSE(sqlAddInIdList(where, fc::prsID, ids, 4));
    // Comparing with TovoKeyFilter::listed ties the two ways of writing a key list together, and
    // the literal text below fixes what both must give. The ids include 0 and the largest signed
    // 64-bit value.
    EXPECT_EQ(std::string(where),
              "prsDeleted=\"0\" AND " + TovoKeyFilter::listed(fc::prsID, {5, 0, 130, 9223372036854775807LL}));
    EXPECT_STREQ(where, "prsDeleted=\"0\" AND prsID in (5,0,130,9223372036854775807)");
    // A comparison with NULL is not true for a row, so the statement stays valid and selects
    // nothing. An empty pair of parentheses would be a syntax error on the server.
    char none[300] = "";
    EXPECT_FALSE(sqlAddInIdList(none, fc::prsID, nullptr, 0));
    EXPECT_STREQ(none, "prsID in (NULL)");   // the empty set: no row

    char joined[300] = "prsDeleted=\"0\"";
    EXPECT_FALSE(sqlAddAndInIdList(joined, fc::prsID, ids, 2));
    EXPECT_STREQ(joined, "(prsDeleted=\"0\" AND prsID in (5,0))");
    char fresh[300] = "";
    EXPECT_FALSE(sqlAddAndInIdList(fresh, fc::prsID, ids + 2, 1));
    EXPECT_STREQ(fresh, "prsID in (130)");

    // A list longer than the buffer is refused whole, never cut to the ids that fit; so is a
    // code of no column.
    char small[32] = "";
    // The full condition is 38 characters and cannot fit in 32 bytes. Cut after 130 it would still
    // be valid SQL, but it would silently leave out the last key.
    EXPECT_TRUE(sqlAddInIdList(small, fc::prsID, ids, 4));
    EXPECT_EQ(std::string(small), sqlRefusedPiece());
    char smallJoined[32] = "prsDeleted=\"0\"";
    EXPECT_TRUE(sqlAddAndInIdList(smallJoined, fc::prsID, ids, 4));
    EXPECT_EQ(std::string(smallJoined).find("130"), std::string::npos);
    // The byte 1 marks the text as refused. It has to be present even when a valid condition was
    // already in the buffer, since that condition alone would match more rows than the joined one.
    EXPECT_NE(std::string(smallJoined).find('\x01'), std::string::npos);
    char unknown[64] = "";
    EXPECT_TRUE(sqlAddAndInIdList(unknown, TBL_TEAMS + 9, ids, 1));
    EXPECT_EQ(std::string(unknown), sqlRefusedPiece());
    EXPECT_NE(log().find("SQL statement too long, refused"), std::string::npos);
}

TEST_F(SqlBuilderTest, LeftJoinsNestOnePairPerJoin)
{
    char from[300];
    // err starts at 7 to show that starting a join resets it. The start also overwrites the
    // buffer, which is why from needs no initial text and can be used again below; adding a join
    // wraps what is already there, so it has to come after a start.
    int err = 7;
    sqlStartLeftJoin(from, err, fc::cptPersonID, fc::prsID);
    EXPECT_EQ(err, 0);
    EXPECT_STREQ(from, "(tbllbcompetitors LEFT JOIN tblpersons ON cptPersonID = prsID)");
    sqlAddLeftJoin(from, err, fc::cptClubID, fc::clbID, 0, 0);
    EXPECT_STREQ(from, "((tbllbcompetitors LEFT JOIN tblpersons ON cptPersonID = prsID) "
                       "LEFT JOIN tblclubs ON cptClubID = clbID)");
    sqlStartLeftJoin(from, err, fc::sstIcerinkID, fc::irkID);
    // The last two arguments are a second pair of columns to match on, and both pairs are joined
    // by AND inside parentheses. The zeros in the earlier call mean that there is no second pair.
    sqlAddLeftJoin(from, err, fc::sstPersonID, fc::stiPersonID, fc::sstDistance, fc::stiDistance);
    EXPECT_STREQ(from, "((tblseasontimes LEFT JOIN tblicerinks ON sstIcerinkID = irkID) "
                       "LEFT JOIN tblseasontimes_index ON (sstPersonID = stiPersonID AND "
                       "sstDistance = stiDistance))");
}

TEST_F(SqlBuilderTest, NoBuilderWritesPastItsBuffer)
{
    // A buffer of 16 bytes inside guard bytes.
    char block[48];
    // Bytes 0 to 15 and 32 to 47 are guards and the buffer lies between them, so a write on either
    // side shows as a changed G. The first buffer byte is set to zero because the builder appends
    // to the text it finds.
    std::memset(block, 'G', sizeof block);
    char* dst = block + 16;
    dst[0] = 0;
    int err = 0;
    // dst is a pointer and carries no array size, so the 16 is passed explicitly. The condition
    // would take 35 characters, more than twice the room.
    EXPECT_TRUE(sqlAddCondition(dst, 16, fc::prsNatRefNr, SQL_EQ, "a much too long value", err));
    EXPECT_EQ(err, 5);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(block[i], 'G');
    for (int i = 32; i < 48; ++i) EXPECT_EQ(block[i], 'G');
    EXPECT_LT(std::strlen(dst), 16u);
    EXPECT_NE(log().find("SQL statement too long, refused"), std::string::npos);

    // Every builder, called on a full buffer, stays inside it.
    char small[8];
    char values[][SQL_IN_VALUE_SIZE] = {"123456789"};
    const long long ids[] = {123456789, 987654321};
    int codes[] = {fc::prsNatRefNr, -1};
    std::vector<std::function<bool()>> calls = {
        [&] { return sqlAddQuotedValue(small, "123456789"); },
        [&] { return sqlAddAssignment(small, fc::tmsID, "1"); },
        [&] { return sqlAddIncrement(small, fc::prsSyncAge, 1000); },
        [&] { return sqlAddFieldList(small, codes); },
        [&] { return sqlAddTableList(small, codes); },
        [&] { return sqlAndCondition(small, "a=123456789", err); },
        [&] { return sqlAddInList(small, fc::prsID, values, 1, err); },
        [&] { return sqlAddInIdList(small, fc::prsID, ids, 2); },
        [&] { return sqlAddAndInIdList(small, fc::prsID, ids, 2); },
        [&] { return sqlAddBetween(small, fc::lbcAgeFrom, "1", "2"); },
        [&] { return sqlStartLeftJoin(small, err, fc::cptPersonID, fc::prsID); },
        [&] { return sqlBuildSelect(small, "a", "tblpersons", nullptr, nullptr, nullptr, nullptr); },
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        // Zeroing gives each builder an empty text to start from, free of what the previous one
        // left. Each result alone is too long for 8 bytes: tmsID=\"1\" already takes 9 characters
        // before its terminator.
        std::memset(small, 0, sizeof small);
        EXPECT_TRUE(calls[i]()) << i;
        // strnlen stops at the size of the buffer, so a missing terminator fails the check instead
        // of sending the test past the array.
        EXPECT_LT(strnlen(small, sizeof small), sizeof small) << i;
    }
    // Only the column list is too small, since the value would fit easily. The pair still fails as
    // a whole, because a value without its column would put the lists out of step.
    char cols[8] = "", vals[64] = "";
    err = 0;
    EXPECT_TRUE(sqlAddInsertValue(cols, vals, fc::prsNatRefNr, "x", err));
    EXPECT_EQ(err, 5);
}

// ---------------------------------------------------------------------------------------
// Executors against the test server.

namespace {

class SqlEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The ini file has to exist before the settings are read from it, and the session needs
        // both the settings and the schema. A failed ASSERT here makes GoogleTest skip the test
        // body, so the tests can use the session without checking it.
        tovotest::writeFile(root.path() + "/bin/TovoCore.ini", db.iniText());
        TovoCoreIni::read(settings);
        db.createSchema();
        int err = 0;
        session = std::make_unique<TovoClientSession>(nullptr, &settings, err, false);
        ASSERT_EQ(err, 0);
    }

    // Opens a session on the temporary database, selected by the last argument, and hands it to
    // the caller. EXPECT is used because ASSERT returns without a value and so does not compile in
    // a function that returns one. The tests then call sqlEmptyTempDatabase with recreate before
    // they use its tables.
    std::unique_ptr<TovoClientSession> temporary()
    {
        int err = 0;
        auto s = std::make_unique<TovoClientSession>(nullptr, &settings, err, true);
        EXPECT_EQ(err, 0);
        return s;
    }

    std::string log() const { return readFile(root.path() + "/logs/TovoCore.log"); }
    std::string tmp() const { return db.name() + "_tmp"; }

    // Builds the row with the insert builder and stores it through sqlInsert, so the tests that
    // use it also exercise that path. A failed ASSERT leaves only this helper, and the calling
    // test goes on.
    void insertTeam(const char* id, const char* nr, const char* name)
    {
        char columns[200] = "", values[500] = "";
        int err = 0;
        sqlAddInsertValue(columns, values, fc::tmsID, id, err);
        sqlAddInsertValue(columns, values, fc::tmsTeamNr, nr, err);
        sqlAddInsertValue(columns, values, fc::tmsTeamName, name, err);
        ASSERT_FALSE(sqlInsert(session.get(), err, TBL_TEAMS, columns, values));
        ASSERT_EQ(err, 0);
    }

    tovotest::TempRoot root;
    tovotest::TestDatabase db{"sqlengine"};
    TovoConnectionSettings settings;
    // Declared last and so destroyed first: the session closes while the settings, the database
    // and the root it was opened with still exist.
    std::unique_ptr<TovoClientSession> session;
};

} // namespace

TEST_F(SqlEngineTest, EveryByteComesBackAsItWasWritten)
{
    // All 255 non-zero bytes, and sequences that try to end the literal early.
    std::string all;
    // The count starts at 1 because the values travel as C strings, which a zero byte would end.
    for (int c = 1; c < 256; ++c) all += (char)c;
    const std::string values[] = {all, "\\", "\\\"", "\"", "'", "\\'", "x\\", "\"); DROP TABLE tblteams; --",
                                  "\xbf\\\"", "\xa5\\"};
    int id = 0;
    for (const std::string& v : values) {
        char columns[100] = "", text[1200] = "";
        int err = 0;
        std::string key = std::to_string(++id);
        sqlAddInsertValue(columns, text, fc::prsID, key.c_str(), err);
        sqlAddInsertValue(columns, text, fc::prsTeamMembers, v.c_str(), err);
        ASSERT_FALSE(sqlInsert(session.get(), err, TBL_PERSONS, columns, text)) << id;
        EXPECT_EQ(db.rows("SELECT prsTeamMembers FROM tblpersons WHERE prsID=" + key),
                  (std::vector<std::string>{v}))
            << id;
        // The same value finds its row again through a condition.
        char where[1200] = "";
        // Reading the value back shows that it was stored unchanged; finding the row by it shows
        // that the escaping also holds inside a condition. The server has to undo it to the same
        // bytes in both places.
        sqlAddCondition(where, fc::prsTeamMembers, SQL_EQ, v.c_str(), err);
        TovoBaseResultSet* set = sqlSelect(session.get(), err, "prsID", "tblpersons", where,
                                           nullptr, nullptr, nullptr, TBL_PERSONS);
        EXPECT_EQ(set->rowCount, 1) << id;
        delete set;
    }
    // No row was ever put into tblteams, so the answer 0 shows that the table still exists and
    // that the DROP text inside one of the values was stored as data.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblteams"), "0");
}

TEST_F(SqlEngineTest, SelectTagsAndRefusals)
{
    insertTeam("1", "10", "Red");
    insertTeam("2", "20", "Blue");
    int err = 9;
    TovoBaseResultSet* set = sqlSelect(session.get(), err, "tmsID,tmsTeamName", "tblteams", nullptr,
                                       nullptr, nullptr, "tmsID", TBL_TEAMS);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(set->rowCount, 2);
    EXPECT_EQ(set->tableId, TBL_TEAMS);
    delete set;

    int extra[] = {TBL_CLUBS, -1};
    // With a second table in the FROM, the rows no longer belong to one table, so the set carries
    // the table id -1. Without extra tables it keeps the id of the one selected.
    set = sqlSelectTables(session.get(), err, "tmsID", TBL_TEAMS, extra, nullptr, nullptr);
    EXPECT_EQ(set->tableId, -1);
    delete set;
    set = sqlSelectTables(session.get(), err, "tmsID", TBL_TEAMS, nullptr, "tmsTeamNr>\"15\"", nullptr);
    EXPECT_EQ(set->tableId, TBL_TEAMS);
    EXPECT_EQ(set->rowCount, 1);
    delete set;

    // A refused SELECT: an empty set, error 5, the failure line and the statement.
    set = sqlSelect(session.get(), err, "noSuchColumn", "tblteams", nullptr, nullptr, nullptr, nullptr,
                    TBL_TEAMS);
    // The caller owns a set even after a failure, so it can read rowCount and delete the set
    // without a null check. The table id of -1 keeps the empty set from passing as one of
    // tblteams.
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(err, 5);
    EXPECT_EQ(set->rowCount, 0);
    EXPECT_EQ(set->tableId, -1);
    delete set;
    std::string l = log();
    EXPECT_NE(l.find("SQL Select failed: 1054 - "), std::string::npos);
    EXPECT_NE(l.find("SELECT noSuchColumn FROM tblteams"), std::string::npos);
}

TEST_F(SqlEngineTest, UpdateDeleteAndAffectedRows)
{
    insertTeam("1", "10", "Red");
    insertTeam("2", "20", "Blue");
    insertTeam("3", "30", "Green");
    int err = 0;
    char set[100] = "", where[100] = "";
    sqlAddAssignment(set, fc::tmsTeamName, "Gold");
    sqlAddCondition(where, fc::tmsTeamNr, SQL_GE, "20", err);
    EXPECT_FALSE(sqlUpdate(session.get(), err, set, "tblteams", where));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblteams WHERE tmsTeamName='Gold'"), "2");
    // With neither extra tables nor a condition the update reaches all three rows: 10, 20 and 30
    // become 11, 21 and 31, together 63.
    EXPECT_FALSE(sqlUpdateTables(session.get(), err, "tmsTeamNr=tmsTeamNr+1", TBL_TEAMS, nullptr, nullptr));
    EXPECT_EQ(db.scalar("SELECT SUM(tmsTeamNr) FROM tblteams"), "63");

    int affected = -1;
    // Both Gold rows match the field, but only number 31 also meets the extra condition; number 21
    // stays. The next delete removes id 1, which leaves id 2 alone.
    EXPECT_FALSE(sqlDeleteByFieldWhere(session.get(), &affected, err, TBL_TEAMS, fc::tmsTeamName,
                                       "Gold", "tmsTeamNr>\"25\""));
    EXPECT_EQ(affected, 1);
    EXPECT_FALSE(sqlDeleteByField(session.get(), err, TBL_TEAMS, fc::tmsID, "1"));
    EXPECT_EQ(db.rows("SELECT tmsID FROM tblteams"), (std::vector<std::string>{"2"}));
    EXPECT_FALSE(sqlDelete(session.get(), &affected, err, TBL_TEAMS, nullptr, nullptr));
    EXPECT_EQ(affected, 1);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblteams"), "0");

    // A refused statement of each kind: error 5 and its own failure line.
    EXPECT_TRUE(sqlUpdate(session.get(), err, "nope=1", "tblteams", nullptr));
    EXPECT_EQ(err, 5);
    // The server's numbers tell the causes apart: 1054 is an unknown column and 1146 a missing
    // table. The delete below also passes null for the count, which a caller may do when it does
    // not need it.
    EXPECT_TRUE(sqlInsert(session.get(), err, TBL_TEAMS, "nope", "\"1\""));
    EXPECT_TRUE(sqlDelete(session.get(), nullptr, err, TBL_TEAMS, nullptr, "nope=1"));
    EXPECT_TRUE(sqlReplaceSelect(session.get(), err, "tblnothing", "tblteams", "*", nullptr));
    std::string l = log();
    for (const char* line : {"SQL Update failed: 1054 - ", "SQL Insert failed: 1054 - ",
                             "SQL Delete failed: 1054 - ", "SQL REPLACE failed: 1146 - "})
        EXPECT_NE(l.find(line), std::string::npos) << line;
}

TEST_F(SqlEngineTest, PiecesThatDidNotFitStopTheStatement)
{
    insertTeam("1", "10", "Red");
    insertTeam("2", "20", "Red");
    // The condition did not fit its buffer: the DELETE must not run without it.
    char where[24] = "";
    int err = 0;
    EXPECT_FALSE(sqlAddCondition(where, fc::tmsID, SQL_EQ, "1", err));
    EXPECT_TRUE(sqlAddAndCondition(where, fc::tmsTeamName, SQL_EQ, "a name much too long", err));
    // The first condition did fit, so without the marker the buffer would hold just tmsID=\"1\"
    // and the delete would remove a row that the complete condition does not match.
    EXPECT_TRUE(sqlDelete(session.get(), nullptr, err, TBL_TEAMS, nullptr, where));
    EXPECT_EQ(err, 5);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblteams"), "2");
    // The marker survives further joining.
    sqlAndCondition(where, "tmsID=\"2\"", err);
    EXPECT_TRUE(sqlUpdate(session.get(), err, "tmsTeamNr=0", "tblteams", where));
    EXPECT_EQ(db.scalar("SELECT SUM(tmsTeamNr) FROM tblteams"), "30");

    // A statement longer than its capacity is refused, not cut.
    std::string assignments = "tmsTeamName=\"" + std::string(SQL_UPDATE_SIZE, 'x') + "\"";
    // The value alone is as long as the whole capacity, so the statement cannot fit. The 0 in the
    // logged line stands where a refusal by the server has its error number.
    EXPECT_TRUE(sqlUpdate(session.get(), err, assignments.c_str(), "tblteams", nullptr));
    EXPECT_EQ(err, 5);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblteams WHERE tmsTeamName='Red'"), "2");
    EXPECT_NE(log().find("SQL Update failed: 0 - statement too long"), std::string::npos);
    std::string longWhere = "tmsID=\"" + std::string(SQL_SELECT_SIZE, '1') + "\"";
    TovoBaseResultSet* set = sqlSelect(session.get(), err, "tmsID", "tblteams", longWhere.c_str(),
                                       nullptr, nullptr, nullptr, TBL_TEAMS);
    EXPECT_EQ(err, 5);
    EXPECT_EQ(set->rowCount, 0);
    delete set;

    // An IN list cannot be turned into another condition (the literal compares as 9).
    char values[][SQL_IN_VALUE_SIZE] = {"9) OR (1=1", "0"};
    char inWhere[200] = "";
    sqlAddInList(inWhere, fc::tmsID, values, 2, err);
    // The statement runs, as the false result shows, but no team has the id 9 or 0. As raw text
    // the value would have closed the list and added a condition that is true for both rows.
    EXPECT_FALSE(sqlDelete(session.get(), nullptr, err, TBL_TEAMS, nullptr, inWhere));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblteams"), "2");
}

TEST_F(SqlEngineTest, PasswordsStayOutOfTheLog)
{
    char columns[100] = "", values[200] = "";
    int err = 0;
    sqlAddInsertValue(columns, values, fc::usrID, "1", err);
    sqlAddInsertValue(columns, values, fc::usrPasswrd, "$y$secretHash", err);
    // A column that does not exist makes the server refuse the insert, and the refusal is what
    // puts the statement into the log. The table and column names must appear there for diagnosis,
    // while the value given for the password must not.
    std::string badColumns = std::string(columns) + ",nope";
    std::string badValues = std::string(values) + ",\"1\"";
    EXPECT_TRUE(sqlInsert(session.get(), err, TBL_USERS, badColumns.c_str(), badValues.c_str()));
    std::string l = log();
    EXPECT_NE(l.find("SQL Insert failed: 1054"), std::string::npos);
    EXPECT_NE(l.find("INSERT INTO tblusers (usrID,usrPasswrd,nope)"), std::string::npos);
    EXPECT_EQ(l.find("secretHash"), std::string::npos);
}

TEST_F(SqlEngineTest, PhantomsArchivesAndCopies)
{
    tovotest::TestData(db).add(tovotest::PersonRow(1).last("Alive"));
    db.exec("INSERT INTO tblseasontimes (sstID, sstPersonID, sstFinalTime) VALUES (10, 1, 40000), "
            "(11, 2, 41000), (12, 3, 42000)");
    int err = 0;
    // Season times 11 and 12 name persons 2 and 3, who have no row in tblpersons, so they go;
    // number 10 belongs to person 1 and stays.
    EXPECT_FALSE(sqlDeletePhantoms(session.get(), err, TBL_SEASONTIMES, fc::sstPersonID, fc::prsID));
    EXPECT_EQ(db.rows("SELECT sstID FROM tblseasontimes"), (std::vector<std::string>{"10"}));

    EXPECT_FALSE(sqlCopyRows(session.get(), err, TBL_PERSONS, TBL_ARCHIVEPERSONS, "prsID=\"1\""));
    EXPECT_EQ(db.rows("SELECT prsID, prsLastName FROM archivepersons"),
              (std::vector<std::string>{"1|Alive"}));
}

TEST_F(SqlEngineTest, CopiesFromTheTemporaryDatabase)
{
    auto temp = temporary();
    int err = 0;
    ASSERT_FALSE(sqlEmptyTempDatabase(session.get(), temp.get(), err, true));
    tovotest::TestData(db).add(tovotest::PersonRow(1).last("Live"));
    db.exec("INSERT INTO " + tmp() + ".tblteams (tmsID, tmsTeamName) VALUES (1, 'New'), (2, 'Other')");
    db.exec("INSERT INTO tblteams (tmsID, tmsTeamName) VALUES (1, 'Old')");
    // The live table already has a team with key 1. Its name changes from Old to New, so the copy
    // replaces a row with the same key instead of failing on it. Team 2 stays behind until the
    // call without a condition.
    EXPECT_FALSE(sqlCopyFromTemp(session.get(), err, TBL_TEAMS, "tmsTeamName=\"New\""));
    EXPECT_EQ(db.rows("SELECT tmsID, tmsTeamName FROM tblteams"), (std::vector<std::string>{"1|New"}));
    EXPECT_FALSE(sqlCopyFromTemp(session.get(), err, TBL_TEAMS, nullptr));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblteams"), "2");

    // Joined: only the temporary season times whose person exists in the live database.
    db.exec("INSERT INTO " + tmp() + ".tblseasontimes (sstID, sstPersonID) VALUES (10, 1), (11, 2)");
    // The person is looked up in the live database, where only person 1 exists. The temporary
    // tblpersons is empty, so a join against that one would copy neither row.
    EXPECT_FALSE(sqlCopyJoinedFromTemp(session.get(), err, TBL_SEASONTIMES, fc::sstPersonID, fc::prsID,
                                       "prsID IS NOT NULL"));
    EXPECT_EQ(db.rows("SELECT sstID FROM tblseasontimes"), (std::vector<std::string>{"10"}));
}

TEST_F(SqlEngineTest, LoadDataFromFiles)
{
    auto temp = temporary();
    int err = 0;
    ASSERT_FALSE(sqlEmptyTempDatabase(session.get(), temp.get(), err, true));
    // A name with a double quote and with backslashes for folder separators.
    tovotest::TempDir dir;
    std::filesystem::create_directories(dir.path() + "/in\"put");
    std::string path = dir.path() + "/in\"put/teams.txt";
    // The backslash before the second tab in the first row escapes it, so the load takes that tab
    // as part of the name and not as the end of the field. The row therefore still has three
    // fields.
    tovotest::writeFile(path, "1\t5\tRed\\\tBlue\n2\t6\tGreen\n");
    std::string windowsName = dir.path() + "\\in\"put\\teams.txt";
    // The old text shows that a successful load empties the error text, so a caller does not
    // report a message from an earlier file.
    char errorText[SQL_ERROR_TEXT_SIZE] = "old";
    EXPECT_FALSE(sqlLoadDataInfile(temp.get(), windowsName.c_str(), TBL_TEAMS,
                                   "tmsID, tmsTeamNr,`tmsTeamName`", err, errorText));
    EXPECT_EQ(err, 0);
    EXPECT_STREQ(errorText, "");
    EXPECT_EQ(db.rows("SELECT tmsID, tmsTeamNr, tmsTeamName FROM " + tmp() + ".tblteams ORDER BY tmsID"),
              (std::vector<std::string>{"1|5|Red\tBlue", "2|6|Green"}));

    // Strict for the load: a row with a field less or more, or a value that is no number, fails
    // it whole instead of taking a default; the session is back in its own mode afterwards.
    struct Strict { const char* rows; const char* error; } strict[] = {
        {"3\t7\tBlue\n4\t8\n", "1261 - Row 2 doesn't contain data for all columns"},
        {"3\t7\tBlue\t9\n", "1262 - Row 1 was truncated"},
        {"3\tseven\tBlue\n", "1366 - Incorrect integer value"},
    };
    for (const Strict& c : strict) {
        tovotest::writeFile(path, c.rows);
        EXPECT_TRUE(sqlLoadDataInfile(temp.get(), path.c_str(), TBL_TEAMS, "tmsID,tmsTeamNr,tmsTeamName", err, errorText))
            << c.rows;
        EXPECT_NE(std::string(errorText).find(c.error), std::string::npos) << errorText;
        // The two rows of the first load are still the only ones. In the first case row 1 is
        // complete, yet it is not kept either, because the load fails as a unit.
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM " + tmp() + ".tblteams"), "2") << c.rows;
        // The empty mode is the session's own. If the strict mode outlived the load, later
        // statements on this session would fail on values that they otherwise accept.
        EXPECT_STREQ(temp->command()->executeScalar("SELECT @@SESSION.sql_mode"), "");
    }
    // A key loaded again replaces the row that had it.
    tovotest::writeFile(path, "2\t6\tGreener\n");
    EXPECT_FALSE(sqlLoadDataInfile(temp.get(), path.c_str(), TBL_TEAMS, "tmsID,tmsTeamNr,tmsTeamName", err, errorText));
    EXPECT_EQ(db.scalar("SELECT tmsTeamName FROM " + tmp() + ".tblteams WHERE tmsID = 2"), "Greener");

    // Column names from a file are checked against the catalogue.
    EXPECT_TRUE(sqlLoadDataInfile(temp.get(), path.c_str(), TBL_TEAMS, "tmsID,tmsTeamNr) SET x=(1",
                                  err, errorText));
    EXPECT_EQ(err, 5);
    // rfind with position 0 matches only at the start, so this checks what the text begins with.
    // The number 0 again marks a refusal that did not come from the server.
    EXPECT_EQ(std::string(errorText).rfind("SQL Load Data failed: 0 - unknown column", 0), 0u);

    // A file that is not there: the server's failure line in the error text.
    EXPECT_TRUE(sqlLoadDataInfile(temp.get(), (dir.path() + "/missing.txt").c_str(), TBL_TEAMS,
                                  nullptr, err, errorText));
    EXPECT_EQ(err, 5);
    EXPECT_EQ(std::string(errorText).rfind("SQL Load Data failed: ", 0), 0u);
    // The caller's error text has to appear word for word in the log, so a message shown to a user
    // can be found there.
    EXPECT_NE(log().find(errorText), std::string::npos);
}

TEST_F(SqlEngineTest, CreateTableTextAndTheTemporaryDatabase)
{
    char create[SQL_OTHER_SIZE];
    int err = 0;
    EXPECT_FALSE(sqlGetCreateTable(create, session.get(), TBL_AREAS, err));
    EXPECT_EQ(std::string(create).rfind("CREATE TABLE `tblareas`", 0), 0u);
    char small[20] = "x";
    EXPECT_TRUE(sqlGetCreateTable(small, session.get(), TBL_AREAS, err));
    // A definition that does not fit is emptied and not cut, so a caller that overlooks the result
    // has no half statement to run.
    EXPECT_STREQ(small, "");

    // The main session is no temporary session: nothing happens.
    EXPECT_TRUE(sqlEmptyTempDatabase(session.get(), session.get(), err, true));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblteams"), "0");

    auto temp = temporary();
    ASSERT_FALSE(sqlEmptyTempDatabase(session.get(), temp.get(), err, true));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA='" + tmp() + "'"),
              "22");
    // Same structure as the live tables.
    for (const TovoMaintenanceEntry* e = tovoMaintenanceTables; e->tableId >= 0; ++e) {
        if (!e->tempFlag) continue;
        std::string q = "SELECT GROUP_CONCAT(CONCAT(COLUMN_NAME,' ',COLUMN_TYPE) ORDER BY ORDINAL_POSITION) "
                        "FROM information_schema.COLUMNS WHERE TABLE_NAME='" +
                        std::string(tableName(e->tableId)) + "' AND TABLE_SCHEMA=";
        EXPECT_EQ(db.scalar(q + "'" + tmp() + "'"), db.scalar(q + "'" + db.name() + "'"));
    }

    // Without recreate the rows go, few or many; a table whose rows cannot be deleted is made anew.
    db.exec("INSERT INTO " + tmp() + ".tblteams (tmsID) VALUES (1)");
    // seq_1_to_1500 is a virtual table of MariaDB's SEQUENCE engine that yields the numbers 1 to
    // 1500, so one statement makes a large table to set beside the single row in tblteams.
    db.exec("INSERT INTO " + tmp() + ".tblseasontimes (sstID) SELECT seq FROM seq_1_to_1500");
    EXPECT_FALSE(sqlEmptyTempDatabase(session.get(), temp.get(), err, false));
    for (const char* t : {"tblteams", "tblseasontimes"})
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM " + tmp() + "." + t), "0") << t;
    db.exec("INSERT INTO " + tmp() + ".tblteams (tmsID) VALUES (1)");
    db.exec("DROP TABLE " + tmp() + ".tblclubs");
    // The delete on the dropped tblclubs fails and is logged with 1146, but the table is then made
    // again and the call succeeds. A failure line in the log therefore does not mean that the
    // whole call failed.
    EXPECT_FALSE(sqlEmptyTempDatabase(session.get(), temp.get(), err, false));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM " + tmp() + ".tblteams"), "0");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM " + tmp() + ".tblclubs"), "0");
    EXPECT_NE(log().find("SQL Delete failed: 1146 - "), std::string::npos);

    // With recreate every table ends with the live definition and no rows: one of another
    // definition (a column more, a key more, another default, another engine), a missing one,
    // one with few rows and one with many.
    db.exec("ALTER TABLE " + tmp() + ".tblareas ADD COLUMN extra INT");
    db.exec("ALTER TABLE " + tmp() + ".tblclubs ADD KEY extra_key (clbClubName)");
    db.exec("ALTER TABLE " + tmp() + ".tblcountries ALTER COLUMN cntCountryCode SET DEFAULT 'x'");
    db.exec("ALTER TABLE " + tmp() + ".tblnodes ENGINE=MyISAM");
    db.exec("DROP TABLE " + tmp() + ".tblusers");
    db.exec("INSERT INTO " + tmp() + ".tblteams (tmsID) VALUES (1), (2)");
    db.exec("INSERT INTO " + tmp() + ".tblseasontimes (sstID) SELECT seq FROM seq_1_to_1500");
    EXPECT_FALSE(sqlEmptyTempDatabase(session.get(), temp.get(), err, true));
    for (const char* t : {"tblareas", "tblclubs", "tblcountries", "tblnodes", "tblusers", "tblteams", "tblseasontimes"}) {
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM " + tmp() + "." + t), "0") << t;
        // The full CREATE statement also shows keys, defaults and the engine, which the comparison
        // of column names and types above would miss. The name without a database refers to the
        // live one.
        EXPECT_EQ(db.rows("SHOW CREATE TABLE " + tmp() + "." + t), db.rows(std::string("SHOW CREATE TABLE ") + t)) << t;
    }
}

TEST_F(SqlEngineTest, KeysGoInChunksThatFitTheirStatement)
{
    db.exec("INSERT INTO tblteams (tmsID, tmsTeamName) SELECT seq, CONCAT('T', seq) FROM seq_1_to_3000");
    // Written with commas, the 3000 ids take 13892 characters, so the smaller statement sizes have
    // to split them, while the largest may take them in one piece.
    std::vector<long long> ids;
    for (long long id = 1; id <= 3000; ++id) ids.push_back(id);
    struct Case {
        SqlKeyRoom room;
        size_t longest;   // of a chunk's condition
        int atLeast;      // chunks
    };
    const Case cases[] = {{SqlKeyRoom::Select, SQL_SELECT_SIZE - 1024, 4}, {SqlKeyRoom::Update, SQL_UPDATE_SIZE - 2000, 2},
                          {SqlKeyRoom::Large, sqlMaxStatementSize(session.get()), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.room));
        int chunks = 0;
        long long found = 0;
        int err = -1;
        // The callback gets a complete IN condition for one chunk and runs its own statement with
        // it. It returns true to stop, and the err it receives is the one the caller sees at the
        // end.
        EXPECT_FALSE(sqlForKeyChunks(session.get(), c.room, fc::tmsID, ids, err, [&](const char* where, int& e) {
            ++chunks;
            EXPECT_LE(std::strlen(where), c.longest);
            std::unique_ptr<TovoBaseResultSet> set(
                sqlSelectLarge(session.get(), e, "tmsID", "tblteams", where, nullptr));
            found += set->rowCount;
            return e != 0;
        }));
        EXPECT_EQ(err, 0);
        // The rows of all chunks are added up, so a key lost at the border between two chunks
        // would leave the sum short of 3000.
        EXPECT_EQ(found, 3000);
        EXPECT_GE(chunks, c.atLeast);
    }

    // Text keys go quoted (of these only T1 is there); none runs nothing; the first refused
    // chunk ends it with err 5.
    std::vector<std::string> names = {"T1", "T\"2", "x\\'; DROP TABLE tblteams; --"};
    std::vector<std::string> seen;
    int err = -1;
    EXPECT_FALSE(sqlForKeyChunks(session.get(), SqlKeyRoom::Select, fc::tmsTeamName, names, err,
                                 [&](const char* where, int& e) {
                                     seen.push_back(where);
                                     std::unique_ptr<TovoBaseResultSet> set(
                                         sqlSelectLarge(session.get(), e, "tmsID", "tblteams", where, nullptr));
                                     EXPECT_EQ(set->rowCount, 1);
                                     return e != 0;
                                 }));
    EXPECT_EQ(seen, std::vector<std::string>{"tmsTeamName in (\"T1\",\"T\\\"2\",\"x\\\\'; DROP TABLE tblteams; --\")"});
    EXPECT_FALSE(sqlForKeyChunks(session.get(), SqlKeyRoom::Select, fc::tmsID, std::vector<long long>{}, err,
                                 [&](const char*, int&) {
                                     ADD_FAILURE() << "no keys, no chunk";
                                     return true;
                                 }));
    int runs = 0;
    EXPECT_TRUE(sqlForKeyChunks(session.get(), SqlKeyRoom::Select, fc::tmsID, ids, err, [&](const char*, int&) {
        ++runs;
        return true;
    }));
    // The ids need at least four chunks at this size, so a single run shows that the first true
    // ends the loop. The callback leaves its error argument alone, yet err ends as SQL_ERR_FAILED.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(err, SQL_ERR_FAILED);
}

TEST_F(SqlEngineTest, FirstMatchingRowAndDeletesOverSeveralTables)
{
    insertTeam("1", "10", "Red");
    insertTeam("2", "20", "Blue");
    int err = 0;
    bool found = false;
    EXPECT_FALSE(sqlHasRows(session.get(), err, TBL_TEAMS, "tmsTeamName=\"Blue\"", found));
    EXPECT_TRUE(found);
    EXPECT_FALSE(sqlHasRows(session.get(), err, TBL_TEAMS, "tmsTeamName=\"Green\"", found));
    EXPECT_FALSE(found);
    // Preset to true to show that a failed query clears it, so a caller that ignores the result
    // does not go on as if a row had been found.
    found = true;
    EXPECT_TRUE(sqlHasRows(session.get(), err, TBL_TEAMS, "nope=1", found));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    EXPECT_FALSE(found);

    // The rows of one table that another table names go; the other table stays as it is.
    db.exec("INSERT INTO tblclubs (clbID, clbClubNr, clbClubName) VALUES (7, 20, 'club')");
    static const int CLUBS[] = {TBL_CLUBS, -1};
    int affected = -1;
    // Club number 20 matches the team Blue, so that one row is deleted and counted. The extra
    // table, closed by -1 in the array, only serves the condition.
    EXPECT_FALSE(sqlDeleteTables(session.get(), &affected, err, TBL_TEAMS, CLUBS, "tmsTeamNr = clbClubNr"));
    EXPECT_EQ(affected, 1);
    EXPECT_EQ(db.rows("SELECT tmsTeamName FROM tblteams"), (std::vector<std::string>{"Red"}));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblclubs"), "1");
    EXPECT_TRUE(sqlDeleteTables(session.get(), nullptr, err, TBL_TEAMS, CLUBS, "nope = 1"));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblteams"), "1");
}
