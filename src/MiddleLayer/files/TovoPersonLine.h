#pragma once
// One line of a member file, split into its fields, handled into its outcome: its person found
// (by the person id of the last field, else by national reference number), the record filled
// from the fields, its ice rink, club, countries and area looked up, its age checked and its
// age category found, the names completed, and the person stored. Each step that refuses the
// line says why in the outcome and ends the line there.
#include "db/TovoTableManager.h"
#include "files/TovoPersonImport.h"
#include "masterdata/TovoPersonSessionControl.h"

#include <functional>
#include <string>

// The fields of a member-file line by position.
enum ZelkField {
    Z_LICENCENR = 0, Z_CLUBNR = 1, Z_PREFIX = 2, Z_LASTNAME = 3, Z_FIRSTNAME = 4, Z_ADDRESS = 5,
    Z_ZIPCODE = 7, Z_CITY = 8, Z_TELEPHONE = 9, Z_MOBILEPHONE = 10, Z_EMAIL = 11, Z_DATEOFBIRTH = 12,
    Z_GENDER = 13, Z_AREANR = 14, Z_NATREFNR = 15, Z_ICERINK = 16, Z_COUNTRY = 17, Z_NATIONALITY = 18,
    Z_SEASONCODE = 19, Z_OORMERK = 20, Z_DISPLAYNAME = 21, Z_SKATERID = 22
};
constexpr int Z_FIELDS = 23;

class TovoPersonLine {
public:
    using Outcome = ImportPersonsHandle::Outcome;

    // The split line (count fields, as splitIntoFields gives them) of the import, whose
    // persons are found and stored through persons.
    TovoPersonLine(ImportPersonsHandle& import, TovoPersonImport::Persons& persons, char** fields, int count);
    TovoPersonLine(const TovoPersonLine&) = delete;
    TovoPersonLine& operator=(const TovoPersonLine&) = delete;

    // The whole line into out: refused (with its remark), left (a person blocked as
    // deleted), or stored with the counter it adds to.
    void handle(Outcome& out);

    // What the search for the line's person gave.
    enum class Found {
        Refused,    // the line names no valid number or id, or the person cannot be read
        Left,       // the number belongs to a person blocked as deleted: the line is passed over
        New,        // no such person: the line makes one (under the id of its last field if any)
        Existing,   // the person is read: the line changes it
        Renewed     // the person, deactivated as lapsed by the yearly clean-up, is read: the line
                    // renews it (a season code of the season or later) and makes it active again
    };
    // The fields counted, the reference number checked, the numbers read and the person
    // looked for; the record and the handle hold what was found. The remark of a refused or
    // left line goes to out.
    Found find(Outcome& out);
    // The look-ups of the ice rink, club, countries and area; false (and the remark) when one
    // names nothing.
    bool lookUpPlaces(Outcome& out);
    // The gender of a new person, the birth date, the age and the age category; false (and
    // the remark) for an age out of bounds or no category.
    bool takeAge(Outcome& out);

    const PersonDataRec& record() const { return rec_; }

private:
    // The season code, club number (unless -1) and area number of the line; false (and the
    // remark) when one lies beyond its field, an int: such a line is refused, not wrapped.
    bool readNumbers(Outcome& out);
    // The texts of the line into the record.
    void takeFields();
    // The display name, the initials and the first name completed from each other.
    void completeNames();
    // A new person created, a changed one modified; false (and the remark) when refused.
    bool store(Outcome& out);
    // The line renews the membership of a person that the yearly clean-up deactivated.
    bool renews();
    // A remembered look-up of the import: the handle found for kind and key, "" for none.
    std::string lookUp(const std::string& key, const std::function<bool(char* handle)>& find);

    ImportPersonsHandle& import_;
    TovoPersonImport::Persons& persons_;
    TovoSessionControl* owner_;
    TovoPersonSessionControl* control_;
    char** f_;
    int count_;
    Found found_ = Found::Refused;
    bool byId_ = false;          // the last field names the person
    PersonDataRec rec_{};
    PersonDataRec pristine_{};   // as read, for the change test
    char handle_[TOVO_HANDLE_SIZE] = {};
    int oldSeasonCode_ = 0;
    int seasonCode_ = 0, clubNr_ = 0, areaNr_ = 0;   // as readNumbers read them
};
