/*
 * Runs the file dialogs around the library's import and export of competitors. Both ways let the
 * user choose a file, pick the XML or the text call by the ending of the chosen name, and show a
 * busy cursor during the call alone. The import changes what the page shows, so it stores pending
 * edits first and reopens the page afterwards; the export leaves the page as it is.
 */
#include "desk/competition/Competitorfiles.h"

#include "desk/competition/Logiccompetitoredit.h"
#include "desk/shell/Importerrordialog.h"
#include "desk/shell/Utilities.h"

#include "competition/TovoCompetitionSessionControl.h"
#include "competition/TovoCompetitorSessionControl.h"
#include "db/TovoSessionControl.h"
#include "desk/ui/BusyCursor.h"
#include "desk/ui/Edit.h"
#include "desk/ui/Win32.h"

#include <QApplication>

#include <cctype>

namespace {

constexpr int TEXT_EXPORT_FAILED = 201346;
constexpr int TEXT_FILE_UNREAD = 201348;

// Compares the last four characters in lower case: "RACE.XML" counts as XML, "race.txt" and the
// three-letter name "xml" do not.
bool isXmlName(const std::string& name)
{
    if (name.size() < 4)
        return false;
    std::string end = name.substr(name.size() - 4);
    // The cast is needed because tolower is undefined for a negative char, such as a letter with
    // an accent can be.
    for (char& c : end)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return end == ".xml";
}

TovoCompetitorSessionControl& competitors()
{
    return *LogicDefaultInteraction::form().session->competitor;
}

} // namespace

CompetitorFiles::CompetitorFiles(LogicCompetitorEdit& page, ui::Edit* trigger) : page_(page), trigger_(trigger) {}

void CompetitorFiles::importCompetitors()
{
    int trigger = 1;
    if (!LogicCompetitorEdit::wholeNumber(trigger_->text(), trigger))
        trigger = 1;
    // A trigger text that is no whole number counts as 1, set again in case the failed conversion
    // changed the variable.
    int err = 0;
    // The import relists the competitors: a pending change is stored first.
    if (page_.checkUnsavedChanges(err))
        return;
    std::string fileName;
    if (!selectFile(fileName, "XML files (*.xml)|*.XML|TXT files (*.txt)|*.TXT", ".xml",
                    LogicDefaultInteraction::form().text(201320), "", false, "COMPXML"))
        return;
    char* competition = page_.competitionHandle;
    ImportMessages messages;
    bool failed = false;
    {
        // The inner block ends the busy cursor before the message dialog opens.
        ui::BusyCursor busy;
        failed = isXmlName(fileName)
                     ? competitors().importFromFileXML(competition, fileName.data(), err, messages, trigger)
                     : competitors().importFromFile(competition, fileName.data(), err, messages, trigger);
    }
    {
        TimportErrorDlg dialog(QApplication::activeWindow());
        dialog.showMessages(messages);
        dialog.exec();
    }
    // Reopened after a failed import as well, so that the page does not go on showing a list from
    // before the call.
    page_.reopen(0);
    // A file that could not be read leaves no message of its own in the tree.
    if (failed && messages.empty())
        page_.messageBox(TEXT_FILE_UNREAD, 201313, ui::MB_OK | ui::MB_ICONWARNING);
}

void CompetitorFiles::exportCompetitors()
{
    TovoSessionControl* session = LogicDefaultInteraction::form().session;
    char code[80] = {};
    int err = 0;
    // A code that cannot be read gives the default file name.
    static_cast<void>(session->competition->getCode(code, page_.competitionHandle, err));
    // The code is only a proposal; the dialog writes the user's choice into the same variable.
    std::string fileName = safeFileName(LogicDefaultInteraction::fieldBytes(code, sizeof code));
    if (!selectFile(fileName, "(*.xml)|*.xml|(*.txt)|*.txt", ".xml", LogicDefaultInteraction::form().text(201321), "",
                    true, "COMPXML"))
        return;
    bool failed = false;
    {
        ui::BusyCursor busy;
        failed = isXmlName(fileName) ? competitors().exportToFileXML(page_.competitionHandle, fileName.data(), err)
                                     : competitors().exportToFile(page_.competitionHandle, fileName.data(), err);
    }
    if (failed)
        page_.messageBox(TEXT_EXPORT_FAILED, 201314, ui::MB_OK | ui::MB_ICONWARNING);
}

std::string CompetitorFiles::safeFileName(const std::string& code)
{
    std::string name;
    // Other characters are replaced one for one, so "WC 2/A" becomes "WC_2_A"; a letter of several
    // bytes can give several underscores.
    for (char c : code)
        name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
    return name.empty() ? "competitors" : name;
}
