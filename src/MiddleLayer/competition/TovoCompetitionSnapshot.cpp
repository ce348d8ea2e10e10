/*
 * Answers questions about one competition from rows read in bulk and kept in memory, so that
 * repeated lookups need no further reads. Each table is read at the first question that needs it
 * and marked done before the read runs, so a failed read is not tried again. What the held rows
 * cannot answer goes to the session controls of owner_, and for single distances, competitors and
 * persons that answer is kept too, failures included. The bool functions that take an err argument
 * return true on failure. Heats are the part that can change: storeHeat puts a heat into the held
 * rows and keeps the timed lists in step.
 */
#include "competition/TovoCompetitionSnapshot.h"

#include "db/TovoConfig.h"
#include "db/TovoHelpers.h"
#include "db/TovoRecordText.h"
#include "db/TovoSessionControl.h"
#include "masterdata/TovoSeasonTimeIndexControl.h"

#include <algorithm>
#include <climits>
#include <cstring>

// Reads nothing yet. The owner is kept as a bare pointer and used by each later load, so it has to
// outlive the snapshot.
TovoCompetitionSnapshot::TovoCompetitionSnapshot(TovoSessionControl* owner, const char* competition)
    : owner_(owner), competition_(handleText(competition))
{
}

// Null means either that the handle is not in the table or that the table could not be read;
// table.part.failed tells the two apart. The pointer leads into the table's own rows.
template <class Rec, class Load>
const Rec* TovoCompetitionSnapshot::lookup(Table<Rec>& table, const char* handle, Load load)
{
    if (!table.part.done) {
        // Set before the load, so a failed read leaves an empty table for good instead of being
        // repeated at each lookup.
        table.part.done = true;
        int err = 0;
        table.part.failed = load(table.rows, err);
        // A load that fails midway may have left some rows; without this they would pass for the
        // whole table.
        if (table.part.failed) table.rows.clear();
    }
    auto found = table.rows.find(handleText(handle));
    return found == table.rows.end() ? nullptr : &found->second;
}

// Tries three sources in order: the held record, an answer remembered from an earlier question,
// then the control through ask. It returns true on failure and leaves rec untouched then, so
// callers must not read rec after a true.
template <class Rec, class Ask>
bool TovoCompetitionSnapshot::heldOrAsked(const Rec* held, AskedOf<Rec>& asked, const std::string& key, Rec& rec,
                                          int& err, Ask ask)
{
    err = 0;
    if (held) {
        rec = *held;
        return false;
    }
    auto read = asked.find(key);
    if (read == asked.end()) {
        // The answer is kept with its failure flag and error code, so asking again for a missing
        // record gives the same err without a second read.
        Asked<Rec> answer{false, 0, Rec{}};
        answer.failed = ask(answer.rec, answer.err);
        read = asked.emplace(key, answer).first;
    }
    err = read->second.err;
    if (read->second.failed) return true;
    rec = read->second.rec;
    return false;
}

// ---------------------------------------------------------------------------------------
// Distances, competitors and persons

const DistanceDataRec* TovoCompetitionSnapshot::heldDistance(const char* handle)
{
    // Null also when the read failed. loadHeats calls this with an empty handle merely to have the
    // table read.
    return lookup(distances_, handle, [&](auto& rows, int& e) {
        return owner_->distance->getCompetitionRecords(competition_.data(), rows, e);
    });
}

// Distances of other competitions are not in the table but do get asked for, since competitors'
// heats elsewhere are held as well; those go to the control once per handle.
bool TovoCompetitionSnapshot::distance(const char* handle, DistanceDataRec& rec, int& err)
{
    std::string key = handleText(handle);
    return heldOrAsked(heldDistance(handle), distanceReads_, key, rec, err, [&](DistanceDataRec& r, int& e) {
        return owner_->distance->getRecordFromHandle(&r, key.data(), 0, e);
    });
}

// Fills competitors_ and the two indexes made from it, personsOfCompetitors_ and byStartNumber_.
// After a failed read all three stay empty, because the rows are cleared before the loop.
void TovoCompetitionSnapshot::loadCompetitors()
{
    if (competitorsPart_.done) return;
    competitorsPart_.done = true;
    int err = 0;
    competitorsPart_.failed = owner_->competitor->getCompetitionRecords(competition_.data(), competitors_, err);
    if (competitorsPart_.failed) competitors_.clear();
    for (const auto& [key, rec] : competitors_) {
        if (rec.cptPersonID[0]) personsOfCompetitors_.insert(fieldText(rec.cptPersonID));
        auto& holders = byStartNumber_[rec.cptStartNumber];
        // Counts the holders of a start number and keeps the handle of the first. Two competitors
        // with number 7 give a count of 2, which competitorByStartNumber reports as not unique.
        if (++holders.first == 1) holders.second = key;
    }
}

// Builds its list from persons_ but does not load them, so loadPersons must have run before the
// first call, as it has in person(). Otherwise an empty list would be marked done and kept.
bool TovoCompetitionSnapshot::teamMember(const std::string& person)
{
    if (!membersPart_.done) {
        membersPart_.done = true;
        // Every team member the competitors' persons name, read at once.
        std::vector<long long> ids;
        for (const auto& [key, p] : persons_) {
            std::string list = fieldText(p.prsTeamMembers);
            // Walks a list separated by semicolons: "12;15" gives "12" and moves at to 3, then
            // finds no further semicolon, gives "15" and moves at to the list's end, which stops
            // the loop.
            for (size_t at = 0; at < list.size();) {
                size_t end = list.find(';', at);
                std::string member = list.substr(at, end == std::string::npos ? std::string::npos : end - at);
                at = end == std::string::npos ? list.size() : end + 1;
                const long long id = handleRecordId(member);
                // Persons already held are left out, and the insert lets each member through once,
                // even when several teams name it. memberIds_ also keeps members that the read
                // then does not find, which lets person() say they are not there.
                if (id > 0 && !persons_.count(member) && memberIds_.insert(member).second) ids.push_back(id);
            }
        }
        int err = 0;
        // With no members to ask for there is no read, and that counts as success.
        membersPart_.failed = !ids.empty() && owner_->person->getRecordsOf(ids, members_, err);
        if (membersPart_.failed) {
            // Both are cleared, so after a failed read nobody counts as a team member and person()
            // asks the control for each one instead.
            members_.clear();
            memberIds_.clear();
        }
    }
    return memberIds_.count(person) > 0;
}

// After a failed read of the competitors this is false for everyone, which sends the callers to
// the controls.
bool TovoCompetitionSnapshot::heldByCompetitor(const std::string& person)
{
    loadCompetitors();
    return personsOfCompetitors_.count(person) > 0;
}

// Reads the persons of all the competition's competitors in one go. personsPart_.failed matters
// later: only after a good read may person() take an absent person as not existing.
void TovoCompetitionSnapshot::loadPersons()
{
    if (personsPart_.done) return;
    personsPart_.done = true;
    int err = 0;
    personsPart_.failed = owner_->competitor->getCompetitionPersons(competition_.data(), persons_, err);
    if (personsPart_.failed) persons_.clear();
}

bool TovoCompetitionSnapshot::competitor(const char* handle, CompetitorDataRec& rec, int& err)
{
    loadCompetitors();
    std::string key = handleText(handle);
    auto held = competitors_.find(key);
    // Not a competitor of the competition as it was read: the control tells.
    return heldOrAsked(held == competitors_.end() ? nullptr : &held->second, competitorReads_, key, rec, err,
                       [&](CompetitorDataRec& r, int& e) {
                           return owner_->competitor->getRecordFromHandle(&r, key.data(), 0, e);
                       });
}

// Looks among the competitors' persons, then the remembered answers, then the team members, and
// asks the control last. The result from the team members is remembered in personReads_ as well.
bool TovoCompetitionSnapshot::person(const char* handle, PersonDataRec& rec, int& err)
{
    loadPersons();
    std::string key = handleText(handle);
    auto held = persons_.find(key);
    return heldOrAsked(held == persons_.end() ? nullptr : &held->second, personReads_, key, rec, err,
                       [&](PersonDataRec& r, int& e) {
                           // A person of a competitor, or a team member of one, that the reads of
                           // them all did not find is not there.
                           if (personsPart_.failed || !(heldByCompetitor(key) || teamMember(key)))
                               return owner_->person->getRecordFromHandle(&r, key.data(), 0, e);
                           // For a competitor's person the test above stops before teamMember(),
                           // so the members may still be unread here; the person is then reported
                           // as not found, as the good read of persons_ lacked it.
                           auto member = members_.find(key);
                           if (member == members_.end()) {
                               e = TOVO_ERR_PERSON_NOT_FOUND;
                               return true;
                           }
                           r = member->second;
                           return false;
                       });
}

bool TovoCompetitionSnapshot::competitorAndPerson(const char* handle, PersonDataRec* person,
                                                  CompetitorDataRec* competitor, int& err)
{
    // The rules for joining the two records stay in the control's shared function; only the two
    // reads are replaced by the held ones. The this-> is needed because the parameters person and
    // competitor hide the methods of those names.
    return TovoCompetitorSessionControl::competitorAndPerson(
        [&](CompetitorDataRec& rec, int& e) { return this->competitor(handle, rec, e); },
        [&](const char* of, PersonDataRec& rec, int& e) { return this->person(of, rec, e); }, person, competitor,
        err);
}

// A competitor that cannot be read fails with its err and leaves the defaults set at the top. A
// competitor without a person also returns true, but with err 0 and the values of an all-zero
// person.
bool TovoCompetitionSnapshot::personInfo(const char* competitorHandle, std::string& person, ENUM_GENDER& gender,
                                         int& age, std::string& nationality, int& err)
{
    person.clear();
    nationality.clear();
    gender = GENDER_MALE;
    age = 0;
    CompetitorDataRec c{};
    if (competitor(competitorHandle, c, err)) return true;
    err = 0;
    person = fieldText(c.cptPersonID);
    // The competitor joined with its person: a person that is not there reads as zeros.
    PersonDataRec p{};
    // A separate error variable, because a person that cannot be read is no failure here and must
    // not show in err.
    int e = 0;
    bool found = !person.empty() && !this->person(c.cptPersonID, p, e);
    // A person not found gives GENDER_FEMALE, the same as a prsGender of zero, and not the
    // GENDER_MALE set as the default above.
    gender = found && p.prsGender ? GENDER_MALE : GENDER_FEMALE;
    age = owner_->person->getAgeFromBirthDate(found ? p.prsDateOfBirth : 0);
    // The text "0" stands for a person found without a nationality; the empty string is left for a
    // person not found.
    if (found) nationality = p.prsNationalityID[0] ? fieldText(p.prsNationalityID) : "0";
    return person.empty();
}

// Succeeds only when exactly one competitor holds the number. A missing person or reference number
// is no failure: natRefNr is then just empty.
bool TovoCompetitionSnapshot::competitorByStartNumber(int startNumber, std::string& handle, std::string& natRefNr,
                                                      int& err)
{
    handle.clear();
    natRefNr.clear();
    err = 0;
    loadCompetitors();
    // Without the competitors an empty index would report each number as not found, so the control
    // is asked instead.
    if (competitorsPart_.failed) {
        char h[TOVO_HANDLE_SIZE] = {}, n[8] = {};
        bool failed = owner_->competitor->getHandleFromStartNo(h, n, competition_.data(), startNumber, err);
        handle = h;
        natRefNr = n;
        return failed;
    }
    auto holders = byStartNumber_.find(startNumber);
    int found = holders == byStartNumber_.end() ? 0 : holders->second.first;
    if (found == 1) handle = holders->second.second;
    if (found != 1) {
        handle.clear();
        err = found == 0 ? TOVO_ERR_START_NUMBER_NOT_FOUND : TOVO_ERR_START_NUMBER_NOT_UNIQUE;
        return true;
    }
    // The index was filled from the keys of competitors_, so this handle is present and the
    // brackets add no row.
    const CompetitorDataRec& rec = competitors_[handle];
    if (!rec.cptPersonID[0]) return false;
    // The persons read with the competitors hold it, as person() would give it, without a copy.
    loadPersons();
    auto held = persons_.find(handleText(rec.cptPersonID));
    if (held != persons_.end()) {
        natRefNr = fieldText(held->second.prsNatRefNr);
        return false;
    }
    // Reached when the person was not among those read with the competitors; person() then decides
    // whether it exists, and its error is dropped.
    PersonDataRec p{};
    int e = 0;
    if (!person(rec.cptPersonID, p, e)) natRefNr = fieldText(p.prsNatRefNr);
    return false;
}

// ---------------------------------------------------------------------------------------
// Heats

void TovoCompetitionSnapshot::loadHeats()
{
    // Reads either all heats of the competition or, when length_ is set, just those on distances
    // of that length. Both ways need the distance rows loaded first, as they are passed to the
    // read.
    if (heatsPart_.done) return;
    heatsPart_.done = true;
    // The distances first: a heat of timing mode 4 takes its distance's mode from them.
    heldDistance("");
    int err = 0;
    loadCompetitors();
    // The narrow read picks its distances from distances_ and filters by competitors_, so if
    // either could not be read the whole read is used.
    if (length_ > 0 && !distances_.part.failed && !competitorsPart_.failed) {
        std::vector<long long> on;
        for (const auto& [handle, d] : distances_.rows)
            if (d.cdsDistance == length_) on.push_back(handleRecordId(handle));
        // Tells heatOnDistance that a distance outside focusedDistances_ was not read, so finding
        // no held heat there proves nothing.
        focused_ = true;
        focusedDistances_.insert(on.begin(), on.end());
        heatsPart_.failed = owner_->heats->getHeatsOfDistances(competition_.data(), distances_.rows, on, heats_, err);
        // As the whole read holds them: the competition's heats and its competitors' elsewhere.
        heats_.erase(std::remove_if(heats_.begin(), heats_.end(),
                                    [&](const TovoHeatRow& h) {
                                        return h.competition != competition_ &&
                                               !competitors_.count(handleText(h.rec.crtCompetitorID));
                                    }),
                     heats_.end());
    } else {
        heatsPart_.failed = owner_->heats->getCompetitionHeats(competition_.data(), distances_.rows, heats_, err);
    }
    if (heatsPart_.failed) heats_.clear();
    // Positions are indexed, not addresses, because storeHeat may append to heats_ and move its
    // rows; a position stays right as rows are not removed after this.
    for (size_t i = 0; i < heats_.size(); ++i) heatAt_[heats_[i].handle] = i;
}

// The reference stays good, but iterators and row pointers taken from it do not outlast a
// storeHeat that adds a new heat.
const std::vector<TovoHeatRow>& TovoCompetitionSnapshot::heats()
{
    loadHeats();
    return heats_;
}

// A held row carries the error met when it was read, so rec is filled even when this returns true.
// A heat not held is read from the control at each call and not remembered.
bool TovoCompetitionSnapshot::heat(const char* handle, RitDataRec& rec, int& err)
{
    err = 0;
    loadHeats();
    auto at = heatAt_.find(handleText(handle));
    if (at == heatAt_.end()) {
        char key[TOVO_HANDLE_SIZE] = {};
        copyField(key, handleText(handle).c_str());
        return owner_->heats->getRecordFromHandle(&rec, key, 0, err);
    }
    const TovoHeatRow& row = heats_[at->second];
    rec = row.rec;
    err = row.err;
    return err != 0;
}

// The pointers lead into heats_ and must not be kept across a storeHeat, which may move the rows.
// A competitor without heats gives an empty list.
std::vector<const TovoHeatRow*> TovoCompetitionSnapshot::heatsOfCompetitor(const char* competitor)
{
    loadHeats();
    if (!heatsByCompetitorMade_) {
        heatsByCompetitorMade_ = true;
        for (size_t i = 0; i < heats_.size(); ++i) heatsByCompetitor_[handleText(heats_[i].rec.crtCompetitorID)].push_back(i);
        // By distance number, a heat whose distance is not there first (as the list's join
        // leaves it without a number); then by ID.
        auto number = [&](size_t i) {
            DistanceDataRec d{};
            int e = 0;
            return distance(heats_[i].rec.crtDistanceID, d, e) ? INT_MIN : d.cdsDistanceNumber;
        };
        for (auto& [key, list] : heatsByCompetitor_)
            std::stable_sort(list.begin(), list.end(), [&](size_t a, size_t b) {
                // With heats 9 on distance number 2, 30 on number 1 and 40 on a distance that
                // cannot be read, the order is 40, 30, 9. The comparison may read a distance, but
                // its answer is remembered, so the order stays consistent during the sort.
                int na = number(a), nb = number(b);
                if (na != nb) return na < nb;
                return handleRecordId(heats_[a].handle) < handleRecordId(heats_[b].handle);
            });
    }
    std::vector<const TovoHeatRow*> out;
    auto found = heatsByCompetitor_.find(handleText(competitor));
    if (found != heatsByCompetitor_.end())
        for (size_t i : found->second) out.push_back(&heats_[i]);
    return out;
}

// Returns true only when no handle was found. With several heats it returns false with the lowest
// ID in handle and TOVO_ERR_HEAT_NOT_UNIQUE in err, so callers that care must check err as well.
bool TovoCompetitionSnapshot::heatOnDistance(const char* distance, const char* competitor, std::string& handle,
                                             int& err)
{
    handle.clear();
    err = 0;
    loadHeats();
    loadCompetitors();
    const long long of = handleRecordId(distance);
    // A distance that is no record ID has no heat, held or stored ("12x" is not distance 12).
    if (of == TOVO_NO_RECORD_ID) {
        err = TOVO_ERR_HEAT_NOT_FOUND;
        return true;
    }
    // The heats held are the competition's and its competitors': another's competitor may
    // have heats elsewhere.
    if (heatsPart_.failed || (focused_ && !focusedDistances_.count(of)) ||
        !competitors_.count(handleText(competitor))) {
        char h[TOVO_HANDLE_SIZE] = {}, d[TOVO_HANDLE_SIZE] = {}, c[TOVO_HANDLE_SIZE] = {};
        copyField(d, handleText(distance).c_str());
        copyField(c, handleText(competitor).c_str());
        bool failed = owner_->heats->getHandleFromDistanceCompetitor(h, d, c, err);
        handle = h;
        return failed;
    }
    long long lowest = 0;
    int found = 0;
    for (const TovoHeatRow* h : heatsOfCompetitor(competitor)) {
        if (handleRecordId(h->rec.crtDistanceID) != of) continue;
        const long long id = handleRecordId(h->handle);
        // The first match sets lowest, later ones replace it only when smaller: IDs 31, 28 and 40
        // leave 28 in handle and 3 in found.
        if (++found == 1 || id < lowest) {
            lowest = id;
            handle = h->handle;
        }
    }
    if (found == 0) err = TOVO_ERR_HEAT_NOT_FOUND;
    else if (found > 1) err = TOVO_ERR_HEAT_NOT_UNIQUE;
    return handle.empty();
}

// Changes the held rows only and writes nothing to the database. A known handle has its row
// replaced in place; a new one is appended as a heat of this competition.
void TovoCompetitionSnapshot::storeHeat(const std::string& handle, const RitDataRec& rec)
{
    loadHeats();
    auto at = heatAt_.find(handle);
    if (at != heatAt_.end()) {
        // The old entry must go before the new one is added: addTimed overwrites timedOf_, which
        // is what tells removeTimed the lists the heat was filed under.
        if (timedIndexed_) removeTimed(at->second);
        heats_[at->second].rec = rec;
        heats_[at->second].err = 0;
        if (timedIndexed_) addTimed(at->second);
        return;
    }
    TovoHeatRow row;
    row.handle = handle;
    row.competition = competition_;
    row.rec = rec;
    heatAt_[handle] = heats_.size();
    heats_.push_back(row);
    // The lists per competitor are dropped as a whole and made again, sorted, at the next
    // heatsOfCompetitor call.
    heatsByCompetitor_.clear();
    heatsByCompetitorMade_ = false;
    if (timedIndexed_) addTimed(heats_.size() - 1);
}

namespace {

// Fastest first; equal times go by distance number, then by pair. Two heats equal in all three
// count as equivalent and keep the order in which they were added.
bool timeOrder(const TovoTimedHeat& a, const TovoTimedHeat& b)
{
    if (a.time != b.time) return a.time < b.time;
    if (a.number != b.number) return a.number < b.number;
    return a.pair < b.pair;
}

} // namespace

// Files heat i under its person and its length, or does nothing if it does not qualify. It does
// not look for an earlier entry, so a heat already filed must go through removeTimed first.
void TovoCompetitionSnapshot::addTimed(size_t i)
{
    const TovoHeatRow& h = heats_[i];
    const RitDataRec& r = h.rec;
    // Heats that competitors rode in other competitions are held too, but must not enter these
    // lists.
    if (h.competition != competition_ || r.crtTimeProfile != 1 || r.crtTimeValid != 0) return;
    DistanceDataRec d{};
    CompetitorDataRec c{};
    int e = 0;
    // A heat whose distance or competitor cannot be read is left out, since length, number and
    // person come from them.
    if (distance(r.crtDistanceID, d, e) || competitor(r.crtCompetitorID, c, e)) return;
    TovoTimedHeat t{i, handleRecordId(fieldText(c.cptPersonID)), nullptr, d.cdsDistance, d.cdsDistanceNumber, r.crtPairNr,
                    r.crtFinalTime, handleRecordId(fieldText(d.cdsIcerinkID)), handleRecordId(h.handle)};
    PersonDataRec p{};
    // The call to person() makes sure the record is held in one of the three maps before they are
    // searched. The entry has to point at that held record, as p is gone when this function
    // returns.
    if (c.cptPersonID[0] && !person(c.cptPersonID, p, e)) {
        auto held = persons_.find(fieldText(c.cptPersonID));
        auto member = members_.find(fieldText(c.cptPersonID));
        auto read = personReads_.find(fieldText(c.cptPersonID));
        t.personRec = held != persons_.end()     ? &held->second
                      : member != members_.end() ? &member->second
                      : read != personReads_.end() ? &read->second.rec
                                                   : nullptr;
    }
    timedOf_[i] = t;
    timedByPerson_[t.person].push_back(t);
    std::vector<TovoTimedHeat>& byLength = timedByLength_[t.length];
    // Inserting at the upper bound keeps the list sorted without a new sort: a time of 42 added to
    // 40, 42, 45, with equal number and pair, lands after the first 42. The list per person is not
    // sorted, only appended to.
    byLength.insert(std::upper_bound(byLength.begin(), byLength.end(), t, timeOrder), t);
}

// Finds the lists from the person and length noted in timedOf_, not from the heat's present
// record, so it works even if that record has changed. A heat that was never filed is passed over.
void TovoCompetitionSnapshot::removeTimed(size_t i)
{
    auto held = timedOf_.find(i);
    if (held == timedOf_.end()) return;
    auto without = [i](std::vector<TovoTimedHeat>& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [i](const TovoTimedHeat& t) { return t.heat == i; }),
                   list.end());
    };
    without(timedByPerson_[held->second.person]);
    without(timedByLength_[held->second.length]);
    // Last, because held is still read for the two lists above.
    timedOf_.erase(held);
}

// Until this has run, storeHeat leaves the timed lists alone; heats stored earlier are picked up
// here from heats_.
void TovoCompetitionSnapshot::indexTimedHeats()
{
    loadHeats();
    if (timedIndexed_) return;
    timedIndexed_ = true;
    for (size_t i = 0; i < heats_.size(); ++i) addTimed(i);
}

// In the order the entries were added, not by time. An unknown person gets an empty list, and
// later calls to storeHeat change the list behind the reference.
const std::vector<TovoTimedHeat>& TovoCompetitionSnapshot::timedHeatsOfPerson(long long person)
{
    indexTimedHeats();
    return timedByPerson_[person];
}

// Sorted by timeOrder. It covers the heats that loadHeats kept and storeHeat added, so after a
// narrowed read other lengths are not fully listed.
const std::vector<TovoTimedHeat>& TovoCompetitionSnapshot::timedHeatsOfLength(int length)
{
    indexTimedHeats();
    return timedByLength_[length];
}

// ---------------------------------------------------------------------------------------
// Master data

std::string TovoCompetitionSnapshot::categoryCode(const char* handle)
{
    // The sole place where the categories are read; the other category functions call this one
    // first to have the table loaded.
    const CategoryDataRec* rec = lookup(categories_, handle, [&](auto& rows, int& e) {
        return owner_->category->getAllRecords(rows, e);
    });
    return rec ? fieldText(rec->lbcCategoryCode) : "";
}

std::string TovoCompetitionSnapshot::categoryDisplay(const char* handle)
{
    // Called for its load alone, with the result dropped; without it the search below could meet a
    // table not yet read.
    categoryCode(handle);
    auto found = categories_.rows.find(handleText(handle));
    return found == categories_.rows.end() ? "" : fieldText(found->second.lbcDisplayAs);
}

std::string TovoCompetitionSnapshot::categoryName(const char* handle)
{
    categoryCode(handle);
    auto found = categories_.rows.find(handleText(handle));
    return found == categories_.rows.end() ? "" : fieldText(found->second.lbcDescCategory);
}

std::string TovoCompetitionSnapshot::categoryPart(const char* handle, int part)
{
    categoryCode(handle);
    auto found = categories_.rows.find(handleText(handle));
    if (found == categories_.rows.end()) return "";
    const CategoryDataRec& r = found->second;
    // Part 3 is the same text as categoryName gives, and a part outside 1 to 3 gives an empty
    // text.
    return part == 1 ? fieldText(r.lbcDescCategory1) : part == 2 ? fieldText(r.lbcDescCategory2)
                     : part == 3 ? fieldText(r.lbcDescCategory)
                                 : "";
}

std::string TovoCompetitionSnapshot::clubCode(const char* handle)
{
    const ClubDataRec* rec = lookup(clubs_, handle, [&](auto& rows, int& e) {
        return owner_->club->getAllRecords(rows, e);
    });
    return rec ? fieldText(rec->clbClubCode) : "";
}

std::string TovoCompetitionSnapshot::clubName(const char* handle)
{
    // Makes sure the clubs are read before they are searched.
    clubCode(handle);
    auto found = clubs_.rows.find(handleText(handle));
    return found == clubs_.rows.end() ? "" : fieldText(found->second.clbClubName);
}

std::string TovoCompetitionSnapshot::areaCode(const char* handle)
{
    const AreaDataRec* rec = lookup(areas_, handle, [&](auto& rows, int& e) {
        return owner_->area->getAllRecords(rows, e);
    });
    return rec ? fieldText(rec->areAreaCode) : "";
}

std::string TovoCompetitionSnapshot::rinkCode(const char* handle, bool* found)
{
    const IcerinkDataRec* rec = lookup(rinks_, handle, [&](auto& rows, int& e) {
        return owner_->icerink->getAllRecords(rows, e);
    });
    // Lets the caller tell a rink without a code from a rink that is not held, as both return an
    // empty text. The pointer may be null.
    if (found) *found = rec != nullptr;
    return rec ? fieldText(rec->irkIcerinkCode) : "";
}

std::string TovoCompetitionSnapshot::rinkName(const char* handle)
{
    rinkCode(handle);
    auto found = rinks_.rows.find(handleText(handle));
    return found == rinks_.rows.end() ? "" : fieldText(found->second.irkIcerinkName);
}

double TovoCompetitionSnapshot::lapLength(const char* rink)
{
    rinkCode(rink);
    auto found = rinks_.rows.find(handleText(rink));
    // An unknown rink is passed on as null, which leaves the choice of its lap length to the
    // control's own rule.
    return TovoIcerinkSessionControl::lapLengthOf(found == rinks_.rows.end() ? nullptr : &found->second);
}

std::string TovoCompetitionSnapshot::countryCode(const char* handle)
{
    // An empty result may mean an unknown country, a failed read or a country without a code.
    const CountryDataRec* rec = lookup(countries_, handle, [&](auto& rows, int& e) {
        return owner_->country->getAllRecords(rows, e);
    });
    return rec ? fieldText(rec->cntCountryCode) : "";
}

std::string TovoCompetitionSnapshot::teamName(const char* handle)
{
    const TeamDataRec* rec = lookup(teams_, handle, [&](auto& rows, int& e) {
        return owner_->team->getAllRecords(rows, e);
    });
    return rec ? fieldText(rec->tmsTeamName) : "";
}

std::string TovoCompetitionSnapshot::groupNo(const char* handle)
{
    // Holds the groups of this competition only; a group not among them, or a failed read, goes on
    // to the control below.
    const GroupDataRec* rec = lookup(groups_, handle, [&](auto& rows, int& e) {
        return owner_->group->getCompetitionRecords(competition_.data(), rows, e);
    });
    if (rec) {
        char text[TOVO_GROUP_NUMBER_SIZE] = {};
        copyField(text, numberText(rec->grpGroupNr).c_str());
        return fieldText(text);
    }
    char text[TOVO_GROUP_LINE_SIZE] = {};
    char key[TOVO_HANDLE_SIZE] = {};
    copyField(key, handleText(handle).c_str());
    int e = 0;
    // A group that cannot be read shows as "???", as in the control's own line.
    static_cast<void>(owner_->group->getNo(text, key, e));
    return fieldText(text);
}

std::string TovoCompetitionSnapshot::groupName(const char* handle)
{
    // Shares groups_ with groupNo, and whichever is called first does the read for both, so the
    // two loads have to stay the same.
    const GroupDataRec* rec = lookup(groups_, handle, [&](auto& rows, int& e) {
        return owner_->group->getCompetitionRecords(competition_.data(), rows, e);
    });
    if (rec) return fieldText(rec->grpDescription);
    char text[TOVO_GROUP_LINE_SIZE] = {};
    char key[TOVO_HANDLE_SIZE] = {};
    copyField(key, handleText(handle).c_str());
    int e = 0;
    // A group that cannot be read shows as "???", as in the control's own line.
    static_cast<void>(owner_->group->getName(text, key, e));
    return fieldText(text);
}

bool TovoCompetitionSnapshot::transponderSet(const char* handle, TransponderDataRec& rec)
{
    // Here true means found, the reverse of the functions with an err argument. If the handle is
    // not held, rec keeps what it had.
    const TransponderDataRec* held = lookup(transponders_, handle, [&](auto& rows, int& e) {
        return owner_->transponders->getAllRecords(rows, e);
    });
    if (!held) return false;
    rec = *held;
    return true;
}

// ---------------------------------------------------------------------------------------
// Season times

void TovoCompetitionSnapshot::loadIndex()
{
    // The index is read for length_ only when one is set, which is why indexRow checks the length
    // before it trusts a missing row.
    if (indexPart_.done) return;
    indexPart_.done = true;
    int err = 0;
    indexPart_.failed = owner_->seasonTimes->getCompetitionIndex(competition_.data(), index_, err, length_);
    if (indexPart_.failed) index_.clear();
}

// Has three outcomes. With held false the index cannot tell and the caller must ask the control;
// with held true it gives either the row or null with the reason in err. If length_ is 500, a
// question for 1000 is not held, and neither is one for a person who is no competitor here.
const TovoIndexedTimes* TovoCompetitionSnapshot::indexRow(const std::string& person, int distance, bool& held,
                                                          int& err)
{
    err = 0;
    loadIndex();
    // A competitor's person (no person has no index row: the build leaves such times out) on
    // one length that was read; any length (0 or less) is for the control to list.
    held = !indexPart_.failed && distance > 0 && (length_ <= 0 || distance == length_) &&
           (person.empty() || heldByCompetitor(person));
    if (!held) return nullptr;
    auto found = index_.find({handleRecordId(person), distance});
    // A person and distance with more than one index row has no single answer, so it is treated as
    // an error and not resolved by picking one.
    if (found != index_.end() && found->second.rows == 1) return &found->second;
    // None is 1044 for the season times' callers; several stay 1043.
    err = found == index_.end() ? TOVO_ERR_SEASONTIME_NOT_FOUND : TOVO_ERR_SEASONTIME_INDEX_NOT_UNIQUE;
    return nullptr;
}

bool TovoCompetitionSnapshot::bestTime(SeasonTimeIndexedDataRec* personalBest, SeasonTimeIndexedDataRec* seasonBest,
                                       const char* person, int distance, int& err)
{
    std::string who = handleText(person);
    bool held = false;
    const TovoIndexedTimes* row = indexRow(who, distance, held, err);
    if (!held) {
        char key[TOVO_HANDLE_SIZE] = {};
        copyField(key, who.c_str());
        return owner_->seasonTimes->getBestTime(personalBest, seasonBest, key, distance, err);
    }
    if (row) {
        // The personal best comes from the TIME_PB group and the season best from TIME_OVERALL.
        TovoSeasonTimeIndexControl::copyGroup(row->groups[TIME_PB], personalBest);
        TovoSeasonTimeIndexControl::copyGroup(row->groups[TIME_OVERALL], seasonBest);
        return false;
    }
    // The outputs are emptied so that no earlier values remain in them; err was already set by
    // indexRow. Either pointer may be null here.
    if (personalBest) *personalBest = SeasonTimeIndexedDataRec{};
    if (seasonBest) *seasonBest = SeasonTimeIndexedDataRec{};
    return true;
}

bool TovoCompetitionSnapshot::indexedTime(SeasonTimeIndexedDataRec* rec, const char* person, int distance,
                                          TIME_TYPE group, int& err)
{
    std::string who = handleText(person);
    bool held = false;
    const TovoIndexedTimes* row = indexRow(who, distance, held, err);
    // The group is used as an array index below, so a value outside 0 to TOVO_TIME_GROUPS - 1 must
    // not get that far; the control answers for it.
    if (!held || group < 0 || group >= TOVO_TIME_GROUPS) {
        char key[TOVO_HANDLE_SIZE] = {};
        copyField(key, who.c_str());
        return owner_->seasonTimes->getIndexedTime(rec, key, distance, group, err);
    }
    if (row) {
        TovoSeasonTimeIndexControl::copyGroup(row->groups[group], rec);
        return false;
    }
    if (rec) *rec = SeasonTimeIndexedDataRec{};
    return true;
}

// The first question for a distance, country, continent and season choice reads the bests of all
// competitors at once; later questions with the same four are answered from that read.
bool TovoCompetitionSnapshot::personalBest(int& time, int distance, const char* person, const char* country,
                                           const char* continent, bool thisSeasonOnly, int& err)
{
    err = 0;
    std::string who = handleText(person);
    // The texts go into the key, not the pointers, so equal countries match whatever buffer they
    // come from.
    auto key = std::make_tuple(distance, argText(country), argText(continent), thisSeasonOnly);
    auto bests = bests_.find(key);
    if (bests == bests_.end()) {
        Bests b;
        int e = 0;
        b.failed = owner_->seasonTimes->getCompetitionPersonalBests(competition_.data(), distance, country, continent,
                                                                    thisSeasonOnly, b.times, e);
        bests = bests_.emplace(key, std::move(b)).first;
    }
    // The bulk read covers this competition's competitors, so for others a missing time would
    // prove nothing. A failed bulk read is remembered, and each question then goes to the control.
    if (bests->second.failed || !heldByCompetitor(who))
        return owner_->seasonTimes->getPersonalBestForADistance(time, distance, who.c_str(), country, continent,
                                                                thisSeasonOnly, err);
    auto found = bests->second.times.find(handleRecordId(who));
    // A competitor without a time gets 0 and success, so callers have to treat 0 as no time.
    time = found == bests->second.times.end() ? 0 : found->second;
    return false;
}

// ---------------------------------------------------------------------------------------
// Records and configuration

const std::vector<std::pair<std::string, RecordTimeDataRec>>& TovoCompetitionSnapshot::recordsOfDistance(int distance,
                                                                                                      int& err)
{
    // The error code is kept beside the list, so a failed read gives an empty list and the same
    // err each time, without reading again.
    auto held = records_.find(distance);
    if (held == records_.end()) {
        std::unordered_map<std::string, RecordTimeDataRec> rows;
        int e = 0;
        std::vector<std::pair<std::string, RecordTimeDataRec>> list;
        if (!owner_->recordTimes->getRecordsOfDistance(distance, rows, e)) {
            list.assign(rows.begin(), rows.end());
            // The rows come from an unordered map, so they are sorted to get a fixed order.
            // Comparing the IDs as numbers puts 9 before 10, which comparing them as text would
            // not.
            std::sort(list.begin(), list.end(),
                      [](const auto& a, const auto& b) { return handleRecordId(a.first) < handleRecordId(b.first); });
        }
        held = records_.emplace(distance, std::make_pair(e, std::move(list))).first;
    }
    err = held->second.first;
    return held->second.second;
}

std::string TovoCompetitionSnapshot::configText(const char* key)
{
    auto held = config_.find(key);
    if (held != config_.end()) return held->second;
    char text[256] = {};
    // The configuration is reached through the heats control. If either is absent the text stays
    // empty, and that empty text is kept like any other.
    TovoConfig* config = owner_->heats ? owner_->heats->configuration : nullptr;
    if (config) config->getString(text, key);
    // Kept for the snapshot's lifetime, so a setting changed after the first question is not seen
    // here.
    return config_.emplace(key, fieldText(text)).first->second;
}
