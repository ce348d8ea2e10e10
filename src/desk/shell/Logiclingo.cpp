/*
 * Serves the program's texts by number from tab-separated language files in the lingo folder, one
 * language at a time. The constructor finds the files and numbers them in name order, and each
 * load turns one file into parallel lists of ids, texts and comments that point into the file's
 * buffer. With plain files, the first switch to a language other than 0 also compares its ids with
 * those of a reference language and may rewrite its file, so the reference has to be loaded before
 * it. Lookups read only the language loaded last.
 */
#include "desk/shell/Logiclingo.h"

#include "desk/shell/Lingoscrambler.h"
#include "desk/shell/Utilities.h"
#include "desk/ui/AnsiText.h"
#include "desk/ui/Services.h"
#include "desk/ui/Win32.h"

#include "platform/InstallRoot.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace {

// Language files are small; anything beyond this is no language file.
constexpr long MAX_LANGUAGE_FILE = 64L * 1024 * 1024;
constexpr size_t UNSORTED_MESSAGE_SIZE = 4096;

// Ignores case and wants at least one character before the dot: for "elf", "a.ELF" passes (5 > 4)
// while ".elf" does not (4 > 4).
bool hasExtension(const std::string& name, const char* ext)
{
    const size_t n = std::strlen(ext);
    return name.size() > n + 1 && name[name.size() - n - 1] == '.' &&
           strcasecmp(name.c_str() + name.size() - n, ext) == 0;
}

bool readFile(const std::string& path, std::vector<char>& out)
{
    std::string text;
    if (!platform::readRegularFile(path, text, size_t(MAX_LANGUAGE_FILE)))
        return false;
    out.assign(text.begin(), text.end());
    return true;
}

} // namespace

// Language 0 is loaded as the reference for language 1, which in turn is the reference for the
// requested one: with index 2 of three files the languages go 0, 1, 2. An index out of range
// becomes 0.
LogicLingo::LogicLingo(int languageIndex, bool plainFiles) : plainFiles_(plainFiles)
{
    scanFolder();
    loadLanguageFile(0);
    switchLanguage(1, 0);
    int index = languageIndex;
    if (index < 0 || index >= getLanguageCount())
        index = 0;
    if (index != 1)
        switchLanguage(index, 1);
}

LogicLingo::~LogicLingo() = default;

std::string LogicLingo::lingoFolder()
{
    return platform::rootPath("lingo");
}

void LogicLingo::scanFolder()
{
    for (int i = 0; i < MAX_LANGUAGES; ++i) {
        languageFiles_[i].clear();
        extensions_[i].clear();
        fileBuffers_[i].reset();
        needsCheck_[i] = true;
    }
    const std::string folder = lingoFolder();
    const char* ext = plainFiles_ ? "xls" : "elf";
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir)) {
            const std::string name = e->d_name;
            if (!hasExtension(name, ext))
                continue;
            struct stat st;
            if (stat((folder + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
            names.push_back(name);
        }
        closedir(dir);
    }
    // The folder's own order depends on the file system; the name order is the same on
    // every installation, so a language keeps its index.
    std::sort(names.begin(), names.end());
    for (size_t i = 0; i < names.size() && i < size_t(MAX_LANGUAGES); ++i) {
        // The dot stays with the path: "german.xls" is kept as "german." and "xls", which
        // languageFilePath joins again and getLanguageName trims.
        languageFiles_[i] = folder + "/" + names[i].substr(0, names[i].size() - 3);
        extensions_[i] = names[i].substr(names[i].size() - 3);
    }
    // Language 0 is the base of the comparison and is itself compared with nothing.
    needsCheck_[0] = false;
}

// scanFolder fills the slots from the front without gaps, so the first empty one ends the count.
int LogicLingo::getLanguageCount() const
{
    int n = 0;
    while (n < MAX_LANGUAGES && !languageFiles_[n].empty())
        ++n;
    return n;
}

std::string LogicLingo::languageFilePath(int index) const
{
    if (index < 0 || index >= MAX_LANGUAGES || languageFiles_[index].empty())
        return std::string();
    return languageFiles_[index] + extensions_[index];
}

// A longer name is cut to the buffer and still ends in a zero; an index without a file gives the
// fixed text instead.
void LogicLingo::getLanguageName(int index, char* buffer, int size) const
{
    if (!buffer || size <= 0)
        return;
    std::string name = "programming error";
    if (index >= 0 && index < MAX_LANGUAGES && !languageFiles_[index].empty()) {
        name = platform::baseName(languageFiles_[index]);
        if (!name.empty() && name.back() == '.')
            name.pop_back();
    }
    std::snprintf(buffer, size_t(size), "%s", name.c_str());
}

void LogicLingo::loadLanguageFile(int index)
{
    if (index < 0 || index >= getLanguageCount())
        index = 0;

    auto buffer = std::make_shared<std::vector<char>>();
    const std::string path = languageFilePath(index);
    // A file that cannot be read counts as empty: no entries, every lookup the placeholder.
    if (path.empty() || !readFile(path, *buffer))
        buffer->clear();
    if (!plainFiles_)
        LingoScrambler::unscramble(buffer->data(), buffer->size());
    // The size is taken before the extra zero is added, so parsing stops at the file's own bytes;
    // the data pointer is fetched only afterwards, because growing the buffer may move it.
    const size_t size = buffer->size();
    buffer->push_back('\0');  // every text ends in a zero even at the very end
    fileBuffers_[index] = buffer;
    currentLanguage_ = index;

    Entries parsed;
    parsed.buffer = buffer;
    charset_ = ui::ANSI_CHARSET;
    char* data = buffer->data();
    size_t lineStart = 0;
    int tabs = 0;
    int id = 0;
    const char* text = nullptr;
    const char* comment = nullptr;
    // Lines end with CR LF only; the last byte is never looked at as a line start.
    for (size_t i = 0; i + 1 < size; ++i) {
        // Tabs become zeros, so the fields are used in place without a copy. The first tab ends
        // the id, the second the text, and a third ends the comment, cutting off what follows.
        if (data[i] == '\t') {
            data[i] = '\0';
            if (tabs == 0) {
                id = atolInt(data + lineStart);
                text = data + i + 1;
            } else if (tabs == 1) {
                comment = data + i + 1;
            }
            ++tabs;
        } else if (data[i] == '\r' && data[i + 1] == '\n') {
            // A line without a tab makes no entry. Here the text is therefore set, while the
            // comment stays null if the line had only one tab.
            if (tabs > 0) {
                data[i] = '\0';
                parsed.ids.push_back(id);
                parsed.texts.push_back(text);
                parsed.comments.push_back(comment);
                if (id == 0 && strcasecmp(text, "RUSSIAN_CHARSET") == 0)
                    charset_ = ui::RUSSIAN_CHARSET;
            }
            ++i;
            lineStart = i + 1;
            tabs = 0;
            text = nullptr;
            comment = nullptr;
        }
    }
    entries_ = std::move(parsed);

    std::string unsorted;
    // Each id is compared with the one just before it: 5, 9, 7, 8 lists only ",7", since 8 is
    // above 7. Ids that no longer fit the message are left out.
    for (size_t k = 1; k < entries_.ids.size(); ++k) {
        if (entries_.ids[k] < entries_.ids[k - 1]) {
            char item[16];
            std::snprintf(item, sizeof item, ",%i", entries_.ids[k]);
            if (unsorted.size() + std::strlen(item) < UNSORTED_MESSAGE_SIZE)
                unsorted += item;
        }
    }
    // A language is read several times while the texts start up; the same list is shown once.
    if (!unsorted.empty() && unsorted != unsortedShown_[index])
        ui::messageBox("Unsorted language file", ui::AnsiText::toQt(unsorted), ui::MB_OK);
    unsortedShown_[index] = unsorted;
}

void LogicLingo::switchLanguage(int index, int reference)
{
    // A language beyond those found is language 0, whose flag is clear.
    const int effective = index >= 0 && index < getLanguageCount() ? index : 0;
    // The reference is read only if this language still awaits its check and the reference is not
    // already the current one.
    if (needsCheck_[effective] && currentLanguage_ != reference) {
        entries_ = Entries();
        loadLanguageFile(reference);
    }
    // The set-aside entries keep their own file buffer alive, even when the same file is
    // read again below.
    Entries setAside = std::move(entries_);
    entries_ = Entries();
    loadLanguageFile(effective);
    if (plainFiles_ && needsCheck_[effective]) {
        checkAgainstReference(setAside);
        needsCheck_[effective] = false;
    }
}

// Walks both id lists in step, which relies on ascending order. Reference 1, 2, 4 against 1, 3, 4
// gives pairs 0, -1, 2: id 2 is missing here and id 3 is dropped. An empty reference, as from an
// unreadable file, changes nothing and so never empties this file.
void LogicLingo::checkAgainstReference(const Entries& reference)
{
    const size_t n = entries_.ids.size();
    std::vector<long> pairs(reference.ids.size(), -1);
    bool changed = false;
    size_t j = 0;
    for (size_t k = 0; k < reference.ids.size(); ++k) {
        while (j < n && entries_.ids[j] < reference.ids[k]) {
            ++j;
            changed = true;  // an id the reference lacks: the rewrite drops it
        }
        if (j < n && entries_.ids[j] == reference.ids[k]) {
            pairs[k] = long(j);
            ++j;
        } else {
            changed = true;  // missing here: the rewrite adds it for translation
        }
    }
    if (!changed)
        return;

    std::string out;
    char number[16];
    for (size_t k = 0; k < reference.ids.size(); ++k) {
        std::snprintf(number, sizeof number, "%d", reference.ids[k]);
        out += number;
        out += '\t';
        if (pairs[k] >= 0) {
            const size_t p = size_t(pairs[k]);
            out += entries_.texts[p];
            out += '\t';
            if (entries_.comments[p])
                out += entries_.comments[p];
        } else {
            // The reference's text stands in, in braces and with a marker in the comment field, so
            // the id has a text to show until it is translated.
            out += '{';
            out += reference.texts[k];
            out += "}\t ! Translate !";
        }
        out += "\r\n";
    }

    // Written beside the file and renamed over it: a failed write leaves the old file whole.
    const std::string path = languageFilePath(currentLanguage_);
    if (path.empty())
        return;
    const std::string temp = path + ".new";
    bool written = false;
    if (FILE* f = std::fopen(temp.c_str(), "wb")) {
        written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
        // Buffered bytes may fail to reach the disk only at the close, so its result counts as
        // well.
        written = (std::fclose(f) == 0) && written;
    }
    if (written && std::rename(temp.c_str(), path.c_str()) == 0) {
        // The entries still hold the old rows; reading the file again brings in the added ones.
        loadLanguageFile(currentLanguage_);
        return;
    }
    std::remove(temp.c_str());
}

// The first entry wins when an id occurs twice. The placeholder buffer is shared, so the next
// missing id overwrites the text returned for this one; copy it before another lookup.
const char* LogicLingo::getText(int id)
{
    for (size_t k = 0; k < entries_.ids.size(); ++k)
        if (entries_.ids[k] == id)
            return entries_.texts[k];
    std::snprintf(placeholder_, sizeof placeholder_, "?tbi: %d?", id);
    return placeholder_;
}

QString LogicLingo::text(int id)
{
    return ui::AnsiText::toQt(getText(id), charset_);
}

// Choosing the current language again reads nothing. An index outside 0 to 4 means language 0, and
// switchLanguage does the same for one beyond the files found.
void LogicLingo::setLanguage(int index)
{
    if (index >= 0 && index <= 4) {
        if (index != currentLanguage_)
            switchLanguage(index, 1);
    } else if (currentLanguage_ != 0) {
        switchLanguage(0, 1);
    }
}
