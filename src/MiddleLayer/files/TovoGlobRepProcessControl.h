#pragma once
// The global report engine: fills a report template with data that belongs to no single
// competition (persons with their season best times, competitions, record times, and the
// rink, area, club, category and selection behind them), for a selection that the desktop's
// global report page fills. The template language is the shared scanner's; this engine gives
// it its words, its fields, and the lists of its loops "Comp", "Pers" and "Record". It also
// keeps the stored selections and batches (TovoGlobRepSelections) and runs them.
//
// The library shows no window: a message that a run has for the user goes to the function the
// program registers with setMessageFunc (and into the library log). The viewer of a report is
// started with an argument vector, never through a shell.
#include "files/TovoGlobRepFields.h"
#include "files/TovoGlobRepMasterData.h"
#include "files/TovoGlobRepPersonList.h"
#include "files/TovoGlobRepSelections.h"
#include "files/TovoReportViewer.h"
#include "files/TovoTemplateEngine.h"
#include "files/TovoTemplateScanner.h"
#include "masterdata/TovoGlobRepInput.h"

#include <functional>
#include <string>
#include <vector>

class TovoClientSession;
class TovoConfig;
class TovoResultSet;
class TovoSessionControl;

// The kind of a loop, in the order of the loop class words. Only 0, 1 and 6 have lists.
enum TOVO_GLOB_ITERATE_TYPES : unsigned char {
    GLOBIT_COMP = 0,
    GLOBIT_PERS = 1,
    GLOBIT_AREA = 2,
    GLOBIT_CLUB = 3,
    GLOBIT_CAT = 4,
    GLOBIT_SEL = 5,
    GLOBIT_RECORD = 6
};

// The sort words of a record loop, by their index.
enum TOVO_GLOBREP_RECORD_SORT : int { RECSORT_TRACK = 0, RECSORT_WORLD = 1, RECSORT_NATIONAL = 2 };

class TovoGlobRepProcessControl : private TovoTemplateEngine {
public:
    static const char escapeCode[];
    // "%", then the class words "Rink" to "Record", then "".
    static const char* const varCode[];
    static const char* const loopClasses[];
    // "Track", "World", "National", "".
    static const char* const sortOptRecTime[];
    // The engine's words and rules for the scanner.
    static const TovoTemplateLanguage language;

    explicit TovoGlobRepProcessControl(TovoSessionControl* owner);
    ~TovoGlobRepProcessControl() override;
    TovoGlobRepProcessControl(const TovoGlobRepProcessControl&) = delete;
    TovoGlobRepProcessControl& operator=(const TovoGlobRepProcessControl&) = delete;

    // ---- virtual operations in slot order ----
    // 0: one report of the selection: the template, the program that shows the result and the
    // output name (its first "*" dropped). On success the viewer is started with the output
    // name as its one argument. True on failure: 2001 the template cannot be read, 2002 the
    // output cannot be made, else the code of the last template error (the output then holds
    // the error texts, and the message function is called once). The selection is copied.
    [[nodiscard]] virtual bool report(char* templatePath, char* viewerPath, char* outputName, GlobRepInput* selection,
                        int& err);
    // 1 to 4: the stored selections and batches (TovoGlobRepSelections).
    [[nodiscard]] virtual bool saveSelection(char* templatePath, char* viewerPath, char* outputName, int& selectionNumber,
                               char* selectionName, GlobRepInput* selection, int& err);
    [[nodiscard]] virtual bool readSelection(char* templatePath, char* viewerPath, char* outputName, int selectionNumber,
                               char* selectionName, GlobRepInput* selection);
    [[nodiscard]] virtual bool reportSelection(char* templatePath, char* viewerPath, char* outputName, int& selectionNumber,
                                 int lastNumber, char* selectionName, GlobRepInput* selection, int& err);
    [[nodiscard]] virtual bool reportBatch(char* templatePath, char* viewerPath, char* outputName, int batchNumber,
                             int& selectionNumber, char* selectionName, GlobRepInput* selection);

    // ---- not virtual ----
    // One run; with batch the output name gets the selection's batch folder and current
    // selection number and no viewer is started. An output name that cannot be built (a
    // batch folder outside the reports folder, a name too long) is 2002.
    [[nodiscard]] bool report(char* templatePath, char* viewerPath, char* outputName, GlobRepInput* selection, int& err,
                bool batch);
    // The function that shows the engine's messages; null for none.
    void setMessageFunc(TovoReportMessage message);
    // How the viewer is started; empty for the default, a process of its own not waited for.
    void setViewerLauncher(TovoViewerLauncher launcher);
    // After a run that failed with 2002 because of the file: which file, which step and the
    // system's reason ("cannot create output file /r/x.txt (Permission denied)"); else empty.
    const std::string& outputFault() const { return scanner_.outputFault(); }
    // The messages and the viewer of the reports (the competition engine shows its messages
    // through the function registered here when it has none of its own).
    const TovoReportViewer& viewer() const { return viewer_; }

    TovoSessionControl* owner;                  // reaches the record controls
    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;        // attached with the session

private:
    // A loop level's list and, in record loops, its current and look-ahead records.
    struct Level {
        TovoResultSet* set = nullptr;
        int count = 0;
        int index = -1;            // the current element
        int nextIndex = -1;        // the element in next, -1 when none was read ahead
        RecordTimeDataRec current{};
        RecordTimeDataRec next{};
    };
    [[nodiscard]] bool initReport(char* templatePath, const char* outputName);
    void releaseLevels();

    // ---- the scanner's engine ----
    int processField(int classIndex, int field, std::string& text) override;
    int getRecTypeList(int level, int kind, int sort, int& count) override;
    int getItRecTypeRecord(int level, int kind, int index) override;
    void cleanupTypeSpecific(int level, int kind) override;
    bool groupKey(int level, int kind, int index, std::string& key) override;

    int readRecordTime(Level& l, int row, RecordTimeDataRec& rec);
    void loadRink(const char* handle);
    void loadArea(const char* handle);
    void loadClub(const char* handle);
    void loadCategory(const char* handle);
    void clearUnfixed();

    TovoTemplateScanner scanner_;
    TovoGlobRepMasterData master_;
    TovoGlobRepFields fields_;
    TovoGlobRepPersonList persons_;
    TovoGlobRepSelections selections_;
    TovoReportViewer viewer_;

    bool rinkFixed_ = false, competitionFixed_ = false, areaFixed_ = false, clubFixed_ = false;
    char competitionHandle_[TOVO_HANDLE_SIZE] = {};
    char rinkHandle_[TOVO_HANDLE_SIZE] = {};
    TovoGlobRepCurrent current_{};
    Level levels_[TOVO_TEMPLATE_LEVELS];
};
