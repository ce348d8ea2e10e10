// Every page that the menu reaches, walked as a user who only looks: opened (through its
// selection list where it has one), its tabs clicked through, Add where the page has it, its
// tabs again, another record of its list, its tabs again, then another menu entry; all by the
// pointer, so that the focus moves as it does for the user, in a window of the program's own
// size. Nothing is asked, nothing is stored, and every control lies whole on its sheet. Then, so that the walk cannot pass by a page that never notices anything, a key typed
// into the page's first input is noticed when leaving: asked about, stored, or refused.
#include "competition/PairPageKit.h"
#include "support/TestData.h"

#include "desk/admin/Logicareaedit.h"
#include "desk/admin/Logiccountryedit.h"
#include "desk/admin/Logicpersonedit.h"
#include "desk/shell/Logicnullstate.h"

#include "db/TovoConfig.h"
#include "platform/InstallRoot.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/TabSheet.h"
#include "desk/ui/TreeView.h"

#include <QApplication>
#include <QScrollArea>
#include <QTabBar>

#include <filesystem>
#include <map>

namespace {

// What leaving does once a key was typed into the page's first input.
enum class OnChange {
    None,      // the page edits no record: nothing to notice
    Asks,      // the question (answered No): the page is left and nothing is stored
    Stores,    // the page stores the change without asking and is left
    Refuses,   // the page stores without asking, a check refuses the typed record: the page stays
};

struct WalkCase {
    int menuId;
    int choose;            // the row chosen in the selection list the entry shows (-1: none)
    const char* input;     // where the change is typed, after Add where the page has Add
    const char* typed;
    OnChange onChange;
    const char* refusal;   // the check's message (Refuses)
};

void PrintTo(const WalkCase& c, std::ostream* os)
{
    *os << "menu " << c.menuId;
}

constexpr OnChange NONE = OnChange::None, ASKS = OnChange::Asks, STORES = OnChange::Stores,
                   REFUSES = OnChange::Refuses;

const WalkCase WALKS[] = {
    // Administration
    {4102, -1, "", "", NONE, ""},
    {4103, -1, "compEditName", "7", ASKS, ""},
    {4001, -1, "", "", NONE, ""},
    {4301, -1, "usrEditName", "7", ASKS, ""},
    {4302, -1, "usrClsEditNo", "7", ASKS, ""},
    {4104, -1, "configEditETPath", "7", ASKS, ""},
    // Base data
    {3001, -1, "rinkCodeEdit", "7", ASKS, ""},
    {3002, -1, "areaCodeEdit", "7", ASKS, ""},
    {3003, -1, "clubNameEdit", "7", ASKS, ""},
    {3004, -1, "countryCodeEdit", "7", ASKS, ""},
    {3005, -1, "teamIdEdit", "7", ASKS, ""},
    {3006, -1, "categoryCodeEdit", "7", ASKS, ""},
    {3007, -1, "validDistanceEdit", "7", ASKS, ""},
    {3012, -1, "selCodeCodeEdit", "7", ASKS, ""},
    {3013, -1, "transponderSetEdit", "7", ASKS, ""},
    // The network
    {4501, -1, "nodeZZminEdit", "7", ASKS, ""},
    // Persons
    {1002, 0, "personLicNoEdit", "7", ASKS, ""},
    {1006, 0, "personLicNoEdit", "7", ASKS, ""},
    {1004, -1, "", "", NONE, ""},
    {1001, -1, "personLicNoEdit", "7", ASKS, ""},
    {1005, 0, "personLicNoEdit", "7", ASKS, ""},
    {1007, -1, "", "", NONE, ""},
    // Times
    {3011, -1, "recTimeCodeEdit", "7", REFUSES, "#8202|#8002"},
    {3008, -1, "recTimeCodeEdit", "7", REFUSES, "#8202|#8002"},
    {4201, -1, "", "", NONE, ""},
    {1003, -1, "seasontimeEditDist", "7", ASKS, ""},
    // Event control
    {2101, 0, "compEditName", "7", ASKS, ""},
    {2501, -1, "", "", NONE, ""},
    {2503, -1, "", "", NONE, ""},
    {4101, -1, "", "", NONE, ""},
    {2504, -1, "", "", NONE, ""},
    // Events
    {2199, -1, "", "", NONE, ""},
    {2001, -1, "compEditName", "7", ASKS, ""},
    {2021, -1, "QVPointDescEdit", "7", ASKS, ""},
    {2002, -1, "distLengthComboBox", "7", STORES, ""},
    {2003, -1, "grpEditCat", "7", STORES, ""},
    // A competitor without a person is not saved; leaving says so and names Restore.
    {2004, -1, "cptrEditStartNo", "7", REFUSES, "#201349|#201383"},
    {2006, -1, "drawClusterSizeEdit", "7", ASKS, ""},
    {2005, -1, "pairComboBoxInner", "1", STORES, ""},
    {2111, 0, "timesDistFinalTimeIEdit", "7", STORES, ""},
    {2112, 0, "timesCptrFinalTimeEdit", "7", STORES, ""},
    {2099, -1, "", "", NONE, ""},
};

class PageWalkTest : public pairpagetest::PairPageTest, public ::testing::WithParamInterface<WalkCase> {
public:
    static void SetUpTestSuite() { startSuite("pagewalk"); }

protected:
    // Records for every page: master data, persons with what their page needs (no initials and
    // no display name: the page derives them), a competition with two distances, a group,
    // competitors, pairs and a points table, a template, a season time, a node, and a report
    // catalogue for each report page.
    void SetUp() override
    {
        PairPageTest::SetUp();
        for (const char* table : {"tblareas", "tblclubs", "tblcountries", "tblteams", "tbllbcategories",
                                  "tbllbselections", "tbltransponders", "tblallrecordtimes", "tblseasontimes"})
            db().exec(std::string("DELETE FROM ") + table);
        db().exec("INSERT INTO tblareas (areID, areAreaCode, areAreaNr, areAreaName) VALUES (31, 'FR', 1, 'Friesland')");
        tovotest::TestData(db()).add(tovotest::ClubRow(41).number(7).code("IJV").name("IJsvereniging"));
        db().exec("INSERT INTO tblcountries (cntID, cntCountryCode, cntCountryNr, cntName1) VALUES (37, 'NED', 1, 'Nederland')");
        db().exec("INSERT INTO tblteams (tmsID, tmsTeamNr, tmsTeamName) VALUES (71, 1, 'Kernploeg')");
        db().exec("INSERT INTO tbllbcategories (lbcID, lbcCategoryCode, lbcGender, lbcDescCategory, lbcAgeFrom, lbcAgeTill) "
                  "VALUES (601, 'DS', 0, 'Dames senior', 19, 60)");
        db().exec("INSERT INTO tbllbselections (selID, selSelectionCode, selName1) VALUES (81, 'AA', 'Alpha')");
        db().exec("INSERT INTO tbltransponders (trnID, trnSetName, trnLeftTransponder, trnRightTransponder, trnStatus) "
                  "VALUES (91, 'A1', 'L1', 'R1', '1')");
        db().exec("INSERT INTO tblallrecordtimes (recID, recDistance, recRecordType, recFinalTime) VALUES (7, 500, 0, 34000)");
        db().exec("DELETE FROM tblnodes");
        db().exec("INSERT INTO tblnodes (nodIcerinkID, nodSeason, nodNr, nodZZmin, nodZZmax) VALUES (9002, 2026, 2, 50000, 59999)");
        const std::string d1 = distanceFrom(1, 1);
        const std::string d2 = distanceFrom(2, 1, 1000);
        const std::string g = group(1, {d1, d2});
        for (int n = 1; n <= 4; ++n)
            skater(n, g);
        tovotest::TestData(db()).add(tovotest::PersonRow(70099).number("ZZ00001").names("Zoe", "Provisional"));
        db().exec("UPDATE tblpersons SET prsClubID = 41, prsLBCategoryID = 601, prsCountryID = 37, prsGender = 0, "
                  "prsDateOfBirth = " + std::to_string(comppagetest::day(1995, 3, 10)));
        db().exec("INSERT INTO tblseasontimes (sstID, sstPersonID, sstDate, sstIcerinkID, sstDistance, sstFinalTime) "
                  "VALUES (801, 70001, " + std::to_string(comppagetest::day(2026, 10, 1)) + ", 9001, 500, 40000)");
        pairs(d1, {{1, 1, 2}, {2, 3, 4}});
        addPointsTable(competition, "Punten", "10,8,6", 3);
        const std::string model = newCompetition("TPL", "Model");
        db().exec("UPDATE tbllbcompetitions SET cmpIsTemplate = 1 WHERE cmpID = " + model);
        // A report catalogue of one heading and one report, for each report page.
        for (const char* folder : {"templates", "templates2"}) {
            std::filesystem::create_directories(platform::rootPath(folder));
            tovotest::writeFile(platform::rootPath(std::string(folder) + "/dir.xls"),
                                "Lists\t-\t*\t-\r\nStart list\tstart.tpl\tstart.txt\thtml\r\n");
        }
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // ---- the user's gestures, by the pointer ----
    void clickMenu(int menuId)
    {
        ui::TreeView* menu = form->algMenu;
        ui::TreeNode* node = menu->findNode(menuId);
        ASSERT_NE(node, nullptr) << menuId;
        menu->setSelectedNode(node);
        menu->scrollToItem(node);
        QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, menu->visualItemRect(node).center());
        QApplication::processEvents();
    }
    void clickTabs()
    {
        ui::PageControl* tabs = form->algTabCtrlData;
        if (!tabs->isVisible())
            return;
        // Each tab after the first, then the first again.
        for (int n = 1; n <= tabs->count(); ++n) {
            const int i = n % tabs->count();
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
            QApplication::processEvents();
            // Every control of the sheet lies whole in its tab's room, the frames of lists and
            // trees included: at this size no sheet needs its scroll bars.
            ui::TabSheet* sheet = tabs->activePage();
            const QRect room(QPoint(0, 0), ui::PageControl::holderOf(sheet)->viewport()->size());
            for (QWidget* w : sheet->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (w->isVisible() && !room.contains(w->geometry()))
                    clipped.push_back(sheet->objectName().toStdString() + " " + w->objectName().toStdString());
        }
    }
    void click(ui::ListBox* list, int row, bool twice)
    {
        const QPoint at = list->visualItemRect(list->item(row)).center();
        if (twice)
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    // The entry's page, through its selection list where it has one.
    void openPage(const WalkCase& c)
    {
        clickMenu(c.menuId);
        if (c.choose >= 0) {
            ASSERT_GT(form->algListBoxBig->count(), c.choose);
            click(form->algListBoxBig, c.choose, true);
        }
        ASSERT_EQ(dynamic_cast<LogicNullState*>(form->currentState.get()), nullptr) << errors();
    }
    bool hasAdd() const { return form->algButtonAdd->isVisible() && form->algButtonAdd->isEnabled(); }
    void add() { QTest::mouseClick(form->algButtonAdd, Qt::LeftButton); }
    // Another entry of the menu than the page's; true when its page came.
    bool leave(int menuId)
    {
        const bool toCountries = menuId != 3004;
        clickMenu(toCountries ? 3004 : 3002);
        return toCountries ? dynamic_cast<LogicCountryEdit*>(form->currentState.get()) != nullptr
                           : dynamic_cast<LogicAreaEdit*>(form->currentState.get()) != nullptr;
    }

    // Every table's checksum.
    std::map<std::string, std::string> stored()
    {
        std::string list;
        for (const std::string& t :
             db().rows("SELECT table_name FROM information_schema.tables WHERE table_schema = '" + db().name() + "'"))
            list += (list.empty() ? "" : ", ") + t;
        std::map<std::string, std::string> out;
        for (const std::string& row : db().rows("CHECKSUM TABLE " + list))
            out[row.substr(row.find('.') + 1, row.find('|') - row.find('.') - 1)] = row.substr(row.find('|') + 1);
        return out;
    }
    // The tables whose rows differ from before. Reading a setting stores its default the first
    // time: the settings count from the page's opening on (settings, when given).
    std::vector<std::string> changedSince(const std::map<std::string, std::string>& before,
                                          const std::string& settings = "")
    {
        std::vector<std::string> out;
        for (const auto& [table, sum] : stored()) {
            const auto was = before.find(table);
            const std::string then = table == "tblconfig" && !settings.empty() ? settings
                                     : was == before.end()                      ? ""
                                                                                : was->second;
            if (sum != then)
                out.push_back(table);
        }
        return out;
    }
    // The controls that clickTabs found cut by the edge of their sheet, by sheet and name.
    std::vector<std::string> clipped;

    // What the boxes showed since the last call, behind the step's name.
    void noted(std::vector<std::string>& asked, const char* step)
    {
        for (const std::string& b : boxes())
            asked.push_back(std::string(step) + ": " + b);
    }
};

TEST_P(PageWalkTest, LookingAsksNothingAndStoresNothing)
{
    const WalkCase& c = GetParam();
    const auto before = stored();
    std::vector<std::string> asked;
    openPage(c);
    noted(asked, "open");
    const std::string settings = stored()["tblconfig"];
    clickTabs();
    noted(asked, "tabs");
    if (hasAdd()) {
        add();
        noted(asked, "add");
        clickTabs();
        noted(asked, "tabs after add");
    }
    ui::ListBox* records = form->algListBoxSmal;
    if (records->isVisible() && records->count() > 0) {
        click(records, 0, false);
        noted(asked, "another record");
        clickTabs();
        noted(asked, "tabs of another record");
    }
    EXPECT_TRUE(leave(c.menuId));
    noted(asked, "leave");
    EXPECT_EQ(asked, std::vector<std::string>{});
    EXPECT_EQ(changedSince(before, settings), std::vector<std::string>{});
    EXPECT_EQ(clipped, std::vector<std::string>{});
    EXPECT_EQ(errors(), "");
}

// A fresh installation has no master data: a new person's default country and nationality
// (the installation's own country) have no item in their boxes, which stay empty. Looking at
// such a person, a new one or the one that an empty person list opens, is no change either.
class FreshInstallationWalkTest : public PageWalkTest {};

TEST_F(FreshInstallationWalkTest, ANewPersonIsNoChange)
{
    for (const char* table : {"tblareas", "tblclubs", "tblcountries", "tblteams", "tbllbcategories", "tblicerinks",
                              "tbllbselections", "tblpersons"})
        db().exec(std::string("DELETE FROM ") + table);
    for (int menuId : {1001, 1002, 1005}) {
        SCOPED_TRACE(menuId);
        const auto before = stored();
        std::vector<std::string> asked;
        clickMenu(menuId);
        noted(asked, "open");
        ASSERT_NE(dynamic_cast<LogicPersonEdit*>(form->currentState.get()), nullptr) << errors();
        const std::string settings = stored()["tblconfig"];
        clickTabs();
        noted(asked, "tabs");
        EXPECT_TRUE(leave(menuId));
        noted(asked, "leave");
        EXPECT_EQ(asked, std::vector<std::string>{});
        EXPECT_EQ(changedSince(before, settings), std::vector<std::string>{});
    }
}

TEST_P(PageWalkTest, ATypedKeyIsNoticedWhenLeaving)
{
    const WalkCase& c = GetParam();
    if (c.onChange == OnChange::None)
        GTEST_SKIP() << "the page edits no record";
    openPage(c);
    if (hasAdd())
        add();
    boxes();
    const auto before = stored();
    QWidget* input = form->control<QWidget>(c.input);
    ASSERT_NE(input, nullptr) << c.input;
    ASSERT_TRUE(input->isVisible() && input->isEnabled()) << c.input;
    QTest::mouseClick(input, Qt::LeftButton);
    QTest::keyClick(input, Qt::Key_End);
    QTest::keyClicks(input, c.typed);
    QApplication::processEvents();
    if (c.onChange == OnChange::Asks)
        services.messageBox.answer(ui::IDNO);
    const bool left = leave(c.menuId);
    switch (c.onChange) {
    case OnChange::Asks:
        EXPECT_EQ(boxes(), std::vector<std::string>{box(8101, 8102)});
        EXPECT_TRUE(left);
        EXPECT_EQ(changedSince(before), std::vector<std::string>{});
        break;
    case OnChange::Stores:
        EXPECT_EQ(boxes(), std::vector<std::string>{});
        EXPECT_TRUE(left);
        EXPECT_NE(changedSince(before), std::vector<std::string>{});
        break;
    case OnChange::Refuses:
        EXPECT_EQ(boxes(), std::vector<std::string>{c.refusal});
        EXPECT_FALSE(left);
        EXPECT_EQ(changedSince(before), std::vector<std::string>{});
        break;
    case OnChange::None:
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Menu, PageWalkTest, ::testing::ValuesIn(WALKS),
                         [](const ::testing::TestParamInfo<WalkCase>& info) { return std::to_string(info.param.menuId); });

} // namespace
