#pragma once
// The computed classification of a competition: its work records sorted into groups, each
// record one classified competitor (in the classification per distance one per competitor
// and race on the distance) with its races and their figures. The report engine walks it
// with the cursors below: a group, a member of that group, the member's races. The set owns
// its records; it is handed back through TovoSessionControl::destroyResultSet.
#include "competition/TovoCompReportOptions.h"
#include "competition/TovoCompetitionSessionControl.h"
#include "competition/TovoCompetitorSessionControl.h"
#include "competition/TovoRitSessionControl.h"
#include "db/TovoListSets.h"
#include "masterdata/TovoPersonSessionControl.h"

#include <array>
#include <string>
#include <vector>

// The races of one competitor that a classification takes at the most.
constexpr int TOVO_OUTCOME_MAX_RACES = 16;

// One race of a work record and its figures.
struct TovoOutcomeRace {
    RitDataRec heat{};
    int distanceNumber = 0;
    int length = 0;          // metres
    int normalised = 0;      // milliseconds per standard distance
    int sum = 0;             // running sum after this race
    int behind = 0;          // running sum minus the best one at this position
    int difference = 0;      // final time minus the best one on the distance
    int rank = 0;            // on the distance within the group, from 1
    int tablePoints = 0;     // points-table points
    int pointsPlace = -1;    // index into the points table, -1 for none
    int rawTime = 0;         // the final time when it counts, else 0
    int standing = -1;       // classification index after this race, from 0
    int resultsSoFar = 0;
    int statusValue = 0;
    int lastTime = 0;        // the record's last time after this race
    bool counts = false;     // its normalised time adds to the points
};

// The five parts of a record's sort key in their order: 50 - counted lengths, points, status
// value, last time, start number, each as an unsigned 32-bit value.
using TovoOutcomeSortKey = std::array<unsigned, 5>;

// One classified competitor.
struct TovoOutcomeRecord {
    char handle[TOVO_HANDLE_SIZE] = {};
    CompetitorDataRec competitor{};
    PersonDataRec person{};
    std::string distance;        // the classification per distance: the record's distance
    bool ocSeen = false;
    bool noPlace = false;
    int otherInvalid = 0;
    int notStarted = 0;
    int withdrawn = 0;
    int notFinished = 0;
    int noTime = 0;
    int results = 0;             // races whose time counted
    int statusValue = 0;
    int points = 0;              // milliseconds
    int lastTime = 0;
    int lastDistance = 0;
    int place = 0;
    std::vector<TovoOutcomeRace> races;   // in the order of the race list
    std::vector<int> lengths;    // of the races taken, sorted
    int distanceCount = 0;
    int missing = 0;
    int tableTotal = 0;
    int groupPriority = 0;
    std::string groupText;
    std::string groupKey;
    TovoOutcomeSortKey sortKey{};
    std::string shortText;
    bool noScaling = false;
    std::string splitKey, splitPoints, splitText;
};

class TovoOutcomeResultSet : public TovoResultSet {
public:
    static constexpr int KIND = TOVO_KIND_OUTCOME;

    TovoOutcomeResultSet(const CompetitionDataRec& competition, const TovoCompReportOptions& options,
                         std::vector<TovoOutcomeRecord> records, int sort, bool final);
    int getKind() override;

    // Group n becomes current with its first member and distance cursor 0; text points at the
    // group's text (owned by the set). True when there is no group n (nothing changes).
    bool selectGroup(char** text, int group);
    // The cursors back to the current group's first member; its member count.
    int startGroup();
    // Member m of the current group becomes current; its competitor, person and points (each
    // output may be null). The place is 0 for a member without place or one that ties with
    // the member before. True when the group has no member m.
    bool getGroupMember(CompetitorDataRec* competitor, PersonDataRec* person, int* points, int* place,
                        int member);
    // Distance cursor 0; the current member's race count.
    int startDistances();

    // Two records sorted next to each other belong to one group: the same group text and the
    // same group key. Groups that were placed apart stay apart when their texts become alike
    // (the names of split groups, whatever lengths their members skated).
    static bool sameGroup(const TovoOutcomeRecord& a, const TovoOutcomeRecord& b)
    {
        return a.groupText == b.groupText && a.groupKey == b.groupKey;
    }

    // ---- what the classification's control reads ----
    int groupCount() const { return int(groupStarts.size()); }
    int currentGroupIndex() const { return group; }
    // The records of group g, [first, end); empty for no such group.
    int groupBegin(int g) const;
    int groupEnd(int g) const;
    // The current member, null before one is chosen.
    const TovoOutcomeRecord* currentMember() const;
    const TovoOutcomeRecord* groupFirstMember() const;

    CompetitionDataRec competition;
    TovoCompReportOptions options;
    std::vector<TovoOutcomeRecord> records;   // sorted, group after group
    std::vector<int> groupStarts;             // index of every group's first record
    int sort;
    bool final;                               // the final flag when it was computed
    int distanceCursor = 0;

private:
    // The member ties with the record before it.
    bool tiesWithBefore(int index) const;

    int group = 0;
    int member = -1;        // index of the current member into records
};
