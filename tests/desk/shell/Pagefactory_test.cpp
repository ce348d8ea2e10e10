// The page factory: the page or the action of every menu id, by database role and by whether
// a competition is chosen; the start of the timing link; the language choice and Exit.
#include "shell/NetworkKit.h"

#include "desk/shell/Logicconfig.h"
#include "desk/shell/Logicnullstate.h"

#include <cxxabi.h>

#include <cerrno>
#include <cstdlib>
#include <typeinfo>

namespace {

// Reads the type of the object behind the pointer, not of the pointer itself, so a page handed
// over as its base class still gives its own class name. The pointer must not be null, since
// typeid on a dereferenced null pointer throws; expectCase therefore asks only when a page came.
std::string className(LogicDefaultInteraction* page)
{
    int status = 0;
    // With a null buffer the demangler allocates the name with malloc, so it goes back through
    // free and not delete. On failure the result is null and status is not 0: the mangled name
    // stands in, and free does nothing with a null pointer.
    char* name = abi::__cxa_demangle(typeid(*page).name(), nullptr, nullptr, &status);
    std::string out = status == 0 ? name : typeid(*page).name();
    std::free(name);
    return out;
}

// One row of the table: id, role and chosen go in, page and err are what must come out. An empty
// page does not by itself mean an error: 99025 gives no successor and err 0, while 99026 gives no
// successor and ERR_UNKNOWN_MENU_ID.
struct MenuCase {
    int id;
    int role;            // the database role of the installation
    bool chosen;         // a competition is chosen
    const char* page;    // the class of the successor, "" for none
    int err;
};

class PageFactoryTest : public nettest::NetworkTest {
protected:
    // The factory's answer for the case, on the installation's role and choice.
    void expectCase(const MenuCase& c)
    {
        // All rows run inside one test, so a failure would not tell its row without this trace.
        SCOPED_TRACE("menu " + std::to_string(c.id) + " role " + std::to_string(c.role) +
                     (c.chosen ? " chosen" : ""));
        TovoInstanceInfoStruct* installation = session->getDB();
        // The role belongs to the session's installation record, which outlives the case. It is
        // kept here and put back right after the factory call, before any check. The
        // competitionSelected flag is not put back, because every case sets it anew.
        const int role = installation->dbRole;
        installation->dbRole = c.role;
        form->competitionSelected = c.chosen;
        // Starts at a value that is not 0, so a row that expects 0 fails when the factory leaves
        // err unwritten.
        int err = -1;
        // The factory is called directly and its answer is not installed in the form: the current
        // page stays the one asked for every row, and the new page belongs to this method.
        LogicDefaultInteraction* next = form->currentState->createMenuState(c.id, err);
        installation->dbRole = role;
        // The checks are of the EXPECT kind, which go on after a failure, so the delete at the end
        // is reached even for a wrong row. Deleting a null successor does nothing.
        EXPECT_EQ(err, c.err);
        if (next)
            EXPECT_EQ(className(next), c.page);
        else
            EXPECT_STREQ(c.page, "") << "no " << c.page;
        delete next;
    }
};

TEST_F(PageFactoryTest, EveryMenuIdGivesItsPageOrAction)
{
    // Filled once for all rows; the rows then switch only the flag. So 2002 gives
    // LogicDistanceEdit with the flag set and LogicCompetitionSelection without it, under the same
    // handle.
    std::strcpy(form->currentCompetitionHandle, "4711");
    // Ids that depend on the role stand here more than once: 4502 is an action for role 1 but
    // unknown for roles 0 and 2, and 4501 gives its page for role 2 but not for role 1.
    const MenuCase cases[] = {
        {1001, 2, false, "LogicPersonEdit", 0},
        {1002, 2, false, "LogicPersonSelection", 0},
        {1003, 2, false, "LogicSeasonTimeEdit", 0},
        {1004, 2, false, "LogicPersonSelection", 0},
        {1005, 2, false, "LogicPersonSelection", 0},
        {1006, 2, false, "LogicPersonSelection", 0},
        {1007, 2, false, "LogicPersonFind", 0},
        {2001, 2, false, "LogicCompetitionSelection", 0},
        {2002, 2, true, "LogicDistanceEdit", 0},
        {2002, 2, false, "LogicCompetitionSelection", 0},
        {2003, 2, true, "LogicGroupEdit", 0},
        {2004, 2, true, "LogicCompetitorEdit", 0},
        {2005, 2, true, "LogicPairEdit", 0},
        {2006, 2, true, "LogicDrawEdit", 0},
        {2006, 2, false, "LogicCompetitionSelection", 0},
        {2021, 2, false, "LogicQVPointEdit", 0},
        {2099, 2, true, "LogicReportCompetition", 0},
        {2101, 2, false, "LogicCompetitionSelection", 0},
        {2111, 2, true, "LogicDistanceSelection", 0},
        {2111, 2, false, "LogicCompetitionSelection", 0},
        {2112, 2, true, "LogicCompetitorSelection", 0},
        {2198, 2, false, "LogicCompetitionSelection", 0},
        {2199, 2, false, "LogicCompetitionSelection", 0},
        {2501, 2, false, "LogicCompetitionSelection", 0},
        {2502, 2, false, "LogicNullState", 0},
        {2503, 2, false, "LogicCompetitionSelection", 0},
        {2504, 1, false, "LogicCompetitionSelection", 0},
        {2504, 0, false, "", ERR_UNKNOWN_MENU_ID},
        {3001, 2, false, "LogicIcerinkEdit", 0},
        {3002, 2, false, "LogicAreaEdit", 0},
        {3003, 2, false, "LogicClubEdit", 0},
        {3004, 2, false, "LogicCountryEdit", 0},
        {3005, 2, false, "LogicTeamEdit", 0},
        {3006, 2, false, "LogicCategoryEdit", 0},
        {3007, 2, false, "LogicValidDistanceEdit", 0},
        {3008, 2, false, "LogicRecordTimeEdit", 0},
        {3011, 2, false, "LogicRecordTimeEdit", 0},
        {3012, 2, false, "LogicLbSelCodeEdit", 0},
        {3013, 2, false, "LogicTransponderEdit", 0},
        {4001, 2, false, "LogicAdminFunc", 0},
        {4101, 2, false, "LogicCompetitionSelection", 0},
        {4102, 2, false, "LogicCompetitionSelection", 0},
        {4103, 2, false, "LogicCompetitionEdit", 0},
        {4104, 2, false, "LogicConfig", 0},
        {4201, 2, false, "LogicReportGlobal", 0},
        {4301, 2, false, "LogicUserEdit", 0},
        {4302, 2, false, "LogicUsrClsEdit", 0},
        {4501, 2, false, "LogicNodeEdit", 0},
        {4501, 1, false, "", ERR_UNKNOWN_MENU_ID},
        {4502, 2, false, "", ERR_UNKNOWN_MENU_ID},
        {4502, 0, false, "", ERR_UNKNOWN_MENU_ID},
        // The actions end on the idle page (here with their dialogs cancelled).
        {4502, 1, false, "LogicNullState", 0},
        {4503, 2, false, "LogicNullState", 0},
        {4504, 2, false, "LogicNullState", 0},
        {99001 + 24, 2, false, "", 0},
        {99001 + 25, 2, false, "", ERR_UNKNOWN_MENU_ID},
        {4100, 2, false, "", ERR_UNKNOWN_MENU_ID},
        {12345, 2, false, "", ERR_UNKNOWN_MENU_ID},
    };
    for (const MenuCase& c : cases)
        expectCase(c);
    // The cancelled dialogs of the actions showed nothing, and nothing was started.
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    // The process service records the calls made to it, so an empty record shows that none of the
    // rows, 2198 without a chosen competition included, started a program.
    EXPECT_TRUE(services.processes.calls().empty());
}

TEST_F(PageFactoryTest, TheTimingLinkStartsForTheChosenCompetitionAndThePageStays)
{
    form->competitionSelected = true;
    std::strcpy(form->currentCompetitionHandle, "4711");
    // Kept only for comparing addresses: the page must be the same object afterwards, not a new
    // one of the same class.
    LogicDefaultInteraction* page = form->currentState.get();
    choose(2198);
    ASSERT_EQ(services.processes.calls().size(), 1u);
    // The program is looked for under the installation's root, and the handle of the chosen
    // competition is its only argument.
    EXPECT_EQ(services.processes.calls()[0].argv, (std::vector<std::string>{root->path() + "/bin/EtLink", "4711"}));
    EXPECT_FALSE(services.processes.calls()[0].wait);
    EXPECT_EQ(form->currentState.get(), page);
    EXPECT_EQ(boxes(), std::vector<std::string>{});

    // A program that does not start is reported, not passed over.
    platform::ProcessResult failed;
    // The result is prepared before the second choice, since the service hands it out when the
    // program is started. ENOENT is the system's error for a file that does not exist.
    failed.error = ENOENT;
    services.processes.setResult(failed);
    choose(2198);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(errors().find("starting the timing link program " + root->path() + "/bin/EtLink"), std::string::npos)
        << errors();
    EXPECT_EQ(form->currentState.get(), page);
}

TEST_F(PageFactoryTest, LanguageChoiceKeepsThePageAndExitRunsTheCloseRoad)
{
    LogicDefaultInteraction* page = form->currentState.get();
    choose(99002);
    EXPECT_EQ(form->text(8101), "no#8101");
    EXPECT_EQ(form->currentState.get(), page);
    // Going back to the first language shows that the choice works both ways: text 8101 gets the
    // prefix "no" under 99002 and loses it under 99001.
    choose(99001);
    EXPECT_EQ(form->text(8101), "#8101");

    // Exit asks the user whether to close; No keeps the program.
    services.messageBox.answer(ui::IDNO);
    choose(99999);
    // Lets anything that Exit has put in the event queue run before the boxes are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8003, 8004)});
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->currentState.get(), page);
}

} // namespace
