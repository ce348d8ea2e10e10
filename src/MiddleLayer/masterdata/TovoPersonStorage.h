#pragma once
// How a person record is stored in tblpersons, as every unit of the persons writes and reads it:
// the field maps of the record (the contact fields apart, as they are scrambled and withheld),
// the record table, and the rules every write of a person follows: a number of the valid form,
// and contact fields that a read withheld keep their stored values.
#include "db/TovoFieldMap.h"
#include "db/TovoRecordTable.h"

#include <string>

class TovoSessionControl;
struct PersonDataRec;

class TovoPersonStorage {
public:
    // Every stored column of the record but the contact fields. Any stored gender but 0 is male.
    static const TovoFieldMap& fields();
    // The contact fields (address, postal code, telephones, e-mail), stored scrambled.
    static const TovoFieldMap& contactFields();
    // The record table of tblpersons with the person's error codes and log lines.
    static const TovoRecordTable& table();

    // The own rink's handle of the installation, "" without one.
    static std::string ownRink(TovoSessionControl* owner);
    // The number check of every write (err 1046 and true when the number has not the valid form).
    [[nodiscard]] static bool refusedNumber(const PersonDataRec* rec, int& err);
    // On an installation with an own rink (own), a person of another rink (storedRink) keeps the
    // stored contact fields that the record carries empty: a read withheld them.
    static void keepWithheldContacts(PersonDataRec& rec, const std::string& own, const std::string& storedRink,
                                     const PersonDataRec& stored);
};
