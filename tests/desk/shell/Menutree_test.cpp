// The menu tree: its texts from the language, the language nodes, and what the database
// role and the user's rights leave of it; the rights look-ups of the pages.
#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Logiclingo.h"
#include "desk/shell/Menutree.h"
#include "shell/ShellTestKit.h"

#include "support/DeskTestEnv.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

namespace {

// Runs first in this program, before any test grants a right.
TEST(MenuRights, NothingIsGrantedBeforeTheLogin)
{
    EXPECT_TRUE(std::none_of(std::begin(accessRights), std::end(accessRights), [](bool r) { return r; }));
}

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override { shelltest::writeShellLanguage(root.path(), "English", ""); }
    void TearDown() override
    {
        form.reset();
        grant(false);
    }
    static void grant(bool on) { std::fill(std::begin(accessRights), std::end(accessRights), on); }

    void makeForm(int role)
    {
        TControlAccessor::Parts parts;
        parts.lingo = new LogicLingo(0, true);
        parts.initial = new shelltest::RecordingController(journal, "A");
        parts.installation.dbRole = role;
        form = std::make_unique<TControlAccessor>(parts);
    }
    bool shows(int id) const { return form->algMenu->findNode(id) != nullptr; }
    // The ids of the nodes that are no headers.
    std::set<int> leaves() const
    {
        std::set<int> out;
        for (ui::TreeNode* n : form->algMenu->nodes()) {
            const int id = ui::TreeView::nodeNumber(n);
            if (!MenuTree::isHeader(id))
                out.insert(id);
        }
        return out;
    }

    shelltest::Journal journal;
    tovotest::TempRoot root;
    desktest::ScriptedServices services;
    std::unique_ptr<TControlAccessor> form;
};

TEST_F(MenuTest, DatabaseRoleLeavesOutTheNetworkNodesItHasNoUseFor)
{
    struct Case {
        int role;
        bool editNodes, sendChanges, exportAll, import, closeCompetition, uncloseCompetition, userClasses;
    } cases[] = {
        {1, false, true, true, true, true, true, true},     // ice rink: no node editing
        {2, true, false, true, true, true, true, true},     // central: no sending
        {0, false, false, false, true, false, false, false}, // neither: only the import
        {7, false, false, false, true, false, false, false},
    };
    grant(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        makeForm(c.role);
        EXPECT_EQ(shows(4501), c.editNodes);
        EXPECT_EQ(shows(4502), c.sendChanges);
        EXPECT_EQ(shows(4503), c.exportAll);
        EXPECT_EQ(shows(4504), c.import);
        EXPECT_EQ(shows(2503), c.closeCompetition);
        EXPECT_EQ(shows(2504), c.uncloseCompetition);
        EXPECT_EQ(shows(4302), c.userClasses);
        EXPECT_TRUE(shows(4500));   // headers stay
        form.reset();
    }
}

TEST_F(MenuTest, RightsLeaveOnlyWhatTheUserMayDo)
{
    // Without any right: the nodes with no restriction, Exit and the language nodes.
    makeForm(2);
    EXPECT_EQ(leaves(), (std::set<int>{1007, 4001, 99001, 99999}));
    for (int header : {1000, 2000, 2500, 3000, 4000, 4500, 6000, 99000})
        EXPECT_TRUE(shows(header)) << header;
    form.reset();

    // Every right but 41: no node under "Events" but its header.
    grant(true);
    accessRights[41] = false;
    makeForm(2);
    EXPECT_EQ(form->algMenu->findNode(2000)->childCount(), 0);
    EXPECT_TRUE(shows(2101));   // "Create new" needs 34
    form.reset();

    // The user classes only for users of class 1 (entry 255).
    grant(true);
    accessRights[255] = false;
    makeForm(2);
    EXPECT_FALSE(shows(4302));
    EXPECT_TRUE(shows(4301));
}

TEST_F(MenuTest, NodesCarryTheirLanguageTexts)
{
    grant(true);
    makeForm(2);
    EXPECT_EQ(ui::TreeView::nodeText(form->algMenu->findNode(3001)), "Ice rinks");
    EXPECT_EQ(ui::TreeView::nodeText(form->algMenu->findNode(4000)), "Administration");
    EXPECT_EQ(ui::TreeView::nodeText(form->algMenu->findNode(99999)), "Exit");
    // A text the language lacks shows its placeholder.
    EXPECT_EQ(ui::TreeView::nodeText(form->algMenu->findNode(3004)), "?tbi: 103004?");
    // The language group lists the one language found, named after its file.
    ui::TreeNode* group = form->algMenu->findNode(99000);
    ASSERT_EQ(group->childCount(), 1);
    EXPECT_EQ(ui::TreeView::nodeText(group->child(0)), "English");
    EXPECT_EQ(ui::TreeView::nodeNumber(group->child(0)), 99001);
    // Rebuilding (a language change) removes nothing new and keeps the texts.
    const size_t before = form->algMenu->nodes().size();
    form->buildMenuTree();
    EXPECT_EQ(form->algMenu->nodes().size(), before);
}

TEST_F(MenuTest, PagesAskTheRightsTableAndTheFunctionTable)
{
    makeForm(2);
    struct Case {
        int id;
        int index;
    } cases[] = {{1001, 22}, {1008, 22}, {2199, 41}, {3007, 13}, {8404, 27}, {8413, 27}, {4001, -1},
                 {4302, 255}, {8428, 47}, {1007, -1}, {99999, -1}, {0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(form->getPermissionIndex(c.id), c.index) << c.id;

    EXPECT_TRUE(form->isMenuIdAllowed(1007));   // not in the table
    EXPECT_TRUE(form->isMenuIdAllowed(4001));   // index -1
    EXPECT_FALSE(form->isMenuIdAllowed(8404));
    accessRights[27] = true;
    EXPECT_TRUE(form->isMenuIdAllowed(8404));

    const int functionRights[10] = {20, 25, 27, 29, 30, 31, 33, 37, 52, 54};
    for (int f = 0; f < 10; ++f) {
        grant(false);
        EXPECT_FALSE(form->isFunctionAllowed(f)) << f;
        accessRights[functionRights[f]] = true;
        EXPECT_TRUE(form->isFunctionAllowed(f)) << f;
    }
    grant(true);
    EXPECT_FALSE(form->isFunctionAllowed(10));
    EXPECT_FALSE(form->isFunctionAllowed(-1));
}

} // namespace
