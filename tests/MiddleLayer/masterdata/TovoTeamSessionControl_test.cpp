/*
 * Runs the team session control against a real tblteams table and checks the results with direct
 * SQL. Teams go in through the fixture's create() and come back through list sets, by handle or as
 * display lines. The calls return true on failure and leave the reason in err, so the tests check
 * both. A row number refers to the set it was read from, and the handle in that row leads to the
 * table row. The take-over test first exports the table into the temporary database and then
 * copies it back over the live one.
 */
#include "masterdata/TovoTeamSessionControl.h"

#include "db/TovoListSets.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoTableCatalogue.h"
#include "support/RecordControlFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The fields not named here stay zero. The name is copied without a length check and must fit
// tmsTeamName with its closing zero; the display test therefore inserts its overlong name by SQL.
TeamDataRec team(int number, const char* name)
{
    TeamDataRec rec{};
    rec.tmsTeamNr = number;
    std::strcpy(rec.tmsTeamName, name);
    return rec;
}

class TeamTest : public tovotest::RecordControlFixture<TovoTeamSessionControl> {
protected:
    // The base class is constructed before the member teams, so at this point it may keep the
    // address but not use the object.
    TeamTest() : RecordControlFixture(&teams, tovotest::RINK_DB) {}

    // A list and its rows as "number|name".
    std::vector<std::string> listed(int mode = 0, std::string sel1 = "")
    {
        // The set is owned here and freed on return, so the rows are copied out as text. The
        // selection is used by mode 2, where it is a team handle.
        std::unique_ptr<TovoResultSet> set = list(mode, sel1);
        std::vector<std::string> rows;
        for (int row = 0; row < set->getRowCount(); ++row)
            rows.push_back(set->getFieldText(row, fc::tmsTeamNr) + "|" +
                           set->getFieldText(row, fc::tmsTeamName));
        return rows;
    }

    TovoTeamSessionControl teams;
};

} // namespace

TEST_F(TeamTest, StoresChangesAndRemovesTeams)
{
    // The higher number is stored first, so the list below shows that the order comes from the
    // team number and not from the ID.
    std::string falcons = create(team(7, "Falcons"));
    create(team(3, "Eagles"));
    EXPECT_EQ(listed(), (std::vector<std::string>{"3|Eagles", "7|Falcons"}));
    EXPECT_EQ(listed(2, falcons), (std::vector<std::string>{"7|Falcons"}));

    int err = -1;
    TovoResultSet* set = nullptr;
    int count = 0;
    // err tells.
    static_cast<void>(teams.getList(&set, count, 0, err, nullptr, nullptr));
    TeamDataRec rec{};
    // Eagles has number 3 and sits in row 0, so row 1 is Falcons.
    EXPECT_FALSE(teams.getRecord(set, &rec, 1, 0, err));
    EXPECT_EQ(rec.tmsTeamNr, 7);
    EXPECT_STREQ(rec.tmsTeamName, "Falcons");

    // The base's row search is not overridden: -1 even for a handle in the set.
    std::vector<char> f(falcons.begin(), falcons.end());
    // The calls take writable, zero-terminated text, and a vector built from the string's
    // characters has no closing zero yet.
    f.push_back(0);
    EXPECT_EQ(teams.getIndexOfHandle(set, f.data(), err), -1);
    // Team numbers are never tested.
    EXPECT_FALSE(teams.nrExists(7, err));

    TeamDataRec changed = team(8, "Hawks");
    // The change goes through row 1 of a set that was read earlier. The row's handle does not
    // change, which is why the same set and row can still be used for the delete below.
    EXPECT_FALSE(teams.modifyRecord(set, &changed, 1, 0, err));
    EXPECT_EQ(err, 0);
    char name[TOVO_TEAM_NAME_SIZE] = "x";
    EXPECT_FALSE(teams.getNameFromHandle(name, f.data(), err));
    EXPECT_STREQ(name, "Hawks");

    // Deleting removes the row.
    EXPECT_FALSE(teams.deleteRecord(set, 1, err));
    teams.destroyTeamResultSet(set);
    EXPECT_EQ(listed(), (std::vector<std::string>{"3|Eagles"}));
    EXPECT_TRUE(teams.getNameFromHandle(name, f.data(), err));
    EXPECT_EQ(err, TOVO_ERR_TEAM_NOT_FOUND);
    // On a missing team the name buffer is emptied, while the record in the next check must stay
    // unchanged byte for byte.
    EXPECT_STREQ(name, "");
    TeamDataRec kept = changed;
    EXPECT_TRUE(teams.getRecordFromHandle(&kept, f.data(), 0, err));
    EXPECT_EQ(err, TOVO_ERR_TEAM_NOT_FOUND);
    EXPECT_EQ(std::memcmp(&kept, &changed, sizeof kept), 0);
}

TEST_F(TeamTest, DisplayLinesPutTheNameInTheSixthColumn)
{
    // A wider column than the record's, as a table of another origin may have.
    db.exec("ALTER TABLE tblteams MODIFY tmsTeamName VARCHAR(60)");
    // The number takes five columns, filled up with spaces on the right: 7 gives four spaces,
    // 12345 none, and 123456 is cut to 12345. The name starts in the sixth column and is cut after
    // 25 characters.
    struct Case {
        int number;
        std::string name, line;
    } cases[] = {
        {7, "Falcons", "7    Falcons"},
        {1234, "Falcons", "1234 Falcons"},
        {12345, "Falcons", "12345Falcons"},
        {123456, "Falcons", "12345Falcons"},
        {-1, "Falcons", "-1   Falcons"},
        {9, std::string(40, 'n'), "9    " + std::string(25, 'n')},
    };
    // The IDs follow the order of the cases, so the team with the 40-character name gets ID 6,
    // which is read by handle further down.
    int id = 1;
    for (const Case& c : cases) {
        db.exec("INSERT INTO tblteams VALUES (" + std::to_string(id++) + ", " + std::to_string(c.number) +
                ", '" + c.name + "')");
    }
    TovoResultSet* set = nullptr;
    int count = 0, err = -1;
    // err tells.
    static_cast<void>(teams.getList(&set, count, 0, err, nullptr, nullptr));
    ASSERT_EQ(count, 6);
    for (const Case& c : cases) {
        // Rows come in number order; find the case's row.
        int row = 0;
        while (row < count && set->getIntField(row, fc::tmsTeamNr) != c.number) ++row;
        // Both buffers start with a marker, so an untouched one cannot pass for a filled one.
        char line[TOVO_TEAM_LINE_SIZE] = "x";
        char handle[TOVO_HANDLE_SIZE] = "x";
        EXPECT_FALSE(teams.getListInfoHandle(set, row, line, handle, err));
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(handle, set->getFieldText(row, fc::tmsID));
    }
    // The record takes the name cut to its field.
    TeamDataRec rec{};
    char six[] = "6";
    ASSERT_FALSE(teams.getRecordFromHandle(&rec, six, 0, err));
    EXPECT_EQ(std::string(rec.tmsTeamName), std::string(25, 'n'));
    teams.destroyTeamResultSet(set);

    // A set of another kind: 6 everywhere, nothing changed or removed.
    std::unique_ptr<TovoResultSet> areas(selectAreaListSet(session.get(), err, nullptr, nullptr, nullptr));
    // When the set is refused the line is emptied but the handle keeps its text, so a caller must
    // not take the handle as valid without looking at the result.
    char line[TOVO_TEAM_LINE_SIZE] = "x";
    char handle[TOVO_HANDLE_SIZE] = "untouched";
    EXPECT_TRUE(teams.getListInfoHandle(areas.get(), 0, line, handle, err));
    EXPECT_EQ(err, TOVO_ERR_FOREIGN_SET);
    EXPECT_STREQ(handle, "untouched");
    EXPECT_STREQ(line, "");
    TeamDataRec changed = team(1, "x");
    EXPECT_TRUE(teams.modifyRecord(areas.get(), &changed, 0, 0, err));
    EXPECT_EQ(err, TOVO_ERR_FOREIGN_SET);
    EXPECT_TRUE(teams.deleteRecord(areas.get(), 0, err));
    EXPECT_EQ(err, TOVO_ERR_FOREIGN_SET);
    // All six teams are still there after the refused change and delete.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblteams"), "6");
    // The unique_ptr still owns this set. Destroying it here would make the next line read freed
    // memory and free it a second time at the end.
    teams.destroyTeamResultSet(areas.get());
    EXPECT_EQ(areas->getKind(), TovoAreaListSet::KIND);
    EXPECT_NE(log().find("Bad call: Request to destroy a TeamResultSet on a foreign object, ignored."),
              std::string::npos);
}

TEST_F(TeamTest, RefusedQueriesAndMissingRows)
{
    db.exec("DROP TABLE tblteams");
    TovoResultSet* set = nullptr;
    int count = -1, err = -1;
    EXPECT_TRUE(teams.getList(&set, count, 0, err, nullptr, nullptr));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    // The count started at -1, so the 0 was written by the failed call.
    EXPECT_EQ(count, 0);
    teams.destroyTeamResultSet(set);
    char handle[TOVO_HANDLE_SIZE] = {};
    TeamDataRec rec = team(1, "One");
    EXPECT_TRUE(teams.createNewRecord(handle, &rec, 0, err));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    EXPECT_TRUE(teams.getRecordFromHandle(&rec, handle, 0, err));
    // A query that fails gives a different code from a query that finds no row, which is
    // TOVO_ERR_TEAM_NOT_FOUND.
    EXPECT_EQ(err, SQL_ERR_FAILED);
}

TEST_F(TeamTest, DataFileTakeOverReplacesTheTableOrLeavesItAsItWas)
{
    create(team(3, "Eagles"));
    create(team(7, "Falcons"));
    const std::string all = "SELECT tmsID, tmsTeamNr, tmsTeamName FROM tblteams ORDER BY tmsTeamNr";
    std::vector<std::string> exported = db.rows(all);
    // The rows reach the temporary database by way of writeToFile, so the comparison after the
    // take-over covers export and import together.
    exportIntoTemp(TBL_TEAMS, [&](void* file, int& err) { return teams.writeToFile(file, err); });

    db.exec("DELETE FROM tblteams");
    // A local team that is not in the export must be gone afterwards. The comparison includes
    // tmsID, so the imported rows must keep their IDs too.
    create(team(1, "Own"));
    int err = -1;
    EXPECT_FALSE(teams.duplicateFromTemp(temp.get(), err));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(db.rows(all), exported);

    // A row that cannot be stored undoes the whole take-over.
    db.exec("DELETE FROM tblteams");
    create(team(1, "Own"));
    std::vector<std::string> before = db.rows(all);
    // The live row "Own" meets the condition, so the table accepts the constraint; the exported
    // "Falcons" is then refused during the take-over.
    db.exec("ALTER TABLE tblteams ADD CONSTRAINT no_falcons CHECK (tmsTeamName <> 'Falcons')");
    EXPECT_TRUE(teams.duplicateFromTemp(temp.get(), err));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    EXPECT_EQ(db.rows(all), before);
    EXPECT_NE(log().find("Bad duplicate: Reading Team record failed."), std::string::npos);

    // An imported table that cannot be listed leaves the live one alone; an empty one
    // empties it.
    db.exec("DROP TABLE " + tmp("tblteams"));
    EXPECT_TRUE(teams.duplicateFromTemp(temp.get(), err));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    EXPECT_EQ(db.rows(all), before);
    // The constraint has done its work and is lifted before the last take-over, which starts from
    // an empty table of the same layout.
    db.exec("ALTER TABLE tblteams DROP CONSTRAINT no_falcons");
    db.exec("CREATE TABLE " + tmp("tblteams") + " LIKE tblteams");
    EXPECT_FALSE(teams.duplicateFromTemp(temp.get(), err));
    EXPECT_TRUE(db.rows(all).empty());
}
