#include "files/TovoRinkRulebook.h"

#include "db/SqlEngine.h"
#include "db/TovoClientSession.h"
#include "db/TovoCondition.h"
#include "db/TovoResultSet.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableManager.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoUserSessionControl.h"
#include "masterdata/TovoMergedPersons.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

using namespace cond;
using Sender = TovoRinkSender;

constexpr const char* NOT_MADE_THERE = "its record ID was not made by that ice rink";
constexpr const char* AGE_BEYOND = "its sync age lies beyond what the central office takes";

// The imported row (merg) and its live twin (prim).
TovoCondition m(int field) { return col("merg", field); }
TovoCondition p(int field) { return col("prim", field); }

// The record ID of the imported row was made by the sender.
TovoCondition madeBy(const Sender& s, int key) { return piece(s.made(m(key).text())); }

// Every column of the table but those named.
std::vector<int> columnsOf(int tableId, std::vector<int> except = {})
{
    std::vector<int> out;
    for (int code = tableId; code < tableId + columnCount(tableId); ++code)
        if (std::find(except.begin(), except.end(), code) == except.end()) out.push_back(code);
    return out;
}

// ---- rows of any section ----

// A row the take-over would add (not held here) under a record ID the sender did not make.
TovoCondition notMade(const Sender& s, int key) { return all({isNull(p(key)), no(madeBy(s, key))}); }

TovoCondition unsent(int generation) { return eq(m(generation), num(0)); }

TovoCondition ageBeyond(int age) { return no(between(m(age), num(0), num(TOVO_RINK_SYNC_AGE_MAX))); }

TovoCondition sent(int generation) { return ne(m(generation), num(0)); }

// ---- persons ----

TovoCondition provisionalRow() { return ge(m(fc::prsNatRefNr), text("ZZ")); }

// The columns of a member's change that the central office takes from her rink.
std::vector<int> memberChange()
{
    return {fc::prsSyncAge,    fc::prsSyncGeneration, fc::prsLBSelectionCode, fc::prsLBClass,       fc::prsTelephone1,
            fc::prsMobilePhone, fc::prsAreaID,        fc::prsGender,          fc::prsSuspendedUntil};
}

// The persons of a rink's file that the rink may not write here, told by their live rows: a
// rink changes only persons whose home rink here is the rink (moving a person to another rink
// is the central office's), and adds only provisional persons of its own. provisional: the
// block's section, which adds and replaces rows; else the section of changes, which reaches
// only persons the central database has.
TovoCondition foreignPersons(const Sender& s, bool provisional)
{
    const TovoCondition rink = text(s.rink);
    const TovoCondition live = notNull(p(fc::prsID));
    const TovoCondition liveOwn = same(p(fc::prsIceRinkID), rink);
    const TovoCondition fileOwn = same(m(fc::prsIceRinkID), rink);
    if (provisional) return all({provisionalRow(), any({no(fileOwn), all({live, no(liveOwn)})})});
    return all({unsent(fc::prsSyncGeneration), lt(m(fc::prsNatRefNr), text("ZZ")), live,
                no(all({liveOwn, any({fileOwn, like(m(fc::prsNatRefNr), "ZX%")})}))});
}

// Held here under this very number: the row stays as the central office has it.
TovoCondition numberNotHeld() { return no(coalesce(eq(p(fc::prsNatRefNr), m(fc::prsNatRefNr)), num(0))); }

TovoCondition outsideRange(const Sender& s)
{
    char low[16], high[16];
    std::snprintf(low, sizeof low, "ZZ%05d", s.zzMin);
    std::snprintf(high, sizeof high, "ZZ%05d", s.zzMax);
    const TovoCondition number = m(fc::prsNatRefNr);
    return all({numberNotHeld(),
                no(all({regexp(number, "^ZZ[0-9]{5}$", true), between(number, text(low), text(high))}))});
}

// Another person holds the number: here, or in the same file.
TovoCondition numberTaken(const Sender& s)
{
    auto other = [](const std::string& table) {
        return exists(table, "other", all({eq(col("other", fc::prsNatRefNr), m(fc::prsNatRefNr)),
                                           ne(col("other", fc::prsID), m(fc::prsID))}));
    };
    return all({numberNotHeld(), any({other(recordLiveTable(s.session, TBL_PERSONS)),
                                      other(recordTempTable(s.session, TBL_PERSONS))})});
}

// ---- season times ----

// A time whose person here is another rink's, or that replaces a time of another rink's
// person (or of no person).
TovoCondition foreignTimes(const Sender& s)
{
    const TovoCondition rink = text(s.rink);
    return all({unsent(fc::sstSyncGeneration),
                any({all({notNull(col("newp", fc::prsID)), no(same(col("newp", fc::prsIceRinkID), rink))}),
                     all({notNull(p(fc::sstID)), no(same(col("oldp", fc::prsIceRinkID), rink))})})});
}

std::string timePersons(const Sender& s)
{
    const std::string persons = recordLiveTable(s.session, TBL_PERSONS);
    return leftJoin(persons, "newp", eq(m(fc::sstPersonID), col("newp", fc::prsID))) +
           leftJoin(persons, "oldp", eq(p(fc::sstPersonID), col("oldp", fc::prsID)));
}

// ---- users ----

TovoCondition rinkUser(const Sender& s, const char* alias)
{
    return all({same(col(alias, fc::usrRink), text(s.rink)), gt(col(alias, fc::usrClass), num(100))});
}

// Another active user has the login name: here, or in the same file (a row the take-over
// would take: unsent and not refused), where two new users of one name would both come in.
TovoCondition loginNameTaken(const Sender& s)
{
    auto other = [](const std::string& table, const TovoCondition& taken) {
        return exists(table, "other",
                      all({eq(col("other", fc::usrDeleted), num(0)), eq(col("other", fc::usrName), m(fc::usrName)),
                           ne(col("other", fc::usrID), m(fc::usrID)), taken}));
    };
    return all({unsent(fc::usrSyncGeneration), eq(m(fc::usrDeleted), num(0)),
                any({other(recordLiveTable(s.session, TBL_USERS), TovoCondition()),
                     other(recordTempTable(s.session, TBL_USERS), eq(col("other", fc::usrSyncGeneration), num(0)))})});
}

bool checksumWrong(TovoResultSet* rows, int row)
{
    const std::string name = rows->getFieldText(row, fc::usrName), password = rows->getFieldText(row, fc::usrPasswrd),
                      fullName = rows->getFieldText(row, fc::usrFullname);
    return TovoUserSessionControl::calcTovoChecksum(name.c_str(), password.c_str(), fullName.c_str(),
                                                    rows->getIntField(row, fc::usrClass)) !=
           rows->getIntField(row, fc::usrChecksum);
}

// ---- records ----

TovoCondition ownTrack(const Sender& s, const char* alias)
{
    return all({eq(col(alias, fc::recRecordType), num(2)), same(col(alias, fc::recIcerinkID), text(s.rink))});
}

// ---- competition blocks ----

// A row of the block's competition.
TovoCondition ofBlock(const Sender& s, int competition) { return eq(m(competition), text(s.competition)); }

// A row of the block that is not the competition's own (held here in it) nor the sender's.
TovoCondition notBlocks(const Sender& s, int key, int competition)
{
    return all({ofBlock(s, competition), no(coalesce(eq(p(competition), m(competition)), num(0))), no(madeBy(s, key))});
}

// A heat that names a row (its competitor, its distance) held here in another competition,
// and not one of the block's.
TovoCondition namesOther(const Sender& s, int key, int competition)
{
    return all({ofBlock(s, fc::crtCompetitionID), notNull(col("named", key)),
                ne(col("named", competition), m(fc::crtCompetitionID)), isNull(col("own", key))});
}

std::string namedJoins(const Sender& s, int field, int key, int competition)
{
    const int tableId = tableIdOfCode(key);
    return leftJoin(recordLiveTable(s.session, tableId), "named", eq(m(field), col("named", key))) +
           leftJoin(recordTempTable(s.session, tableId), "own",
                    all({eq(m(field), col("own", key)), eq(col("own", competition), m(fc::crtCompetitionID))}));
}

std::vector<TovoRinkRule> makeRules()
{
    using S = TovoRinkSection;
    using R = TovoRinkRuling;
    using Rows = std::function<TovoCondition(const Sender&)>;
    using Text = std::function<std::string(const Sender&)>;
    const Text none = [](const Sender&) { return std::string(); };
    std::vector<TovoRinkRule> rules;
    // The rules' rows read as the text of their condition.
    auto textOf = [](Rows rows) -> Text {
        if (!rows) return nullptr;
        return [rows](const Sender& s) { return rows(s).text(); };
    };
    auto add = [&](S section, const char* name, std::vector<int> columns, R ruling, const char* why,
                   const char* appliedBy, Rows rows, Text joins = nullptr) {
        rules.push_back({section, name, std::move(columns), ruling, why, appliedBy, textOf(std::move(rows)),
                         joins ? std::move(joins) : none, {}, nullptr, nullptr});
    };
    // What every section of a rink's changes to a synchronised table has: a row it would add
    // under a record ID the rink did not make is refused first; last, an age beyond what the
    // central office takes is refused, and a row the central office numbered already is passed
    // over by the take-over (takeOver), which takes unsent changes (generation 0) only.
    auto recordId = [&](S section, int key, int generation) {
        add(section, "record ID", {key}, R::Refused, NOT_MADE_THERE, nullptr,
            [key, generation](const Sender& s) { return all({unsent(generation), notMade(s, key)}); });
    };
    auto ageAndGeneration = [&](S section, int age, int generation, const char* takeOver) {
        add(section, "sync age", {age}, R::Refused, AGE_BEYOND, nullptr,
            [age, generation](const Sender&) { return all({unsent(generation), ageBeyond(age)}); });
        add(section, "generation", {generation}, R::PassedOver,
            "only unsent changes (generation 0) are taken; the central office numbers them with its next file",
            takeOver, [generation](const Sender&) { return sent(generation); });
    };

    // ---- the rink's members' changes: nine columns carried onto the central rows ----
    recordId(S::PersonChanges, fc::prsID, fc::prsSyncGeneration);
    add(S::PersonChanges, "member of the rink",
        {fc::prsLBSelectionCode, fc::prsLBClass, fc::prsTelephone1, fc::prsMobilePhone, fc::prsAreaID, fc::prsGender,
         fc::prsSuspendedUntil},
        R::Refused, "not a person of that ice rink", nullptr, [](const Sender& s) { return foreignPersons(s, false); });
    ageAndGeneration(S::PersonChanges, fc::prsSyncAge, fc::prsSyncGeneration, "the person take-over (mergePersonTables)");

    // ---- times of the rink's persons ----
    recordId(S::SeasonTimeChanges, fc::sstID, fc::sstSyncGeneration);
    // Before the refusals: a time that the central office holds already as it comes (a rink
    // sends its times until the central office's file brings them back) is no refusal,
    // whoever it stands under now.
    add(S::SeasonTimeChanges, "held already", {}, R::Held,
        "held here already as it comes, under the person its own was merged into", nullptr, nullptr);
    rules.back().apply = [](TovoSessionControl* owner, const Sender& s, FILE* importLog, int& err) {
        return owner->seasonTimes->markTimesHeldAlready(s.rink, importLog, err);
    };
    // A competition closed here holds its races: one that an older file brings again, under
    // another ID (its skater merged here since, or named anew), is held, not taken twice.
    add(S::SeasonTimeChanges, "race held", {}, R::Held,
        "held here already as a race of its competition closed here, under the person it stands for", nullptr, nullptr);
    rules.back().apply = [](TovoSessionControl* owner, const Sender& s, FILE* importLog, int& err) {
        return owner->seasonTimes->markRacesHeldAlready(s.rink, importLog, err);
    };
    add(S::SeasonTimeChanges, "person of the rink",
        {fc::sstDeleted, fc::sstPersonID, fc::sstDate, fc::sstIcerinkID, fc::sstDistance, fc::sstFinalTime, fc::sstLaps,
         fc::sstBM, fc::sstTimeType, fc::sstTimeInfo, fc::sstCompetitionID},
        R::Refused, "not a time of a person of that ice rink", nullptr, foreignTimes, timePersons);
    add(S::SeasonTimeChanges, "person known", {fc::sstPersonID}, R::Refused, "its person is not known here", nullptr,
        [](const Sender&) { return all({unsent(fc::sstSyncGeneration), isNull(col("newp", fc::prsID))}); },
        timePersons);
    ageAndGeneration(S::SeasonTimeChanges, fc::sstSyncAge, fc::sstSyncGeneration, "the season-time take-over");

    // ---- the rink's users ----
    recordId(S::UserChanges, fc::usrID, fc::usrSyncGeneration);
    add(S::UserChanges, "user of the rink", {fc::usrDeleted, fc::usrRink, fc::usrPasswrd, fc::usrFullname, fc::usrClass},
        R::Refused, "not a user of that ice rink", nullptr, [](const Sender& s) {
            return all({unsent(fc::usrSyncGeneration),
                        any({no(rinkUser(s, "merg")), eq(m(fc::usrID), num(0)),
                             all({notNull(p(fc::usrID)), no(rinkUser(s, "prim"))})})});
        });
    add(S::UserChanges, "login name", {fc::usrName}, R::Refused, "its login name is another user's", nullptr,
        loginNameTaken);
    // A user whose checksum does not match would fail the central office's check of its users
    // at the next login.
    rules.push_back({S::UserChanges, "checksum", {fc::usrChecksum}, R::Refused, "its checksum does not match the row",
                     nullptr, [](const Sender&) { return unsent(fc::usrSyncGeneration).text(); }, none,
                     {fc::usrName, fc::usrPasswrd, fc::usrFullname, fc::usrClass, fc::usrChecksum}, checksumWrong,
                     nullptr});
    ageAndGeneration(S::UserChanges, fc::usrSyncAge, fc::usrSyncGeneration, "the user take-over");

    // ---- the rink's track records ----
    recordId(S::RecordChanges, fc::recID, fc::recSyncGeneration);
    add(S::RecordChanges, "track record of the rink",
        {fc::recDeleted, fc::recDistance, fc::recRecordType, fc::recRecordCode, fc::recGender, fc::recAgeFrom,
         fc::recAgeTill, fc::recFinalTime, fc::recDate, fc::recIcerinkID, fc::recRecordHolder, fc::recHolderCountry,
         fc::recComment},
        R::Refused, "not a track record of that ice rink", nullptr, [](const Sender& s) {
            return all({unsent(fc::recSyncGeneration),
                        any({no(ownTrack(s, "merg")), all({notNull(p(fc::recID)), no(ownTrack(s, "prim"))})})});
        });
    ageAndGeneration(S::RecordChanges, fc::recSyncAge, fc::recSyncGeneration, "the record-time take-over");

    // ---- the competitions the rink acknowledges ----
    add(S::CompetitionLog, "acknowledgement", {}, R::PassedOver,
        "acknowledges the competitions logged here for that ice rink; nothing of the rows is kept",
        "the competition-log take-over", nullptr);

    // ---- a competition block: every row the competition's own or the rink's ----
    add(S::Competition, "record ID", {fc::cmpID}, R::LeftOut, NOT_MADE_THERE, nullptr, [](const Sender& s) {
        return all({ofBlock(s, fc::cmpID), notMade(s, fc::cmpID)});
    });
    add(S::Competition, "competition of the rink", columnsOf(TBL_COMPETITIONS, {fc::cmpID, fc::cmpRevision, fc::cmpDone}),
        R::Refused, "another ice rink's, left as it is", "the competition take-over", nullptr);
    add(S::Competition, "revision", {fc::cmpRevision}, R::Refused,
        "a competition closed here is replaced only by a higher revision", "the competition take-over", nullptr);
    add(S::Competition, "closing", {fc::cmpDone}, R::Stamped,
        "closed at the central office, with that ice rink as its owner", "the competition import", nullptr);
    struct BlockTable {
        S section;
        int tableId, competition;
    };
    for (const BlockTable& t : {BlockTable{S::Distances, TBL_COMPDISTANCES, fc::cdsCompetitionID},
                                BlockTable{S::Groups, TBL_COMPGROUPS, fc::grpCompetitionID},
                                BlockTable{S::Competitors, TBL_COMPETITORS, fc::cptCompetitionID},
                                BlockTable{S::Heats, TBL_COMPRITTEN, fc::crtCompetitionID},
                                BlockTable{S::PointsTables, TBL_COMPQVPOINTS, fc::qvpCompetitionID}}) {
        const int key = t.tableId, competition = t.competition;
        add(t.section, "record ID", columnsOf(t.tableId, {competition}), R::LeftOut, NOT_MADE_THERE, nullptr,
            [key, competition](const Sender& s) { return notBlocks(s, key, competition); });
        add(t.section, "competition", {competition}, R::PassedOver,
            "only the rows of the block's competition are taken, under it", "the block's take-over", nullptr);
    }
    // A heat names its competitor and distance of its own competition: another competition's
    // would give a time to another rink's skater.
    struct Named {
        const char* name;
        int field, key, competition;
        const char* why;
    };
    for (const Named& n : {Named{"competitor", fc::crtCompetitorID, fc::cptID, fc::cptCompetitionID,
                                 "its competitor is another competition's"},
                           Named{"distance", fc::crtDistanceID, fc::cdsID, fc::cdsCompetitionID,
                                 "its distance is another competition's"}}) {
        const int field = n.field, key = n.key, competition = n.competition;
        add(S::Heats, n.name, {field}, R::LeftOut, n.why, nullptr,
            [key, competition](const Sender& s) { return namesOther(s, key, competition); },
            [field, key, competition](const Sender& s) { return namedJoins(s, field, key, competition); });
    }

    // ---- the block's provisional skaters: the rink's own, whole ----
    const std::vector<int> plain = {
        fc::prsScope,      fc::prsIntSportsNr,     fc::prsLicenceNr,       fc::prsChipCode,      fc::prsFirstName,
        fc::prsPreFix,     fc::prsLastName,        fc::prsInitials,        fc::prsAddress,       fc::prsZipCode,
        fc::prsCity,       fc::prsCountryID,       fc::prsTelephone1,      fc::prsMobilePhone,   fc::prsEmail,
        fc::prsDateOfBirth, fc::prsGender,         fc::prsLBCategoryID,    fc::prsIceRinkID,     fc::prsAreaID,
        fc::prsClubID,     fc::prsNationalityID,   fc::prsLBSelectionCode, fc::prsLBClass,       fc::prsLBTeamID,
        fc::prsSuspendedUntil, fc::prsSeasonCode,  fc::prsDisciplines,     fc::prsDisplayName,   fc::prsLeftTransponder,
        fc::prsRightTransponder};
    add(S::ProvisionalPersons, "record ID", {fc::prsID}, R::Refused, NOT_MADE_THERE, nullptr,
        [](const Sender& s) { return all({provisionalRow(), notMade(s, fc::prsID)}); });
    add(S::ProvisionalPersons, "merge", {fc::prsDeleted, fc::prsTeamMembers}, R::Refused,
        "marked as merged, but persons are merged at the central office only", nullptr, [](const Sender&) {
            // One the central office has made is held (below).
            return all({provisionalRow(), TovoMergedPersons::merged("merg"),
                        no(coalesce(TovoMergedPersons::merged("prim"), num(0)))});
        });
    add(S::ProvisionalPersons, "skater of the rink", plain, R::Refused, "not a person of that ice rink", nullptr,
        [](const Sender& s) { return foreignPersons(s, true); });
    // Merged here into another person: it stays merged (the rink still names it until it
    // learns of the merge), and the kept person stands for it, so nothing of the file is lost.
    add(S::ProvisionalPersons, "merged here", {}, R::Held, "held here already, merged into another person who stands for it",
        nullptr, [](const Sender&) {
            return all({notNull(p(fc::prsID)), TovoMergedPersons::merged("prim")});
        });
    add(S::ProvisionalPersons, "number of the range", {fc::prsNatRefNr}, R::Refused,
        "its provisional number is not of that ice rink's range", nullptr, outsideRange);
    add(S::ProvisionalPersons, "number free", {fc::prsNatRefNr}, R::Refused, "its provisional number is another person's",
        nullptr, numberTaken);
    add(S::ProvisionalPersons, "sync age", {fc::prsSyncAge}, R::Refused, AGE_BEYOND, nullptr,
        [](const Sender&) { return ageBeyond(fc::prsSyncAge); });
    add(S::ProvisionalPersons, "generation", {fc::prsSyncGeneration}, R::Stamped,
        "taken as a change of the central office (generation 0), numbered with its next file",
        "the person take-over (provisional persons)", nullptr);
    // A skater of the rink's who holds a member number here (given her since the rink sent her,
    // or a member's row sent as provisional) keeps it: the rink's row is a change of her.
    std::vector<int> identity = memberChange();
    identity.insert(identity.end(), {fc::prsID, fc::prsCategoryOverride});
    add(S::ProvisionalPersons, "member", columnsOf(TBL_PERSONS, identity), R::Stamped,
        "names a person who holds a member number here: taken as a change of her, the columns of a member's "
        "change alone, her number and identity as the central office has them",
        "the person take-over (provisional persons)", nullptr);
    // Last, when the skaters are settled: a competitor whose person is neither held here nor
    // comes with the block would name a person the central office does not have.
    add(S::Competitors, "person", {fc::cptPersonID}, R::LeftOut,
        "its person is refused and not known here", nullptr,
        [](const Sender& s) {
            return all({ofBlock(s, fc::cptCompetitionID), eq(col("skater", fc::prsSyncGeneration), num(-1)),
                        isNull(col("known", fc::prsID))});
        },
        [](const Sender& s) {
            const TovoCondition person = m(fc::cptPersonID);
            return innerJoin(recordTempTable(s.session, TBL_PERSONS), "skater", eq(person, col("skater", fc::prsID))) +
                   leftJoin(recordLiveTable(s.session, TBL_PERSONS), "known", eq(person, col("known", fc::prsID)));
        });
    // ... nor one whose person nobody holds: not the block's skater (whose rows come in when
    // provisional), not held here (person 0 among them).
    add(S::Competitors, "person known", {fc::cptPersonID}, R::LeftOut, "its person is not known here", nullptr,
        [](const Sender& s) {
            return all({ofBlock(s, fc::cptCompetitionID), isNull(col("known", fc::prsID)),
                        any({isNull(col("skater", fc::prsID)),
                             all({lt(col("skater", fc::prsNatRefNr), text("ZZ")),
                                  ne(col("skater", fc::prsSyncGeneration), num(-1))})})});
        },
        [](const Sender& s) {
            const TovoCondition person = m(fc::cptPersonID);
            return leftJoin(recordTempTable(s.session, TBL_PERSONS), "skater", eq(person, col("skater", fc::prsID))) +
                   leftJoin(recordLiveTable(s.session, TBL_PERSONS), "known", eq(person, col("known", fc::prsID)));
        });
    return rules;
}

std::vector<TovoRinkSectionRules> makeSections()
{
    using S = TovoRinkSection;
    return {
        {S::PersonChanges, "person changes", TBL_PERSONS, false, "person", fc::prsNatRefNr, fc::prsSyncAge, fc::prsSyncGeneration,
         memberChange()},
        {S::SeasonTimeChanges, "season times", TBL_SEASONTIMES, false, "season time", fc::sstPersonID, fc::sstSyncAge,
         fc::sstSyncGeneration, columnsOf(TBL_SEASONTIMES, {fc::sstDistanceID})},
        {S::UserChanges, "users", TBL_USERS, false, "user", fc::usrName, fc::usrSyncAge, fc::usrSyncGeneration,
         columnsOf(TBL_USERS)},
        {S::RecordChanges, "records", TBL_ALLRECORDTIMES, false, "record", fc::recRecordHolder, fc::recSyncAge,
         fc::recSyncGeneration, columnsOf(TBL_ALLRECORDTIMES)},
        {S::CompetitionLog, "competition log", TBL_COMPETITIONS_LOG, false, "log row", fc::cmlCode, -1, -1, {}},
        {S::Competition, "competition", TBL_COMPETITIONS, true, "competition", fc::cmpCompetitionCode, -1, -1,
         columnsOf(TBL_COMPETITIONS)},
        {S::Distances, "distances", TBL_COMPDISTANCES, true, "distance", -1, -1, -1,
         columnsOf(TBL_COMPDISTANCES)},
        {S::Groups, "groups", TBL_COMPGROUPS, true, "group", -1, -1, -1, columnsOf(TBL_COMPGROUPS)},
        {S::Competitors, "competitors", TBL_COMPETITORS, true, "competitor", -1, -1, -1,
         columnsOf(TBL_COMPETITORS)},
        {S::Heats, "heats", TBL_COMPRITTEN, true, "heat", -1, -1, -1, columnsOf(TBL_COMPRITTEN)},
        {S::PointsTables, "points tables", TBL_COMPQVPOINTS, true, "points table", -1, -1, -1,
         columnsOf(TBL_COMPQVPOINTS)},
        {S::ProvisionalPersons, "provisional skaters", TBL_PERSONS, true, "person", fc::prsNatRefNr, fc::prsSyncAge,
         fc::prsSyncGeneration, columnsOf(TBL_PERSONS, {fc::prsCategoryOverride})},
    };
}

} // namespace

const std::vector<TovoRinkRule>& TovoRinkRulebook::rules()
{
    static const std::vector<TovoRinkRule> all = makeRules();
    return all;
}

const std::vector<TovoRinkSectionRules>& TovoRinkRulebook::sections()
{
    static const std::vector<TovoRinkSectionRules> all = makeSections();
    return all;
}

const TovoRinkSectionRules& TovoRinkRulebook::section(TovoRinkSection section)
{
    for (const TovoRinkSectionRules& s : sections())
        if (s.section == section) return s;
    throw std::logic_error("a section without rules");
}

bool TovoRinkRulebook::sectionOf(int tableId, TovoRinkSection& out)
{
    for (const TovoRinkSectionRules& s : sections())
        if (!s.inBlock && s.tableId == tableId) {
            out = s.section;
            return true;
        }
    return false;
}

TovoRefusal TovoRinkRulebook::refusal(const TovoRinkRule& rule, const TovoRinkSender& sender)
{
    const TovoRinkSectionRules& s = section(rule.section);
    TovoRefusal refusal;
    refusal.what = s.what;
    refusal.labelField = s.labelField;
    refusal.why = rule.why;
    refusal.refused = rule.rows(sender);
    refusal.joins = rule.joins(sender);
    refusal.held = rule.ruling == TovoRinkRuling::Held;
    refusal.tested = rule.tested;
    refusal.refusedRow = rule.refusedRow;
    return refusal;
}

bool TovoRinkRulebook::refuseRows(const TovoRinkRule& rule, const TovoRinkSender& sender, TovoSessionControl* owner,
                                  FILE* importLog, int& err)
{
    err = 0;
    if (rule.apply) {
        if (owner) return rule.apply(owner, sender, importLog, err);
        err = SQL_ERR_FAILED;
        return true;
    }
    const TovoRinkSectionRules& s = section(rule.section);
    TovoTableManager table(s.tableId, -1);
    table.setSyncFields(s.syncAgeField, s.syncGenerationField);
    table.setSession(sender.session);
    return recordRefuseTempRows(&table, refusal(rule, sender), sender.rink, importLog, err);
}

bool TovoRinkRulebook::refuseSection(TovoRinkSection section, const TovoRinkSender& sender, TovoSessionControl* owner,
                                     FILE* importLog, int& err)
{
    err = 0;
    for (const TovoRinkRule& rule : rules()) {
        if (rule.section != section || rule.appliedBy) continue;
        if ((rule.ruling == TovoRinkRuling::Refused || rule.ruling == TovoRinkRuling::Held) &&
            refuseRows(rule, sender, owner, importLog, err))
            return true;
    }
    return false;
}
