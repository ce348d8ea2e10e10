#include "files/TovoTemplateScanner.h"

#include "db/TovoExportFile.h"
#include "db/TovoHelpers.h"
#include "platform/InstallRoot.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Marker characters after the escape, "%" and the level digit.
constexpr char MARK_START = '&';
constexpr char MARK_CONDITIONAL = '?';
constexpr char MARK_TERMINATION = '+';
constexpr char MARK_SKIP = '#';
constexpr char MARK_INIT = '%';
constexpr char MARK_GROUP_OPEN = '(';
constexpr char MARK_GROUP_CLOSE = ')';
constexpr int MARKER_LENGTH = 7;     // escape, "%", digit, marker character, "]"
constexpr int SORT_WORD_ROOM = 15;   // the "]" of a header stands within 15 characters of ":"
constexpr int WIDTH_LIMIT = 1000000; // any width above the longest field text means the same

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

} // namespace

TovoTemplateScanner::TovoTemplateScanner(const TovoTemplateLanguage& language,
                                         TovoTemplateEngine& engine)
    : language_(language), engine_(engine)
{
    for (int b = 0; b < 256; ++b) caseTable_[b] = (unsigned char)b;
}

TovoTemplateScanner::~TovoTemplateScanner()
{
    releaseTemplate();
}

void TovoTemplateScanner::releaseTemplate()
{
    delete[] template_;
    template_ = nullptr;
    text_ = nullptr;
    length_ = 0;
}

void TovoTemplateScanner::startRun(int& err)
{
    err_ = &err;
    *err_ = 0;
    for (int b = 0; b < 256; ++b)
        caseTable_[b] = (unsigned char)(b >= 'a' && b <= 'z' ? b - 32 : b);
    output_.reset();
    outputFault_.clear();
    releaseTemplate();
    fill_ = 0;
    for (Level& level : levels_) level = Level();
}

bool TovoTemplateScanner::readTemplate(const char* path)
{
    releaseTemplate();
    std::string file = platform::mapWindowsPath(path ? path : "");
    int size = 0, err = 0;
    if (readWholeFile(file.c_str(), &template_, &size, err)) {
        setError(TOVO_ERR_TEMPLATE_READ);
        return true;
    }
    text_ = reinterpret_cast<const unsigned char*>(template_);
    length_ = size;
    return false;
}

void TovoTemplateScanner::useTemplate(const char* data, int size)
{
    releaseTemplate();
    size = std::max(size, 0);
    template_ = new char[size];
    if (size) std::memcpy(template_, data, size);
    text_ = reinterpret_cast<const unsigned char*>(template_);
    length_ = size;
}

bool TovoTemplateScanner::createOutput(const char* path)
{
    outputPath_ = platform::mapWindowsPath(path ? path : "");
    std::string folder = platform::dirName(outputPath_);
    // A report names skaters: the output and the folders made for it are their user's alone,
    // also when an older output of that name was not.
    // A folder that cannot be made fails the file's creation below, which reports it.
    if (!folder.empty() && !fileExists(folder.c_str())) static_cast<void>(platform::makePrivateDirectories(folder));
    output_.reset();
    if (!outputPath_.empty()) output_ = std::make_unique<TovoExportFile>(outputPath_);
    if (!output_ || !output_->isOpen()) {
        outputFailed("create", output_ ? output_->reason() : std::strerror(ENOENT));
        output_.reset();
        releaseTemplate();
        setError(TOVO_ERR_OUTPUT_CREATE);
        return true;
    }
    fill_ = 0;
    return false;
}

void TovoTemplateScanner::refuseOutput(const char* path, const char* reason)
{
    outputPath_ = path ? path : "";
    outputFailed("create", reason);
    setError(TOVO_ERR_OUTPUT_CREATE);
}

void TovoTemplateScanner::outputFailed(const char* step, const std::string& reason)
{
    outputFault_ = std::string("cannot ") + step + " output file " + outputPath_ + " (" + reason + ")";
}

bool TovoTemplateScanner::createReport()
{
    return report(0, length_);
}

bool TovoTemplateScanner::finishReport()
{
    bool failed = false;
    if (output_) {
        writeOut(nullptr, -1);
        failed = !output_->commit();
        if (failed) outputFailed("write", output_->reason());
        output_.reset();
    }
    releaseTemplate();
    if (failed) setError(TOVO_ERR_OUTPUT_CREATE);
    return failed;
}

bool TovoTemplateScanner::run(const char* templatePath, const char* outputPath, int& err)
{
    startRun(err);
    if (readTemplate(templatePath) || createOutput(outputPath)) return true;
    bool failed = createReport();
    return finishReport() || failed;
}

// ---------------------------------------------------------------------------------------
// Output

void TovoTemplateScanner::writeOut(const char* text, int length)
{
    if (!output_) return;
    // A write that fails is remembered by the file and fails its commit.
    if (length < 0) {
        if (fill_ > 0) static_cast<void>(output_->write(block_, size_t(fill_)));
        fill_ = 0;
        return;
    }
    while (fill_ + length > TOVO_TEMPLATE_BLOCK) {
        if (fill_ == 0) {
            static_cast<void>(output_->write(text, TOVO_TEMPLATE_BLOCK));
            text += TOVO_TEMPLATE_BLOCK;
            length -= TOVO_TEMPLATE_BLOCK;
        } else {
            int room = TOVO_TEMPLATE_BLOCK - fill_;
            std::memcpy(block_ + fill_, text, room);
            static_cast<void>(output_->write(block_, TOVO_TEMPLATE_BLOCK));
            fill_ = 0;
            text += room;
            length -= room;
        }
    }
    if (length > 0) std::memcpy(block_ + fill_, text, length);
    fill_ += length;
}

void TovoTemplateScanner::writeError(const char* message, int code, bool& failed)
{
    std::string text = std::string("!Error!---") + message + "---";
    writeOut(text.data(), (int)text.size());
    setError(code);
    failed = true;
}

// ---------------------------------------------------------------------------------------
// Words

// Length of word when the text at pos (before to) starts with it, else 0.
int TovoTemplateScanner::equal(int pos, int to, const char* word) const
{
    int n = (int)std::strlen(word);
    if (n == 0 || n > to - pos) return 0;
    for (int i = 0; i < n; ++i)
        if (caseTable_[text_[pos + i]] != caseTable_[(unsigned char)word[i]]) return 0;
    return n;
}

// The first word of the list that the text at pos starts with: its index and length; -1.
int TovoTemplateScanner::matchWord(int pos, int to, const char* const* words, int& length) const
{
    length = 0;
    if (!words) return -1;
    for (int i = 0; words[i][0]; ++i)
        if ((length = equal(pos, to, words[i])) > 0) return i;
    return -1;
}

// The index of the word that fills [from, to) exactly; -1 (also for an empty text).
int TovoTemplateScanner::findWhole(int from, int to, const char* const* words) const
{
    if (!words || from >= to) return -1;
    for (int i = 0; words[i][0]; ++i)
        if ((int)std::strlen(words[i]) == to - from && equal(from, to, words[i])) return i;
    return -1;
}

int TovoTemplateScanner::findSort(int kind, int from, int to) const
{
    const char* const* words = language_.sortWords ? language_.sortWords[kind] : nullptr;
    return std::max(findWhole(from, to, words), 0);
}

int TovoTemplateScanner::notMacro(int pos, int to, int& length) const
{
    return matchWord(pos, to, language_.macroNames, length);
}

// ---------------------------------------------------------------------------------------
// Scanning

bool TovoTemplateScanner::report(int from, int to)
{
    bool failed = false;
    int written = from;
    int pos = from;
    while (pos + 3 <= to) {
        // The escape holds no letter, so its first byte can be looked for as it is.
        const void* hash = std::memchr(text_ + pos, TOVO_ESCAPE_CODE[0], to - 2 - pos);
        if (!hash) break;
        pos = (int)(static_cast<const unsigned char*>(hash) - text_);
        if (!equal(pos, to, TOVO_ESCAPE_CODE)) {
            ++pos;
            continue;
        }
        writeOut(template_ + written, pos - written);
        bool constructFailed = false;
        pos = processEsc(pos + 3, to, constructFailed);
        failed |= constructFailed;
        written = pos;
    }
    writeOut(template_ + written, to - written);
    return failed;
}

int TovoTemplateScanner::processEsc(int pos, int to, bool& failed)
{
    if (language_.optionWords && pos < to && text_[pos] == '!')
        return processOption(pos + 1, to, failed);
    int length;
    int word = matchWord(pos, to, language_.varCode, length);
    if (word < 0) return pos;   // no construct: the escape alone is dropped
    if (word == 0) return processExtra(pos + 1, to, failed);
    return processFieldRef(word - 1, pos + length, to, failed);
}

int TovoTemplateScanner::processOption(int pos, int to, bool& failed)
{
    int length;
    int option = matchWord(pos, to, language_.optionWords, length);
    if (option < 0) {
        writeError("Bad enumerator", TOVO_ERR_ENUMERATOR, failed);
        return pos;
    }
    engine_.processOption(option);   // in effect even without its "]"
    int end = pos + length;
    if (end < to && text_[end] == ']') return end + 1;
    writeError("Bad terminator(])", TOVO_ERR_TERMINATOR, failed);
    return end;
}

int TovoTemplateScanner::processFieldRef(int classIndex, int pos, int to, bool& failed)
{
    if (pos >= to || text_[pos] != '(') {
        writeError("Missing ( in #%[class(field)]", TOVO_ERR_MISSING_PAREN, failed);
        return pos;
    }
    int name = pos + 1;
    const void* found = std::memchr(text_ + name, ')', to - name);
    if (!found) {
        // "(]" is passed over silently; scanning goes on after the "]".
        if (name < to && text_[name] == ']') return name + 1;
        writeError("Missing ] in #%[class(field)]", TOVO_ERR_TERMINATOR, failed);
        return name;
    }
    int close = (int)(static_cast<const unsigned char*>(found) - text_);
    const char* const* table = language_.fieldTables ? language_.fieldTables[classIndex] : nullptr;
    int field = findWhole(name, close, table);
    int end;
    if (field < 0) {
        // An unknown name writes nothing; the construct ends after the name's first character.
        setError(TOVO_ERR_ENUMERATOR);
        failed = true;
        end = name + 1;
    } else {
        end = close + 1;
        int width = 0;
        if (end < to && text_[end] >= '1' && text_[end] <= '9') {
            for (; end < to && isDigit(text_[end]); ++end)
                width = std::min(width * 10 + (text_[end] - '0'), WIDTH_LIMIT);
        }
        processField(classIndex, field, width, failed);
    }
    if (end < to && text_[end] == ']') return end + 1;
    writeError("Missing ] in #%[class(field)]", TOVO_ERR_TERMINATOR, failed);
    return end;
}

void TovoTemplateScanner::processField(int classIndex, int field, int width, bool& failed)
{
    fieldText_.clear();
    if (int code = engine_.processField(classIndex, field, fieldText_)) {
        // A negative code fails the construct without a code of its own.
        if (code > 0) setError(code);
        failed = true;
        return;
    }
    size_t n = std::min(fieldText_.find('\0'), fieldText_.size());
    n = std::min(n, (size_t)TOVO_FIELD_TEXT_MAX);
    if (width > 0) n = std::min(n, (size_t)width);
    writeOut(fieldText_.data(), (int)n);
}

int TovoTemplateScanner::processExtra(int pos, int to, bool& failed)
{
    if (pos >= to || !isDigit(text_[pos])) {
        writeError("Bad enumerator", TOVO_ERR_CONTROL_CODE, failed);
        return pos;
    }
    int level = text_[pos] - '0';
    if (pos + 1 < to && text_[pos + 1] == '%') return processLoopHeader(level, pos + 2, to, failed);
    return processMacro(level, pos + 1, to, failed);
}

int TovoTemplateScanner::processLoopHeader(int level, int pos, int to, bool& failed)
{
    int length;
    int kind = matchWord(pos, to, language_.loopClasses, length);
    if (kind < 0) {
        writeError("Unknown Class", TOVO_ERR_UNKNOWN_CLASS, failed);
        return pos;
    }
    int end = pos + length;
    int sort = 0;
    if (end < to && text_[end] == ':') {
        int word = end + 1;
        int room = std::min(SORT_WORD_ROOM, to - word);
        const void* close = room > 0 ? std::memchr(text_ + word, ']', room) : nullptr;
        if (!close) {
            writeError("Bad terminator(])", TOVO_ERR_TERMINATOR, failed);
            return word;
        }
        end = (int)(static_cast<const unsigned char*>(close) - text_);
        sort = findSort(kind, word, end);
    } else if (end >= to || text_[end] != ']') {
        writeError("Bad terminator(])", TOVO_ERR_TERMINATOR, failed);
        return end;
    }
    return reportHandleIterate(level, kind, sort, end + 1, to, failed);
}

int TovoTemplateScanner::processMacro(int level, int pos, int to, bool& failed)
{
    if (pos >= to || text_[pos] != '~') {
        writeError("Unidentified code", TOVO_ERR_UNIDENTIFIED, failed);
        return pos;
    }
    int length;
    int macro = notMacro(pos + 1, to, length);
    if (macro < 0) {
        writeError("Unknown macro", TOVO_ERR_ENUMERATOR, failed);
        return pos + 1;
    }
    int end = pos + 1 + length;
    int firstStart, firstEnd;
    if (!findParamStr(end, to, firstStart, firstEnd)) {
        writeError("Missing terminator(])", TOVO_ERR_TERMINATOR, failed);
        return end;
    }
    end = firstEnd + 1;
    int secondStart = firstStart, secondEnd = firstEnd;
    if (end < to && text_[end] == ',') {
        if (!findParamStr(end + 1, to, secondStart, secondEnd)) {
            writeError("Missing terminator(])", TOVO_ERR_TERMINATOR, failed);
            return end + 1;
        }
        end = secondEnd + 1;
    }
    // Like an option, a macro whose parameters were read is kept even without its "]".
    engine_.processMacro(macro, level,
                         std::string_view(template_ + firstStart, firstEnd - firstStart),
                         std::string_view(template_ + secondStart, secondEnd - secondStart));
    if (end < to && text_[end] == ']') return end + 1;
    writeError("Missing terminator(])", TOVO_ERR_TERMINATOR, failed);
    return end;
}

// A parameter at pos: its delimiter, the text, the same delimiter. [start, end) is the text.
bool TovoTemplateScanner::findParamStr(int pos, int to, int& start, int& end) const
{
    if (pos >= to) return false;
    start = pos + 1;
    const void* close = std::memchr(text_ + start, text_[pos], to - start);
    if (!close) return false;
    end = (int)(static_cast<const unsigned char*>(close) - text_);
    return true;
}

// ---------------------------------------------------------------------------------------
// Loops

int TovoTemplateScanner::reportHandleIterate(int level, int kind, int sort, int headerEnd, int to,
                                             bool& failed)
{
    LoopMarkers m{headerEnd, -1, -1, -1, -1, -1, -1};
    int state = 0;   // 0 before "&", 1 in the element text, 2 in the "?" text, 3 after "+"
    const unsigned char digit = (unsigned char)('0' + level);
    for (int i = headerEnd; i + MARKER_LENGTH <= to;) {
        if (!equal(i, to, TOVO_ESCAPE_CODE) || text_[i + 3] != '%' || text_[i + 4] != digit) {
            ++i;
            continue;
        }
        // Every error ends the construct at the offending marker, which is then scanned as text.
        // A header of the same level is reported as such, although its seventh character is
        // a letter of its class word and no "]".
        if (text_[i + 5] == MARK_INIT) {
            writeError("Initialization of control loop misplaced", TOVO_ERR_LOOP_INIT, failed);
            return i;
        }
        if (text_[i + 6] != ']') {
            writeError("Missing terminator(]) in control code", TOVO_ERR_CONTROL_CODE, failed);
            return i;
        }
        const char* error = nullptr;
        int code = 0;
        switch (text_[i + 5]) {
        case MARK_START:
            if (state == 0) state = 1, m.start = i;
            else error = "Start of control loop repeated", code = TOVO_ERR_LOOP_START;
            break;
        case MARK_CONDITIONAL:
            if (state == 1) state = 2, m.conditional = i;
            else error = "Conditional in control loop misplaced", code = TOVO_ERR_LOOP_CONDITIONAL;
            break;
        case MARK_TERMINATION:
            if (state == 1 || state == 2) state = 3, m.termination = i;
            else error = "Termination of control loop misplaced", code = TOVO_ERR_LOOP_TERMINATION;
            break;
        case MARK_SKIP:
            // With a "(" the ")" must stand before the skip point.
            if (state == 3 && (m.groupOpen < 0 || m.groupClose >= 0)) m.skip = i;
            else error = "Skip point of control loop misplaced", code = language_.skipPointError;
            break;
        case MARK_GROUP_OPEN:
            if (!language_.grouping) error = "Unidentified control code", code = TOVO_ERR_LOOP_MARKER;
            else if (state == 0 && m.groupOpen < 0) m.groupOpen = i;
            else error = "Start of grouping misplaced", code = TOVO_ERR_LOOP_START;
            break;
        case MARK_GROUP_CLOSE:
            if (!language_.grouping) error = "Unidentified control code", code = TOVO_ERR_LOOP_MARKER;
            else if (state == 3 && m.groupOpen >= 0 && m.groupClose < 0) m.groupClose = i;
            else error = "End of grouping misplaced", code = TOVO_ERR_LOOP_TERMINATION;
            break;
        default:
            error = "Unidentified control code", code = TOVO_ERR_LOOP_MARKER;
        }
        if (error) {
            writeError(error, code, failed);
            return i;
        }
        if (m.skip >= 0) {
            reportProcessIterate(level, kind, sort, m, failed);
            return m.skip + MARKER_LENGTH;
        }
        i += MARKER_LENGTH;
    }
    // No "#" before the range ends. The language leaves the place open: the header is
    // consumed and scanning goes on right after it, the loop's markers then showing as
    // stray codes.
    writeError("Incomplete control loop", TOVO_ERR_CONTROL_CODE, failed);
    return headerEnd;
}

void TovoTemplateScanner::reportProcessIterate(int level, int kind, int sort, const LoopMarkers& m,
                                               bool& failed)
{
    // The construct writes nothing and is consumed whole.
    if (levels_[level].running) {
        setError(TOVO_ERR_LEVEL_RUNNING);
        failed = true;
        return;
    }
    // A list that the engine holds once cannot serve a second loop inside the first.
    bool inUse = engine_.listInUse(kind);
    if (language_.singleListKinds & (1u << kind)) {
        for (const Level& other : levels_) inUse |= other.running && other.kind == kind;
    }
    if (inUse) {
        writeError("Loop of this class already running", TOVO_ERR_LEVEL_RUNNING, failed);
        return;
    }
    if (!startNewItHasElements(level, kind, sort, failed)) return;

    const bool grouped = m.groupOpen >= 0;
    const int afterTermination = m.termination + MARKER_LENGTH;
    // Inside a loop a construct that fails is written into the output and does not fail the loop.
    static_cast<void>(report(m.headerEnd, grouped ? m.groupOpen : m.start));
    if (!grouped) {
        do scanElement(levels_[level].index + 1 >= levels_[level].count, m);
        while (itHasMoreElements(level, failed));
        static_cast<void>(report(afterTermination, m.skip));
        return;
    }
    bool more = true;
    while (more) {
        Level& l = levels_[level];
        std::string key, next;
        bool keyed = engine_.groupKey(level, kind, l.index, key);
        static_cast<void>(report(m.groupOpen + MARKER_LENGTH, m.start));
        for (;;) {
            bool last = l.index + 1 >= l.count;
            if (!last && keyed) {
                next.clear();
                engine_.groupKey(level, kind, l.index + 1, next);
                last = next != key;
            }
            scanElement(last, m);
            // The group's closing text still shows its last element: it is written before
            // the next element is loaded (or the list released).
            if (last) static_cast<void>(report(afterTermination, m.groupClose));
            more = itHasMoreElements(level, failed);
            if (!more && !last) static_cast<void>(report(afterTermination, m.groupClose));
            if (!more || last) break;
        }
    }
    static_cast<void>(report(m.groupClose + MARKER_LENGTH, m.skip));
}

// The element text, or for the last element the "?" text when the loop has one. What fails
// inside the texts of a loop is written into the output but does not fail the loop.
void TovoTemplateScanner::scanElement(bool last, const LoopMarkers& m)
{
    if (last && m.conditional >= 0)
        static_cast<void>(report(m.conditional + MARKER_LENGTH, m.termination));
    else
        static_cast<void>(report(m.start + MARKER_LENGTH, m.conditional >= 0 ? m.conditional : m.termination));
}

bool TovoTemplateScanner::startNewItHasElements(int level, int kind, int sort, bool& failed)
{
    Level& l = levels_[level];
    l = Level();
    l.kind = kind;
    int count = 0;
    int code = engine_.getRecTypeList(level, kind, sort, count);
    if (code == 0 && count > 0) code = engine_.getItRecTypeRecord(level, kind, 0);
    if (code != 0 || count <= 0) {
        if (code != 0) {
            setError(code);
            failed = true;
        }
        engine_.cleanupTypeSpecific(level, kind);
        return false;
    }
    l.count = count;
    l.running = true;
    return true;
}

bool TovoTemplateScanner::itHasMoreElements(int level, bool& failed)
{
    Level& l = levels_[level];
    if (!l.running) {
        setError(TOVO_ERR_LEVEL_IDLE);
        failed = true;
        return false;
    }
    if (++l.index >= l.count) {
        stopLevel(level);
        return false;
    }
    if (int code = engine_.getItRecTypeRecord(level, l.kind, l.index)) {
        setError(code);
        failed = true;
        stopLevel(level);
        return false;
    }
    return true;
}

void TovoTemplateScanner::stopLevel(int level)
{
    levels_[level].running = false;
    engine_.cleanupTypeSpecific(level, levels_[level].kind);
}
