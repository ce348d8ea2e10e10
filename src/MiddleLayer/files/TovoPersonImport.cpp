#include "files/TovoPersonImport.h"

#include "db/TovoHelpers.h"
#include "db/TovoLog.h"
#include "db/TovoRecordText.h"
#include "db/TovoResultSet.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTransaction.h"
#include "files/TovoAdminProcessControl.h"
#include "masterdata/TovoAreaSessionControl.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "masterdata/TovoClubSessionControl.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "platform/InstallRoot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

namespace {

// The person import's field positions.
enum ZelkField {
    Z_LICENCENR = 0, Z_CLUBNR = 1, Z_PREFIX = 2, Z_LASTNAME = 3, Z_FIRSTNAME = 4, Z_ADDRESS = 5,
    Z_ZIPCODE = 7, Z_CITY = 8, Z_TELEPHONE = 9, Z_MOBILEPHONE = 10, Z_EMAIL = 11, Z_DATEOFBIRTH = 12,
    Z_GENDER = 13, Z_AREANR = 14, Z_NATREFNR = 15, Z_ICERINK = 16, Z_COUNTRY = 17, Z_NATIONALITY = 18,
    Z_SEASONCODE = 19, Z_OORMERK = 20, Z_DISPLAYNAME = 21, Z_SKATERID = 22
};
constexpr int Z_FIELDS = 23;

// Copies at most width characters into a record field (the field holds at least width + 1).
template <size_t N> void take(char (&dst)[N], const char* src, size_t width)
{
    size_t n = strnlen(src, width < N ? width : N - 1);
    std::memcpy(dst, src, n);
    dst[n] = 0;
}

using Outcome = ImportPersonsHandle::Outcome;

void setMessage(Outcome& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void setMessage(Outcome& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(out.message, sizeof out.message, format, args);
    va_end(args);
}

// Lines handled as one block.
constexpr size_t BLOCK_LINES = 250;
// A read refused by a block because an earlier line of it wrote that person.
constexpr int WRITTEN_IN_BLOCK = -1;

// A number as the server compares it (case and trailing blanks aside).
std::string numberKey(const char* number)
{
    std::string key(number);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return key;
}

bool noHandle(const char* handle) { return numberTextsEqual(handle, ""); }

// A remembered look-up: the handle found for kind and key, "" when there is none.
std::string lookUp(ImportPersonsHandle* h, const std::string& key,
                   const std::function<bool(char* handle)>& find)
{
    auto it = h->lookUps.find(key);
    if (it != h->lookUps.end()) return it->second;
    char handle[TOVO_HANDLE_SIZE] = {};
    std::string found = find(handle) || noHandle(handle) ? std::string() : std::string(handle);
    h->lookUps.emplace(key, found);
    return found;
}

FILE* openPrivate(const std::string& path)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    FILE* f = ::fdopen(fd, "w");
    if (!f) ::close(fd);
    return f;
}

} // namespace

// Where a line finds and stores its person, with the results and codes of the person
// control's operations.
class TovoPersonImport::Persons {
public:
    virtual ~Persons() = default;
    // As getHandleFromNatRefNo.
    virtual bool findNumber(char* handle, char* number, int& err) = 0;
    // As getRecordFromHandle in mode 2.
    virtual bool read(PersonDataRec* rec, char* handle, int& err) = 0;
    // As createNewRecord (handle empty: a new record ID into it) or createNewRecordFromHandle.
    virtual bool create(char* handle, PersonDataRec* rec, int& err) = 0;
    // As modifyRecord, of a person that read gave.
    virtual bool modify(char* handle, PersonDataRec* rec, int& err) = 0;
};

// Straight through the person control, one statement after the other.
class TovoPersonImport::DirectPersons : public Persons {
public:
    explicit DirectPersons(TovoPersonSessionControl* control) : control_(control) {}
    bool findNumber(char* handle, char* number, int& err) override
    {
        return control_->getHandleFromNatRefNo(handle, number, err);
    }
    bool read(PersonDataRec* rec, char* handle, int& err) override
    {
        return control_->getRecordFromHandle(rec, handle, 2, err);
    }
    bool create(char* handle, PersonDataRec* rec, int& err) override
    {
        return handle[0] ? control_->createNewRecordFromHandle(handle, rec, 0, err)
                         : control_->createNewRecord(handle, rec, 0, err);
    }
    bool modify(char* handle, PersonDataRec* rec, int& err) override
    {
        return control_->modifyRecord(handle, rec, 0, err);
    }

private:
    TovoPersonSessionControl* control_;
};

// A block of lines: the persons it names read beforehand, its writes gathered in a batch. A
// line that asks for a person an earlier line of the block wrote is refused with
// WRITTEN_IN_BLOCK (blocked): the block ends before it.
class TovoPersonImport::BlockPersons : public Persons {
public:
    BlockPersons(TovoPersonSessionControl* control, std::vector<TovoPersonSessionControl::BulkPerson> found)
        : control_(control), found_(std::move(found))
    {
        for (size_t i = 0; i < found_.size(); ++i) {
            byNumber_.emplace(numberKey(found_[i].rec.prsNatRefNr), i);   // the first holder stays
            long long id = 0;
            if (parseRecordId(found_[i].handle.c_str(), id)) byId_.emplace(id, i);
        }
    }
    bool findNumber(char* handle, char* number, int& err) override
    {
        err = 0;
        handle[0] = 0;
        std::string key = numberKey(number);
        if (writtenNumbers_.count(key)) return refuse(err);
        auto it = byNumber_.find(key);
        if (it == byNumber_.end()) {
            err = TOVO_ERR_PERSON_NOT_FOUND;
            return true;
        }
        copyField(handle, found_[it->second].handle.c_str(), TOVO_HANDLE_SIZE);
        if (found_[it->second].deleted) err = TOVO_ERR_PERSON_DEACTIVATED;
        return err != 0;
    }
    bool read(PersonDataRec* rec, char* handle, int& err) override
    {
        err = 0;
        long long id = 0;
        parseRecordId(handle, id);
        if (writtenIds_.count(id)) return refuse(err);
        auto it = byId_.find(id);
        if (it == byId_.end()) {
            err = TOVO_ERR_PERSON_NOT_FOUND;
            return true;
        }
        *rec = found_[it->second].rec;
        return false;
    }
    bool create(char* handle, PersonDataRec* rec, int& err) override
    {
        if (control_->addNewRecord(batch_, handle, rec, err)) return true;
        written(handle, rec->prsNatRefNr, nullptr);
        return false;
    }
    bool modify(char* handle, PersonDataRec* rec, int& err) override
    {
        long long id = 0;
        parseRecordId(handle, id);
        const TovoPersonSessionControl::BulkPerson& before = found_[byId_.at(id)];
        if (control_->addChangedRecord(batch_, before, rec, err)) return true;
        written(handle, rec->prsNatRefNr, before.rec.prsNatRefNr);
        return false;
    }

    bool blocked() const { return blocked_; }
    // The batch stored; true when a statement was refused.
    bool store(int& err) { return control_->storeBatch(batch_, err); }

private:
    bool refuse(int& err)
    {
        blocked_ = true;
        err = WRITTEN_IN_BLOCK;
        return true;
    }
    void written(const char* handle, const char* number, const char* oldNumber)
    {
        long long id = 0;
        parseRecordId(handle, id);
        writtenIds_.insert(id);
        writtenNumbers_.insert(numberKey(number));
        if (oldNumber) writtenNumbers_.insert(numberKey(oldNumber));
    }

    TovoPersonSessionControl* control_;
    std::vector<TovoPersonSessionControl::BulkPerson> found_;
    std::map<std::string, size_t> byNumber_;
    std::map<long long, size_t> byId_;
    std::set<std::string> writtenNumbers_;
    std::set<long long> writtenIds_;
    TovoPersonSessionControl::Batch batch_;
    bool blocked_ = false;
};

ImportPersonsHandle::ImportPersonsHandle() = default;
ImportPersonsHandle::~ImportPersonsHandle()
{
    // A handle freed without done: its changes are undone with the transaction.
    work.reset();
    if (inputFile) std::fclose(inputFile);
    if (logFile) std::fclose(logFile);
}

void TovoPersonImport::splitIntoFields(char* line, char** fields, int& count)
{
    count = 0;
    fields[0] = line;
    bool inQuotes = false;
    bool atStart = true;
    char* p = line;
    for (; *p; ++p) {
        if (*p == '\n' || (*p == ',' && !inQuotes)) {
            bool end = *p == '\n';
            if (end && p > line && p[-1] == '\r') p[-1] = 0;
            *p = 0;
            ++count;
            if (count < TOVO_ZELK_MAX_FIELDS) fields[count] = p + 1;
            atStart = true;
            inQuotes = false;
            if (end) return;
            continue;
        }
        if (inQuotes) {
            if (*p == '"') {
                if (p[1] == '"')
                    ++p;   // a doubled quote stays in the text
                else {
                    inQuotes = false;
                    *p = 0;   // the rest of the field is cut off
                }
            }
            continue;
        }
        if (atStart && (*p == ' ' || *p == '"')) {
            if (count < TOVO_ZELK_MAX_FIELDS) fields[count] = p + 1;
            if (*p == '"') {
                inQuotes = true;
                atStart = false;
            }
            continue;
        }
        atStart = false;
    }
    // A last line without line end: its last field counts as well.
    if (p > line && p[-1] == '\r') p[-1] = 0;
    ++count;
}

char* TovoPersonImport::convertFrom_WRDN_oormerk(char* target, const char* marker)
{
    const char* disciplines = "";
    if (marker && marker[0]) {
        switch (marker[1]) {
        case 'A': disciplines = "LMS"; break;
        case 'B': disciplines = "MS"; break;
        case 'C': disciplines = "LS"; break;
        case 'D': disciplines = "LM"; break;
        case 'L': disciplines = "L"; break;
        case 'M': disciplines = "M"; break;
        case 'S': disciplines = "S"; break;
        default: break;
        }
    }
    std::strcpy(target, disciplines);
    return target;
}

ImportPersonsHandle* TovoPersonImport::init(TovoAdminProcessControl* admin, char* fileName, int& err)
{
    err = 0;
    auto h = std::make_unique<ImportPersonsHandle>();
    h->admin = admin;
    h->inputFile = fileName ? platform::openRegularFile(fileName) : nullptr;
    if (!h->inputFile) {
        err = TOVO_ERR_FILE;   // missing, unreadable, or no regular file
        return nullptr;
    }
    h->logFile = openPrivate(platform::rootPath("logs/ImportPersons.log"));
    if (!h->logFile) return nullptr;
    char now[20];
    getDateTimeText(now);
    std::string name = escapeLogText(fileName);
    std::fprintf(h->logFile, "%s\nImporting from ZELK file (%s)\n", name.c_str(), now);
    admin->logf("IMPORTING FROM ZELK FILE [%s]", name.c_str());
    // Every line's change in one transaction, committed at the end.
    h->work = std::make_unique<TovoTransaction>(admin->session);
    int beginErr = 0;
    if (h->work->begin(beginErr)) h->work.reset();
    return h.release();
}

bool TovoPersonImport::readLine(ImportPersonsHandle* h, std::string& line)
{
    line.clear();
    int c;
    while ((c = getc_unlocked(h->inputFile)) != EOF) {
        if (line.size() < TOVO_ZELK_MAX_LINE) line += char(c);
        if (c == '\n') break;
    }
    return !line.empty();
}

bool TovoPersonImport::run(ImportPersonsHandle* h)
{
    if (!h || !h->inputFile) return false;
    h->message[0] = 0;
    if (h->outcomes.empty()) handleBlock(h);
    if (h->outcomes.empty()) return false;
    Outcome out = h->outcomes.front();
    h->outcomes.pop_front();
    ++h->lineNr;
    if (out.message[0]) {
        std::string text = std::string("line ") + std::to_string(h->lineNr) + ": " + out.message;
        if (!out.person.empty()) text += " for " + out.person;
        copyField(h->message, text.c_str(), sizeof h->message);
        std::fprintf(h->logFile, "%s\n", escapeLogText(h->message).c_str());
    }
    if (out.counter) ++*out.counter;
    if (out.refused) ++h->invalid;
    return true;
}

void TovoPersonImport::handleBlock(ImportPersonsHandle* h)
{
    std::vector<std::string> lines;
    std::string line;
    while (lines.size() < BLOCK_LINES) {
        if (!h->readAhead.empty()) {
            lines.push_back(std::move(h->readAhead.front()));
            h->readAhead.pop_front();
        } else if (readLine(h, line)) {
            lines.push_back(line);
        } else {
            break;
        }
    }
    if (lines.empty()) return;

    // The numbers and person ids the lines may name (a few more do no harm).
    TovoPersonSessionControl* control = h->admin->owner->person;
    std::vector<std::string> numbers;
    std::vector<long long> ids;
    for (const std::string& text : lines) {
        std::string copy(text.c_str());
        char* f[TOVO_ZELK_MAX_FIELDS] = {};
        int count = 0;
        splitIntoFields(copy.data(), f, count);
        if (count <= Z_NATREFNR || count > TOVO_ZELK_MAX_FIELDS) continue;
        if (std::strlen(f[Z_NATREFNR]) <= 7) numbers.push_back(f[Z_NATREFNR]);
        long long id = 0;
        if (count > Z_SKATERID && f[Z_SKATERID][0] && parseRecordId(f[Z_SKATERID] + 1, id)) ids.push_back(id);
    }

    std::vector<Outcome> done;
    std::vector<TovoPersonSessionControl::BulkPerson> found;
    TovoTransaction block(h->admin->session);
    int err = 0;
    bool whole = !control->readPersons(numbers, ids, 2, found, err) && !block.begin(err);
    size_t handled = lines.size();
    if (whole) {
        BlockPersons persons(control, std::move(found));
        for (handled = 0; handled < lines.size(); ++handled) {
            Outcome out;
            handleText(h, persons, lines[handled], out);
            if (persons.blocked()) break;
            done.push_back(out);
        }
        if (persons.store(err) || block.commit(err)) {
            block.rollback();
            whole = false;
        }
    }
    // The lines from the one that ended the block on wait for the next block.
    for (size_t i = lines.size(); i-- > handled;) h->readAhead.push_front(std::move(lines[i]));
    if (!whole) {
        // The block could not be read or stored as a whole: line by line, where the single
        // operations tell each line's fault.
        done.clear();
        DirectPersons persons(control);
        for (size_t i = 0; i < handled; ++i) {
            Outcome out;
            handleText(h, persons, lines[i], out);
            done.push_back(out);
        }
    }
    h->outcomes.insert(h->outcomes.end(), done.begin(), done.end());
}

void TovoPersonImport::handleText(ImportPersonsHandle* h, Persons& persons, std::string line, Outcome& out)
{
    if (line.size() >= TOVO_ZELK_MAX_LINE) {
        setMessage(out, "LINE TOO LONG (more than %zu characters)", TOVO_ZELK_MAX_LINE - 1);
        out.refused = true;
        return;
    }
    // Zero bytes end the line's text, as a text file gives them.
    line.resize(strlen(line.c_str()));
    char* fields[TOVO_ZELK_MAX_FIELDS] = {};
    int count = 0;
    splitIntoFields(line.data(), fields, count);
    handleLine(h, persons, fields, count, out);
}

void TovoPersonImport::handleLine(ImportPersonsHandle* h, Persons& store, char** f, int count, Outcome& out)
{
    out.refused = true;
    bool& refused = out.refused;
    std::string& person = out.person;
    TovoSessionControl* owner = h->admin->owner;
    TovoPersonSessionControl* persons = owner->person;
    if (count < 21 || count > Z_FIELDS) {
        setMessage(out, "WRONG NUMBER OF FIELDS (%i), EPXECTED %i", count, Z_FIELDS);
        return;
    }
    char natRefNr[TOVO_HANDLE_SIZE] = {};
    copyField(natRefNr, f[Z_NATREFNR]);
    if (std::strlen(f[Z_NATREFNR]) > 7 || !persons->natRefNoValid(natRefNr)) {
        setMessage(out, "INVALID NATIONAL REF. NR (%s)", f[Z_NATREFNR]);
        return;
    }

    // Find the person: by the person id of the last field, else by number.
    PersonDataRec rec{}, pristine{};
    char handle[TOVO_HANDLE_SIZE] = {};
    bool found = false;
    bool byId = count >= Z_FIELDS && f[Z_SKATERID][0];
    int err = 0;
    if (byId) {
        long long id = 0;
        if (!parseRecordId(f[Z_SKATERID] + 1, id) || id == 0) {
            setMessage(out, "INVALID SKATER ID (%s)", f[Z_SKATERID]);
            return;
        }
        copyField(handle, f[Z_SKATERID] + 1);
        found = !store.read(&rec, handle, err);
        if (!found && err != TOVO_ERR_PERSON_NOT_FOUND) {
            setMessage(out, "CANNOT READ PERSON (%i)", err);
            return;
        }
    } else if (!store.findNumber(handle, natRefNr, err)) {
        found = !store.read(&rec, handle, err);
        if (!found) {
            setMessage(out, "CANNOT READ PERSON (%i)", err);
            return;
        }
    } else if (err == TOVO_ERR_PERSON_DEACTIVATED) {
        setMessage(out, "NATIONAL REF. NR (%s:%s,%s,%s) BLOCKED AS DELETED, SKIPPING", f[Z_NATREFNR], f[Z_LASTNAME],
                   f[Z_FIRSTNAME], f[Z_DATEOFBIRTH]);
        refused = false;   // left, not counted as invalid
        return;
    } else if (err != TOVO_ERR_PERSON_NOT_FOUND) {
        setMessage(out, "CANNOT READ PERSON (%i)", err);
        return;
    } else {
        handle[0] = 0;
    }
    if (!found) rec = PersonDataRec{};
    pristine = rec;

    take(rec.prsLicenceNr, f[Z_LICENCENR], 9);
    take(rec.prsPreFix, f[Z_PREFIX], 10);
    take(rec.prsLastName, f[Z_LASTNAME], 25);
    if (f[Z_FIRSTNAME][0]) take(rec.prsFirstName, f[Z_FIRSTNAME], 15);
    take(rec.prsAddress, f[Z_ADDRESS], 35);
    take(rec.prsZipCode, f[Z_ZIPCODE], 7);
    take(rec.prsCity, f[Z_CITY], 30);
    if (f[Z_TELEPHONE][0]) take(rec.prsTelephone1, f[Z_TELEPHONE], 20);
    take(rec.prsMobilePhone, f[Z_MOBILEPHONE], 15);
    take(rec.prsEmail, f[Z_EMAIL], 40);
    take(rec.prsNatRefNr, f[Z_NATREFNR], 7);
    int oldSeasonCode = rec.prsSeasonCode;
    rec.prsSeasonCode = std::atoi(f[Z_SEASONCODE]);
    convertFrom_WRDN_oormerk(rec.prsDisciplines, f[Z_OORMERK]);
    person = std::string("(") + rec.prsNatRefNr + ":" + rec.prsLastName + "," + rec.prsFirstName + "," +
             f[Z_DATEOFBIRTH] + ")";

    TovoInstanceInfoStruct* info = owner->getDB();
    if (!persons->isNatRefNoZZ(natRefNr)) {
        std::string rink = lookUp(h, std::string("rink:") + f[Z_ICERINK], [&](char* out) {
            int e = 0;
            return owner->icerink->getHandleFromCode(out, f[Z_ICERINK], e);
        });
        if (rink.empty()) {
            setMessage(out, "NON-EXISTING ICERINK (%s)", f[Z_ICERINK]);
            return;
        }
        copyField(rec.prsIceRinkID, rink.c_str());
    } else {
        copyField(rec.prsIceRinkID, info ? info->ownIcerinkID : "");
    }
    if (std::strcmp(f[Z_CLUBNR], "-1") != 0) {
        std::string club = lookUp(h, std::string("club:") + f[Z_CLUBNR], [&](char* out) {
            int e = 0;
            return owner->club->getHandleFromNr(out, std::atoi(f[Z_CLUBNR]), e);
        });
        if (club.empty()) {
            setMessage(out, "NON-EXISTING CLUB (%s)", f[Z_CLUBNR]);
            return;
        }
        copyField(rec.prsClubID, club.c_str());
    } else {
        rec.prsClubID[0] = 0;
    }
    auto country = [&](const char* code) {
        return lookUp(h, std::string("country:") + code, [&](char* out) {
            int e = 0;
            char text[TOVO_HANDLE_SIZE] = {};
            copyField(text, code);
            return owner->country->getHandleFromCode(out, text, e);
        });
    };
    if (noHandle(rec.prsCountryID)) {
        std::string handleOf = country(f[Z_COUNTRY]);
        if (handleOf.empty()) {
            setMessage(out, "NON-EXISTING COUNTRY (%s)", f[Z_COUNTRY]);
            return;
        }
        copyField(rec.prsCountryID, handleOf.c_str());
    }
    if (noHandle(rec.prsNationalityID)) {
        std::string handleOf = country(f[Z_NATIONALITY]);
        if (handleOf.empty()) {
            setMessage(out, "NON-EXISTING NATIONALITY (%s)", f[Z_NATIONALITY]);
            return;
        }
        copyField(rec.prsNationalityID, handleOf.c_str());
    }
    std::string area = lookUp(h, std::string("area:") + f[Z_AREANR], [&](char* out) {
        int e = 0;
        return owner->area->getHandleFromNr(out, std::atoi(f[Z_AREANR]), e);
    });
    if (area.empty()) {
        setMessage(out, "NON-EXISTING AREANR. (%s)", f[Z_AREANR]);
        return;
    }
    copyField(rec.prsAreaID, area.c_str());

    bool male = f[Z_GENDER][0] != 'F';
    if (!found)
        rec.prsGender = male;
    else if (rec.prsGender != male)
        setMessage(out, "WARNING: Difference in Gender (found '%s', not modified).", f[Z_GENDER]);

    rec.prsDateOfBirth = TovoResultSet::strToDate(f[Z_DATEOFBIRTH], 2);
    int age = persons->getAgeFromBirthDate(rec.prsDateOfBirth);
    if (age < 2 || age > 150) {
        setMessage(out, "INVALID AGE (%i years, born on %s)", age, f[Z_DATEOFBIRTH]);
        return;
    }
    if (!rec.prsCategoryOverride) {
        std::string key = std::string("category:") + (rec.prsGender ? "M" : "F") + std::to_string(age);
        std::string category = lookUp(h, key, [&](char* out) {
            int e = 0;
            return owner->category->getHandleFromGenderAge(out, rec.prsGender ? GENDER_MALE : GENDER_FEMALE, age, e);
        });
        if (category.empty()) {
            setMessage(out, "UNABLE TO FIND AGE CATEGORY (%s,%i))", f[Z_GENDER], age);
            return;
        }
        copyField(rec.prsLBCategoryID, category.c_str());
    }

    if (count >= 22 && f[Z_DISPLAYNAME][0]) take(rec.prsDisplayName, f[Z_DISPLAYNAME], 16);
    if (!rec.prsInitials[0]) {
        if (rec.prsFirstName[0]) {
            rec.prsInitials[0] = rec.prsFirstName[0];
            rec.prsInitials[1] = '.';
            rec.prsInitials[2] = 0;
        }
    } else if (!rec.prsFirstName[0]) {
        take(rec.prsFirstName, rec.prsInitials, sizeof rec.prsInitials - 1);
    }
    if (!rec.prsDisplayName[0]) persons->deriveDefaultScoreBoardName(rec.prsDisplayName, &rec);

    // Store; a refused write counts as invalid, not as done.
    bool failed = false;
    int* counter = nullptr;
    err = 0;
    if (!found) {
        // A new person without an id of the file gets a new record ID.
        if (!byId) handle[0] = 0;
        counter = &h->added;
        failed = store.create(handle, &rec, err);
    } else if (persons->isDataRecChanged(&rec, &pristine)) {
        counter = oldSeasonCode == rec.prsSeasonCode ? &h->edited : &h->updated;
        failed = store.modify(handle, &rec, err);
    }
    if (failed) {
        setMessage(out, "CANNOT STORE PERSON (%i)", err);
        return;
    }
    out.counter = counter;
    refused = false;
}

void TovoPersonImport::done(ImportPersonsHandle* h)
{
    if (!h) return;
    int err = 0;
    bool stored = !h->work || !h->work->commit(err);
    h->work.reset();
    char summary[200];
    std::snprintf(summary, sizeof summary, "%i added, %i edited, %i updated, %i invalid.", h->added, h->edited,
                  h->updated, h->invalid);
    if (!stored) {
        h->admin->logf("    IMPORT FAILED (%i), nothing stored: %s", err, summary);
    } else {
        h->admin->logf("    %s", summary);
    }
    if (h->inputFile) std::fclose(h->inputFile);
    h->inputFile = nullptr;
    if (h->logFile) {
        std::fprintf(h->logFile, "\n\n-------------------------------------------\nIMPORT COMPLETED.\n");
        if (!stored) std::fprintf(h->logFile, "IMPORT FAILED (%i), nothing stored.\n", err);
        std::fprintf(h->logFile, "results: %s\n", summary);
        if (h->invalid > 0) std::fprintf(h->logFile, "found %i invalid records.", h->invalid);
        std::fclose(h->logFile);
        h->logFile = nullptr;
    }
    delete h;
}
