// The life cycle that the nine master-data pages share, page by page on the real library:
// an empty table, the change test, a save that finds its row again for the next change and
// delete, also when the change moved the record in the list, duplicate checks of changed
// fields only, deleting the last row, Cancel in the unsaved-changes question, and texts with
// apostrophes and Windows-1252 letters. Then the hooks of the base on a page of its own: the
// change test over the whole record, a record stored elsewhere meanwhile, the step after
// Save, a page that a nestling covers, a check that asks (held on Save, dropped on leaving),
// and a refused delete reported with its code; a handle chosen by a row of a list set; and the
// field kinds whose form names their codes or their controls, shown, read back and compared.
#include "support/PageTestKit.h"
#include "support/TestData.h"

#include "desk/shell/Logiceditpage.h"

#include "masterdata/TovoClubSessionControl.h"
#include "desk/ui/AnsiText.h"
#include "desk/ui/StringGrid.h"

#include <QGroupBox>

#include <functional>
#include <string>
#include <utility>

namespace {

// A text that SQL and the code page must both leave as it is.
const QString ODD_TEXT = QString::fromUtf8("d'Ærø van 't");

struct PageCase {
    const char* name;
    int menuId;
    const char* table;
    const char* live;        // condition of the rows the page lists
    const char* rows;        // values of three records, in list order, for the columns below
    const char* columns;
    std::vector<std::pair<const char*, const char*>> newRecord;   // control, typed text
    const char* textEdit;    // where ODD_TEXT goes, and its column (none: nullptr)
    const char* textColumn;
    const char* otherEdit;   // a field without a duplicate check and its column (none: nullptr)
    const char* otherColumn;
    const char* keyEdit;     // the duplicate-checked field, a key of the second record, the box
    const char* secondKey;
    int duplicateText;
    int duplicateCaption;
    int titleNew;
    const char* moveEdit;     // a change that moves the first record to the end of the list
    const char* moveValue;
    bool changeable = true;   // the library changes a stored record
};

const PageCase CASES[] = {
    {"Icerinks", 3001, "tblicerinks", "irkDeleted = 0",
     "(101,'AA',1,'Alpha rink','Aa'),(102,'BB',2,'Beta rink','Bb'),(103,'CC',3,'Gamma rink','Cc')",
     "irkID, irkIcerinkCode, irkIcerinkNum, irkIcerinkName, irkCity", {{"rinkCodeEdit", "DD"}}, "rinkNameEdit",
     "irkIcerinkName", "rinkCityEdit", "irkCity", "rinkCodeEdit", "BB", 8103, 8104, 201509, "rinkCodeEdit", "ZZ"},
    {"Areas", 3002, "tblareas", "areDeleted = 0", "(101,'AA',1,'Alpha'),(102,'BB',2,'Beta'),(103,'CC',3,'Gamma')",
     "areID, areAreaCode, areAreaNr, areAreaName", {{"areaCodeEdit", "DD"}}, "areaDescrEdit", "areAreaName",
     "areaRegionEdit", "areRegionCode", "areaCodeEdit", "BB", 8118, 8119, 201701, "areaCodeEdit", "ZZ"},
    {"Clubs", 3003, "tblclubs", "clbDeleted = 0",
     "(101,1,'Aa','AAA','Alpha'),(102,2,'Bb','BBB','Beta'),(103,3,'Cc','CCC','Gamma')",
     "clbID, clbClubNr, clbCity, clbClubCode, clbClubName", {{"clubCodeEdit", "DDD"}, {"clubCityEdit", "Dd"}},
     "clubNameEdit", "clbClubName", "clubCityEdit", "clbCity", "clubNrEdit", "2", 8126, 8127, 201801, "clubNrEdit", "99"},
    {"Countries", 3004, "tblcountries", "cntDeleted = 0",
     "(101,'AAA',1,'Aland'),(102,'BBB',2,'Bland'),(103,'CCC',3,'Cland')", "cntID, cntCountryCode, cntCountryNr, cntName1",
     {{"countryCodeEdit", "DDD"}}, "countryDescr1Edit", "cntName1", "countryDescr2Edit", "cntName2",
     "countryCodeEdit", "BBB", 8132, 8131, 201901, "countryCodeEdit", "ZZZ"},
    {"Teams", 3005, "tblteams", "1", "(101,1,'Alpha'),(102,2,'Beta'),(103,3,'Gamma')", "tmsID, tmsTeamNr, tmsTeamName",
     {{"teamIdEdit", "4"}}, "teamNameEdit", "tmsTeamName", nullptr, nullptr, nullptr, nullptr, 0, 0, 202001, "teamIdEdit", "99"},
    {"Categories", 3006, "tbllbcategories", "lbcDeleted = 0",
     "(101,'AA',1,'Alpha',10,11),(102,'BB',1,'Beta',20,21),(103,'CC',1,'Gamma',30,31)",
     "lbcID, lbcCategoryCode, lbcGender, lbcDescCategory, lbcAgeFrom, lbcAgeTill",
     {{"categoryCodeEdit", "DD"}, {"categoryFromAgeEdit", "40"}, {"categoryToAgeEdit", "41"}}, "categoryDescrEdit",
     "lbcDescCategory", "cat1DescrEdit", "lbcDescCategory1", "categoryCodeEdit", "BB", 8144, 8143, 202101, "categoryFromAgeEdit", "90"},
    {"ValidDistances", 3007, "tblvaliddistances", "1", "(500),(1000),(1500)", "vdsDistance",
     {{"validDistanceEdit", "3000"}}, nullptr, nullptr, nullptr, nullptr, "validDistanceEdit", "1000", 8112, 8113,
     201601, nullptr, nullptr, false},
    {"SelectionCodes", 3012, "tbllbselections", "1", "(101,'AA','Alpha'),(102,'BB','Beta'),(103,'CC','Gamma')",
     "selID, selSelectionCode, selName1", {{"selCodeCodeEdit", "DD"}}, "selCodeDescrEdit", "selName1", nullptr, nullptr,
     "selCodeCodeEdit", "BB", 8261, 8262, 202801, "selCodeCodeEdit", "ZZ"},
    {"Transponders", 3013, "tbltransponders", "1",
     "(101,'A1','L1','R1','1'),(102,'B2','L2','R2','1'),(103,'C3','L3','R3','0')",
     "trnID, trnSetName, trnLeftTransponder, trnRightTransponder, trnStatus",
     {{"transponderSetEdit", "D4"}, {"rightTransponderEdit", "R4"}}, "leftTransponderEdit", "trnLeftTransponder",
     "rightTransponderEdit", "trnRightTransponder", "transponderSetEdit", "B2", 8323, 8324, 203502, "transponderSetEdit", "Z9"},
};

class RecordPageTest : public pagetest::PageTest, public ::testing::WithParamInterface<PageCase> {
protected:
    void empty() { db().exec(std::string("DELETE FROM ") + GetParam().table); }
    void fill()
    {
        empty();
        db().exec(std::string("INSERT INTO ") + GetParam().table + " (" + GetParam().columns + ") VALUES " +
                  GetParam().rows);
    }
    int liveRows()
    {
        return std::stoi(db().scalar(std::string("SELECT COUNT(*) FROM ") + GetParam().table + " WHERE " +
                                     GetParam().live));
    }
    // The column of the live rows, in the order of the first of the columns.
    std::vector<std::string> column(const char* name)
    {
        const std::string columns = GetParam().columns;
        return db().rows(std::string("SELECT ") + name + " FROM " + GetParam().table + " WHERE " + GetParam().live +
                         " ORDER BY " + columns.substr(0, columns.find(',')));
    }
};

TEST_P(RecordPageTest, EmptyTableOpensOnANewRecordAndEveryStoreFindsItsRow)
{
    const PageCase& c = GetParam();
    empty();
    LogicPageBase* page = open(c.menuId);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isNewRecord);
    EXPECT_EQ(page->listIndex, -1);
    EXPECT_FALSE(form->algButtonDelete->isEnabled());
    EXPECT_EQ(form->algStaticText->text().toStdString(), "#" + std::to_string(c.titleNew));

    // Nothing typed: nothing stored, nothing asked.
    save();
    EXPECT_EQ(liveRows(), 0);
    EXPECT_EQ(boxes(), std::vector<std::string>{});

    for (const auto& [name, text] : c.newRecord)
        type(name, text);
    if (c.textEdit)
        type(c.textEdit, ODD_TEXT);
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    ASSERT_EQ(liveRows(), 1);
    // The new record is the shown stored record on its row, so that it can be changed and
    // deleted at once.
    EXPECT_FALSE(page->isNewRecord);
    EXPECT_EQ(page->listIndex, 0);
    EXPECT_EQ(marked(), 0);
    EXPECT_TRUE(form->algButtonDelete->isEnabled());
    if (c.textEdit) {
        EXPECT_EQ(column((std::string("HEX(") + c.textColumn + ")").c_str()),
                  std::vector<std::string>{QByteArray::fromStdString(ui::AnsiText::fromQt(ODD_TEXT)).toHex().toUpper()
                                               .toStdString()});
        EXPECT_EQ(shown(c.textEdit), ODD_TEXT);
    }

    if (c.changeable && c.otherEdit) {
        type(c.otherEdit, "X9");
        save();
        EXPECT_EQ(liveRows(), 1);
        EXPECT_EQ(column(c.otherColumn), std::vector<std::string>{"X9"});
    }

    remove();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(liveRows(), 0);
    EXPECT_TRUE(page->isNewRecord);
    EXPECT_EQ(page->listIndex, -1);
    EXPECT_FALSE(form->algButtonDelete->isEnabled());
    EXPECT_EQ(errors(), "");
}

TEST_P(RecordPageTest, DuplicateIsCheckedOnlyWhenItsFieldChanged)
{
    const PageCase& c = GetParam();
    if (!c.keyEdit)
        GTEST_SKIP() << "no duplicate check";
    fill();
    LogicPageBase* page = open(c.menuId);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->listIndex, 0);
    if (c.otherEdit) {
        // The first record's own key is not asked about: it is stored.
        type(c.otherEdit, "X9");
        save();
        EXPECT_EQ(boxes(), std::vector<std::string>{});
        EXPECT_EQ(column(c.otherColumn).front(), "X9");
    }
    const QString before = shown(c.keyEdit);
    type(c.keyEdit, c.secondKey);
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{pagetest::PageTest::box(c.duplicateText, c.duplicateCaption)});
    EXPECT_EQ(liveRows(), 3);
    // Nothing stored, the input stays.
    EXPECT_EQ(shown(c.keyEdit), c.secondKey);
    restore();
    EXPECT_EQ(shown(c.keyEdit), before);
    EXPECT_EQ(errors(), "");
}

TEST_P(RecordPageTest, ChangedRecordIsFollowedToItsNewRow)
{
    const PageCase& c = GetParam();
    if (!c.moveEdit)
        GTEST_SKIP() << "no change is stored";
    fill();
    LogicPageBase* page = open(c.menuId);
    ASSERT_NE(page, nullptr);
    type(c.moveEdit, c.moveValue);
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(page->listIndex, 2);
    EXPECT_EQ(marked(), 2);
    EXPECT_EQ(shown(c.moveEdit), c.moveValue);
    if (c.otherEdit) {
        // The next change goes to the same record on its new row.
        type(c.otherEdit, "X8");
        save();
        const std::string columns = c.columns;
        EXPECT_EQ(db().scalar(std::string("SELECT ") + c.otherColumn + " FROM " + c.table + " WHERE " +
                              columns.substr(0, columns.find(',')) + " = 101"),
                  "X8");
    }
    EXPECT_EQ(errors(), "");
}

TEST_P(RecordPageTest, DeletingTheLastRowShowsTheOneBefore)
{
    const PageCase& c = GetParam();
    fill();
    LogicPageBase* page = open(c.menuId);
    ASSERT_NE(page, nullptr);
    const QStringList all = lines();
    ASSERT_EQ(all.size(), 3);
    chooseRow(2);
    ASSERT_EQ(page->listIndex, 2);
    remove();
    EXPECT_EQ(lines(), all.mid(0, 2));
    EXPECT_EQ(page->listIndex, 1);
    EXPECT_EQ(marked(), 1);
    EXPECT_FALSE(page->isNewRecord);
    // The shown record is the second one: deleting it leaves the first.
    remove();
    EXPECT_EQ(lines(), all.mid(0, 1));
    EXPECT_EQ(page->listIndex, 0);
    remove();
    EXPECT_EQ(liveRows(), 0);
    EXPECT_TRUE(page->isNewRecord);
    EXPECT_EQ(marked(), -1);
    EXPECT_FALSE(form->algButtonDelete->isEnabled());
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(errors(), "");
}

TEST_P(RecordPageTest, CancelKeepsTheMarkAndTheInputNoDropsIt)
{
    const PageCase& c = GetParam();
    fill();
    LogicPageBase* page = open(c.menuId);
    ASSERT_NE(page, nullptr);
    const char* edit = c.otherEdit ? c.otherEdit : c.keyEdit;
    type(edit, "77");
    services.messageBox.answer(ui::IDCANCEL);
    chooseRow(1);
    EXPECT_EQ(boxes(), std::vector<std::string>{pagetest::PageTest::box(8101, 8102)});
    EXPECT_EQ(page->listIndex, 0);
    EXPECT_EQ(marked(), 0);
    EXPECT_EQ(shown(edit), "77");

    services.messageBox.answer(ui::IDNO);
    chooseRow(1);
    EXPECT_EQ(boxes(), std::vector<std::string>{pagetest::PageTest::box(8101, 8102)});
    EXPECT_EQ(page->listIndex, 1);
    EXPECT_EQ(marked(), 1);
    // The first record is as it was; choosing the shown row again asks nothing.
    EXPECT_EQ(liveRows(), 3);
    chooseRow(1);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Pages, RecordPageTest, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<PageCase>& info) { return info.param.name; });

const LogicPageBase::PageForm HOOK_PAGE = {
    .sheetName = "hookTab",
    .firstInput = "hookNameEdit",
    .listContext = "Hook listbox",
    .listInfoKind = 0,
    .helpFile = "Hook.html",
    .titleStored = 201800,
    .titleNew = 201801,
    .sheetCaption = 201802,
    .titleBox = 201807,
    .saveTitle = "hook data",
    .saveNewText = "saving new hook data",
    .saveText = "saving hook data",
    .switchTitle = "switching hook",
    .switchRefusedText = "switching between hooks",
    .switchReadText = "getting other hook",
    .deleteTitle = "hook data",
    .deleteText = "deleting hook data",
};

struct HookSheet {
    ui::Edit* name;
    ui::Edit* other;
    QGroupBox* group;
};

HookSheet buildHookSheet(ui::SheetLayout& layout)
{
    HookSheet s{};
    s.name = layout.row<ui::Edit>(0, "hookNameLabel", "hookNameEdit", 300);
    s.other = layout.row<ui::Edit>(1, "hookOtherLabel", "hookOtherEdit", 300);
    s.group = layout.text(new QGroupBox(layout.sheet()), 201803);
    s.group->setObjectName("hookGroup");
    s.group->setGeometry(16, 80, 300, 60);
    return s;
}

// A club page whose hooks the test steers.
class HookPage : public LogicEditPage<ClubDataRec> {
public:
    HookPage() : LogicEditPage(HOOK_PAGE, ControlAccessor->session->club)
    {
        TovoClubSessionControl* clubs = ControlAccessor->session->club;
        const HookSheet& s = useSheet(buildHookSheet);
        bindText(&ClubDataRec::clbClubName, s.name);
        checkFilled(s.name, 8123);
        checkConfirmed([this] { return doubtful; }, 201354, 201353);
        store.initNew = [this] { record = ClubDataRec{}; };
        storeByRow(clubs);
        createWithHandle(clubs);
        keysByHandle(clubs);
    }
    void refuseDeletes()
    {
        store.remove = [](int, int& err) {
            err = 4711;
            return true;
        };
    }
    // Every change refused with the code; the page answers 4712 with a text of its own.
    void refuseChanges(int code)
    {
        store.modifyByKey = [code](const std::string&, int& err) {
            err = code;
            return true;
        };
        failureAnswers.push_back({4712, 8126, 8127});
    }
    using LogicPageBase::wasChangedElsewhere;

    bool elsewhere = false;
    bool whole = false;
    bool doubtful = false;
    int resumes = 0;
    std::vector<bool> saves;
    bool focusStays = false;           // a shown record leaves the focus where it is
    QWidget* addFocus = nullptr;       // what Add focuses (none: the named first input)

protected:
    void focusShownRecord() override
    {
        if (!focusStays)
            LogicEditPage::focusShownRecord();
    }
    QWidget* firstInput() const override { return addFocus ? addFocus : LogicEditPage::firstInput(); }
    bool storedElsewhere() override { return elsewhere; }
    bool recordChanged() override { return whole; }
    void resumed() override { ++resumes; }
    void afterSave(bool saved) override
    {
        saves.push_back(saved);
        LogicEditPage::afterSave(saved);
    }
};

class HookPageTest : public pagetest::PageTest {
protected:
    // Two clubs, and the page on them activated.
    template <class Page = HookPage>
    Page* start()
    {
        db().exec("DELETE FROM tblclubs");
        tovotest::TestData(db()).add({tovotest::ClubRow(101).number(1).city("Aa").code("AAA").name("Alpha"),
                                      tovotest::ClubRow(102).number(2).city("Bb").code("BBB").name("Beta")});
        auto* page = new Page;
        form->currentState.reset(page);
        int err = 0;
        EXPECT_EQ(page->activate(err), 0) << err;
        return page;
    }
    std::string name() { return db().scalar("SELECT clbClubName FROM tblclubs WHERE clbID = 101"); }
};

TEST_F(HookPageTest, ChangeTestAsksTheWholeRecordAndTheOtherWriterFirst)
{
    HookPage* page = start();
    ASSERT_EQ(page->listIndex, 0);
    ASSERT_EQ(shown("hookNameEdit"), "Alpha");
    EXPECT_FALSE(page->isDataChanged());
    page->whole = true;
    EXPECT_TRUE(page->isDataChanged());
    page->whole = false;

    // Stored elsewhere meanwhile: said so, shown as stored now, and the typed text is no change.
    type("hookNameEdit", "Typed");
    db().exec("UPDATE tblclubs SET clbClubName = 'Fresh' WHERE clbID = 101");
    page->elsewhere = true;
    EXPECT_FALSE(page->isDataChanged());
    EXPECT_TRUE(page->wasChangedElsewhere());
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8253, 8252)});
    EXPECT_EQ(shown("hookNameEdit"), "Fresh");
    EXPECT_EQ(page->listIndex, 0);
    page->elsewhere = false;
    type("hookNameEdit", "Typed");
    EXPECT_TRUE(page->isDataChanged());
    EXPECT_FALSE(page->wasChangedElsewhere());
    EXPECT_EQ(name(), "Fresh");
    EXPECT_EQ(errors(), "");
}

TEST_F(HookPageTest, SaveTellsItsOutcomeAndACoveredPageReadsNoControl)
{
    HookPage* page = start();
    type("hookNameEdit", "Gamma");
    save();
    type("hookNameEdit", "");
    save();
    EXPECT_EQ(page->saves, (std::vector<bool>{true, false}));
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8123, 8002)});
    EXPECT_EQ(name(), "Gamma");
    restore();

    // While a nestling covers the page its controls are not read; shown again, the page
    // has the record as stored.
    EXPECT_TRUE(page->isShown());
    page->suspend();
    EXPECT_FALSE(page->isShown());
    type("hookNameEdit", "Covered");
    EXPECT_FALSE(page->isDataChanged());
    page->resume();
    EXPECT_TRUE(page->isShown());
    EXPECT_EQ(page->resumes, 1);
    EXPECT_EQ(page->listIndex, 0);
    EXPECT_EQ(shown("hookNameEdit"), "Gamma");
    EXPECT_FALSE(page->isDataChanged());
    EXPECT_EQ(errors(), "");
}

TEST_F(HookPageTest, AConfirmingCheckHoldsASaveButNeverTheUserLeaving)
{
    struct Case {
        const char* what;
        bool leaving;   // Close, answering Yes to the unsaved-changes question; else Save
        int answer;     // to the check's question
        const char* stored;
        bool stays;
    };
    const Case cases[] = {
        {"Save, No: held", false, ui::IDNO, "Alpha", true},
        {"Save, Yes: stored", false, ui::IDYES, "Typed", true},
        {"leaving, No: dropped and left", true, ui::IDNO, "Alpha", false},
        {"leaving, Yes: stored and left", true, ui::IDYES, "Typed", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HookPage* page = start();
        page->doubtful = true;
        type("hookNameEdit", "Typed");
        if (c.leaving)
            services.messageBox.answer(ui::IDYES);
        services.messageBox.answer(c.answer);
        if (c.leaving)
            form->algButtonClose->click();
        else
            save();
        std::vector<std::string> asked{box(201354, 201353)};
        if (c.leaving)
            asked.insert(asked.begin(), box(8101, 8102));
        EXPECT_EQ(boxes(), asked);
        EXPECT_EQ(name(), c.stored);
        EXPECT_EQ(form->currentState.get() == page, c.stays);
        if (c.stays) {
            EXPECT_EQ(page->isDataChanged(), c.answer == ui::IDNO);
            EXPECT_EQ(shown("hookNameEdit"), "Typed");
        }
    }
    EXPECT_EQ(errors(), "");
}

TEST_F(HookPageTest, RefusedDeleteIsReportedWithItsCodeAndTheRowStays)
{
    HookPage* page = start();
    page->refuseDeletes();
    remove();
    const std::vector<std::string> shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("deleting hook data, errorcode [4711]"), std::string::npos) << shown[0];
    EXPECT_NE(errors().find("deleting hook data"), std::string::npos) << errors();
    EXPECT_EQ(page->listIndex, 0);
    EXPECT_EQ(marked(), 0);
    EXPECT_EQ(lines().size(), 2);
    EXPECT_FALSE(page->isNewRecord);
}

// A refused save is reported with its code, unless the page answers that code with a text of
// its own (a number another program took as it was stored).
TEST_F(HookPageTest, ARefusedSaveIsAnsweredInThePagesWordsWhereItHasThem)
{
    for (int code : {4712, 4711}) {
        SCOPED_TRACE(code);
        HookPage* page = start();
        page->refuseChanges(code);
        type("hookNameEdit", "Typed");
        save();
        const std::vector<std::string> shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        if (code == 4712) {
            EXPECT_EQ(shown[0], box(8126, 8127));
            EXPECT_EQ(errors(), "");
        } else {
            EXPECT_NE(shown[0].find("errorcode [4711]"), std::string::npos) << shown[0];
        }
        EXPECT_EQ(name(), "Alpha");
        EXPECT_TRUE(page->isDataChanged());
        restore();
    }
}

// A group box takes its caption as its title; a page may keep the focus where it is when a
// record is shown, and name the input that Add focuses.
TEST_F(HookPageTest, GroupTitlesAndWhereTheFocusGoes)
{
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    HookPage* page = start();
    EXPECT_EQ(control<QGroupBox>("hookGroup")->title(), "#201803");
    auto* other = control<QLineEdit>("hookOtherEdit");

    other->setFocus();
    restore();
    EXPECT_TRUE(form->algListBoxSmal->hasFocus());
    page->focusStays = true;
    other->setFocus();
    restore();
    EXPECT_TRUE(other->hasFocus());

    add();
    EXPECT_TRUE(control<QLineEdit>("hookNameEdit")->hasFocus());
    page->addFocus = other;
    restore();
    add();
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(boxes(), std::vector<std::string>{});
}

// The hook page's form on a sheet of its own.
LogicPageBase::PageForm hookFormOn(const char* sheetName, const char* firstInput)
{
    LogicPageBase::PageForm page = HOOK_PAGE;
    page.sheetName = sheetName;
    page.firstInput = firstInput;
    return page;
}

const LogicPageBase::PageForm CHOICE_PAGE = hookFormOn("choiceTab", "choiceClubCombo");

// A record that holds a club's handle, chosen in a combo box whose items are the rows of the
// club list; the page walks the same list, so that row i shows club i.
struct ClubChoiceRec {
    char club[TOVO_HANDLE_SIZE];
};

ui::ComboBox* buildChoiceSheet(ui::SheetLayout& layout)
{
    auto* combo = layout.row<ui::ComboBox>(0, "choiceClubLabel", "choiceClubCombo", 300);
    combo->setComboStyle(ui::ComboStyle::DropDown);
    return combo;
}

class ClubChoicePage : public LogicEditPage<ClubChoiceRec> {
public:
    ClubChoicePage() : LogicEditPage(CHOICE_PAGE, ControlAccessor->session->club), clubs(ControlAccessor->session->club)
    {
        combo = useSheet(buildChoiceSheet);
        bindListRow(&ClubChoiceRec::club, combo, clubs, clubList, {"choosing clubs", "identifying clubID", 3});
        store.initNew = [this] { record = ClubChoiceRec{}; };
        store.readRow = [this](int row, int& err) { return clubs->getHandle(listSet.get(), record.club, row, err); };
        keysByHandle(clubs);
    }
    // The item that shows the club of row, -1 for none.
    int itemOfClubRow(int row) const
    {
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemObject(i) == row)
                return i;
        return -1;
    }

    TovoClubSessionControl* clubs;
    ui::ComboBox* combo = nullptr;
    OwnedListSet clubList;
    int clubCount = 0;

protected:
    void makeCombos() override
    {
        fillComboFromList(clubs, combo, clubList, clubCount, 0, 0, "Choice Club-ComboBox", "", "");
    }
    void releaseCombos() override { clubList.reset(); }
};

TEST_F(HookPageTest, AHandleChosenByListRowIsShownReadBackAndChangedOnlyByAnotherRow)
{
    ClubChoicePage* page = start<ClubChoicePage>();
    ui::ComboBox* combo = page->combo;
    const int alpha = page->itemOfClubRow(0), beta = page->itemOfClubRow(1);
    ASSERT_GE(alpha, 0);
    ASSERT_GE(beta, 0);

    // Shown: the item of the stored handle's row; looking at it is no change.
    EXPECT_EQ(combo->itemIndex(), alpha);
    EXPECT_FALSE(page->isDataChanged());
    EXPECT_STREQ(page->record.club, "101");

    // Another row is a change and reads as its handle; the first row again is none.
    combo->setItemIndex(beta);
    EXPECT_TRUE(page->isDataChanged());
    EXPECT_STREQ(page->record.club, "102");
    combo->setItemIndex(alpha);
    EXPECT_FALSE(page->isDataChanged());
    EXPECT_STREQ(page->record.club, "101");

    // A typed text names its item without regard to case; a text of no item leaves the club.
    combo->setEditText(combo->itemText(beta).toLower());
    EXPECT_TRUE(page->isDataChanged());
    EXPECT_STREQ(page->record.club, "102");
    combo->setEditText("no such club");
    EXPECT_TRUE(page->isDataChanged());
    EXPECT_STREQ(page->record.club, "102");
    combo->setItemIndex(alpha);
    EXPECT_FALSE(page->isDataChanged());

    // A handle the list does not hold shows no item and stays as it is.
    copyField(page->record.club, "999");
    page->storedRecord = page->record;
    page->showFields();
    EXPECT_EQ(combo->itemIndex(), -1);
    EXPECT_FALSE(page->isDataChanged());
    EXPECT_STREQ(page->record.club, "999");
    EXPECT_EQ(errors(), "");
}


const LogicPageBase::PageForm KINDS_PAGE = hookFormOn("kindsTab", "kindsModeCombo");

// A record with a field of each kind that names its codes or its controls' form.
struct KindsRec {
    signed char mode;        // 0, or a manual code 7 (its own), 2 or 3
    char keptMode;           // 0 or 7; another code stays while the first item does
    int type;                // items read 0, 1, 1; none reads 1
    int length;
    int reference;
    char code[11];
    char ticks[4];
    char codes[3][4];
};

struct KindsSheet {
    ui::ComboBox* mode;
    ui::ComboBox* keptMode;
    ui::ComboBox* type;
    ui::ComboBox* length;
    TNumEdit* reference;
    ui::CheckBox* positive;
    ui::Edit* prefix;
    ui::Edit* code;
    ui::CheckBox* ticks[3];
    ui::StringGrid* codes;
};

KindsSheet buildKindsSheet(ui::SheetLayout& layout)
{
    KindsSheet s{};
    s.mode = layout.row<ui::ComboBox>(0, "kindsModeLabel", "kindsModeCombo", 100);
    s.keptMode = layout.row<ui::ComboBox>(1, "kindsKeptLabel", "kindsKeptCombo", 100);
    for (ui::ComboBox* combo : {s.mode, s.keptMode})
        for (const char* item : {"electronic", "manual"})
            combo->addItem(item, 0);
    s.type = layout.row<ui::ComboBox>(2, "kindsTypeLabel", "kindsTypeCombo", 100);
    for (const char* item : {"first", "second", "third"})
        s.type->addItem(item, 0);
    s.length = layout.row<ui::ComboBox>(3, "kindsLengthLabel", "kindsLengthCombo", 100);
    s.length->setComboStyle(ui::ComboStyle::DropDown);
    for (const char* item : {"500", "1000"})
        s.length->addItem(item, 0);
    s.reference = layout.row<TNumEdit>(4, "kindsReferenceLabel", "kindsReferenceEdit", 80);
    s.reference->SetMinValue(0);
    s.reference->SetMaxValue(32767);
    s.positive = layout.input<ui::CheckBox>(5, "kindsPositiveBox", 100);
    s.prefix = layout.row<ui::Edit>(6, "kindsPrefixLabel", "kindsPrefixEdit", 40);
    s.code = layout.input<ui::Edit>(7, "kindsCodeEdit", 100);
    for (int i = 0; i < 3; ++i)
        s.ticks[i] = layout.input<ui::CheckBox>(8 + i, QString("kindsTick%1").arg(i), 100);
    s.codes = new ui::StringGrid(layout.sheet(), "kindsCodesGrid");
    s.codes->setColCount(2);
    s.codes->setRowCount(4);
    s.codes->setFixedRows(1);
    s.codes->setFixedCols(1);
    s.codes->setEditing(true);
    return s;
}

class KindsPage : public LogicEditPage<KindsRec> {
public:
    KindsPage() : LogicEditPage(KINDS_PAGE, ControlAccessor->session->club)
    {
        TovoClubSessionControl* clubs = ControlAccessor->session->club;
        c = useSheet(buildKindsSheet);
        bindCodedItem(&KindsRec::mode, c.mode, {{0}, {7, 2, 3}}, 0);
        bindCodedItem(&KindsRec::keptMode, c.keptMode, {{0}, {7}}, 0, Unlisted::Kept);
        bindItemCode(&KindsRec::type, c.type, {0, 1, 1}, 1);
        bindLeadingNumber(&KindsRec::length, c.length, 9, NumberShown::AsItemOrNone);
        bindSignedNumber(&KindsRec::reference, c.reference, c.positive);
        bindPrefixedText(&KindsRec::code, c.prefix, 2, 'X', c.code, 8);
        bindTickText(&KindsRec::ticks, c.ticks, [this] { return ticksRead; });
        bindTextColumn(&KindsRec::codes, c.codes, 1);
        store.initNew = [this] { record = KindsRec{}; };
        store.readRow = [](int, int&) { return false; };
        keysByHandle(clubs);
    }
    KindsSheet c;
    bool ticksRead = true;
};

// One field of the kinds page: its stored value, what its controls show, and what the user does.
struct KindCase {
    const char* name;
    std::function<void(KindsRec&)> stored;
    std::function<QString(const KindsSheet&)> shown;
    QString expectShown;
    std::function<void(KindsPage&)> user;
    std::function<std::string(const KindsRec&)> value;
    std::string expectRead;
    bool changed;
};

QString itemOf(const ui::ComboBox* combo) { return QString::number(combo->itemIndex()); }

TEST_F(HookPageTest, FieldKindsAreShownReadBackAndChangedAsTheirFormSays)
{
    KindsPage* page = start<KindsPage>();
    auto mode = [](const KindsRec& r) { return std::to_string(r.mode); };
    auto keptMode = [](const KindsRec& r) { return std::to_string(r.keptMode); };
    auto type = [](const KindsRec& r) { return std::to_string(r.type); };
    auto length = [](const KindsRec& r) { return std::to_string(r.length); };
    auto reference = [](const KindsRec& r) { return std::to_string(r.reference); };
    auto code = [](const KindsRec& r) { return std::string(r.code); };
    auto ticks = [](const KindsRec& r) { return std::string(r.ticks); };
    auto codes = [](const KindsRec& r) { return std::string(r.codes[0]) + "|" + r.codes[1] + "|" + r.codes[2]; };
    auto modeItem = [](const KindsSheet& s) { return itemOf(s.mode); };
    auto keptItem = [](const KindsSheet& s) { return itemOf(s.keptMode); };
    auto typeItem = [](const KindsSheet& s) { return itemOf(s.type); };
    auto lengthText = [](const KindsSheet& s) { return s.length->currentText() + "/" + itemOf(s.length); };
    auto typedLength = [](const KindsSheet& s) { return s.length->currentText(); };
    auto signedText = [](const KindsSheet& s) {
        return s.reference->text() + (s.positive->isChecked() ? "+" : "-");
    };
    auto codeText = [](const KindsSheet& s) { return s.prefix->text() + "|" + s.code->text(); };
    auto noShow = [](const KindsSheet&) { return QString(); };
    auto cellsText = [](const KindsSheet& s) {
        return s.codes->cells(1, 1) + "|" + s.codes->cells(1, 2) + "|" + s.codes->cells(1, 3);
    };
    auto choose = [](ui::ComboBox* KindsSheet::*combo, int item) {
        return [=](KindsPage& p) { (p.c.*combo)->setItemIndex(item); };
    };
    const auto alone = [](KindsPage&) {};

    const KindCase cases[] = {
        // A coded item: a code its item stands for stays, any other becomes the item's own.
        {"another manual code left alone", [](KindsRec& r) { r.mode = 3; }, modeItem, "1", alone, mode, "3", false},
        {"manual code to the first item", [](KindsRec& r) { r.mode = 3; }, modeItem, "1",
         choose(&KindsSheet::mode, 0), mode, "0", true},
        {"none to the manual item", [](KindsRec& r) { r.mode = 0; }, modeItem, "0", choose(&KindsSheet::mode, 1), mode,
         "7", true},
        {"code of no item shown first, read as its own", [](KindsRec& r) { r.mode = 5; }, modeItem, "0", alone, mode,
         "0", true},
        {"no item chosen reads the other's own", [](KindsRec& r) { r.mode = 2; }, modeItem, "1",
         choose(&KindsSheet::mode, -1), mode, "0", true},
        {"kept: a code of no item stays", [](KindsRec& r) { r.keptMode = 5; }, keptItem, "0", alone, keptMode, "5",
         false},
        {"kept: the manual code to the first item", [](KindsRec& r) { r.keptMode = 7; }, keptItem, "1",
         choose(&KindsSheet::keptMode, 0), keptMode, "0", true},
        {"kept: no item chosen is no keeping", [](KindsRec& r) { r.keptMode = 5; }, keptItem, "0",
         choose(&KindsSheet::keptMode, -1), keptMode, "0", true},
        // An item code: shown by index, read by the item's code.
        {"item code left alone", [](KindsRec& r) { r.type = 1; }, typeItem, "1", alone, type, "1", false},
        {"third item reads the second code", [](KindsRec& r) { r.type = 2; }, typeItem, "2", alone, type, "1", true},
        {"code beyond the items shows none, reads none's", [](KindsRec& r) { r.type = 9; }, typeItem, "-1", alone, type,
         "1", true},
        {"item code to the first item", [](KindsRec& r) { r.type = 1; }, typeItem, "1", choose(&KindsSheet::type, 0),
         type, "0", true},
        // A number among items, none shown for 0.
        {"no length shows empty", [](KindsRec& r) { r.length = 0; }, typedLength, "", alone, length, "0", false},
        {"length chooses its item", [](KindsRec& r) { r.length = 1000; }, lengthText, "1000/1", alone, length, "1000",
         false},
        {"typed length read as far as a number", [](KindsRec& r) { r.length = 1000; }, lengthText, "1000/1",
         [](KindsPage& p) { p.c.length->setEditText("1500m"); }, length, "1500", true},
        {"typed length cut before it is read", [](KindsRec& r) { r.length = 500; }, lengthText, "500/0",
         [](KindsPage& p) { p.c.length->setEditText("1234567890"); }, length, "123456789", true},
        // A number whose sign is a box.
        {"negative number left alone", [](KindsRec& r) { r.reference = -300; }, signedText, "300-", alone, reference,
         "-300", false},
        {"box unticked turns the sign", [](KindsRec& r) { r.reference = 300; }, signedText, "300+",
         [](KindsPage& p) { p.c.positive->setChecked(false); }, reference, "-300", true},
        {"zero ticked stays zero", [](KindsRec& r) { r.reference = 0; }, signedText, "0-",
         [](KindsPage& p) { p.c.positive->setChecked(true); }, reference, "0", false},
        {"typed size keeps the box's sign", [](KindsRec& r) { r.reference = -300; }, signedText, "300-",
         [](KindsPage& p) { p.c.reference->setText("450"); }, reference, "-450", true},
        // A prefixed text.
        {"prefixed text left alone", [](KindsRec& r) { copyField(r.code, "AB123"); }, codeText, "AB|123", alone, code,
         "AB123", false},
        {"empty prefix filled up", [](KindsRec& r) { copyField(r.code, "AB1"); }, codeText, "AB|1",
         [](KindsPage& p) { p.c.prefix->clear(); }, code, "XX1", true},
        {"short prefix filled, long rest cut", [](KindsRec& r) { copyField(r.code, "AB1"); }, codeText, "AB|1",
         [](KindsPage& p) {
             p.c.prefix->setText("Q");
             p.c.code->setText("123456789");
         },
         code, "QX12345678", true},
        // Ticks as a text, shown by another part.
        {"unticked boxes are the empty text", [](KindsRec& r) { copyField(r.ticks, ""); }, noShow, "", alone, ticks,
         "000", false},
        {"a tick more is a change", [](KindsRec& r) { copyField(r.ticks, "010"); }, noShow, "",
         [](KindsPage& p) {
             p.c.ticks[1]->setChecked(true);
             p.c.ticks[2]->setChecked(true);
         },
         ticks, "011", true},
        {"ticks unread keep the text", [](KindsRec& r) { copyField(r.ticks, "1"); }, noShow, "",
         [](KindsPage& p) { p.ticksRead = false; }, ticks, "1", false},
        // Texts in a grid column.
        {"column left alone",
         [](KindsRec& r) {
             copyField(r.codes[0], "A");
             copyField(r.codes[2], "C");
         },
         cellsText, "A||C", alone, codes, "A||C", false},
        {"typed cell cut to its field", [](KindsRec& r) { copyField(r.codes[0], "A"); }, cellsText, "A||",
         [](KindsPage& p) { p.c.codes->setCells(1, 2, "LONGER"); }, codes, "A|LON|", true},
    };
    for (const KindCase& k : cases) {
        SCOPED_TRACE(k.name);
        for (ui::CheckBox* box : page->c.ticks)
            box->setChecked(false);
        page->ticksRead = true;
        // A code without its prefix reads as one with it: every record has one.
        page->record = KindsRec{};
        copyField(page->record.code, "AB");
        k.stored(page->record);
        page->storedRecord = page->record;
        page->showFields();
        EXPECT_EQ(k.shown(page->c), k.expectShown);
        k.user(*page);
        EXPECT_EQ(page->isDataChanged(), k.changed);
        EXPECT_EQ(k.value(page->record), k.expectRead);
    }
    EXPECT_EQ(errors(), "");
}

} // namespace
