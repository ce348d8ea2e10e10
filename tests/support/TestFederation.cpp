/*
 * Builds a federation by sending the server INSERT ... SELECT statements over a number sequence,
 * so that each row is computed from its sequence number and no row data passes through this
 * program. The values come from remainders and hashes, not from random numbers, so the same size
 * and season give the same rows in the live database and in its twin. Tables refer to each other
 * by arithmetic: a row picks its club or rink as a remainder of the count that addMasterData used,
 * so both sides must work with the same FederationSize. The change methods then alter or add rows
 * and mark them as unsent.
 */
#include "support/TestFederation.h"

#include "support/TestData.h"

#include "db/TovoInstanceInfo.h"
#include "db/TovoKernel.h"

#include <algorithm>

namespace tovotest {

namespace {

std::string number(long long n) { return std::to_string(n); }

// Without a schema the bare name resolves in the connection's current database, which TestDatabase
// selects with USE.
std::string qualified(const std::string& schema, const char* table)
{
    return schema.empty() ? std::string(table) : "`" + schema + "`." + table;
}

} // namespace

// The kernel's base fills the upper bits and n the lower 32, so n has to stay below 2^32 or it
// would run into the base.
long long TestFederation::rinkMadeId(int season, int node, long long n)
{
    KernelDataRec kernel;
    kernel.year = uint32_t(season);
    kernel.node = uint32_t(node);
    kernel.role = DBROLE_ICERINK;
    return (kernelIdBase(&kernel) << 32) + n;
}

// The divisions round down before the minimum applies: 3000 persons give 3 rinks and 15 clubs,
// while 999 persons give 0 rinks, raised to 1.
FederationSize FederationSize::ofPersons(int persons)
{
    FederationSize size;
    size.persons = std::max(1, persons);
    size.seasonTimes = size.persons * 10;
    size.rinks = std::max(1, size.persons / 1000);
    size.clubs = std::max(1, size.persons / 200);
    return size;
}

TestFederation::TestFederation(TestDatabase& db, const FederationSize& size, int season, const std::string& schema)
    : db_(db), size_(size), season_(season), schema_(schema)
{
}

std::string TestFederation::table(const char* name) const { return qualified(schema_, name); }

// A count of 0 skips its step, because the range 1 to 0 would not be an empty sequence. The single
// transaction spares the server a commit per statement.
void TestFederation::fill()
{
    db_.exec("START TRANSACTION");
    addMasterData();
    if (size_.persons > 0) addPersons(1, size_.persons);
    if (size_.seasonTimes > 0) addSeasonTimes(1, size_.seasonTimes);
    db_.exec("COMMIT");
}

void TestFederation::addMasterData()
{
    // Inserted by itself because its ID, 37, lies outside the range that countryId gives.
    db_.exec("INSERT INTO " + table("tblcountries") +
             " (cntID, cntCountryCode, cntCountryNr, cntName1, cntName2) VALUES (" + number(HOME_COUNTRY) +
             ", 'NED', 31, 'Nederland', 'Netherlands')");
    // The first letter runs fastest: seq 1 gives 'BAX' and seq 27 gives 'BBX', so the 40 codes
    // differ. The closing X keeps them apart from 'NED', and the numbers from 100 on keep clear of
    // 31.
    db_.exec("INSERT INTO " + table("tblcountries") +
             " (cntID, cntCountryCode, cntCountryNr, cntName1, cntName2) SELECT " + number(countryId(0)) +
             " + seq, CONCAT(CHAR(65 + seq % 26, 65 + seq DIV 26), 'X'), 100 + seq, CONCAT('Land ', seq), "
             "CONCAT('Country ', seq)" + sequence(0, COUNTRIES - 1));
    db_.exec("INSERT INTO " + table("tblareas") +
             " (areID, areAreaCode, areRegionCode, areCountryID, areAreaNr, areAreaName) SELECT " +
             number(areaId(0)) + " + seq, CHAR(65 + seq % 26, 65 + seq DIV 26), CHAR(65 + seq % 4), " +
             number(HOME_COUNTRY) + ", seq + 1, CONCAT('Gewest ', seq)" + sequence(0, AREAS - 1));
    // Nine rinks in ten at home (the first among them); rink 1, 11, 21 ... abroad.
    db_.exec("INSERT INTO " + table("tblicerinks") +
             " (irkID, irkIcerinkCode, irkIcerinkNum, irkIcerinkName, irkCountryID, irkContinentID, irkCity, "
             "irkAreaID, irkTrackLength) SELECT " + number(rinkId(0)) +
             " + seq, CHAR(65 + seq DIV 26, 65 + seq % 26), seq + 1, CONCAT('Ijsbaan ', seq), "
             "IF(seq % 10 = 1, " + number(countryId(0)) + " + seq % " + number(COUNTRIES) + ", " +
             number(HOME_COUNTRY) + "), 1, CONCAT('Stad ', seq), " + number(areaId(0)) + " + seq % " +
             number(AREAS) + ", 4" + sequence(0, size_.rinks - 1));
    db_.exec("INSERT INTO " + table("tblclubs") +
             " (clbID, clbClubNr, clbCity, clbClubCode, clbClubName) SELECT " + number(clubId(0)) +
             " + seq, 1000 + seq, CONCAT('Stad ', seq % 97), CONCAT('K', seq), CONCAT('IJsclub ', seq)" +
             sequence(0, size_.clubs - 1));
    // Categories come in pairs of one age band, an even seq for 'D' with gender 0 and an odd one
    // for 'H' with gender 1. Seq 6 and 7 give D3 and H3, both for ages 20 to 23, and the next pair
    // starts at 24 without a gap.
    db_.exec("INSERT INTO " + table("tbllbcategories") +
             " (lbcID, lbcCategoryCode, lbcDisplayAs, lbcGender, lbcDescCategory, lbcAgeFrom, lbcAgeTill) SELECT " +
             number(categoryId(0)) + " + seq, CONCAT(IF(seq % 2, 'H', 'D'), seq DIV 2), CONCAT(IF(seq % 2, 'H', "
             "'D'), seq DIV 2), seq % 2, CONCAT('Categorie ', seq), 8 + (seq DIV 2) * 4, 11 + (seq DIV 2) * 4" +
             sequence(0, CATEGORIES - 1));
}

void TestFederation::addPersons(int first, int last)
{
    tovotest::addGeneratedPersons(db_, first, last, size_.rinks, size_.clubs, schema_);
}

// Each column hashes or divides seq in its own way, so that the properties of a time do not all
// move together. Persons must already be numbered from 1 to size_.persons for the references to
// resolve.
void TestFederation::addSeasonTimes(int first, int last)
{
    // Dates count 372 numbers to a season. For 2026 the season starts at 753858, and the offset of
    // 0 to 743 below, taken from one season earlier, covers 753486 to 754229.
    const int firstDay = season_ * 372 + 186;
    const std::string persons = number(std::max(1, size_.persons));
    // 7919 is prime, so unless the number of persons is a multiple of it, any run of that many
    // times visits each person once. With 3000 persons, seq 1 goes to person 1920, and 30000 times
    // give everyone ten.
    const std::string person = "(1 + (seq * 7919) % " + persons + ")";
    const std::string rinks = number(std::max(1, size_.rinks));
    // A person's home rink, as addGeneratedPersons gives it; a third of the times are skated there.
    const std::string homeRink = number(rinkId(0)) + " + " + person + " % " + rinks;
    // May hit the home rink by chance too, so somewhat more than a third of the times are skated
    // at home.
    const std::string anyRink = number(rinkId(0)) + " + CRC32(seq * 13) % " + rinks;
    // Distance and final time use the same index, CRC32(seq) % 5, so that a 500 gets 38000 to
    // 57999 thousandths of a second and never the time of a 5000. The time info is 0 exactly where
    // the competition is empty, as both depend on seq % 4. The generation is 1 to 3, never the 0
    // that marks an unsent row.
    db_.exec("INSERT INTO " + table("tblseasontimes") +
             " (sstID, sstDeleted, sstPersonID, sstDate, sstIcerinkID, sstDistance, sstFinalTime, sstLaps, sstBM, "
             "sstTimeType, sstTimeInfo, sstCompetitionID, sstSyncAge, sstSyncGeneration) SELECT " +
             number(seasonTimeId(0)) + " + seq, seq % 97 = 0, " + number(personId(0)) + " + " + person + ", " +
             number(firstDay - 372) + " + CRC32(seq * 3) % 744, "
             "IF(seq % 50 = 0, 0, IF(CRC32(seq * 5) % 3 = 0, " + homeRink + ", " + anyRink + ")), "
             "ELT(1 + CRC32(seq) % 5, 500, 1000, 1500, 3000, 5000), "
             "ELT(1 + CRC32(seq) % 5, 38000, 76000, 116000, 250000, 420000) + CRC32(seq * 7) % 20000, "
             "IF(seq % 3 = 0, CONCAT('!', CHAR(34 + seq % 90), ' ', CHAR(40 + seq % 80)), ''), seq % 256, "
             "IF(seq % 10 = 0, 2, 0), seq % 4, "
             "IF(seq % 4 = 0, '', CONCAT(8701250000000 + CRC32(seq * 11) % 200)), "
             "IF(seq % 7 = 0, 1000, 0), 1 + seq % 3" + sequence(first, last));
}

// Everything is derived from the row's current values and its ID, so a second call moves the
// persons on by another step instead of repeating the first result.
void TestFederation::changePersons(const std::string& which, int syncStep)
{
    const std::string rinks = number(std::max(1, size_.rinks));
    // Clubs and rinks advance by their offset in the range and wrap: of 15 clubs, offset 14 goes
    // back to 0. A single club or rink therefore stays the same. The rink moves in blocks of a
    // hundred IDs: persons 1 to 99 move, 100 to 499 stay, 500 to 599 move. A deleted person comes
    // back when the ID divides by 7, and an active one is deleted when it divides by 13.
    db_.exec("UPDATE " + table("tblpersons") + " SET prsClubID = " + number(clubId(0)) + " + (prsClubID - " +
             number(clubId(0)) + " + 1) % " + number(std::max(1, size_.clubs)) +
             ", prsIceRinkID = IF((prsID DIV 100) % 5 = 0, " + number(rinkId(0)) + " + (prsIceRinkID - " + number(rinkId(0)) +
             " + 1) % " + rinks + ", prsIceRinkID), "
             "prsDeleted = IF(prsDeleted, prsID % 7 <> 0, prsID % 13 = 0), prsSyncGeneration = 0, prsSyncAge = "
             "prsSyncAge + " + number(syncStep) + (which.empty() ? "" : " WHERE " + which));
}

// ROW_NUMBER closes the gaps that the selection leaves between person IDs, so the new IDs are
// consecutive. With perPerson 3, the second person gets firstId + 3 to firstId + 5. The caller
// picks a firstId whose range is still free.
void TestFederation::addLocalSeasonTimes(const std::string& which, int perPerson, long long firstId)
{
    // Times fall on successive days from day 100 of the season, so up to 272 per person stay
    // within it. Their competitions start at 8701250000300, past the 200 that addSeasonTimes draws
    // from.
    const int firstDay = season_ * 372 + 186;
    const std::string rinks = number(std::max(1, size_.rinks));
    // The k-th time of the n-th selected person: its ID from the rank of the person.
    db_.exec("INSERT INTO " + table("tblseasontimes") +
             " (sstID, sstPersonID, sstDate, sstIcerinkID, sstDistance, sstFinalTime, sstLaps, sstTimeType, "
             "sstTimeInfo, sstCompetitionID, sstSyncAge, sstSyncGeneration) SELECT " + number(firstId) +
             " + (p.n - 1) * " + number(perPerson) + " + seq, p.prsID, " + number(firstDay + 100) +
             " + seq, IF(seq % 2 = 0, p.prsIceRinkID, " + number(rinkId(0)) + " + (p.prsID + seq) % " + rinks +
             "), ELT(1 + (p.prsID + seq) % 5, 500, 1000, 1500, 3000, 5000), "
             "ELT(1 + (p.prsID + seq) % 5, 37000, 75000, 115000, 249000, 419000) + CRC32(p.prsID * 31 + seq) % 30000, "
             "'', IF(seq % 9 = 0, 2, 0), 0, CONCAT(8701250000300 + seq), 0, 0 FROM (SELECT prsID, prsIceRinkID, "
             "ROW_NUMBER() OVER (ORDER BY prsID) n FROM " + table("tblpersons") +
             (which.empty() ? "" : " WHERE " + which) + ") p JOIN seq_0_to_" + number(std::max(0, perPerson - 1)));
}

// The remainder of sstID by 3 splits the rows into three separate groups, and the ID itself does
// not change, so a row stays in its group on later calls.
void TestFederation::changeSeasonTimes(const std::string& which, int syncStep)
{
    const std::string persons = number(std::max(1, size_.persons));
    // The next person wraps around: of 3000 persons, number 5 hands the time to 6 and number 3000
    // to 1.
    db_.exec("UPDATE " + table("tblseasontimes") +
             " SET sstDeleted = IF(sstID % 3 = 0, 1, sstDeleted), "
             "sstFinalTime = IF(sstID % 3 = 1, sstFinalTime - 1000, sstFinalTime), "
             "sstPersonID = IF(sstID % 3 = 2, " + number(personId(1)) + " + (sstPersonID - " + number(personId(0)) +
             ") % " + persons + ", sstPersonID), sstSyncGeneration = 0, sstSyncAge = sstSyncAge + " +
             number(syncStep) + (which.empty() ? "" : " WHERE " + which));
}

// Needs no TestFederation object, but its references only resolve if master data of at least these
// rink and club counts is in the same database.
void addGeneratedPersons(TestDatabase& db, int first, int last, int rinks, int clubs, const std::string& schema)
{
    using F = TestFederation;
    // At least 1, because a remainder by 0 is NULL in SQL.
    const std::string rinkCount = number(std::max(1, rinks));
    const std::string clubCount = number(std::max(1, clubs));
    const std::string countries = " + seq % " + number(F::COUNTRIES);
    // Values wrapped in Sql are expressions the server works out for each seq; plain ones are the
    // same in every row. Gender and category agree because CATEGORIES is even: person 37 has
    // gender 1 and category 7, which is H3, also of gender 1. An odd number of categories would
    // break that. The person number repeats only after 300000 persons, when both its country
    // prefix and its five digits come round again.
    TestData(db, 0, schema)
        .addFrom(PersonRow(Sql(number(F::personId(0)) + " + seq"))
                     .deleted(Sql("seq % 50 = 0"))
                     .scope(1)
                     .number(Sql("CONCAT(ELT(1 + seq % 3, 'NL', 'DE', 'NO'), LPAD(seq % 100000, 5, '0'))"))
                     .intSportsNumber(Sql("CONCAT('ISU', seq * 7)"))
                     .licence(Sql("LPAD(seq, 9, '0')"))
                     .chipCode(Sql("UPPER(LEFT(MD5(seq), 10))"))
                     .first(Sql("ELT(1 + seq % 8, 'Jan', 'Marieke', 'Sven', 'Ireen', 'Kjeld', 'Annette', 'Bart', "
                                "'Jutta')"))
                     .prefix(Sql("IF(seq % 4 = 0, 'van der', '')"))
                     .last(Sql("CONCAT(ELT(1 + seq % 6, 'Kramer', 'Wust', 'Nuis', 'de Jong', 'Bergsma', 'Leerdam'), "
                               "seq % 977)"))
                     .initials(Sql("ELT(1 + seq % 5, 'J.', 'M.A.', 'S.', 'I.K.', 'B.')"))
                     .address(Sql("CONCAT('Kerkstraat ', seq % 311, IF(seq % 9 = 0, ' bis', ''))"))
                     .zipCode(Sql("CONCAT(1000 + seq % 8999, ' ', CHAR(65 + seq % 26, 66 + seq % 24))"))
                     .city(Sql("ELT(1 + seq % 7, 'Heerenveen', 'Amsterdam', 'Hamar', 'Inzell', 'Groningen', "
                               "'Deventer', 'Enschede')"))
                     .country(Sql(number(F::countryId(0)) + countries))
                     .phone(Sql("CONCAT('0', 100000000 + seq * 13 % 899999999)"))
                     .mobile(Sql("CONCAT('06', 10000000 + seq * 31 % 89999999)"))
                     .email(Sql("CONCAT('skater', seq, '@example.org')"))
                     .born(Sql("748000 + seq % 20000"))
                     .gender(Sql("seq % 2"))
                     .category(Sql(number(F::categoryId(0)) + " + seq % " + number(F::CATEGORIES)))
                     .categoryOverride(Sql("seq % 11 = 0"))
                     .rink(Sql(number(F::rinkId(0)) + " + seq % " + rinkCount))
                     .area(Sql(number(F::areaId(0)) + " + seq % " + number(F::AREAS)))
                     .club(Sql(number(F::clubId(0)) + " + seq % " + clubCount))
                     .nationality(Sql(number(F::countryId(0)) + countries))
                     .selectionCode(Sql("ELT(1 + seq % 4, 'A', 'B', 'KNS', '')"))
                     .lbClass(Sql("seq % 9"))
                     .team(Sql("IF(seq % 13 = 0, " + number(F::teamId(0)) + " + seq % " + number(F::TEAMS) + ", 0)"))
                     .suspendedUntil(Sql("IF(seq % 97 = 0, 749000, 0)"))
                     .seasonCode(2026)
                     .disciplines(Sql("ELT(1 + seq % 3, 'L', 'LM', 'S')"))
                     .displayName(Sql("CONCAT(LEFT(MD5(seq * 3), 4), ' ', seq % 1000)"))
                     .transponders(Sql("IF(seq % 3 = 0, NULL, CONCAT('TR', seq * 17))"),
                                   Sql("IF(seq % 3 = 0, NULL, CONCAT('TR', seq * 19))"))
                     .teamMembers(Sql("IF(seq % 29 = 0, CONCAT(seq, ' ', seq + 1, ' ', seq + 2), NULL)"))
                     .syncAge(Sql("seq % 5000"))
                     .syncGeneration(Sql("seq % 3")),
                 sequence(first, last));
}

} // namespace tovotest
