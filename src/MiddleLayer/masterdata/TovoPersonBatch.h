#pragma once
// The persons of a member file in a few statements (the person import of files/): the persons
// its lines name read at once, their new and changed records gathered into multi-row statements
// sent as long as the server takes them, with the rules of the single reads and writes of the
// person control (getHandleFromNatRefNo, getRecordFromHandle, createNewRecord, modifyRecord).
#include "masterdata/TovoPersonSessionControl.h"

#include <string>
#include <vector>

class TovoPersonBatch {
public:
    using FoundPersons = TovoPersonSessionControl::FoundPersons;
    using BulkPerson = TovoPersonSessionControl::BulkPerson;
    using Batch = TovoPersonSessionControl::Batch;

    explicit TovoPersonBatch(TovoPersonSessionControl& persons) : persons(persons) {}

    // readPersons, bulkPerson, bulkNumber, addNewRecord, addChangedRecord, storeBatch,
    // reactivatePersons and deletedState of the person control.
    [[nodiscard]] bool readPersons(const std::vector<std::string>& numbers, const std::vector<long long>& ids, int mode,
                                   FoundPersons& found, int& err);
    void bulkPerson(const FoundPersons& found, size_t i, BulkPerson& person);
    static std::string bulkNumber(const FoundPersons& found, size_t i);
    [[nodiscard]] bool addNewRecord(Batch& batch, char* handle, PersonDataRec* rec, int& err);
    [[nodiscard]] bool addChangedRecord(Batch& batch, const BulkPerson& before, PersonDataRec* rec, int& err);
    [[nodiscard]] bool storeBatch(Batch& batch, int& err);
    [[nodiscard]] bool reactivatePersons(const std::vector<long long>& ids, int& err);
    int deletedState(const char* handle, int& err);

private:
    // The record's row into the batch's statement of its kind.
    [[nodiscard]] bool addRow(Batch& batch, bool changed, const char* handle, const PersonDataRec* rec, int& err);

    TovoPersonSessionControl& persons;
};
