/*
 * Maps a person record to its columns in the persons table and holds the rules that go with a
 * write. The columns are split over two field maps: the main one is also part of the record table,
 * while the scrambled contact fields stand apart and have to be asked for. A write checks the
 * number through refusedNumber, and keepWithheldContacts compares the own rink with the stored
 * person's rink to put back contact texts the record carries empty. The maps and the table are
 * constant, so no call leaves state behind for the next.
 */
#include "masterdata/TovoPersonStorage.h"

#include "db/TovoCodes.h"
#include "db/TovoHelpers.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordText.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "masterdata/TovoNatRefNo.h"
#include "masterdata/TovoPersonSessionControl.h"

namespace {

// Every stored column of the record but the contact fields. Any stored gender but 0 is male.
const TovoRecordField FIELDS[] = {
    tovoField<&PersonDataRec::prsScope>(fc::prsScope),
    tovoField<&PersonDataRec::prsNatRefNr>(fc::prsNatRefNr),
    tovoField<&PersonDataRec::prsIntSportsNr>(fc::prsIntSportsNr),
    tovoField<&PersonDataRec::prsLicenceNr>(fc::prsLicenceNr),
    tovoField<&PersonDataRec::prsChipCode>(fc::prsChipCode),
    tovoField<&PersonDataRec::prsFirstName>(fc::prsFirstName),
    tovoField<&PersonDataRec::prsPreFix>(fc::prsPreFix),
    tovoField<&PersonDataRec::prsLastName>(fc::prsLastName),
    tovoField<&PersonDataRec::prsInitials>(fc::prsInitials),
    tovoField<&PersonDataRec::prsCity>(fc::prsCity),
    tovoField<&PersonDataRec::prsCountryID>(fc::prsCountryID, TovoFieldKind::Handle),
    tovoField<&PersonDataRec::prsDateOfBirth>(fc::prsDateOfBirth),
    tovoNonZeroFlag<&PersonDataRec::prsGender>(fc::prsGender),
    tovoField<&PersonDataRec::prsLBCategoryID>(fc::prsLBCategoryID, TovoFieldKind::Handle),
    tovoField<&PersonDataRec::prsCategoryOverride>(fc::prsCategoryOverride),
    tovoField<&PersonDataRec::prsIceRinkID>(fc::prsIceRinkID, TovoFieldKind::Handle),
    tovoField<&PersonDataRec::prsAreaID>(fc::prsAreaID, TovoFieldKind::Handle),
    tovoField<&PersonDataRec::prsClubID>(fc::prsClubID, TovoFieldKind::Handle),
    tovoField<&PersonDataRec::prsNationalityID>(fc::prsNationalityID, TovoFieldKind::Handle),
    tovoField<&PersonDataRec::prsLBSelectionCode>(fc::prsLBSelectionCode),
    tovoField<&PersonDataRec::prsLBClass>(fc::prsLBClass),
    tovoField<&PersonDataRec::prsLBTeamID>(fc::prsLBTeamID, TovoFieldKind::Handle),
    tovoField<&PersonDataRec::prsSuspendedUntil>(fc::prsSuspendedUntil),
    tovoField<&PersonDataRec::prsSeasonCode>(fc::prsSeasonCode),
    tovoField<&PersonDataRec::prsDisciplines>(fc::prsDisciplines),
    tovoField<&PersonDataRec::prsDisplayName>(fc::prsDisplayName),
    tovoField<&PersonDataRec::prsLeftTransponder>(fc::prsLeftTransponder),
    tovoField<&PersonDataRec::prsRightTransponder>(fc::prsRightTransponder),
    tovoField<&PersonDataRec::prsTeamMembers>(fc::prsTeamMembers),
};
const TovoFieldMap MAIN_MAP(FIELDS);

// The contact fields, stored scrambled and read only where the visibility rule allows.
const TovoRecordField CONTACT_FIELDS[] = {
    tovoField<&PersonDataRec::prsAddress>(fc::prsAddress, TovoFieldKind::Scrambled),
    tovoField<&PersonDataRec::prsZipCode>(fc::prsZipCode, TovoFieldKind::Scrambled),
    tovoField<&PersonDataRec::prsTelephone1>(fc::prsTelephone1, TovoFieldKind::Scrambled),
    tovoField<&PersonDataRec::prsMobilePhone>(fc::prsMobilePhone, TovoFieldKind::Scrambled),
    tovoField<&PersonDataRec::prsEmail>(fc::prsEmail, TovoFieldKind::Scrambled),
};
const TovoFieldMap CONTACT_MAP(CONTACT_FIELDS);

// The table takes FIELDS and not CONTACT_FIELDS, so work that follows its field list leaves the
// contact columns out. A column added to FIELDS reaches both this table and fields().
const TovoRecordTable PERSONS{
    .tableId = TBL_PERSONS,
    .keyField = fc::prsID,
    .deletedField = fc::prsDeleted,
    .listKind = TovoPersonListSet::KIND,
    .select = tovoSelectOf<selectPersonListSet>,
    .fields = FIELDS,
    .listModes = {},
    .listOrder = nullptr,
    .listColumns = nullptr,
    .notFound = TOVO_ERR_PERSON_NOT_FOUND,
    .notUnique = TOVO_ERR_PERSON_NOT_UNIQUE,
    .badCall = "Bad call: Request to destroy a PersonResultSet on a foreign object, ignored.",
    .badStorage = "Bad storage, insertion of general Person data in database without succes.",
    .badDuplicate = nullptr,
};

} // namespace

const TovoFieldMap& TovoPersonStorage::fields() { return MAIN_MAP; }

const TovoFieldMap& TovoPersonStorage::contactFields() { return CONTACT_MAP; }

const TovoRecordTable& TovoPersonStorage::table() { return PERSONS; }

// A null owner or null instance info gives the same answer as an installation without a rink. The
// handle "0" becomes an empty text too, so callers need one test, empty(): "0" gives "", "12"
// stays "12".
std::string TovoPersonStorage::ownRink(TovoSessionControl* owner)
{
    TovoInstanceInfoStruct* info = owner ? owner->getDB() : nullptr;
    std::string rink = info ? handleText(info->ownIcerinkID) : std::string();
    return rink == "0" ? std::string() : rink;
}

bool TovoPersonStorage::refusedNumber(const PersonDataRec* rec, int& err)
{
    // A null record is refused like a bad number. On the accepted path err stays as the caller set
    // it, so the return value decides.
    if (rec && ::natRefNoValid(fieldText(rec->prsNatRefNr).c_str())) return false;
    err = TOVO_ERR_PERSON_NATREFNO;
    return true;
}

void TovoPersonStorage::keepWithheldContacts(PersonDataRec& rec, const std::string& own, const std::string& storedRink,
                                             const PersonDataRec& stored)
{
    // Without an own rink, or for a person of that rink, an empty contact field is stored empty.
    // With own "12", a person stored under "15" keeps the old e-mail; one stored under "12" loses
    // it.
    if (own.empty() || storedRink == own) return;
    // Text in the record wins over the stored text; the first character alone tells whether a
    // field is empty.
    auto keep = [](char* field, const char* old, int size) {
        if (!field[0]) copyField(field, old, size);
    };
    // The sizes are taken here, on the array members: inside the lambda the field is a pointer,
    // and sizeof would give the pointer's size.
    keep(rec.prsAddress, stored.prsAddress, sizeof rec.prsAddress);
    keep(rec.prsZipCode, stored.prsZipCode, sizeof rec.prsZipCode);
    keep(rec.prsTelephone1, stored.prsTelephone1, sizeof rec.prsTelephone1);
    keep(rec.prsMobilePhone, stored.prsMobilePhone, sizeof rec.prsMobilePhone);
    keep(rec.prsEmail, stored.prsEmail, sizeof rec.prsEmail);
}
