/*
 * Fills a test database with one competition whose rows all follow from the competitor numbers,
 * and reads heats and whole competitions back as text to compare. The generator fixes the handles
 * first, then lays reference data, competition, distances, groups, persons, competitors, heats,
 * season times and records, mostly gathering rows in a Rows object and sending them as one INSERT.
 * Remainders of the competitor number choose the special cases, so several loops depend on the
 * same remainder tests and must change together. The returned GeneratedCompetition carries the
 * handles by which a test finds the rows again. The two readers query the tables directly, and the
 * one for a whole competition replaces IDs by names, so that copies with different IDs can be
 * compared.
 */
#include "support/GeneratedCompetition.h"

#include "support/TestData.h"

#include "db/TovoCodes.h"
#include "db/TovoResultSet.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace tovotest {

namespace {

// Indexed by distance number minus one. Two distances share the length 500, so a length alone does
// not tell which distance is meant.
const int LENGTHS[4] = {500, 1000, 500, 1500};
// The time of a length's middle skater, in milliseconds.
int baseTime(int length) { return length == 500 ? 38000 : length == 1000 ? 76000 : 117000; }

// Picked by i % 8, and the last names by i % 7, so the array sizes and those divisors belong
// together. As 8 and 7 have no common factor, a pair of names returns only after 56 competitors.
const char* const FIRST_NAMES[] = {"Ada", "Bo", "Cor", "Dik", "Els", "Fenna", "Gijs", "Hinke"};
const char* const LAST_NAMES[] = {"Bakker", "Visser", "Smit", "Mulder", "de Boer", "Bos", "Dekker"};

// Adds the quotes without escaping, so the text must hold no quote or backslash; byte codes go
// through hex instead.
std::string q(const std::string& text) { return "'" + text + "'"; }
std::string n(long long value) { return std::to_string(value); }

// A text of bytes as a hexadecimal literal (lap-time codes hold quotes and backslashes).
std::string hex(const std::string& bytes)
{
    if (bytes.empty()) return "''";
    std::string out = "X'";
    char two[3];
    // The bytes are taken as unsigned: a negative char would be widened to an int with leading F
    // digits, and the two-digit buffer would keep only those.
    for (unsigned char c : bytes) {
        std::snprintf(two, sizeof two, "%02X", c);
        out += two;
    }
    return out + "'";
}

// Rows joined into one multi-row INSERT.
class Rows {
public:
    // The head runs up to and including the column list; into() adds the word VALUES.
    explicit Rows(std::string head) : head_(std::move(head)) {}
    void add(const std::vector<std::string>& values)
    {
        // The values go in as they are, so each must already be an SQL literal: a number, a quoted
        // text, a hexadecimal literal or NULL.
        std::string row = "(";
        for (size_t i = 0; i < values.size(); ++i) row += (i ? "," : "") + values[i];
        text_ += (text_.empty() ? "" : ",") + row + ")";
    }
    void into(TestDatabase& db) const
    {
        // Without rows nothing is sent, as VALUES with nothing after it is a syntax error.
        if (!text_.empty()) db.exec(head_ + " VALUES " + text_);
    }

private:
    std::string head_;
    std::string text_;
};

// The lap-time code of a race of the length on the lap length in the time: every passing a
// share of the time, the start slower than the rest; one passing without a time where missing.
std::string lapCode(int length, double lapLength, int time, bool missing)
{
    int laps = 0;
    double first = 0;
    getLapLayout(length, lapLength, &laps, &first);
    std::vector<int> passings;
    // The 0.1 m of slack keeps the finish in when steps of 1000/3 m add up to slightly more than
    // the length. Adding 60 m to both mark and length makes the start slow: the mark at 100 m of
    // 500 m in 38000 ms gets 38000 * 160 / 560 = 10857, where an even pace would give 7600.
    for (double mark = first; mark <= length + 0.1; mark += lapLength)
        passings.push_back(int(static_cast<long long>(time) * (long long)(mark + 60) / (length + 60)));
    if (passings.empty()) return "";
    // The cast cuts a mark just below the finish to a whole metre less, which would give 38000 *
    // 559 / 560 = 37932; the last passing must equal the final time, so it is set outright.
    passings.back() = time;
    // More than two passings are needed so that the one blanked is neither the first nor the
    // finish.
    if (missing && passings.size() > 2) passings[1] = 0;
    char code[800] = {};
    int err = 0;
    // Fixed test data fits.
    static_cast<void>(TovoResultSet::encodeLapTimes(passings.data(), int(passings.size()), code, int(sizeof code), err));
    return code;
}

} // namespace

// Compares with competitors_n, so that must be set before the first call. Of 40 competitors,
// number 39 starts as 39 and number 40 as 12345.
int GeneratedCompetition::startNumber(int i) const { return i == competitors_n ? 12345 : i; }

std::string GeneratedCompetition::natRefNr(int i) const
{
    char text[16];
    // Undoes the base formula of generateCompetition: base 20000000 gives variant 1. The two must
    // change together.
    int variant = int(base / 10000000) - 1;
    // Tested first, so it wins where both remainders fit: competitor 135 has no number, although
    // 135 % 7 is 2.
    if (i % 31 == 11) return "";
    // Variant 1 gives competitor 9 the number ZZ02009 and competitor 3 the number GB00003.
    if (i % 7 == 2) std::snprintf(text, sizeof text, "ZZ%05d", (variant * 2000 + i) % 100000);
    else std::snprintf(text, sizeof text, "G%c%05d", 'A' + variant % 26, i % 100000);
    return text;
}

// Lays the rows in one transaction and returns their handles. Each local number is fixed by
// formula, so calling it twice with one variant on the same database asks for the same IDs again.
GeneratedCompetition generateCompetition(TestDatabase& db, int count, int variant, int season,
                                         const std::string& homeCountry)
{
    GeneratedCompetition g;
    // Variant 0 starts at 10000000 and variant 1 at 20000000, so local numbers must stay below ten
    // million. They are 1-2 for countries, 11-13 rinks, 21-22 areas, 31-34 clubs, 41-44
    // categories, 51-52 teams, 61-66 transponder sets, 100-122 the competition with its distances,
    // groups and points tables, and 150-163 the twin. Persons start after 1000, competitors after
    // 100000, heats after 200000, season times after 300000 and records after 400000.
    g.base = 10000000LL * (variant + 1);
    g.competitors_n = count;
    const long long B = g.base;
    auto id = [&](long long local) { return n(B + local); };
    // One digit keeps the codes short; they differ among the variants 0 to 9.
    const std::string v = n(variant % 10);
    // Day numbers count twelve months of 31 days, 372 to a year, so 186 is six months on. Season
    // 2026 gives 2026 * 372 + 186 = 753858.
    const int first = season * 372 + 186;   // 1 July of the season
    // 130 days are four months of 31 and six days, which makes it 7 November.
    g.startDate = first + 130;
    g.competition = id(100);
    g.emptyTwin = id(150);
    g.homeRink = id(11);
    g.foreignRink = id(12);
    g.shortTrackRink = id(13);
    const std::string foreignCountry = id(1);

    // Everything up to the COMMIT at the end belongs to this transaction. A statement that commits
    // by itself, such as a CREATE TABLE, would break it in two.
    db.exec("START TRANSACTION");
    // The home country is shared by the variants and may be there already, hence IGNORE; the two
    // foreign countries below have IDs of the variant's own.
    db.exec("INSERT IGNORE INTO tblcountries (cntID, cntCountryCode, cntName1) VALUES (" + homeCountry +
            ", 'NED', 'Nederland')");
    db.exec("INSERT INTO tblcountries (cntID, cntCountryCode, cntName1) VALUES (" + foreignCountry +
            ", 'NOR', 'Norge'), (" + id(2) + ", 'GER', 'Deutschland')");
    // The rink number steps by three for each variant, as three rinks are laid: variant 1 takes
    // 803, 804 and 805. Areas and teams step by two in the same way.
    db.exec("INSERT INTO tblicerinks (irkID, irkIcerinkCode, irkIcerinkNum, irkIcerinkName, irkCountryID, "
            "irkContinentID, irkTrackLength) VALUES (" + g.homeRink + ", 'H" + v + "', " + n(800 + variant * 3) +
            ", 'Thuisbaan " + v + "', " + homeCountry + ", 1, 0), (" + g.foreignRink + ", 'F" + v + "', " +
            n(801 + variant * 3) + ", 'Vikingskipet " + v + "', " + foreignCountry + ", 1, 0), (" +
            g.shortTrackRink + ", 'S" + v + "', " + n(802 + variant * 3) + ", 'Kleine baan " + v + "', " +
            homeCountry + ", 1, 1)");
    db.exec("INSERT INTO tblareas (areID, areAreaCode, areCountryID, areAreaNr, areAreaName) VALUES (" + id(21) +
            ", 'N" + v + "', " + homeCountry + ", " + n(70 + variant * 2) + ", 'Noord'), (" + id(22) + ", 'Z" + v +
            "', " + homeCountry + ", " + n(71 + variant * 2) + ", 'Zuid')");
    Rows clubs("INSERT INTO tblclubs (clbID, clbClubNr, clbCity, clbClubCode, clbClubName)");
    const char* const CLUB_NAMES[] = {"IJsclub Een", "IJsclub Twee", "Schaatsvereniging Drie", "Club Vier"};
    for (int k = 0; k < 4; ++k)
        clubs.add({id(31 + k), n(7000 + variant * 100 + k + 1), q("Stad"), q("C" + n(k + 1) + "-" + v),
                   q(CLUB_NAMES[k])});
    clubs.into(db);
    Rows categories("INSERT INTO tbllbcategories (lbcID, lbcCategoryCode, lbcDisplayAs, lbcGender, "
                    "lbcDescCategory, lbcAgeFrom, lbcAgeTill, lbcDescCategory1, lbcDescCategory2)");
    const char* const CATEGORIES[4][4] = {{"DA", "A", "0", "Dames A"},
                                          {"DB", "B", "0", "Dames B"},
                                          {"HA", "A", "1", "Heren A"},
                                          {"HB", "B", "1", "Heren B"}};
    // The order of the four rows matters: the persons below compute their category as 41 + 2 *
    // gender + (age of 20 or more). Even k is the class of 16 to 19, odd k that of 20 to 99.
    for (int k = 0; k < 4; ++k)
        categories.add({id(41 + k), q(CATEGORIES[k][0] + v), q(CATEGORIES[k][1]), CATEGORIES[k][2],
                        q(CATEGORIES[k][3]), n(16 + k % 2 * 4), n(k % 2 ? 99 : 19),
                        q(k < 2 ? "Dames" : "Heren"), q(CATEGORIES[k][1])});
    categories.into(db);
    db.exec("INSERT INTO tblteams (tmsID, tmsTeamNr, tmsTeamName) VALUES (" + id(51) + ", " + n(1 + variant * 2) +
            ", 'Team Rood'), (" + id(52) + ", " + n(2 + variant * 2) + ", 'Team Blauw')");
    Rows sets("INSERT INTO tbltransponders (trnID, trnSetName, trnLeftTransponder, trnRightTransponder, trnStatus)");
    // Only 61 to 66 exist; some competitors below name set 69 to have a reference that leads
    // nowhere.
    for (int k = 1; k <= 6; ++k)
        sets.add({id(60 + k), q("T" + v + "0" + n(k)), q("L-" + v + "-" + n(k * 111)),
                  q("R-" + v + "-" + n(k * 111)), q("1")});
    sets.into(db);
    // The competition uses the first table, its second distance the short one.
    db.exec("INSERT INTO tbllbcompqvpoints (qvpID, qvpCompetitionID, qvpPointsStr, qvpTableSize, qvpDescription) "
            "VALUES (" + id(121) + ", " + g.competition + ", '25,20,16,13,11,10,9,8,7,6,5,4,3,2,1', 15, 'Punten'), (" +
            id(122) + ", " + g.competition + ", '10,8,6', 3, 'Kort')");
    const std::string competitions = "INSERT INTO tbllbcompetitions (cmpID, cmpCompetitionCode, cmpCompetitionName, "
                                     "cmpIcerinkID, cmpStartDate, cmpStartTime, cmpPageHeader, cmpPageFooter, "
                                     "cmpReportOptions, cmpReferenceDistance, cmpQVPointsSchemeID, cmpDrawSettings, "
                                     "cmpDefaultStarter, cmpDefaultReferee) VALUES ";
    db.exec(competitions + "(" + g.competition + ", 'GEN " + v + "', 'Generated " + v + "', " + g.homeRink + ", " +
            n(g.startDate) + ", 1330, 'Kop', 'Voet', 'U4', 500, " + id(121) +
            ", '', 'De Starter', 'De Scheids'), (" + g.emptyTwin + ", 'LEEG" + v + "', 'Empty twin " + v + "', " +
            g.homeRink + ", " + n(g.startDate + 7) + ", 1400, '', '', '', 500, 0, '', '', '')");

    // Distances: the third on the short-track rink, the second a quartet start with manual
    // timing, the fourth mixed; the third numbers its pairs from 3.
    Rows distances("INSERT INTO tbllbcompdistances (cdsID, cdsCompetitionID, cdsDistanceNumber, cdsDistance, "
                   "cdsDate, cdsIcerinkID, cdsDescription, cdsETMode, cdsQuartet, cdsPairColorScheme, "
                   "cdsQVPointsSchemeID, cdsStartTime, cdsEndTime, cdsTemperature, cdsIceTemperature, "
                   "cdsHumidity, cdsPairnumberOffset, cdsStarter, cdsReferee)");
    // The first pass lays distances 101 to 104 of the competition, the second 151 to 154 of the
    // twin. (d - 1) / 2 puts two distances on each of two days. The pair offset written here must
    // agree with the one used for the heats.
    for (int twin = 0; twin < 2; ++twin)
        for (int d = 1; d <= 4; ++d) {
            std::string handle = id((twin ? 150 : 100) + d);
            if (!twin) g.distances.push_back(handle);
            distances.add({handle, twin ? g.emptyTwin : g.competition, n(d), n(LENGTHS[d - 1]),
                           n(g.startDate + (d - 1) / 2), d == 3 ? g.shortTrackRink : g.homeRink,
                           q(n(LENGTHS[d - 1]) + " m " + (d % 2 ? "dames en heren" : "ploegen")),
                           n(d == 2 ? 3 : d == 4 ? 1 : 0), n(d == 2 ? 1 : 0), "0", d == 2 ? id(122) : "0",
                           n(1400 + d * 25), n(1420 + d * 25), "-2.5", "-7.25", "81.5", n(d == 3 ? 3 : 1),
                           q("Starter " + n(d)), q("Scheids " + n(d))});
        }
    distances.into(db);
    // Groups: the first rides every distance, the second the first three, the third none and
    // holds no competitor.
    Rows groups("INSERT INTO tbllbcompgroups (grpID, grpCompetitionID, grpGroupNr, grpPriority, grpDescription, "
                "grpDistanceIDs, grpSelCategoryMask, grpSelClass)");
    for (int twin = 0; twin < 2; ++twin)
        for (int k = 1; k <= 3; ++k) {
            long long ids[4];
            int count = k == 1 ? 4 : k == 2 ? 3 : 0;
            // Each group names the distances of its own competition: the second group of the twin
            // holds 151, 152 and 153.
            for (int d = 0; d < count; ++d) ids[d] = B + (twin ? 150 : 100) + d + 1;
            char code[256] = {};
            int err = 0;
            // Fixed test data fits.
            static_cast<void>(encodeIdList(ids, count, code, int(sizeof code), err));
            std::string handle = id((twin ? 160 : 110) + k);
            (twin ? g.twinGroups : g.groups).push_back(handle);
            groups.add({handle, twin ? g.emptyTwin : g.competition, n(k), n(k), q("Groep " + n(k)), hex(code),
                        q(k == 1 ? "D*" : k == 2 ? "H*" : "**"), n(k == 3 ? 2 : 0)});
        }
    groups.into(db);

    // Persons and competitors.
    std::vector<TableRow> persons;
    Rows competitors("INSERT INTO tbllbcompetitors (cptID, cptCompetitionID, cptStartNumber, cptPersonID, "
                     "cptGroupID, cptCategoryID, cptClubID, cptCountryID, cptClass, cptDrawGroup, cptDrawRankings, "
                     "cptTransponderIDs, cptTriggerCount, cptTeamSelection)");
    // One slot more than there are competitors, so that the index is the competitor number; slot 0
    // stays empty.
    g.persons.assign(size_t(count) + 1, "");
    g.competitors.assign(size_t(count) + 1, "");
    auto personOf = [&](int i) { return B + 1000 + i; };
    for (int i = 1; i <= count; ++i) {
        // Gone (7, 36, 65 ...) means that no person row is made and the competitor points at a
        // missing ID. Without (5, 28, 51 ...) means that the person exists but the competitor
        // holds person 0. For competitor 442 both hold, and the 0 wins.
        const bool gone = i % 29 == 7, without = i % 23 == 5;
        const std::string person = n(personOf(i));
        if (!gone) {
            g.persons[size_t(i)] = person;
            int age = 16 + i % 20;
            // Born between 1 and 371 days more than the whole years before 1 July, always less
            // than a further year of 372 days, so the age on that day is exactly the one computed
            // above. The category depends on this.
            int birth = first - 1 - (age * 372 + (i * 13) % 371);
            const Value none = Sql("NULL");
            // A member may be a person who was not made: competitor 9 names persons 8 and 7, and
            // number 7 is gone.
            const Value members = i % 9 == 0 && i > 2 ? Value(n(personOf(i - 1)) + ";" + n(personOf(i - 2))) : none;
            bool transponders = i % 5 == 1;
            // Different divisors spread the special cases so that they also meet in one person.
            // The category follows from gender and age: number 5 has gender 1 and age 21, so 41 +
            // 2 + 1 = 44. Deleted persons (3, 20, 37 ...) keep their handle in g.persons and can
            // get season times.
            persons.push_back(PersonRow(Sql(person))
                                  .deleted(i % 17 == 3 ? 1 : 0)
                                  .number(g.natRefNr(i))
                                  .licence("L" + n(100000 + i))
                                  .first(FIRST_NAMES[i % 8])
                                  .prefix(i % 5 == 0 ? "van" : i % 10 == 3 ? "de" : "")
                                  .last(std::string(LAST_NAMES[i % 7]) + (i % 3 ? "" : "-" + n(i % 11)))
                                  .city("Plaats " + n(i % 6))
                                  .country(Sql(homeCountry))
                                  .born(birth)
                                  .gender(i % 2)
                                  .category(Sql(id(41 + (i % 2) * 2 + (age >= 20 ? 1 : 0))))
                                  .rink(Sql(i % 8 == 5 ? "0" : id(11 + i % 3)))
                                  .area(Sql(id(21 + i % 2)))
                                  .club(Sql(id(31 + (i + 1) % 4)))
                                  .nationality(Sql(i % 6 == 1 ? foreignCountry : homeCountry))
                                  .lbClass(i % 3)
                                  .team(Sql(i % 4 == 0 ? id(51 + i % 2) : "0"))
                                  .suspendedUntil(i % 37 == 13 ? 4000 * 372 : 0)
                                  .seasonCode(i % 43 == 20 ? 0 : season - 1900)
                                  .displayName(i % 3 == 0 ? "" : "G. " + std::string(LAST_NAMES[i % 7]))
                                  .transponders(transponders || i % 10 == 6 ? Value("PL-" + n(i)) : none,
                                                transponders ? Value("PR-" + n(i)) : none)
                                  .teamMembers(members));
        }
        std::string handle = id(100000 + i);
        g.competitors[size_t(i)] = handle;
        // The tests are taken in order: a multiple of 6 gets two sets, a remainder of 3 gets one,
        // and of the others a multiple of 11 gets the missing set 69. Thus 33 has a real set and
        // 22 the missing one.
        std::string sets = i % 6 == 0 ? id(61) + "," + id(62) : i % 6 == 3 ? id(63 + i % 3) : i % 11 == 0 ? id(69) : "";
        // The group choice is tied to the heats: those with i % 3 == 1 are in the second group,
        // which has no fourth distance. The club is never the person's own, since one uses i % 4
        // and the other (i + 1) % 4, so a mix-up of the two shows. Club 39 and person 999999 are
        // deliberate loose ends, and the team selection occurs filled, empty and NULL.
        competitors.add({handle, g.competition, n(g.startNumber(i)),
                         without ? "0" : gone ? id(999999) : person, i % 3 == 1 ? g.groups[1] : g.groups[0],
                         i % 19 == 6 ? "0" : id(41 + i % 4), i % 13 == 4 ? id(39) : id(31 + i % 4),
                         i % 6 == 1 ? foreignCountry : homeCountry, n(i % 3),
                         q(i % 4 == 1 ? "B" : i % 4 == 2 ? "CB" : i % 4 == 3 ? "BAC" : ""),
                         q(i % 3 == 1 ? "C" : i % 3 == 2 ? "BB" : ""), q(sets), n(sets.empty() ? 1 : 1 + i % 2),
                         i % 4 == 0 ? "'101000'" : i % 8 == 2 ? "''" : "NULL"});
    }
    TestData(db).add(persons);
    competitors.into(db);

    // Heats: the skaters of each distance in an order of their own, two to a pair, one pair
    // number left out in the middle; a distance of an odd count ends with a lone skater.
    Rows heats("INSERT INTO tbllbcompritten (crtID, crtCompetitionID, crtDistanceID, crtPairNr, crtTrack, "
               "crtCompetitorID, crtFinalTime, crtETMode, crtPairWinner, crtTimeProfile, crtTimeValid, crtTimeInfo, "
               "crtLaps, crtPersonalBest, crtRecords)");
    for (int d = 1; d <= 4; ++d) {
        const int length = LENGTHS[d - 1];
        std::vector<int> riders;
        // Leaves the second group out of the fourth distance, by the same remainder that put its
        // members in that group.
        for (int i = 1; i <= count; ++i)
            if (d < 4 || i % 3 != 1) riders.push_back(i);
        std::vector<std::pair<int, int>> keyed;
        // The key shuffles the riders differently for each distance. Keys can be equal when the
        // count is a multiple of 7: with 14 competitors, numbers 1 and 4 both get 12 in the first
        // distance. The number as second member then decides, which keeps the order fixed.
        for (int i : riders) keyed.push_back({(i * 7 + d * 5) % (count + 7), i});
        std::sort(keyed.begin(), keyed.end());
        const int offset = d == 3 ? 3 : 1;
        // Rounded up, so that a lone last skater counts as a pair.
        const int pairs = int(keyed.size() + 1) / 2;
        int lastPair = 0;
        for (size_t p = 0; p < keyed.size(); ++p) {
            const int i = keyed[p].second;
            const int pairIndex = int(p / 2);
            // From the middle on every pair number moves up by one. Ten riders make five pairs,
            // and with offset 1 they are numbered 1, 2, 4, 5 and 6.
            const int pair = offset + pairIndex + (pairIndex >= pairs / 2 ? 1 : 0);
            lastPair = pair;
            // One case number out of 23 drives profile, validity, time info and missing time
            // together, so the combinations stay consistent. As 7 and 23 have no common factor, 23
            // successive competitors in a full distance meet every case once.
            const int k = (i * 7 + d * 3) % 23;
            int profile = k == 0 ? 0 : k == 1 ? 2 : k == 2 ? 3 : 1;
            int valid = k == 3 || k == 4 ? 2 : k == 5 ? 3 : k == 6 ? 4 : k == 7 ? 5 : k == 8 ? 1 : 0;
            int info = k == 4 || k == 9 ? 1 : k == 10 ? 2 : 0;
            // Only nine steps of 150 ms, so larger fields have ties. Competitor 2 in the first
            // distance gets 38000 + (85 % 9) * 150 = 38600.
            int time = baseTime(length) + ((i * 37 + d * 11) % 9) * 150 + (d == 3 ? 400 : 0);
            // Case 3 occurs both ways: an odd competitor loses the time, an even one keeps it
            // under the same validity.
            if (k == 0 || k == 5 || k == 6 || k == 7 || k == 11 || (k == 3 && i % 2)) time = 0;
            int mode = i % 10 == 3 ? 2 : i % 10 == 7 ? 4 : i % 10 == 9 ? 3 : 0;
            // Lap times go only with a plain valid time, and a quarter of the competitors has none
            // even then. The third distance is ridden on laps of a third of a kilometre.
            std::string laps = profile == 1 && valid == 0 && time > 0 && i % 4 != 1
                                   ? lapCode(length, d == 3 ? 1000.0 / 3 : 400.0, time, i % 8 == 6)
                                   : "";
            // The order decides where more than one fits: competitor 1 in the first distance gets
            // NR, and the unknown mark appears first at competitor 42.
            std::string records = i % 17 == d ? "NR" : i % 41 == d ? "???" : i % 13 == d + 1 ? "TR" : "";
            // The ID holds competitor and distance: number 12 in distance 3 is 200123. The last
            // digit is thus 1 to 4 for every rider's heat.
            heats.add({id(200000 + i * 10 + d), g.competition, g.distances[size_t(d - 1)], n(pair), n(p % 2),
                       g.competitors[size_t(i)], n(time), n(mode), n((i * 3 + d) % 7 == 0 ? 1 : 0), n(profile),
                       n(valid), n(info), hex(laps), n((i + d) % 5 == 0 ? 1 : 0), q(records)});
        }
        // The second distance has a lane without a skater and one whose competitor is gone.
        if (d == 2) {
            // Ends in 0, and the next row in 5, digits that no rider's heat uses, so neither ID
            // can clash. Both rows share the pair after the last one; competitor 0 stands for the
            // empty lane.
            heats.add({id(200000 + 9 * 10 + 0), g.competition, g.distances[1], n(lastPair + 1), "0", "0", "0", "0",
                       "0", "0", "0", "0", "''", "0", "''"});
            // Competitor 188888 is in the competitors' range but far beyond any usual count, so
            // the reference finds no row.
            heats.add({id(200000 + 9 * 10 + 5), g.competition, g.distances[1], n(lastPair + 1), "1", id(188888),
                       "0", "0", "0", "0", "0", "0", "''", "0", "''"});
        }
    }
    heats.into(db);

    // Season times: this season's on the home, foreign and short-track rinks, last season's,
    // and a deleted one; skaters of every fourth number have none.
    Rows times("INSERT INTO tblseasontimes (sstID, sstDeleted, sstPersonID, sstDate, sstIcerinkID, sstDistance, "
               "sstFinalTime, sstLaps, sstTimeType, sstTimeInfo, sstCompetitionID)");
    // Each length once, unlike LENGTHS: season times and records go by length, not by distance
    // number.
    const int TIME_LENGTHS[3] = {500, 1000, 1500};
    for (int i = 1; i <= count; ++i) {
        // Persons that were not made are skipped too, as a time needs a person to belong to.
        if (i % 4 == 3 || g.persons[size_t(i)].empty()) continue;
        for (int l = 0; l < 3; ++l) {
            const int length = TIME_LENGTHS[l], b = baseTime(length);
            auto add = [&](int j, int deleted, int date, const std::string& rink, int time, int type) {
                // Twenty IDs for each competitor and five for each length; j stays below 5, so
                // nothing overlaps. Competitor 4, third length, j = 3 gives 300093.
                times.add({id(300000 + i * 20 + l * 5 + j), n(deleted), g.persons[size_t(i)], n(date), rink,
                           n(length), n(time), "''", n(type), "0", "''"});
            };
            // At least 400 ms over the base time and dated before the competition, as at most 69
            // days have passed since 1 July.
            add(0, 0, first + 20 + i % 50, i % 3 == 1 ? g.foreignRink : g.homeRink,
                b + 400 + ((i * 13 + length) % 11) * 100, i % 5 == 4 ? 2 : 0);
            if (i % 2 == 0) add(1, 0, first + 70, g.shortTrackRink, b + 650 + (i % 4) * 100, 0);
            // Dated before 1 July and at most 200 ms over the base time, so it beats each of this
            // season's undeleted times. Code that mixes up the seasons will show a better time
            // than it should.
            add(2, 0, first - 100, g.homeRink, b + 200 - (i % 3) * 300, 0);
            // The fastest of the skater's times on this length, so it surfaces at once if the
            // deleted mark is ignored.
            if (i % 9 == 4) add(3, 1, first + 40, g.homeRink, b - 2000, 0);
        }
    }
    times.into(db);

    // Records: world records no one comes near, national records (also for juniors) and the
    // home rink's track records that some times beat, a deleted record that counts for nothing.
    Rows records("INSERT INTO tblallrecordtimes (recID, recDeleted, recDistance, recRecordType, recRecordCode, "
                 "recGender, recAgeFrom, recAgeTill, recFinalTime, recDate, recIcerinkID, recRecordHolder, "
                 "recHolderCountry)");
    // Counts on through all lengths and genders: five records for each of six combinations, local
    // IDs 400001 to 400030.
    int r = 0;
    for (int length : TIME_LENGTHS)
        for (int gender = 0; gender < 2; ++gender) {
            const int b = baseTime(length);
            auto add = [&](int deleted, int type, const char* code, int from, int till, int time, const std::string& rink) {
                // The holder's name uses r after the increment in the first value. That order is
                // certain because a braced list is evaluated from left to right; function
                // arguments in parentheses would not promise it.
                records.add({id(400000 + ++r), n(deleted), n(length), n(type), q(code), n(gender), n(from), n(till),
                             n(time), n(first - 400), rink, q("Houder " + n(r)), q("NED")});
            };
            // For 500 m this is 35340, below even the deleted season time of 36000.
            add(0, 0, "WR", 0, 99, b * 93 / 100, "0");
            // For 500 m 38450, within the 38000 to 39200 that heats on the home rink can give, so
            // some times beat it and others do not.
            add(0, 1, "NR", 0, 99, b + 450, "0");
            add(0, 1, "NRJ", 16, 19, b + 900, "0");
            add(0, 2, "TR", 0, 99, b + 600, g.homeRink);
            // Slower than every generated time, so each of them would break this record if deleted
            // records counted.
            add(1, 1, "XX", 0, 99, b + 5000, "0");
        }
    records.into(db);
    // The keys carry no variant, so each generated competition writes the same four; REPLACE lets
    // a later one do so.
    db.exec("REPLACE INTO tblconfig (cfgKey, cfgValue) VALUES ('armlet1', 'wit'), ('armlet2', 'rood'), "
            "('armlet3', 'geel'), ('armlet4', 'blauw')");
    db.exec("COMMIT");
    return g;
}

// Shows start numbers instead of IDs, so the text does not depend on the variant. The left join
// keeps heats whose competitor is 0 or missing, with '-' as their number, and crtID settles the
// order of rows in one lane.
std::vector<std::string> heatRows(TestDatabase& db, const std::string& distance)
{
    return db.rows("SELECT crtPairNr, crtTrack, IFNULL(cptStartNumber, '-'), crtFinalTime, crtETMode, "
                   "crtPairWinner, crtTimeProfile, crtTimeValid, crtTimeInfo, HEX(crtLaps), crtPersonalBest, "
                   "crtRecords FROM tbllbcompritten LEFT JOIN tbllbcompetitors ON crtCompetitorID = cptID "
                   "WHERE crtDistanceID = " + distance + " ORDER BY crtPairNr, crtTrack, crtID");
}

// First gives every ID of the copy a name, then prints the tables with those names in place of the
// IDs. The names must all be there before the first dump, since rows refer to one another across
// tables.
std::string competitionRows(TestDatabase& db, const std::string& copy)
{
    std::map<std::string, std::string> label;
    label[copy] = "cmp";
    // Numbers the IDs in the order of the query, so the ORDER BY decides the names. The dumps sort
    // by the same columns, which makes cds1 the first distance printed.
    auto name = [&](const std::string& sql, const std::string& kind) {
        int k = 0;
        for (const std::string& id : db.rows(sql)) label[id] = kind + std::to_string(++k);
    };
    name("SELECT cdsID FROM tbllbcompdistances WHERE cdsCompetitionID = " + copy + " ORDER BY cdsDistanceNumber", "cds");
    name("SELECT grpID FROM tbllbcompgroups WHERE grpCompetitionID = " + copy + " ORDER BY grpGroupNr", "grp");
    name("SELECT cptID FROM tbllbcompetitors WHERE cptCompetitionID = " + copy + " ORDER BY cptStartNumber", "cpt");
    name("SELECT qvpID FROM tbllbcompqvpoints WHERE qvpCompetitionID = " + copy + " ORDER BY qvpDescription", "qvp");
    // Replaces whole columns only, whichever column the ID stands in; an ID inside a longer text,
    // such as a list of transponder sets, stays as it is.
    auto labelled = [&](const std::string& row) {
        std::string out;
        size_t at = 0;
        // Running up to and including the row's size keeps an empty last column: "5|" gives the
        // values "5" and "".
        for (size_t next; at <= row.size(); at = next + 1) {
            next = row.find('|', at);
            if (next == std::string::npos) next = row.size();
            std::string value = row.substr(at, next - at);
            auto found = label.find(value);
            // The separator depends on out holding something already, so the first column must not
            // be empty; in these queries it is an ID or a count.
            out += (out.empty() ? "" : "|") + (found != label.end() ? found->second : value);
        }
        return out;
    };
    std::string out;
    auto dump = [&](const std::string& title, const std::string& sql) {
        out += "-- " + title + "\n";
        for (const std::string& row : db.rows(sql)) out += labelled(row) + "\n";
    };
    dump("competition", "SELECT * FROM tbllbcompetitions WHERE cmpID = " + copy);
    dump("distances", "SELECT * FROM tbllbcompdistances WHERE cdsCompetitionID = " + copy + " ORDER BY cdsDistanceNumber");
    out += "-- groups\n";
    for (const std::string& row : db.rows("SELECT grpID, grpCompetitionID, grpGroupNr, grpPriority, grpDescription, "
                                          "grpSelCategoryMask, grpSelCategories, grpSelClass, HEX(grpDistanceIDs) "
                                          "FROM tbllbcompgroups WHERE grpCompetitionID = " + copy +
                                          " ORDER BY grpGroupNr")) {
        // The distance code in hex: its bytes may hold the '|' that joins the columns.
        size_t last = row.rfind('|');
        std::string code;
        // Two hexadecimal digits make one byte. An empty code leaves nothing after the last
        // separator, and the loop does not run.
        for (size_t at = last + 1; at + 1 < row.size(); at += 2)
            code += char(std::stoi(row.substr(at, 2), nullptr, 16));
        std::vector<long long> ids;
        int err = 0;
        // Fixed test data fits.
        static_cast<void>(decodeIdList(code.c_str(), -1, ids, err));
        std::string distances;
        for (long long id : ids) {
            // A distance that is not the copy's own has no name and appears as its bare number, so
            // a group still tied to another competition's distances stands out.
            auto found = label.find(std::to_string(id));
            distances += " " + (found != label.end() ? found->second : std::to_string(id));
        }
        out += labelled(row.substr(0, last)) + "|" + distances + "\n";
    }
    dump("competitors", "SELECT * FROM tbllbcompetitors WHERE cptCompetitionID = " + copy + " ORDER BY cptStartNumber");
    dump("points tables", "SELECT * FROM tbllbcompqvpoints WHERE qvpCompetitionID = " + copy + " ORDER BY qvpDescription");
    // Only the number of heats is printed, not their rows; heatRows shows those for each distance.
    dump("heats", "SELECT COUNT(*) FROM tbllbcompritten WHERE crtCompetitionID = " + copy);
    return out;
}

} // namespace tovotest
