// Competitions: lists and their lines, storage, the defaults of a new competition, the counts
// and the delete with its dependants.
#include "competition/TovoCompetitionSessionControl.h"

#include "CompetitionTestSupport.h"
#include "db/TovoFieldMap.h"
#include "db/TovoListSets.h"
#include "platform/Clock.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

using comptest::day;

namespace {

// Gives back the same second on every call, until a test assigns another value to t. It has an
// effect only once platform::setClock has been given its address, which the test of the new
// competition's defaults does first.
class FixedClock : public platform::Clock {
public:
    std::time_t t = 0;
    std::time_t now() const override { return t; }
};

// Builds a local time from a calendar date. tm counts years from 1900 and months from 0, so 15
// August 2026 goes in as 126, 7, 15. Noon keeps the date the same if the hour shifts by one, and
// tm_isdst = -1 leaves it to mktime to find out whether summer time applies.
std::time_t noonOf(int year, int month, int d)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = d;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Fills a zeroed record, so a field that is not a parameter here is 0 or empty. The strings are
// copied without a length check and must fit their fields.
CompetitionDataRec competition(const char* code, const char* name, const char* rink, int date, int done = 0,
                               int revision = 0, bool isTemplate = false)
{
    CompetitionDataRec rec{};
    std::strcpy(rec.cmpCompetitionCode, code);
    std::strcpy(rec.cmpCompetitionName, name);
    std::strcpy(rec.cmpIcerinkID, rink);
    // "0" is the form in which the scheme ID is read back, which the byte comparison in the
    // storage test relies on.
    std::strcpy(rec.cmpQVPointsSchemeID, "0");
    rec.cmpStartDate = date;
    rec.cmpDone = static_cast<signed char>(done);
    rec.cmpRevision = revision;
    rec.cmpIsTemplate = isTemplate;
    return rec;
}

// One rink database per test, owned by HE. The member order matters: root must exist before base,
// which lives in its folder, and db and comps are references into base.
class CompetitionTest : public ::testing::Test {
protected:
    // The body of a destructor runs before the members are destroyed, so the platform lets go of
    // the clock while it still exists.
    ~CompetitionTest() override { platform::setClock(nullptr); }

    // Stores the record and returns its new handle. The record comes in by value because
    // createNewRecord takes a pointer to non-const. A failure is reported but does not stop the
    // test.
    std::string create(CompetitionDataRec rec)
    {
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = -1;
        EXPECT_FALSE(comps.createNewRecord(handle, &rec, 0, err)) << err;
        return handle;
    }

    // The lines of a list mode.
    std::vector<std::string> lines(int mode)
    {
        TovoResultSet* set = nullptr;
        // With -1 as the start value, a getList that fails without setting the count leads to no
        // rows being read.
        int count = -1, err = -1;
        EXPECT_FALSE(comps.getList(&set, count, mode, err, nullptr, nullptr));
        EXPECT_EQ(err, 0);
        std::vector<std::string> out;
        for (int row = 0; row < count; ++row) {
            char line[TOVO_COMPETITION_LINE_SIZE];
            EXPECT_FALSE(comps.getListInfo(set, line, row, 0, err));
            out.push_back(line);
        }
        base.control.destroyResultSet(set);
        return out;
    }

    tovotest::TempRoot root;
    comptest::CompetitionDatabase base{root.path(), "competition", DBROLE_ICERINK, comptest::RINK_HEE};
    tovotest::TestDatabase& db = base.db;
    TovoCompetitionSessionControl& comps = *base.control.competition;
    FixedClock clock;
};

// One competition of each kind is stored: open (done 0), scheduled (1), closed (2, at revision 2)
// and a template. Each list mode must then pick its own subset in its own order.
TEST_F(CompetitionTest, ListModesWithTheirLines)
{
    create(competition("OPEN1", "Open one", comptest::RINK_HEE, day(2026, 8, 15)));
    create(competition("SCHED", "Scheduled", comptest::RINK_A, day(2026, 8, 16), 1));
    std::string closed = create(competition("CLOSED", "Closed two", comptest::RINK_GR, day(2026, 8, 17), 2, 2));
    create(competition("TPL", "Sprint", "", day(2026, 7, 1), 0, 0, true));

    // The code takes ten places, then follow a space and the status: blank for open, "." for
    // scheduled, "+" for closed, "T" for a template. The rink code is right-aligned in two places,
    // so "A" gets an extra space in front. A revision other than 0 precedes the name, here as
    // <R2>.
    const std::string open = "OPEN1        15-08-2026 HE Open one";
    const std::string scheduled = "SCHED      . 16-08-2026  A Scheduled";
    const std::string closedLine = "CLOSED     + 17-08-2026 GR <R2>Closed two";
    const std::string templ = "TPL        T 01-07-2026    Sprint";
    using Lines = std::vector<std::string>;
    EXPECT_EQ(lines(0), (Lines{open, scheduled, closedLine}));
    // Not in order of date: the template of 1 July comes after the open competition of 15 August.
    EXPECT_EQ(lines(1), (Lines{open, templ, scheduled, closedLine}));
    EXPECT_EQ(lines(2), (Lines{templ}));
    EXPECT_EQ(lines(3), (Lines{open}));
    EXPECT_EQ(lines(4), (Lines{open, scheduled}));
    EXPECT_EQ(lines(5), (Lines{closedLine}));
    // A mode outside the known ones gives the same list as mode 0.
    EXPECT_EQ(lines(9), lines(0));

    // By handle the line has no revision part.
    char line[TOVO_COMPETITION_LINE_SIZE] = "x";
    int err = -1;
    ASSERT_FALSE(comps.getListInfoFromHandle(line, closed.data(), 0, err));
    EXPECT_STREQ(line, "CLOSED     + 17-08-2026 GR Closed two");
    char unknown[] = "12345";
    EXPECT_TRUE(comps.getListInfoFromHandle(line, unknown, 0, err));
    EXPECT_EQ(err, TOVO_ERR_COMPETITION_NOT_FOUND);

    // Another template value than 1 shows no status at all.
    db.exec("UPDATE tbllbcompetitions SET cmpIsTemplate = 2 WHERE cmpCompetitionCode = 'TPL'");
    // The row drops out of the template list, yet mode 1 still shows it in the same place.
    EXPECT_EQ(lines(2), (Lines{}));
    EXPECT_EQ(lines(1)[1], "TPL          01-07-2026    Sprint");
}

TEST_F(CompetitionTest, StoresReadsChangesAndCompares)
{
    CompetitionDataRec rec = competition("NK24", "National", comptest::RINK_HEE, day(2026, 12, 28), 1, 3);
    rec.cmpCompetitionType = 4;
    // In the record the time is in minutes, 17 * 60 + 5 = 1025, while the column holds it as hours
    // and minutes in one number, 1705.
    rec.cmpStartTime = 17 * 60 + 5;
    std::strcpy(rec.cmpPageHeader, "head");
    std::strcpy(rec.cmpPageFooter, "foot");
    std::strcpy(rec.cmpReportSplitlevel, "2C");
    std::strcpy(rec.cmpReportOptions, "SA3U12");
    rec.cmpReferenceDistance = 500;
    rec.cmpPairColorScheme = 2;
    rec.cmpQVPointKind = 1;
    std::strcpy(rec.cmpQVPointSplitLevel, "1");
    std::strcpy(rec.cmpDrawSettings, "QG");
    rec.cmpDrawClusterSize = 4;
    rec.cmpTemplateSet = 6;
    std::string handle = create(rec);
    EXPECT_EQ(db.scalar("SELECT cmpStartTime FROM tbllbcompetitions"), "1705");

    CompetitionDataRec back{};
    int err = -1;
    ASSERT_FALSE(comps.getRecordFromHandle(&back, TOVO_RECORD_TAG_COMPETITION, handle.data(), 0, err));
    // Compares the whole record, including the bytes behind the end of each string. This works
    // because both records start zeroed.
    EXPECT_EQ(std::memcmp(&back, &rec, sizeof rec), 0);
    EXPECT_STREQ(back.cmpQVPointsSchemeID, "0");

    // The typed forms refuse another tag; slot 6 then leaves the caller's set alone.
    TovoResultSet* sentinel = reinterpret_cast<TovoResultSet*>(&back);
    TovoResultSet* set = sentinel;
    int a = -1, b = -1;
    char newHandle[TOVO_HANDLE_SIZE] = {};
    EXPECT_TRUE(comps.createNewRecord(&set, &rec, TOVO_RECORD_TAG_COUNTRY, newHandle, a, b, 0, 0, err));
    EXPECT_EQ(err, TOVO_ERR_COMPETITION_TAG);
    EXPECT_EQ(set, sentinel);
    EXPECT_TRUE(comps.getRecordFromHandle(&back, TOVO_RECORD_TAG_ICERINK, handle.data(), 0, err));
    EXPECT_EQ(err, TOVO_ERR_COMPETITION_TAG);
    EXPECT_TRUE(comps.modifyRecord(handle.data(), &rec, TOVO_RECORD_TAG_USER, 0, 0, err));
    EXPECT_EQ(err, TOVO_ERR_COMPETITION_TAG);

    // Changed by handle; a rink that names no record is refused before anything is written.
    std::strcpy(rec.cmpCompetitionName, "Changed");
    rec.cmpIsTemplate = true;
    // An empty rink ID is accepted and comes back empty, though the column holds 0. That 0 is
    // still there after the refused "12abc" below.
    std::strcpy(rec.cmpIcerinkID, "");
    ASSERT_FALSE(comps.modifyRecord(handle.data(), &rec, TOVO_RECORD_TAG_COMPETITION, 0, 0, err));
    ASSERT_FALSE(comps.getRecordFromHandle(handle.data(), &back, 0, err));
    EXPECT_STREQ(back.cmpCompetitionName, "Changed");
    EXPECT_TRUE(back.cmpIsTemplate);
    EXPECT_STREQ(back.cmpIcerinkID, "");
    std::strcpy(rec.cmpIcerinkID, "12abc");
    EXPECT_TRUE(comps.modifyRecord(handle.data(), &rec, 0, err));
    EXPECT_EQ(err, TOVO_ERR_BAD_HANDLE);
    EXPECT_EQ(db.scalar("SELECT cmpIcerinkID FROM tbllbcompetitions"), "0");

    // What the competition page compares.
    CompetitionDataRec x = competition("A", "B", "", 5), y = x;
    std::strcpy(y.cmpIcerinkID, "0");
    std::strcpy(y.cmpDrawSettings, "RP");
    y.cmpDrawClusterSize = 3;
    y.cmpRevision = 4;
    y.cmpIsTemplate = true;
    EXPECT_FALSE(comps.isDataRecChanged(&x, &y));
    y.cmpTemplateSet = 1;
    EXPECT_TRUE(comps.isDataRecChanged(&x, &y));

    // Small look-ups.
    char code[] = "NK24", other[] = "NONE", missing[] = "777";
    EXPECT_TRUE(comps.codeExists(code, err));
    EXPECT_FALSE(comps.codeExists(other, err));
    char text[TOVO_COMPETITION_LINE_SIZE];
    EXPECT_FALSE(comps.getDescription(text, handle.data(), err));
    EXPECT_STREQ(text, "NK24 (Changed)");
    EXPECT_TRUE(comps.getDescription(text, missing, err));
    EXPECT_EQ(err, TOVO_ERR_COMPETITION_NOT_FOUND);
    int type = -1;
    EXPECT_FALSE(comps.getType(&type, handle.data(), err));
    EXPECT_EQ(type, 4);
    // On an unknown handle the text is emptied, so nothing of an earlier answer stays in the
    // buffer.
    EXPECT_TRUE(comps.getCode(text, missing, err));
    EXPECT_STREQ(text, "");
    // False can mean "not open", as here with done 1, or "not found", as on the next line. Only
    // err tells the two apart.
    EXPECT_FALSE(comps.isOpen(handle.data(), err));
    EXPECT_FALSE(comps.isOpen(missing, err));
    EXPECT_EQ(err, TOVO_ERR_COMPETITION_NOT_FOUND);
    db.exec("UPDATE tbllbcompetitions SET cmpDone = 0");
    EXPECT_TRUE(comps.isOpen(handle.data(), err));
}

TEST_F(CompetitionTest, NewCompetitionDefaultsAndFromATemplate)
{
    platform::setClock(&clock);
    clock.t = noonOf(2026, 8, 15);
    CompetitionDataRec rec;
    // Every byte gets a value that no default has, so a field that initNewDataRec forgets to set
    // shows up in the checks.
    std::memset(&rec, 0x55, sizeof rec);
    comps.initNewDataRec(&rec, TOVO_RECORD_TAG_COMPETITION);
    EXPECT_STREQ(rec.cmpCompetitionCode, "HE");
    EXPECT_STREQ(rec.cmpCompetitionName, "");
    EXPECT_EQ(rec.cmpStartDate, day(2026, 8, 15));
    EXPECT_EQ(rec.cmpStartTime, 17 * 60);
    EXPECT_EQ(rec.cmpReferenceDistance, 500);
    EXPECT_STREQ(rec.cmpIcerinkID, comptest::RINK_HEE);
    EXPECT_STREQ(rec.cmpReportOptions, "A0U0");
    EXPECT_STREQ(rec.cmpReportSplitlevel, "0");
    EXPECT_STREQ(rec.cmpQVPointSplitLevel, "0");
    EXPECT_EQ(rec.cmpDone, 0);

    // Done, revision, date and the template flag differ from what a new competition gets, so the
    // checks below show that they are not taken over. The start time of 600 minutes is.
    CompetitionDataRec templ = competition("TPL", "Sprint", "", day(2025, 1, 1), 2, 3, true);
    templ.cmpStartTime = 600;
    std::string handle = create(templ);
    // The database's season runs from 1 July 2026 to 30 June 2027. A date outside it is moved to
    // the nearest end: 3 July 2027 becomes 30 June 2027, and 1 June 2026 below becomes 1 July
    // 2026.
    clock.t = noonOf(2027, 7, 3);   // after the season: its last day
    comps.initNewDataRec(&rec, handle.data());
    EXPECT_STREQ(rec.cmpCompetitionName, "?Sprint");
    EXPECT_STREQ(rec.cmpCompetitionCode, "HE");
    EXPECT_EQ(rec.cmpRevision, 0);
    EXPECT_EQ(rec.cmpDone, 0);
    EXPECT_FALSE(rec.cmpIsTemplate);
    EXPECT_STREQ(rec.cmpIcerinkID, comptest::RINK_HEE);
    EXPECT_EQ(rec.cmpStartTime, 600);
    EXPECT_EQ(rec.cmpStartDate, day(2027, 6, 30));

    // Without an own rink the code starts with CV; a name of 50 characters gets no mark.
    std::string fifty(50, 'n');
    db.exec("UPDATE tbllbcompetitions SET cmpCompetitionName = '" + fifty + "'");
    base.control.getDB()->ownIcerinkID[0] = 0;
    clock.t = noonOf(2026, 6, 1);   // before the season: its first day
    comps.initNewDataRec(&rec, handle.data());
    EXPECT_STREQ(rec.cmpCompetitionCode, "CV");
    EXPECT_EQ(rec.cmpCompetitionName, fifty);
    EXPECT_EQ(rec.cmpStartDate, day(2026, 7, 1));

    // Another tag does nothing.
    std::memset(&rec, 0x55, sizeof rec);
    comps.initNewDataRec(&rec, TOVO_RECORD_TAG_USER);
    // Four untouched bytes of 0x55 show that the record was not written to.
    EXPECT_EQ(rec.cmpRevision, 0x55555555);
}

// Adds rows in the tables that hang on a competition, and a count of them per table, so that a
// delete can be checked with one string comparison.
class CascadeTest : public CompetitionTest {
protected:
    // Two rows of each dependant table for the competition; one heat has a time.
    void addDependants(const std::string& competition, int base)
    {
        // The row IDs are the base number with a digit behind it: base 10 gives 101 to 103, base
        // 20 gives 201 to 203. Each call within a test needs its own base, or the IDs collide.
        std::string c = competition, n = std::to_string(base);
        tovotest::TestData data(db);
        data.add({tovotest::DistanceRow(tovotest::Sql(c)).id(tovotest::Sql(n + "1")),
                  tovotest::DistanceRow(tovotest::Sql(c)).id(tovotest::Sql(n + "2"))});
        data.add(tovotest::GroupRow(tovotest::Sql(c)).id(tovotest::Sql(n + "1")));
        data.add({tovotest::CompetitorRow(tovotest::Sql(c)).id(tovotest::Sql(n + "1")),
                  tovotest::CompetitorRow(tovotest::Sql(c)).id(tovotest::Sql(n + "2")),
                  tovotest::CompetitorRow(tovotest::Sql(c)).id(tovotest::Sql(n + "3"))});
        data.add({tovotest::HeatRow(tovotest::Sql(c)).id(tovotest::Sql(n + "1")).timeProfile(0),
                  tovotest::HeatRow(tovotest::Sql(c)).id(tovotest::Sql(n + "2")).timeProfile(1)});
        data.add(tovotest::PointsTableRow(tovotest::Sql(c)).id(tovotest::Sql(n + "1")));
        data.add(tovotest::CompetitionLogRow(tovotest::Sql(c)));
    }
    // The rows of the dependant tables naming the competition.
    std::string rowsOf(const std::string& c)
    {
        // Counts in the order distances, groups, competitors, heats, points tables, log rows, and
        // last the competition itself. After addDependants a stored competition gives "2 1 3 2 1 1
        // 1". The ID goes into the SQL as text, so it must be a number.
        return db.scalar("SELECT CONCAT_WS(' ', (SELECT COUNT(*) FROM tbllbcompdistances WHERE cdsCompetitionID = " +
                         c + "), (SELECT COUNT(*) FROM tbllbcompgroups WHERE grpCompetitionID = " + c +
                         "), (SELECT COUNT(*) FROM tbllbcompetitors WHERE cptCompetitionID = " + c +
                         "), (SELECT COUNT(*) FROM tbllbcompritten WHERE crtCompetitionID = " + c +
                         "), (SELECT COUNT(*) FROM tbllbcompqvpoints WHERE qvpCompetitionID = " + c +
                         "), (SELECT COUNT(*) FROM tbllbcompetitions_log WHERE cmlCompetitionID = " + c +
                         "), (SELECT COUNT(*) FROM tbllbcompetitions WHERE cmpID = " + c + "))");
    }
};

TEST_F(CascadeTest, CountsAndADeleteThatTakesItsDependantsOrNothing)
{
    std::string first = create(competition("ONE", "One", comptest::RINK_A, day(2026, 9, 1)));
    std::string second = create(competition("TWO", "Two", comptest::RINK_A, day(2026, 9, 2)));
    addDependants(first, 10);
    addDependants(second, 20);

    int err = -1;
    // Goes with kinds place by place. The last kind, 7, is not a known one and counts 0.
    const int expected[] = {2, 1, 3, 2, 1, 0};
    const int kinds[] = {ENTITY_DISTANCES, ENTITY_GROUPS, ENTITY_COMPETITORS, ENTITY_HEATS, ENTITY_TIMED_HEATS, 7};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(comps.getEntityCount(first.data(), kinds[i], err), expected[i]) << kinds[i];

    ExtCompDataRec ext{};
    ASSERT_FALSE(comps.getExtRecFromHandle(&ext, first.data(), 0, err));
    EXPECT_EQ(ext.numberOfDistances, 2);
    EXPECT_EQ(ext.numberOfGroups, 1);
    EXPECT_EQ(ext.numberOfCompetitors, 3);
    EXPECT_STREQ(ext.icerinkName, "Alkmaar");

    // Points tables and the log row stay.
    ASSERT_FALSE(comps.deleteRecord(first.data(), err)) << err;
    EXPECT_EQ(rowsOf(first), "0 0 0 0 1 1 0");
    EXPECT_EQ(rowsOf(second), "2 1 3 2 1 1 1");

    // A dependant that cannot be deleted keeps everything, the competition row too.
    db.exec("CREATE TRIGGER keep_heats BEFORE DELETE ON tbllbcompritten FOR EACH ROW "
            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'kept'");
    EXPECT_TRUE(comps.deleteRecord(second.data(), err));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    EXPECT_EQ(rowsOf(second), "2 1 3 2 1 1 1");
    db.exec("DROP TRIGGER keep_heats");

    // A handle that names no record deletes nothing, rows naming ID 0 neither.
    addDependants("0", 30);
    char empty[] = "";
    EXPECT_TRUE(comps.deleteRecord(empty, err));
    EXPECT_EQ(err, TOVO_ERR_COMPETITION_NOT_FOUND);
    EXPECT_EQ(rowsOf("0"), "2 1 3 2 1 1 0");
}

// Wiping removes the same dependants as a single delete and also leaves the points tables and log
// rows, but it spares whatever belongs to a template.
TEST_F(CascadeTest, WipingKeepsTheTemplatesWithTheirDependants)
{
    std::string templ = create(competition("TPL", "Sprint", "", day(2026, 9, 1), 0, 0, true));
    std::string closed = create(competition("OLD", "Old", "", day(2026, 9, 2), 2));
    addDependants(templ, 10);
    addDependants(closed, 20);
    addDependants("4242", 30);   // orphans of a competition gone before
    int err = -1;
    ASSERT_FALSE(comps.wipeAllCompetitions(err));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(rowsOf(templ), "2 1 3 2 1 1 1");
    EXPECT_EQ(rowsOf(closed), "0 0 0 0 1 1 0");
    // These rows go although no competition row leads to them, so wiping cannot simply delete the
    // listed competitions one by one.
    EXPECT_EQ(rowsOf("4242"), "0 0 0 0 1 1 0");
    std::string log = tovotest::readFile(root.path() + "/logs/TovoCore.log");
    EXPECT_NE(log.find("Removing all competitions...\n"), std::string::npos);
    EXPECT_NE(log.find("    ...done\n"), std::string::npos);
}

} // namespace
