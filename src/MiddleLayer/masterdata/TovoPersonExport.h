#pragma once
// The text exports of the persons (the administration functions): every active person with a
// regular number in one of four layouts, one of them the member administration's person file
// (ZELK); the doubles layout only the persons that look like one another.
#include "masterdata/TovoPersonSessionControl.h"

class TovoPersonExport {
public:
    explicit TovoPersonExport(TovoPersonSessionControl& persons) : persons(persons) {}

    // exportPersons of the person control.
    [[nodiscard]] bool exportPersons(char* fileName, PERSON_ASCII_EXPORTFORMAT layout, int& err);

private:
    TovoPersonSessionControl& persons;
};
