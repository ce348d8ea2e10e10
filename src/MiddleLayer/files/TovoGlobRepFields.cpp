/*
 * Turns one field of a report, given by class index and field number, into its text. fieldValue
 * picks the method for the class, which reads the current records in TovoGlobRepCurrent; codes
 * that stand behind a handle come from master_ or from the controls of owner_. A field number is a
 * position in the name table of its class, so the tables, the enums and the case labels have to
 * change together. A missing value comes back as a rule as an empty text, which fieldValue turns
 * into "-" except for persons and records.
 */
#include "files/TovoGlobRepFields.h"

#include "competition/TovoRitSessionControl.h"
#include "db/TovoHelpers.h"
#include "db/TovoRecordText.h"
#include "db/TovoResultSet.h"
#include "db/TovoSessionControl.h"
#include "files/TovoReportText.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"

#include <cstdio>
#include <vector>

// Each table ends with an empty name as its end mark. The position of a name is the number its
// method switches on: "TrackLength" is field 3 in rink.
const char* const TovoGlobRepFields::rinkFields[] = {"Code", "Name", "City", "TrackLength", ""};
const char* const TovoGlobRepFields::compFields[] = {"Name", "Date", "Time", ""};
// PersField numbers these names: seven names and Time1 to Time4 come first, so "Points" is 11. A
// name put in between shifts all numbers behind it.
const char* const TovoGlobRepFields::persFields[] = {
    "NatRef", "Name", "City", "Nat", "Class", "CatCode", "CatName",
    "Time1", "Time2", "Time3", "Time4", "Points", "Rank", "Address", "ZipCode", "Phone", "DOB",
    "Date1", "Date2", "Date3", "Date4", "Dt2_1", "Dt2_2", "Dt2_3", "Dt2_4",
    "Dt3_1", "Dt3_2", "Dt3_3", "Dt3_4", "Tm1_1", "Tm1_2", "Tm1_3", "Tm1_4",
    "Tm2_1", "Tm2_2", "Tm2_3", "Tm2_4", "Tm3_1", "Tm3_2", "Tm3_3", "Tm3_4",
    "Opt", "RecRink", "Selection", "Gender", "MobilePhone", "Email", "Licno", "info", ""};
const char* const TovoGlobRepFields::areaFields[] = {"No", "Code", "Name", "Region", ""};
const char* const TovoGlobRepFields::clubFields[] = {"No", "Code", "Name", "City", ""};
const char* const TovoGlobRepFields::catFields[] = {"Code", "Name", ""};
// SelField numbers these names: Meters1 to Meters4 take 11 to 14, so "OptField" is 15.
const char* const TovoGlobRepFields::selFields[] = {
    "FromName", "ToName", "Region", "FromRef", "ToRef", "FromCat", "ToCat", "Distances", "TimeType",
    "Grouping", "Categories", "Meters1", "Meters2", "Meters3", "Meters4", "OptField", "MaxTime",
    "MaxPoints", "MaxCount", "Area", "Club", "Rink", "ETTimes", "EuroTimes", "RitRink",
    "RitDateRange", ""};
const char* const TovoGlobRepFields::recTimeFields[] = {"Distance", "Type", "Code", "Gender", "Time",
                                                        "Date", "Owner", "Country", "Comment", ""};
// The classes stand in the same order here as in the switch of fieldValue.
const char* const* const TovoGlobRepFields::fieldTables[] = {rinkFields, compFields, persFields, areaFields,
                                                             clubFields, catFields, selFields, recTimeFields};

namespace {

// Room for the codes of an ID-list code: the longest text a field writes.
constexpr int CODES_SIZE = 20000;

// The status codes that the person field "info" names.
constexpr int CODE_MANUAL = 7;
constexpr int CODE_INFO_2 = 8;
constexpr int CODE_INFO_1 = 0;

// Fields of "Pers" by number.
enum PersField {
    // Only the first field of each run of four has a name, and pers reaches the other three by
    // offset. That is why values are set by hand after a run: P_TIME1 is 7 and P_POINTS is 11.
    P_NATREF, P_NAME, P_CITY, P_NAT, P_CLASS, P_CATCODE, P_CATNAME, P_TIME1,
    P_POINTS = 11, P_RANK, P_ADDRESS, P_ZIPCODE, P_PHONE, P_DOB, P_DATE1,
    P_DT2_1 = 21, P_DT3_1 = 25, P_TM1_1 = 29, P_TM2_1 = 33, P_TM3_1 = 37,
    P_OPT = 41, P_RECRINK, P_SELECTION, P_GENDER, P_MOBILE, P_EMAIL, P_LICNO, P_INFO
};
enum SelField {
    // S_METERS1 is 11 and stands for four fields, so the count has to be set again at S_OPTFIELD.
    S_FROMNAME, S_TONAME, S_REGION, S_FROMREF, S_TOREF, S_FROMCAT, S_TOCAT, S_DISTANCES, S_TIMETYPE,
    S_GROUPING, S_CATEGORIES, S_METERS1, S_OPTFIELD = 15, S_MAXTIME, S_MAXPOINTS, S_MAXCOUNT, S_AREA,
    S_CLUB, S_RINK, S_ETTIMES, S_EUROTIMES, S_RITRINK, S_RITDATERANGE
};

std::string decimal(long long value) { return numberText(value); }

// Thousandths of a second as seconds with three decimals, when above 0.
std::string points(int value) { return value > 0 ? reportThousandths(value) : ""; }

// A season time: in tenths when its time type is 2.
std::string seasonTime(const SeasonTimeDataRecLite& t)
{
    // A time of 0 or less means that there is none and gives an empty text.
    return t.sstFinalTime > 0 ? reportRaceTime(t.sstFinalTime, t.sstTimeType == 2 ? 1 : 0) : "";
}

std::string seasonDate(const SeasonTimeDataRecLite& t) { return t.sstDate > 0 ? reportDate(t.sstDate) : ""; }

// A std::string must not be built from a null pointer, so texts that may be null go through here.
std::string orEmpty(const char* text) { return text ? text : ""; }

bool names(const char* handle)
{
    // A handle of "0" counts as no reference, just like an empty one.
    std::string h = handleText(handle);
    return !h.empty() && h != "0";
}

// The codes of an ID-list code through the control's decodeSelIDsCode, when the code lists any.
template <class Control> std::string codesOf(Control* control, const char (&code)[TOVO_GLOBREP_IDLIST_SIZE])
{
    std::string text = fieldText(code);
    // An empty code and "!" both count as listing nothing, so the control is not asked.
    if (!control || text.empty() || text == "!") return "";
    // Zero-filled, so that a decode that writes nothing leaves an empty text. The last byte is set
    // to zero again after the call, so the text ends inside the buffer whatever was written.
    std::vector<char> codes(CODES_SIZE, 0);
    int err = 0;
    // A text that cannot be read stays empty.
    static_cast<void>(control->decodeSelIDsCode(codes.data(), text.data(), CODES_SIZE, err));
    codes.back() = 0;
    return codes.data();
}

} // namespace

// The result is 0 in every case; the outcome is in text. For an unknown class index, text stays as
// the caller passed it.
int TovoGlobRepFields::fieldValue(int classIndex, int field, const TovoGlobRepCurrent& c, std::string& text) const
{
    switch (classIndex) {
    case GLOBCLASS_RINK: text = rink(field, c); break;
    case GLOBCLASS_COMP: text = comp(field, c); break;
    // Persons and records return before the "-" is put in, so an empty value of theirs stays
    // empty, as does a field without a current person or record.
    case GLOBCLASS_PERS: text = c.havePerson ? pers(field, c) : ""; return 0;
    case GLOBCLASS_AREA: text = area(field, c); break;
    case GLOBCLASS_CLUB: text = club(field, c); break;
    case GLOBCLASS_CAT: text = cat(field, c); break;
    case GLOBCLASS_SEL: text = sel(field, c); break;
    case GLOBCLASS_RECORD: text = c.haveRecord ? record(field, c) : ""; return 0;
    default: return 0;
    }
    if (text.empty()) text = "-";
    return 0;
}

std::string TovoGlobRepFields::rink(int field, const TovoGlobRepCurrent& c) const
{
    const IcerinkDataRec& r = c.rink;
    switch (field) {
    case 0: return fieldText(r.irkIcerinkCode);
    case 1: return fieldText(r.irkIcerinkName);
    case 2: return fieldText(r.irkCity);
    // A length of 0 counts as unknown and so ends up as "-".
    case 3: return r.irkTrackLength > 0 ? decimal(r.irkTrackLength) : "";
    default: return "";
    }
}

std::string TovoGlobRepFields::comp(int field, const TovoGlobRepCurrent& c) const
{
    const CompetitionDataRec& r = c.competition;
    switch (field) {
    case 0: return fieldText(r.cmpCompetitionName);
    case 1: return reportDate(r.cmpStartDate);
    case 2: return reportClock(r.cmpStartTime);
    default: return "";
    }
}

std::string TovoGlobRepFields::pers(int field, const TovoGlobRepCurrent& c) const
{
    const GlobRepPersonRec& p = c.person;
    const PersonDataRec& r = p.person;
    // The runs of four are settled before the switch, each by its offset from the first field: 9
    // ("Time3") reads chosen[2] and 23 ("Dt2_3") reads second[2]. Time1 to Time4 come from chosen,
    // while Tm1_1 to Tm1_4 and Date1 to Date4 come from first, so Time1 and Tm1_1 can differ.
    if (field >= P_TIME1 && field < P_TIME1 + 4) return seasonTime(p.chosen[field - P_TIME1]);
    if (field >= P_DATE1 && field < P_DATE1 + 4) return seasonDate(p.first[field - P_DATE1]);
    if (field >= P_DT2_1 && field < P_DT2_1 + 4) return seasonDate(p.second[field - P_DT2_1]);
    if (field >= P_DT3_1 && field < P_DT3_1 + 4) return seasonDate(p.third[field - P_DT3_1]);
    if (field >= P_TM1_1 && field < P_TM1_1 + 4) return seasonTime(p.first[field - P_TM1_1]);
    if (field >= P_TM2_1 && field < P_TM2_1 + 4) return seasonTime(p.second[field - P_TM2_1]);
    if (field >= P_TM3_1 && field < P_TM3_1 + 4) return seasonTime(p.third[field - P_TM3_1]);
    char handle[TOVO_HANDLE_SIZE] = {};
    switch (field) {
    case P_NATREF: return fieldText(r.prsNatRefNr);
    case P_NAME: {
        char name[TOVO_PERSON_LINE_SIZE] = {};
        // The current record is const here, so makeFullName works on a copy and the run's own
        // record stays unchanged.
        PersonDataRec copy = r;
        owner_->person->makeFullName(name, &copy);
        return name;
    }
    case P_CITY: return fieldText(r.prsCity);
    case P_NAT: return countryCode(r.prsNationalityID);
    case P_CLASS: return decimal(r.prsLBClass);
    case P_CATCODE:
    case P_CATNAME: {
        // As getCategoryCode and getCategoryName give them, of the run's record.
        copyField(handle, handleText(r.prsLBCategoryID).c_str());
        // A person without a category gets an empty text, and master_ is not asked.
        if (!names(handle)) return "";
        const CategoryDataRec& category = master_->category(handle);
        char display[TOVO_CATEGORY_CODE_SIZE] = {}, name[TOVO_CATEGORY_NAME_SIZE] = {};
        if (field == P_CATCODE) {
            // This is the display form of the code; the field "Code" of the category class shows
            // lbcCategoryCode instead.
            copyField(display, category.lbcDisplayAs, TOVO_CATEGORY_CODE_SIZE);
            return fieldText(display);
        }
        copyField(name, category.lbcDescCategory, TOVO_CATEGORY_NAME_SIZE);
        return fieldText(name);
    }
    case P_POINTS: return points(p.points);
    // There is no empty case here: a rank of 0 is written as "0".
    case P_RANK: return decimal(p.rank);
    case P_ADDRESS: return fieldText(r.prsAddress);
    case P_ZIPCODE: return fieldText(r.prsZipCode);
    case P_PHONE: return fieldText(r.prsTelephone1);
    case P_DOB: return reportDate(r.prsDateOfBirth);
    case P_OPT:
        // The selection decides which value this column repeats: 3 gives the code of the current
        // rink, 4 that of the current club, the others a value of the person. Any other choice
        // writes "-" itself, because fieldValue adds none for persons.
        switch (c.selection.optionalField) {
        case 1: return fieldText(r.prsNatRefNr);
        case 2: return fieldText(r.prsLicenceNr);
        case 3: return fieldText(c.rink.irkIcerinkCode);
        case 4: return fieldText(c.club.clbClubCode);
        case 5: return fieldText(r.prsCity);
        case 6: return countryCode(r.prsNationalityID);
        case 7: return decimal(r.prsLBClass);
        default: return "-";
        }
    // Taken from first[0], so it is the rink of Tm1_1 and not of the other times.
    case P_RECRINK: return fieldText(p.first[0].irkIcerinkCode);
    case P_SELECTION: return fieldText(r.prsLBSelectionCode);
    // Any nonzero value gives "M"; unlike in record, there is no text for an unknown gender.
    case P_GENDER: return r.prsGender ? "M" : "V";
    case P_MOBILE: return fieldText(r.prsMobilePhone);
    case P_EMAIL: return fieldText(r.prsEmail);
    case P_LICNO: return fieldText(r.prsLicenceNr);
    case P_INFO: return info(p);
    default: return "";
    }
}

std::string TovoGlobRepFields::info(const GlobRepPersonRec& p) const
{
    TovoRitSessionControl* heats = owner_->heats;
    const SeasonTimeDataRecLite& t = p.first[0];
    int code;
    // The time type is tested first, so a manual time gets its own code whatever sstTimeInfo
    // holds. Otherwise an sstTimeInfo of 2 gives code 8 and one of 1 gives code 0; other values
    // have no text. Only the first of the four times is looked at.
    if (t.sstTimeType == heats->ManualMode()) code = CODE_MANUAL;
    else if (t.sstTimeInfo == 2) code = CODE_INFO_2;
    else if (t.sstTimeInfo == 1) code = CODE_INFO_1;
    else return "";
    return orEmpty(heats->getCustomCodeNameFor(code));
}

std::string TovoGlobRepFields::countryCode(const char* handle) const
{
    // As getCountryCode gives it, of the run's record.
    char h[TOVO_HANDLE_SIZE] = {};
    copyField(h, handleText(handle).c_str());
    // No nationality means an empty text without a lookup in master_.
    if (!names(h)) return "";
    const CountryDataRec& country = master_->country(h);
    char code[TOVO_HANDLE_SIZE] = {};
    copyField(code, country.cntCountryCode, sizeof country.cntCountryCode);
    return fieldText(code);
}

std::string TovoGlobRepFields::area(int field, const TovoGlobRepCurrent& c) const
{
    const AreaDataRec& r = c.area;
    switch (field) {
    // A number of 0 or less counts as not given.
    case 0: return r.areAreaNr > 0 ? decimal(r.areAreaNr) : "";
    case 1: return fieldText(r.areAreaCode);
    case 2: return fieldText(r.areAreaName);
    case 3: return fieldText(r.areRegionCode);
    default: return "";
    }
}

std::string TovoGlobRepFields::club(int field, const TovoGlobRepCurrent& c) const
{
    const ClubDataRec& r = c.club;
    switch (field) {
    case 0: return r.clbClubNr > 0 ? decimal(r.clbClubNr) : "";
    case 1: return fieldText(r.clbClubCode);
    case 2: return fieldText(r.clbClubName);
    case 3: return fieldText(r.clbCity);
    default: return "";
    }
}

std::string TovoGlobRepFields::cat(int field, const TovoGlobRepCurrent& c) const
{
    switch (field) {
    case 0: return fieldText(c.category.lbcCategoryCode);
    case 1: return fieldText(c.category.lbcDescCategory);
    default: return "";
    }
}

std::string TovoGlobRepFields::sel(int field, const TovoGlobRepCurrent& c) const
{
    const GlobRepInput& s = c.selection;
    // Only the first distanceCount entries are valid. With 500 and 1000 selected, Meters2 is
    // "1000" and Meters3 is empty, which fieldValue shows as "-".
    if (field >= S_METERS1 && field < S_METERS1 + 4) {
        int n = field - S_METERS1;
        return n < c.distanceCount ? decimal(s.distances[n]) : "";
    }
    char handle[TOVO_HANDLE_SIZE] = {};
    char code[TOVO_HANDLE_SIZE] = {};
    int err = 0;
    // Copies a handle field into handle and tells whether it refers to anything. The lookups below
    // rely on that side effect: handle is empty until named has run, so the test must come before
    // the call that uses it.
    auto named = [&](const char (&field)[TOVO_HANDLE_SIZE]) {
        copyField(handle, handleText(field).c_str());
        return names(handle);
    };
    switch (field) {
    case S_FROMNAME: return fieldText(s.fromName);
    case S_TONAME: return fieldText(s.toName);
    case S_REGION: return fieldText(s.region);
    case S_FROMREF: return fieldText(s.fromReference);
    case S_TOREF: return fieldText(s.toReference);
    case S_FROMCAT: return fieldText(s.fromCategory);
    case S_TOCAT: return fieldText(s.toCategory);
    case S_DISTANCES: {
        std::string text;
        // The comma goes before every distance but the first: 500 and 1000 give "500,1000".
        for (int i = 0; i < c.distanceCount; ++i) text += (i ? "," : "") + decimal(s.distances[i]);
        return text;
    }
    case S_TIMETYPE: return orEmpty(s.timeTypeText);
    case S_GROUPING: return orEmpty(s.groupingText);
    case S_CATEGORIES: return codesOf(owner_->category, s.categories);
    case S_OPTFIELD: return orEmpty(s.optionalFieldText);
    case S_MAXTIME: return s.maximumTime > 0 ? reportRaceTime(s.maximumTime) : "";
    case S_MAXPOINTS: return points(s.maximumPoints);
    case S_MAXCOUNT: return s.maximumCount > 0 ? decimal(s.maximumCount) : "";
    case S_AREA: return named(s.area) ? owner_->area->getAreaCode(handle, code, err) : "";
    case S_CLUB: return named(s.club) ? owner_->club->getClubCode(handle, code, err) : "";
    case S_RINK:
        // A single rink takes precedence; the list in rinks is read only when none is given.
        if (!named(s.rink)) return codesOf(owner_->icerink, s.rinks);
        // A text that cannot be read stays empty.
        static_cast<void>(owner_->icerink->getCodeFromHandle(code, handle, err));
        return fieldText(code);
    case S_ETTIMES: return s.electronicOnly ? "Ja" : "Nee";
    // The field tells only whether a continent is set, not which one.
    case S_EUROTIMES: return s.continent > 0 ? "Ja" : "Nee";
    case S_RITRINK:
        if (!named(s.raceRink)) return "";
        // A text that cannot be read stays empty.
        static_cast<void>(owner_->icerink->getCodeFromHandle(code, handle, err));
        return fieldText(code);
    // The two days count only when dateRange is set; otherwise they are not read.
    case S_RITDATERANGE: return s.dateRange ? reportDate(s.fromDay) + " - " + reportDate(s.toDay) : "";
    default: return "";
    }
}

std::string TovoGlobRepFields::record(int field, const TovoGlobRepCurrent& c) const
{
    const RecordTimeDataRec& r = c.record;
    switch (field) {
    case 0: return decimal(r.recDistance) + "m";
    // Any type other than world and national is shown as "T".
    case 1: return r.recRecordType == RECORDTIME_WORLD ? "W" : r.recRecordType == RECORDTIME_NATIONAL ? "N" : "T";
    case 2: return fieldText(r.recRecordCode);
    // A value that is neither female nor male gives "?", so it is not mistaken for one of the two.
    case 3: return r.recGender == GENDER_FEMALE ? "V" : r.recGender == GENDER_MALE ? "M" : "?";
    case 4: return reportRaceTime(r.recFinalTime);
    // A record without a date gives an empty text, and it stays empty because fieldValue puts in
    // no "-" for records.
    case 5: return r.recDate > 0 ? reportDate(r.recDate) : "";
    case 6: return fieldText(r.recRecordHolder);
    case 7: return fieldText(r.recHolderCountry);
    case 8: return fieldText(r.recComment);
    default: return "";
    }
}
