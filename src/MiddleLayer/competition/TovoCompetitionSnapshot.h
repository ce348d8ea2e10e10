#pragma once
// One competition's records read by sets, for a run of work that looks at many of them (a
// report, the start lists of the timing link, a result file, the marks of a distance): its
// distances, its competitors with their persons, every heat, the season-time index of its
// skaters, the records of a length and the master data its lines name (categories, clubs,
// areas, rinks, countries, teams, groups, transponder sets). Each part is read in one or two
// statements the first time it is asked for and kept for the run.
//
// Every answer is the one the control's own read by handle gives. A handle the snapshot does
// not hold, or a part that cannot be read, is asked of the control one by one (and kept), so
// a run gives the same output with or without the snapshot. The snapshot sees the database
// as each part was when it was read; a run that changes heats tells it (storeHeat).
#include "competition/TovoCompetitorSessionControl.h"
#include "competition/TovoDistanceSessionControl.h"
#include "competition/TovoGroupSessionControl.h"
#include "competition/TovoRitSessionControl.h"
#include "masterdata/TovoAllRecordTimesSessionControl.h"
#include "masterdata/TovoAreaSessionControl.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "masterdata/TovoClubSessionControl.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"
#include "masterdata/TovoTeamSessionControl.h"
#include "masterdata/TovoTransponderSessionControl.h"

#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class TovoSessionControl;

// A heat of the competition whose time counts (time profile 1, valid) with what the rules over
// the competition's times compare of it: its skater's person, its distance's length, number and
// rink.
struct TovoTimedHeat {
    size_t heat;                        // in TovoCompetitionSnapshot::heats()
    long long person;                   // the competitor's cptPersonID, 0 for none
    const PersonDataRec* personRec;     // null when the person is not there
    int length, number, pair, time;
    long long rink;                     // the distance's rink
    long long id;                       // the heat's record ID
};

class TovoCompetitionSnapshot {
public:
    TovoCompetitionSnapshot(TovoSessionControl* owner, const char* competition);
    TovoCompetitionSnapshot(const TovoCompetitionSnapshot&) = delete;
    TovoCompetitionSnapshot& operator=(const TovoCompetitionSnapshot&) = delete;

    const std::string& competition() const { return competition_; }

    // A snapshot for the work of one length (the result file of a distance), told before any
    // heat or index row is asked for: it holds the heats on the competition's distances of the
    // length (and the competition's heats on a distance that is none of its own) and the index
    // rows of the length. heats(), heatsOfCompetitor and the timed heats then give only those;
    // a heat on another distance and an index row of another length are asked of the controls.
    void focusOnLength(int length) { length_ = length; }
    TovoSessionControl* owner() const { return owner_; }

    // ---- the competition's rows, each as the control's getRecordFromHandle reads it ----
    // True on failure with the read's code; rec is filled only on success (a heat also when
    // only its distance failed, as the heat control fills it).
    [[nodiscard]] bool distance(const char* handle, DistanceDataRec& rec, int& err);
    [[nodiscard]] bool competitor(const char* handle, CompetitorDataRec& rec, int& err);
    [[nodiscard]] bool person(const char* handle, PersonDataRec& rec, int& err);
    [[nodiscard]] bool heat(const char* handle, RitDataRec& rec, int& err);
    // TovoCompetitorSessionControl::getCptrAndPersRecord.
    [[nodiscard]] bool competitorAndPerson(const char* handle, PersonDataRec* person, CompetitorDataRec* competitor, int& err);
    // TovoCompetitorSessionControl::getPersonInfo (person handle, gender, age, nationality).
    [[nodiscard]] bool personInfo(const char* competitor, std::string& person, ENUM_GENDER& gender, int& age,
                    std::string& nationality, int& err);
    // The competitor with the start number in the competition and its person's reference
    // number (TovoCompetitorSessionControl::getHandleFromStartNo).
    [[nodiscard]] bool competitorByStartNumber(int startNumber, std::string& handle, std::string& natRefNr, int& err);

    // Every heat the snapshot holds: the competition's, and those of its competitors elsewhere.
    const std::vector<TovoHeatRow>& heats();
    // The competitor's heats in the order of the heat control's list mode 0 (distance number).
    std::vector<const TovoHeatRow*> heatsOfCompetitor(const char* competitor);
    // The competitor's first heat (lowest ID) on the distance
    // (TovoRitSessionControl::getHandleFromDistanceCompetitor: 1036 none, 1037 several). The
    // heats of a competitor of another competition are the control's to find.
    [[nodiscard]] bool heatOnDistance(const char* distance, const char* competitor, std::string& handle, int& err);
    // A heat the run stored (its record as it now stands in the table), or a new one.
    void storeHeat(const std::string& handle, const RitDataRec& rec);
    // The timed heats of the competition (whose distance and competitor are there) of the
    // person, and those of a length in the order time, distance number, pair number.
    const std::vector<TovoTimedHeat>& timedHeatsOfPerson(long long person);
    const std::vector<TovoTimedHeat>& timedHeatsOfLength(int length);

    // ---- master data: the texts the controls' look-ups give, "" when there is none ----
    std::string categoryCode(const char* handle);
    std::string categoryDisplay(const char* handle);
    std::string categoryName(const char* handle);
    // TovoCategorySessionControl::getCategoryPart.
    std::string categoryPart(const char* handle, int part);
    std::string clubCode(const char* handle);
    std::string clubName(const char* handle);
    std::string areaCode(const char* handle);
    // The rink's code or name; found tells whether the rink is there.
    std::string rinkCode(const char* handle, bool* found = nullptr);
    std::string rinkName(const char* handle);
    // TovoIcerinkSessionControl::cachedGetIcerinkLength.
    double lapLength(const char* rink);
    std::string countryCode(const char* handle);
    std::string teamName(const char* handle);
    // TovoGroupSessionControl::getNo and getName ("???" for a group that is not there).
    std::string groupNo(const char* handle);
    std::string groupName(const char* handle);
    // The transponder set; false when it is not there.
    bool transponderSet(const char* handle, TransponderDataRec& rec);

    // ---- season times ----
    // TovoSeasonTimesSessionControl::getBestTime and getIndexedTime: the group's fields filled
    // in, the record's others left as they were; any length (0 or less) is the control's.
    [[nodiscard]] bool bestTime(SeasonTimeIndexedDataRec* personalBest, SeasonTimeIndexedDataRec* seasonBest, const char* person,
                  int distance, int& err);
    [[nodiscard]] bool indexedTime(SeasonTimeIndexedDataRec* rec, const char* person, int distance, TIME_TYPE group, int& err);
    // TovoSeasonTimesSessionControl::getPersonalBestForADistance.
    [[nodiscard]] bool personalBest(int& time, int distance, const char* person, const char* country, const char* continent,
                      bool thisSeasonOnly, int& err);

    // ---- records ----
    // The live records of the distance (metres) in record-ID order; err set when they could
    // not be read (none then).
    const std::vector<std::pair<std::string, RecordTimeDataRec>>& recordsOfDistance(int distance, int& err);

    // ---- configuration ----
    // TovoConfig::getString of the key, read once for the run.
    std::string configText(const char* key);

private:
    // A part read at once: done when it was tried, failed when it could not be read.
    struct Part {
        bool done = false;
        bool failed = false;
    };
    template <class Rec> struct Table {
        Part part;
        std::unordered_map<std::string, Rec> rows;
    };
    // What a control answered one by one for a handle the parts do not hold.
    template <class Rec> struct Asked {
        bool failed;
        int err;
        Rec rec;
    };
    template <class Rec> using AskedOf = std::unordered_map<std::string, Asked<Rec>>;
    // The record of a table read whole (the master data): null for a handle it does not hold.
    template <class Rec, class Load>
    const Rec* lookup(Table<Rec>& table, const char* handle, Load load);
    // The record a part holds (held), else what ask (the control's read by handle) answers for
    // the key, asked once and kept: true on failure with its code, rec filled on success.
    template <class Rec, class Ask>
    bool heldOrAsked(const Rec* held, AskedOf<Rec>& asked, const std::string& key, Rec& rec, int& err, Ask ask);

    const DistanceDataRec* heldDistance(const char* handle);
    void loadCompetitors();
    // The person is one of the competitors', whose parts the snapshot reads whole.
    bool heldByCompetitor(const std::string& person);
    // The person is a team member named by a competitor's person (read with all of them).
    bool teamMember(const std::string& person);
    void loadPersons();
    void loadHeats();
    void loadIndex();
    // The person's one index row of the length, when the snapshot holds the answer (held):
    // null with err 1044 (none) or 1043 (several). Not held: the control answers.
    const TovoIndexedTimes* indexRow(const std::string& person, int distance, bool& held, int& err);
    // The timed heats indexed by person and length; one heat added or taken out.
    void indexTimedHeats();
    void addTimed(size_t heat);
    void removeTimed(size_t heat);

    TovoSessionControl* owner_;
    std::string competition_;
    int length_ = 0;                                // focusOnLength, 0 for the whole competition
    bool focused_ = false;                          // the heats were read for the length
    std::unordered_set<long long> focusedDistances_;

    Table<DistanceDataRec> distances_;
    Part competitorsPart_, personsPart_, heatsPart_, indexPart_;
    std::unordered_map<std::string, CompetitorDataRec> competitors_;
    // The competitors by start number: how many hold it, and the first of them.
    std::unordered_map<int, std::pair<int, std::string>> byStartNumber_;
    std::unordered_set<std::string> personsOfCompetitors_;
    std::unordered_map<std::string, PersonDataRec> persons_;
    Part membersPart_;
    std::unordered_set<std::string> memberIds_;
    std::unordered_map<std::string, PersonDataRec> members_;
    std::vector<TovoHeatRow> heats_;
    std::unordered_map<std::string, size_t> heatAt_;
    std::unordered_map<std::string, std::vector<size_t>> heatsByCompetitor_;
    bool heatsByCompetitorMade_ = false;
    std::map<std::pair<long long, int>, TovoIndexedTimes> index_;
    bool timedIndexed_ = false;
    std::unordered_map<long long, std::vector<TovoTimedHeat>> timedByPerson_;
    std::map<int, std::vector<TovoTimedHeat>> timedByLength_;
    std::unordered_map<size_t, TovoTimedHeat> timedOf_;

    // What the controls answered one by one for the handles the parts do not hold.
    AskedOf<DistanceDataRec> distanceReads_;
    AskedOf<CompetitorDataRec> competitorReads_;
    AskedOf<PersonDataRec> personReads_;

    Table<CategoryDataRec> categories_;
    Table<ClubDataRec> clubs_;
    Table<AreaDataRec> areas_;
    Table<IcerinkDataRec> rinks_;
    Table<CountryDataRec> countries_;
    Table<TeamDataRec> teams_;
    Table<TransponderDataRec> transponders_;
    Table<GroupDataRec> groups_;

    struct Bests {
        bool failed = false;
        std::unordered_map<long long, int> times;
    };
    std::map<std::tuple<int, std::string, std::string, bool>, Bests> bests_;
    std::map<int, std::pair<int, std::vector<std::pair<std::string, RecordTimeDataRec>>>> records_;
    std::map<std::string, std::string> config_;
};
