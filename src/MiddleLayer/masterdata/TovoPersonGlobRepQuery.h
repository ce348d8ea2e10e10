#pragma once
// The persons of a global report: the tables and the condition that a selection (home rink,
// area or region, club, name, number and category ranges, category and rink lists,
// nationality) or a competition's competitors give, and the list of those persons. The season
// times' global-report list builds on the same selection.
#include "masterdata/TovoPersonSessionControl.h"

#include <cstddef>
#include <string>

class TovoPersonGlobRepQuery {
public:
    explicit TovoPersonGlobRepQuery(TovoPersonSessionControl& persons) : persons(persons) {}

    // prepareGlobRepQuery (its three forms) and the global-report getList of the person control.
    [[nodiscard]] bool prepareGlobRepQuery(int* tables, std::string& where, GlobRepInput* input, int& err,
                                           char* competition);
    [[nodiscard]] bool prepareGlobRepQuery(int* tables, char* where, size_t whereSize, GlobRepInput* input, int& err,
                                           char* competition);
    [[nodiscard]] bool getList(TovoResultSet** set, int& count, int& err, GlobRepInput* input, char* competition);

private:
    TovoPersonSessionControl& persons;
};
