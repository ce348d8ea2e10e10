/*
 * Looks after the provisional reference numbers, those that begin with ZZ. nextFree searches this
 * node's configured range for the lowest number that is neither held by a person nor listed as
 * spent. renameDoubleZZ takes the number away from active persons outside a competition who share
 * it with one of its competitors. wipeAllZZpersons deletes the persons with such numbers and then
 * their season times. nextFree only reads and reserves nothing, so a number is taken only once a
 * person is stored with it.
 */
#include "masterdata/TovoPersonProvisionalNumbers.h"

#include "db/SqlEngine.h"
#include "db/TovoCondition.h"
#include "db/TovoConfig.h"
#include "db/TovoHelpers.h"
#include "db/TovoLog.h"
#include "db/TovoNodeSessionControl.h"
#include "db/TovoNumberRanges.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoResultSet.h"
#include "db/TovoTableCatalogue.h"
#include "masterdata/TovoNatRefNo.h"
#include "masterdata/TovoPersonStorage.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

// number is written only on success; when the range is empty or full the result is true and number
// keeps its content.
bool TovoPersonProvisionalNumbers::nextFree(char* number, int& err)
{
    err = 0;
    int minZZ = persons.configuration ? persons.configuration->getInt("minZZ", 0) : 0;
    int maxZZ = persons.configuration ? persons.configuration->getInt("maxZZ", 0) : 0;
    static const int COLUMNS[] = {fc::prsNatRefNr, -1};
    char where[SQL_SELECT_SIZE] = {};
    int lookUp = 0;
    // The bounds are compared as text, which agrees with the numeric order because the digits are
    // padded with zeros: ZZ00009 comes before ZZ00010. The condition does not ask for prsDeleted.
    sqlAddCondition(where, fc::prsNatRefNr, SQL_GE, provisionalNatRefNo(minZZ).c_str(), lookUp);
    sqlAddAndCondition(where, fc::prsNatRefNr, SQL_LE, provisionalNatRefNo(maxZZ).c_str(), lookUp);
    char orderBy[SQL_FIELD_NAME_SIZE] = {};
    sqlSetFieldList(orderBy, COLUMNS);
    std::unique_ptr<TovoResultSet> set(selectPersonListSet(persons.session, lookUp, COLUMNS, where, orderBy));
    // Numbers of this node that the central office holds are spent, though no person here
    // holds them (a rink installed anew).
    std::string spentText;
    if (persons.configuration) static_cast<void>(persons.configuration->lookUp(TOVO_SPENT_ZZ_KEY, spentText));
    const TovoNumberRanges spent = TovoNumberRanges::fromText(spentText);
    // The rows must come in ascending order for this walk. With minZZ 100, nothing spent and
    // persons holding 100, 101 and 103, the candidate moves to 101 and 102, and the row with 103
    // ends the loop: ZZ00102 is free. Were 102 spent, the candidate would go on to 103 and then
    // 104. Repeated numbers lie below the candidate and are passed over.
    int candidate = spent.nextFree(minZZ);
    for (int row = 0; row < set->getRowCount(); ++row) {
        int value = natRefNoValue(set->getFieldText(row, fc::prsNatRefNr).c_str());
        if (value > candidate) break;
        if (value == candidate) candidate = spent.nextFree(candidate + 1);
    }
    // Beyond maxZZ lies the range of another node; beyond five digits no number.
    if (minZZ > maxZZ) {
        logPrintf("No provisional number: the range ZZ%05i to ZZ%05i is empty.", minZZ, maxZZ);
        err = TOVO_ERR_ZZ_RANGE_EMPTY;
    } else if (candidate > maxZZ || candidate > 99999) {
        logPrintf("No free provisional number: ZZ%05i to ZZ%05i are all in use.", minZZ, maxZZ);
        err = TOVO_ERR_ZZ_RANGE_FULL;
    } else {
        copyField(number, provisionalNatRefNo(candidate).c_str(), TOVO_NATREFNO_SIZE);
    }
    return err != 0;
}

// There is no result value; err alone tells whether it worked.
void TovoPersonProvisionalNumbers::renameDoubleZZ(char* competition, int& err)
{
    err = 0;
    // The competition's provisional persons: one statement, whatever their number.
    static const int COLUMNS[] = {fc::prsID, fc::prsNatRefNr, -1};
    static const int COMPETITORS[] = {TBL_COMPETITORS, -1};
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::cptCompetitionID, SQL_EQ, handleText(competition).c_str(), err);
    sqlAddAndFieldCompare(where, fc::cptPersonID, SQL_EQ, fc::prsID, err);
    sqlAddAndCondition(where, fc::prsNatRefNr, SQL_GE, "ZZ", err);
    std::unique_ptr<TovoResultSet> riders(
        selectPersonListSetFromTables(persons.session, err, COLUMNS, COMPETITORS, where, nullptr));
    if (err != 0 || riders->getRowCount() == 0) return;
    // ids protects the competitors themselves from being renamed, even where two of them share a
    // number.
    std::set<std::string> ids, numbers;
    for (int row = 0; row < riders->getRowCount(); ++row) {
        std::string id = riders->getFieldText(row, fc::prsID);
        std::string number = riders->getFieldText(row, fc::prsNatRefNr);
        if (!id.empty()) ids.insert(id);
        if (!number.empty()) numbers.insert(number);
    }
    // Every active provisional person, and of them those that hold one of the numbers.
    char others[SQL_SELECT_SIZE] = {};
    sqlAddCondition(others, fc::prsDeleted, SQL_EQ, "0", err);
    sqlAddAndCondition(others, fc::prsNatRefNr, SQL_GE, "ZZ", err);
    std::unique_ptr<TovoResultSet> holders(selectPersonListSet(persons.session, err, COLUMNS, others, nullptr));
    if (err != 0) return;
    std::vector<long long> doubles;
    for (int row = 0; row < holders->getRowCount(); ++row) {
        std::string id = holders->getFieldText(row, fc::prsID);
        // If a competitor holds ZZ00007, another person with ZZ00007 is put on the list, while one
        // with ZZ00008 is left alone.
        if (!ids.count(id) && numbers.count(holders->getFieldText(row, fc::prsNatRefNr)))
            doubles.push_back(holders->getInt64Field(row, fc::prsID));
    }
    if (doubles.empty()) return;
    char assignments[SQL_UPDATE_SIZE] = {};
    // The replacement still begins with ZZ, so these persons still count as provisional, for
    // instance in wipeAllZZpersons. They all receive the same text, which is therefore no longer a
    // unique number.
    sqlAddAssignment(assignments, fc::prsNatRefNr, "ZZ?????");
    // err tells the caller.
    static_cast<void>(recordRunInTransaction(persons.session, err, [&](int& e) {
        return TovoPersonStorage::table().updateByIds(persons.session, persons.tableManager.get(), assignments, doubles,
                                                      e);
    }));
}

// The result is false on every path, so a caller has to read err.
bool TovoPersonProvisionalNumbers::wipeAllZZpersons(int& err)
{
    err = 0;
    logPrintf("Removing all ZZ persons...");
    // Takes deactivated persons too, as prsDeleted is not part of the condition.
    const TovoCondition where = cond::beginsWith(cond::col(fc::prsNatRefNr), "ZZ");
    // err tells the caller.
    static_cast<void>(recordRunInTransaction(persons.session, err, [&](int& e) {
        // The persons must go first: the second step looks for season times whose person no longer
        // exists and would not find these before. If the delete fails, the second step is skipped.
        if (sqlDelete(persons.session, nullptr, e, TBL_PERSONS, nullptr, where.c_str())) return true;
        // The season times left without person (the season-time control's phantom delete).
        return deleteSeasonTimesPhantoms(persons.session, e);
    }));
    logPrintf("    ...done");
    return false;
}
