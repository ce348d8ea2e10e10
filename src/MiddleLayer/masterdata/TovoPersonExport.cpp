/*
 * Writes persons to a text file in one of four layouts. The layout value steers the whole run: it
 * picks the header by position, adds conditions to the select, sets the sort order and decides the
 * row format, comma-separated for ASCIIEXPORT_ZX and tab-separated otherwise. exportPersons runs
 * one select, builds the complete text in memory row by row, and writes and commits it at the end.
 * Rink and country codes come from the owner's other controls through a small cache that lives for
 * one call.
 */
#include "masterdata/TovoPersonExport.h"

#include "db/SqlEngine.h"
#include "db/TovoCondition.h"
#include "db/TovoExportFile.h"
#include "db/TovoHelpers.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoResultSet.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"
#include "masterdata/TovoPersonText.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

// Indexed directly by the layout value, so the strings must stay in the order of
// PERSON_ASCII_EXPORTFORMAT. The column order here must also match the order in which
// exportPersons joins the fields of a row; nothing checks that the two agree.
const char* const EXPORT_HEADERS[] = {
    "skaterID\tnatrefno\tfirstname\tprefix\tlastname\tcity\tgender\tbirthdate\tcategory\tclub\tarea\tseasoncode\tclass\temail\r\n",
    "skaterID\tnatrefno\tfirstname\tprefix\tlastname\tfullname\tcity\tgender\tbirthdate\tcategory\tclub\tarea\tseasoncode\r\n",
    "skaterID\tnatrefno\tfirstname\tprefix\tlastname\tcity\tgender\tbirthdate\tcategory\tclub\tarea\tseasoncode\tclass\temail\r\n",
    // One line, written in two parts.
    ("LICENCENR,CLUBNR,PREFIX,LASTNAME,FIRSTNAME,ADDRESS,vNVT,ZIPCODE,CITY,TELEPHONE,MOBILEPHONE,EMAIL,DATEOFBIRTH,"
     "GENDER,AREANR,NATREFNR,ICERINK,COUNTRY,NATIONALITY,SEASONCODE,OORMERK,DISPLAYNAME,TOVO_SKATERID\r\n"),
};

// The row loop and doubles read their fields from this list, so a field added to a layout must be
// added here too. The -1 ends the list and must stay last.
const int EXPORT_COLUMNS[] = {fc::prsID,         fc::prsNatRefNr,      fc::lbcCategoryCode, fc::prsLicenceNr,
                              fc::prsFirstName,  fc::prsPreFix,        fc::prsLastName,     fc::prsEmail,
                              fc::prsDateOfBirth, fc::prsCity,         fc::prsNationalityID, fc::prsGender,
                              fc::areAreaCode,   fc::clbClubNr,        fc::prsSeasonCode,   fc::prsDisplayName,
                              fc::prsCountryID,  fc::prsIceRinkID,     fc::prsLBClass,      -1};

// A code looked up once per handle during one export.
class CodeCache {
public:
    // The look-up runs only for a handle not met before. An empty answer is stored as well, so a
    // handle without a code is not tried again. The returned reference stays valid while the cache
    // lives, because a map does not move its entries when others are added.
    template <class LookUp> const std::string& get(const std::string& handle, LookUp lookUp)
    {
        auto found = codes_.find(handle);
        if (found == codes_.end()) found = codes_.emplace(handle, lookUp(handle)).first;
        return found->second;
    }

private:
    std::map<std::string, std::string> codes_;
};

// Two export rows are doubles: the same last and first name, born fewer than 700 days apart.
bool doubles(TovoResultSet* set, int a, int b)
{
    // The bounds test lets the caller ask for the row before the first and the row after the last;
    // both count as no double.
    if (a < 0 || b < 0 || a >= set->getRowCount() || b >= set->getRowCount()) return false;
    // Names must be equal character for character. Birth dates are compared as day numbers in
    // either direction: 699 days apart is still a double, 700 is not.
    return set->getFieldText(a, fc::prsLastName) == set->getFieldText(b, fc::prsLastName) &&
           set->getFieldText(a, fc::prsFirstName) == set->getFieldText(b, fc::prsFirstName) &&
           std::abs(set->getIntField(a, fc::prsDateOfBirth) - set->getIntField(b, fc::prsDateOfBirth)) < 700;
}

} // namespace

// Returns true for a bad argument or a file that cannot be opened, written or committed. A failed
// select returns false with err set, so a caller has to look at err as well as at the result.
bool TovoPersonExport::exportPersons(char* fileName, PERSON_ASCII_EXPORTFORMAT layout, int& err)
{
    err = 0;
    // The range test also protects the index into EXPORT_HEADERS below.
    if (!fileName || layout < ASCIIEXPORT_ALL || layout > ASCIIEXPORT_ZX) {
        err = TOVO_ERR_FILE;
        return true;
    }
    // Written under a temporary name: a reader never sees half a file. It names skaters: its
    // user's alone.
    TovoExportFile file(fileName);
    if (!file.isOpen()) {
        err = TOVO_ERR_FILE;
        return true;
    }
    std::string out = EXPORT_HEADERS[layout];

    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::prsDeleted, SQL_EQ, "0", err);
    // A text comparison that leaves out the provisional numbers: "ZX00012" sorts before "ZZ" and
    // passes, "ZZ00012" does not.
    sqlAddAndCondition(where, fc::prsNatRefNr, SQL_LT, "ZZ", err);
    // Only this layout is limited to the current person season; the conditions of the others take
    // persons of any season code.
    if (layout == ASCIIEXPORT_FULLNAME)
        sqlAddAndCondition(where, fc::prsSeasonCode, SQL_EQ, numberText(persons.getCurrentPersonSeasonCode()).c_str(),
                           err);
    // Joined to the conditions above with AND, so a person who qualifies by scope must still be
    // active and have a number below "ZZ".
    if (layout == ASCIIEXPORT_ZX)
        sqlAndCondition(where,
                        cond::any({cond::gt(cond::col(fc::prsNatRefNr), cond::text("ZX")),
                                   cond::eq(cond::col(fc::prsScope), cond::text("2"))})
                            .c_str(),
                        err);
    static const int BY_NUMBER[] = {fc::prsNatRefNr, -1};
    static const int BY_NAME[] = {fc::prsLastName, fc::prsFirstName, -1};
    char orderBy[SQL_SELECT_SIZE] = {};
    // The doubles layout needs the order by name: only neighbouring rows are compared, and this
    // order brings namesakes together.
    sqlSetFieldList(orderBy, layout == ASCIIEXPORT_DOUBLES ? BY_NAME : BY_NUMBER);
    // If building the conditions already failed, no select is run. The set is then null, the row
    // count below becomes 0 and the file gets just its header.
    std::unique_ptr<TovoResultSet> set(
        err ? nullptr : selectPersonListSetWithCategoryAreaClub(persons.session, err, EXPORT_COLUMNS, where, orderBy));

    // Two caches, because the key is the bare handle and a rink and a country may have the same
    // one. Country and nationality share a cache, as both are looked up as countries.
    CodeCache rinkCodes, countryCodes;
    TovoSessionControl* owner = persons.owner;
    auto rinkCode = [owner](const std::string& handle) {
        char code[TOVO_ICERINK_CODE_SIZE] = {};
        // A local error code: a failed look-up leaves the field empty and does not make the export
        // fail.
        int e = 0;
        if (!owner || !owner->icerink || owner->icerink->getCodeFromHandle(code, const_cast<char*>(handle.c_str()), e))
            return std::string();
        return std::string(code);
    };
    auto countryCode = [owner](const std::string& handle) {
        char code[8] = {};
        int e = 0;
        // A text that cannot be read stays empty.
        if (owner && owner->country)
            static_cast<void>(owner->country->getCountryCode(const_cast<char*>(handle.c_str()), code, e));
        return std::string(code);
    };
    int rows = set ? set->getRowCount() : 0;
    for (int row = 0; row < rows; ++row) {
        // Both neighbours are tested so that both halves of a pair are written: the first row
        // matches the one after it, the second the one before it.
        if (layout == ASCIIEXPORT_DOUBLES && !doubles(set.get(), row - 1, row) && !doubles(set.get(), row, row + 1))
            continue;
        auto text = [&](int fieldCode) { return set->getFieldText(row, fieldCode); };
        char email[TOVO_SCRAMBLED_SCRATCH_SIZE];
        set->getScrambledField(email, row, fc::prsEmail);
        char gender = set->getIntField(row, fc::prsGender) != 0 ? 'M' : 'F';
        int birth = set->getIntField(row, fc::prsDateOfBirth);
        int club = set->getIntField(row, fc::clbClubNr);
        int seasonCode = set->getIntField(row, fc::prsSeasonCode);
        std::string tab = "\t";
        if (layout == ASCIIEXPORT_ZX) {
            // Runs of commas keep the place of columns that are left empty: the four after the
            // first name skip ADDRESS, vNVT and ZIPCODE before CITY. CLUBNR is the constant -1.
            // The person's ID gets a small p here and a capital P in the tab layouts.
            const std::string comma = ",";
            out += commaField(text(fc::prsLicenceNr)) + ",-1," + commaField(text(fc::prsPreFix)) + comma +
                   commaField(text(fc::prsLastName)) + comma + commaField(text(fc::prsFirstName)) + ",,,," +
                   commaField(text(fc::prsCity)) + ",,," + commaField(email) + comma + dayDigits(birth) + comma +
                   gender + ",," + text(fc::prsNatRefNr) + comma +
                   commaField(rinkCodes.get(text(fc::prsIceRinkID), rinkCode)) + comma +
                   commaField(countryCodes.get(text(fc::prsCountryID), countryCode)) + comma +
                   commaField(countryCodes.get(text(fc::prsNationalityID), countryCode)) + comma +
                   numberText(seasonCode) + ",," + commaField(text(fc::prsDisplayName)) + ",p" + text(fc::prsID) +
                   "\r\n";
            continue;
        }
        // The start shared by the three tab layouts. The full name goes between last name and
        // city, and that layout in turn lacks the class and email at the end, just as its header
        // does.
        out += "P" + text(fc::prsID) + tab + text(fc::prsNatRefNr) + tab + text(fc::prsFirstName) + tab +
               text(fc::prsPreFix) + tab + text(fc::prsLastName) + tab;
        if (layout == ASCIIEXPORT_FULLNAME)
            out += fullName(text(fc::prsFirstName), text(fc::prsPreFix), text(fc::prsLastName)) + tab;
        out += text(fc::prsCity) + tab + gender + tab + dayText(birth) + tab + text(fc::lbcCategoryCode) + tab +
               numberText(club) + tab + text(fc::areAreaCode) + tab + numberText(seasonCode);
        if (layout != ASCIIEXPORT_FULLNAME)
            out += tab + numberText(set->getIntField(row, fc::prsLBClass)) + tab + email;
        out += "\r\n";
    }
    // commit is called only after a successful write. A failure here replaces an error left by the
    // select.
    if (!(file.write(out) && file.commit())) {
        err = TOVO_ERR_FILE;
        return true;
    }
    // A refused select leaves the header alone in the file and err 5.
    return false;
}
