#pragma once
// The report template language, shared by the competition and the global report engine.
// A template is copied to the output byte for byte, except where it holds an escape "#%["
// that stands for a field, a loop, an option or a macro. The engines differ only in their
// words, their field tables and a few rules, which a TovoTemplateLanguage gives; what the
// words mean (field values, loop lists, options, macros) comes from a TovoTemplateEngine.
//
// A run: startRun, readTemplate (or useTemplate), createOutput, createReport, finishReport.
// The engine may do its own preparations between the steps.
//
// Errors are written into the output as "!Error!---<message>---" where the construct stood;
// the caller's error code keeps the last code set. After an error, scanning goes on at a
// place the language fixes; where it leaves the place open, this scanner goes on at the
// first character that the construct could not use, so that it and what follows is copied
// as plain text (the exceptions are told at the constructs in the source).
#include "files/TovoTemplateEngine.h"

#include <memory>
#include <string>

class TovoExportFile;

// The escape that starts every construct.
inline constexpr char TOVO_ESCAPE_CODE[] = "#%[";

constexpr int TOVO_TEMPLATE_LEVELS = 10;       // loop level digits 0 to 9
constexpr int TOVO_TEMPLATE_BLOCK = 8192;      // output is written in blocks of this size
constexpr int TOVO_FIELD_TEXT_MAX = 19999;     // a longer field text is cut to this

// Error codes of a run.
constexpr int TOVO_ERR_TEMPLATE_READ = 2001;       // the template cannot be read; no output
constexpr int TOVO_ERR_OUTPUT_CREATE = 2002;       // the output cannot be created or written
constexpr int TOVO_ERR_MISSING_PAREN = 2003;
constexpr int TOVO_ERR_TERMINATOR = 2005;
constexpr int TOVO_ERR_UNKNOWN_CLASS = 2006;
constexpr int TOVO_ERR_ENUMERATOR = 2007;          // unknown field name, option word or macro
constexpr int TOVO_ERR_CONTROL_CODE = 2008;        // "#%[%" without digit, loop marker faults
constexpr int TOVO_ERR_UNIDENTIFIED = 2009;
constexpr int TOVO_ERR_LOOP_START = 2010;
constexpr int TOVO_ERR_LOOP_CONDITIONAL = 2011;
constexpr int TOVO_ERR_LOOP_TERMINATION = 2012;
constexpr int TOVO_ERR_LOOP_INIT = 2014;
constexpr int TOVO_ERR_LOOP_MARKER = 2015;
constexpr int TOVO_ERR_LEVEL_RUNNING = 2016;       // also: a list that exists once is in use
constexpr int TOVO_ERR_LEVEL_IDLE = 2017;
constexpr int TOVO_ERR_LIST_KIND = 2018;

// The words and rules of one engine. Word lists end with an empty word; all of them are
// matched without regard to the case of "a" to "z".
struct TovoTemplateLanguage {
    const char* const* varCode;             // "%", then the class words
    const char* const* const* fieldTables;  // per class word (its varCode index less one); null entry: no fields
    const char* const* loopClasses;         // the loop class words, in the order of their list kinds
    const char* const* const* sortWords;    // per list kind; null, or a null entry: no sort words
    const char* const* optionWords;         // null: "!" starts no option (the escape is dropped)
    const char* const* macroNames;          // null: no macros ("~" is an unknown macro)
    bool grouping;                          // the grouping markers "(" and ")" exist
    int skipPointError;                     // code of a misplaced "#" marker (2010 or 2012)
    unsigned singleListKinds;               // bit per list kind whose list the engine holds once
};

class TovoTemplateScanner {
public:
    TovoTemplateScanner(const TovoTemplateLanguage& language, TovoTemplateEngine& engine);
    ~TovoTemplateScanner();
    TovoTemplateScanner(const TovoTemplateScanner&) = delete;
    TovoTemplateScanner& operator=(const TovoTemplateScanner&) = delete;

    // Start of a run: keeps the caller's error code (set to 0), builds the case table and
    // resets the output buffer and the loop levels. Releases what an earlier run left.
    void startRun(int& err);
    // Reads the template file whole (a path in Windows form is mapped onto the installation);
    // a file that cannot be read gives 2001 and true.
    [[nodiscard]] bool readTemplate(const char* path);
    // Takes the template from memory instead.
    void useTemplate(const char* data, int size);
    // Creates the output file, with its folders, under a temporary name beside it; 2002 and
    // true when that fails, the template then being released.
    [[nodiscard]] bool createOutput(const char* path);
    // Scans the whole template into the output. True when a construct at its top level failed.
    [[nodiscard]] bool createReport();
    // Writes what is pending, closes the output, gives it its name (replacing an older output)
    // and releases the template. True (and 2002) when the output could not be written whole:
    // no output is left then, an older one stays as it was.
    [[nodiscard]] bool finishReport();
    // Why the output of the last run could not be made, with its name and the system's reason
    // ("cannot write output file /r/x.txt (No space left on device)"); empty when it could.
    const std::string& outputFault() const { return outputFault_; }
    // The engine refuses the output's name before the run makes it: 2002 with that reason.
    void refuseOutput(const char* path, const char* reason);

    // The steps above in one: true when the run failed (the error code says why).
    [[nodiscard]] bool run(const char* templatePath, const char* outputPath, int& err);

private:
    struct Level {
        bool running = false;
        int kind = 0;
        int index = 0;
        int count = 0;
    };
    // Where the markers of one loop stand (start of each seven-character marker, -1 when absent).
    struct LoopMarkers {
        int headerEnd, groupOpen, start, conditional, termination, groupClose, skip;
    };

    [[nodiscard]] bool report(int from, int to);
    int processEsc(int pos, int to, bool& failed);
    int processOption(int pos, int to, bool& failed);
    int processFieldRef(int classIndex, int pos, int to, bool& failed);
    void processField(int classIndex, int field, int width, bool& failed);
    int processExtra(int pos, int to, bool& failed);
    int processLoopHeader(int level, int pos, int to, bool& failed);
    int processMacro(int level, int pos, int to, bool& failed);
    int notMacro(int pos, int to, int& length) const;
    bool findParamStr(int pos, int to, int& start, int& end) const;
    int reportHandleIterate(int level, int kind, int sort, int headerEnd, int to, bool& failed);
    void reportProcessIterate(int level, int kind, int sort, const LoopMarkers& m, bool& failed);
    void scanElement(bool last, const LoopMarkers& m);
    bool startNewItHasElements(int level, int kind, int sort, bool& failed);
    bool itHasMoreElements(int level, bool& failed);
    void stopLevel(int level);
    int findSort(int kind, int from, int to) const;
    int equal(int pos, int to, const char* word) const;
    int matchWord(int pos, int to, const char* const* words, int& length) const;
    int findWhole(int from, int to, const char* const* words) const;
    void writeOut(const char* text, int length);
    void writeError(const char* message, int code, bool& failed);
    void setError(int code) { *err_ = code; }
    void releaseTemplate();
    void outputFailed(const char* step, const std::string& reason);

    const TovoTemplateLanguage& language_;
    TovoTemplateEngine& engine_;
    int ownError_ = 0;
    int* err_ = &ownError_;
    char* template_ = nullptr;
    const unsigned char* text_ = nullptr;   // the template as bytes
    int length_ = 0;
    unsigned char caseTable_[256] = {};
    char block_[TOVO_TEMPLATE_BLOCK];
    int fill_ = 0;
    std::unique_ptr<TovoExportFile> output_;
    std::string outputPath_;
    std::string outputFault_;
    Level levels_[TOVO_TEMPLATE_LEVELS];
    std::string fieldText_;
};
