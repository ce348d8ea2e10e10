#include "files/TovoPersonImport.h"

#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoKernel.h"
#include "db/TovoLog.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoResultSet.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoTransaction.h"
#include "files/TovoAdminProcessControl.h"
#include "files/TovoPersonLine.h"
#include "masterdata/TovoAreaSessionControl.h"
#include "masterdata/TovoClubSessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"
#include "platform/InstallRoot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace {

using Outcome = ImportPersonsHandle::Outcome;

// Lines handled as one block: its persons read in one query (two with person ids) and its
// writes sent in one statement of each kind, so that the statements follow the blocks, not
// the lines. The bound is the memory a block holds: about 4.5 kB a line (the person as read
// and as stored, the outcome, the value row), some 45 MB for a block of this size.
constexpr size_t BLOCK_LINES = 10000;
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

FILE* openPrivate(const std::string& path)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    FILE* f = ::fdopen(fd, "w");
    if (!f) ::close(fd);
    return f;
}

} // namespace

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
    bool lapsed(const char* handle) override
    {
        int err = 0;
        return control_->deletedState(handle, err) == TOVO_PERSON_LAPSED;
    }
    bool reactivate(const char* handle, int& err) override
    {
        long long id = 0;
        // Handles come from the database as whole numbers.
        static_cast<void>(parseRecordId(handle, id));
        return control_->reactivatePersons({id}, err);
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
        // Handles come from the database as whole numbers.
        static_cast<void>(parseRecordId(handle, id));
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
        // Handles come from the database as whole numbers.
        static_cast<void>(parseRecordId(handle, id));
        const TovoPersonSessionControl::BulkPerson& before = found_[byId_.at(id)];
        if (control_->addChangedRecord(batch_, before, rec, err)) return true;
        written(handle, rec->prsNatRefNr, before.rec.prsNatRefNr);
        return false;
    }
    bool lapsed(const char* handle) override
    {
        long long id = 0;
        // Handles come from the database as whole numbers.
        static_cast<void>(parseRecordId(handle, id));
        auto it = byId_.find(id);
        return it != byId_.end() && found_[it->second].lapsed;
    }
    bool reactivate(const char* handle, int& /*err*/) override
    {
        long long id = 0;
        // Handles come from the database as whole numbers.
        static_cast<void>(parseRecordId(handle, id));
        batch_.reactivated.push_back(id);
        return false;
    }

    bool blocked() const { return blocked_; }
    // The batch stored; true when a statement was refused.
    [[nodiscard]] bool store(int& err) { return control_->storeBatch(batch_, err); }

private:
    [[nodiscard]] bool refuse(int& err)
    {
        blocked_ = true;
        err = WRITTEN_IN_BLOCK;
        return true;
    }
    void written(const char* handle, const char* number, const char* oldNumber)
    {
        long long id = 0;
        // Handles come from the database as whole numbers.
        static_cast<void>(parseRecordId(handle, id));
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
ImportPersonsHandle::~ImportPersonsHandle() = default;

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
    h->inputFile.reset(fileName ? platform::openRegularFile(fileName) : nullptr);
    if (!h->inputFile) {
        err = TOVO_ERR_FILE;   // missing, unreadable, or no regular file
        return nullptr;
    }
    h->logFile.reset(openPrivate(platform::rootPath("logs/ImportPersons.log")));
    if (!h->logFile) return nullptr;
    char now[20];
    getDateTimeText(now);
    std::string name = escapeLogText(fileName);
    std::fprintf(h->logFile.get(), "%s\nImporting from ZELK file (%s)\n", name.c_str(), now);
    admin->logf("IMPORTING FROM ZELK FILE [%s]", name.c_str());
    // Every line's change in one transaction, committed at the end.
    h->work = std::make_unique<TovoTransaction>(admin->session);
    int beginErr = 0;
    if (h->work->begin(beginErr)) h->work.reset();
    readPlaces(h.get());
    return h.release();
}

void TovoPersonImport::readPlaces(ImportPersonsHandle* h)
{
    TovoSessionControl* owner = h->admin->owner;
    // The first live one of a number, in list order, as the look-up by number finds it.
    auto whole = [&](const char* kind, int numberField, auto* control) {
        TovoResultSet* set = nullptr;
        int count = 0, err = 0;
        if (control->getList(&set, count, 0, err, nullptr, nullptr) || err != 0) {
            owner->destroyResultSet(set);
            return;   // looked up one by one then
        }
        for (int row = 0; row < count; ++row) {
            char handle[TOVO_HANDLE_SIZE] = {};
            int e = 0;
            if (control->getHandle(set, handle, row, e) || numberTextsEqual(handle, "")) continue;
            h->lookUps.emplace(std::string(kind) + ":" + numberText(set->getIntField(row, numberField)), handle);
        }
        owner->destroyResultSet(set);
        h->wholeKinds.insert(kind);
    };
    if (owner->club) whole("club", fc::clbClubNr, owner->club);
    if (owner->area) whole("area", fc::areAreaNr, owner->area);
}

bool TovoPersonImport::readLine(ImportPersonsHandle* h, std::string& line)
{
    line.clear();
    int c;
    while ((c = getc_unlocked(h->inputFile.get())) != EOF) {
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
        std::fprintf(h->logFile.get(), "%s\n", escapeLogText(h->message).c_str());
    }
    if (out.counter) ++*out.counter;
    if (out.refused) ++h->invalid;
    if (!out.renewed.empty()) h->renewed.push_back(out.renewed);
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
        // The record IDs of the new persons (the numbers not found) reserved in one go.
        std::set<std::string> known;
        for (const TovoPersonSessionControl::BulkPerson& person : found) known.insert(numberKey(person.rec.prsNatRefNr));
        int fresh = 0;
        for (const std::string& number : numbers) fresh += known.count(numberKey(number.c_str())) == 0;
        expectRecordIDs(h->admin->session, fresh);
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

bool TovoPersonImport::reindexRenewed(ImportPersonsHandle* h, int& err)
{
    // Beyond a few persons one rebuild of the whole index costs less than one per person.
    constexpr size_t ONE_BY_ONE = 100;
    TovoSeasonTimesSessionControl* times = h->admin->owner->seasonTimes;
    if (h->renewed.empty()) return false;
    if (!times) {
        err = SQL_ERR_FAILED;
        return true;
    }
    if (h->renewed.size() > ONE_BY_ONE) return times->createIndex(err, nullptr, nullptr, 0);
    for (std::string& person : h->renewed)
        if (times->createIndex(err, nullptr, person.data(), 0)) return true;
    return false;
}

void TovoPersonImport::handleText(ImportPersonsHandle* h, Persons& persons, std::string line, Outcome& out)
{
    if (line.size() >= TOVO_ZELK_MAX_LINE) {
        std::snprintf(out.message, sizeof out.message, "LINE TOO LONG (more than %zu characters)",
                      TOVO_ZELK_MAX_LINE - 1);
        out.refused = true;
        return;
    }
    // Zero bytes end the line's text, as a text file gives them.
    line.resize(strlen(line.c_str()));
    char* fields[TOVO_ZELK_MAX_FIELDS] = {};
    int count = 0;
    splitIntoFields(line.data(), fields, count);
    TovoPersonLine(*h, persons, fields, count).handle(out);
}

void TovoPersonImport::done(ImportPersonsHandle* h)
{
    if (!h) return;
    int err = 0;
    // Without the import's transaction every line is stored already; the index follows then
    // on its own.
    bool stored = h->work ? !reindexRenewed(h, err) && !h->work->commit(err) : (static_cast<void>(reindexRenewed(h, err)), true);
    h->work.reset();
    char summary[200];
    std::snprintf(summary, sizeof summary, "%i added, %i edited, %i updated, %i invalid, %i skipped.", h->added,
                  h->edited, h->updated, h->invalid, h->skipped);
    if (!stored) {
        h->admin->logf("    IMPORT FAILED (%i), nothing stored: %s", err, summary);
    } else {
        h->admin->logf("    %s", summary);
    }
    h->inputFile.reset();
    if (FILE* log = h->logFile.get()) {
        std::fprintf(log, "\n\n-------------------------------------------\nIMPORT COMPLETED.\n");
        if (!stored) std::fprintf(log, "IMPORT FAILED (%i), nothing stored.\n", err);
        std::fprintf(log, "results: %s\n", summary);
        if (h->invalid > 0) std::fprintf(log, "found %i invalid records.", h->invalid);
    }
    delete h;
}
