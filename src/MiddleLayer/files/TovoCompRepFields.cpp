/*
 * Holds the field-name tables of the report classes and turns a field number of Comp, Dist, Cptr
 * or Grp into the text to print. That number is the name's position in its table, and the
 * switches, the CptrField enum and the option lists rest on the same positions, so a name can be
 * inserted or moved only together with them. fieldValue() hands the run's current records to one
 * function per class. Those functions keep nothing between calls, so the records must be filled
 * before a field is asked for. Rinks, skater attributes and season times come from the shared text
 * object, counts from the owner's session controls.
 */
#include "files/TovoCompRepFields.h"

#include "competition/TovoCompetitionSnapshot.h"
#include "db/TovoHelpers.h"
#include "db/TovoRecordText.h"
#include "db/TovoSessionControl.h"
#include "files/TovoReportText.h"
#include "files/TovoTemplateScanner.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"
#include "masterdata/TovoTransponderSessionControl.h"

#include <cstdio>
#include <cstring>

// The position here is the case number in comp(): "NextDist" stands at 7, and case 7 prints the
// next distance.
const char* const TovoCompRepFields::compFields[] = {
    "Name", "Date", "Time", "Icerink", "Header", "Footer", "RinkName", "NextDist", "CompetitorCount",
    "DistanceCount", "OptField", ""};
// Positions 13 to 22, "Temp" to "EndAirPressure", must stay one unbroken run in this order,
// because dist() reads them from its weather array at field - 13.
const char* const TovoCompRepFields::distFields[] = {
    "No", "Length", "Date", "Icerink", "Desc", "Backtrack", "Starttime", "Endtime", "Categories", "RinkName",
    "Referee", "Starter", "TimeMode", "Temp", "EndTemp", "IceTemp", "EndIceTemp", "Wind", "EndWind", "Humid",
    "EndHumid", "AirPressure", "EndAirPressure", ""};
// "Class" stands twice, at 3 and 14. Both print the same text, and the second entry keeps the
// later positions in step with CptrField.
const char* const TovoCompRepFields::cptrFields[] = {
    "No", "Name", "Cat", "Class", "PB", "SB", "Opt", "NatRef", "Region", "RinkID", "Club", "ClubName", "City",
    "Nat", "Class", "LicNo", "RinkName", "CatName", "GrpNo", "GrpName", "Rank", "SelCat", "SplitDesc", "DOB",
    "TeamName", "DrawGroup", "DrawPrefSeq", "natpb", "eurpb", "Firstname", "Lastname", "Gender", "TransSet1",
    "TransSet2", "TransSet3", "TransSet4", "TransLeft1", "TransLeft2", "TransLeft3", "TransLeft4", "TransRight1",
    "TransRight2", "TransRight3", "TransRight4", "teammembers", ""};
// These positions are the numbers used in SIDE_FIELDS of the result fields. "TimeI" and "TimeO",
// for example, stand at 33 and 34, the two ends of its TIME row.
const char* const TovoCompRepFields::pairFields[] = {
    "No", "TrackI", "CptrNoI", "CptrNameI", "CptrPBI", "CptrSBI", "CptrOptI", "ArmletI", "TrackO", "CptrNoO",
    "CptrNameO", "CptrPBO", "CptrSBO", "CptrOptO", "ArmletO", "NatRefI", "RegionI", "RinkIDI", "ClubI", "CityI",
    "NatI", "ClassI", "LicNoI", "NatRefO", "RegionO", "RinkIDO", "ClubO", "CityO", "NatO", "ClassO", "LicNoO",
    "RinkNameI", "RinkNameO", "TimeI", "TimeO", "adI", "adO", "CptrCatI", "CptrCatO", "CatNameI", "CatNameO",
    "GrpNoI", "GrpNoO", "GrpNameI", "GrpNameO", "PointsI", "PointsO", "RankI", "RankO", "LapsI", "LapsO",
    "Time1I", "Time2I", "Time3I", "Time4I", "Time1O", "Time2O", "Time3O", "Time4O", "CptrFirstNameI",
    "CptrLastNameI", "CptrClubnameI", "CptrFirstNameO", "CptrLastNameO", "CptrClubnameO", "No2", "DOBI", "DOBO",
    "TeamI", "TeamO", "mtI", "mtO", "TeamMembersI", "TeamMembersO", "ClubNameI", "ClubNameO", ""};
// "meters1" to "meters4" must stay at 1 to 4, as clsf() takes the position less one for the index
// of the distance result.
const char* const TovoCompRepFields::clsfFields[] = {
    "descr", "meters1", "meters2", "meters3", "meters4", "QVpoints", "QVsum", "QVRank", "Short", "DistanceCount",
    ""};
// Five fields of the member, then four blocks of 18 for its distance results 1 to 4.
const char* const TovoCompRepFields::plcdFields[] = {
    "points", "rank", "QVpoints", "QVsum", "PairNo",
    "time1", "points1", "sum1", "behind1", "behindPoint1", "meters1", "ad1", "laps1", "rank1", "rankx1", "diff1",
    "clsf1", "track1", "Xsum1", "XbehindPoint1", "nextTrack1", "mt1", "ad1NoMT",
    "time2", "points2", "sum2", "behind2", "behindPoint2", "meters2", "ad2", "laps2", "rank2", "rankx2", "diff2",
    "clsf2", "track2", "Xsum2", "XbehindPoint2", "nextTrack2", "mt2", "ad2NoMT",
    "time3", "points3", "sum3", "behind3", "behindPoint3", "meters3", "ad3", "laps3", "rank3", "rankx3", "diff3",
    "clsf3", "track3", "Xsum3", "XbehindPoint3", "nextTrack3", "mt3", "ad3NoMT",
    "time4", "points4", "sum4", "behind4", "behindPoint4", "meters4", "ad4", "laps4", "rank4", "rankx4", "diff4",
    "clsf4", "track4", "Xsum4", "XbehindPoint4", "nextTrack4", "mt4", "ad4NoMT", ""};
// time() has its own numbering, which is not that of a Plcd block: "diff" is 9 here but 10 there,
// because this table has no "rankx".
const char* const TovoCompRepFields::timeFields[] = {
    "time", "points", "sum", "behind", "behindPoint", "meters", "ad", "laps", "rank", "diff", "mt", ""};
// Four inner fields, then the same four for the outer lane. lap() takes the lane from field < 4
// and the value from field % 4, so "metersO" at 7 is outer, value 3. "no" at 8 belongs to neither
// lane.
const char* const TovoCompRepFields::lapFields[] = {
    "timesI", "totaltimeI", "laptimeI", "metersI", "timesO", "totaltimeO", "laptimeO", "metersO", "no", ""};
const char* const TovoCompRepFields::grpFields[] = {"no", "name", "distances", ""};
// The order must follow TOVO_COMPREP_CLASS. The null pointer at index 9 stands for DrwGrp, so a
// reader has to test the entry before walking the table.
const char* const* const TovoCompRepFields::fieldTables[] = {compFields, distFields, cptrFields,
                                                             pairFields, clsfFields, plcdFields,
                                                             timeFields, lapFields,  grpFields,
                                                             nullptr};

// Positions in cptrFields: option 1 gives 7, "NatRef", and option 9 gives 24, "TeamName". Entry 0
// is "Opt" itself, and following it would make cptr() call itself without end.
const int TovoCompRepFields::cptrOptFieldIx[TOVO_OPT_FIELD_ENTRIES] = {6, 7, 8, 9, 10, 12, 13, 14, 15, 24, 23, 11};
// The options come in the same order as in cptrOptFieldIx, here as inner-lane positions of
// pairFields: option 10 is 66, "DOBI", where Cptr has 23, "DOB". A change to one of the three
// lists has to be made in the others too.
const int TovoCompRepFields::pairIOptFieldIx[TOVO_OPT_FIELD_ENTRIES] = {0,  15, 16, 17, 18, 19,
                                                                        20, 21, 22, 68, 66, 74};
const int TovoCompRepFields::pairOOptFieldIx[TOVO_OPT_FIELD_ENTRIES] = {0,  23, 24, 25, 26, 27,
                                                                        28, 29, 30, 69, 67, 75};

namespace {

// The values equal the positions in cptrFields. TransSet2 to 4 and their left and right
// counterparts have no names of their own, hence the explicit restarts at 36, 40 and 44.
enum CptrField {
    C_NO, C_NAME, C_CAT, C_CLASS, C_PB, C_SB, C_OPT, C_NATREF, C_REGION, C_RINKID, C_CLUB, C_CLUBNAME, C_CITY,
    C_NAT, C_CLASS2, C_LICNO, C_RINKNAME, C_CATNAME, C_GRPNO, C_GRPNAME, C_RANK, C_SELCAT, C_SPLITDESC, C_DOB,
    C_TEAMNAME, C_DRAWGROUP, C_DRAWPREFSEQ, C_NATPB, C_EURPB, C_FIRSTNAME, C_LASTNAME, C_GENDER, C_TRANSSET1,
    C_TRANSLEFT1 = 36, C_TRANSRIGHT1 = 40, C_TEAMMEMBERS = 44
};

// The Cptr fields that are a skater's attribute, by field.
TOVO_COMPREP_SKATER skaterOf(int field, bool& found)
{
    // Assumed true and cleared by the default branch. The start number returned there is a filler,
    // so the caller must test found before using the result.
    found = true;
    switch (field) {
    case C_NO: return SKATER_START_NUMBER;
    case C_NAME: return SKATER_NAME;
    case C_CAT: return SKATER_CATEGORY;
    case C_CLASS:
    case C_CLASS2: return SKATER_CLASS;
    case C_NATREF: return SKATER_NATREF;
    case C_REGION: return SKATER_REGION;
    case C_RINKID: return SKATER_RINK_CODE;
    case C_CLUB: return SKATER_CLUB_CODE;
    case C_CLUBNAME: return SKATER_CLUB_NAME;
    case C_CITY: return SKATER_CITY;
    case C_NAT: return SKATER_NATIONALITY;
    case C_LICNO: return SKATER_LICENCE;
    case C_RINKNAME: return SKATER_RINK_NAME;
    case C_CATNAME: return SKATER_CATEGORY_NAME;
    case C_GRPNO: return SKATER_GROUP_NO;
    case C_GRPNAME: return SKATER_GROUP_NAME;
    case C_DOB: return SKATER_BIRTH_DATE;
    case C_TEAMNAME: return SKATER_TEAM;
    case C_FIRSTNAME: return SKATER_FIRST_NAME;
    case C_LASTNAME: return SKATER_LAST_NAME;
    case C_TEAMMEMBERS: return SKATER_TEAM_MEMBERS;
    default: found = false; return SKATER_START_NUMBER;
    }
}

const char* const TIME_MODES[] = {"Electronic", "Mixed", "Manual(t)", "Manual(h)", "Illegal"};

std::string oneDecimal(double value)
{
    // One digit follows the point, so 12.34 becomes "12.3". snprintf cuts a longer number to the
    // buffer instead of writing past it.
    char text[64];
    std::snprintf(text, sizeof text, "%2.1f", value);
    return text;
}

} // namespace

// Serves the classes whose text needs no classification or pair. Another class index gives
// TOVO_ERR_ENUMERATOR and leaves text alone. Of the four, Cptr is the one that can fail, so it
// returns its own code while the others return 0.
int TovoCompRepFields::fieldValue(int classIndex, int field, const TovoCompRepCurrent& c, std::string& text) const
{
    switch (classIndex) {
    case COMPCLASS_COMP: text = comp(field, c); return 0;
    case COMPCLASS_DIST: text = dist(field, c); return 0;
    case COMPCLASS_CPTR: return cptr(field, c, text);
    case COMPCLASS_GRP: text = grp(field, c); return 0;
    default: return TOVO_ERR_ENUMERATOR;
    }
}

std::string TovoCompRepFields::comp(int field, const TovoCompRepCurrent& c) const
{
    const CompetitionDataRec& r = c.competition;
    // A local copy, because c is const and the counting calls below are given a writable character
    // pointer.
    std::string competition = handleText(c.competitionHandle);
    switch (field) {
    case 0: return fieldText(r.cmpCompetitionName);
    case 1: return reportDate(r.cmpStartDate);
    case 2: return reportClock(r.cmpStartTime);
    case 3: return text_.rink(r.cmpIcerinkID, false);
    case 4: return fieldText(r.cmpPageHeader);
    case 5: return fieldText(r.cmpPageFooter);
    case 6: return text_.rink(r.cmpIcerinkID, true);
    case 7: return numberText(c.options.nextDistance) + "m";
    case 8: return numberText(owner_->competitor->getCompetitorCount(competition.data()));
    // The number of chosen distances wins. With none chosen the distance control is asked for the
    // competition's count.
    case 9:
        return numberText(c.distanceCount >= 1 ? c.distanceCount
                                               : owner_->distance->getDistanceCount(competition.data()));
    case 10: {
        // A null caption prints nothing. The length is bounded, so a caption without a terminator
        // within TOVO_FIELD_TEXT_MAX characters is cut there instead of being read further.
        const char* caption = c.options.optFieldText;
        return caption ? std::string(caption, strnlen(caption, TOVO_FIELD_TEXT_MAX)) : "";
    }
    default: return "";
    }
}

std::string TovoCompRepFields::dist(int field, const TovoCompRepCurrent& c) const
{
    // The start and end values alternate in the order of the field table: field 16, "EndIceTemp",
    // reads weather[3].
    const DistanceDataRec& d = c.distance;
    const double weather[] = {d.cdsTemperature,   d.cdsEndTemperature,   d.cdsIceTemperature, d.cdsEndIceTemperature,
                              d.cdsWindVelocity,  d.cdsEndWindVelocity,  d.cdsHumidity,       d.cdsEndHumidity,
                              d.cdsAirPressure,   d.cdsEndAirPressure};
    switch (field) {
    case 0: return numberText(d.cdsDistanceNumber);
    case 1: return numberText(d.cdsDistance);
    case 2: return reportDate(d.cdsDate);
    case 3: return text_.rink(d.cdsIcerinkID, false);
    case 4: return fieldText(d.cdsDescription);
    // "Backtrack" prints the reference distance of the competition, not a value of the current
    // distance.
    case 5: return numberText(c.competition.cmpReferenceDistance);
    case 6: return reportClock(d.cdsStartTime);
    case 7: return reportClock(d.cdsEndTime);
    case 8: return text_.distCategories(c.distanceHandle);
    case 9: return text_.rink(d.cdsIcerinkID, true);
    case 10: return fieldText(d.cdsReferee);
    case 11: return fieldText(d.cdsStarter);
    // The range test keeps the stored mode within the five entries of TIME_MODES. Other values
    // print nothing.
    case 12: return d.cdsETMode >= 0 && d.cdsETMode <= 4 ? TIME_MODES[int(d.cdsETMode)] : "";
    default: return field >= 13 && field <= 22 ? oneDecimal(weather[field - 13]) : "";
    }
}

// Tries the plain skater attributes first and handles the computed fields in the switch. Some
// paths return 0 without assigning text, such as "Opt" with no valid option or a personal best
// without a person, so the caller should pass in an empty string.
int TovoCompRepFields::cptr(int field, const TovoCompRepCurrent& c, std::string& text) const
{
    const CompetitorDataRec& r = c.competitor;
    const PersonDataRec& p = c.person;
    bool isSkater = false;
    TOVO_COMPREP_SKATER attribute = skaterOf(field, isSkater);
    if (isSkater) {
        text = text_.skater(attribute, r, p);
        return 0;
    }
    TovoCompReportOptions o = c.options.options;
    switch (field) {
    case C_PB:
    case C_SB:
        text = text_.seasonTime(c.competitionHandle, r, c.distanceHandle, field == C_PB ? TIME_PB : TIME_OVERALL);
        return 0;
    case C_OPT: {
        int index = o.reportOptionIndex;
        // Calls itself once with the chosen field: option 5 gives position 12, "City". The lower
        // bound keeps out entry 0, which would lead straight back here.
        if (index >= 1 && index < TOVO_OPT_FIELD_ENTRIES) return cptr(cptrOptFieldIx[index], c, text);
        return 0;
    }
    case C_RANK: text = c.memberPlace >= 1 ? numberText(c.memberPlace) : ""; return 0;
    case C_SELCAT:
    case C_SPLITDESC: {
        std::string part;
        std::string category = TovoCompRepText::named(r.cptCategoryID);
        // Left empty when the competitor has no category, so that no part is looked up for an
        // empty handle.
        if (!category.empty()) part = text_.data().categoryPart(category.c_str(), o.splitLevel);
        // "SplitDesc" equals "SelCat" unless the run is split by group. Then the group name comes
        // first, and the category part follows after a dash only for a split level above 0.
        if (field == C_SELCAT || !o.groupSplit) text = part;
        else text = text_.skater(SKATER_GROUP_NAME, r, p) + (o.splitLevel > 0 ? " - " + part : "");
        return 0;
    }
    case C_DRAWGROUP: text = drawLetter(r.cptDrawGroup, sizeof r.cptDrawGroup, c.drawPosition); return 0;
    case C_DRAWPREFSEQ: text = drawLetter(r.cptDrawRankings, sizeof r.cptDrawRankings, c.drawPosition); return 0;
    case C_NATPB:
    case C_EURPB: {
        std::string person = TovoCompRepText::named(r.cptPersonID);
        // No person means no personal best, which counts as an empty field and not as a failure.
        if (person.empty()) return 0;
        int time = 0, err = 0;
        const char* country = field == C_NATPB ? owner_->getDB()->ownCountryID : "";
        const char* continent = field == C_EURPB ? "1" : "";
        // A failed lookup is the one case that returns -1. The time is sought for the length of
        // the current distance, so c.distance must be loaded.
        if (text_.data().personalBest(time, c.distance.cdsDistance, person.c_str(), country, continent, true, err))
            return -1;
        text = reportRaceTime(time);
        return 0;
    }
    case C_GENDER: text = p.prsGender ? "M" : "F"; return 0;
    default:
        // Covers positions 32 to 43, the twelve transponder fields. A field that is still unknown
        // here leaves text as it was.
        if (field >= C_TRANSSET1 && field < C_TEAMMEMBERS) text = transponder(field, c);
        return 0;
    }
}

// Reads one character of a code that holds one letter per draw. A position of -1, for a competitor
// read without a draw order, or one past the end of the code gives an empty text.
std::string TovoCompRepFields::drawLetter(const char* code, size_t size, int position)
{
    size_t length = strnlen(code, size);
    if (position < 0 || size_t(position) >= length) return "";
    // 'A' gives 0 and prints nothing, 'B' prints "1" and 'C' prints "2".
    int value = (unsigned char)code[position] - 'A';
    return value >= 1 ? numberText(value) : "";
}

// TransSet1 to 4, TransLeft1 to 4, TransRight1 to 4: the competitor's transponder sets.
std::string TovoCompRepFields::transponder(int field, const TovoCompRepCurrent& c) const
{
    // Three kinds of four slots lie in a row from 32. "TransLeft3" is 38: 6 / 4 is kind 1 and 6 %
    // 4 is slot 2, the third set.
    int kind = (field - C_TRANSSET1) / 4;   // 0 name, 1 left, 2 right
    int slot = (field - C_TRANSSET1) % 4;
    std::string handle = TovoCompRepText::named(c.competitor.transponderIDs[slot]);
    TovoCompetitionSnapshot& data = text_.data();
    if (handle.empty()) {
        // Without a first set the person's own transponders serve.
        if (kind == 0 || slot != 0) return "";
        // Reached for the left or right transponder of the first slot alone. A set name, or slots
        // 2 to 4, stay empty without a set.
        std::string person = TovoCompRepText::named(c.competitor.cptPersonID);
        PersonDataRec rec{};
        int err = 0;
        if (person.empty() || data.person(person.c_str(), rec, err)) return "";
        return kind == 1 ? fieldText(rec.prsLeftTransponder) : fieldText(rec.prsRightTransponder);
    }
    TransponderDataRec set{};
    // The competitor names a set that cannot be read. The question marks tell this apart from a
    // competitor without a set, which prints nothing.
    if (!data.transponderSet(handle.c_str(), set)) return "???";
    if (kind == 0) return fieldText(set.trnSetName);
    return kind == 1 ? fieldText(set.trnLeftTransponder) : fieldText(set.trnRightTransponder);
}

std::string TovoCompRepFields::grp(int field, const TovoCompRepCurrent& c) const
{
    switch (field) {
    case 0: return numberText(c.group.grpGroupNr);
    case 1: return fieldText(c.group.grpDescription);
    case 2: return fieldText(c.groupDistances);
    default: return "";
    }
}
