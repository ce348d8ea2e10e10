/*
 * Shows the administration page, a tree of jobs, and runs the selected one. activate opens the
 * page and lets buildTree write the texts and remove the entries that the database role or the
 * user's rights rule out. saveRecord adds the selected entry's number to the action base, and
 * runJob picks the job by the sum. Jobs with a file mostly go through runFileJob, which asks for
 * the file, makes the call and reports; the others call the session's controls and end in
 * showOutcome or a box of their own.
 */
#include "desk/admin/Logicadminfunc.h"

#include "desk/shell/Competitionsummary.h"
#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Logicerrorreport.h"
#include "desk/shell/Logicnullstate.h"
#include "desk/shell/Utilities.h"

#include "competition/TovoCompetitionLogSessionControl.h"
#include "competition/TovoCompetitionSessionControl.h"
#include "db/TovoHelpers.h"
#include "db/TovoSessionControl.h"
#include "files/TovoAdminProcessControl.h"
#include "files/TovoPersonImport.h"
#include "masterdata/TovoAllRecordTimesSessionControl.h"
#include "masterdata/TovoAreaSessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"
#include "db/TovoSessionGeneralInterface.h"
#include "platform/InstallRoot.h"
#include "desk/ui/AnsiText.h"
#include "desk/ui/Button.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/Screen.h"
#include "desk/ui/Services.h"
#include "desk/ui/SheetLayout.h"
#include "desk/ui/TabSheet.h"
#include "desk/ui/TreeView.h"
#include "desk/ui/Win32.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>

#include <cerrno>
#include <cstdio>
#include <initializer_list>

namespace {

// The pointer is not tested here. saveRecord starts no job without a session, and the jobs below
// rely on that.
TovoSessionControl& session()
{
    return *LogicDefaultInteraction::form().session;
}

// The tree as designed: each heading's number with the numbers of its entries, in order.
struct DesignGroup {
    int heading;
    std::initializer_list<int> entries;
};
// The order here is the order on the screen, which is why 7 may follow 1. The number itself ties
// an entry to its text, its permission and its case in runJob, so entries can be moved freely but
// not renumbered alone.
const DesignGroup DESIGN_TREE[] = {
    {0, {1, 7, 2, 3, 4, 5, 6, 8}},
    {10, {11, 12, 13, 14}},
    {20, {21, 22, 23, 24, 25, 26, 27, 28, 29}},
};

constexpr const char* TEXT_FILTER = "(*.txt)|*.txt";

// "what: count", the language's text as it stands (no placeholder of it is filled).
QString countLine(const QString& what, int count)
{
    return what + ": " + QString::number(count);
}
constexpr const char* RECORDS_FILTER = "(*.rec)|*.rec";

// Box and labels are children of their Qt parents, which delete them; the struct only keeps
// pointers for later access.
LogicAdminFunc::Sheet buildSheet(ui::SheetLayout& layout)
{
    LogicAdminFunc::Sheet s{};
    s.sheet = layout.sheet();
    s.tree = new ui::TreeView(s.sheet, "adminTreeViewMenu");
    s.tree->setGeometry(ui::SheetLayout::LABEL_LEFT, ui::SheetLayout::TOP, 380, 340);
    // A double-click is two clicks here: the entries run only from the Run button.
    TControlAccessor::makeCustomMenu(s.tree, false);
    for (const DesignGroup& group : DESIGN_TREE) {
        // The number serves as caption until buildTree replaces it with the text of the language.
        // The heading must exist before its entries, which are hung under it.
        ui::TreeNode* heading = s.tree->addNode(nullptr, QString::number(8400 + group.heading), group.heading);
        for (int entry : group.entries)
            s.tree->addNode(heading, QString::number(8400 + entry), entry);
    }

    s.importBox = new QGroupBox(s.sheet);
    s.importBox->setObjectName("adminGroupBoxImport");
    s.importBox->setGeometry(420, ui::SheetLayout::TOP, 300, 140);
    // The labels stand at 26, 52, 78 and 104; the last ends at 124, within the box height of 140.
    int top = 26;
    for (auto [label, name] : {std::pair{&s.added, "importLabelAdded"}, {&s.edited, "importLabelEdited"},
                               {&s.updated, "importLabelUpdated"}, {&s.invalid, "importLabelInvalid"}}) {
        *label = new QLabel(s.importBox);
        (*label)->setObjectName(name);
        (*label)->setGeometry(14, top, 270, 20);
        top += 26;
    }
    // Stays hidden until importPersons shows it; runJob hides it again after the import.
    s.importBox->hide();
    return s;
}

} // namespace

LogicAdminFunc::LogicAdminFunc() : controls(sheetControls("adminFuncTab", buildSheet)) {}

// ---------------------------------------------------------------------------------------
// Page life

int LogicAdminFunc::activate(int& err)
{
    err = 0;
    // If the page cannot be opened, neither tree nor texts are touched and err keeps the code from
    // openPage.
    if (openPage(err) != 0)
        return 1;
    buildTree(nullptr);
    applyLanguage();
    form().algStaticText->show();
    return 0;
}

void LogicAdminFunc::deactivate()
{
    closePage();
    // The person import lists its refused lines there.
    form().algListBoxSmal->hide();
    // Emptied as well as hidden, because the list box belongs to the form and not to this sheet:
    // old lines would still be there when it is next shown.
    form().algListBoxSmal->clear();
}

bool LogicAdminFunc::showPage(int& err)
{
    err = 0;
    TControlAccessor& f = form();
    // Puts the sheet into the form's page control, which must come before it can be made the
    // active page. hidePage takes it out again with null.
    controls.sheet->setPageControl(f.algTabCtrlData);
    for (ui::Button* button : {f.algButtonAbortChanges, f.algButtonSave, f.algButtonClose})
        button->show();
    f.algTabCtrlData->setActivePage(controls.sheet);
    controls.tree->setFocus();
    f.algListBoxSmal->show();
    return false;
}

void LogicAdminFunc::applyLanguage()
{
    TControlAccessor& f = form();
    f.algStaticText->setText(f.text(203000));
    controls.sheet->setCaption(f.text(203001));
    controls.importBox->setTitle(f.text(8411));
    applyButtonTexts();
    // Set after applyButtonTexts, so that this page's own text is the one that stays on the
    // button.
    f.algButtonSave->setText(f.text(203002));
}

void LogicAdminFunc::hidePage()
{
    controls.sheet->setPageControl(nullptr);
    hideEditButtons();
}

const char* LogicAdminFunc::getHelpFile()
{
    return "ImportPersons.html";
}

LogicDefaultInteraction* LogicAdminFunc::createCloseState(int& err, bool)
{
    err = 0;
    return new LogicNullState();
}

void LogicAdminFunc::onCustomMenuClick(QObject* sender)
{
    if (sender != controls.tree)
        return;
    ui::TreeNode* node = controls.tree->selectedNode();
    // A click on a heading leaves the star where it was. The star is only a mark: saveRecord goes
    // by the selected node, so with a heading selected nothing runs even if an entry still has the
    // star.
    if (node && isEntry(ui::TreeView::nodeNumber(node)))
        buildTree(node);
}

// Serves the first build and every later click. A null argument matches no node, so no entry gets
// the star.
void LogicAdminFunc::buildTree(ui::TreeNode* marked)
{
    TovoInstanceInfoStruct info;
    int err = 0;
    form().getDatabaseInfo(&info, nullptr, err);
    // The tree is opened for the changes and closed again at the end; a return added in between
    // would leave it open.
    controls.tree->setReadOnly(false);
    // A list of its own, so deleting nodes from the tree does not disturb the loop.
    const std::vector<ui::TreeNode*> nodes = controls.tree->nodes();
    // Last to first: the entries before their heading.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        ui::TreeNode* node = *it;
        const int number = ui::TreeView::nodeNumber(node);
        const int id = ACTION_BASE + number;
        const QString text = form().text(id);
        // The text is always taken anew from the language, never from the node, so an old star
        // vanishes by itself and stars cannot pile up.
        ui::TreeView::setNodeText(node, node == marked ? "* " + text : text);
        if (!isEntry(number))
            continue;
        // The records file leaves an ice rink and arrives on the central database.
        const bool central = info.dbRole == DBROLE_CENTRAL;
        // On the central database 8404 goes and 8413 may stay; on any other it is the reverse. The
        // permission is asked for each entry besides.
        if ((central && id == 8404) || (!central && id == 8413) || !form().isMenuIdAllowed(id))
            controls.tree->deleteNode(node);
    }
    controls.tree->setReadOnly(true);
}

// ---------------------------------------------------------------------------------------
// Running the jobs

void LogicAdminFunc::saveRecord()
{
    // The jobs set a waiting cursor and have many ways to end; it is put back once, here, for all
    // of them.
    const ui::Cursor before = ui::Screen::cursor();
    TovoInstanceInfoStruct info;
    int err = 0;
    form().getDatabaseInfo(&info, nullptr, err);
    if (ui::TreeNode* node = controls.tree->selectedNode()) {
        const int number = ui::TreeView::nodeNumber(node);
        // Headings have no job. The session is tested here, before runJob dereferences it through
        // session().
        if (isEntry(number) && form().session)
            runJob(ACTION_BASE + number, info);
    }
    ui::Screen::setCursor(before);
    focusFirstField();
}

void LogicAdminFunc::runJob(int actionId, const TovoInstanceInfoStruct& info)
{
    TovoSessionControl& s = session();
    // Makes the file call for one export layout. The layout is captured by value, because the
    // returned function is called after this lambda has ended.
    auto persons = [&s](PERSON_ASCII_EXPORTFORMAT layout) {
        return [&s, layout](char* file, int& err) { return s.person->exportPersons(file, layout, err); };
    };
    // For jobs without file or counts. The outcome goes by the returned flag; the error code is
    // not shown.
    auto maintenance = [this](const std::function<bool(int&)>& call) {
        ui::Screen::setCursor(ui::Cursor::AppStart);
        int err = 0;
        const bool failed = call(err);
        showOutcome(Frame::Maintenance, failed, ui::MB_ICONERROR);
    };
    // Entry 7 of the tree arrives as 8407 and writes the doubles list. In the file jobs the
    // arguments after the frame are the suggested file name, the number of the dialog title, the
    // purpose key and whether it is a records file.
    switch (actionId) {
    case 8401:
        runFileJob(Frame::Export, "persons.txt", 200219, "GLOBEXPORT", false, persons(ASCIIEXPORT_ALL));
        break;
    case 8407:
        runFileJob(Frame::Export, "doubles.txt", 200219, "GLOBEXPORT", false, persons(ASCIIEXPORT_DOUBLES));
        break;
    case 8408:
        runFileJob(Frame::Export, "persons_ZX.txt", 200219, "GLOBEXPORT", false, persons(ASCIIEXPORT_ZX));
        break;
    case 8402:
        runFileJob(Frame::Export, "seasontimes.txt", 200312, "GLOBEXPORT", false, [&s](char* file, int& err) {
            return s.seasonTimes->exportSeasonTimes(file, err, SST_FILTER_ALL, nullptr);
        });
        break;
    case 8406:
        exportAreaSeasonTimes(info);
        break;
    case 8403:
        runFileJob(Frame::Export, "records.txt", 202622, "GLOBEXPORT", false,
                   [&s](char* file, int& err) { return s.recordTimes->exportGlobalRecords(file, err); });
        break;
    case 8404:
        // The true selects the .rec filter and extension; its counterpart 8413 must use the same.
        runFileJob(Frame::Export, "records.rec", 202622, "ALLRECORDS", true,
                   [&s](char* file, int& err) { return s.admin->exportRecordsGZ(file, err); });
        break;
    case 8405:
        // The log is shown at once instead of the success box.
        runFileJob(
            Frame::Export, "loggedcomps.txt", 201019, "GLOBEXPORT", false,
            [&s](char* file, int& err) { return s.competitionLog->exportLog(file, err); },
            [this](const std::string& file) { showFile(file); });
        break;
    case 8411: {
        // Filled by the first callback and read by the second, both by reference. That works
        // because runFileJob calls them in this order and returns before the variable goes; the
        // braces confine it to this case.
        PersonImport done;
        runFileJob(
            Frame::Import, "members.txt", 200218, "ZELK", false,
            [this, &done](char* file, int&) { return importPersons(file, done); },
            [this, &done](const std::string&) { showImportAnswer(done); });
        // The counts stay in sight until the outcome box is closed.
        controls.importBox->hide();
        break;
    }
    case 8412:
        runFileJob(Frame::Import, "classes.txt", 200220, "LBCLASS", false,
                   [&s](char* file, int& err) { return s.person->importClassInformation(file, err); });
        break;
    case 8413:
        runFileJob(Frame::Import, "records.rec", 202621, "ALLRECORDS", true, [&s](char* file, int& err) {
            return s.admin->importData(file, err, FILEEXPORT_ALLRECORDS, OVERWRITE_NONE, nullptr, nullptr, nullptr);
        });
        break;
    case 8414:
        runFileJob(Frame::Import, "pb_temp.txt", 200311, "COMPTXT", false,
                   [&s](char* file, int& err) { return s.seasonTimes->importTempFromFile(file, err); });
        break;
    case 8421:
        deleteOldPersons(info);
        break;
    case 8422:
        maintenance([&s](int& err) { return s.person->recalculateAgeCategories(err); });
        break;
    case 8423:
        maintenance([&s](int& err) { return s.seasonTimes->createIndex(err, nullptr, nullptr, 0); });
        break;
    case 8424:
        archiveOldSeasonTimes(info);
        break;
    case 8425:
    case 8426:
        // The number goes along, because it decides in wipeAll both the question and what is
        // deleted.
        wipeAll(actionId);
        break;
    case 8427: {
        // A class belongs to the persons of a rink: the central database has none to reset.
        if (!info.ownIcerinkID[0])
            break;
        int err = 0;
        char rink[TOVO_HANDLE_SIZE];
        // A copy, because info is const and must stay as it was read.
        copyField(rink, info.ownIcerinkID);
        const bool failed = s.person->resetClassInformation(rink, err);
        // Either sign counts as failure: the returned flag or an error code left behind.
        showOutcome(Frame::Maintenance, failed || err != 0, ui::MB_ICONERROR);
        break;
    }
    case 8428:
        importAsNewCompetition();
        break;
    case 8429:
        checkDoubleSeasonTimes();
        break;
    default:
        break;   // 8409, 8415 to 8419: no job
    }
}

// Asks for the file, runs the call on it and reports. False means only that the user chose no
// file; a job that ran and failed still returns true, since the message has been shown.
bool LogicAdminFunc::runFileJob(Frame frame, const char* preset, int titleId, const char* purposeKey,
                                bool recordsFile, const FileCall& call,
                                const std::function<void(const std::string& file)>& shown)
{
    // Starts as the suggestion and holds the chosen path after the dialog.
    std::string file = preset;
    const QString filter = recordsFile ? RECORDS_FILTER : TEXT_FILTER;
    const QString extension = recordsFile ? "rec" : "txt";
    if (!selectFile(file, filter, extension, form().text(titleId), "", frame == Frame::Export, purposeKey))
        return false;
    // Only after the dialog, so that the user does not choose a file under a waiting cursor.
    // saveRecord puts the old cursor back.
    ui::Screen::setCursor(ui::Cursor::AppStart);
    int err = 0;
    // data() gives the writable pointer that the controls take. The path may be changed within its
    // length but not made longer.
    const bool failed = call(file.data(), err);
    // The callback takes the place of the success box alone; a failure gets the usual box in any
    // case.
    if (!failed && shown)
        shown(file);
    else
        showOutcome(frame, failed, ui::MB_ICONERROR);
    return true;
}

void LogicAdminFunc::showOutcome(Frame frame, bool failed, int failureIcon)
{
    // Text and caption of the failure; the success box has the next two numbers.
    const int first = frame == Frame::Export ? 8265 : frame == Frame::Import ? 8269 : 8281;
    if (failed)
        messageBox(first, first + 1, failureIcon);
    else
        messageBox(first + 2, first + 3, ui::MB_OK);
}

// Success box for clean-ups that have numbers to tell. It uses 8283 and 8284, the pair showOutcome
// shows after successful maintenance, and puts one line for each count under it, such as a label
// followed by ": 3", then the closing text if there is one.
void LogicAdminFunc::showCounts(const std::vector<std::pair<QString, int>>& counts, const QString& closing)
{
    TControlAccessor& f = form();
    QString text = f.text(8283) + "\n";
    for (const auto& [what, count] : counts)
        text += "\n" + countLine(what, count);
    if (!closing.isEmpty())
        text += "\n\n" + closing;
    ui::messageBox(text, f.text(8284), ui::MB_OK);
}

void LogicAdminFunc::deleteOldPersons(const TovoInstanceInfoStruct& info)
{
    TControlAccessor& f = form();
    ui::Screen::setCursor(ui::Cursor::AppStart);
    // The call below fills deactivated before removed. Both are plain int, so an exchange would
    // compile and show the counts under the wrong labels.
    int err = 0, deactivated = 0, removed = 0;
    // The clean-up changes nothing when it fails, and tells it by its code.
    const bool failed = session().person->deleteOldPersons(err, deactivated, removed) || err != 0;
    if (failed) {
        showOutcome(Frame::Maintenance, true, ui::MB_ICONERROR);
        return;
    }
    // The central office keeps the removed ones in its archive.
    const QString removedText = f.text(8384) + (info.dbRole == DBROLE_CENTRAL ? " " + f.text(8385) : QString());
    // The labels stand next to their counts here, so the order of the lines can be changed without
    // touching the call.
    showCounts({{f.text(8383), deactivated}, {removedText, removed}});
}

void LogicAdminFunc::archiveOldSeasonTimes(const TovoInstanceInfoStruct& info)
{
    TControlAccessor& f = form();
    ui::Screen::setCursor(ui::Cursor::AppStart);
    // The control returns removed before archived. Removed includes the archived ones: with 120
    // removed and 90 archived the central office sees 90 archived and 30 only deleted, a rink just
    // the 120.
    int err = 0, removed = 0, archived = 0;
    if (session().seasonTimes->archiveOldSeasonTimes(err, removed, archived) || err != 0) {
        showOutcome(Frame::Maintenance, true, ui::MB_ICONERROR);
        return;
    }
    // Only the central office keeps an archive; a rink's times of earlier seasons are there.
    if (info.dbRole == DBROLE_CENTRAL)
        showCounts({{f.text(8386), archived}, {f.text(8387), removed - archived}}, f.text(8389));
    else
        showCounts({{f.text(8388), removed}}, f.text(8389));
}

void LogicAdminFunc::exportAreaSeasonTimes(const TovoInstanceInfoStruct& info)
{
    // The central database has no own rink, so no own area.
    if (!info.ownIcerinkID[0])
        return;
    TovoSessionControl& s = session();
    char rinkHandle[TOVO_HANDLE_SIZE];
    copyField(rinkHandle, info.ownIcerinkID);
    // The steps of the condition below build on each other, and the first that fails ends it: the
    // rink's record gives the area ID, and the area ID gives the code. An empty area ID or code
    // counts as failure too.
    IcerinkDataRec rink{};
    char code[8] = {};
    int err = 0;
    // Without the area the export would hold every area's times: it is not made then.
    if (s.icerink->getRecordFromHandle(&rink, TOVO_RECORD_TAG_ICERINK, rinkHandle, 0, err) || err != 0 ||
        !rink.irkAreaID[0] || !s.area->getAreaCode(rink.irkAreaID, code, err)[0] || err != 0) {
        showOutcome(Frame::Export, true, ui::MB_ICONERROR);
        return;
    }
    // The code names a file here, never a folder.
    makeFileNameSafe(code);
    // Ample: the code has at most 7 characters and the rest of the name 16. A code "NH" suggests
    // "NH_seasontimes.txt".
    char preset[64];
    std::snprintf(preset, sizeof preset, "%s_seasontimes.txt", code);
    // The filter works with the area's ID; the code serves only for the file name. The record is
    // captured by reference, which holds because runFileJob makes the call before this method
    // returns.
    runFileJob(Frame::Export, preset, 200312, "GLOBEXPORT", false, [&s, &rink](char* file, int& e) {
        return s.seasonTimes->exportSeasonTimes(file, e, SST_FILTER_AREA_RINKS, rink.irkAreaID);
    });
}

// Runs the import in three stages: open, one call for each line, close. It returns failure only
// when the import could not be opened. Changes that could not be kept are passed on in done, so
// that showImportAnswer can explain them with the counts.
bool LogicAdminFunc::importPersons(char* file, PersonImport& done)
{
    TControlAccessor& f = form();
    TovoAdminProcessControl* admin = session().admin;
    controls.importBox->show();
    ui::Screen::setCursor(ui::Cursor::AppStart);
    int err = 0;
    // A null handle means nothing was opened, so neither the loop nor the closing call may run.
    ImportPersonsHandle* handle = admin->ImportPersons_INIT(file, err);
    if (handle) {
        f.algListBoxSmal->clear();
        showImportCounts(handle);
        // The counts after the first line and after every further 50; each refused line at once.
        int countdown = 1;
        while (admin->ImportPersons_RUN(handle)) {
            if (--countdown == 0) {
                countdown = 50;
                showImportCounts(handle);
                // The loop does not return to the event loop, so without this the new counts would
                // not be painted until the import is over.
                ui::Screen::repaintNow(&f);
            }
            // An empty message means the line was not refused.
            if (handle->message[0]) {
                const int item = f.algListBoxSmal->addItem(ui::AnsiText::toQt(handle->message, f.textCharset()));
                f.algListBoxSmal->setItemIndex(item);
            }
        }
        // Up to 49 lines may have passed since the last refresh, so the final counts are written
        // once more.
        showImportCounts(handle);
        // Copied out before the closing call, after which the handle is not used again. The order
        // must follow the fields of PersonImport; the last value, kept, is replaced by the result
        // of the closing call.
        done = {handle->lineNr, handle->headers, handle->added, handle->edited, handle->updated,
                handle->invalid, handle->skipped, true};
        done.kept = !admin->ImportPersons_DONE(handle, err);
    }
    // Refused lines are counted and listed; only a file or log that cannot be opened fails.
    return !handle;
}

void LogicAdminFunc::showImportCounts(const ImportPersonsHandle* handle)
{
    const std::pair<QLabel*, std::pair<int, int>> counts[] = {
        {controls.added, {203003, handle->added}},
        {controls.edited, {203004, handle->edited}},
        {controls.updated, {203005, handle->updated}},
        {controls.invalid, {203006, handle->invalid}},
    };
    for (const auto& [label, count] : counts)
        label->setText(QString("%1: %2").arg(form().text(count.first)).arg(count.second));
}

// Replaces the plain success box of the person import. The method decides by itself between
// success and failure, because an import that ran to its end may still have stored nothing.
void LogicAdminFunc::showImportAnswer(const PersonImport& done)
{
    TControlAccessor& f = form();
    // If the changes were not kept, nothing counts as stored, whatever the counters say; the
    // counts in brackets are shown as 0 for the same reason.
    const int stored = done.kept ? done.added + done.edited + done.updated : 0;
    const int persons = done.lines - done.headers;
    // What is left over after all other outcomes. With 120 lines, 1 header, 5 added, 3 edited, 10
    // updated, 2 refused and 4 left: 119 persons, 18 stored, 119-18-2-4 = 95 unchanged. A file
    // with nothing new thus ends as a success, with 0 stored.
    const int unchanged = done.kept ? persons - done.added - done.edited - done.updated - done.refused - done.left : 0;
    // Failed: nothing stored and nothing there already as the file has it (every line refused
    // or left, a file without persons, or changes that could not be kept).
    const bool failed = stored == 0 && unchanged <= 0;
    // The order of the tests matters: changes that were not kept also count as failed, but need
    // their own text.
    QString text = !done.kept ? f.text(8269) : failed ? f.text(8377) : f.text(8271);
    text += "\n\n" + countLine(f.text(8378), stored) + " (" + countLine(f.text(203003), done.kept ? done.added : 0) +
            ", " + countLine(f.text(203004), done.kept ? done.edited : 0) + ", " +
            countLine(f.text(203005), done.kept ? done.updated : 0) + ")";
    // Shown even when 0, unlike the two lines after it, which appear only with a count.
    text += "\n" + countLine(f.text(8379), done.refused);
    if (unchanged > 0)
        text += "\n" + countLine(f.text(8380), unchanged);
    if (done.left > 0)
        text += "\n" + countLine(f.text(8381), done.left);
    if (done.refused > 0)
        text += "\n\n" + f.text(8382);
    ui::messageBox(text, f.text(failed ? 8270 : 8272), failed ? ui::MB_ICONERROR : ui::MB_OK);
}

void LogicAdminFunc::wipeAll(int actionId)
{
    // Wording and deletion below depend on the same test of the number and must be changed
    // together, or the user confirms one thing and loses another.
    const char* question =
        actionId == 8425 ? "Do you want to delete ALL competitions?" : "Do you want to delete ALL ZZ persons?";
    // Goes on only with Yes; No, Cancel and closing the box all end it. The second button is the
    // default, so pressing Enter by itself deletes nothing.
    if (ui::messageBox(question, "ARE YOU SURE?", ui::MB_YESNOCANCEL | ui::MB_ICONWARNING | ui::MB_DEFBUTTON2) !=
        ui::IDYES)
        return;
    QString typed;
    if (!ui::Services::inputBox().inputQuery("Are you absolutely sure?",
                                             QString("Please type '%1' in the following box").arg(CONFIRMATION_PHRASE),
                                             typed))
        return;
    // Exactly the phrase: another case or a blank more deletes nothing.
    if (typed != CONFIRMATION_PHRASE)
        return;
    TovoSessionControl& s = session();
    int err = 0;
    const bool failed =
        actionId == 8425 ? s.competition->wipeAllCompetitions(err) : s.person->wipeAllZZpersons(err);
    showOutcome(Frame::Maintenance, failed || err != 0, ui::MB_ICONERROR);
}

void LogicAdminFunc::importAsNewCompetition()
{
    TControlAccessor& f = form();
    std::string file;
    // No file chosen: nothing is imported, and the current competition stays selected.
    if (!selectCompetitionFile(file, f.text(201020), false))
        return;
    ui::Screen::setCursor(ui::Cursor::AppStart);
    TovoInstanceInfoStruct source;
    char handle[TOVO_HANDLE_SIZE] = {};
    int err = 0;
    const bool failed = session().admin->importAsNewCompetition(file.data(), err, &source, handle);
    showOutcome(Frame::Import, failed, ui::MB_ICONWARNING);
    // Without a handle there is no competition to switch to, so the present selection stays.
    if (failed || handlesEqual(handle, ""))
        return;
    // The competition pages work on the imported competition from now on.
    copyField(f.currentCompetitionHandle, handle);
    f.competitionSelected = true;
    CompetitionSummary summary;
    // Emptied first: if the summary cannot be read, the new handle must not stand beside the
    // description of the former competition. The reading returns true on failure, hence the
    // negation below.
    f.currentCompetitionDescription[0] = 0;
    if (!readCompetitionSummary(f.session, handle, summary))
        copyField(f.currentCompetitionDescription, (summary.code + " (" + summary.name + ")").c_str());
}

void LogicAdminFunc::checkDoubleSeasonTimes()
{
    // Three answers with three meanings: Yes deletes the doubles, No only looks for them, Cancel
    // makes no check at all.
    const int answer = ui::messageBox("Delete any found double seasontime?", "Double seasontime check",
                                      ui::MB_YESNOCANCEL | ui::MB_DEFBUTTON2);
    if (answer != ui::IDYES && answer != ui::IDNO)
        return;
    ui::Screen::setCursor(ui::Cursor::AppStart);
    int err = 0;
    // The result tells whether doubles were found, not whether the check failed; that is told by
    // err and must be looked at first. With none found, the box takes the entry's own text, 8429,
    // as its caption.
    const bool found = session().seasonTimes->checkForDoubleSeasonTimes(err, answer == ui::IDYES);
    // A check that could not be made, or not be written down, found nothing and says so.
    if (err != 0)
        showOutcome(Frame::Maintenance, true, ui::MB_ICONERROR);
    else if (found)
        showFile(platform::rootPath("logs/DoubleSeasonTimeCheck.log"));
    else
        messageBox(8390, 8429, ui::MB_OK);
}

void LogicAdminFunc::showFile(const std::string& file)
{
    const std::string viewer = platform::binDirectory() + "/html";
    // Program and file are separate entries of the argument list, so a path with blanks stays one
    // argument.
    const platform::ProcessResult started = ui::Services::processes().start({viewer, file}, false);
    // If the start failed without a system code, ENOENT is reported, so the message never carries
    // the code 0.
    if (!started.started)
        form().errorReport->report("Administration", ("starting the viewer " + viewer).c_str(), 0,
                                   started.error ? started.error : ENOENT);
}
