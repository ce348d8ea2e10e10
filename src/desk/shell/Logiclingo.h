#pragma once
// The numbered texts that the desktop shows, one language file per language in the
// installation's lingo folder. On the central database the files are plain ("xls", tab-
// separated text) and every language is checked against its reference and completed; on
// every other installation they are scrambled ("elf") and only read.
//
// A file is Windows-1252 text (Windows-1251 when it holds the entry 0 "RUSSIAN_CHARSET")
// with CR LF line ends; an entry is a line with at least one TAB: the id before the first
// TAB, the text up to the second TAB or the line end, a comment column after it.
#include <QString>

#include <array>
#include <memory>
#include <string>
#include <vector>

class LogicLingo {
public:
    static constexpr int MAX_LANGUAGES = 25;

    // Scans the lingo folder (files in name order), reads language 0, reads language 1 and
    // checks it against language 0, then switches to languageIndex (0 when no such
    // language is there).
    LogicLingo(int languageIndex, bool plainFiles);
    ~LogicLingo();
    LogicLingo(const LogicLingo&) = delete;
    LogicLingo& operator=(const LogicLingo&) = delete;

    // The text of id in the current language. A missing id gives "?tbi: <id>?" from one
    // buffer that the next missing id overwrites; found texts stay valid until the
    // language changes.
    const char* getText(int id);
    // The same as a Qt string, decoded in the language's character set.
    QString text(int id);

    // Accepts 0 to 4: switches to that language when it is not the current one; any other
    // index switches to language 0 when another is current.
    void setLanguage(int index);
    int getLanguage() const { return currentLanguage_; }
    // The number of languages found (at most 25).
    int getLanguageCount() const;
    // The language's file name without folder and extension, "programming error" for an
    // empty slot; cut to fit size bytes.
    void getLanguageName(int index, char* buffer, int size = 256) const;
    // 0, or 204 (Russian) when the current language's file asks for it.
    int charset() const { return charset_; }

    // The lingo folder of the installation.
    static std::string lingoFolder();
    // The path of a language's file, empty for an empty slot.
    std::string languageFilePath(int index) const;

private:
    struct Entries {
        std::shared_ptr<std::vector<char>> buffer;  // the texts point into it
        std::vector<int> ids;
        std::vector<const char*> texts;
        std::vector<const char*> comments;  // null when the line has no comment column
    };

    void scanFolder();
    void loadLanguageFile(int index);
    void switchLanguage(int index, int reference);
    void checkAgainstReference(const Entries& reference);

    std::array<std::string, MAX_LANGUAGES> languageFiles_;  // path stems ("<folder>/English.")
    std::array<std::string, MAX_LANGUAGES> extensions_;     // the extension as the file spells it
    Entries entries_;
    std::array<std::shared_ptr<std::vector<char>>, MAX_LANGUAGES> fileBuffers_;
    int currentLanguage_ = 0;
    std::array<bool, MAX_LANGUAGES> needsCheck_{};
    std::array<std::string, MAX_LANGUAGES> unsortedShown_;  // the list last shown per language
    bool plainFiles_;
    int charset_ = 0;
    char placeholder_[32] = {};
};
