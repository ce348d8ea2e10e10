#pragma once
// The provisional (ZZ) numbers of the persons: the lowest free one of the node's range
// (minZZ..maxZZ, with the numbers the central office holds of this node spent), the doubles a
// competition brings in from another node, and their removal altogether.
#include "masterdata/TovoPersonSessionControl.h"

class TovoPersonProvisionalNumbers {
public:
    explicit TovoPersonProvisionalNumbers(TovoPersonSessionControl& persons) : persons(persons) {}

    // The lowest free number of the range into number (8 bytes); a range without a free number
    // leaves it as it was: err 1061 (every number taken) or 1064 (minZZ above maxZZ), true.
    [[nodiscard]] bool nextFree(char* number, int& err);
    // renameDoubleZZ and wipeAllZZpersons of the person control.
    void renameDoubleZZ(char* competition, int& err);
    [[nodiscard]] bool wipeAllZZpersons(int& err);

private:
    TovoPersonSessionControl& persons;
};
