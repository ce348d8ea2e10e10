/*
 * Builds the season-time sheet, translates it and fills it for the page that holds it. No state is
 * kept here: the sheet is looked up by name on the main form and the session is taken from there
 * on each call. Until buildSeasonOverview has made the sheet, filling does nothing, while the
 * language texts still go to the library. The tree gets its lines from an indexed list that lives
 * for one fill; the report goes through a text file on which the viewer is started.
 */
#include "desk/admin/Seasontimeoverview.h"

#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Logicdefaultinteraction.h"
#include "desk/shell/Logicerrorreport.h"

#include "db/TovoResultSet.h"
#include "db/TovoSeasonTimeRecords.h"
#include "db/TovoSessionControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"
#include "platform/InstallRoot.h"
#include "desk/ui/AnsiText.h"
#include "desk/ui/Button.h"
#include "desk/ui/Services.h"
#include "desk/ui/SheetLayout.h"
#include "desk/ui/TabSheet.h"
#include "desk/ui/TreeView.h"

#include <QFontDatabase>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int FIRST_GROUP_LABEL = 200314;   // groups 0 to 6
constexpr int FIRST_REPORT_TEXT = 200325;   // the thirteen report texts; the first is the unit
// The same text as the third of the report texts: 200325 + 2.
constexpr int PERSONAL_BESTS_NODE = 200327;
constexpr int SHOWN_GROUPS = 6;             // personal best to home track; the overall best is not shown
constexpr int INDEX_LINE_SIZE = 256;

using Page = LogicDefaultInteraction;

// The overview's controls, once a page made the sheet.
const SeasonOverview* overview()
{
    return ui::SheetLayout::find<SeasonOverview>(&Page::form(), SEASON_OVERVIEW_SHEET);
}

void report(const char* text, int phase, int err)
{
    Page::form().errorReport->report("Seasontime index listbox", text, phase, err);
}

} // namespace

SeasonOverview buildSeasonOverview(ui::SheetLayout& layout)
{
    // The initialisers have to follow the member order of SeasonOverview: sheet, tree, report.
    SeasonOverview s{layout.sheet(), new ui::TreeView(layout.sheet(), "seasontimeTreeViewOverview"),
                     new ui::Button(layout.sheet(), "seasontimeOverviewButtonReport", "Report")};
    s.tree->setGeometry(8, 8, 600, 330);
    s.tree->setReadOnly(true);
    s.tree->setShowLines(false);
    s.tree->setHeaderHidden(true);
    s.tree->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    s.report->setGeometry(620, 8, 110, 25);
    // The handler captures nothing and passes on the button that was clicked, so it does not
    // depend on the local s, which is gone by then.
    s.report->OnClick = [](QObject* sender) { ControlAccessor->OnCustomButton(sender); };
    return s;
}

void applySeasonOverviewLanguage()
{
    TControlAccessor& f = Page::form();
    if (const SeasonOverview* s = overview()) {
        s->sheet->setCaption(f.text(200310));
        s->report->setText(f.text(200313));
    }
    // The library keeps its own copies of the texts, in the bytes of the language.
    std::vector<std::string> labels, texts;
    for (int group = 0; group < TOVO_TIME_GROUPS; ++group)
        labels.push_back(ui::AnsiText::fromQt(f.text(FIRST_GROUP_LABEL + group), f.textCharset()));
    for (int i = 0; i < TovoSeasonTimesSessionControl::TEXT_COUNT; ++i)
        texts.push_back(ui::AnsiText::fromQt(f.text(FIRST_REPORT_TEXT + i), f.textCharset()));
    // The pointers are taken in a second pass, once both string vectors are complete: a push_back
    // can reallocate the vector and move the strings, which would leave earlier pointers dangling.
    std::vector<char*> labelPointers, textPointers;
    for (std::string& s : labels)
        labelPointers.push_back(s.data());
    for (std::string& s : texts)
        textPointers.push_back(s.data());
    if (f.session && f.session->seasonTimes)
        f.session->seasonTimes->setupLingo(labelPointers.data(), textPointers.data());
}

// Empties the tree, then goes over the index rows twice: first for a node per distance with its
// group lines below it, then for one last node with the personal bests. Three readable rows give
// three distance nodes of up to 6 children each and a last node of up to 3.
void fillSeasonOverview(const char* personHandle)
{
    ui::TreeView* view = overview() ? overview()->tree : nullptr;
    TovoSeasonTimesSessionControl* times = Page::form().session ? Page::form().session->seasonTimes : nullptr;
    if (!view || !times)
        return;
    // Painting is held back while the nodes change. Each return after this point has to switch it
    // on again, or the tree would stay frozen.
    view->setUpdatesEnabled(false);
    view->clearNodes();
    std::string person = personHandle ? personHandle : "";
    OwnedListSet index;
    int count = 0, err = 0;
    if (person.empty()) {
        view->setUpdatesEnabled(true);
        return;
    }
    if (times->getIndexedList(inOut(index), count, err, person.data())) {
        report("accessing the Database", 11, err);
        view->setUpdatesEnabled(true);
        return;
    }
    // Reads one line of the index into out; a failure is reported and gives false, with out
    // unchanged. Kind 2 is used for the heading of a distance, kind 0 for a group's line below it
    // and kind 1 for a line under the personal bests.
    auto line = [&](int row, TIME_TYPE group, int kind, QString& out) {
        char text[INDEX_LINE_SIZE] = {};
        err = 0;
        if (times->getIndexedListInfo(index.get(), text, row, group, kind, err)) {
            report("reading from the Database", 10, err);
            return false;
        }
        text[sizeof text - 1] = 0;
        out = Page::shownText(text);
        return true;
    };
    for (int row = 0; row < count; ++row) {
        QString text;
        // A distance whose own line cannot be read is left out with its group lines.
        if (!line(row, TIME_PB, 2, text))
            continue;
        ui::TreeNode* distance = view->addNode(nullptr, text);
        // A group line that fails is left out by itself; the distance and its other groups stay.
        for (int group = 0; group < SHOWN_GROUPS; ++group)
            if (line(row, TIME_TYPE(group), 0, text))
                view->addNode(distance, text);
        distance->setExpanded(false);
    }
    if (count > 0) {
        ui::TreeNode* bests = view->addNode(nullptr, Page::form().text(PERSONAL_BESTS_NODE));
        for (int row = 0; row < count; ++row) {
            QString text;
            if (line(row, TIME_PB, 1, text))
                view->addNode(bests, text);
        }
    }
    view->setUpdatesEnabled(true);
}

void showSeasonTimeReport(const char* personHandle)
{
    TovoSeasonTimesSessionControl* times = Page::form().session ? Page::form().session->seasonTimes : nullptr;
    // A person not stored yet has no report.
    if (!times || !personHandle || !*personHandle)
        return;
    const std::string folder = platform::rootPath("reports");
    // The report names the skater: a folder made for it is its user's alone.
    static_cast<void>(platform::makePrivateDirectories(folder));
    std::error_code ec;
    std::string file = folder + "/times.txt";
    std::string person = personHandle ? personHandle : "";
    // The report of an earlier person never stands in for one that could not be written.
    std::filesystem::remove(file, ec);
    int err = 0;
    // A call that returns success but leaves no file counts as a failure too, and err can then
    // still be 0. The overload with ec reports a file system error without throwing.
    if (times->reportSeasonTimes(file.data(), person.data(), err) || !std::filesystem::exists(file, ec)) {
        Page::form().errorReport->report("seasontime report", "writing the seasontime report", 0, err);
        return;
    }
    ui::Services::processes().start({platform::binDirectory() + "/html", file}, false);
}

bool isSeasonOverviewShown()
{
    // A sheet that was made but is not attached has no page control, so its existence alone does
    // not count.
    const SeasonOverview* s = overview();
    return s && s->sheet->pageControl();
}
