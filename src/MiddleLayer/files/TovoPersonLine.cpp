/*
 * Turns the split fields of one member-file line into a stored person and an outcome for the
 * import to hand out. Control runs through handle: find settles who the person is and loads the
 * record, takeFields lays the line's texts over it, lookUpPlaces and takeAge add the looked-up
 * handles, completeNames fills gaps, and store writes. The order matters, as later steps read the
 * numbers, the Found value and the record that earlier ones left in the object. Look-up results
 * are shared between lines through the import's lookUps map. The operations of persons_ and the
 * session controls' look-ups return true on failure, whereas the steps here return false.
 */
#include "files/TovoPersonLine.h"

#include "db/TovoHelpers.h"
#include "db/TovoRecordText.h"
#include "db/TovoResultSet.h"
#include "db/TovoSessionControl.h"
#include "files/TovoAdminProcessControl.h"
#include "masterdata/TovoAreaSessionControl.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "masterdata/TovoClubSessionControl.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Copies at most width characters into a record field (the field holds at least width + 1).
template <size_t N> void take(char (&dst)[N], const char* src, size_t width)
{
    // The limit keeps one byte for the terminator even if width is N or more. With width 9 a text
    // of 12 bytes is stored as its first 9.
    size_t n = strnlen(src, width < N ? width : N - 1);
    std::memcpy(dst, src, n);
    dst[n] = 0;
}

void setMessage(TovoPersonLine::Outcome& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void setMessage(TovoPersonLine::Outcome& out, const char* format, ...)
{
    char text[500];   // a remark is cut there
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    out.message = text;
}

bool noHandle(const char* handle) { return numberTextsEqual(handle, ""); }

} // namespace

// owner_ must stay declared before control_, which is initialised from it. The fields are kept as
// pointers into the caller's line, so that line has to outlive this object.
TovoPersonLine::TovoPersonLine(ImportPersonsHandle& import, TovoPersonImport::Persons& persons, char** fields,
                               int count)
    : import_(import), persons_(persons), owner_(import.admin->owner), control_(owner_->person), f_(fields),
      count_(count)
{
}

// The key is kind, colon, value, as in "club:12"; the part before the colon is what wholeKinds is
// asked for. Two kinds must therefore not share a prefix, or they would share handles.
std::string TovoPersonLine::lookUp(const std::string& key, const std::function<bool(char* handle)>& find)
{
    auto it = import_.lookUps.find(key);
    if (it != import_.lookUps.end()) return it->second;
    char handle[TOVO_HANDLE_SIZE] = {};
    // Of a kind read whole beforehand, what is not there names nothing.
    if (import_.wholeKinds.count(key.substr(0, key.find(':')))) return std::string();
    // A failed search and an empty handle both become "", and that is remembered too, so an
    // unknown code repeated on a thousand lines is searched for once.
    std::string found = find(handle) || noHandle(handle) ? std::string() : std::string(handle);
    import_.lookUps.emplace(key, found);
    return found;
}

void TovoPersonLine::handle(Outcome& out)
{
    // Set first, so that each early return below leaves the line refused; only a line left or
    // stored clears it.
    out.refused = true;
    found_ = find(out);
    if (found_ == Found::Refused) return;
    if (found_ == Found::Left) {
        out.refused = false;   // left, not counted as invalid
        out.counter = &import_.skipped;
        return;
    }
    // A search that found no one may follow a read into rec_, so the new person starts from an
    // empty record.
    if (found_ == Found::New) rec_ = PersonDataRec{};
    // Must come before takeFields: store compares the filled record with this copy to decide
    // whether an existing person needs writing.
    pristine_ = rec_;
    takeFields();
    // Built before the look-ups so that their refusals can name the person too. Number and names
    // come from the record, cut to its widths, and a first name missing in the line is the one
    // already stored.
    out.person = std::string("(") + rec_.prsNatRefNr + ":" + rec_.prsLastName + "," + rec_.prsFirstName + "," +
                 f_[Z_DATEOFBIRTH] + ")";
    if (!lookUpPlaces(out) || !takeAge(out)) return;
    completeNames();
    if (!store(out)) return;
    out.refused = false;
}

TovoPersonLine::Found TovoPersonLine::find(Outcome& out)
{
    char** f = f_;
    // 21 fields reach as far as Z_OORMERK, so the display name and the person id may be missing;
    // code that reads those two must check count_ first.
    if (count_ < 21 || count_ > Z_FIELDS) {
        setMessage(out, "WRONG NUMBER OF FIELDS (%i), EPXECTED %i", count_, Z_FIELDS);
        return Found::Refused;
    }
    char natRefNr[TOVO_HANDLE_SIZE] = {};
    copyField(natRefNr, f[Z_NATREFNR]);
    // The length is tested on the raw field because the record takes only 7 characters: a longer
    // number would be stored cut, as a different number.
    if (std::strlen(f[Z_NATREFNR]) > 7 || !control_->natRefNoValid(natRefNr)) {
        setMessage(out, "INVALID NATIONAL REF. NR (%s)", f[Z_NATREFNR]);
        return Found::Refused;
    }
    // Needed before the search, since renews compares the season code read here.
    if (!readNumbers(out)) return Found::Refused;
    // By the person id of the last field, else by number.
    byId_ = count_ >= Z_FIELDS && f[Z_SKATERID][0];
    int err = 0;
    if (byId_) {
        long long id = 0;
        // The first character of the id field is skipped and the rest must be a record id other
        // than 0: "X1234" gives 1234.
        if (!parseRecordId(f[Z_SKATERID] + 1, id) || id == 0) {
            setMessage(out, "INVALID SKATER ID (%s)", f[Z_SKATERID]);
            return Found::Refused;
        }
        copyField(handle_, f[Z_SKATERID] + 1);
        if (!persons_.read(&rec_, handle_, err)) return renews() ? Found::Renewed : Found::Existing;
        // handle_ keeps the id from the file here, and store creates the person under it.
        if (err == TOVO_ERR_PERSON_NOT_FOUND) return Found::New;
        setMessage(out, "CANNOT READ PERSON (%i)", err);
        return Found::Refused;
    }
    if (!persons_.findNumber(handle_, natRefNr, err)) {
        if (!persons_.read(&rec_, handle_, err)) return Found::Existing;
        setMessage(out, "CANNOT READ PERSON (%i)", err);
        return Found::Refused;
    }
    // findNumber reports a deactivated person as a failure, yet handle_ names that person, which
    // is what renews asks about and what the read then uses.
    if (err == TOVO_ERR_PERSON_DEACTIVATED && renews()) {
        if (!persons_.read(&rec_, handle_, err)) return Found::Renewed;
        setMessage(out, "CANNOT READ PERSON (%i)", err);
        return Found::Refused;
    }
    if (err == TOVO_ERR_PERSON_DEACTIVATED) {
        setMessage(out, "NATIONAL REF. NR (%s:%s,%s,%s) BLOCKED AS DELETED, SKIPPING", f[Z_NATREFNR], f[Z_LASTNAME],
                   f[Z_FIRSTNAME], f[Z_DATEOFBIRTH]);
        return Found::Left;
    }
    if (err != TOVO_ERR_PERSON_NOT_FOUND) {
        setMessage(out, "CANNOT READ PERSON (%i)", err);
        return Found::Refused;
    }
    handle_[0] = 0;
    return Found::New;
}

bool TovoPersonLine::readNumbers(Outcome& out)
{
    // Pairs each field with the member it fills. A club of "-1" is passed over, which leaves
    // clubNr_ at 0; lookUpPlaces tests the text again and does not use the number then.
    const struct {
        int field;
        const char* name;   // the header word of the field
        int* value;
    } numbers[] = {{Z_SEASONCODE, "SEASONCODE", &seasonCode_}, {Z_CLUBNR, "CLUBNR", &clubNr_},
                   {Z_AREANR, "AREANR", &areaNr_}};
    for (const auto& n : numbers) {
        if (n.field == Z_CLUBNR && std::strcmp(f_[Z_CLUBNR], "-1") == 0) continue;   // no club
        if (leadingIntFits(f_[n.field], *n.value)) continue;
        setMessage(out, "NUMBER OUT OF RANGE (%s %s)", n.name, f_[n.field]);
        // Taken from the raw fields, because the record is not filled yet when a number is
        // refused.
        out.person = std::string("(") + f_[Z_NATREFNR] + ":" + f_[Z_LASTNAME] + "," + f_[Z_FIRSTNAME] + "," +
                     f_[Z_DATEOFBIRTH] + ")";
        return false;
    }
    return true;
}

// Needs handle_ from the search and seasonCode_ from readNumbers. With a current season code of
// 20, a line with 20 or 21 renews a lapsed person and one with 19 does not.
bool TovoPersonLine::renews()
{
    return persons_.lapsed(handle_) && seasonCode_ >= control_->getCurrentPersonSeasonCode();
}

// An empty first name or telephone leaves the stored one standing; the other texts are overwritten
// even when the line has them empty.
void TovoPersonLine::takeFields()
{
    char** f = f_;
    take(rec_.prsLicenceNr, f[Z_LICENCENR], 9);
    take(rec_.prsPreFix, f[Z_PREFIX], 10);
    take(rec_.prsLastName, f[Z_LASTNAME], 25);
    if (f[Z_FIRSTNAME][0]) take(rec_.prsFirstName, f[Z_FIRSTNAME], 15);
    take(rec_.prsAddress, f[Z_ADDRESS], 35);
    take(rec_.prsZipCode, f[Z_ZIPCODE], 7);
    take(rec_.prsCity, f[Z_CITY], 30);
    if (f[Z_TELEPHONE][0]) take(rec_.prsTelephone1, f[Z_TELEPHONE], 20);
    take(rec_.prsMobilePhone, f[Z_MOBILEPHONE], 15);
    take(rec_.prsEmail, f[Z_EMAIL], 40);
    take(rec_.prsNatRefNr, f[Z_NATREFNR], 7);
    // Saved before it is overwritten, as store tells an update from an edit by it.
    oldSeasonCode_ = rec_.prsSeasonCode;
    rec_.prsSeasonCode = seasonCode_;
    TovoPersonImport::convertFrom_WRDN_oormerk(rec_.prsDisciplines, f[Z_OORMERK]);
}

// Relies on the numbers that find read. The first look-up that names nothing ends the line, so its
// remark tells of one missing code even if several are unknown.
bool TovoPersonLine::lookUpPlaces(Outcome& out)
{
    char** f = f_;
    TovoSessionControl* owner = owner_;
    char natRefNr[TOVO_HANDLE_SIZE] = {};
    copyField(natRefNr, f[Z_NATREFNR]);
    if (!control_->isNatRefNoZZ(natRefNr)) {
        std::string rink = lookUp(std::string("rink:") + f[Z_ICERINK], [&](char* handle) {
            int e = 0;
            return owner->icerink->getHandleFromCode(handle, f[Z_ICERINK], e);
        });
        if (rink.empty()) {
            setMessage(out, "NON-EXISTING ICERINK (%s)", f[Z_ICERINK]);
            return false;
        }
        copyField(rec_.prsIceRinkID, rink.c_str());
    } else {
        // A provisional person belongs to the installation's own rink.
        TovoInstanceInfoStruct* info = owner->getDB();
        copyField(rec_.prsIceRinkID, info ? info->ownIcerinkID : "");
    }
    if (std::strcmp(f[Z_CLUBNR], "-1") != 0) {
        // Keyed by the number as read, not by the field's text, so that it matches the clubs read
        // whole at the start.
        std::string club = lookUp("club:" + numberText(clubNr_), [&](char* handle) {
            int e = 0;
            return owner->club->getHandleFromNr(handle, clubNr_, e);
        });
        if (club.empty()) {
            setMessage(out, "NON-EXISTING CLUB (%s)", f[Z_CLUBNR]);
            return false;
        }
        copyField(rec_.prsClubID, club.c_str());
    } else {
        rec_.prsClubID[0] = 0;
    }
    // The country and the nationality only where the record has none yet.
    auto country = [&](char (&field)[TOVO_HANDLE_SIZE], const char* code, const char* what) {
        // An existing person's country stays whatever the line says, and its code is then not even
        // checked. Both fields use the kind "country", so a nationality equal to the country is
        // answered from the map.
        if (!noHandle(field)) return true;
        std::string found = lookUp(std::string("country:") + code, [&](char* handle) {
            int e = 0;
            char text[TOVO_HANDLE_SIZE] = {};
            copyField(text, code);
            return owner->country->getHandleFromCode(handle, text, e);
        });
        if (found.empty()) {
            setMessage(out, "NON-EXISTING %s (%s)", what, code);
            return false;
        }
        copyField(field, found.c_str());
        return true;
    };
    if (!country(rec_.prsCountryID, f[Z_COUNTRY], "COUNTRY") ||
        !country(rec_.prsNationalityID, f[Z_NATIONALITY], "NATIONALITY"))
        return false;
    std::string area = lookUp("area:" + numberText(areaNr_), [&](char* handle) {
        int e = 0;
        return owner->area->getHandleFromNr(handle, areaNr_, e);
    });
    if (area.empty()) {
        setMessage(out, "NON-EXISTING AREANR. (%s)", f[Z_AREANR]);
        return false;
    }
    copyField(rec_.prsAreaID, area.c_str());
    return true;
}

bool TovoPersonLine::takeAge(Outcome& out)
{
    char** f = f_;
    // Anything but a leading 'F' counts as male, an empty field included.
    bool male = f[Z_GENDER][0] != 'F';
    // A differing gender only leaves a warning and the line goes on; a later refusal replaces that
    // warning, as the outcome holds one remark.
    if (found_ == Found::New)
        rec_.prsGender = male;
    else if (rec_.prsGender != male)
        setMessage(out, "WARNING: Difference in Gender (found '%s', not modified).", f[Z_GENDER]);

    rec_.prsDateOfBirth = TovoResultSet::strToDate(f[Z_DATEOFBIRTH], 2);
    int age = control_->getAgeFromBirthDate(rec_.prsDateOfBirth);
    // Ages 2 and 150 are still accepted.
    if (age < 2 || age > 150) {
        setMessage(out, "INVALID AGE (%i years, born on %s)", age, f[Z_DATEOFBIRTH]);
        return false;
    }
    // A person with an overridden category keeps it, but only after the age has passed the check
    // above.
    if (rec_.prsCategoryOverride) return true;
    // Uses the record's gender, not the line's, so the category fits what is stored. A woman of 14
    // gives "category:F14", and later lines of the same gender and age share the answer.
    std::string key = std::string("category:") + (rec_.prsGender ? "M" : "F") + std::to_string(age);
    ENUM_GENDER gender = rec_.prsGender ? GENDER_MALE : GENDER_FEMALE;
    std::string category = lookUp(key, [&](char* handle) {
        int e = 0;
        return owner_->category->getHandleFromGenderAge(handle, gender, age, e);
    });
    if (category.empty()) {
        setMessage(out, "UNABLE TO FIND AGE CATEGORY (%s,%i))", f[Z_GENDER], age);
        return false;
    }
    copyField(rec_.prsLBCategoryID, category.c_str());
    return true;
}

void TovoPersonLine::completeNames()
{
    // With 21 fields there is no display name to read, hence the count before the access.
    if (count_ >= 22 && f_[Z_DISPLAYNAME][0]) take(rec_.prsDisplayName, f_[Z_DISPLAYNAME], 16);
    // "Anna" without initials gives "A."; initials without a first name are copied into the first
    // name. With both missing, both stay empty.
    if (!rec_.prsInitials[0]) {
        if (rec_.prsFirstName[0]) {
            rec_.prsInitials[0] = rec_.prsFirstName[0];
            rec_.prsInitials[1] = '.';
            rec_.prsInitials[2] = 0;
        }
    } else if (!rec_.prsFirstName[0]) {
        take(rec_.prsFirstName, rec_.prsInitials, sizeof rec_.prsInitials - 1);
    }
    // Comes last, so that the derived name can draw on the names completed above.
    if (!rec_.prsDisplayName[0]) control_->deriveDefaultScoreBoardName(rec_.prsDisplayName, &rec_);
}

bool TovoPersonLine::store(Outcome& out)
{
    // A refused write counts as invalid, not as done.
    bool failed = false;
    // Stays null for an existing person whose record did not change: nothing is written, no
    // counter moves, and the line still succeeds.
    int* counter = nullptr;
    int err = 0;
    if (found_ == Found::New) {
        // A new person without an id of the file gets a new record ID.
        if (!byId_) handle_[0] = 0;
        counter = &import_.added;
        // Without an id from the file the empty handle asks for a new record ID.
        failed = persons_.create(handle_, &rec_, err);
    } else if (found_ == Found::Renewed || control_->isDataRecChanged(&rec_, &pristine_)) {
        // A stored season code of 20 and a line with 21 count as updated; 20 and 20 with a new
        // address count as edited. A renewed person is written even if unchanged, because
        // reactivate expects one that was modified already.
        counter = oldSeasonCode_ == rec_.prsSeasonCode ? &import_.edited : &import_.updated;
        failed = persons_.modify(handle_, &rec_, err) ||
                 (found_ == Found::Renewed && persons_.reactivate(handle_, err));
    }
    if (failed) {
        setMessage(out, "CANNOT STORE PERSON (%i)", err);
        return false;
    }
    // Handed out only after the write succeeded, so a refused person is not counted as added or
    // changed, nor listed for the season-time index.
    out.counter = counter;
    if (found_ == Found::Renewed) out.renewed = handle_;
    return true;
}
