#pragma once
// A competition laid straight into the tables of a test database, for the golden outputs of the
// competition paths and for the benches that time them: n competitors in two groups over four
// distances (500, 1000, 500 m on a short-track rink, 1500 m), paired two by two, with ties in
// time, missing times, OC, falls and restarts, NF, DQ, NS, WD and doubtful times, manual times,
// lap times, personal-best and record marks; provisional (ZZ) skaters, deleted persons, a
// person without a reference number, a competitor without a person and one whose person is
// gone; clubs, categories, areas, rinks, countries, teams and transponder sets; season times of
// this and the last season; world, national and track records; the armband texts. Everything
// follows from the numbers of the competitors, so two runs lay the same rows.
//
// Every row takes an ID of the variant's own range (variant 0, 1, 2 ...), and codes and
// numbers that must be unique in the database carry the variant, so several generated
// competitions live side by side in one database. The season-time index is left to the
// library (createIndex), as an installation builds it.
#include "support/TestEnv.h"

#include <string>
#include <vector>

namespace tovotest {

struct GeneratedCompetition {
    long long base = 0;                 // every ID is base + a local number
    std::string competition;            // the competition's handle
    std::string emptyTwin;              // a competition with the same distances and groups, no competitors
    std::vector<std::string> distances; // by distance number
    std::vector<std::string> groups;    // by group number
    std::vector<std::string> twinGroups;
    std::vector<std::string> persons;   // by competitor number (1..n), "" where none was made
    std::vector<std::string> competitors;
    std::string homeRink, foreignRink, shortTrackRink;
    int competitors_n = 0;
    int startDate = 0;                  // day number of the competition's first day

    // The competitor's start number (the last one wider than four digits).
    int startNumber(int i) const;
    // The reference number of the person of competitor i.
    std::string natRefNr(int i) const;
};

// Lays the competition of n competitors (n of 8 or more) into the database for the season
// (the installation's) with the own country's handle; variant chooses the ID range.
GeneratedCompetition generateCompetition(TestDatabase& db, int n, int variant = 0, int season = 2026,
                                         const std::string& homeCountry = "37");

// The heats of the distance as rows "pair/lane start time profile valid info", in pair order,
// for goldens that show what a result file or a closing left behind.
std::vector<std::string> heatRows(TestDatabase& db, const std::string& distance);

// The rows of a competition (a copy's), its own ID and those of its distances, groups,
// competitors and points tables named by kind and order ("cds1", "grp2" ...), the distances of
// each group decoded; then its number of heats.
std::string competitionRows(TestDatabase& db, const std::string& competition);

} // namespace tovotest
