/*
 * Keeps report selections and batches in two text files, and steps through them for the report
 * runs. A selection is one line of tab-separated fields that begins with its number;
 * setupSelection writes these fields in the order in which getSelection reads them back. Each file
 * operation loads the whole file into a Lines, and saving changes that list and writes it back
 * whole. reportSelection and reportBatch are made to be called again and again: a call that
 * returns true has loaded one selection, and the next call runs it before it loads another. What
 * they remember between calls lies in the caller's GlobRepInput (currentSelection and the range
 * fields), so the caller must pass the same one each time.
 */
#include "files/TovoGlobRepSelections.h"

#include "db/TovoCodes.h"
#include "db/TovoHelpers.h"
#include "db/TovoLog.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "platform/InstallRoot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

// handleCode takes its array by reference with exactly this size, so a handle field of another
// size does not compile. getListFieldHandle gets a bare pointer and relies on the size without
// such a check.
constexpr int HANDLE_SIZE = 80;

// A number at the start of a text: blanks, an optional sign, decimal digits; 0 without digits.
int readNumber(const char* p, const char* end)
{
    while (p < end && *p == ' ') ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    // The value is held one above INT_MAX at most, so no run of digits can overflow it. That one
    // extra step is needed for the negative end: "-2147483648" reads as INT_MIN, while
    // "2147483648" is cut to INT_MAX below.
    long long value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        value = std::min(value * 10 + (*p - '0'), (long long)INT_MAX + 1);
    value = negative ? -value : std::min(value, (long long)INT_MAX);
    return (int)std::max(value, (long long)INT_MIN);
}

// The text of a fixed field, never read beyond it.
template <size_t N> std::string fixedText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

// A handle (decimal record ID, "" for none) as base-128 number text; no record (and a handle
// that is no record ID) gives "!".
std::string handleCode(const char (&handle)[HANDLE_SIZE])
{
    char code[TOVO_BASE128_SIZE];
    // A negative ID is raised to 0, which getListFieldHandle reads back as the empty handle.
    encodeBase128Number(code, std::max(handleRecordId(fixedText(handle)), 0LL));
    return code;
}

// Tab, CR and LF separate fields and lines, so a text that holds one would shift the fields behind
// it or split its line. The cast matters where char is signed: without it the bytes of accented
// letters would be negative and count as control bytes.
bool holdsControlByte(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return (unsigned char)c < ' '; });
}

} // namespace

// ---------------------------------------------------------------------------------------
// Lines

const char* TovoGlobRepSelections::Lines::end(int line) const
{
    size_t next = line + 1 < count() ? starts[line + 1] : text.size();
    return text.data() + next - 2;
}

// Must run after each change of text, because starts holds offsets into it. The text must be empty
// or end in CR LF: otherwise find gives npos, adding 2 wraps to 1, and the loop starts over from
// there.
void TovoGlobRepSelections::Lines::split()
{
    starts.clear();
    for (size_t pos = 0; pos < text.size(); pos = text.find("\r\n", pos) + 2) starts.push_back(pos);
}

// True means the list was read, the reverse of writeSelList, where true means failure. An empty
// file gives a list of no lines.
bool TovoGlobRepSelections::readSelList(const std::string& path, Lines& lines)
{
    lines = Lines();
    char* data = nullptr;
    int size = 0, err = 0;
    if (readWholeFile(path.c_str(), &data, &size, err)) return false;
    std::unique_ptr<char[]> owned(data);
    // Every line gets its CR LF: a last line without one, so that a line put behind it stays
    // a line, and a line that an editor here ended with LF alone, so that replacing one
    // selection does not take the lines after it along. No line the system writes holds an LF.
    for (const char *p = data, *end = data + size; p < end;) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
        const char* stop = lf ? lf : end;
        // A CR is dropped only in front of an LF, so "ab\r\n" and "ab\n" both become "ab" with one
        // CR LF. The test stop > p keeps a blank line at the very start from looking at the byte
        // before the data.
        lines.text.append(p, stop - (lf && stop > p && stop[-1] == '\r' ? 1 : 0) - p);
        lines.text += "\r\n";
        p = lf ? lf + 1 : end;
    }
    lines.split();
    return true;
}

// Puts line in front of the line at index, or in its place with replace; an index equal to count()
// appends. The new line must bring its own CR LF. Pointers taken from begin() or end() before the
// call are no longer valid after it.
void TovoGlobRepSelections::insertSelInList(Lines& lines, int index, bool replace, const std::string& line)
{
    size_t at = index < lines.count() ? lines.starts[index] : lines.text.size();
    // end() leaves out the CR LF, so 2 is added to take the separator away with the line.
    if (replace && index < lines.count()) lines.text.erase(at, lines.end(index) + 2 - lines.begin(index));
    lines.text.insert(at, line);
    lines.split();
}

bool TovoGlobRepSelections::locateSelection(int& wanted, int& found, int& index, const Lines& lines)
{
    index = lines.count();
    if (wanted < 1) {
        // The next free number is one above the highest: a blank line or a line out of order
        // that a hand edit left at the end must not hand out a number in use.
        int highest = 0;
        for (int i = 0; i < lines.count(); ++i)
            highest = std::max(highest, readNumber(lines.begin(i), lines.end(i)));
        wanted = highest == INT_MAX ? INT_MAX : highest + 1;
        return false;
    }
    for (int i = 0; i < lines.count(); ++i) {
        int number = readNumber(lines.begin(i), lines.end(i));
        if (number >= wanted) {
            index = i;
            found = number;
            return number == wanted;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Fields of a line

bool TovoGlobRepSelections::getListField(const char*& cursor, const char* end, char* field, int size)
{
    // A field ends at the first byte below a blank. The cursor moves behind that separator even
    // when the copy is cut to size - 1, so a text that is too long does not shift the fields after
    // it. The result is true for the last field: in "12\tab" the first call gives "12" and false,
    // the second "ab" and true.
    const char* p = cursor;
    while (p < end && (unsigned char)*p >= ' ') ++p;
    if (field && size > 0) {
        size_t n = std::min<size_t>(p - cursor, size - 1);
        std::memcpy(field, cursor, n);
        field[n] = 0;
    }
    bool ended = p >= end || *p == '\r' || *p == '\n';
    cursor = p < end ? p + 1 : p;
    return ended;
}

bool TovoGlobRepSelections::getListField(const char*& cursor, const char* end, int& value)
{
    const char* start = cursor;
    bool ended = getListField(cursor, end, nullptr, 0);
    // The cursor may already be one byte past the separator, but readNumber stops there by itself.
    // An empty field reads as 0.
    value = readNumber(start, cursor);
    return ended;
}

bool TovoGlobRepSelections::getListFieldHandle(const char*& cursor, const char* end, char* handle)
{
    const char* start = cursor;
    bool ended = getListField(cursor, end, nullptr, 0);
    const char* p = start;
    // Decoding moves p, a copy, so the cursor stays at the next field whatever the code holds.
    long long value = decodeBase128Number(&p, cursor);
    if (value > 0)
        std::snprintf(handle, HANDLE_SIZE, "%lld", value);
    else
        handle[0] = 0;
    return ended;
}

// The order of the fields is the file format and must stay in step with getSelection. A new field
// can only go at the end, or lines already stored would be read shifted. The texts are written as
// they are, so saveSelection must have refused control bytes before this is called.
std::string TovoGlobRepSelections::setupSelection(int number, const char* name, const char* templatePath,
                                                  const char* viewerPath, const char* outputName,
                                                  const GlobRepInput& s)
{
    std::string line = std::to_string(number);
    auto add = [&line](const std::string& field) { line += '\t'; line += field; };
    auto num = [&add](long long value) { add(std::to_string(value)); };
    add(name ? name : "");
    add(templatePath ? templatePath : "");
    add(viewerPath ? viewerPath : "");
    add(outputName ? outputName : "");
    add(fixedText(s.region));
    add(fixedText(s.fromName));
    add(fixedText(s.toName));
    add(fixedText(s.fromReference));
    add(fixedText(s.toReference));
    add(fixedText(s.fromCategory));
    add(fixedText(s.toCategory));
    num(s.maximumCount);
    num(s.maximumPoints);
    for (int d : s.distances) num(d);
    num(s.grouping);
    num(s.timeType);
    num(s.maximumTime);
    add(handleCode(s.rink));
    add(handleCode(s.club));
    add(handleCode(s.area));
    num(s.optionalField);
    add(fixedText(s.categories));
    add(fixedText(s.rinks));
    num(s.electronicOnly ? 1 : 0);
    num(s.continent);
    add(handleCode(s.nationality));
    // Without a date range both fields are written empty. They read back as 0, which leaves
    // dateRange false.
    add(s.dateRange ? std::to_string(s.fromDay) : "");
    add(s.dateRange ? std::to_string(s.toDay) : "");
    return line + "\r\n";
}

int TovoGlobRepSelections::getSelection(const char* begin, const char* end, char* templatePath,
                                        char* viewerPath, char* outputName, char* selectionName,
                                        GlobRepInput* s)
{
    // A line cut short by a hand edit reads its missing fields as empty.
    const char* p = begin;
    // Once the last field is read this stays true, and the three helpers below then give empty
    // texts and zeros without moving p. Each text buffer must have the size that is passed for it,
    // since the field is cut to that size.
    bool ended = false;
    auto text = [&](char* field, int size) {
        if (ended) field[0] = 0;
        else ended = getListField(p, end, field, size);
    };
    auto number = [&]() {
        int value = 0;
        if (!ended) ended = getListField(p, end, value);
        return value;
    };
    auto handle = [&](char* field) {
        if (ended) field[0] = 0;
        else ended = getListFieldHandle(p, end, field);
    };
    int selectionNumber = number();
    text(selectionName, TOVO_SELECTION_NAME_SIZE);
    text(templatePath, TOVO_SELECTION_PATH_SIZE);
    text(viewerPath, TOVO_SELECTION_PATH_SIZE);
    text(outputName, TOVO_SELECTION_PATH_SIZE);
    text(s->region, sizeof s->region);
    text(s->fromName, sizeof s->fromName);
    text(s->toName, sizeof s->toName);
    text(s->fromReference, sizeof s->fromReference);
    text(s->toReference, sizeof s->toReference);
    text(s->fromCategory, sizeof s->fromCategory);
    text(s->toCategory, sizeof s->toCategory);
    s->maximumCount = number();
    s->maximumPoints = number();
    for (int& d : s->distances) d = number();
    s->grouping = number();
    s->timeType = (unsigned char)number();
    s->maximumTime = number();
    handle(s->rink);
    handle(s->club);
    handle(s->area);
    s->optionalField = number();
    text(s->categories, sizeof s->categories);
    text(s->rinks, sizeof s->rinks);
    s->electronicOnly = number() != 0;
    s->continent = number();
    handle(s->nationality);
    // The competition is not part of a stored line, so it is cleared rather than left over from an
    // earlier selection.
    s->competition[0] = 0;
    // Lines written before the date fields existed end here.
    bool fromDay = false, toDay = false;
    if (!ended) {
        // The two initialisers run from left to right, so the first field goes to from and the
        // second to to.
        int from = number(), to = number();
        // A day that is missing or not positive leaves the old value in place. The range counts
        // only when both days were read.
        if ((fromDay = from > 0)) s->fromDay = from;
        if ((toDay = to > 0)) s->toDay = to;
    }
    s->dateRange = fromDay && toDay;
    return selectionNumber;
}

// A batch is a line with its number and first range, followed by lines that begin with a tab and
// hold one more range each. "5\t10\t20" and then "\t30\t40" give the ranges 10 to 20 and 30 to 40,
// and the result is 10, the first start. An unknown batch gives -1.
int TovoGlobRepSelections::getBatchRanges(const Lines& lines, int batchNumber, GlobRepInput* s)
{
    s->rangeCount = 0;
    s->currentRange = 0;
    auto readRange = [s](const char* p, const char* end) {
        int first = 0, last = 0;
        // A range with no last number keeps 0 there. Every selection found is above that, so
        // reportSelection loads nothing for it.
        if (!getListField(p, end, first)) getListField(p, end, last);
        s->rangeStarts[s->rangeCount] = first;
        s->rangeEnds[s->rangeCount] = last;
        ++s->rangeCount;
    };
    for (int i = 0; i < lines.count(); ++i) {
        const char* p = lines.begin(i);
        const char* end = lines.end(i);
        if (p < end && *p == '\t') continue;
        int number = 0;
        bool ended = getListField(p, end, number);
        if (number != batchNumber) continue;
        // A batch line that ends after its number gives the range 0 to 0; the returned 0 makes
        // reportBatch stop.
        readRange(ended ? end : p, end);
        // The batch ends at a blank line or at one that does not begin with a tab. Ranges beyond
        // TOVO_BATCH_RANGES are ignored, as the arrays have no room for them.
        for (int j = i + 1; j < lines.count() && s->rangeCount < TOVO_BATCH_RANGES; ++j) {
            if (lines.begin(j) >= lines.end(j) || *lines.begin(j) != '\t') break;
            readRange(lines.begin(j) + 1, lines.end(j));
        }
        return s->rangeStarts[0];
    }
    return -1;
}

// ---------------------------------------------------------------------------------------
// Files

TovoGlobRepSelections::TovoGlobRepSelections(TovoBatchReportRun run, TovoReportMessage message,
                                             std::string folder)
    : run_(std::move(run)), message_(std::move(message)), folder_(std::move(folder))
{
}

// A folder given to the constructor takes the place of the installation's batch folder.
std::string TovoGlobRepSelections::selectionsPath() const
{
    return (folder_.empty() ? platform::rootPath("batch") : folder_) + "/selects.txt";
}

std::string TovoGlobRepSelections::batchPath() const
{
    return (folder_.empty() ? platform::rootPath("batch") : folder_) + "/batch.txt";
}

// True means failure, and only then is err set.
bool TovoGlobRepSelections::writeSelList(const Lines& lines, int& err) const
{
    // Written under a temporary name and renamed, so the file is whole or as it was.
    std::string path = selectionsPath();
    std::string folder = platform::dirName(path);
    struct stat old;
    bool exists = ::stat(path.c_str(), &old) == 0;
    // Renaming needs write permission on the folder only and would replace a read-only file too,
    // so a write-protected list is refused here.
    if ((exists && ::access(path.c_str(), W_OK) != 0) ||
        (!fileExists(folder.c_str()) && !platform::makeDirectories(folder))) {
        err = TOVO_ERR_FILE;
        return true;
    }
    // The temporary file lies in the same folder because a rename replaces the target in one step
    // only within one file system.
    std::string temporary = path + ".XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        err = TOVO_ERR_FILE;
        return true;
    }
    const char* p = lines.text.data();
    size_t left = lines.text.size();
    bool ok = true;
    // write may take fewer bytes than asked, so it goes on with the rest; a result of 0 or less
    // ends it as a failure.
    while (ok && left > 0) {
        ssize_t n = ::write(fd, p, left);
        ok = n > 0;
        if (ok) p += n, left -= (size_t)n;
    }
    // mkstemp makes a file that only its owner can read, so the old file's mode, or 0644 for a new
    // one, is set here. The sync comes before the rename so that after a crash the name does not
    // stand for data that never reached the disk.
    ok = ok && ::fchmod(fd, exists ? (old.st_mode & 07777) : 0644) == 0 && ::fsync(fd) == 0;
    // close stands first so that the descriptor is closed even after an earlier failure.
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        err = TOVO_ERR_FILE;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Operations

bool TovoGlobRepSelections::saveSelection(const char* templatePath, const char* viewerPath,
                                          const char* outputName, int& selectionNumber,
                                          const char* selectionName, const GlobRepInput* selection,
                                          int& err)
{
    // True means failure. The texts are checked before the file is touched, so a refused selection
    // changes nothing.
    err = 0;
    for (const char* text : {templatePath, viewerPath, outputName, selectionName}) {
        if (text && holdsControlByte(text)) {
            err = TOVO_ERR_SELECTION_TEXT;
            return true;
        }
    }
    const GlobRepInput& s = *selection;
    for (const std::string& text : {fixedText(s.region), fixedText(s.fromName), fixedText(s.toName),
                                    fixedText(s.fromReference), fixedText(s.toReference),
                                    fixedText(s.fromCategory), fixedText(s.toCategory),
                                    fixedText(s.categories), fixedText(s.rinks)}) {
        if (holdsControlByte(text)) {
            err = TOVO_ERR_SELECTION_TEXT;
            return true;
        }
    }
    Lines lines;
    // A missing file is an empty list; one that is there but cannot be read is not
    // overwritten.
    if (!readSelList(selectionsPath(), lines) && ::access(selectionsPath().c_str(), F_OK) == 0) {
        err = TOVO_ERR_FILE;
        return true;
    }
    int found = 0, index = 0;
    // This must come before setupSelection, because it replaces a selectionNumber below 1 with the
    // next free number, which then goes into the line. The caller gets that number even if the
    // write fails.
    bool replace = locateSelection(selectionNumber, found, index, lines);
    insertSelInList(lines, index, replace,
                    setupSelection(selectionNumber, selectionName, templatePath, viewerPath,
                                   outputName, s));
    return writeSelList(lines, err);
}

bool TovoGlobRepSelections::readSelection(char* templatePath, char* viewerPath, char* outputName,
                                          int selectionNumber, char* selectionName,
                                          GlobRepInput* selection)
{
    Lines lines;
    if (!readSelList(selectionsPath(), lines)) return false;
    int found = 0, index = 0;
    // Numbers below 1 are turned away first, since locateSelection would take them as a request
    // for a free number. When the result is false the caller's buffers are untouched.
    if (selectionNumber < 1 || !locateSelection(selectionNumber, found, index, lines)) return false;
    getSelection(lines.begin(index), lines.end(index), templatePath, viewerPath, outputName,
                 selectionName, selection);
    return true;
}

bool TovoGlobRepSelections::reportSelection(char* templatePath, char* viewerPath, char* outputName,
                                            int& selectionNumber, int lastNumber, char* selectionName,
                                            GlobRepInput* selection, int& err)
{
    // With selections 1, 3 and 7 and the range 1 to 5, the first call loads 1, the second runs 1
    // and loads 3, and the third runs 3, meets 7 and returns false. False also stands for a failed
    // run. The path buffers must still hold the loaded selection when the next call comes, because
    // the run uses them before they are filled again.
    err = 0;
    Lines lines;
    if (!readSelList(selectionsPath(), lines)) {
        err = TOVO_ERR_FILE;
        showMessage("Error in retrieving selections", "No selections are defined", TOVO_MESSAGE_PLAIN);
        return false;
    }
    int wanted = selectionNumber;
    if (selection->currentSelection > 0) {
        int code = 0;
        if (!run_ || run_(templatePath, viewerPath, outputName, selection, code)) {
            err = code;
            char text[TOVO_SELECTION_PATH_SIZE + 64];
            if (code == 2001) {
                std::snprintf(text, sizeof text, "Report failed, cannot open template %s", templatePath);
                showMessage(text, "Error in batch processing", TOVO_MESSAGE_STOP);
            } else if (code == 2002) {
                // The fault text can be of any length, so this message is built as a string and
                // not in the fixed buffer. Without a fault text the output name is shown instead.
                const std::string fault = fault_ ? fault_() : "";
                const std::string failed = fault.empty() ? std::string("cannot create output file ") + outputName : fault;
                showMessage(("Report failed, " + failed).c_str(), "Error in batch processing", TOVO_MESSAGE_STOP);
            } else {
                showMessage("Error in batch processing", "Report failed, check logfiles and current selection",
                            TOVO_MESSAGE_STOP);
            }
            return false;
        }
        wanted = selection->currentSelection + 1;
    }
    // A number below 1 would make locateSelection look for a free number and find no line; raised
    // to 1 it starts at the lowest selection.
    wanted = std::max(wanted, 1);
    int found = 0, index = 0;
    locateSelection(wanted, found, index, lines);
    // When no number at or above wanted exists, found is still 0 and would pass the test against
    // lastNumber, so index has to be checked as well.
    if (index >= lines.count() || found > lastNumber) return false;
    getSelection(lines.begin(index), lines.end(index), templatePath, viewerPath, outputName,
                 selectionName, selection);
    selectionNumber = found;
    selection->currentSelection = found;
    return true;
}

bool TovoGlobRepSelections::reportBatch(char* templatePath, char* viewerPath, char* outputName,
                                        int batchNumber, int& selectionNumber, char* selectionName,
                                        GlobRepInput* selection)
{
    // A currentSelection below 1 starts the batch, so the caller must set it so before the first
    // call. Later calls find it above 0 and go on with the ranges already stored in the selection.
    if (selection->currentSelection < 1) {
        Lines lines;
        if (!readSelList(batchPath(), lines)) {
            showMessage("Error in retrieving batches", "No batches are defined", TOVO_MESSAGE_PLAIN);
            return false;
        }
        selectionNumber = getBatchRanges(lines, batchNumber, selection);
        if (selectionNumber < 1) return false;
    }
    int err = 0;   // the report runs show their errors themselves
    GlobRepInput& s = *selection;
    while (s.currentRange >= 0 && s.currentRange < std::min(s.rangeCount, TOVO_BATCH_RANGES)) {
        if (reportSelection(templatePath, viewerPath, outputName, selectionNumber,
                            s.rangeEnds[s.currentRange], selectionName, selection, err))
            return true;
        ++s.currentRange;
        // The ended range has already run its last loaded selection, so this makes the next range
        // load its first one without running anything before it. A failed run comes here too: the
        // rest of its range is dropped and the next range begins. After the last range the value
        // stays -1, and a further call would start the batch anew.
        s.currentSelection = -1;
        if (s.currentRange < std::min(s.rangeCount, TOVO_BATCH_RANGES))
            selectionNumber = s.rangeStarts[s.currentRange];
    }
    return false;
}

void TovoGlobRepSelections::showMessage(const char* text, const char* caption, TOVO_MESSAGE_ICON icon) const
{
    logPrintf("%s: %s", caption, text);
    if (message_) message_(text, caption, icon);
}

// ---------------------------------------------------------------------------------------
// Output names

bool TovoGlobRepSelections::setupReportName(char* dest, int size, const char* pattern,
                                            const char* folder, int number)
{
    namespace fs = std::filesystem;
    std::string path = platform::mapWindowsPath(pattern ? pattern : "");
    size_t star = path.find('*');
    std::string name = path.substr(0, star);
    if (star != std::string::npos) {
        if (folder) {
            // The batch folder is typed by the user: a relative name, and what it makes lies
            // inside the installation's reports folder.
            std::string sub = platform::mapWindowsPath(folder);
            fs::path subPath(sub);
            if (subPath.is_absolute() || subPath.has_root_name() ||
                std::any_of(subPath.begin(), subPath.end(), [](const fs::path& c) { return c == ".."; }))
                return true;
            fs::path reports = fs::path(platform::rootPath("reports")).lexically_normal();
            // The part of the pattern before the "*" is joined to the folder before the test, so
            // it too must lead into the reports folder. An empty relative path or one that begins
            // with ".." lies outside.
            fs::path made = fs::path(name + sub).lexically_normal();
            fs::path inside = made.lexically_relative(reports);
            if (inside.empty() || *inside.begin() == "..") return true;
            std::string dir = made.string();
            while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
            // The batch's reports name skaters: a folder made for them is its user's alone.
            if (!fileExists(dir.c_str()) && !platform::makePrivateDirectories(dir)) return true;
            // The test above compares names only. canonical follows symbolic links, so a link that
            // leads out of the reports folder is caught here. It needs paths that exist, which is
            // why the folder is made first.
            std::error_code ec;
            fs::path real = fs::canonical(dir, ec);
            fs::path realReports = fs::canonical(reports, ec);
            if (ec || real.lexically_relative(realReports).empty() ||
                *real.lexically_relative(realReports).begin() == "..")
                return true;
            name = dir + "/";
        }
        if (number > 0) name += std::to_string(number);
        name += path.substr(star + 1);
    }
    // The size must also hold the closing null: a buffer of 10 takes 9 characters. On failure dest
    // is unchanged, though the batch folder may already have been made.
    if (!dest || (int)name.size() >= size) return true;
    std::memcpy(dest, name.c_str(), name.size() + 1);
    return false;
}
