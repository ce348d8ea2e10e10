// The database server stops while a page is open: the first failure says in one box that the
// connection is lost and what was not done; the steps after it (another competitor, a new one,
// leaving the page, another page, closing the window) show no further box. The pages run on a
// server of this test's own, killed under the open competitor page.
#include "competition/CompetitorPageKit.h"

#include "desk/shell/Logicerrorreport.h"
#include "support/OwnServer.h"

#include <algorithm>

namespace {

class LostServerTest : public cptrtest::CompetitorPageTest {
public:
    static void SetUpTestSuite()
    {
        server = new tovotest::OwnServer;
        ASSERT_TRUE(server->isUp());
        server->useForTheTestDatabases();
        CompetitorPageTest::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        // The session is closed on its dead connection as the program closes it.
        LogicErrorReport::endSession(session, nullptr);
        CompetitorPageTest::TearDownTestSuite();
        delete server;
        server = nullptr;
    }

    static tovotest::OwnServer* server;
};

tovotest::OwnServer* LostServerTest::server = nullptr;

TEST_F(LostServerTest, TheLostConnectionIsNamedOnceAndNoBoxFollows)
{
    const std::string g = group(1);
    competitor(1, person("AB00001", "One"), g);
    competitor(2, person("AB00002", "Two"), g);
    ASSERT_NE(openPage(), nullptr);
    type("cptrEditStartNo", "7");
    server->kill();
    ASSERT_FALSE(server->alive());

    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{"#8350\nsaving Competitor data (Competitor data)|#8351"});
    // Every later step fails on the lost connection too, and is only logged.
    save();
    chooseRow(1);
    add();
    form->algButtonAbortChanges->click();
    form->algMenu->setSelectedNode(form->algMenu->findNode(2003));
    form->OnMenuMouseClick(form->algMenu);
    bool canClose = false;
    form->IsOk2CloseForm(form.get(), canClose);
    EXPECT_EQ(boxes(), std::vector<std::string>{"#8003|#8004"});   // only the closing question
    // Each failure is in the log all the same.
    const std::string log = errors();
    EXPECT_NE(log.find("  Additional info {connection to the database lost}, id={0}."), std::string::npos);
    EXPECT_GT(std::count(log.begin(), log.end(), '\n'), 3) << log;
}

} // namespace
