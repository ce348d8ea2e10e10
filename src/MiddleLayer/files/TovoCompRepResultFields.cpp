/*
 * Makes the texts of the Pair, Clsf, Plcd, Time and Lap fields. fieldValue() picks the class, and
 * the three classes that need a classification stay empty until one has been computed. Pair fields
 * go through a table that maps the two lanes to one kind of value, so a single function serves
 * both. Clsf and Plcd ask the outcome control about the classification set, whereas Time prints
 * figures already copied into the current records. The field numbers are positions in the tables
 * of TovoCompRepFields and must change together with them.
 */
#include "files/TovoCompRepResultFields.h"

#include "competition/TovoCompetitionSnapshot.h"
#include "competition/TovoOutcomeResultSet.h"
#include "competition/TovoOutcomeSessionControl.h"
#include "db/TovoConfig.h"
#include "db/TovoRecordText.h"
#include "db/TovoSessionControl.h"
#include "files/TovoCompRepFields.h"
#include "files/TovoReportText.h"
#include "files/TovoTemplateScanner.h"

#include <cstdio>

namespace {

// What a field of one lane of a pair prints.
enum SideKind { TRACK, SKATER, SEASON, OPT, ARMLET, TIME, AD, POINTS, RANK, LAPS, NTH_TIME, MT };

// One row serves two fields, the same value for the inner and the outer lane. The meaning of arg
// depends on kind, and it is 0 where the kind needs none.
struct SideField {
    int inner, outer;   // the field of each lane
    SideKind kind;
    int arg;            // the skater attribute, the season-time type or the heat number
};

// A field number may stand in one row only, and the pair option lists must point to numbers found
// here, since side() relies on finding a row. Club names have two rows, 61/64 and 74/75, because
// pairFields offers them under two spellings.
const SideField SIDE_FIELDS[] = {
    {1, 8, TRACK, 0},
    {2, 9, SKATER, SKATER_START_NUMBER},
    {3, 10, SKATER, SKATER_NAME},
    {4, 11, SEASON, TIME_PB},
    {5, 12, SEASON, TIME_OVERALL},
    {6, 13, OPT, 0},
    {7, 14, ARMLET, 0},
    {15, 23, SKATER, SKATER_NATREF},
    {16, 24, SKATER, SKATER_REGION},
    {17, 25, SKATER, SKATER_RINK_CODE},
    {18, 26, SKATER, SKATER_CLUB_CODE},
    {19, 27, SKATER, SKATER_CITY},
    {20, 28, SKATER, SKATER_NATIONALITY},
    {21, 29, SKATER, SKATER_CLASS},
    {22, 30, SKATER, SKATER_LICENCE},
    {31, 32, SKATER, SKATER_RINK_NAME},
    {33, 34, TIME, 0},
    {35, 36, AD, 0},
    {37, 38, SKATER, SKATER_CATEGORY},
    {39, 40, SKATER, SKATER_CATEGORY_NAME},
    {41, 42, SKATER, SKATER_GROUP_NO},
    {43, 44, SKATER, SKATER_GROUP_NAME},
    {45, 46, POINTS, 0},
    {47, 48, RANK, 0},
    {49, 50, LAPS, 0},
    {51, 55, NTH_TIME, 1},
    {52, 56, NTH_TIME, 2},
    {53, 57, NTH_TIME, 3},
    {54, 58, NTH_TIME, 4},
    {59, 62, SKATER, SKATER_FIRST_NAME},
    {60, 63, SKATER, SKATER_LAST_NAME},
    {61, 64, SKATER, SKATER_CLUB_NAME},
    {66, 67, SKATER, SKATER_BIRTH_DATE},
    {68, 69, SKATER, SKATER_TEAM},
    {70, 71, MT, 0},
    {72, 73, SKATER, SKATER_TEAM_MEMBERS},
    {74, 75, SKATER, SKATER_CLUB_NAME},
};

// "No" and "No2" describe the pair as a whole, so they have no row in SIDE_FIELDS and are answered
// before the search.
constexpr int PAIR_NO = 0;
constexpr int PAIR_NO2 = 65;

// Plcd: five fields of the member, then blocks of this many per distance result.
constexpr int PLCD_FIRST_RESULT = 5;
constexpr int PLCD_BLOCK = 18;
// The order is that of one block in plcdFields, and PLCD_BLOCK must equal the number of entries. A
// new sub-field has to be added to the four blocks, here and to the block size at once.
enum ResultField {
    R_TIME, R_POINTS, R_SUM, R_BEHIND, R_BEHINDPOINT, R_METERS, R_AD, R_LAPS, R_RANK, R_RANKX, R_DIFF, R_CLSF,
    R_TRACK, R_XSUM, R_XBEHINDPOINT, R_NEXTTRACK, R_MT, R_ADNOMT
};

// The armband texts: inner and outer lane, normal and alternate.
const char* const ARMLET_KEYS[2][2] = {{"armlet1", "armlet2"}, {"armlet3", "armlet4"}};

// Track 0 is the inner lane. Another value prints as the outer one.
std::string track(const RitDataRec& heat) { return heat.crtTrack == 0 ? "I" : "O"; }

// Zero and negative numbers mean that there is nothing to show, so they give an empty text and not
// "0".
std::string positive(long long value) { return value >= 1 ? numberText(value) : ""; }

// An empty text stays empty, so that no bare "()" is printed.
std::string inBrackets(const std::string& text) { return text.empty() ? "" : "(" + text + ")"; }

std::string pointsOrEmpty(long long value) { return value >= 1 ? reportThousandths(value) : ""; }

} // namespace

// Tells whether the pair at this position, counted from 0, wears the normal armbands or the
// alternate ones. Schemes above 0 fix the pattern by position alone. Otherwise pairs are matched
// two by two, and count and incompleteAtEnd decide where a lone pair goes. With 5 pairs and the
// lone one first, positions 0, 1 and 3 are normal and 2 and 4 alternate. With it at the end, 0, 2
// and 4 are normal.
bool TovoCompRepResultFields::normalArmbands(int scheme, int position, int count, bool incompleteAtEnd)
{
    bool odd = position % 2 == 1;
    if (scheme == 1) return !odd;
    // The first pair stands alone and the twos start at position 1, so the odd positions are the
    // first of each two.
    if (scheme == 2) return position == 0 || odd;
    if (scheme > 2) return position == 0;
    // The lone pair of an odd count comes first unless it is asked at the end.
    if (count % 2 == 1 && !incompleteAtEnd) return position == 0 || odd;
    return !odd;
}

// Converts a gap in the classification into the gap over the next distance. A gap of 1000 at a
// standard distance of 500 and a next distance of 1500 gives 1000 * 1500 / 500 = 3000, and 3009
// after the addition.
long long TovoCompRepResultFields::behindInNextDistance(long long behind, const TovoCompReportOptionsPlus& o)
{
    if (behind == 0) return 0;
    // No scaling when times are simply added or the two distances are equal. The test for at least
    // 1 also prevents a division by zero. Multiplying before dividing keeps the precision of the
    // whole-number result.
    if (!o.options.addTimes && o.nextDistance != o.standardDistance && o.standardDistance >= 1)
        behind = behind * o.nextDistance / o.standardDistance;
    // A gap that the division has brought down to 0 stays 0 and does not become 9.
    return behind != 0 ? behind + 9 : 0;
}

// The null test on the classification stands here once, so clsf(), plcd() and time() may use the
// set without testing it. These classes report no failure of their own: a value that cannot be
// found is an empty text with return code 0.
int TovoCompRepResultFields::fieldValue(int classIndex, int field, const TovoCompRepCurrent& c,
                                        std::string& text) const
{
    switch (classIndex) {
    case COMPCLASS_PAIR: text = pair(field, c); break;
    case COMPCLASS_CLSF: text = c.classification ? clsf(field, c) : ""; break;
    case COMPCLASS_PLCD: text = c.classification ? plcd(field, c) : ""; break;
    case COMPCLASS_TIME: text = c.classification ? time(field, c) : ""; break;
    case COMPCLASS_LAP: text = lap(field, c); break;
    default: return TOVO_ERR_ENUMERATOR;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------
// Pair

std::string TovoCompRepResultFields::pair(int field, const TovoCompRepCurrent& c) const
{
    // Taken from the inner heat even if that lane is empty, which works because an empty lane
    // holds a copy of the other lane's heat.
    if (field == PAIR_NO) return numberText(c.innerHeat.crtPairNr);
    if (field == PAIR_NO2) return numberText(c.pairPlace);
    for (const SideField& f : SIDE_FIELDS) {
        if (field == f.inner || field == f.outer) return side(field, field == f.inner, c);
    }
    return "";
}

// The caller must pass a field that stands in the column of the given lane. pair() makes sure of
// that by its search, and the option lists by their contents.
std::string TovoCompRepResultFields::side(int field, bool inner, const TovoCompRepCurrent& c) const
{
    const SideField* f = nullptr;
    for (const SideField& s : SIDE_FIELDS)
        if (field == (inner ? s.inner : s.outer)) f = &s;
    const RitDataRec& heat = inner ? c.innerHeat : c.outerHeat;
    const CompetitorDataRec& competitor = inner ? c.inner : c.outer;
    const PersonDataRec& person = inner ? c.innerPerson : c.outerPerson;
    // The rank and the laps show whether the lane is taken or not; an empty lane of a pair
    // is a placeholder (a copy of the other lane's heat), not a heat with laps of its own.
    if (f->kind == RANK) return positive(c.pairPosition + 1);
    // A negative row index marks a heat that is not a stored one, and its laps are not asked for.
    if (f->kind == LAPS) return heat.rowIndex < 0 ? "" : text_.lapsText(heat, c.lapsDigit, c.lapsFirst, c.lapsSecond);
    // From here on the values belong to a skater, so an empty lane prints nothing. Moving this
    // test up would also blank the rank and the laps.
    if (!(inner ? c.innerPresent : c.outerPresent)) return "";
    switch (f->kind) {
    case TRACK: return track(heat);
    case SKATER: return text_.skater(TOVO_COMPREP_SKATER(f->arg), competitor, person);
    case SEASON: return text_.seasonTime(c.competitionHandle, competitor, heat.crtDistanceID, f->arg);
    case OPT: {
        int index = c.options.options.reportOptionIndex;
        // Entry 0 of the lists is position 0, which has no row in SIDE_FIELDS, so an index below 1
        // must not get through.
        if (index < 1 || index >= TOVO_OPT_FIELD_ENTRIES) return "";
        // Goes one level deep, as the listed fields are plain skater attributes. Option 3 on the
        // outer lane is 25, the row with the rink code.
        return side((inner ? TovoCompRepFields::pairIOptFieldIx : TovoCompRepFields::pairOOptFieldIx)[index], inner,
                    c);
    }
    case ARMLET: return armlet(inner, c);
    case TIME: return text_.timeText(heat.crtFinalTime, heat, c.fullInformation);
    case AD: return text_.timeProperty(heat, c.fullInformation);
    case POINTS: return heatPoints(heat, c);
    case NTH_TIME: return nthHeatTime(heat.crtCompetitorID, f->arg, c.fullInformation);
    case MT: return text_.manualTimeInfo(heat, c.fullInformation);
    default: return "";
    }
}

// The alternate texts are used only in a quartet distance, for the pairs that normalArmbands()
// turns down. An outer lane of such a pair reads "armlet4". Without a configuration the field is
// empty.
std::string TovoCompRepResultFields::armlet(bool inner, const TovoCompRepCurrent& c) const
{
    if (!c.configuration) return "";
    bool alternate = c.distance.cdsQuartet &&
                     !normalArmbands(c.distance.cdsPairColorScheme, c.pairPosition, c.pairCount,
                                     c.options.options.incompleteQuartetAtEnd);
    return text_.data().configText(ARMLET_KEYS[alternate ? 1 : 0][inner ? 0 : 1]);
}

// The heat's time normalised to the run's standard distance.
std::string TovoCompRepResultFields::heatPoints(const RitDataRec& heat, const TovoCompRepCurrent& c) const
{
    // A heat without a usable time shows its time property in place of points.
    if (heat.crtFinalTime <= 0 || heat.crtTimeValid != 0 || heat.crtTimeProfile >= 2)
        return text_.timeProperty(heat, c.fullInformation);
    DistanceDataRec distance{};
    std::string handle = TovoCompRepText::named(heat.crtDistanceID);
    int err = 0;
    // A failed read may leave the record partly filled, so it is cleared. The length is then 0 and
    // the time goes out unscaled.
    if (handle.empty() || text_.data().distance(handle.c_str(), distance, err)) distance = {};
    long long points = heat.crtFinalTime;
    int standard = c.competition.cmpReferenceDistance, length = distance.cdsDistance;
    // A time of 120000 over 1500 with a standard distance of 500 gives 120000 * 500 / 1500 =
    // 40000. The product is formed in long long, since a long race times a long standard distance
    // can exceed an int.
    if (!c.options.options.addTimes && length != standard && length != 0) points = points * standard / length;
    return text_.pointText(points, heat, c.fullInformation);
}

// n counts from 1, as in the names "Time1I" to "Time4I", while the list counts from 0. A
// competitor with fewer heats gets an empty text.
std::string TovoCompRepResultFields::nthHeatTime(const char* competitor, int n, bool fullInformation) const
{
    std::string who = TovoCompRepText::named(competitor);
    if (who.empty()) return "";
    // The competitor's heats by distance number (the heat control's list mode 0), the n-th as
    // stored.
    std::vector<const TovoHeatRow*> heats = text_.data().heatsOfCompetitor(who.c_str());
    if (n > int(heats.size())) return "";
    RitDataRec heat{};
    int err = 0;
    if (text_.data().heat(heats[size_t(n - 1)]->handle.c_str(), heat, err)) return "";
    return text_.timeText(heat.crtFinalTime, heat, fullInformation);
}

// ---------------------------------------------------------------------------------------
// Classification

std::string TovoCompRepResultFields::clsf(int field, const TovoCompRepCurrent& c) const
{
    TovoOutcomeSessionControl& outcome = *owner_->outcome;
    TovoResultSet* set = c.classification;
    std::string distance = TovoCompRepText::named(c.distanceHandle);
    char text[TOVO_OUTCOME_SHORT_TEXT_SIZE] = {};
    switch (field) {
    case 0: return c.groupText ? c.groupText : "";
    case 1:
    case 2:
    case 3:
    case 4: {
        // The outcome control fills the heat and the figures together, but only the metres are
        // printed here. "meters1" asks for result 0.
        RitDataRec heat{};
        int time, points, sum, behind, rank, difference, standing, metres, err = 0;
        if (!outcome.getDistanceResult(set, &heat, time, points, sum, behind, rank, difference, standing, metres,
                                       field - 1, 0, err))
            return "";
        return numberText(metres) + "m";
    }
    // Needs a current distance, as the points are those of the group for one distance.
    case 5: return distance.empty() ? "" : positive(outcome.getGroupDistancePoints(set, distance.data()));
    case 6: return numberText(outcome.getGroupPoints(set));
    case 7: {
        int rank = outcome.getGroupRank(set);
        // Ranks count from 0 and negative means none, so rank 0 prints "1".
        return rank < 0 ? "" : numberText(rank + 1);
    }
    case 8: outcome.getShortText(set, text); return fieldText(text);
    case 9: outcome.getDistanceCountText(set, text); return fieldText(text);
    default: return "";
    }
}

// Points and place come from the current records, the other member fields from the classification
// set. The set is passed without naming a member, so the loop must have made the wanted one
// current.
std::string TovoCompRepResultFields::plcd(int field, const TovoCompRepCurrent& c) const
{
    TovoOutcomeSessionControl& outcome = *owner_->outcome;
    TovoResultSet* set = c.classification;
    std::string distance = TovoCompRepText::named(c.distanceHandle);
    switch (field) {
    case 0: return reportThousandths(c.memberPoints);
    case 1: return positive(c.memberPlace);
    case 2: return distance.empty() ? "" : positive(outcome.getDistancePoints(set, distance.data()));
    case 3: return positive(outcome.getTotalPoints(set));
    case 4: return positive(outcome.getPairNo(set));
    default:
        if (field < PLCD_FIRST_RESULT) return "";
        // "meters2" stands at 28: 23 / 18 gives result 1, the second distance, and 23 % 18 gives
        // 5, R_METERS.
        return result((field - PLCD_FIRST_RESULT) / PLCD_BLOCK, (field - PLCD_FIRST_RESULT) % PLCD_BLOCK, c);
    }
}

// Sub-field k of the member's distance result n (from 0).
std::string TovoCompRepResultFields::result(int n, int k, const TovoCompRepCurrent& c) const
{
    TovoOutcomeSessionControl& outcome = *owner_->outcome;
    RitDataRec heat{};
    int time, points, sum, behind, rank, difference, standing, metres, err = 0;
    bool has = outcome.getDistanceResult(c.classification, &heat, time, points, sum, behind, rank, difference,
                                         standing, metres, n, 0, err);
    // These four still print when the member has no result for this distance. That is the
    // difference between "Xsum1" and "sum1", and between "XbehindPoint1" and "behindPoint1", which
    // share their format.
    bool always = k == R_BEHIND || k == R_XSUM || k == R_XBEHINDPOINT || k == R_NEXTTRACK;
    if (!has && !always) return "";
    const bool full = c.fullInformation;
    switch (k) {
    case R_TIME: return text_.timeText(time, heat, full);
    case R_POINTS: return pointsOrEmpty(points);
    case R_SUM: return pointsOrEmpty(sum);
    // Shown as the time to make up over the next distance. The two point fields below print the
    // same gap unconverted.
    case R_BEHIND: return reportRaceTime(int(behindInNextDistance(behind, c.options)));
    case R_BEHINDPOINT:
    case R_XBEHINDPOINT: return pointsOrEmpty(behind);
    case R_METERS: return numberText(metres) + "m";
    case R_AD: return text_.timeProperty(heat, full);
    case R_LAPS: return text_.lapsText(heat, c.lapsDigit, c.lapsFirst, c.lapsSecond);
    case R_RANK: return inBrackets(positive(rank));
    case R_RANKX: {
        int kind = c.options.options.infoKind;
        // Kind 0 shows the rank, kind 1 the time property or, if that is empty, the rank, and kind
        // 2 the time property alone. Other kinds print nothing.
        if (kind == 0) return inBrackets(positive(rank));
        std::string status = text_.timeProperty(heat, full);
        if (kind == 1 && status.empty()) status = positive(rank);
        return kind == 1 || kind == 2 ? inBrackets(status) : "";
    }
    case R_DIFF: return difference >= 1 ? text_.timeText(difference, heat, full) : "";
    // The standing counts from 0, so 0 prints "(1)" and -1 prints nothing.
    case R_CLSF: return standing >= 0 ? "(" + numberText(standing + 1) + ")" : "";
    case R_TRACK: return track(heat);
    case R_XSUM: return pointsOrEmpty(sum);
    case R_NEXTTRACK: {
        bool outer = false;
        // A nonzero return means that no track could be told for the next distance, so no lane is
        // guessed.
        if (outcome.getNextTrack(c.classification, c.options.nextDistance, outer)) return "";
        return outer ? "O" : "I";
    }
    case R_MT: return text_.manualTimeInfo(heat, full);
    case R_ADNOMT: return text_.timeProperty(heat, false);
    default: return "";
    }
}

// Works on the figures that the Time loop put into c.result, together with their heat. The formats
// differ from Plcd: metres carry no "m", the rank has no brackets, and the gap is printed as it
// is, without conversion to the next distance.
std::string TovoCompRepResultFields::time(int field, const TovoCompRepCurrent& c) const
{
    const TovoCompRepResult& r = c.result;
    const RitDataRec& heat = c.resultHeat;
    const bool full = c.fullInformation;
    switch (field) {
    case 0: return text_.timeText(r.time, heat, full);
    case 1: return text_.pointText(r.points, heat, full);
    case 2: return text_.pointText(r.sum, heat, full);
    case 3: return reportRaceTime(r.behind);
    case 4: return pointsOrEmpty(r.behind);
    case 5: return numberText(r.metres);
    case 6: return text_.timeProperty(heat, full);
    case 7: return text_.lapsText(heat, c.lapsDigit, c.lapsFirst, c.lapsSecond);
    case 8: return positive(r.rank);
    case 9: return r.difference >= 1 ? text_.timeText(r.difference, heat, full) : "";
    case 10: return text_.manualTimeInfo(heat, full);
    default: return "";
    }
}

// ---------------------------------------------------------------------------------------
// Lap

std::string TovoCompRepResultFields::lap(int field, const TovoCompRepCurrent& c) const
{
    // The lap number does not depend on a lane, so it also prints when a lane is empty or has no
    // passings.
    if (field == 8) return numberText(c.lapIndex + 1);
    bool inner = field < 4;
    const RitDataRec& heat = inner ? c.innerHeat : c.outerHeat;
    if (!(inner ? c.innerPresent : c.outerPresent) || heat.crtTimeProfile == 0 || heat.crtTimeValid != 0) return "";
    int times[TOVO_MAX_PASSINGS] = {}, metres[TOVO_MAX_PASSINGS] = {};
    int count = text_.passings(heat, times, metres);
    int i = c.lapIndex;
    // One lane may have fewer passings than the other. Its fields stay empty for the laps beyond
    // its own count.
    if (i < 0 || i >= count) return "";
    std::string passing, lapTime;
    // A passing without a time leaves both texts empty, while its metres can still be printed.
    if (times[i] > 0) {
        passing = reportRaceTime(times[i]);
        // The first lap runs from the start, so its lap time is the passing time itself. Later
        // laps take the difference: passings of 30000 and 62000 give 32000 for the second. If the
        // previous passing has no time, the lap time stays empty.
        if (i == 0) lapTime = reportRaceTime(times[0], 1);
        else if (times[i - 1] > 0) lapTime = reportRaceTime(times[i] - times[i - 1], 1);
    }
    switch (field % 4) {
    case 0: return passing + " ( " + lapTime + " )";
    case 1: return passing;
    case 2: return "(" + lapTime + ")";
    default: return numberText(metres[i]) + "m";
    }
}
