#include "files/TovoCompRepText.h"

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

// Room for every code and name that a control writes.
constexpr int TEXT_ROOM = 512;

// The code or name a control writes into a buffer of the handle's record; "" for no handle.
template <class Write> std::string looked(const char* handle, Write write)
{
    std::string h = TovoCompRepText::named(handle);
    if (h.empty()) return "";
    char text[TEXT_ROOM] = {};
    int err = 0;
    write(h.data(), text, err);
    text[TEXT_ROOM - 1] = 0;
    return text;
}

std::string lastName(const PersonDataRec& p)
{
    std::string prefix = fieldText(p.prsPreFix), last = fieldText(p.prsLastName);
    return prefix.empty() ? last : prefix + " " + last;
}

} // namespace

std::string TovoCompRepText::named(const char* handle)
{
    std::string h = handleText(handle);
    return h == "0" ? "" : h;
}

std::string TovoCompRepText::rink(const char* handle, bool name) const
{
    return looked(handle, [&](char* h, char* text, int& err) {
        // err tells.
        if (name) static_cast<void>(owner_->icerink->getNameFromHandle(text, h, err));
        // A text that cannot be read stays empty.
        else static_cast<void>(owner_->icerink->getCodeFromHandle(text, h, err));
    });
}

std::string TovoCompRepText::skater(TOVO_COMPREP_SKATER attribute, const CompetitorDataRec& c,
                                    const PersonDataRec& p) const
{
    TovoSessionControl& o = *owner_;
    switch (attribute) {
    case SKATER_START_NUMBER: return numberText(c.cptStartNumber);
    case SKATER_NAME: {
        char name[TOVO_PERSON_LINE_SIZE] = {};
        PersonDataRec copy = p;
        o.person->makeFullName(name, &copy);
        return fieldText(name);
    }
    case SKATER_CATEGORY:
    case SKATER_CATEGORY_NAME:
        return looked(c.cptCategoryID, [&](char* h, char* text, int& err) {
            char code[TEXT_ROOM] = {};
            // err tells.
            if (attribute == SKATER_CATEGORY) static_cast<void>(o.category->getCategoryCode(h, code, text, err));
            // err tells.
            else static_cast<void>(o.category->getCategoryName(h, text, err));
        });
    case SKATER_CLASS: return numberText(c.cptClass);
    case SKATER_NATREF: return fieldText(p.prsNatRefNr);
    case SKATER_REGION:
        // err tells.
        return looked(p.prsAreaID, [&](char* h, char* text, int& err) { static_cast<void>(o.area->getAreaCode(h, text, err)); });
    case SKATER_RINK_CODE: return rink(p.prsIceRinkID, false);
    case SKATER_RINK_NAME: return rink(p.prsIceRinkID, true);
    case SKATER_CLUB_CODE:
        // err tells.
        return looked(c.cptClubID, [&](char* h, char* text, int& err) { static_cast<void>(o.club->getClubCode(h, text, err)); });
    case SKATER_CLUB_NAME:
        return looked(c.cptClubID, [&](char* h, char* text, int& err) {
            // err tells.
            static_cast<void>(o.club->getClubInfo(h, nullptr, text, nullptr, err));
        });
    case SKATER_CITY: return fieldText(p.prsCity);
    case SKATER_NATIONALITY:
        // err tells.
        return looked(c.cptCountryID, [&](char* h, char* text, int& err) { static_cast<void>(o.country->getCountryCode(h, text, err)); });
    case SKATER_LICENCE: return fieldText(p.prsLicenceNr);
    case SKATER_GROUP_NO:
        // err tells.
        return looked(c.cptGroupID, [&](char* h, char* text, int& err) { static_cast<void>(o.group->getNo(text, h, err)); });
    case SKATER_GROUP_NAME:
        // err tells.
        return looked(c.cptGroupID, [&](char* h, char* text, int& err) { static_cast<void>(o.group->getName(text, h, err)); });
    case SKATER_BIRTH_DATE: return reportDate(p.prsDateOfBirth);
    case SKATER_TEAM:
        return looked(p.prsLBTeamID, [&](char* h, char* text, int& err) { static_cast<void>(o.team->getNameFromHandle(text, h, err)); });
    case SKATER_FIRST_NAME: return fieldText(p.prsFirstName);
    case SKATER_LAST_NAME: return lastName(p);
    case SKATER_TEAM_MEMBERS: {
        std::string members = activeTeamMembers(c);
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
    text[TOVO_RIT_STATUS_SIZE - 1] = 0;
    if (strncasecmp(text, "OK", 2) == 0 || std::strncmp(text, "__", 2) == 0) return "";
    return text;
}

std::string TovoCompRepText::timeText(int time, const RitDataRec& heat, bool fullInformation) const
{
    return time >= 1 ? reportRaceTime(time) : timeProperty(heat, fullInformation);
}

std::string TovoCompRepText::pointText(long long points, const RitDataRec& heat, bool fullInformation) const
{
    return points >= 1 ? reportThousandths(points) : timeProperty(heat, fullInformation);
}

std::string TovoCompRepText::manualTimeInfo(const RitDataRec& heat, bool fullInformation) const
{
    TovoRitSessionControl& heats = *owner_->heats;
    if (fullInformation || heat.crtETMode != heats.ManualMode()) return "";
    const char* name = heats.getCustomCodeNameFor(CODENAME_MT);
    return name ? name : "";
}

int TovoCompRepText::passings(const RitDataRec& heat, int* times, int* metres) const
{
    RitDataRec copy = heat;
    int count = 0, err = 0;
    // A code that cannot be read whole still lays out every passing (logged by the control).
    static_cast<void>(owner_->heats->decodeLapTimes(&copy, times, metres, count, err, TOVO_MAX_PASSINGS));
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
        if (i > 0) text += digit > 0 && i % digit == 0 ? second : first;
        bool timed = times[i] > 0;
        std::string passing = timed ? reportRaceTime(times[i]) : "";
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
    std::string d = named(distance), person = named(competitor.cptPersonID), comp = handleText(competition);
    if (d.empty() || person.empty()) return "";
    DistanceDataRec rec{};
    int err = 0;
    if (owner_->distance->getRecordFromHandle(&rec, d.data(), 0, err)) return "";
    SeasonTimeIndexedDataRec best{}, work{};
    if (type == TIME_PB) {
        if (owner_->heats->getPBuntillDistance(comp.data(), person.data(), d.data(), best, work, err)) return "";
    } else if (owner_->seasonTimes->getIndexedTime(&best, person.data(), rec.cdsDistance, TIME_TYPE(type), err)) {
        return "";
    }
    return reportRaceTime(best.sstFinalTime);
}

std::string TovoCompRepText::activeTeamMembers(const CompetitorDataRec& competitor) const
{
    std::string person = named(competitor.cptPersonID);
    if (person.empty()) return "";
    char members[sizeof(PersonDataRec::prsTeamMembers)] = {};
    int err = 0;
    if (owner_->person->getTeamMembersFromHandle(members, person.data(), 0, err)) return "";
    members[sizeof members - 1] = 0;
    std::string text;
    const char* cursor = members;
    for (int k = 0; k < 6 && *cursor; ++k) {
        const char* end = std::strchr(cursor, ';');
        std::string handle(cursor, end ? size_t(end - cursor) : std::strlen(cursor));
        cursor = end ? end + 1 : cursor + handle.size();
        if (competitor.cptTeamSelection[k] != '1' || named(handle.c_str()).empty()) continue;
        PersonDataRec member{};
        if (owner_->person->getRecordFromHandle(&member, handle.data(), 0, err)) continue;
        if (!text.empty()) text += " - ";
        std::string prefix = fieldText(member.prsPreFix);
        text += fieldText(member.prsFirstName) + " " + (prefix.empty() ? "" : prefix + " ") +
                fieldText(member.prsLastName);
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
    // err tells.
    static_cast<void>(owner_->pair->getList(&set, count, d.data(), 2, err, nullptr, 0, nullptr));
    std::string text;
    for (int i = 0; set && err == 0 && i < count; ++i) {
        RitDataRec lanes[2] = {};
        if (owner_->pair->getRecords(set, &lanes[0], &lanes[1], i, 0, err)) break;
        for (RitDataRec& heat : lanes) {
            std::string who = named(heat.crtCompetitorID);
            CompetitorDataRec competitor{};
            int e = 0;
            if (who.empty() || owner_->competitor->getRecordFromHandle(&competitor, who.data(), 0, e)) continue;
            char code[TEXT_ROOM] = {}, display[TEXT_ROOM] = {};
            std::string category = named(competitor.cptCategoryID);
            if (category.empty()) continue;
            // A text that cannot be read stays empty.
            static_cast<void>(owner_->category->getCategoryCode(category.data(), code, display, e));
            // The first two characters, once: also not when they stand across a blank.
            std::string part = fieldText(code).substr(0, 2);
            if (part.empty() || text.find(part) != std::string::npos) continue;
            if (!text.empty()) text += ' ';
            text += part;
        }
    }
    if (set) owner_->destroyResultSet(set);
    return text;
}
