#pragma once
// Stored selections and report batches of the global reports. A selection (the record
// GlobRepInput with its template, viewer, output name and a name) is kept as one line of 32
// TAB-separated fields in batch/selects.txt under its number; a batch is a numbered list of
// ranges of selection numbers in batch/batch.txt. Both are plain text with CR LF line ends
// that users also edit by hand. The global report engine offers the operations below as its
// virtual operations saveSelection, readSelection, reportSelection and reportBatch, and
// builds its output names with setupReportName.
#include "files/TovoReportMessage.h"
#include "masterdata/TovoGlobRepInput.h"

#include <functional>
#include <string>
#include <vector>

constexpr int TOVO_SELECTION_PATH_SIZE = 256;   // the template, viewer and output buffers
constexpr int TOVO_SELECTION_NAME_SIZE = 61;    // the selection name buffer
constexpr int TOVO_REPORT_NAME_SIZE = 260;      // an output name built by setupReportName
constexpr int TOVO_BATCH_RANGES = 20;           // ranges of one batch; further lines are ignored

// A text of the selection holds a TAB, CR, LF or another byte below a blank, which the line
// of the selections file cannot keep; nothing is stored.
constexpr int TOVO_ERR_SELECTION_TEXT = 2019;

// One report run of a loaded selection in batch mode: the global engine's report with the
// batch flag set (its output name gets the batch folder and the selection number, no viewer
// is started). True on failure with the code in err.
using TovoBatchReportRun = std::function<bool(char* templatePath, char* viewerPath,
                                              char* outputName, GlobRepInput* selection, int& err)>;

class TovoGlobRepSelections {
public:
    // The lines of a selections or batch file: the text, each line ended by CR LF, and where
    // each line starts.
    struct Lines {
        std::string text;
        std::vector<size_t> starts;
        int count() const { return (int)starts.size(); }
        const char* begin(int line) const { return text.data() + starts[line]; }
        const char* end(int line) const;   // before the line's CR LF
        void split();                      // finds the starts again; every line ends with CR LF
    };

    // folder: where selects.txt and batch.txt lie; empty for the installation's batch folder.
    TovoGlobRepSelections(TovoBatchReportRun run, TovoReportMessage message, std::string folder = "");
    // What names the file, the step and the reason after a run failed with 2002 (the engine's
    // output fault); without it the message names the file alone.
    void setOutputFault(std::function<std::string()> fault) { fault_ = std::move(fault); }

    // Stores the selection under its number, replacing a line with that number; a number
    // below 1 becomes the next free number and is given back. True on failure: 14 when the
    // file cannot be written (it keeps its contents), TOVO_ERR_SELECTION_TEXT.
    [[nodiscard]] bool saveSelection(const char* templatePath, const char* viewerPath, const char* outputName,
                       int& selectionNumber, const char* selectionName, const GlobRepInput* selection,
                       int& err);
    // Loads the stored selection with that number into the buffers (TOVO_SELECTION_PATH_SIZE
    // bytes each, the name TOVO_SELECTION_NAME_SIZE) and the record. True when it was found;
    // otherwise nothing changes.
    [[nodiscard]] bool readSelection(char* templatePath, char* viewerPath, char* outputName, int selectionNumber,
                       char* selectionName, GlobRepInput* selection);
    // One step of running the stored selections from selectionNumber to lastNumber: runs the
    // report of the selection the previous step loaded (when the record's current selection is
    // above 0), then loads the next one. True when a selection was loaded and the caller is to
    // call again.
    [[nodiscard]] bool reportSelection(char* templatePath, char* viewerPath, char* outputName, int& selectionNumber,
                         int lastNumber, char* selectionName, GlobRepInput* selection, int& err);
    // One step of running a batch: its ranges one after the other, each as reportSelection.
    [[nodiscard]] bool reportBatch(char* templatePath, char* viewerPath, char* outputName, int batchNumber,
                     int& selectionNumber, char* selectionName, GlobRepInput* selection);

    // The output name of a report from a pattern (a path that may hold one "*"), into dest of
    // size bytes: the pattern with its first "*" dropped; with a folder, the folder, "/" and,
    // when number is above 0, the number stand in its place, and the folder is created. A
    // folder is a relative name that stays inside the installation's reports folder. True
    // when the folder is refused or cannot be created, or the name does not fit.
    [[nodiscard]] static bool setupReportName(char* dest, int size, const char* pattern, const char* folder,
                                int number);

    // ---- helpers ----
    std::string selectionsPath() const;
    std::string batchPath() const;
    // Reads a whole file into lines, each ended by CR LF (a line ended by LF alone or by the
    // end of the file gets one); false when it cannot be opened, the lines then empty.
    [[nodiscard]] static bool readSelList(const std::string& path, Lines& lines);
    // Writes the text over the selections file, whole or not at all; 14 and true on failure.
    [[nodiscard]] bool writeSelList(const Lines& lines, int& err) const;
    // The line of the first selection with a number of at least wanted (index, its number in
    // found); true when that number is wanted. No such line: index is the line count. A wanted
    // number below 1 becomes the next free number and the result is false.
    static bool locateSelection(int& wanted, int& found, int& index, const Lines& lines);
    // Puts a line (ended by CR LF) at index, over the line there when replace is set.
    static void insertSelInList(Lines& lines, int index, bool replace, const std::string& line);
    // The line of a selection in the file's format.
    static std::string setupSelection(int number, const char* name, const char* templatePath,
                                      const char* viewerPath, const char* outputName,
                                      const GlobRepInput& selection);
    // Reads a line back; every text is cut to its buffer. Returns the selection number.
    static int getSelection(const char* begin, const char* end, char* templatePath, char* viewerPath,
                            char* outputName, char* selectionName, GlobRepInput* selection);
    // The ranges of a batch into the record; the first range's first selection, -1 when no
    // line carries the batch number.
    static int getBatchRanges(const Lines& lines, int batchNumber, GlobRepInput* selection);
    // One field at cursor: the bytes up to the first byte below a blank (or the end), cut into
    // field of size bytes; the cursor moves past the byte that ended it. True when the field
    // ended its line (CR, LF or the end).
    static bool getListField(const char*& cursor, const char* end, char* field, int size);
    // The same, read as a number: blanks, a sign, decimal digits; 0 without digits.
    static bool getListField(const char*& cursor, const char* end, int& value);
    // The same, read as a base-128 number into a handle (80 bytes): 0 gives "".
    static bool getListFieldHandle(const char*& cursor, const char* end, char* handle);

private:
    void showMessage(const char* text, const char* caption, TOVO_MESSAGE_ICON icon) const;

    TovoBatchReportRun run_;
    TovoReportMessage message_;
    std::function<std::string()> fault_;
    std::string folder_;
};
