/*
 * Shows competitions in the form's big list and does the job of the menu that opened the page.
 * After activate has filled the list, a chosen line goes to createListState, which drops the
 * current competition and then either runs the menu's step on the chosen one or makes it current,
 * and returns the next page. For export and deletion a chosen line only marks rows; saveRecord or
 * deleteShownRecord works through them and asks the form for the next state. The list box, buttons
 * and current handles belong to the shared form, so they must be set up on entry and put back on
 * leaving.
 */
#include "desk/competition/Logiccompetitionselection.h"

#include "desk/competition/Logiccompetitionedit.h"

#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Logicnullstate.h"
#include "desk/shell/Utilities.h"

#include "competition/TovoCompetitionSessionControl.h"
#include "competition/TovoRitSessionControl.h"
#include "db/TovoHelpers.h"
#include "db/TovoSessionControl.h"
#include "files/TovoAdminProcessControl.h"
#include "desk/ui/AnsiText.h"
#include "desk/ui/BusyCursor.h"
#include "desk/ui/Button.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/Services.h"
#include "desk/ui/Win32.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>
#include <filesystem>

namespace {

// The answer of a close that only scheduled the closing (at an ice rink of the home country).
constexpr int TEXT_SCHEDULED_FOR_CLOSING = 8370;
// The template flag: refused for a competition that is not open; the two questions.
constexpr int TEXT_NO_TEMPLATE_WHEN_CLOSING = 8371;
constexpr int TEXT_COMPETITION_TO_TEMPLATE = 8372;
constexpr int TEXT_TEMPLATE_TO_COMPETITION = 8373;

// Forgets the current competition and distance.
void clearCurrent()
{
    // An empty handle and a false flag both say that nothing is chosen, so they change together.
    // The description text in the form stays as it was.
    TControlAccessor& f = LogicDefaultInteraction::form();
    f.currentCompetitionHandle[0] = 0;
    f.currentDistanceHandle[0] = 0;
    f.competitionSelected = false;
    f.distanceSelected = false;
}

} // namespace

// The control is borrowed from the session and is null while there is no session.
LogicCompetitionSelection::LogicCompetitionSelection(int menuId, int listMode)
    : menuId(menuId), listMode(static_cast<signed char>(listMode)),
      competitionControl(ControlAccessor->session ? ControlAccessor->session->competition : nullptr)
{
    // Export and deletion take several rows, the other menus one.
    form().algListBoxBig->setMultiSelect(multipleChoice());
}

LogicCompetitionSelection::~LogicCompetitionSelection()
{
    // The big list serves other pages too, which would otherwise find multiple choice and this
    // page's popup menu still on. The form is touched only while it exists.
    if (ControlAccessor) {
        form().algListBoxBig->setMultiSelect(false);
        form().setControlPopupMenu(form().algListBoxBig, nullptr);
    }
}

// The order counts. Menu 4101 clears the current competition before the list is shown, so no row
// is preselected for deletion, and listCount and listSet describe this list only after showList.
int LogicCompetitionSelection::activate(int& err)
{
    err = 0;
    TControlAccessor& f = form();
    // Only the buttons of the menu's job: showList shows the panel they are on.
    hideEditButtons();
    f.algButtonInsert->hide();
    if (menuId == 2501)
        f.algButtonSave->show();
    if (menuId == 4101) {
        f.algButtonDelete->show();
        f.algButtonDelete->setEnabled(true);
        // The chosen competition may go: none is current from here on.
        clearCurrent();
    }
    f.algButtonAbortChanges->show();
    showList(competitionControl, listMode, listMode != 0 ? 1 : 0, "Competition selection listbox", "", true);
    if (menuId == 2101 && listCount == 0)
        showNoTemplateNote();
    // The row is looked up by handle, since the same competition can stand at another row in
    // another list mode.
    if (f.competitionSelected && listSet) {
        int ignored = 0;
        selectRow(competitionControl->getIndexOfHandle(listSet.get(), f.currentCompetitionHandle, ignored));
    }
    return 0;
}

void LogicCompetitionSelection::deactivate()
{
    hideEditButtons();
    LogicListSelection::deactivate();
}

const char* LogicCompetitionSelection::getHelpFile()
{
    // Menus without a case of their own, such as 2504 and -1, get the help of the plain selection.
    switch (menuId) {
    case 2101: return "CompetitionCreate.html";
    case 2501: return "CompetitionExport.html";
    case 2503: return "CompetitionClose.html";
    case 4101: return "CompetitionDelete.html";
    case 4102: return "CompetitionSetTemplate.html";
    default: return "CompetitionSelect.html";
    }
}

void LogicCompetitionSelection::applyLanguage()
{
    TControlAccessor& f = form();
    f.algStaticText->setText(f.text(9101));
    f.algTitleBox->setText(f.text(290001));
    applyButtonTexts();
    f.algButtonSave->setText(f.text(290003));
    // The note consists of wrapped lines in the list itself, so a new language needs the list
    // emptied and the words wrapped again.
    if (noTemplateNote) {
        f.algListBoxBig->clear();
        showNoTemplateNote();
    }
}

void LogicCompetitionSelection::showNoTemplateNote()
{
    // In the empty list's place: why it is empty and where a competition is made without a
    // template, its words wrapped to the list's width (a line cut at the edge would hide
    // where to go). The lines are no choice.
    ui::ListBox* list = form().algListBoxBig;
    const QFontMetrics metrics(list->font());
    const int letter = metrics.averageCharWidth();
    // Two average letters are kept free at the edge, and a line gets at least 20 letters however
    // narrow the list is. With letters of 7 pixels a list of 300 gives 286, and one of 100 gives
    // 140 instead of 86.
    const int room = std::max(list->viewport()->width() - 2 * letter, 20 * letter);
    QStringList lines;
    for (const QString& word : form().text(TEXT_NO_TEMPLATE).split(' ', Qt::SkipEmptyParts)) {
        // Words are added while the line still fits. A single word wider than the room gets a line
        // of its own and is not split.
        if (!lines.isEmpty() && metrics.horizontalAdvance(lines.back() + ' ' + word) <= room)
            lines.back() += ' ' + word;
        else
            lines << word;
    }
    // Enabled without the selectable flag, a line is drawn normally but cannot be chosen; its
    // value -1 stands for no row.
    for (const QString& line : lines)
        list->item(list->addItem(line, -1))->setFlags(Qt::ItemIsEnabled);
    // From here on createListState ignores choices and applyLanguage rebuilds the note.
    noTemplateNote = true;
}

// Positions in the list box are not row numbers of the set, so each selected item is translated by
// rowOfItem; an item without a row gives a negative number and is left out.
std::vector<int> LogicCompetitionSelection::chosenRows() const
{
    std::vector<int> rows;
    ui::ListBox* list = form().algListBoxBig;
    for (int item = 0; item < list->count(); ++item)
        if (list->selected(item))
            if (const int row = rowOfItem(item); row >= 0)
                rows.push_back(row);
    return rows;
}

LogicDefaultInteraction* LogicCompetitionSelection::createListState(int index, int& err)
{
    err = 0;
    if (noTemplateNote)
        return nullptr;
    // This comes before the reading below, so a competition whose description cannot be read
    // leaves none current rather than the former one.
    clearCurrent();
    if (multipleChoice())
        return nullptr;
    TControlAccessor& f = form();
    // The handle is copied into a buffer of its own because the library calls take a writable char
    // pointer.
    std::string handle = handleOfItem(competitionControl, index);
    char key[TOVO_HANDLE_SIZE] = {};
    copyField(key, handle.c_str());
    // The description may be longer than the form's field: it is cut to it.
    char description[TOVO_COMPETITION_LINE_SIZE] = {};
    int failed = 0;
    if (competitionControl->getDescription(description, key, failed))
        return nullptr;
    copyField(f.currentCompetitionDescription, description);
    const QString caption = shownText(description);
    switch (menuId) {
    case 2101:
        return new LogicCompetitionEdit(key, failed, 2101);
    // A no to the first question ends the switch: the competition then becomes current and the
    // menu's state is created below, as for a menu without a step here.
    case 2503:
        if (closeOrUnschedule(key, caption))
            return new LogicNullState();
        break;
    case 2504:
        if (unclose(key, caption))
            return new LogicNullState();
        break;
    case 4102:
        flipTemplate(key, caption);
        // The list shown next tells whether the flag turned.
        return new LogicCompetitionSelection(4102, 1);
    default:
        break;
    }
    // Reached by plain selections and by declined steps. Menu -1 ends on the idle page, any other
    // menu goes on to its own state with the competition now current.
    copyField(f.currentCompetitionHandle, key);
    f.competitionSelected = key[0] != 0;
    if (menuId < 0)
        return new LogicNullState();
    return createMenuState(menuId, err);
}

// An open competition is closed, one that is not open is unscheduled. Only a no to the first
// question of either branch returns false; every later refusal or failure returns true.
bool LogicCompetitionSelection::closeOrUnschedule(char* handle, const QString& description)
{
    TControlAccessor& f = form();
    int err = 0;
    if (competitionControl->isOpen(handle, err)) {
        if (ui::messageBox(f.text(8314), description, ui::MB_YESNO) != ui::IDYES)
            return false;
        int highestPair = 0, heats = 0, timed = 0;
        // Times that cannot be counted end the step, as a close that fails does: the question
        // below would say there are none.
        if (f.session->heats->getStatisticsBy(handle, &highestPair, &heats, &timed, err, RITSTATISTICS_BY_COMPETITION)) {
            report("competition selection", "counting the times of the competition", err);
            return true;
        }
        // Asked in addition when no heat has a time. With timed at 0 two questions must be
        // answered with yes, with timed at 5 only the first.
        if (timed == 0 && messageBox(8321, 8322, ui::MB_YESNO) != ui::IDYES)
            return true;
        bool failed;
        {
            // The inner block ends the busy cursor before the result is shown in a message.
            ui::BusyCursor busy;
            failed = competitionControl->closeCompetition(handle, nullptr, err);
        }
        if (failed) {
            messageBox(8312, 8313, ui::MB_OK | ui::MB_ICONSTOP);
            return true;
        }
        // An ice rink in the home country only schedules the closing: the central office
        // closes the competition when it takes the rink's file.
        CompetitionDataRec closed{};
        // cmpDone is read back because closeCompetition does not tell a scheduled closing from a
        // finished one. If the reading fails, the text of the ordinary closing is shown.
        const bool read = !competitionControl->getRecordFromHandle(&closed, TOVO_RECORD_TAG_COMPETITION, handle, 0, err);
        messageBox(read && closed.cmpDone == 1 ? TEXT_SCHEDULED_FOR_CLOSING : 8310, 8311, ui::MB_OK);
        return true;
    }
    if (ui::messageBox(f.text(8319), description, ui::MB_YESNO) != ui::IDYES)
        return false;
    bool failed;
    {
        ui::BusyCursor busy;
        failed = competitionControl->unScheduleCompetition(handle, err);
    }
    messageBox(failed ? 8317 : 8315, failed ? 8318 : 8316, failed ? ui::MB_OK | ui::MB_ICONSTOP : ui::MB_OK);
    return true;
}

bool LogicCompetitionSelection::unclose(char* handle, const QString& description)
{
    int err = 0;
    // An open competition returns false without a question. After a yes the answer is true whether
    // or not the library succeeds, since the message tells the result.
    if (competitionControl->isOpen(handle, err) ||
        ui::messageBox(form().text(8319), description, ui::MB_YESNO) != ui::IDYES)
        return false;
    bool failed;
    {
        ui::BusyCursor busy;
        failed = competitionControl->unCloseCompetition(handle, err);
    }
    messageBox(failed ? 8317 : 8315, failed ? 8318 : 8316, failed ? ui::MB_OK | ui::MB_ICONSTOP : ui::MB_OK);
    return true;
}

void LogicCompetitionSelection::flipTemplate(char* handle, const QString& description)
{
    TControlAccessor& f = form();
    CompetitionDataRec shown{};
    int err = 0;
    // The record is read afresh, so the question fits the flag as stored and not as the list
    // showed it.
    if (competitionControl->getRecordFromHandle(&shown, TOVO_RECORD_TAG_COMPETITION, handle, 0, err)) {
        report("competition selection", "reading the competition", err);
        return;
    }
    // Only the way towards a template is barred by cmpDone; a template can be turned back whatever
    // its cmpDone is.
    if (!shown.cmpIsTemplate && shown.cmpDone != 0) {
        ui::messageBox(f.text(TEXT_NO_TEMPLATE_WHEN_CLOSING), description, ui::MB_OK | ui::MB_ICONEXCLAMATION);
        return;
    }
    const int question = shown.cmpIsTemplate ? TEXT_TEMPLATE_TO_COMPETITION : TEXT_COMPETITION_TO_TEMPLATE;
    // No is the default button, so a hasty Enter leaves the flag alone.
    if (ui::messageBox(f.text(question), description, ui::MB_YESNO | ui::MB_DEFBUTTON2) != ui::IDYES)
        return;
    if (competitionControl->flipTemplate(handle, err))
        report("competition selection", "turning the template flag", err);
}

// ---------------------------------------------------------------------------------------
// Export and deletion

std::string LogicCompetitionSelection::safeCodeOf(char* handle)
{
    // An empty result means only that the code could not be read, because a blank code becomes
    // "competition". The callers rely on this to tell failure from a name.
    char code[100] = {};
    int err = 0;
    if (competitionControl->getCode(code, handle, err)) {
        messageBox(8265, 8266, ui::MB_OK | ui::MB_ICONSTOP);
        return std::string();
    }
    code[sizeof code - 1] = 0;
    makeFileNameSafe(code);
    // A code of nothing but blanks is no file name either.
    return QString::fromLatin1(code).trimmed().isEmpty() ? std::string("competition") : std::string(code);
}

void LogicCompetitionSelection::saveRecord()
{
    if (menuId != 2501)
        return;
    const std::vector<int> rows = chosenRows();
    // With one row or none marked, the list's current item is exported. The page stays only when
    // exportOne returns false; a cancelled dialog also leads to the next state.
    if (rows.size() > 1)
        exportSeveral(rows);
    else if (!exportOne(rowOfItem(form().algListBoxBig->itemIndex())))
        return;
    form().requestStateSwitch();
}

bool LogicCompetitionSelection::exportOne(int row)
{
    if (row < 0 || listReleased)
        return true;
    char handle[TOVO_HANDLE_SIZE] = {};
    int err = 0;
    const std::string code = competitionControl->getHandle(listSet.get(), handle, row, err) ? "" : safeCodeOf(handle);
    if (code.empty())
        return false;
    // The code proposes the name, so code AB12 gives AB12.comp, and the dialog may replace it in
    // place.
    std::string file = code + ".comp";
    if (!selectCompetitionFile(file, form().text(201021), true))
        return true;
    const bool failed = form().session->admin->exportCompetitionToFile(handle, file.data(), err);
    messageBox(failed ? 8265 : 8267, failed ? 8266 : 8268, failed ? ui::MB_OK | ui::MB_ICONSTOP : ui::MB_OK);
    return true;
}

void LogicCompetitionSelection::exportSeveral(const std::vector<int>& rows)
{
    std::string folder = "example";
    if (!selectFolder(form().text(290004), folder, "COMP"))
        return;
    {
        ui::BusyCursor busy;
        for (int row : rows) {
            // Handle and error start anew for each row, and a row that fails is reported and
            // skipped while the others go on.
            char handle[TOVO_HANDLE_SIZE] = {};
            int err = 0;
            if (competitionControl->getHandle(listSet.get(), handle, row, err)) {
                messageBox(8265, 8266, ui::MB_OK | ui::MB_ICONSTOP);
                continue;
            }
            const std::string code = safeCodeOf(handle);
            if (code.empty())
                continue;
            std::string path = (std::filesystem::path(folder) / (code + ".comp")).string();
            if (form().session->admin->exportCompetitionToFile(handle, path.data(), err))
                messageBox(8265, 8266, ui::MB_OK | ui::MB_ICONSTOP);
        }
    }
    messageBox(8267, 8268, ui::MB_OK);
}

void LogicCompetitionSelection::deleteShownRecord()
{
    if (menuId != 4101 || listReleased)
        return;
    // Deleted by handle: the list's rows stay as they are while the loop runs.
    for (int row : chosenRows()) {
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = 0;
        if (competitionControl->getHandle(listSet.get(), handle, row, err))
            continue;
        char description[TOVO_COMPETITION_LINE_SIZE] = {};
        // A text that cannot be read stays empty.
        static_cast<void>(competitionControl->getDescription(description, handle, err));
        copyField(form().currentCompetitionDescription, description);
        // Yes deletes, no passes on to the next row, and cancel ends the loop. Rows already
        // deleted by then stay deleted.
        const int answer = ui::messageBox(form().text(8280), shownText(description), ui::MB_YESNOCANCEL);
        if (answer == ui::IDCANCEL)
            break;
        if (answer == ui::IDYES && competitionControl->deleteRecord(handle, err))
            report("competition selection", "deleting competition", err);
    }
    form().requestStateSwitch();
}

LogicDefaultInteraction* LogicCompetitionSelection::createCloseState(int& err, bool)
{
    err = 0;
    return new LogicNullState();
}

LogicDefaultInteraction* LogicCompetitionSelection::createButtonState(QObject*, int& err)
{
    err = 0;
    return new LogicNullState();
}
