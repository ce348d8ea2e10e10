// The test-data builder: what a row's fields hold comes back from the table as written, IDs
// are kept or given, many rows and generated rows land whole, and the temporary twin is reached.
#include "support/TestData.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tovotest::PersonRow;
using tovotest::Sql;
using Rows = std::vector<std::string>;

class TestDataTest : public ::testing::Test {
protected:
    void SetUp() override { db.createSchema(); }
    tovotest::TestDatabase db{"testdata"};
    tovotest::TestData data{db, 100};
};

TEST_F(TestDataTest, TextsNumbersAndExpressionsComeBackAsWritten)
{
    const std::string high = "\xe9\xff";
    data.add(PersonRow(1)
                 .names("Sean", "O'Brien")
                 .city("Line\nBreak")
                 .prefix("Back\\slash")
                 .address("Comma, \"Q\" 100%_" + high)
                 .born(744000)
                 .gender(true)
                 .teamMembers(Sql("NULL"))
                 .initials(Sql("CONCAT('S', '.')")));
    EXPECT_EQ(db.rows("SELECT prsFirstName, prsLastName, prsCity, prsPreFix, prsAddress, prsDateOfBirth, prsGender, "
                      "prsTeamMembers, prsInitials FROM tblpersons"),
              Rows{"Sean|O'Brien|Line\nBreak|Back\\slash|Comma, \"Q\" 100%_" + high + "|744000|1|NULL|S."});
}

TEST_F(TestDataTest, RowsKeepTheirIdsOrTakeTheBuildersNext)
{
    EXPECT_EQ(data.add(PersonRow().number("AB00001")), "101");
    EXPECT_EQ(data.add(PersonRow("103582791429521409")), "103582791429521409");
    EXPECT_EQ(data.add(tovotest::ClubRow().name("IJV")), "102");
    EXPECT_EQ(data.nextHandle(), "103");
    EXPECT_EQ(db.rows("SELECT prsID, prsNatRefNr FROM tblpersons ORDER BY prsID"),
              (Rows{"101|AB00001", "103582791429521409|"}));
}

// Further fields as assignments: commas inside quotes and parentheses stay in their value, and
// a later value of a column replaces the earlier one.
TEST_F(TestDataTest, AssignmentsAddAndReplaceFields)
{
    data.add(PersonRow(5).last("Old").gender(0).assign(
        "prsLastName = 'New, Name', prsCity = CONCAT('A', ','), prsGender = 1, prsSeasonCode = 120 + 6"));
    EXPECT_EQ(db.rows("SELECT prsLastName, prsCity, prsGender, prsSeasonCode FROM tblpersons"),
              Rows{"New, Name|A,|1|126"});
}

TEST_F(TestDataTest, ManyRowsLandWholeWhateverTheirFields)
{
    std::vector<tovotest::TableRow> rows;
    for (int i = 1; i <= 3000; ++i)
        rows.push_back(PersonRow(1000 + i).number("AB" + std::to_string(10000 + i)).teamMembers(std::string(200, 'x')));
    rows.push_back(PersonRow().number("ZZ00001"));
    rows.push_back(PersonRow(9000).syncGeneration(5));
    data.add(rows);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblpersons WHERE prsNatRefNr LIKE 'AB%' AND LENGTH(prsTeamMembers) = 200"),
              "3000");
    EXPECT_EQ(db.rows("SELECT prsID, prsNatRefNr, prsSyncGeneration FROM tblpersons WHERE prsNatRefNr NOT LIKE 'AB%' "
                      "ORDER BY prsID"),
              (Rows{"101|ZZ00001|0", "9000||5"}));
}

// Keeping what is there: a row whose key exists leaves it as it was, alone, among many or
// generated; without it the statement fails.
TEST_F(TestDataTest, DuplicatesKeptLeaveTheRowThere)
{
    using tovotest::ClubRow;
    using tovotest::Duplicates;
    data.add(ClubRow(1).code("OLD"));
    data.add(ClubRow(1).code("NEW"), Duplicates::Keep);
    data.add({ClubRow(1).code("NEW"), ClubRow(2).code("TWO")}, Duplicates::Keep);
    data.addFrom(ClubRow(Sql("seq")).code(Sql("CONCAT('G', seq)")), tovotest::sequence(2, 3), Duplicates::Keep);
    EXPECT_EQ(db.rows("SELECT clbID, clbClubCode FROM tblclubs ORDER BY clbID"), (Rows{"1|OLD", "2|TWO", "3|G3"}));
    EXPECT_NONFATAL_FAILURE(data.add(ClubRow(1).code("NEW")), "Duplicate entry");
}

TEST_F(TestDataTest, GeneratedRowsGoIntoTheTemporaryTwinWhenItIsNamed)
{
    db.exec("CREATE DATABASE " + db.name() + "_tmp");
    db.exec("CREATE TABLE " + db.name() + "_tmp.tblpersons LIKE tblpersons");
    tovotest::TestData twin(db, 0, db.name() + "_tmp");
    twin.addFrom(PersonRow(Sql("50000 + seq")).number(Sql("CONCAT('GD', LPAD(seq, 3, '0'))")).first("S"),
                 tovotest::sequence(1, 4) + " WHERE seq % 2 = 0");
    EXPECT_EQ(db.rows("SELECT prsID, prsNatRefNr, prsFirstName FROM " + db.name() + "_tmp.tblpersons ORDER BY prsID"),
              (Rows{"50002|GD002|S", "50004|GD004|S"}));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblpersons"), "0");
}

} // namespace
