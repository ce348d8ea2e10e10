/*
 * Turns the records of one competition run into the short texts that report fields print. The
 * records come from the snapshot that setRun hands over, so it must be set before a text that
 * looks something up is asked for; the owner's person, heat and pair controls do the formatting
 * and list reading that the snapshot does not. Handles that may be unset pass through named first,
 * and a lookup that fails ends in an empty or shortened text, never in an error for the caller.
 */
#include "files/TovoCompRepText.h"

#include "competition/TovoCompetitionSnapshot.h"
#include "competition/TovoPairSessionControl.h"
#include "db/TovoHelpers.h"
#include "db/TovoRecordText.h"
#include "db/TovoSessionControl.h"
#include "files/TovoReportText.h"
#include "files/TovoTemplateScanner.h"
#include "masterdata/TovoAreaSessionControl.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "masterdata/TovoClubSessionControl.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"
#include "masterdata/TovoTeamSessionControl.h"

#include <strings.h>

#include <cstring>

namespace {

std::string lastName(const PersonDataRec& p)
{
    // An empty prefix adds no blank: "van" and "X" give "van X", "" and "X" give "X".
    std::string prefix = fieldText(p.prsPreFix), last = fieldText(p.prsLastName);
    return prefix.empty() ? last : prefix + " " + last;
}

} // namespace

std::string TovoCompRepText::named(const char* handle)
{
    // Both "" and "0" stand for no record, so callers need only test the result for empty.
    std::string h = handleText(handle);
    return h == "0" ? "" : h;
}

std::string TovoCompRepText::rink(const char* handle, bool name) const
{
    std::string h = named(handle);
    if (h.empty()) return "";
    return name ? data_->rinkName(h.c_str()) : data_->rinkCode(h.c_str());
}

std::string TovoCompRepText::skater(TOVO_COMPREP_SKATER attribute, const CompetitorDataRec& c,
                                    const PersonDataRec& p) const
{
    // The lookups below are passed as lambdas, so the snapshot is not asked at all when the handle
    // names nothing.
    TovoCompetitionSnapshot& d = *data_;
    // The code or name of the record a handle names; nothing for no handle.
    auto looked = [](const char* handle, auto text) { return named(handle).empty() ? std::string() : text(); };
    // There is no default case: a number cast to the enum that matches none of the cases drops out
    // of the switch and prints nothing.
    switch (attribute) {
    case SKATER_START_NUMBER: return numberText(c.cptStartNumber);
    case SKATER_NAME: {
        char name[TOVO_PERSON_LINE_SIZE] = {};
        // makeFullName takes a pointer it could write through, so it gets a copy and the caller's
        // record stays as it is.
        PersonDataRec copy = p;
        owner_->person->makeFullName(name, &copy);
        return fieldText(name);
    }
    case SKATER_CATEGORY: return looked(c.cptCategoryID, [&] { return d.categoryDisplay(c.cptCategoryID); });
    case SKATER_CATEGORY_NAME: return looked(c.cptCategoryID, [&] { return d.categoryName(c.cptCategoryID); });
    case SKATER_CLASS: return numberText(c.cptClass);
    case SKATER_NATREF: return fieldText(p.prsNatRefNr);
    case SKATER_REGION: return looked(p.prsAreaID, [&] { return d.areaCode(p.prsAreaID); });
    case SKATER_RINK_CODE: return rink(p.prsIceRinkID, false);
    case SKATER_RINK_NAME: return rink(p.prsIceRinkID, true);
    case SKATER_CLUB_CODE: return looked(c.cptClubID, [&] { return d.clubCode(c.cptClubID); });
    case SKATER_CLUB_NAME: return looked(c.cptClubID, [&] { return d.clubName(c.cptClubID); });
    case SKATER_CITY: return fieldText(p.prsCity);
    case SKATER_NATIONALITY: return looked(c.cptCountryID, [&] { return d.countryCode(c.cptCountryID); });
    case SKATER_LICENCE: return fieldText(p.prsLicenceNr);
    case SKATER_GROUP_NO: return looked(c.cptGroupID, [&] { return d.groupNo(c.cptGroupID); });
    case SKATER_GROUP_NAME: return looked(c.cptGroupID, [&] { return d.groupName(c.cptGroupID); });
    case SKATER_BIRTH_DATE: return reportDate(p.prsDateOfBirth);
    case SKATER_TEAM: return looked(p.prsLBTeamID, [&] { return d.teamName(p.prsLBTeamID); });
    case SKATER_FIRST_NAME: return fieldText(p.prsFirstName);
    case SKATER_LAST_NAME: return lastName(p);
    case SKATER_TEAM_MEMBERS: {
        std::string members = activeTeamMembers(c);
        // The dash also appears when the person cannot be read, since activeTeamMembers returns
        // the same empty text for that.
        return members.empty() ? "-" : members;
    }
    }
    return "";
}

// ---------------------------------------------------------------------------------------
// Heats

std::string TovoCompRepText::timeProperty(const RitDataRec& heat, bool fullInformation) const
{
    char text[TOVO_RIT_STATUS_SIZE] = {};
    RitDataRec copy = heat;
    owner_->heats->getTimePropsStr(text, &copy, true, fullInformation);
    // The last byte is forced to zero so that the comparisons and the returned string end inside
    // the buffer, even if the status filled it.
    text[TOVO_RIT_STATUS_SIZE - 1] = 0;
    // Only the first two characters decide, and "OK" matches in either case: a longer status that
    // begins with "ok" is dropped too.
    if (strncasecmp(text, "OK", 2) == 0 || std::strncmp(text, "__", 2) == 0) return "";
    return text;
}

std::string TovoCompRepText::timeText(int time, const RitDataRec& heat, bool fullInformation) const
{
    // Zero and negative times count as no time, which is when the status explains the gap.
    return time >= 1 ? reportRaceTime(time) : timeProperty(heat, fullInformation);
}

std::string TovoCompRepText::pointText(long long points, const RitDataRec& heat, bool fullInformation) const
{
    return points >= 1 ? reportThousandths(points) : timeProperty(heat, fullInformation);
}

std::string TovoCompRepText::manualTimeInfo(const RitDataRec& heat, bool fullInformation) const
{
    TovoRitSessionControl& heats = *owner_->heats;
    // With full information on, timeProperty already carries the manual-time mark, so printing the
    // name here as well would show it twice.
    if (fullInformation || heat.crtETMode != heats.ManualMode()) return "";
    const char* name = heats.getCustomCodeNameFor(CODENAME_MT);
    return name ? name : "";
}

int TovoCompRepText::passings(const RitDataRec& heat, int* times, int* metres) const
{
    DistanceDataRec distance{};
    int count = 0, err = 0;
    // On a failed read the arrays are left untouched and 0 is returned, so a caller must go by the
    // count and not by the array contents.
    if (data_->distance(heat.crtDistanceID, distance, err)) return 0;
    // A code that cannot be read whole still lays out every passing (logged by the control).
    static_cast<void>(TovoRitSessionControl::decodeLapTimesOn(heat, distance.cdsDistance, data_->lapLength(distance.cdsIcerinkID), times,
                                            metres, count, err, TOVO_MAX_PASSINGS));
    // The count is clamped to the array size because lapsText uses it directly as its loop bound.
    return std::max(0, std::min(count, TOVO_MAX_PASSINGS));
}

std::string TovoCompRepText::lapsText(const RitDataRec& heat, int digit, std::string_view first,
                                      std::string_view second) const
{
    if (heat.crtTimeValid != 0) return "";
    int times[TOVO_MAX_PASSINGS] = {}, metres[TOVO_MAX_PASSINGS] = {};
    int count = passings(heat, times, metres);
    std::string text;
    bool previousTimed = true;   // the start: the first lap is the first passing time
    int previous = 0;
    // The separators come from the template: the text stops growing at the field's room.
    for (int i = 0; i < count && text.size() <= size_t(TOVO_FIELD_TEXT_MAX); ++i) {
        // i counts from 0, so with digit 3 the second separator stands before the fourth and
        // seventh passings. The test digit > 0 comes first and keeps the remainder from dividing
        // by zero.
        if (i > 0) text += digit > 0 && i % digit == 0 ? second : first;
        bool timed = times[i] > 0;
        std::string passing = timed ? reportRaceTime(times[i]) : "";
        // A lap needs a time at both of its ends. For times 10000, 0, 45000 the first lap is 10000
        // - 0, the second passing prints empty time and lap, and the third prints its time but no
        // lap, because 45000 - 0 would span two laps.
        std::string lap = timed && previousTimed ? reportRaceTime(times[i] - previous, 1) : "";
        text += passing + " ( " + lap + " )";
        previousTimed = timed;
        previous = times[i];
    }
    return text;
}

// ---------------------------------------------------------------------------------------
// Season times, team members, categories

std::string TovoCompRepText::seasonTime(const char* competition, const CompetitorDataRec& competitor,
                                        const char* distance, int type) const
{
    (void)competition;   // the run's competition
    // The distance and the person are both needed for the lookup; if either is unset there is
    // nothing to search.
    std::string d = named(distance), person = named(competitor.cptPersonID);
    if (d.empty() || person.empty()) return "";
    DistanceDataRec rec{};
    int err = 0;
    if (data_->distance(d.c_str(), rec, err)) return "";
    SeasonTimeIndexedDataRec best{}, work{};
    // The personal best is searched with the distance's handle, because it must stop before that
    // distance. Other types are looked up by the length in rec, which has no tie to this
    // competition. In both calls a true return means failure.
    if (type == TIME_PB) {
        if (owner_->heats->getPBuntillDistance(*data_, person.c_str(), d.c_str(), best, work, err)) return "";
    } else if (data_->indexedTime(&best, person.c_str(), rec.cdsDistance, TIME_TYPE(type), err)) {
        return "";
    }
    return reportRaceTime(best.sstFinalTime);
}

std::string TovoCompRepText::activeTeamMembers(const CompetitorDataRec& competitor) const
{
    std::string person = named(competitor.cptPersonID);
    if (person.empty()) return "";
    PersonDataRec skater{};
    int err = 0;
    if (data_->person(person.c_str(), skater, err)) return "";
    // The field is a list of handles separated by semicolons; a handle's place in it is also its
    // place in the competitor's team selection.
    std::string members = fieldText(skater.prsTeamMembers);
    std::string text;
    const char* cursor = members.c_str();
    // k counts places, not members found. With "12;;15" and selection "101", place 0 gives 12,
    // place 1 is empty and skipped, and place 2 gives 15.
    for (int k = 0; k < 6 && *cursor; ++k) {
        const char* end = std::strchr(cursor, ';');
        std::string handle(cursor, end ? size_t(end - cursor) : std::strlen(cursor));
        // The cursor moves on before any continue below, so a skipped place is still consumed and
        // k stays in step with the selection.
        cursor = end ? end + 1 : cursor + handle.size();
        if (competitor.cptTeamSelection[k] != '1' || named(handle.c_str()).empty()) continue;
        PersonDataRec member{};
        if (data_->person(handle.c_str(), member, err)) continue;
        // Testing the text rather than k keeps a skipped first member from leaving a separator at
        // the front.
        if (!text.empty()) text += " - ";
        std::string prefix = fieldText(member.prsPreFix);
        text += fieldText(member.prsFirstName) + " " + (prefix.empty() ? "" : prefix + " ") +
                fieldText(member.prsLastName);
        // Members are added whole, so the text may pass the field's room by one name before the
        // loop stops.
        if (text.size() > size_t(TOVO_FIELD_TEXT_MAX)) break;
    }
    return text;
}

std::string TovoCompRepText::distCategories(const char* distance) const
{
    std::string d = named(distance);
    if (d.empty()) return "";
    TovoResultSet* set = nullptr;
    int count = 0, err = 0;
    // getList takes a writable handle, hence the local copy d. It may hand out a set even when it
    // refuses, so the set is checked and released apart from the result.
    const bool refused = owner_->pair->getList(&set, count, d.data(), 2, err, nullptr, 0, nullptr);
    std::string text;
    // The pair control reads its heats through this function, so they come from the run's snapshot
    // like the other records here.
    auto read = [&](char* handle, RitDataRec& rec, int& e) { return data_->heat(handle, rec, e); };
    for (int i = 0; set && !refused && i < count; ++i) {
        RitDataRec lanes[2] = {};
        // A pair that cannot be read ends the walk, and the categories gathered so far are still
        // printed.
        if (owner_->pair->getRecords(set, &lanes[0], &lanes[1], i, err, read)) break;
        for (RitDataRec& heat : lanes) {
            std::string who = named(heat.crtCompetitorID);
            CompetitorDataRec competitor{};
            int e = 0;
            // A lane without a skater, or with one that cannot be read, is passed over while the
            // other lane still counts.
            if (who.empty() || data_->competitor(who.c_str(), competitor, e)) continue;
            std::string category = named(competitor.cptCategoryID);
            if (category.empty()) continue;
            // The first two characters, once: also not when they stand across a blank.
            std::string part = data_->categoryCode(category.c_str()).substr(0, 2);
            if (part.empty() || text.find(part) != std::string::npos) continue;
            if (!text.empty()) text += ' ';
            text += part;
        }
    }
    // The loop leaves only by break, so each path that got a set reaches this release.
    if (set) owner_->destroyResultSet(set);
    return text;
}
