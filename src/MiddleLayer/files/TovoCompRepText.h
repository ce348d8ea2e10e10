#pragma once
// The texts that several classes of the competition report share: what a skater (a competitor
// with its person) prints, the status and time texts of a heat, season times, team members,
// the categories of a distance and the laps text of a heat. Values that cannot be read print
// nothing. What the texts look up comes from the run's snapshot of the competition.
#include "files/TovoCompRepCurrent.h"

#include <string>
#include <string_view>

class TovoCompetitionSnapshot;
class TovoSessionControl;

// What a skater prints, for the Cptr fields and both lanes of the Pair fields.
enum TOVO_COMPREP_SKATER : int {
    SKATER_START_NUMBER,
    SKATER_NAME,             // first name, prefix, last name
    SKATER_CATEGORY,         // the category's display text
    SKATER_CLASS,
    SKATER_NATREF,
    SKATER_REGION,           // the code of the person's area
    SKATER_RINK_CODE,        // of the person's home rink
    SKATER_CLUB_CODE,
    SKATER_CLUB_NAME,
    SKATER_CITY,
    SKATER_NATIONALITY,      // the code of the competitor's country
    SKATER_LICENCE,
    SKATER_RINK_NAME,
    SKATER_CATEGORY_NAME,
    SKATER_GROUP_NO,
    SKATER_GROUP_NAME,
    SKATER_BIRTH_DATE,
    SKATER_TEAM,
    SKATER_FIRST_NAME,
    SKATER_LAST_NAME,        // prefix and last name
    SKATER_TEAM_MEMBERS      // the active team members, "-" for none
};

class TovoCompRepText {
public:
    explicit TovoCompRepText(TovoSessionControl* owner) : owner_(owner) {}

    // The records of the run's competition, read by sets for the run; null between runs.
    void setRun(TovoCompetitionSnapshot* data) { data_ = data; }
    TovoCompetitionSnapshot& data() const { return *data_; }

    // The handle's text when it names a record; "" for an empty handle and "0".
    static std::string named(const char* handle);

    std::string skater(TOVO_COMPREP_SKATER attribute, const CompetitorDataRec& competitor,
                       const PersonDataRec& person) const;
    // The code (or with name the name) of an ice rink.
    std::string rink(const char* handle, bool name) const;

    // The heat's status text (with the manual-time mark while full information is on); a text
    // beginning with "OK" or "__" is empty.
    std::string timeProperty(const RitDataRec& heat, bool fullInformation) const;
    // A time of 1 ms or more as its text in hundredths, else the heat's status text.
    std::string timeText(int time, const RitDataRec& heat, bool fullInformation) const;
    // Points (thousandths) of 1 or more as "%1d.%03d", else the heat's status text.
    std::string pointText(long long points, const RitDataRec& heat, bool fullInformation) const;
    // The installation's name of the manual-time code, for a manual time while full
    // information is off; else empty.
    std::string manualTimeInfo(const RitDataRec& heat, bool fullInformation) const;

    // A season time of the competitor's person over the distance's length: type 0 the best
    // before this competition's distance, any other the indexed time of that type.
    std::string seasonTime(const char* competition, const CompetitorDataRec& competitor, const char* distance,
                           int type) const;
    // The person's team members that the competitor's team selection marks, " - " between.
    std::string activeTeamMembers(const CompetitorDataRec& competitor) const;
    // The first two characters of the category codes of the distance's skaters, each once.
    std::string distCategories(const char* distance) const;

    // The passings of the heat's distance with their times and metre marks (arrays of
    // TOVO_MAX_PASSINGS entries); their number.
    int passings(const RitDataRec& heat, int* times, int* metres) const;
    // The laps text of a heat whose time counts: per passing "time ( lap )", the first
    // separator before the passings, the second before every digit-th one (digit above 0).
    std::string lapsText(const RitDataRec& heat, int digit, std::string_view first, std::string_view second) const;

private:
    TovoSessionControl* owner_;
    TovoCompetitionSnapshot* data_ = nullptr;
};
