#pragma once
// The yearly clean-up of the persons at the start of a season: the regular persons whose season
// has passed are deactivated as lapsed, those deactivated four seasons back removed (and at the
// central office archived) with their season times and index rows, and the deactivated ones
// without a season code given the season before; every node's next file goes whole.
#include "masterdata/TovoPersonSessionControl.h"

class TovoPersonCleanUp {
public:
    explicit TovoPersonCleanUp(TovoPersonSessionControl& persons) : persons(persons) {}

    // deleteOldPersons of the person control.
    [[nodiscard]] bool deleteOldPersons(int& err, int& deactivated, int& removed);

private:
    TovoPersonSessionControl& persons;
};
