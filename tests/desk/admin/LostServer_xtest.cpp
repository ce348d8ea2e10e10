// The database server stops while the person page is shown, and the user goes on as he would,
// with the real keyboard and pointer on an X screen with a window manager: F3, then a click on
// another person in the list. The first step names the lost connection, and no question and no
// input error made from what the lost database could not give (no age category, "changed,
// save?") comes before it or after it. The pages run on a server of this test's own, killed
// under the open page.
#include "support/OwnServer.h"
#include "support/PageTestKit.h"
#include "support/RealInput.h"
#include "support/TestData.h"

#include "desk/shell/Logicerrorreport.h"

namespace {

using desktest::RealInput;

class LostServerTest : public pagetest::PageTest {
public:
    static void SetUpTestSuite()
    {
        server = new tovotest::OwnServer;
        ASSERT_TRUE(server->isUp());
        server->useForTheTestDatabases();
        startSuite("lostperson");
    }
    static void TearDownTestSuite()
    {
        // The session is closed on its dead connection as the program closes it.
        LogicErrorReport::endSession(session, nullptr);
        PageTest::TearDownTestSuite();
        delete server;
        server = nullptr;
    }

protected:
    void SetUp() override
    {
        QString why;
        ASSERT_TRUE(RealInput::available(&why)) << why.toStdString();
        PageTest::SetUp();
        for (const char* table : {"tblpersons", "tbllbcategories", "tblseasontimes"})
            db().exec(std::string("DELETE FROM ") + table);
        db().exec("INSERT INTO tbllbcategories (lbcID, lbcCategoryCode, lbcGender, lbcDescCategory, lbcAgeFrom, "
                  "lbcAgeTill) VALUES (601, 'DS', 0, 'Dames senior', 19, 60), (602, 'HS', 1, 'Heren senior', 19, 60)");
        // Two seniors (born 1 January 2000), each of his category.
        tovotest::TestData(db()).add(
            {tovotest::PersonRow(501).number("AB00001").names("Ada", "Skater").initials("A.").born(744000).gender(0).category(601),
             tovotest::PersonRow(502).number("AB00002").names("Bo", "Other").initials("B.").born(744000).gender(1).category(602)});
        ASSERT_TRUE(RealInput::activate(form.get()));
    }

    static tovotest::OwnServer* server;
};

tovotest::OwnServer* LostServerTest::server = nullptr;

TEST_F(LostServerTest, TheFirstStepNamesTheLostConnectionAndNothingIsAskedFromWhatWasNotRead)
{
    // The persons' page through their list, its first person.
    form->algMenu->setSelectedNode(form->algMenu->findNode(1002));
    form->OnMenuMouseClick(form->algMenu);
    ASSERT_GT(form->algListBoxBig->count(), 0);
    form->algListBoxBig->setItemIndex(0);
    form->OnListBoxMouseDoubleClick(form->algListBoxBig);
    ui::ListBox* persons = form->algListBoxSmal;
    ASSERT_TRUE(RealInput::waitFor([&] { return persons->isVisible() && persons->count() == 2; }));
    ASSERT_EQ(boxes(), std::vector<std::string>{});

    server->kill();
    ASSERT_FALSE(server->alive());
    ASSERT_TRUE(RealInput::key("F3"));
    ASSERT_TRUE(RealInput::waitFor([&] { return !services.messageBox.calls().empty(); }));
    EXPECT_EQ(boxes(), std::vector<std::string>{"#8350\nsaving person data (person data)|#8351"});

    // Another person: it cannot be read, and nothing more is asked or shown.
    const QPoint other = persons->visualItemRect(persons->item(1)).center();
    ASSERT_TRUE(RealInput::click(persons->viewport(), other));
    EXPECT_TRUE(RealInput::waitFor([&] { return errors().find("title={switching person}") != std::string::npos; }))
        << errors();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    // Each failure is in the log all the same.
    EXPECT_NE(errors().find("  Additional info {connection to the database lost}, id={0}."), std::string::npos)
        << errors();
}

} // namespace
