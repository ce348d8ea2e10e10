// The team page: an identification that is no number, and its field checks.
#include "support/PageTestKit.h"

namespace {

// Opens the team page on a table emptied before each test and runs a list of field cases, of which
// two expect a box and two expect none. The rows read back at the end show what was stored.
class TeamPageTest : public pagetest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        db().exec("DELETE FROM tblteams");
    }
};

TEST_F(TeamPageTest, FieldChecksAndIdentificationsThatAreNoNumber)
{
    LogicPageBase* page = open(3005);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(shown("teamIdEdit"), "0");
    expectChecks(page,
                 {
                     {"no identification", {{"teamIdEdit", ""}, {"teamNameEdit", "Alpha"}}, box(8135, 8002)},
                     {"no name", {{"teamIdEdit", "7"}}, box(8136, 8002)},
                     {"letters", {{"teamIdEdit", "AB"}, {"teamNameEdit", "Letters"}}, ""},
                     {"the new team's 0", {{"teamNameEdit", "Zero"}}, ""},
                 },
                 "SELECT COUNT(*) FROM tblteams");
    // "AB" is stored as number 0, the same as the untouched default, so two teams may share a
    // number.
    EXPECT_EQ(db().rows("SELECT CONCAT(tmsTeamNr, ' ', tmsTeamName) FROM tblteams ORDER BY tmsTeamName"),
              (std::vector<std::string>{"0 Letters", "0 Zero"}));
    EXPECT_EQ(errors(), "");
}

} // namespace
