#pragma once
// The competition report engine: fills a report template with the data of one competition
// (its distances, competitors, pairs and heats, lap times, groups, draw groups and
// classification). The template language is the shared scanner's; this engine gives it its
// words, its fields (TovoCompRepFields, TovoCompRepResultFields), its options "Final" and
// "SimpleInfo", its macros and the lists of its loops. A template named "lynx" is run three
// times, for the three files a photo-finish system reads.
//
// Built in place by the session control with the owner set and no session. The library shows
// no window: the message of a failed run goes to the function the program registers (with
// setMessageFunc, or else the one registered with the global report engine) and into the
// library log. The viewer of a report is started with an argument vector, never through a
// shell.
#include "files/TovoCompRepCurrent.h"
#include "files/TovoCompRepFields.h"
#include "files/TovoCompRepResultFields.h"
#include "files/TovoCompRepText.h"
#include "files/TovoReportViewer.h"
#include "files/TovoTemplateEngine.h"
#include "files/TovoTemplateScanner.h"

#include <memory>
#include <string>
#include <vector>

class TovoClientSession;
class TovoCompetitionSnapshot;
class TovoCompetitorListSet;
class TovoConfig;
class TovoResultSet;
class TovoSessionControl;

// The kind of a loop, in the order of the loop class words.
enum TOVO_COMPREP_ITERATE_TYPES : unsigned char {
    COMPIT_DIST = 0,
    COMPIT_CPTR = 1,
    COMPIT_PAIR = 2,
    COMPIT_CLSF = 3,
    COMPIT_PLCD = 4,
    COMPIT_TIME = 5,
    COMPIT_LAP = 6,
    COMPIT_GRP = 7,
    COMPIT_DRWGRP = 8
};

// The sort words by their index.
enum TOVO_COMPREP_CPTR_SORT : int {
    CPTRSORT_GLOBAL, CPTRSORT_NATREF, CPTRSORT_TIME, CPTRSORT_TIMER, CPTRSORT_EURTIME, CPTRSORT_EURTIMER,
    CPTRSORT_NATTIME, CPTRSORT_NATTIMER
};
enum TOVO_COMPREP_PAIR_SORT : int { PAIRSORT_2PAIR, PAIRSORT_1RIT, PAIRSORT_1TIME, PAIRSORT_2SPRINT };
enum TOVO_COMPREP_CLSF_SORT : int {
    CLSFSORT_CLSF, CLSFSORT_LIMITED, CLSFSORT_DIST, CLSFSORT_CLUB, CLSFSORT_ICERINK, CLSFSORT_POINT,
    CLSFSORT_COUNTRY
};

class TovoReportProcessControl : private TovoTemplateEngine {
public:
    static const char escapeCode[];
    // "%", then the class words "Comp" to "DrwGrp", then "".
    static const char* const varCode[];
    static const char* const loopClasses[];
    static const char* const sortOptCptr[];
    static const char* const sortOptRitten[];
    static const char* const sortOptClsf[];
    static const char* const optionWords[];   // "Final", "SimpleInfo", ""
    static const char* const macroNames[];    // "laps" and six kept without use
    // The engine's words and rules for the scanner.
    static const TovoTemplateLanguage language;

    explicit TovoReportProcessControl(TovoSessionControl* owner);
    ~TovoReportProcessControl() override;
    TovoReportProcessControl(const TovoReportProcessControl&) = delete;
    TovoReportProcessControl& operator=(const TovoReportProcessControl&) = delete;

    // The control's one virtual operation: a report of the competition from the template into
    // the output, for the chosen distances (count may be 0; exactly one is also the run's
    // initial distance) and the initial competitor (may be empty). On success the viewer is
    // started with the output path as its one argument. True on failure: nothing is done for
    // an empty competition; 2001 the template cannot be read, 2002 the output cannot be made
    // or written, the competition's read error when it cannot be read, else the code of the
    // last template error (the output then holds the error texts, no viewer is started and
    // the message function is called once). The options are copied.
    [[nodiscard]] virtual bool report(char* competition, char (*distances)[80], int distanceCount, char* competitor,
                        char* templatePath, char* viewerPath, char* outputPath, TovoCompReportOptionsPlus* options,
                        int& error);

    // The function that shows the engine's messages; null for none (the global report
    // engine's then serves).
    void setMessageFunc(TovoReportMessage message) { viewer_.setMessageFunc(std::move(message)); }
    // How the viewer is started; empty for the default, a process of its own not waited for.
    void setViewerLauncher(TovoViewerLauncher launcher) { viewer_.setLauncher(std::move(launcher)); }
    // After a run that failed with 2002 because of the file: which file, which step and the
    // system's reason ("cannot create output file /r/x.txt (Permission denied)"); else empty.
    const std::string& outputFault() const { return scanner_.outputFault(); }

    TovoSessionControl* owner;                  // reaches the record controls
    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;        // attached with the session
    // The final flag of this session's report runs: cleared at the start of every run and set
    // by the template option "Final". The classification of the same session control reads it
    // (final: members who skated fewer lengths keep their places, and only members equal up
    // to the start number tie).
    bool finalFlag = false;

private:
    // A loop level's list.
    struct Level {
        TovoResultSet* set = nullptr;   // the level's own list, handed back when it ends
        int count = 0;
        int sort = 0;
        bool inDrawOrder = false;       // a Cptr loop walking the draw order
    };

    // One run of the template into the output; true when it failed.
    [[nodiscard]] bool run(const std::string& templatePath, const std::string& outputPath, const char* viewerPath);
    [[nodiscard]] bool initReport(const std::string& templatePath, const std::string& outputPath);
    void resetDistData();
    void resetCptrData();
    void releaseRun();
    void showMessage(const char* text, const char* caption);

    // ---- the scanner's engine ----
    int processField(int classIndex, int field, std::string& text) override;
    void processOption(int option) override;
    void processMacro(int macro, int digit, std::string_view first, std::string_view second) override;
    int getRecTypeList(int level, int kind, int sort, int& count) override;
    int getItRecTypeRecord(int level, int kind, int index) override;
    void cleanupTypeSpecific(int level, int kind) override;
    bool listInUse(int kind) override;

    int classificationList(int sort, int& count);
    int drawGroupCptrList(Level& l, int sort, int& count);
    int pairElement(const Level& l, int index);
    int readSide(const RitDataRec& heat, CompetitorDataRec& competitor, PersonDataRec& person, bool& present);
    const RitDataRec* lapHeat() const;

    TovoTemplateScanner scanner_;
    TovoCompRepText text_;
    TovoCompRepFields fields_;
    TovoCompRepResultFields results_;
    TovoReportViewer viewer_;

    int* error_ = nullptr;
    std::vector<char> distances_;                    // the chosen distances, 80 bytes each
    char initialDistance_[TOVO_HANDLE_SIZE] = {};
    char initialCompetitor_[TOVO_HANDLE_SIZE] = {};
    std::unique_ptr<TovoCompRepCurrent> current_;    // large: kept off the stack
    TovoCompetitionSnapshot* data_ = nullptr;        // the records of the run's competition
    TovoCompetitorListSet* drawOrder_ = nullptr;     // the list of a running DrwGrp loop
    int drawIndex_ = 0;                              // its next entry
    Level levels_[TOVO_TEMPLATE_LEVELS];
};
