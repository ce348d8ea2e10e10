/*
 * Carries out the pair page's commands on a whole distance and reads and writes its drawing files.
 * A command takes a handle from the page, passes it to the heat or pair session control and treats
 * a true result as failure, with the code in err. After a call that may change pairs the page
 * lists them anew, failed or not. Copying stores only the source distance's handle on the page;
 * the duplicating happens in pastePairs.
 */
#include "desk/competition/Pairdistancecommands.h"

#include "desk/competition/Logicpairedit.h"
#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Numedit.h"
#include "desk/shell/Utilities.h"

#include "competition/TovoCompetitionSessionControl.h"
#include "competition/TovoPairSessionControl.h"
#include "competition/TovoRitSessionControl.h"
#include "db/TovoHelpers.h"
#include "db/TovoSessionControl.h"
#include "desk/ui/BusyCursor.h"
#include "desk/ui/Services.h"
#include "desk/ui/Win32.h"

#include <QFile>

#include <cstdio>

namespace {

constexpr int NAME_SIZE = 1024;

TControlAccessor& form()
{
    return LogicDefaultInteraction::form();
}

} // namespace

// The two session controls are fetched once here, so form().session must be set up before this
// object is built, and the controls must outlive it.
PairDistanceCommands::PairDistanceCommands(LogicPairEdit& page, TNumEdit* numberFrom, TNumEdit* numberTo)
    : page_(page), numberFrom_(numberFrom), numberTo_(numberTo),
      heatControl(form().session->heats), pairControl(form().session->pair)
{
}

void PairDistanceCommands::copyPairs()
{
    // The buffer starts zeroed, so when no handle is written to it the clipboard ends up empty and
    // pastePairs returns at its first test.
    char handle[80] = {};
    page_.shownDistanceHandle(handle);
    copyField(page_.clipboardDistanceHandle, handle);
    page_.showRecord();
}

void PairDistanceCommands::pastePairs()
{
    // Only into an empty distance, and never into the one copied.
    char target[80] = {};
    // The order matters: shownDistanceHandle fills target, and only then can handlesEqual compare
    // it with the copied handle.
    if (!page_.clipboardDistanceHandle[0] || page_.listCount != 0 || !page_.shownDistanceHandle(target) ||
        handlesEqual(target, page_.clipboardDistanceHandle))
        return;
    int err = 0;
    if (heatControl->duplicateDistPairList(page_.clipboardDistanceHandle, target, err))
        LogicDefaultInteraction::report("pair data", "pasting the pairs of a distance", err);
    page_.refreshPairs(0);
}

void PairDistanceCommands::swapAllLanes()
{
    char handle[80] = {};
    if (!page_.shownDistanceHandle(handle))
        return;
    int err = 0;
    if (heatControl->swapTrackforDistance(handle, err))
        LogicDefaultInteraction::report("pair data", "swapping the tracks of the distance", err);
    // A pair not yet stored has no place in the list, so -1 is passed instead of an index.
    page_.refreshPairs(page_.isNewRecord ? -1 : page_.listIndex);
}

void PairDistanceCommands::compactPairs()
{
    char handle[80] = {};
    if (!page_.shownDistanceHandle(handle))
        return;
    int err = 0;
    if (heatControl->compactRitten(handle, err))
        LogicDefaultInteraction::report("pair data", "compacting the pairs of the distance", err);
    page_.refreshPairs(page_.isNewRecord ? -1 : page_.listIndex);
}

void PairDistanceCommands::continueNumbering()
{
    const int from = numberFrom_->GetValue();
    const int to = numberTo_->GetValue();
    int err = 0;
    // A true result ends the command before a number has changed. The numbering works on the
    // competition, so no shown distance is asked for.
    if (page_.checkUnsavedChanges(err))
        return;
    if (pairControl->continuePairNumbering(page_.competitionHandle, from, to, err))
        LogicDefaultInteraction::report("pair data", "continuing the pair numbers", err);
    page_.refreshPairs(page_.isNewRecord ? -1 : page_.listIndex);
}

// Looks at the last four characters only: for "draw.XML" n is 8 and substr(4) gives ".XML", which
// matches. The length test comes first, since with "xml" n - 4 would wrap around to a huge
// position and substr would throw.
bool PairDistanceCommands::isXmlFileName(const std::string& fileName)
{
    const std::string::size_type n = fileName.size();
    return n >= 4 && QString::fromLatin1(fileName.substr(n - 4).c_str()).compare(".xml", Qt::CaseInsensitive) == 0;
}

void PairDistanceCommands::fileOutcome(bool failed, int err, int failText, int failCaption, int doneText,
                                       int doneCaption)
{
    // The code goes with the failure, so that the library's log line can be found.
    if (failed)
        ui::messageBox(form().text(failText) + QString("\nerrorcode [%1]").arg(err), form().text(failCaption),
                       ui::MB_ICONERROR);
    else
        page_.messageBox(doneText, doneCaption, ui::MB_OK);
}

void PairDistanceCommands::importDrawing()
{
    std::string file;
    if (!page_.distanceHandle[0] ||
        !selectFile(file, "XML files (*.xml)|*.XML|TXT files (*.txt)|*.TXT", ".xml", form().text(201422), "", false,
                    "COMPXML"))
        return;
    int err = 0;
    bool failed = false;
    {
        // The block ends before fileOutcome, so the busy cursor is gone by the time the box waits
        // for the user.
        ui::BusyCursor busy;
        char* competition = page_.competitionHandle;
        char* distance = page_.distanceHandle;
        failed = isXmlFileName(file) ? heatControl->importDrawingFromFileXML(file.data(), competition, distance, err)
                                     : heatControl->importDrawingFromFile(file.data(), competition, distance, err);
    }
    fileOutcome(failed, err, 8269, 8270, 8271, 8272);
    // What the file placed before a fault stays placed: the list shows it either way.
    page_.refreshPairs(page_.isNewRecord ? -1 : page_.listIndex);
}

void PairDistanceCommands::exportDrawing()
{
    if (!page_.distanceHandle[0])
        return;
    // Competition code and distance number propose the name; the code is data, so it
    // names a file only, never a folder.
    char code[sizeof(CompetitionDataRec::cmpCompetitionCode)] = {};
    int err = 0;
    // A failure here is not reported: the code is emptied and the distance number alone makes the
    // proposed name.
    if (form().session->competition->getCode(code, page_.competitionHandle, err))
        code[0] = 0;
    char stem[NAME_SIZE] = {};
    // Code "ABC" and distance 3 give "ABC_3"; without a code the separator is dropped too and the
    // stem is "3". A longer name is cut to fit the buffer.
    std::snprintf(stem, sizeof stem, "%s%s%d", code, code[0] ? "_" : "", page_.distance.cdsDistanceNumber);
    makeFileNameSafe(stem);
    std::string file = QFile::encodeName(LogicDefaultInteraction::shownText(stem) + ".xml").toStdString();
    if (!selectFile(file, "(*.xml)|*.xml", ".xml", form().text(201425), "", true, "COMPXML"))
        return;
    // The form follows the name as the import reads it, so that every file written here
    // reads back in: a name that does not end in ".xml" gets the text form.
    bool failed = false;
    {
        ui::BusyCursor busy;
        failed = isXmlFileName(file) ? heatControl->exportDrawingToFileXML(file.data(), page_.distanceHandle, err)
                                     : heatControl->exportDrawingToFile(file.data(), page_.distanceHandle, err);
    }
    fileOutcome(failed, err, 8265, 8266, 8267, 8268);
}
