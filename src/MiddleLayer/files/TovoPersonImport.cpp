#include "files/TovoPersonImport.h"

#include "db/MySQLclient.h"
#include "db/SqlEngine.h"
#include "db/TovoClientSession.h"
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
#include <strings.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using Outcome = ImportPersonsHandle::Outcome;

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
        // Every handle here is a record ID: the database's, or the file's as the line checked it.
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
    // fresh: about as many new persons as the block makes, whose record IDs are reserved
    // together.
    BlockPersons(TovoClientSession* session, TovoPersonSessionControl* control,
                 TovoPersonSessionControl::FoundPersons found, int fresh)
        : session_(session), control_(control), found_(std::move(found)), fresh_(fresh)
    {
        for (size_t i = 0; i < found_.rows.size(); ++i) {
            byNumber_.emplace(numberKey(control_->bulkNumber(found_, i).c_str()), i);   // the first holder stays
            byId_.emplace(found_.rows[i].id, i);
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
        copyField(handle, std::to_string(found_.rows[it->second].id).c_str(), TOVO_HANDLE_SIZE);
        if (found_.rows[it->second].deleted) err = TOVO_ERR_PERSON_DEACTIVATED;
        return err != 0;
    }
    bool read(PersonDataRec* rec, char* handle, int& err) override
    {
        err = 0;
        long long id = 0;
        // Every handle here is a record ID: the database's, or the file's as the line checked it.
        static_cast<void>(parseRecordId(handle, id));
        if (writtenIds_.count(id)) return refuse(err);
        auto it = byId_.find(id);
        if (it == byId_.end()) {
            err = TOVO_ERR_PERSON_NOT_FOUND;
            return true;
        }
        *rec = person(it->second).rec;
        return false;
    }
    bool create(char* handle, PersonDataRec* rec, int& err) override
    {
        if (!handle[0] && fresh_ > 0) {
            // The IDs still wanted, so that the next reservation takes as many as it may.
            expectRecordIDs(session_, fresh_--);
        }
        if (control_->addNewRecord(batch_, handle, rec, err)) return true;
        written(handle, rec->prsNatRefNr, nullptr);
        return false;
    }
    bool modify(char* handle, PersonDataRec* rec, int& err) override
    {
        long long id = 0;
        // Every handle here is a record ID: the database's, or the file's as the line checked it.
        static_cast<void>(parseRecordId(handle, id));
        const TovoPersonSessionControl::BulkPerson& before = person(byId_.at(id));
        if (control_->addChangedRecord(batch_, before, rec, err)) return true;
        written(handle, rec->prsNatRefNr, before.rec.prsNatRefNr);
        return false;
    }
    bool lapsed(const char* handle) override
    {
        long long id = 0;
        // Every handle here is a record ID: the database's, or the file's as the line checked it.
        static_cast<void>(parseRecordId(handle, id));
        auto it = byId_.find(id);
        return it != byId_.end() && found_.rows[it->second].lapsed;
    }
    bool reactivate(const char* handle, int& /*err*/) override
    {
        long long id = 0;
        // Every handle here is a record ID: the database's, or the file's as the line checked it.
        static_cast<void>(parseRecordId(handle, id));
        batch_.reactivated.push_back(id);
        return false;
    }

    bool blocked() const { return blocked_; }
    // The batch stored; true when a statement was refused.
    [[nodiscard]] bool store(int& err) { return control_->storeBatch(batch_, err); }

private:
    // The person of found row i; a line reads its person and then changes it, so the last
    // one made is kept.
    const TovoPersonSessionControl::BulkPerson& person(size_t i)
    {
        if (current_ != i) {
            control_->bulkPerson(found_, i, person_);
            current_ = i;
        }
        return person_;
    }
    [[nodiscard]] bool refuse(int& err)
    {
        blocked_ = true;
        err = WRITTEN_IN_BLOCK;
        return true;
    }
    void written(const char* handle, const char* number, const char* oldNumber)
    {
        long long id = 0;
        // Every handle here is a record ID: the database's, or the file's as the line checked it.
        static_cast<void>(parseRecordId(handle, id));
        writtenIds_.insert(id);
        writtenNumbers_.insert(numberKey(number));
        if (oldNumber) writtenNumbers_.insert(numberKey(oldNumber));
    }

    TovoClientSession* session_;
    TovoPersonSessionControl* control_;
    TovoPersonSessionControl::FoundPersons found_;
    int fresh_;
    std::unordered_map<std::string, size_t> byNumber_;
    std::unordered_map<long long, size_t> byId_;
    std::unordered_set<std::string> writtenNumbers_;
    std::unordered_set<long long> writtenIds_;
    TovoPersonSessionControl::BulkPerson person_;
    size_t current_ = size_t(-1);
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
    if (!h || !h->inputFile || h->lost) return false;
    h->message[0] = 0;
    if (h->outcomes.empty()) handleBlock(h);
    if (h->outcomes.empty()) return false;
    Outcome out = h->outcomes.front();
    h->outcomes.pop_front();
    ++h->lineNr;
    if (!out.message.empty()) {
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
    // The lines are read twice: first for the numbers and person ids they name (a few more do
    // no harm), up to a line that names a key an earlier one named, which may see that
    // line's change and so begins the next block; then to be handled.
    FILE* in = h->inputFile.get();
    const long start = std::ftell(in);
    if (start < 0) return;
    TovoPersonSessionControl* control = h->admin->owner->person;
    std::vector<std::string> numbers;
    std::vector<long long> ids;
    std::unordered_set<std::string> named;
    std::unordered_set<long long> namedIds;
    size_t lines = 0;
    std::string line;
    for (long at = start; readLine(h, line); at = std::ftell(in), ++lines) {
        char* f[TOVO_ZELK_MAX_FIELDS] = {};
        int count = 0;
        splitIntoFields(line.data(), f, count);
        if (count <= Z_NATREFNR || count > TOVO_ZELK_MAX_FIELDS) continue;
        long long id = 0;
        bool byId = count > Z_SKATERID && f[Z_SKATERID][0] && parseRecordId(f[Z_SKATERID] + 1, id);
        bool number = std::strlen(f[Z_NATREFNR]) <= 7;
        if (lines > 0 && ((number && named.count(numberKey(f[Z_NATREFNR]))) || (byId && namedIds.count(id)))) {
            if (std::fseek(in, at, SEEK_SET) != 0) return;
            break;
        }
        if (number && named.insert(numberKey(f[Z_NATREFNR])).second) numbers.push_back(f[Z_NATREFNR]);
        if (byId && namedIds.insert(id).second) ids.push_back(id);
    }
    named.clear();
    namedIds.clear();
    if (lines == 0) return;

    std::vector<Outcome> done;
    TovoPersonSessionControl::FoundPersons found;
    TovoTransaction block(h->admin->session);
    int err = 0;
    // Why the block goes line by line; "" while it goes as a whole.
    std::string lineByLine;
    const auto failed = [&](const char* what) {
        lineByLine = err != 0 ? std::string(what) + " (" + numberText(err) + ")" : what;
    };
    if (std::fseek(in, start, SEEK_SET) != 0) failed("the file cannot go back to the block's first line");
    else if (control->readPersons(numbers, ids, 2, found, err)) failed("the block's persons cannot be read");
    else if (block.begin(err)) failed("the block's transaction cannot begin");
    size_t handled = 0;
    if (lineByLine.empty()) {
        // The record IDs of the new persons (the numbers not found) reserved together.
        std::unordered_set<std::string> known;
        for (size_t i = 0; i < found.rows.size(); ++i) known.insert(numberKey(control->bulkNumber(found, i).c_str()));
        int fresh = 0;
        for (const std::string& number : numbers) fresh += known.count(numberKey(number.c_str())) == 0;
        known.clear();
        numbers.clear();
        BlockPersons persons(h->admin->session, control, std::move(found), fresh);
        for (; handled < lines; ++handled) {
            const long at = std::ftell(in);
            if (!readLine(h, line)) break;
            Outcome out;
            handleText(h, persons, line, out);
            if (persons.blocked()) {
                // The line waits for the next block.
                if (std::fseek(in, at, SEEK_SET) != 0) failed("the file cannot go back to the next block's line");
                break;
            }
            if (out.message.empty()) out.person = std::string();   // shown with a remark only
            done.push_back(std::move(out));
        }
        if (lineByLine.empty()) {
            if (persons.store(err)) failed("the server refused the block's rows");
            else if (block.commit(err)) failed("the block's transaction cannot be committed");
        }
        if (!lineByLine.empty()) block.rollback();
    }
    if (!lineByLine.empty()) {
        // The block could not be read or stored as a whole: line by line, where the single
        // operations tell each line's fault. Without a server no line could be handled.
        done.clear();
        if (stopsOnLostConnection(h, true) || std::fseek(in, start, SEEK_SET) != 0) return;
        if (handled == 0) handled = lines;
        logPrintf("Person import: lines %zu to %zu one by one, %s", size_t(h->lineNr) + 1, size_t(h->lineNr) + handled,
                  lineByLine.c_str());
        DirectPersons persons(control);
        for (size_t i = 0; i < handled && readLine(h, line); ++i) {
            Outcome out;
            handleText(h, persons, line, out);
            if (out.refused && stopsOnLostConnection(h, false)) return;
            done.push_back(std::move(out));
        }
    }
    for (Outcome& out : done) h->outcomes.push_back(std::move(out));
}

bool TovoPersonImport::stopsOnLostConnection(ImportPersonsHandle* h, bool ask)
{
    MySQLConnection* connection = h->admin->session ? h->admin->session->connection() : nullptr;
    const bool lost = ask ? h->admin->owner->connectionLost() : connection && connection->isLost();
    if (lost) h->lost = true;
    return lost;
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
        out.message = "LINE TOO LONG (more than " + std::to_string(TOVO_ZELK_MAX_LINE - 1) + " characters)";
        out.refused = true;
        return;
    }
    // Zero bytes end the line's text, as a text file gives them.
    line.resize(strlen(line.c_str()));
    char* fields[TOVO_ZELK_MAX_FIELDS] = {};
    int count = 0;
    splitIntoFields(line.data(), fields, count);
    // The header line that the person export writes, and the member administration's files
    // may begin with, names no person: it is passed over, neither stored nor refused.
    if (count > Z_NATREFNR && strcasecmp(fields[0], "LICENCENR") == 0 && strcasecmp(fields[Z_NATREFNR], "NATREFNR") == 0) {
        out.refused = false;
        out.counter = &h->headers;
        return;
    }
    TovoPersonLine(*h, persons, fields, count).handle(out);
}

bool TovoPersonImport::done(ImportPersonsHandle* h, int& err)
{
    err = 0;
    if (!h) return false;
    // Without a connection there is nothing to commit: the server undid the work.
    bool stored = !h->lost;
    if (stored && h->work)
        stored = !reindexRenewed(h, err) && !h->work->commit(err);
    else if (stored) {
        // Without the import's transaction every line is stored already and stays: a rebuild
        // that fails does not undo them, and the next rebuild of the index makes those rows.
        int rebuildErr = 0;
        static_cast<void>(reindexRenewed(h, rebuildErr));
    }
    h->work.reset();
    char summary[200];
    std::snprintf(summary, sizeof summary, "%i added, %i edited, %i updated, %i invalid, %i skipped.", h->added,
                  h->edited, h->updated, h->invalid, h->skipped);
    char failure[200] = {};
    if (h->lost)
        std::snprintf(failure, sizeof failure,
                      "IMPORT FAILED (connection to the database server lost after line %i), nothing stored",
                      h->lineNr);
    else if (!stored)
        std::snprintf(failure, sizeof failure, "IMPORT FAILED (%i), nothing stored", err);
    if (!stored) {
        h->admin->logf("    %s: %s", failure, summary);
    } else {
        h->admin->logf("    %s", summary);
    }
    h->inputFile.reset();
    if (FILE* log = h->logFile.get()) {
        std::fprintf(log, "\n\n-------------------------------------------\nIMPORT COMPLETED.\n");
        if (!stored) std::fprintf(log, "%s.\n", failure);
        std::fprintf(log, "results: %s\n", summary);
        if (h->invalid > 0) std::fprintf(log, "found %i invalid records.", h->invalid);
    }
    delete h;
    // A connection that went away left no code of its own.
    if (!stored && err == 0) err = SQL_ERR_FAILED;
    return !stored;
}
