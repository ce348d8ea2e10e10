/*
 * Lets the user choose a report from a tree, set its options and distances, and runs it for the
 * current competition. Opening the page reads the competition and its report catalogue, restores
 * an earlier choice if it still holds, and fills the distance list and the tree. The save command
 * then gathers the selected catalogue line, the options and the chosen distances into one call of
 * the report control. Closing the page stores the choices in the main form, which has to happen
 * before the shared list is cleared. Tree nodes and list items carry numbers that lead back to the
 * catalogue lines and to the rows of the opened distance list.
 */
#include "desk/competition/Logicreportcompetition.h"

#include "desk/competition/Reportcompetitionchoice.h"

#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Logicerrorreport.h"
#include "desk/shell/Logicnullstate.h"
#include "desk/shell/Qvtreeview.h"
#include "desk/shell/Utilities.h"

#include "competition/TovoDistanceSessionControl.h"
#include "masterdata/TovoClubSessionControl.h"
#include "masterdata/TovoValidDistanceSessionControl.h"
#include "db/TovoHelpers.h"
#include "db/TovoSessionControl.h"
#include "files/TovoReportProcessControl.h"
#include "platform/InstallRoot.h"
#include "desk/ui/AnsiText.h"
#include "desk/ui/BusyCursor.h"
#include "desk/ui/Button.h"
#include "desk/ui/CheckBox.h"
#include "desk/ui/ComboBox.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/ProcessLauncher.h"
#include "desk/ui/Services.h"
#include "desk/ui/SheetLayout.h"
#include "desk/ui/TabSheet.h"
#include "desk/ui/Win32.h"

#include <QLabel>

#include <algorithm>
#include <cstring>
#include <memory>
#include <tuple>

namespace {

using ui::SheetLayout;

// Tree nodes of headings carry numbers from here on; entries their line's number.
constexpr int HEADING_BASE = 10000;
// Left edge of the column beside the tree. The tree starts at 8 and is 400 wide, so it ends at 408
// and leaves a gap of 12.
constexpr int RIGHT = 420;

LogicReportCompetition::Sheet buildSheet(SheetLayout& layout)
{
    ui::TabSheet* sheet = layout.sheet();
    LogicReportCompetition::Sheet s{};
    s.sheet = sheet;
    s.tree = new TQVTreeView(sheet, "repcMenuRapp");
    // Eleven rows: the sheet shows about 340 pixels below the tree's top beside the distance
    // list, and the tree's frame stays whole within them.
    s.tree->setGeometry(8, SheetLayout::TOP, RIGHT - 20, 11 * SheetLayout::ROW_PITCH);
    TControlAccessor::makeCustomMenu(s.tree, true);
    int row = 0;
    // The tuples hold the addresses of the sheet's pointers, so that one loop can create both
    // pairs. Each pair takes two rows: labels on rows 0 and 2, combo boxes on rows 1 and 3, which
    // leaves row 4 for the check box below.
    for (auto [label, combo, labelName, name] :
         {std::tuple{&s.nextDistanceLabel, &s.nextDistance, "repcLabelNextDist", "repcNextDistComboBox"},
          std::tuple{&s.clubLabel, &s.club, "repcLabelClubNo", "repcClubComboBox"}}) {
        *label = new QLabel(sheet);
        (*label)->setObjectName(labelName);
        (*label)->setGeometry(RIGHT, SheetLayout::TOP + row * 2 * SheetLayout::ROW_PITCH, 200, SheetLayout::INPUT_HEIGHT);
        *combo = new ui::ComboBox(sheet, name);
        (*combo)->setComboStyle(ui::ComboStyle::DropDown);
        (*combo)->setGeometry(RIGHT, SheetLayout::TOP + (row * 2 + 1) * SheetLayout::ROW_PITCH, 240,
                              SheetLayout::INPUT_HEIGHT);
        ++row;
    }
    s.limited = new ui::CheckBox(sheet, "repcCheckBoxLimited");
    s.limited->setGeometry(RIGHT, SheetLayout::TOP + 4 * SheetLayout::ROW_PITCH, 300, SheetLayout::INPUT_HEIGHT);
    return s;
}

// The number a combo box's text begins with, read from its first digits characters; 0 for
// none.
int leadingNumber(const ui::ComboBox* combo, int digits)
{
    // The cut keeps digits further on out of the number: with 4 digits, a text starting with 12345
    // gives 1234.
    return atolInt(combo->text().left(digits).toLatin1().constData());
}

// The competition's own report options as stored, in one text: a choice kept from an earlier
// opening holds while they are the same.
std::string ownOptions(const CompetitionDataRec& c)
{
    // The length is bounded by the array, since a stored field may fill it without a terminator.
    auto field = [](const char* text, size_t size) { return std::string(text, strnlen(text, size)); };
    // The line breaks keep neighbouring fields apart: "ab" before "c" must not compare equal to
    // "a" before "bc".
    return field(c.cmpReportOptions, sizeof c.cmpReportOptions) + '\n' +
           field(c.cmpReportSplitlevel, sizeof c.cmpReportSplitlevel) + '\n' +
           field(c.cmpQVPointSplitLevel, sizeof c.cmpQVPointSplitLevel) + '\n' +
           std::to_string(c.cmpReferenceDistance);
}

} // namespace

// The sheet is built once with the page object. showPage and hidePage only attach it to the tab
// control and detach it, so the pointers taken from the controls here stay usable between
// openings.
LogicReportCompetition::LogicReportCompetition()
    : controls(SheetLayout(&form(), "repcTabGeneral").controls(buildSheet)), generalTab(controls.sheet),
      optionsTab(optionControls.sheet), tree(controls.tree), nextDistanceCombo(controls.nextDistance),
      clubCombo(controls.club), limitedBox(controls.limited)
{
}

LogicReportCompetition::~LogicReportCompetition()
{
    releaseList();
}

void LogicReportCompetition::releaseList()
{
    // List and count go together: with a count of 0, distanceOfItem refuses every row and never
    // asks the closed list for a handle.
    distanceList.reset();
    distanceCount = 0;
}

bool LogicReportCompetition::readCatalogue(int set, std::string& text)
{
    // Set 3 tries templates/dir3.xls first and falls back to templates/dir.xls when that cannot be
    // read. Set 0 has no file of its own and goes straight to the common one. The result is false
    // only if the common file fails too.
    const std::string numbered = set >= 1 && set <= 9 ? "templates/dir" + std::to_string(set) + ".xls" : "";
    return (!numbered.empty() && GlobRepCatalogue::read(platform::rootPath(numbered), text)) ||
           GlobRepCatalogue::read(platform::rootPath("templates/dir.xls"), text);
}

int LogicReportCompetition::activate(int& err)
{
    err = 0;
    TControlAccessor& f = form();
    TovoSessionControl* session = f.session;
    // The report run and the remembered choice both use this copy, so they stay with the
    // competition the page was opened for.
    copyField(competitionHandle, f.currentCompetitionHandle);
    if (session->competition->getRecordFromHandle(competitionHandle, &competition, 0, err)) {
        f.errorReport->report("competition reports", "getting data of competition", 0, err);
        return 1;
    }
    referenceDistance = competition.cmpReferenceDistance;
    pointKind = competition.cmpQVPointKind;
    // A number outside 0 to 9 counts as set 0, which means the common catalogue.
    templateSet = competition.cmpTemplateSet >= 0 && competition.cmpTemplateSet <= 9 ? competition.cmpTemplateSet : 0;
    int ignored = 0;
    // Options that cannot be read are the defaults.
    static_cast<void>(session->competition->decodeReportOptions(&reportOptions.options, &competition, ignored));
    reportOptions.teamPointsKind = pointKind;
    std::string text;
    if (!readCatalogue(templateSet, text)) {
        err = ERR_NO_CATALOGUE;
        return 1;
    }
    catalogue = GlobRepCatalogue::parse(text);
    // What was chosen on this page before, while the competition's own options stay.
    const ReportCompetitionChoice* kept = f.reportCompetitionChoice.get();
    // A choice for another competition, or one made before the stored options changed, is dropped
    // whole. From here on a null pointer means starting from the competition's own options.
    if (kept && (kept->competitionHandle != competitionHandle || kept->storedOptions != ownOptions(competition)))
        kept = nullptr;
    // This has to come before showOptionsChecked, which puts these values into the option
    // controls.
    if (kept) {
        reportOptions.options = kept->options;
        referenceDistance = kept->referenceDistance;
    }
    limitedBox->setChecked(false);
    ui::ListBox* list = f.algListBoxSmal;
    fillNavigationList(session->distance, list, -1, distanceList, distanceCount, 0, 2, "Multi-Distances Listbox",
                       competitionHandle, "");
    // Needed before showChoice, which may select several distances at once.
    list->setMultiSelect(true);
    // The viewer starts through the program's launcher, with an argument vector.
    session->report->setViewerLauncher([](const std::vector<std::string>& argv) {
        return ui::Services::processes().start(argv, false).started;
    });
    if (openPage(err))
        return 1;
    showOptionsChecked(*this, reportOptions.options, referenceDistance, err);
    buildTree(kept ? kept->markedCaption : "");
    if (kept)
        showChoice(*kept);
    applyLanguage();
    list->show();
    f.algStaticText->show();
    f.algTitleBox->show();
    // Set only when everything is filled: deactivate remembers nothing for a page that failed to
    // open, so a good earlier choice is not overwritten by a half-filled one.
    shown = true;
    return 0;
}

void LogicReportCompetition::deactivate()
{
    // First of all steps: the choice is read from the controls, the selected list items and the
    // opened distance list, which are cleared or released below.
    if (shown)
        rememberChoice();
    shown = false;
    closePage();
    ui::ListBox* list = form().algListBoxSmal;
    // The list box belongs to the main form and other pages use it too, so it goes back to single
    // selection.
    list->setMultiSelect(false);
    list->hide();
    list->clear();
    form().algTitleBox->hide();
    catalogue.clear();
    releaseList();
}

bool LogicReportCompetition::showPage(int& err)
{
    err = 0;
    TControlAccessor& f = form();
    generalTab->setPageControl(f.algTabCtrlData);
    optionsTab->setPageControl(f.algTabCtrlData);
    fillComboTexts(f.session->validDistance, nextDistanceCombo, 0, 0, "Valid Distances Combobox", "", "");
    // An empty text reads as number 0 in saveRecord, which stands for no choice.
    nextDistanceCombo->setEditText("");
    fillComboTexts(f.session->club, clubCombo, 0, 0, "Club Combobox", "", "");
    clubCombo->setEditText("");
    hideEditButtons();
    f.algButtonSave->show();
    f.algButtonAbortChanges->show();
    f.algTabCtrlData->setActivePage(generalTab);
    generalTab->setFocus();
    return false;
}

void LogicReportCompetition::hidePage()
{
    hideOptions();
    generalTab->setPageControl(nullptr);
    form().algButtonSave->hide();
    form().algButtonAbortChanges->hide();
}

void LogicReportCompetition::applyLanguage()
{
    TControlAccessor& f = form();
    f.algStaticText->setText(f.text(9201) + ": " + ui::AnsiText::toQt(f.currentCompetitionDescription, f.textCharset()));
    f.algTitleBox->setText(f.text(201401));
    generalTab->setCaption(f.text(210000));
    controls.nextDistanceLabel->setText(f.text(210002));
    controls.clubLabel->setText(f.text(210003));
    limitedBox->setText(f.text(210004));
    applyOptionsLanguage(*this);
    f.algButtonSave->setText(f.text(901003));
    f.algButtonAbortChanges->setText(f.text(904001));
}

void LogicReportCompetition::focusFirstField()
{
    // On the options tab the focus stays there, so that a refused split code can be corrected at
    // once. Otherwise the general tab comes to the front.
    if (form().algTabCtrlData->activePage() == optionsTab) {
        optionControls.split->setFocus();
        return;
    }
    form().algTabCtrlData->setActivePage(generalTab);
    tree->setFocus();
}

const char* LogicReportCompetition::getHelpFile()
{
    ui::TabSheet* active = form().algTabCtrlData->activePage();
    if (active == optionsTab)
        return "rapportageOpties.html";
    if (active == generalTab)
        return "rapportageLayouts.html";
    return getDefaultHelpFile();
}

LogicDefaultInteraction* LogicReportCompetition::createCloseState(int& err, bool)
{
    err = 0;
    return new LogicNullState();
}

// ---------------------------------------------------------------------------------------
// The tree

void LogicReportCompetition::buildTree(const std::string& mark)
{
    // The tree is read-only for the user and is opened for the rebuilding only. The selection is
    // dropped before the nodes, so that it does not refer to a removed one.
    tree->setReadOnly(false);
    tree->setSelectedNode(nullptr);
    tree->clearNodes();
    // The old node is gone with the clearing. Both marks are set again only if the name is found,
    // so a remembered report that the catalogue no longer has leaves nothing marked.
    markedNode = nullptr;
    markedCaption.clear();
    ui::TreeNode* heading = nullptr;
    for (const GlobRepCatalogue::Line& line : catalogue) {
        if (line.heading) {
            heading = tree->addNode(nullptr, shownText(line.name), HEADING_BASE + line.number);
            continue;
        }
        // Entries before the first heading have no place in the tree.
        if (!heading)
            continue;
        // The comparison uses the catalogue's own bytes, not the converted text on the screen.
        const bool marked = !mark.empty() && line.name == mark;
        ui::TreeNode* node = tree->addNode(heading, marked ? "* " + shownText(line.name) : shownText(line.name), line.number);
        if (marked) {
            markedNode = node;
            markedCaption = mark;
            tree->setSelectedNode(node);
        }
    }
    tree->setReadOnly(true);
    tree->fullExpand();  // every heading open: its reports in view
    nodeCount = int(tree->nodes().size());
}

void LogicReportCompetition::onCustomMenuClick(QObject* sender)
{
    if (sender != tree)
        return;
    ui::TreeNode* node = tree->selectedNode();
    // A heading cannot be marked, and the marked node needs no rebuilding. Leaving out the marked
    // node also means that the text read below never carries the "* " prefix and is the plain
    // name.
    if (!node || node == markedNode || ui::TreeView::nodeNumber(node) >= HEADING_BASE)
        return;
    // The node's text is copied before the call, because buildTree removes the node it came from.
    buildTree(typedBytes(ui::TreeView::nodeText(node)));
}

const GlobRepCatalogue::Line* LogicReportCompetition::chosenLine()
{
    ui::TreeNode* node = tree->selectedNode();
    if (!node || ui::TreeView::nodeNumber(node) >= HEADING_BASE) {
        // A selected heading is deselected before the message, so that the user starts again with
        // no selection.
        if (node)
            tree->setSelectedNode(nullptr);
        form().errorReport->reportUserError(210195, 210196, 210195);
        return nullptr;
    }
    const int number = ui::TreeView::nodeNumber(node);
    // The result points into the catalogue and is valid until that is parsed anew or cleared. As
    // the tree is built from the same catalogue, the search normally succeeds; the report below
    // covers a tree and catalogue that no longer agree.
    for (const GlobRepCatalogue::Line& line : catalogue)
        if (line.number == number)
            return &line;
    form().errorReport->report("template selection", "getting the selected template data", 0, 0);
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// The run

void LogicReportCompetition::saveRecord()
{
    // Here the save command runs the report instead of storing a record. The report line and the
    // options are checked first, so a refused input costs no run.
    const GlobRepCatalogue::Line* line = chosenLine();
    if (!line) {
        focusFirstField();
        return;
    }
    if (readOptions(reportOptions.options, referenceDistance)) {
        reportBadSplitCode();
        focusFirstField();
        return;
    }
    TControlAccessor& f = form();
    reportOptions.options.limited = limitedBox->isChecked();
    reportOptions.standardDistance = referenceDistance;
    reportOptions.clubNumber = leadingNumber(clubCombo, 4);
    reportOptions.nextDistance = leadingNumber(nextDistanceCombo, 5);
    // The text number follows from the option index: index 2 takes text 211162. The bytes are kept
    // in a member because the options hold only a pointer to them, which must stay valid during
    // the run.
    optionText = typedBytes(f.text(211160 + reportOptions.options.reportOptionIndex));
    reportOptions.optFieldText = optionText.data();

    // As many handles as distances are chosen.
    distanceHandles = selectedDistances();
    const size_t count = distanceHandles.size();
    // At least one handle is allocated, zero-filled, so the array has a first element even when no
    // distance is chosen; the count passed is still 0 then.
    auto handles = std::make_unique<char[][TOVO_HANDLE_SIZE]>(std::max<size_t>(count, 1));
    for (size_t i = 0; i < count; ++i)
        copyField(handles[i], distanceHandles[i].c_str());

    // Copies, since the call takes writable character pointers and the catalogue's line must stay
    // as it was parsed.
    std::string templateFile = line->templatePath, outputFile = line->outputPath, viewer = line->viewer;
    char competitor[1] = {};
    int error = 0;
    bool failed;
    {
        // The block ends the busy cursor before a message box can appear.
        ui::BusyCursor busy;
        failed = f.session->report->report(competitionHandle, handles.get(), int(count), competitor,
                                           templateFile.data(), viewer.data(), outputFile.data(), &reportOptions,
                                           error);
    }
    if (failed) {
        // Two failures are told precisely: 2001 names the template file, 2002 adds the report
        // control's own account. Every other number sends the user to the log files.
        QString text;
        if (error == 2001)
            text = QString("Report failed, cannot open template %1").arg(shownText(line->templatePath));
        else if (error == 2002)
            text = "Report failed, " + shownText(f.session->report->outputFault());
        else
            text = "Report failed, check logfiles and current selection";
        ui::messageBox(text, "Report", ui::MB_OK | ui::MB_ICONSTOP);
    }
    // After success and failure alike the page stays open with its choices, ready for another run.
    focusFirstField();
}

// ---------------------------------------------------------------------------------------
// The choices kept

std::string LogicReportCompetition::distanceOfItem(int item)
{
    // The item carries its row in the opened distance list, which need not equal its position in
    // the list box. An item without a valid row, or whose handle cannot be read, gives an empty
    // text.
    const int row = int(form().algListBoxSmal->itemObject(item));
    char handle[TOVO_HANDLE_SIZE] = {};
    int err = 0;
    if (row < 0 || row >= distanceCount || form().session->distance->getHandle(distanceList.get(), handle, row, err))
        return {};
    return handle;
}

std::vector<std::string> LogicReportCompetition::selectedDistances()
{
    std::vector<std::string> handles;
    ui::ListBox* list = form().algListBoxSmal;
    // The handles come in the order of the list box, whatever order the user clicked them in.
    // Items without a handle are left out, so the result can be shorter than the selection.
    for (int item = 0; item < list->count(); ++item)
        if (list->selected(item))
            if (std::string handle = distanceOfItem(item); !handle.empty())
                handles.push_back(std::move(handle));
    return handles;
}

void LogicReportCompetition::rememberChoice()
{
    auto choice = std::make_unique<ReportCompetitionChoice>();
    choice->competitionHandle = competitionHandle;
    // Made from the record read when the page opened. If the competition's options are changed
    // later, the texts differ at the next opening and this choice is dropped.
    choice->storedOptions = ownOptions(competition);
    // The last values read go in first, because the reading below may fail and the choice still
    // needs usable options.
    choice->options = reportOptions.options;
    choice->referenceDistance = referenceDistance;
    // A split text that is no split code leaves the options as they were last read.
    static_cast<void>(readOptions(choice->options, choice->referenceDistance));
    choice->markedCaption = markedCaption;
    choice->distanceHandles = selectedDistances();
    choice->limited = limitedBox->isChecked();
    choice->club = clubCombo->text();
    choice->nextDistance = nextDistanceCombo->text();
    // The main form owns the choice, so it outlives this page; the one kept before is destroyed
    // here.
    form().reportCompetitionChoice = std::move(choice);
}

void LogicReportCompetition::showChoice(const ReportCompetitionChoice& choice)
{
    limitedBox->setChecked(choice.limited);
    clubCombo->setEditText(choice.club);
    nextDistanceCombo->setEditText(choice.nextDistance);
    // Distances by their handles: one deleted since is simply no longer there.
    ui::ListBox* list = form().algListBoxSmal;
    // An item without a handle gives an empty text, which selectedDistances never stores, so it
    // cannot be selected by mistake.
    const std::vector<std::string>& chosen = choice.distanceHandles;
    for (int item = 0; item < list->count(); ++item)
        if (std::find(chosen.begin(), chosen.end(), distanceOfItem(item)) != chosen.end())
            list->setSelected(item, true);
}
