/*
 * Gives persons a fresh age category in two phases. The rows are read first, and each pair of
 * gender and age is turned into a category handle through a cache. Persons whose category differs,
 * or was set by hand, are gathered under the new handle. Only then are the gathered ids written,
 * in one transaction, so a failed write leaves no part of the changes behind.
 */
#include "masterdata/TovoPersonCategories.h"

#include "db/SqlEngine.h"
#include "db/TovoLog.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoResultSet.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "masterdata/TovoGender.h"
#include "masterdata/TovoPersonStorage.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

bool TovoPersonCategories::recalculateAgeCategories(int& err)
{
    err = 0;
    logPrintf("UPDATING AGE CATEGORIES OF PERSONS");
    static const int COLUMNS[] = {fc::prsID,     fc::prsNatRefNr,      fc::prsLBCategoryID, fc::prsGender,
                                  fc::prsDateOfBirth, fc::prsCategoryOverride, -1};
    std::unique_ptr<TovoResultSet> set(selectPersonListSet(persons.session, err, COLUMNS, nullptr, nullptr));
    // The category of a gender and an age, asked once: a federation has a few hundred ages.
    std::map<std::pair<int, int>, std::string> categories;
    std::map<std::string, std::vector<long long>> changes;
    int updated = 0;
    for (int row = 0; row < set->getRowCount(); ++row) {
        std::string number = set->getFieldText(row, fc::prsNatRefNr);
        int age = persons.getAgeFromBirthDate(set->getIntField(row, fc::prsDateOfBirth));
        // An age out of range is only logged: the row still goes through the lookup below and is
        // skipped only if that finds no category.
        if (age < 0 || age > 150) logPrintf("INVALID AGE (%i years) for %s", age, number.c_str());
        ENUM_GENDER gender = set->getIntField(row, fc::prsGender) != 0 ? GENDER_MALE : GENDER_FEMALE;
        auto key = std::make_pair(int(gender), age);
        auto found = categories.find(key);
        if (found == categories.end()) {
            char handle[TOVO_HANDLE_SIZE] = {};
            int lookUp = 0;
            bool none = !persons.owner || !persons.owner->category ||
                        persons.owner->category->getHandleFromGenderAge(handle, gender, age, lookUp);
            // The marker \x01 stands for "no category" and is cached as well, so a pair that
            // failed is not asked again. It differs from an empty handle, which is a result and is
            // written as 0.
            found = categories.emplace(key, none ? std::string("\x01") : std::string(handle)).first;
        }
        if (found->second == "\x01") {
            logPrintf("UNABLE TO FIND AGE CATEGORY FOR %s", number.c_str());
            continue;
        }
        // A row with the override flag is taken even when its category is already right, because
        // the flag itself has to go back to 0.
        if (found->second != set->getFieldText(row, fc::prsLBCategoryID) ||
            set->getBoolField(row, fc::prsCategoryOverride)) {
            changes[found->second].push_back(set->getInt64Field(row, fc::prsID));
            ++updated;
        }
    }
    // One statement per few hundred persons of a category, all in one transaction.
    int failed = 0;
    // failed tells.
    static_cast<void>(recordRunInTransaction(persons.session, failed, [&](int& e) {
        for (const auto& [category, ids] : changes) {
            char assignments[SQL_UPDATE_SIZE] = {};
            sqlAddAssignment(assignments, fc::prsLBCategoryID, category.empty() ? "0" : category.c_str());
            sqlAddAssignment(assignments, fc::prsCategoryOverride, "0");
            if (TovoPersonStorage::table().updateByIds(persons.session, persons.tableManager.get(), assignments, ids,
                                                       e))
                return true;
        }
        return false;
    }));
    // The count was made while gathering, before any write, so it must drop to 0 when the
    // transaction fails. The return value is false even then: callers have to look at err.
    if (failed != 0) {
        err = failed;
        updated = 0;
    }
    logPrintf("UPDATING AGE CATEGORIES DONE: UPDATED %i PERSONS", updated);
    return false;
}
