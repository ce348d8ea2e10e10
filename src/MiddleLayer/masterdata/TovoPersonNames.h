#pragma once
// The names of persons as the lists, reports and look-ups of other controls ask for them: the
// line "first [prefix] last" (behind the reference number on request) with the number, area,
// rink, city, licence number and team of the person, of one person or of many in few statements.
#include "masterdata/TovoPersonSessionControl.h"

#include <string>
#include <unordered_map>
#include <vector>

class TovoPersonNames {
public:
    explicit TovoPersonNames(TovoPersonSessionControl& persons) : persons(persons) {}

    // getName (slot 8) of the person control.
    [[nodiscard]] bool getName(char* out, char* handle, int withRef, char* natRefNo, char* area, char* rink,
                               char* city, char* licence, char* team, int& err);
    // getNames of the person control: a few hundred persons a statement.
    [[nodiscard]] bool getNames(const std::vector<std::string>& handles, int withRef,
                                std::unordered_map<std::string, TovoPersonName>& names, int& err);

    // The name line of a person's row (prsNatRefNr, prsFirstName, prsPreFix, prsLastName).
    static std::string nameLine(TovoResultSet* set, int row, int withRef);
    // The columns getNames reads, and the name of a row of them.
    static const int* nameColumns();
    static void nameOfRow(TovoResultSet* set, int row, int withRef, TovoPersonName& name);

private:
    TovoPersonSessionControl& persons;
};
