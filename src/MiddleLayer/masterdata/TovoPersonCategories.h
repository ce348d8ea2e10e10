#pragma once
// Every person's age category made anew from gender and age (the administration function at
// the start of a season): a category set by hand gives way to the computed one as well.
#include "masterdata/TovoPersonSessionControl.h"

class TovoPersonCategories {
public:
    explicit TovoPersonCategories(TovoPersonSessionControl& persons) : persons(persons) {}

    // recalculateAgeCategories of the person control.
    [[nodiscard]] bool recalculateAgeCategories(int& err);

private:
    TovoPersonSessionControl& persons;
};
