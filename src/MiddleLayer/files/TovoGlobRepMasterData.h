#pragma once
// The rinks, areas, clubs, categories and countries behind the lines of one global report run,
// each record read once in the run and kept: a person loop names the same few of them for
// thousands of persons. A handle that names none (empty or "0") and a record that cannot be
// read give an empty record, as the fields then print nothing.
#include "masterdata/TovoAreaSessionControl.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "masterdata/TovoClubSessionControl.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"

#include <string>
#include <unordered_map>

class TovoSessionControl;

class TovoGlobRepMasterData {
public:
    explicit TovoGlobRepMasterData(TovoSessionControl* owner) : owner_(owner) {}

    // Forgets every record read: at the start of a run.
    void clear();

    const IcerinkDataRec& rink(const char* handle);
    const AreaDataRec& area(const char* handle);
    const ClubDataRec& club(const char* handle);
    const CategoryDataRec& category(const char* handle);
    const CountryDataRec& country(const char* handle);

private:
    TovoSessionControl* owner_;
    std::unordered_map<std::string, IcerinkDataRec> rinks_;
    std::unordered_map<std::string, AreaDataRec> areas_;
    std::unordered_map<std::string, ClubDataRec> clubs_;
    std::unordered_map<std::string, CategoryDataRec> categories_;
    std::unordered_map<std::string, CountryDataRec> countries_;
};
