/*
 * Lists the distances of one competition and, for the selected row, runs the outside program and
 * then has the link parse its results file. The row leads to a handle, the handle to the distance
 * record, and the record to the command line. The session supplies the records, the results folder
 * and the program path, while the global ETServer supplies the open link's context, the program
 * run and the messages. The handler doesn't close the dialog.
 */
#include "Selectdistance.h"

#include "Logicetserver.h"

#include "desk/shell/Logicerrorreport.h"

#include "competition/TovoDistanceSessionControl.h"
#include "db/TovoConfig.h"
#include "db/TovoSessionControl.h"
#include "files/TovoETSessionControl.h"
#include "platform/InstallRoot.h"
#include "desk/ui/Button.h"
#include "desk/ui/ListBox.h"

#include <cstdio>

namespace {
constexpr int TEXT_CAPTION = 400125;
constexpr int TEXT_SELECT = 400126;
constexpr int LIST_OF_COMPETITION = 0;
constexpr int PATH_SETTING_SIZE = 1024;

std::string formatted(const char* format, int value)
{
    // With the formats used here the longest text is two characters, an int of up to eleven and
    // the terminator: 14 bytes, so 16 hold it uncut.
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
}

TFormSelectDistance::TFormSelectDistance(QWidget* owner, TovoSessionControl* session, LogicLingo* lingo,
                                         const char* competition)
    : TETListDialog(owner, "FormSelectDistance", "ListBoxDistances", session, lingo), ListBoxDistances(list)
{
    if (session && session->distance)
        fill(session->distance, LIST_OF_COMPETITION, competition);
    ButtonSelect->OnClick = [this](QObject*) { OnSelectButtonClick(); };
}

void TFormSelectDistance::applyLanguage()
{
    applyTexts(TEXT_CAPTION, TEXT_SELECT);
}

// A 500 metre distance with number 3 gives /d00500 and /s03. The widths are minimums, so a larger
// value is written in full. A null folder leaves a bare /f.
std::vector<std::string> TFormSelectDistance::commandLine(const std::string& program, const char* folder,
                                                          const DistanceDataRec& distance)
{
    return {program,
            "/a-",
            "/m",
            std::string("/f") + (folder ? folder : ""),
            formatted("/p%03i", 1),
            formatted("/d%05i", distance.cdsDistance),
            formatted("/s%02i", distance.cdsDistanceNumber),
            "/l-"};
}

void TFormSelectDistance::OnSelectButtonClick()
{
    const int row = selectedRow();
    // ETServer is null until the start-up has passed its instance check, and context is null
    // without an open link; both are used below.
    if (row < 0 || !ETServer || !ETServer->context)
        return;
    char handle[TOVO_HANDLE_SIZE] = {};
    DistanceDataRec distance{};
    int err = 0;
    // Both calls return true on failure. The && reads the record only once the row has given its
    // handle.
    const bool distanceRead = !session->distance->getHandle(listSet, handle, row, err) &&
                              !session->distance->getRecordFromHandle(&distance, handle, 0, err);
    TovoETSessionControl* link = session->timingLink;
    const char* folder = link->getPathETioFiles(ETServer->context);

    char setting[PATH_SETTING_SIZE] = {};
    // An unset path stays empty, which runETProgram reports as not being an absolute path.
    session->configuration->getString(setting, "ETProgPath");
    // A path in the Windows form of another installation's settings lies under this root.
    const std::string program = setting[0] ? platform::mapWindowsPath(setting) : std::string();
    if (distanceRead) {
        // This blocks until the program ends, so the results file is parsed only afterwards.
        ETServer->runETProgram(commandLine(program, folder, distance));
    } else {
        ETServer->message("Error: the chosen distance cannot be read; the ET program is not started");
        ETServer->errorReport->report("ET program", "reading the chosen distance", 0, err);
    }

    // What the program left is read in any case; the library says in the list what it found.
    static_cast<void>(link->parseETResultsFile(ETServer->context, handle, distance.cdsDistanceNumber, true, err));
}
