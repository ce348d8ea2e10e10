#pragma once
// What a person gives a new competitor: class, club, category and country, and whether the
// person may start (a suspension at the own rink, a season code of the season), of one person
// or of many in few statements.
#include "masterdata/TovoPersonSessionControl.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class TovoPersonCompetitorDefaults {
public:
    explicit TovoPersonCompetitorDefaults(TovoPersonSessionControl& persons) : persons(persons) {}

    // getPersonCompetitorData, getPersonsCompetitorData and personCompetitorDataOfRow of the
    // person control.
    [[nodiscard]] bool ofPerson(CompetitorDataRec& competitor, char* handle, int& err);
    [[nodiscard]] bool ofPersons(const std::vector<long long>& ids,
                                 std::unordered_map<std::string, std::pair<int, CompetitorDataRec>>& data, int& err);
    [[nodiscard]] bool ofRow(CompetitorDataRec& competitor, TovoResultSet* set, int row, int& err);

private:
    TovoPersonSessionControl& persons;
};
