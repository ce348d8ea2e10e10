#pragma once
// Test data laid straight into the tables of a test database, one way for every test: persons,
// ice rinks, clubs, competitions, distances, groups, competitors, heats and points tables, each
// a row of named fields (every other column keeps the table's default). A row goes in alone,
// many go in one statement, or a row of expressions over a number sequence (or any SELECT)
// makes a whole table's worth. The column names of these tables live here, so a change of a
// table touches this builder and not the tests.
//
//     tovotest::TestData data(db);
//     std::string ada = data.add(tovotest::PersonRow().number("AB00001").names("Ada", "Skater"));
//     data.add({tovotest::PersonRow(1).number("ZZ00001"), tovotest::PersonRow(2).number("AB00002")});
//     data.addFrom(tovotest::PersonRow(tovotest::Sql("50000 + seq")).last(tovotest::Sql("CONCAT('Gen', seq)")),
//                  tovotest::sequence(1, 61));
#include "support/TestEnv.h"

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace tovotest {

// An SQL expression written into a row as it stands (over `seq` of a sequence, a CONCAT, NULL).
struct Sql {
    explicit Sql(std::string expression) : text(std::move(expression)) {}
    std::string text;
};

// A field's value: a number, a text (quoted and escaped where it is written) or an expression.
class Value {
public:
    template <class N, std::enable_if_t<std::is_integral_v<N> && !std::is_same_v<N, char>, int> = 0>
    Value(N number) : sql_(std::to_string(number))
    {
    }
    Value(const char* text) : sql_(quoted(text)) {}
    Value(const std::string& text) : sql_(quoted(text)) {}
    Value(Sql expression) : sql_(std::move(expression.text)) {}

    // The value as SQL.
    const std::string& sql() const { return sql_; }
    // The text between single quotes, with what the server reads specially escaped.
    static std::string quoted(const std::string& text);

private:
    std::string sql_;
};

// One row of a table: its fields in the order they were first set.
class TableRow {
public:
    TableRow(const char* table, const char* key) : table_(table), key_(key) {}

    // The field's value (a later one replaces an earlier one of the same column).
    TableRow& set(const std::string& column, const Value& value);
    // Further fields written as SQL assignments, "prsGender = 1, prsCity = 'Assen'".
    TableRow& assign(const std::string& assignments);

    const char* table() const { return table_; }
    // The key column, whose value the builder gives when the row has none.
    const char* key() const { return key_; }
    // The value of the column as SQL, "" when the row has none.
    std::string sqlOf(const std::string& column) const;
    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }

private:
    const char* table_;
    const char* key_;
    std::vector<std::pair<std::string, std::string>> fields_;
};

// The named fields of a table's row; Self is the row's own class, so that they chain.
template <class Self> class RowOf : public TableRow {
public:
    using TableRow::TableRow;
    Self& with(const std::string& column, const Value& value)
    {
        set(column, value);
        return self();
    }
    Self& assign(const std::string& assignments)
    {
        TableRow::assign(assignments);
        return self();
    }
    Self& id(const Value& v) { return with(key(), v); }

protected:
    Self& self() { return static_cast<Self&>(*this); }
};

class PersonRow : public RowOf<PersonRow> {
public:
    PersonRow() : RowOf("tblpersons", "prsID") {}
    explicit PersonRow(const Value& id) : PersonRow() { this->id(id); }
    PersonRow& number(const Value& v) { return with("prsNatRefNr", v); }
    PersonRow& licence(const Value& v) { return with("prsLicenceNr", v); }
    PersonRow& intSportsNumber(const Value& v) { return with("prsIntSportsNr", v); }
    PersonRow& chipCode(const Value& v) { return with("prsChipCode", v); }
    PersonRow& scope(const Value& v) { return with("prsScope", v); }
    PersonRow& first(const Value& v) { return with("prsFirstName", v); }
    PersonRow& prefix(const Value& v) { return with("prsPreFix", v); }
    PersonRow& last(const Value& v) { return with("prsLastName", v); }
    PersonRow& names(const Value& firstName, const Value& lastName) { return first(firstName).last(lastName); }
    PersonRow& initials(const Value& v) { return with("prsInitials", v); }
    PersonRow& displayName(const Value& v) { return with("prsDisplayName", v); }
    PersonRow& address(const Value& v) { return with("prsAddress", v); }
    PersonRow& zipCode(const Value& v) { return with("prsZipCode", v); }
    PersonRow& city(const Value& v) { return with("prsCity", v); }
    PersonRow& phone(const Value& v) { return with("prsTelephone1", v); }
    PersonRow& mobile(const Value& v) { return with("prsMobilePhone", v); }
    PersonRow& email(const Value& v) { return with("prsEmail", v); }
    PersonRow& disciplines(const Value& v) { return with("prsDisciplines", v); }
    PersonRow& born(const Value& day) { return with("prsDateOfBirth", day); }
    // 1 for a man.
    PersonRow& gender(const Value& v) { return with("prsGender", v); }
    PersonRow& deleted(const Value& v) { return with("prsDeleted", v); }
    PersonRow& rink(const Value& v) { return with("prsIceRinkID", v); }
    PersonRow& area(const Value& v) { return with("prsAreaID", v); }
    PersonRow& club(const Value& v) { return with("prsClubID", v); }
    PersonRow& category(const Value& v) { return with("prsLBCategoryID", v); }
    // The category set by hand, kept when the ages are recalculated.
    PersonRow& categoryOverride(const Value& v) { return with("prsCategoryOverride", v); }
    PersonRow& lbClass(const Value& v) { return with("prsLBClass", v); }
    PersonRow& selectionCode(const Value& v) { return with("prsLBSelectionCode", v); }
    PersonRow& team(const Value& v) { return with("prsLBTeamID", v); }
    PersonRow& suspendedUntil(const Value& day) { return with("prsSuspendedUntil", day); }
    PersonRow& transponders(const Value& left, const Value& right)
    {
        return with("prsLeftTransponder", left).with("prsRightTransponder", right);
    }
    PersonRow& country(const Value& v) { return with("prsCountryID", v); }
    PersonRow& nationality(const Value& v) { return with("prsNationalityID", v); }
    // Years since 1900 of the season the person's membership was last paid for.
    PersonRow& seasonCode(const Value& v) { return with("prsSeasonCode", v); }
    PersonRow& teamMembers(const Value& v) { return with("prsTeamMembers", v); }
    PersonRow& syncAge(const Value& v) { return with("prsSyncAge", v); }
    PersonRow& syncGeneration(const Value& v) { return with("prsSyncGeneration", v); }
};

class RinkRow : public RowOf<RinkRow> {
public:
    RinkRow() : RowOf("tblicerinks", "irkID") {}
    explicit RinkRow(const Value& id) : RinkRow() { this->id(id); }
    RinkRow& code(const Value& v) { return with("irkIcerinkCode", v); }
    RinkRow& number(const Value& v) { return with("irkIcerinkNum", v); }
    RinkRow& name(const Value& v) { return with("irkIcerinkName", v); }
    RinkRow& country(const Value& v) { return with("irkCountryID", v); }
    RinkRow& continent(const Value& v) { return with("irkContinentID", v); }
    RinkRow& area(const Value& v) { return with("irkAreaID", v); }
    // 1 for a short track.
    RinkRow& trackLength(const Value& v) { return with("irkTrackLength", v); }
};

class ClubRow : public RowOf<ClubRow> {
public:
    ClubRow() : RowOf("tblclubs", "clbID") {}
    explicit ClubRow(const Value& id) : ClubRow() { this->id(id); }
    ClubRow& number(const Value& v) { return with("clbClubNr", v); }
    ClubRow& code(const Value& v) { return with("clbClubCode", v); }
    ClubRow& name(const Value& v) { return with("clbClubName", v); }
    ClubRow& city(const Value& v) { return with("clbCity", v); }
};

class CompetitionRow : public RowOf<CompetitionRow> {
public:
    CompetitionRow() : RowOf("tbllbcompetitions", "cmpID") {}
    explicit CompetitionRow(const Value& id) : CompetitionRow() { this->id(id); }
    CompetitionRow& code(const Value& v) { return with("cmpCompetitionCode", v); }
    CompetitionRow& name(const Value& v) { return with("cmpCompetitionName", v); }
    CompetitionRow& rink(const Value& v) { return with("cmpIcerinkID", v); }
    CompetitionRow& start(const Value& day) { return with("cmpStartDate", day); }
    CompetitionRow& revision(const Value& v) { return with("cmpRevision", v); }
    CompetitionRow& done(const Value& v) { return with("cmpDone", v); }
    CompetitionRow& isTemplate(const Value& v) { return with("cmpIsTemplate", v); }
    CompetitionRow& pointsTable(const Value& v) { return with("cmpQVPointsSchemeID", v); }
};

// What the central database logged of a competition, keyed by the competition.
class CompetitionLogRow : public RowOf<CompetitionLogRow> {
public:
    explicit CompetitionLogRow(const Value& competition) : RowOf("tbllbcompetitions_log", "cmlCompetitionID")
    {
        id(competition);
    }
    CompetitionLogRow& revision(const Value& v) { return with("cmlRevision", v); }
    CompetitionLogRow& lastSeen(const Value& season) { return with("cmlLastSeen", season); }
    CompetitionLogRow& owner(const Value& rink) { return with("cmlOwnerIcerink", rink); }
    CompetitionLogRow& inform(const Value& v) { return with("cmlInformIcerink", v); }
    CompetitionLogRow& rinkCode(const Value& v) { return with("cmlIcerinkCode", v); }
    CompetitionLogRow& code(const Value& v) { return with("cmlCode", v); }
    CompetitionLogRow& name(const Value& v) { return with("cmlName", v); }
    CompetitionLogRow& date(const Value& day) { return with("cmlDate", day); }
};

// The rows of a competition's own tables name their competition.
class DistanceRow : public RowOf<DistanceRow> {
public:
    explicit DistanceRow(const Value& competition) : RowOf("tbllbcompdistances", "cdsID")
    {
        with("cdsCompetitionID", competition);
    }
    DistanceRow& number(const Value& v) { return with("cdsDistanceNumber", v); }
    DistanceRow& metres(const Value& v) { return with("cdsDistance", v); }
    DistanceRow& rink(const Value& v) { return with("cdsIcerinkID", v); }
    DistanceRow& date(const Value& day) { return with("cdsDate", day); }
    DistanceRow& pointsTable(const Value& v) { return with("cdsQVPointsSchemeID", v); }
    DistanceRow& firstPair(const Value& v) { return with("cdsPairnumberOffset", v); }
    DistanceRow& description(const Value& v) { return with("cdsDescription", v); }
};

class GroupRow : public RowOf<GroupRow> {
public:
    explicit GroupRow(const Value& competition) : RowOf("tbllbcompgroups", "grpID")
    {
        with("grpCompetitionID", competition);
    }
    GroupRow& number(const Value& v) { return with("grpGroupNr", v); }
    GroupRow& description(const Value& v) { return with("grpDescription", v); }
    // The distances' ID-list code as the distance control's manager writes it.
    GroupRow& distances(const Value& code) { return with("grpDistanceIDs", code); }
};

class CompetitorRow : public RowOf<CompetitorRow> {
public:
    explicit CompetitorRow(const Value& competition) : RowOf("tbllbcompetitors", "cptID")
    {
        with("cptCompetitionID", competition);
    }
    CompetitorRow& person(const Value& v) { return with("cptPersonID", v); }
    CompetitorRow& startNumber(const Value& v) { return with("cptStartNumber", v); }
    CompetitorRow& group(const Value& v) { return with("cptGroupID", v); }
    CompetitorRow& category(const Value& v) { return with("cptCategoryID", v); }
    CompetitorRow& club(const Value& v) { return with("cptClubID", v); }
    CompetitorRow& country(const Value& v) { return with("cptCountryID", v); }
    CompetitorRow& lbClass(const Value& v) { return with("cptClass", v); }
    // The letters of the draw groups and rankings, one per distance of the group.
    CompetitorRow& drawGroup(const Value& v) { return with("cptDrawGroup", v); }
    CompetitorRow& drawRankings(const Value& v) { return with("cptDrawRankings", v); }
    CompetitorRow& transponders(const Value& v) { return with("cptTransponderIDs", v); }
    CompetitorRow& triggerCount(const Value& v) { return with("cptTriggerCount", v); }
    CompetitorRow& teamSelection(const Value& v) { return with("cptTeamSelection", v); }
};

class HeatRow : public RowOf<HeatRow> {
public:
    explicit HeatRow(const Value& competition) : RowOf("tbllbcompritten", "crtID")
    {
        with("crtCompetitionID", competition);
    }
    HeatRow& distance(const Value& v) { return with("crtDistanceID", v); }
    HeatRow& competitor(const Value& v) { return with("crtCompetitorID", v); }
    HeatRow& pair(const Value& v) { return with("crtPairNr", v); }
    HeatRow& track(const Value& v) { return with("crtTrack", v); }
    HeatRow& finalTime(const Value& v) { return with("crtFinalTime", v); }
    HeatRow& timeProfile(const Value& v) { return with("crtTimeProfile", v); }
    HeatRow& etMode(const Value& v) { return with("crtETMode", v); }
    HeatRow& laps(const Value& v) { return with("crtLaps", v); }
    HeatRow& pairWinner(const Value& v) { return with("crtPairWinner", v); }
    HeatRow& timeValid(const Value& v) { return with("crtTimeValid", v); }
    HeatRow& timeInfo(const Value& v) { return with("crtTimeInfo", v); }
    HeatRow& personalBest(const Value& v) { return with("crtPersonalBest", v); }
    HeatRow& records(const Value& v) { return with("crtRecords", v); }
};

class PointsTableRow : public RowOf<PointsTableRow> {
public:
    explicit PointsTableRow(const Value& competition) : RowOf("tbllbcompqvpoints", "qvpID")
    {
        with("qvpCompetitionID", competition);
    }
    PointsTableRow& points(const Value& v) { return with("qvpPointsStr", v); }
    PointsTableRow& size(const Value& v) { return with("qvpTableSize", v); }
    PointsTableRow& description(const Value& v) { return with("qvpDescription", v); }
};

// " FROM seq_first_to_last", the rows of a number sequence of the server (each number as seq).
std::string sequence(long long first, long long last);

// The statements of a file of SQL statements, one per ";" at a line end; "--" lines are comments.
std::vector<std::string> statements(const std::string& text);

// What a row whose key is already there does: the statement fails, or the row there stays.
enum class Duplicates { Fail, Keep };

class TestData {
public:
    // The rows go into the tables of db's database, or of the database that schema names
    // (db.name() + "_tmp" for the temporary twin) when it is given. The IDs the builder gives
    // count on after lastId.
    explicit TestData(TestDatabase& db, long long lastId = 7000, std::string schema = "");

    // An ID of the builder's own, the next one.
    long long nextId() { return ++lastId_; }
    std::string nextHandle() { return std::to_string(nextId()); }

    // The row, given the builder's next ID when it has none; its ID (as written, quotes taken off).
    std::string add(TableRow row, Duplicates duplicates = Duplicates::Fail);
    // The rows of one table, in as few statements as their fields allow (one for each run of
    // rows with the same columns, in pieces the server takes); rows without an ID get the
    // builder's next ones.
    void add(std::vector<TableRow> rows, Duplicates duplicates = Duplicates::Fail);
    // A row of expressions for every row that from (" FROM ... [JOIN ...] [WHERE ...]") yields.
    void addFrom(const TableRow& row, const std::string& from, Duplicates duplicates = Duplicates::Fail);

    // The statements of a data file of the test support (fixture: its path under
    // tests/support/fixtures), in order: the generated competitions and federations that
    // golden outputs are made from.
    void load(const std::string& fixture);

    // The statement of addFrom, for a connection other than the builder's (table unqualified).
    static std::string insertFrom(const TableRow& row, const std::string& from);

    TestDatabase& db() { return db_; }

private:
    std::string table(const TableRow& row) const;

    TestDatabase& db_;
    long long lastId_;
    std::string schema_;
};

} // namespace tovotest
