#pragma once
// The class information of the persons: classes read from a file of "number TAB class" lines
// (one unit of work; a field that is too long stops the file), and every class of a rink's
// persons set back to 0.
#include "masterdata/TovoPersonSessionControl.h"

class TovoPersonClasses {
public:
    explicit TovoPersonClasses(TovoPersonSessionControl& persons) : persons(persons) {}

    // importClassInformation and resetClassInformation of the person control.
    [[nodiscard]] bool importClassInformation(char* fileName, int& err);
    [[nodiscard]] bool resetClassInformation(char* rinkHandle, int& err);

private:
    TovoPersonSessionControl& persons;
};
