// The life cycle that the nine master-data pages share, page by page on the real library:
// an empty table, the change test, a save that finds its row again for the next change and
// delete, also when the change moved the record in the list, duplicate checks of changed
// fields only, deleting the last row, Cancel in the unsaved-changes question, and texts with
// apostrophes and Windows-1252 letters. Then the hooks of the base on a page of its own: the
// change test over the whole record, a record stored elsewhere meanwhile, the step after
// Save, a page that a nestling covers, a check that asks (held on Save, dropped on leaving),
// and a refused delete reported with its code; and a handle chosen by a row of a list set.
#include "support/PageTestKit.h"
#include "support/TestData.h"

#include "desk/shell/Logiceditpage.h"

#include "masterdata/TovoClubSessionControl.h"
#include "desk/ui/AnsiText.h"

#include <QGroupBox>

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
const LogicPageBase::PageForm CHOICE_PAGE = [] {
    LogicPageBase::PageForm page = HOOK_PAGE;
    page.sheetName = "choiceTab";
    page.firstInput = "choiceClubCombo";
    return page;
}();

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

} // namespace
