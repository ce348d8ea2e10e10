/*
 * Checks the field maps that tie the members of a record to database columns, in both directions.
 * A record goes through insertValues() or assignments() into an SQL statement, and readRow() fills
 * a record from a result set. The tests look at the stored row with plain SQL in between, so that
 * a mistake made the same way in writing and reading cannot cancel itself out. The first tests use
 * a record with the ordinary kinds of fields, the last one columns whose stored form differs from
 * the member.
 */
#include "db/TovoFieldMap.h"

#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoListSets.h"
#include "db/TovoQueryFactories.h"
#include "support/RecordControlTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A record with a member of every kind, on columns of tblpersons.
struct Probe {
    char lastName[8];       // the column takes 25; the record holds 7
    int born;
    signed char gender;
    bool overridden;
    long long team;
    char country[80];       // a handle
    char rink[80];          // a handle read as it is stored
    char phone[16];         // a contact field
    int notInserted;        // read, never written
};

// The order of the entries matters: storedTexts() and readColumns() give their results in it. The
// flags decide where a field takes part, so the last one shows up among the columns read but not
// among the texts stored.
const TovoRecordField PROBE_FIELDS[] = {
    tovoField<&Probe::lastName>(fc::prsLastName),
    tovoField<&Probe::born>(fc::prsDateOfBirth),
    tovoField<&Probe::gender>(fc::prsGender),
    tovoField<&Probe::overridden>(fc::prsCategoryOverride),
    tovoField<&Probe::team>(fc::prsLBTeamID),
    tovoField<&Probe::country>(fc::prsCountryID, TovoFieldKind::Handle),
    tovoField<&Probe::rink>(fc::prsIceRinkID, TovoFieldKind::Handle, TOVO_FIELD_ALL | TOVO_FIELD_KEEP_ZERO),
    tovoField<&Probe::phone>(fc::prsTelephone1, TovoFieldKind::Scrambled),
    tovoField<&Probe::notInserted>(fc::prsLBClass, TOVO_FIELD_READ),
};
const TovoFieldMap PROBES(PROBE_FIELDS);

// A record of its own for the one kind of member that Probe lacks, a double.
struct Weather {
    double temperature;
};
const TovoRecordField WEATHER_FIELDS[] = {tovoField<&Weather::temperature>(fc::cdsTemperature)};
const TovoFieldMap WEATHER(WEATHER_FIELDS);

class FieldMapTest : public tovotest::RecordControlTest {
protected:
    // The values are picked to show losses on the way. Gender is negative, so a sign that gets
    // lost is seen. The team is 2^48 + 1, of which 32 bits would keep only 1. The empty rink is a
    // handle that points to nothing.
    static Probe probe()
    {
        Probe p{};
        std::strcpy(p.lastName, "Jansen");
        p.born = 744123;
        p.gender = -1;
        p.overridden = true;
        p.team = 281474976710657LL;
        std::strcpy(p.country, "37");
        std::strcpy(p.rink, "");
        std::strcpy(p.phone, "06-1234");
        p.notInserted = 9;
        return p;
    }

    // Inserts the record under the key through the map; err comes back.
    int insert(const Probe& p, const char* key)
    {
        char columns[SQL_INSERT_SIZE] = {}, values[SQL_INSERT_SIZE] = {};
        int err = 0;
        // A record the map refuses returns here, before any statement is sent, so no row can
        // appear for it.
        if (PROBES.insertValues(&p, fc::prsID, key, columns, values, err)) return err;
        // err tells.
        static_cast<void>(sqlInsert(session.get(), err, TBL_PERSONS, columns, values));
        return err;
    }

    // Reads the row through a list set and the map, the way back from insert().
    Probe read(const char* key)
    {
        char where[SQL_SELECT_SIZE] = {};
        int err = 0;
        sqlAddCondition(where, fc::prsID, SQL_EQ, key, err);
        std::unique_ptr<TovoResultSet> set(selectPersonListSet(session.get(), err, nullptr, where, nullptr));
        EXPECT_EQ(set->getRowCount(), 1);
        Probe p;
        // Fills the record with a pattern instead of zeros, so that a member the map leaves alone,
        // or a text without its closing zero, does not pass for an empty value.
        std::memset(&p, 0x5A, sizeof p);
        PROBES.readRow(set.get(), 0, &p);
        return p;
    }

    // Gets the columns past the map, as one text joined by bars. Anything but exactly one row
    // gives "no row", which no comparison expects.
    std::string stored(const char* columns, const char* key)
    {
        std::vector<std::string> rows =
            db.rows(std::string("SELECT ") + columns + " FROM tblpersons WHERE prsID = " + key);
        return rows.size() == 1 ? rows[0] : "no row";
    }
};

} // namespace

TEST_F(FieldMapTest, EveryKindGoesInAndComesBackAsTheRecordHoldsIt)
{
    Probe p = probe();
    // A text the caller left without its zero byte goes in within the field.
    std::memcpy(p.lastName, "Overlong", 8);
    ASSERT_EQ(insert(p, "7"), 0);
    // Eight bytes without a closing zero fill the member, and seven of them are stored. The empty
    // rink handle goes in as 0. The last column shows 0 and not the record's 9, because a field
    // that is only read stays out of the insert.
    EXPECT_EQ(stored("prsLastName, prsDateOfBirth, prsGender, prsCategoryOverride, prsLBTeamID, "
                     "prsCountryID, prsIceRinkID, prsLBClass",
                     "7"),
              "Overlon|744123|-1|1|281474976710657|37|0|0");
    char scrambled[16];
    EXPECT_EQ(stored("prsTelephone1", "7"), scrambleText(scrambled, "06-1234"));

    db.exec("UPDATE tblpersons SET prsLastName = 'Much longer than the field', prsLBClass = 4 WHERE prsID = 7");
    Probe back = read("7");
    // The member holds seven characters and the closing zero, so the longer stored text is cut
    // when it is read.
    EXPECT_STREQ(back.lastName, "Much lo");
    EXPECT_EQ(back.born, 744123);
    EXPECT_EQ(back.gender, -1);
    EXPECT_TRUE(back.overridden);
    EXPECT_EQ(back.team, 281474976710657LL);
    EXPECT_STREQ(back.country, "37");
    // The flag to keep zeros makes the difference: without it a stored 0 comes back as an empty
    // handle, as the country does below.
    EXPECT_STREQ(back.rink, "0") << "kept as stored";
    EXPECT_STREQ(back.phone, "06-1234");
    EXPECT_EQ(back.notInserted, 4);

    // A stored 0 in a handle reads as none.
    db.exec("UPDATE tblpersons SET prsCountryID = 0, prsCategoryOverride = 0 WHERE prsID = 7");
    back = read("7");
    EXPECT_STREQ(back.country, "");
    EXPECT_FALSE(back.overridden);
}

TEST_F(FieldMapTest, AssignmentsCoverTheUpdateFieldsOnly)
{
    Probe p = probe();
    ASSERT_EQ(insert(p, "8"), 0);
    std::strcpy(p.lastName, "Vries");
    p.born = 1;
    std::strcpy(p.country, "0");
    // This value must not reach the table, as the field is only read.
    p.notInserted = 77;
    char assignments[SQL_UPDATE_SIZE] = {};
    int err = 0;
    ASSERT_FALSE(PROBES.assignments(&p, assignments, err));
    // Neither the read-only column nor the key may be assigned. The row to change is chosen by the
    // condition alone.
    EXPECT_EQ(std::string(assignments).find("prsLBClass"), std::string::npos);
    EXPECT_EQ(std::string(assignments).find("prsID"), std::string::npos);
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::prsID, SQL_EQ, "8", err);
    ASSERT_FALSE(sqlUpdate(session.get(), err, assignments, "tblpersons", where));
    EXPECT_EQ(stored("prsLastName, prsDateOfBirth, prsCountryID, prsLBClass", "8"), "Vries|1|0|0");
}

TEST_F(FieldMapTest, AHandleThatIsNoRecordIdIsRefusedBeforeAnythingIsWritten)
{
    // A handle has to be plain digits up to 9223372036854775807, the largest signed 64-bit number.
    // Signs, blanks, trailing letters and exponents are refused, and so is the number one higher.
    // Empty and 0 both mean no record and are accepted.
    const struct {
        const char* handle;
        bool refused;
    } cases[] = {
        {"12abc", true}, {"abc", true}, {"1e3", true}, {"12345678901234567890123", true},
        {"-5", true},    {" 7", true},  {"7 ", true},  {"9223372036854775808", true},
        {"", false},     {"0", false},  {"9223372036854775807", false},
    };
    int key = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handle);
        Probe p = probe();
        std::strcpy(p.country, c.handle);
        // Each case gets a key of its own, starting at 101, so a row left by an earlier case
        // cannot be counted for a later one.
        std::string k = std::to_string(++key);
        int err = insert(p, k.c_str());
        EXPECT_EQ(err, c.refused ? TOVO_ERR_BAD_HANDLE : 0);
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblpersons WHERE prsID = " + k), c.refused ? "0" : "1");

        char assignments[SQL_UPDATE_SIZE] = {};
        err = 0;
        // The update and the stored texts must refuse the same handles as the insert, so that no
        // way out of the record lets a bad one through.
        EXPECT_EQ(PROBES.assignments(&p, assignments, err), c.refused);
        EXPECT_EQ(err, c.refused ? TOVO_ERR_BAD_HANDLE : 0);
        std::vector<std::string> texts;
        err = 0;
        EXPECT_EQ(PROBES.storedTexts(&p, texts, err), c.refused);
    }
    EXPECT_NE(log().find("Bad handle: prsCountryID"), std::string::npos);
}

TEST_F(FieldMapTest, TheStoredTextsAreTheInsertOfOneRowAndTheColumnsAreTheReadOnes)
{
    Probe p = probe();
    // A quote and a backslash would need escaping inside a statement. The stored texts hold the
    // plain value, so both must come out unchanged.
    std::strcpy(p.lastName, "O\"Neil\\");
    std::vector<std::string> texts;
    int err = 0;
    ASSERT_FALSE(PROBES.storedTexts(&p, texts, err));
    char scrambled[16];
    EXPECT_EQ(texts, (std::vector<std::string>{"O\"Neil\\", "744123", "-1", "1", "281474976710657", "37", "0",
                                               scrambleText(scrambled, "06-1234")}));
    int codes[16];
    ASSERT_TRUE(PROBES.readColumns(fc::prsID, codes, 16));
    // The key comes first, then the nine fields in the order of the map, then -1 as the end mark:
    // eleven codes in all.
    EXPECT_EQ(std::vector<int>(codes, codes + 11),
              (std::vector<int>{fc::prsID, fc::prsLastName, fc::prsDateOfBirth, fc::prsGender,
                                fc::prsCategoryOverride, fc::prsLBTeamID, fc::prsCountryID,
                                fc::prsIceRinkID, fc::prsTelephone1, fc::prsLBClass, -1}));
    // Room for five codes is too little for eleven, which is reported by the return value.
    EXPECT_FALSE(PROBES.readColumns(fc::prsID, codes, 5)) << "no room";
    EXPECT_EQ(PROBES.recordSize(), sizeof(Probe));

    // Doubles go in as the shortest text that reads back as the same number.
    Weather w{-12.375};
    err = 0;
    texts.clear();
    ASSERT_FALSE(WEATHER.storedTexts(&w, texts, err));
    EXPECT_EQ(texts, std::vector<std::string>{"-12.375"});
}

namespace {

// The stored forms of their own, on columns of tbllbcompdistances.
struct Session {
    int start;             // minutes of the day
    bool quartet;          // any number but 0
    bool optionC;          // the letter C in the report options
    char description[8];   // stored upside down: "abc" as "cba"
};

// Turns the whole stored text round first and cuts it to seven characters afterwards, so it is the
// beginning of a long stored text that gets lost.
void reversed(const std::string& stored, char (&out)[8])
{
    std::string text(stored.rbegin(), stored.rend());
    std::snprintf(out, sizeof out, "%s", text.c_str());
}
// Looks at no more than the first seven bytes, so a member without a closing zero is not read past
// its end.
std::string reversedText(const char (&in)[8])
{
    std::string text(in, strnlen(in, sizeof in - 1));
    return std::string(text.rbegin(), text.rend());
}

// Each entry brings its own conversion for both directions. The last one takes the two functions
// above, the reading one first.
const TovoRecordField SESSION_FIELDS[] = {
    tovoClockField<&Session::start>(fc::cdsStartTime),
    tovoNonZeroFlag<&Session::quartet>(fc::cdsQuartet),
    tovoLetterFlag<&Session::optionC>(fc::cdsRepOptions, 'C'),
    tovoConvertedField<&Session::description, reversed, reversedText>(fc::cdsDescription),
};
const TovoFieldMap SESSIONS(SESSION_FIELDS);

} // namespace

TEST_F(FieldMapTest, StoredFormsOfTheirOwnGoInAndComeBack)
{
    Session s{9 * 60 + 5, true, true, "abc"};
    char columns[SQL_INSERT_SIZE] = {}, values[SQL_INSERT_SIZE] = {};
    int err = 0;
    ASSERT_FALSE(SESSIONS.insertValues(&s, fc::cdsID, "5", columns, values, err));
    ASSERT_FALSE(sqlInsert(session.get(), err, TBL_COMPDISTANCES, columns, values)) << err;
    auto stored = [this] {
        std::vector<std::string> rows =
            db.rows("SELECT cdsStartTime, cdsQuartet, cdsRepOptions, cdsDescription FROM tbllbcompdistances "
                    "WHERE cdsID = 5");
        return rows.size() == 1 ? rows[0] : "no row";
    };
    // The time is stored as hours times 100 plus minutes: 9 * 60 + 5 = 545 minutes become 905.
    EXPECT_EQ(stored(), "905|1|C|cba");
    s = Session{0, false, false, ""};
    char assignments[SQL_UPDATE_SIZE] = {};
    ASSERT_FALSE(SESSIONS.assignments(&s, assignments, err));
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::cdsID, SQL_EQ, "5", err);
    ASSERT_FALSE(sqlUpdate(session.get(), err, assignments, "tbllbcompdistances", where));
    // A letter flag that is off stores an empty text, as does the empty description, hence the two
    // bars at the end.
    EXPECT_EQ(stored(), "0|0||");

    // What other writers leave reads as the record means it.
    const struct {
        const char* start;
        const char* quartet;
        const char* options;
        int minutes;
        bool quartetSet, optionSet;
    } cases[] = {
        {"2359", "2", "ABC", 23 * 60 + 59, true, true},
        {"1075", "-1", "c", 10 * 60, true, false},   // minutes past 59 read as the full hour
        {"2500", "0", "", 0, false, false},          // no hour of the day
    };
    // The rows are set with plain SQL, since the map would not write such values itself. 2359
    // reads as 23 * 60 + 59 = 1439 minutes. Any quartet other than 0 counts as set, even -1, while
    // the option wants a capital C: it is found within ABC but not in a small c.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        db.exec(std::string("UPDATE tbllbcompdistances SET cdsStartTime = ") + c.start + ", cdsQuartet = " +
                c.quartet + ", cdsRepOptions = '" + c.options + "', cdsDescription = 'zyx' WHERE cdsID = 5");
        // The condition built for the update above still names row 5 and serves here again.
        std::unique_ptr<TovoResultSet> set(selectDistanceListSet(session.get(), err, nullptr, where, nullptr));
        ASSERT_EQ(set->getRowCount(), 1);
        Session back{};
        SESSIONS.readRow(set.get(), 0, &back);
        EXPECT_EQ(back.start, c.minutes);
        EXPECT_EQ(back.quartet, c.quartetSet);
        EXPECT_EQ(back.optionC, c.optionSet);
        EXPECT_STREQ(back.description, "xyz");
    }
}
