/*
 * Holds the expected shape of the database's tables as plain data and compares the catalogue
 * arrays, the lookup functions and the server's own schema with it. The expectations in kTables
 * feed three of the tests: names and counts, maintenance flags, and the columns that really get
 * created. A table's ID is its index times 65536, and a field code adds the column's position to
 * that, so a shift in either order changes the codes that the literal checks pin down. Only the
 * last test needs a database; the others read static data.
 */
#include "db/SqlEngine.h"
#include "db/TovoTableCatalogue.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// One expected catalogue entry. The index addresses the catalogue arrays directly and also yields
// the table ID; columns counts computed columns too, so it can exceed the number the server
// stores. The two flags are compared with recordIdFlag and tempFlag of the maintenance list. The
// kernel, index 25, has no entry and is checked by hand in each test that meets it.
struct TableCase {
    int index;
    const char* name;
    const char* key;
    const char* prefix;
    int columns;
    bool recordIds;
    bool temp;
};

// The 28 tables with key, prefix, column count and the two maintenance flags.
const TableCase kTables[] = {
    {1, "tblareas", "areID", "are", 7, true, true},
    {2, "tblclubs", "clbID", "clb", 6, true, true},
    {3, "tblcountries", "cntID", "cnt", 10, true, true},
    {4, "tblicerinks", "irkID", "irk", 11, true, true},
    {5, "tbllbcategories", "lbcID", "lbc", 11, true, true},
    {6, "tbllbcompdistances", "cdsID", "cds", 28, true, true},
    {7, "tbllbcompetitions", "cmpID", "cmp", 26, true, true},
    {8, "tbllbcompetitors", "cptID", "cpt", 14, true, true},
    {9, "tbllbcompgroups", "grpID", "grp", 9, true, true},
    {10, "tbllbcompqvpoints", "qvpID", "qvp", 5, true, true},
    {11, "tbllbcompetitions_log", "cmlCompetitionID", "cml", 9, false, true},
    {12, "tbllbcompritten", "crtID", "crt", 15, true, true},
    {13, "tblteams", "tmsID", "tms", 3, true, true},
    {14, "tblvaliddistances", "vdsDistance", "vds", 1, false, true},
    {15, "tblallrecordtimes", "recID", "rec", 16, true, true},
    {16, "tbllbselections", "selID", "sel", 7, true, true},
    {17, "tblnodes", "nodIcerinkID", "nod", 7, true, true},
    {18, "tblpersons", "prsID", "prs", 38, true, true},
    {19, "tblconfig", "cfgKey", "cfg", 2, false, false},
    {20, "archiveseasontimes", "sstID", "sst", 15, false, false},
    {21, "tblseasontimes", "sstID", "sst", 15, true, true},
    {22, "tblseasontimes_index", "stiPersonID", "sti", 44, false, false},
    {23, "tblusers", "usrID", "usr", 10, true, true},
    {24, "tbluserclasses", "uclClassNr", "ucl", 4, false, true},
    {26, "archivepersons", "prsID", "prs", 38, false, false},
    {27, "tbltransponders", "trnID", "trn", 5, true, true},
    // The registered-node table has the five columns its CREATE statement defines.
    {28, "tblregisterednodes", "rgnSeason", "rgn", 5, false, false},
};

// Collects one table's column names in catalogue order, which lets whole tables be compared as
// vectors. With storedOnly the computed columns drop out, because the server has no column of that
// name to report.
std::vector<std::string> catalogueColumns(int index, bool storedOnly)
{
    std::vector<std::string> out;
    for (int c = 0; c < tovoTableColumnCounts[index]; ++c) {
        int code = tableIdOf(index) + c;
        if (storedOnly && isComputedColumn(code)) continue;
        out.push_back(tovoTableColumns[index][c]);
    }
    return out;
}

} // namespace

TEST(TovoTableCatalogue, TablesKeysPrefixesAndCounts)
{
    for (const TableCase& t : kTables) {
        SCOPED_TRACE(t.name);
        EXPECT_STREQ(tovoTableNames[t.index], t.name);
        EXPECT_STREQ(tableName(tableIdOf(t.index)), t.name);
        // The lower 16 bits stay free for the column position: table 3 starts at 196608 and its
        // ten columns take 196608 to 196617.
        EXPECT_EQ(tableIdOf(t.index), t.index * 65536);
        EXPECT_EQ(columnCount(tableIdOf(t.index)), t.columns);
        // A bare table ID is also the code of column 0, so this holds only while the key stays the
        // first column of its table.
        EXPECT_STREQ(columnName(tableIdOf(t.index)), t.key);
        EXPECT_STREQ(tablePrefix(tableIdOf(t.index)), t.prefix);
        for (int c = 0; c < t.columns; ++c) {
            const char* name = tovoTableColumns[t.index][c];
            // Must stop the test here, since the next line reads the first character.
            ASSERT_NE(name, nullptr);
            // A computed column is an expression in parentheses and so cannot begin with the
            // table's prefix.
            if (name[0] == '(') continue;
            EXPECT_EQ(std::strncmp(name, t.prefix, 3), 0) << name;
        }
        // The list ends in a null pointer that the column count leaves out.
        EXPECT_EQ(tovoTableColumns[t.index][t.columns], nullptr);
    }
    // Index 0 repeats the record times; the kernel has no catalogue columns.
    EXPECT_STREQ(tovoTableNames[0], "tblallrecordtimes");
    // Compares addresses: both indexes must point to the same column list, not to equal copies.
    EXPECT_EQ(tovoTableColumns[0], tovoTableColumns[15]);
    EXPECT_STREQ(tovoTableNames[25], "tblkernel");
    EXPECT_EQ(columnCount(TBL_KERNEL), 0);
    // Archive tables share the layout of their live twins.
    EXPECT_EQ(catalogueColumns(20, false), catalogueColumns(21, false));
    // Identical names in identical order mean that a column has the same offset in both tables,
    // which is what moving a field code from one to the other relies on.
    EXPECT_EQ(catalogueColumns(26, false), catalogueColumns(18, false));
}

TEST(TovoTableCatalogue, ColumnNamesAreUniqueAndTableNamesLowerCase)
{
    // Maps each column name to the first table that has it. Starting at 1 leaves out index 0,
    // which shares its list with table 15 and would report each of those names as a duplicate.
    std::map<std::string, int> seen;
    for (int i = 1; i <= TOVO_TABLE_COUNT; ++i) {
        // The cast matters because isupper is undefined for negative values, which a plain char
        // may hold.
        for (const char* p = tovoTableNames[i]; *p; ++p)
            EXPECT_FALSE(std::isupper((unsigned char)*p)) << tovoTableNames[i];
        // The archive tables repeat the columns of 21 and 18 on purpose.
        if (i == 20 || i == 26) continue;
        for (int c = 0; c < tovoTableColumnCounts[i]; ++c) {
            // emplace keeps the earlier entry on a clash, so the message can name both tables.
            auto [it, fresh] = seen.emplace(tovoTableColumns[i][c], i);
            EXPECT_TRUE(fresh) << tovoTableColumns[i][c] << " in " << it->second << " and " << i;
        }
    }
}

TEST(TovoTableCatalogue, MaintenanceListOrderAndFlags)
{
    // Index order, except that table 28 comes between 17 and 18.
    const int order[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 28,
                         18, 19, 20, 21, 22, 23, 24, 25, 26, 27};
    std::map<int, const TableCase*> byIndex;
    for (const TableCase& t : kTables) byIndex[t.index] = &t;
    int temps = 0;
    for (int i = 0; i < TOVO_TABLE_COUNT; ++i) {
        const TovoMaintenanceEntry& e = tovoMaintenanceTables[i];
        // A wrong table here would make the flag checks below compare unrelated entries, hence the
        // ASSERT.
        ASSERT_EQ(e.tableId, tableIdOf(order[i])) << i;
        // The kernel is missing from byIndex; looking it up would insert a null pointer and then
        // follow it.
        if (order[i] == 25) {
            EXPECT_FALSE(e.recordIdFlag);
            EXPECT_FALSE(e.tempFlag);
            continue;
        }
        EXPECT_EQ(e.recordIdFlag, byIndex[order[i]]->recordIds) << order[i];
        EXPECT_EQ(e.tempFlag, byIndex[order[i]]->temp) << order[i];
        temps += e.tempFlag;
    }
    // The end marker sits right after the last table, so a walk can stop at -1 without knowing the
    // count.
    EXPECT_EQ(tovoMaintenanceTables[TOVO_TABLE_COUNT].tableId, -1);
    EXPECT_EQ(temps, 22);
}

TEST(TovoTableCatalogue, LookupsAndFieldCodes)
{
    // Table 18 starts at 18 * 65536 = 1179648. The codes below with offsets 43, 27, 25 and 37 are
    // the last columns of their tables, so a column inserted anywhere before them shows up here.
    EXPECT_EQ(fc::prsNatRefNr, 1179648 + 3);
    EXPECT_EQ(fc::lbcSortToken, 327690);
    EXPECT_EQ(fc::sti_overallLaps, TBL_SEASONTIMES_INDEX + 43);
    EXPECT_EQ(fc::cdsReferenceDistance, TBL_COMPDISTANCES + 27);
    EXPECT_EQ(fc::cmpTemplateSet, TBL_COMPETITIONS + 25);
    EXPECT_EQ(fc::prsSyncGeneration, TBL_PERSONS + 37);
    // Keeps the column offset, 3, and exchanges the table.
    EXPECT_EQ(inTable(TBL_ARCHIVEPERSONS, fc::prsNatRefNr), TBL_ARCHIVEPERSONS + 3);
    EXPECT_STREQ(columnName(fc::lbcSortToken), "(lbcAgeFrom*10+lbcGender)");
    EXPECT_TRUE(isComputedColumn(fc::lbcSortToken));
    EXPECT_FALSE(isComputedColumn(fc::lbcAgeFrom));

    // Column and table names are found whatever their case, but a column only within the table
    // asked for: sstID is unknown to the persons table.
    EXPECT_EQ(fieldCodeOf(TBL_PERSONS, "prsnatrefnr"), fc::prsNatRefNr);
    EXPECT_EQ(fieldCodeOf(TBL_PERSONS, "sstID"), -1);
    EXPECT_EQ(fieldCodeOf(TBL_ARCHIVESEASONTIMES, "sstLaps"), TBL_ARCHIVESEASONTIMES + 7);
    EXPECT_EQ(tableIdOfName("tblTransponders"), TBL_TRANSPONDERS);
    EXPECT_EQ(tableIdOfName("tblregisteredNodes"), TBL_REGISTEREDNODES);
    EXPECT_EQ(tableIdOfName("tblnothing"), -1);

    // Codes that name nothing.
    EXPECT_EQ(columnName(TBL_TEAMS + 3), nullptr);
    // One past the highest index, 28. Out-of-range and negative codes give a null name or a count
    // of 0 instead of reading beyond the arrays.
    EXPECT_EQ(columnName(tableIdOf(29)), nullptr);
    EXPECT_EQ(columnName(-1), nullptr);
    EXPECT_EQ(tableName(tableIdOf(29)), nullptr);
    EXPECT_EQ(columnCount(-5), 0);
}

TEST(TovoTableCatalogue, EveryTextOfAFieldCodeFitsItsBuffer)
{
    size_t longest = 0;
    for (int i = 0; i <= TOVO_TABLE_COUNT; ++i)
        for (int c = 0; c < tovoTableColumnCounts[i]; ++c)
            longest = std::max(longest, std::strlen(tovoTableColumns[i][c]));
    // The longest text is a column name wrapped in MIN() with its zero byte: the computed sort
    // token alone has 25 characters and so needs 25 + 5 + 1 = 31 bytes.
    EXPECT_LT(longest + std::strlen("MIN()") + 1, (size_t)SQL_FIELD_NAME_SIZE);
}

TEST(TovoTableCatalogue, CreatedTablesHaveTheCatalogueColumnsInOrder)
{
    tovotest::TempRoot root;
    tovotest::TestDatabase db("catalogue");
    db.createSchema();
    for (const TableCase& t : kTables) {
        SCOPED_TRACE(t.name);
        std::vector<std::string> created = db.rows(
            "SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA='" + db.name() +
            "' AND TABLE_NAME='" + t.name + "' ORDER BY ORDINAL_POSITION");
        // Position counts as well as name, since a field code is an offset into this order.
        // Computed columns are left out on the catalogue's side.
        EXPECT_EQ(created, catalogueColumns(t.index, true));
    }
    // The catalogue lists no kernel columns, so the expected ones are spelled out here.
    std::vector<std::string> kernel = db.rows(
        "SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA='" + db.name() +
        "' AND TABLE_NAME='tblkernel' ORDER BY ORDINAL_POSITION");
    std::vector<std::string> expected = {"krnYear", "krnUser", "krnIcerink", "krnIcerinkID",
                                         "krnUsersChecksum", "krnUserClassesChecksum",
                                         "krnChecksum1", "krnChecksum2", "krnIDSequenceNr",
                                         "krnChecksum3", "krnMaxUserNr"};
    EXPECT_EQ(kernel, expected);
    // The computed sort token reads like a column.
    db.exec("INSERT INTO tbllbcategories (lbcID, lbcGender, lbcAgeFrom) VALUES (1, 1, 12)");
    // 12 * 10 + 1 = 121; with age and gender exchanged the result would be 22.
    EXPECT_EQ(db.scalar("SELECT (lbcAgeFrom*10+lbcGender) FROM tbllbcategories"), "121");
}
