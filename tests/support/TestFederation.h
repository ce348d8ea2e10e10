#pragma once
// A federation of generated data on a test database: countries, areas, clubs, ice rinks,
// categories, persons and season times of realistic shape, at a given size, each table filled
// in a few set statements from the server's number sequences (seq_1_to_N). The same data lands
// in the live database or, by a qualifier, in its temporary twin, so that a test or a bench
// can give the library a table section as an import would.
#include "support/TestEnv.h"

#include <string>

namespace tovotest {

// How many of each a federation holds.
struct FederationSize {
    int persons = 0;
    int seasonTimes = 0;
    int rinks = 0;
    int clubs = 0;

    // The federation's shape at a number of persons: ten season times a person, one ice rink
    // per thousand persons and one club per two hundred (at least one of each).
    static FederationSize ofPersons(int persons);
};
// The whole federation.
inline constexpr FederationSize FEDERATION{100000, 1000000, 100, 500};

class TestFederation {
public:
    // The record IDs the generator gives, in ranges of their own per table; n counts from 0.
    static long long countryId(int n) { return 8701232500000LL + n; }
    static long long categoryId(int n) { return 8701232600000LL + n; }
    static long long areaId(int n) { return 8701232700000LL + n; }
    static long long rinkId(int n) { return 8701232800000LL + n; }
    static long long clubId(int n) { return 8701232900000LL + n; }
    static long long teamId(int n) { return 8701233000000LL + n; }
    // Person number n (from 1), as addGeneratedPersons numbers them.
    static long long personId(int n) { return 8701232500000LL + n; }
    // Season time number n (from 1).
    static long long seasonTimeId(int n) { return 8701240000000LL + n; }
    // Record ID n (from 1) of what an ice rink's node makes in the season: the IDs of the rows
    // a rink adds itself.
    static long long rinkMadeId(int season, int node, long long n);
    // The home country: the country of most rinks, and the installation's own country ("37").
    static constexpr int HOME_COUNTRY = 37;
    static constexpr int COUNTRIES = 40;
    static constexpr int CATEGORIES = 30;
    static constexpr int AREAS = 25;
    static constexpr int TEAMS = 50;

    // The data go into the tables of db's database, or of the database named by schema
    // (db.name() + "_tmp" for the temporary twin) when it is given. season: the season of the
    // times' dates (half of them in it, half in the season before).
    TestFederation(TestDatabase& db, const FederationSize& size, int season, const std::string& schema = "");

    // Everything: the master data, persons 1 to size.persons and season times 1 to
    // size.seasonTimes, in one transaction.
    void fill();
    // Countries (the home country among them), areas, clubs, ice rinks (one in ten abroad),
    // categories.
    void addMasterData();
    // Persons first to last, as addGeneratedPersons makes them, with home rinks and clubs of this size.
    void addPersons(int first, int last);
    // Season times first to last of the persons 1 to size.persons: five distances, dates over
    // this season and the one before, every fiftieth without a rink, every ninety-seventh
    // deleted, every tenth timed by hand, each from a competition or entered by hand; every row
    // numbered (generation 1 to 3) as the central database numbers what it sends.
    void addSeasonTimes(int first, int last);

    // ---- the changes of a season's week, as this installation makes them ----
    // Each row counts as changed here and not yet sent (generation 0), its sync age raised by
    // syncStep (1000 on the central database, 10 at a rink).
    // The persons that `which` selects (a condition on tblpersons, "" for all): every one moves
    // to another club; one in five (by its hundreds) also to another home rink (the next rink), one in seven of
    // the deactivated ones is activated again and one in thirteen of the others deactivated.
    void changePersons(const std::string& which, int syncStep);
    // `perPerson` new season times (IDs from firstId on) of each person that `which` selects,
    // this season, on the person's home rink or elsewhere.
    void addLocalSeasonTimes(const std::string& which, int perPerson, long long firstId);
    // Of the season times that `which` selects (a condition on tblseasontimes): one in three
    // deleted softly, one in three faster by a second, the rest moved to the next person.
    void changeSeasonTimes(const std::string& which, int syncStep);

    const FederationSize& size() const { return size_; }

private:
    std::string table(const char* name) const;

    TestDatabase& db_;
    FederationSize size_;
    int season_;
    std::string schema_;
};

// Adds persons first..last (numbers) to tblpersons: all 38 columns filled the way a member
// administration fills them (names, numbers, addresses, handles, some NULL transponders), in one
// statement, so that a table grows in steps. Home rinks among `rinks`, clubs among `clubs` of
// the generator's ranges.
void addGeneratedPersons(TestDatabase& db, int first, int last, int rinks = 12, int clubs = 400,
                const std::string& schema = "");

} // namespace tovotest
