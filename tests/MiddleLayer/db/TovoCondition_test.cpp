// The condition builders: the text each writes (columns from the catalogue, values quoted as the
// engine quotes them, parts grouped where they stand beside another join), and on the test
// server what the conditions whose meaning lies in the server find.
#include "db/TovoCondition.h"

#include "db/SqlEngine.h"
#include "db/TovoListSets.h"
#include "db/TovoTableCatalogue.h"
#include "support/TestEnv.h"
#include "support/TestSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace cond;

namespace {

const int NO_COLUMN = TBL_TEAMS + 9;

} // namespace

TEST(TovoCondition, EachBuilderWritesItsText)
{
    tovotest::TempRoot root;   // a code of no column is logged
    const TovoCondition a = eq(col("merg", fc::prsSyncGeneration), num(0));
    const TovoCondition b = isNull(col("prim", fc::prsID));
    const TovoCondition c = gt(col(fc::usrClass), num(100));
    struct Case {
        TovoCondition condition;
        const char* text;
    } cases[] = {
        {col(fc::prsID), "prsID"},
        {col("merg", fc::prsID), "merg.prsID"},
        {col(fc::sstFinalTime | SQL_FLAG_MAX), "MAX(sstFinalTime)"},
        {text("a\"b\\c'd"), "\"a\\\"b\\\\c'd\""},
        {num(-1), "-1"},
        {named("e.nr"), "e.nr"},
        {a, "merg.prsSyncGeneration = 0"},
        {ne(col(fc::usrID), col("other", fc::usrID)), "usrID <> other.usrID"},
        {lt(col(fc::prsNatRefNr), text("ZZ")), "prsNatRefNr < \"ZZ\""},
        {le(num(1), num(2)), "1 <= 2"},
        {ge(col(fc::cmlRevision), col(fc::cmpRevision)), "cmlRevision >= cmpRevision"},
        {same(col(fc::prsIceRinkID), text("12")), "prsIceRinkID <=> \"12\""},
        {b, "prim.prsID IS NULL"},
        {notNull(col(fc::prsID)), "prsID IS NOT NULL"},
        {between(col(fc::prsSyncAge), num(0), num(1000)), "prsSyncAge BETWEEN 0 AND 1000"},
        {like(col(fc::prsNatRefNr), "ZX%"), "prsNatRefNr LIKE \"ZX%\""},
        {regexp(col(fc::prsTeamMembers), "^[0-9]{1,19};$"), "prsTeamMembers REGEXP \"^[0-9]{1,19};$\""},
        {regexp(col(fc::prsNatRefNr), "^ZZ", true), "CAST(prsNatRefNr AS BINARY) REGEXP \"^ZZ\""},
        {coalesce(col(fc::prsSeasonCode), num(0)), "COALESCE(prsSeasonCode, 0)"},
        {idBase(col("merg", fc::prsID)), "(merg.prsID >> 32)"},
        // AND and OR: empty parts go, one part is itself, a part of the other join is grouped,
        // one of the same join taken as it is; a negation and a piece always stand grouped.
        {all({}), ""},
        {all({TovoCondition(), a}), "merg.prsSyncGeneration = 0"},
        {all({a, b, all({c, a})}), "merg.prsSyncGeneration = 0 AND prim.prsID IS NULL AND usrClass > 100 AND "
                                   "merg.prsSyncGeneration = 0"},
        {all({a, any({b, c})}), "merg.prsSyncGeneration = 0 AND (prim.prsID IS NULL OR usrClass > 100)"},
        {any({a, all({b, c})}), "merg.prsSyncGeneration = 0 OR (prim.prsID IS NULL AND usrClass > 100)"},
        {no(all({a, b})), "NOT (merg.prsSyncGeneration = 0 AND prim.prsID IS NULL)"},
        {all({piece("x = 1 OR y = 2"), a}), "(x = 1 OR y = 2) AND merg.prsSyncGeneration = 0"},
        {isTrue(all({a, b})), "(merg.prsSyncGeneration = 0 AND prim.prsID IS NULL) IS TRUE"},
        {as(isTrue(c), "starts"), "(usrClass > 100) IS TRUE AS starts"},
        {contains({fc::prsFirstName, fc::prsLastName}, "50%_a\\b"),
         "CONCAT_WS(' ',prsFirstName,prsLastName) LIKE \"%50\\\\%\\\\_a\\\\\\\\b%\""},
        {prefixIn(col(fc::prsNatRefNr), 2, {"ZX", "ZY"}),
         "BINARY UPPER(LEFT(COALESCE(prsNatRefNr, \"\"), 2)) IN (\"ZX\", \"ZY\")"},
        {exists("tblusers", "other", eq(col("other", fc::usrDeleted), num(0))),
         "EXISTS (SELECT 1 FROM tblusers AS other WHERE other.usrDeleted = 0)"},
        {countOf(TBL_COMPGROUPS, eq(col(fc::grpCompetitionID), num(7))),
         "(SELECT COUNT(*) FROM tbllbcompgroups WHERE grpCompetitionID = 7)"},
        {sum({num(1), countOf(TBL_TEAMS, {})}), "1 + (SELECT COUNT(*) FROM tblteams)"},
        {rowEstimate(TBL_PERSONS), "(SELECT TABLE_ROWS FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                   "AND TABLE_NAME = \"tblpersons\")"},
        {descending(col(SQL_COUNT_ALL)), "COUNT(*) DESC"},
    };
    for (const Case& k : cases) EXPECT_EQ(k.condition.text(), k.text);

    EXPECT_EQ(leftJoin("`db`.tblpersons", "newp", eq(col("merg", fc::sstPersonID), col("newp", fc::prsID))),
              " LEFT JOIN `db`.tblpersons AS newp ON merg.sstPersonID = newp.prsID");
    EXPECT_EQ(join("tblclubs", nullptr, eq(col(fc::clbClubNr), named("e.club"))), " JOIN tblclubs ON clbClubNr = e.club");
    EXPECT_EQ(innerJoin("t", "skater", a), " INNER JOIN t AS skater ON merg.prsSyncGeneration = 0");
    EXPECT_EQ(list({named("n"), col(fc::prsID), TovoCondition(), descending(col(fc::prsDeleted))}),
              "n, prsID, prsDeleted DESC");
    EXPECT_EQ(distinct({col("prim", fc::sstPersonID)}), "DISTINCT prim.sstPersonID");
    EXPECT_EQ(from("tovo_index_persons", "touched"), "tovo_index_persons AS touched");

    // A code of no column never becomes a condition that a statement could run with.
    EXPECT_EQ(col(NO_COLUMN).text(), sqlRefusedPiece());
    EXPECT_EQ(col("merg", NO_COLUMN).text(), sqlRefusedPiece());
    EXPECT_NE(eq(col(NO_COLUMN), num(1)).text().find(sqlRefusedPiece()), std::string::npos);
}

namespace {

class TovoConditionServerTest : public tovotest::SessionTest {
protected:
    TovoConditionServerTest() : SessionTest("condition") {}
    void SetUp() override
    {
        SessionTest::SetUp();
        if (HasFatalFailure()) return;
        // Persons 1 to 5: reference numbers, names, season codes, transponders (none for 5).
        db.exec("INSERT INTO tblpersons (prsID, prsNatRefNr, prsFirstName, prsLastName, prsSeasonCode, "
                "prsLeftTransponder) VALUES (1, 'zy00001', 'Ann', '50% Off', 3, 'T7'), "
                "(2, 'Z\xdc" "00002', 'Bo', '500 Off', 3, 'T8'), (3, 'AB12345', 'Cas', 'Back\\\\slash', 4, 'T7'), "
                "(4, 'ZZ00004', 'Dik', 'Under_score', 4, 'T8'), (5, 'AB00005', 'Eva', 'Urxscore', 4, NULL)");
    }

    // The persons the condition finds, by ID.
    std::vector<std::string> found(const TovoCondition& where)
    {
        int err = 0;
        TovoGeneralListSet set(sqlSelect(session.get(), err, "prsID", tableName(TBL_PERSONS), where.c_str(), nullptr,
                                         nullptr, "prsID", -1));
        EXPECT_EQ(err, 0) << where.text();
        std::vector<std::string> ids;
        for (int row = 0; row < set.getRowCount(); ++row) ids.push_back(set.getFieldText(row, fc::prsID));
        return ids;
    }
};

using Ids = std::vector<std::string>;

} // namespace

TEST_F(TovoConditionServerTest, ConditionsFindWhatTheySay)
{
    // Two letters upper-cased, byte for byte: "Z" with an umlaut is not "ZY", as the collation
    // would have it.
    EXPECT_EQ(found(prefixIn(col(fc::prsNatRefNr), 2, {"ZX", "ZY", "ZZ"})), (Ids{"1", "4"}));
    // The names hold the text as it is: "%", "_" and a backslash are no wildcards.
    EXPECT_EQ(found(contains({fc::prsFirstName, fc::prsLastName}, "50% ")), Ids{"1"});
    EXPECT_EQ(found(contains({fc::prsFirstName, fc::prsLastName}, "r_s")), Ids{"4"});
    EXPECT_EQ(found(contains({fc::prsFirstName, fc::prsLastName}, "k\\s")), Ids{"3"});
    EXPECT_EQ(found(contains({fc::prsFirstName, fc::prsLastName}, "ann 50")), Ids{"1"});   // as the collation compares
    // NULL is NULL's equal only under <=>; a negation of a NULL comparison finds nothing.
    EXPECT_EQ(found(same(col(fc::prsLeftTransponder), text("T7"))), (Ids{"1", "3"}));
    EXPECT_EQ(found(no(same(col(fc::prsLeftTransponder), text("T7")))), (Ids{"2", "4", "5"}));
    EXPECT_EQ(found(no(eq(col(fc::prsLeftTransponder), text("T7")))), (Ids{"2", "4"}));
    // The grouping keeps OR inside AND.
    EXPECT_EQ(found(all({eq(col(fc::prsSeasonCode), num(4)), any({eq(col(fc::prsID), num(3)), eq(col(fc::prsID), num(1))})})),
              Ids{"3"});
    EXPECT_EQ(found(exists(tableName(TBL_PERSONS), "other",
                           all({eq(col("other", fc::prsLeftTransponder), col("tblpersons", fc::prsLeftTransponder)),
                                gt(col("other", fc::prsID), col("tblpersons", fc::prsID))}))),
              (Ids{"1", "2"}));
}

TEST(TovoCondition, TablesJoinsAndPiecesOfTheExchangeWriteTheirText)
{
    const TovoCondition on = eq(col("prim", fc::prsID), col("merg", fc::prsID));
    EXPECT_EQ(tableIn("my`db", TBL_PERSONS), "`my``db`.tblpersons");
    EXPECT_NE(tableIn("db", 99 << 16).find(sqlRefusedPiece()), std::string::npos);
    EXPECT_EQ(fromByKey("t", "prim"), "t AS prim FORCE INDEX (PRIMARY)");
    EXPECT_EQ(straightJoin("t", "merg", on), " STRAIGHT_JOIN t AS merg ON prim.prsID = merg.prsID");
    EXPECT_EQ(innerJoinByKey("t", "merg", on), " INNER JOIN t AS merg FORCE INDEX (PRIMARY) ON prim.prsID = merg.prsID");
    EXPECT_EQ(leftJoin(derived("SELECT 1"), "kept", on), " LEFT JOIN (SELECT 1) AS kept ON prim.prsID = merg.prsID");
    EXPECT_EQ(straight({col("merg", fc::sstID), as(col("prim", fc::sstPersonID), "prsID")}),
              "STRAIGHT_JOIN merg.sstID, prim.sstPersonID AS prsID");
    EXPECT_EQ(allOf("t").text(), "t.*");
    EXPECT_EQ(minimum(col("s", fc::sstID)).text(), "MIN(s.sstID)");
    EXPECT_EQ(eq(col("c", fc::cmpID), number(col("s", fc::sstCompetitionID))).text(),
              "c.cmpID = CAST(s.sstCompetitionID AS UNSIGNED)");
    EXPECT_EQ(eq(concat({col("prim", fc::sstPersonID), text(";")}), col("newp", fc::prsTeamMembers)).text(),
              "CONCAT(prim.sstPersonID, \";\") = newp.prsTeamMembers");
    EXPECT_EQ(beginsWith(col(fc::prsNatRefNr), "Z%_\\").text(), "prsNatRefNr LIKE \"Z\\\\%\\\\_\\\\\\\\%\"");
    EXPECT_EQ(carried("prim", "merg", {fc::prsLBClass, fc::prsGender}),
              "prim.prsLBClass = merg.prsLBClass, prim.prsGender = merg.prsGender");
}

TEST_F(TovoConditionServerTest, PrefixesDerivedTablesAndRowsCarriedFromTheirTwins)
{
    // The prefix is taken as it is: "50%" is not "50" and anything.
    EXPECT_EQ(found(beginsWith(col(fc::prsLastName), "50%")), Ids{"1"});
    EXPECT_EQ(found(beginsWith(col(fc::prsLastName), "Under_")), Ids{"4"});

    // The persons that are not the first of their season code, over a derived table of the firsts.
    char firsts[SQL_SELECT_SIZE] = {};
    const std::string first = list({as(minimum(col(fc::prsID)), "first")});
    ASSERT_FALSE(sqlBuildSelect(firsts, first.c_str(), tableName(TBL_PERSONS), nullptr, col(fc::prsSeasonCode).c_str(),
                                nullptr, nullptr));
    const std::string tables =
        from(tableName(TBL_PERSONS), "p") + leftJoin(derived(firsts), "f", eq(named("f.first"), col("p", fc::prsID)));
    int err = 0;
    TovoGeneralListSet others(sqlSelect(session.get(), err, col("p", fc::prsID).c_str(), tables.c_str(),
                                        isNull(named("f.first")).c_str(), nullptr, nullptr, col("p", fc::prsID).c_str(),
                                        -1));
    ASSERT_EQ(err, 0);
    std::vector<std::string> ids;
    for (int row = 0; row < others.getRowCount(); ++row)
        ids.push_back(others.getFieldText(row, fc::prsID));
    EXPECT_EQ(ids, (Ids{"2", "4", "5"}));

    // Two tables of one shape joined in the order written, the twin's columns carried over
    // where the condition holds.
    db.exec("CREATE TABLE tblpersons_twin LIKE tblpersons");
    db.exec("INSERT INTO tblpersons_twin (prsID, prsSeasonCode, prsFirstName) SELECT prsID, prsSeasonCode + 10, 'twin' "
            "FROM tblpersons");
    const std::string twins =
        fromByKey(tableIn(db.name().c_str(), TBL_PERSONS), "prim") +
        straightJoin("tblpersons_twin", "merg", eq(col("prim", fc::prsID), col("merg", fc::prsID)));
    ASSERT_FALSE(sqlUpdate(session.get(), err, carried("prim", "merg", {fc::prsSeasonCode, fc::prsFirstName}).c_str(),
                           twins.c_str(), ge(col("merg", fc::prsID), num(4)).c_str()));
    EXPECT_EQ(db.rows("SELECT CONCAT(prsSeasonCode, prsFirstName) FROM tblpersons ORDER BY prsID"),
              (std::vector<std::string>{"3Ann", "3Bo", "4Cas", "14twin", "14twin"}));
}
