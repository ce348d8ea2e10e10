// The person page of a national federation (60,000 persons by default, on the offscreen
// platform): the person selection list of menu 1002, the person page's activation (its
// navigation list and the team candidates, both every person), and the filtered drop-downs
// of a team-member combo box, each beside its anchor without any widget: the library's list
// of the same rows with every display line read, and the candidates' lines matched. Run with
// `PersonPage_bench [persons]` against a server of tools/testdb.sh (TOVO_TESTDB_INFO).
#include "desk/admin/Logicpersonedit.h"
#include "desk/admin/Logicpersonselection.h"
#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Logiclingo.h"
#include "support/ShellDatabase.h"

#include "bench/BenchSupport.h"

#include "db/TovoResultSet.h"
#include "db/TovoSessionControl.h"
#include "desk/ui/ComboBox.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/MessageBoxService.h"
#include "desk/ui/Services.h"
#include "desk/ui/Win32.h"
#include "desk/ui/TreeView.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The offscreen platform's notes on the drop-down lists (it cannot raise them) stay out of the figures.
void quietPlatform(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtWarningMsg && type != QtInfoMsg && type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// A page that asks about changes on leaving is told No: the bench changes nothing.
class AnswerNo : public ui::MessageBoxService {
public:
    int show(const QString&, const QString&, int) override { return ui::IDNO; }
};

// The display lines of a list's rows matched against a mask as the drop-down does (an empty
// mask matches all); the number of matches.
int matchLines(TovoPersonSessionControl& persons, TovoResultSet* set, int rows, const std::string& mask)
{
    int err = 0, matched = 0;
    char line[TOVO_PERSON_LINE_SIZE];
    for (int row = 0; row < rows; ++row) {
        // A text that cannot be read stays empty.
        static_cast<void>(persons.getListInfo(set, line, row, 0, err));
        std::string upper = line;
        for (char& c : upper)
            c = upperCaseTable[static_cast<unsigned char>(c)];
        if (mask.empty() || (mask.size() == 2 ? upper.compare(0, 2, mask) == 0 : upper.find(mask) != std::string::npos))
            ++matched;
    }
    return matched;
}

// The library's part of one list of every person: the rows and each display line.
void listLines(TovoPersonSessionControl& persons, int mode)
{
    TovoResultSet* set = nullptr;
    int rows = 0, err = 0;
    // The bench times the call.
    static_cast<void>(persons.getList(&set, rows, mode, err, nullptr, nullptr));
    matchLines(persons, set, rows, "");
    persons.destroyPersonResultSet(set);
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 60000;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    tovotest::TempRoot root;
    shelltest::ShellDatabase base(root.path(), "personpagebench");
    tovotest::TestDatabase& db = base.db;
    tovobench::printServer(db);
    const double made = tovobench::timed([&] { tovotest::addGeneratedPersons(db, 1, count); });
    std::printf("%d persons made in %.2f s\n", count, made);

    int qtArgc = 1;
    char name[] = "PersonPage_bench";
    char* qtArgv[] = {name, nullptr};
    qInstallMessageHandler(quietPlatform);
    QApplication app(qtArgc, qtArgv);
    AnswerNo answers;
    ui::Services::setMessageBox(&answers);
    auto* session = new TovoSessionControl(TOVOSESSION_TOVODESK, "version 2.41.1");
    int err = 0;
    if (session->startClientSession(err, "admin", "admin", accessRights)) {
        std::fprintf(stderr, "no session (%d)\n", err);
        return 1;
    }
    TControlAccessor::Parts parts;
    parts.session = session;
    parts.lingo = new LogicLingo(0, true);
    TControlAccessor form(parts);
    form.show();
    TovoPersonSessionControl& persons = *session->person;

    auto choose = [&form](int menuId) {
        form.algMenu->setSelectedNode(form.algMenu->findNode(menuId));
        form.OnMenuMouseClick(form.algMenu);
    };
    const int runs = 3;
    const double anchorList = tovobench::fastest(runs, [&] { listLines(persons, 0); });
    double selection = 0, activation = 0;
    int listed = 0;
    for (int run = 0; run < runs; ++run) {
        choose(3001);   // another page first, so that each run opens the person pages anew
        const double shown = tovobench::timed([&] { choose(1002); });
        listed = form.algListBoxBig->count();
        form.algListBoxBig->setItemIndex(0);
        const double opened = tovobench::timed([&] { form.OnListBoxMouseDoubleClick(form.algListBoxBig); });
        if (run == 0 || shown < selection)
            selection = shown;
        if (run == 0 || opened < activation)
            activation = opened;
    }
    auto* page = dynamic_cast<LogicPersonEdit*>(form.currentState.get());
    if (!page) {
        std::fprintf(stderr, "no person page\n");
        return 1;
    }
    std::printf("selection list (menu 1002) of %d rows   %7.3f s\n", listed, selection);
    std::printf("person page activation (list + team)   %7.3f s   anchor: the library's lines of every person, twice "
                "%7.3f s   ratio %.2f\n",
                activation, 2 * anchorList, activation / (2 * anchorList));

    auto* combo = form.control<ui::ComboBox>("personTeamMember1ComboBox");
    struct Filter {
        const char* typed;
        const char* mask;   // as the page matches it
    };
    for (const Filter& f : {Filter{"NL", "NL"}, {"kramer1", "KRAMER1"}, {"", ""}}) {
        double dropped = 0;
        for (int run = 0; run < runs; ++run) {
            combo->setEditText("void");
            combo->showPopup();   // another mask first, so that each run fills anew
            combo->hidePopup();
            combo->setEditText(f.typed);
            const double t = tovobench::timed([&] {
                combo->showPopup();
                combo->hidePopup();
            });
            if (run == 0 || t < dropped)
                dropped = t;
        }
        const int items = combo->count();
        int matched = 0;
        const double anchor = tovobench::fastest(runs, [&] {
            matched = matchLines(persons, page->teamCandidateSet.get(), page->teamCandidateCount, f.mask);
        });
        const double again = tovobench::timed([&] {
            combo->showPopup();
            combo->hidePopup();
        });
        std::printf("team-member drop-down \"%s\": %6d items %7.3f s (the same text again %7.4f s)   anchor: the candidates' lines "
                    "matched, %6d %7.3f s   ratio %.2f\n",
                    f.typed, items, dropped, again, matched, anchor, dropped / anchor);
    }

    form.currentState->deactivate();
    form.currentState.reset();
    form.session = nullptr;
    session->stopClientSession();
    delete session;
    return 0;
}
