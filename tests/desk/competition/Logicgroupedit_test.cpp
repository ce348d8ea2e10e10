// The group page: the items of the group-mask file, the mask and its automatic description,
// the distances ticked and stored as an ID-list code (a code left as shown stays as stored),
// the number a new group proposes and the group shown after a delete.
#include "competition/CompetitionPageKit.h"

#include "desk/competition/Logicgroupedit.h"
#include "competition/TovoGroupSessionControl.h"
#include "desk/ui/ListBox.h"

#include <filesystem>

namespace {

TEST(GroupMaskFile, OneItemPerLine)
{
    tovotest::TempDir dir;
    const std::string longLine = std::string(200, 'M') + "\t" + std::string(199, 'd') + "\r\n";
    struct Case {
        const char* what;
        std::string text;
        QStringList items;
    };
    const Case cases[] = {
        {"CR LF", "HB\tMEN B\r\nD*\tLADIES\r\n", {"HB  | MEN B", "D*  | LADIES"}},
        {"LF, the last line unended", "HB\tMEN B\nDAMES\tD", {"HB  | MEN B", "DAMES | D"}},
        {"400 characters: one item, cut", longLine + "*\tALL\r\n", {QString(199, 'M'), "*   | ALL"}},
        {"no TAB, blank lines", "\r\nDA\r\n  \r\n\r\n", {"DA"}},
        {"Windows-1252", "J\xe9\tJ\xe9r\xf4me\r\n", {QString::fromUtf8("J\xc3\xa9  | J\xc3\xa9r\xc3\xb4me")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tovotest::writeFile(dir.file("groupmasks.xls"), c.text);
        EXPECT_EQ(LogicGroupEdit::readGroupMasks(dir.file("groupmasks.xls"), ui::ANSI_CHARSET), c.items);
    }
    EXPECT_EQ(LogicGroupEdit::readGroupMasks(dir.file("none.xls"), ui::ANSI_CHARSET), QStringList{});
}

class GroupPageTest : public comppagetest::CompetitionPageTest {
protected:
    void SetUp() override
    {
        CompetitionPageTest::SetUp();
        tovotest::writeFile(root->path() + "/bin/groupmasks.xls", "*\tALL\r\nDA\tLADIES A\r\nHB\tMEN B\r\n");
    }
    void TearDown() override
    {
        CompetitionPageTest::TearDown();
        std::filesystem::remove(root->path() + "/bin/groupmasks.xls");
    }
    LogicGroupEdit* openPage()
    {
        auto* page = dynamic_cast<LogicGroupEdit*>(open(2003));
        EXPECT_NE(page, nullptr);
        return page;
    }
    ui::ComboBox* masks() { return control<ui::ComboBox>("grpEditCat"); }
    // The user picks a mask item, or types a mask and leaves the field.
    void pick(int item)
    {
        masks()->setItemIndex(item);
        form->OnEditCompleted(masks());
    }
    void typeMask(const char* mask)
    {
        type("grpEditCat", mask);
        form->OnEditCompleted(masks());
    }
    ui::ListBox* distanceList() { return control<ui::ListBox>("grpCheckListDist"); }
    std::vector<bool> ticks()
    {
        std::vector<bool> out;
        for (int i = 0; i < distanceList()->count(); ++i)
            out.push_back(distanceList()->checked(i));
        return out;
    }
    std::string addGroup(int number, const std::string& distanceCode = "")
    {
        GroupDataRec rec{};
        rec.grpGroupNr = number;
        std::snprintf(rec.grpDescription, sizeof rec.grpDescription, "G%i", number);
        std::snprintf(rec.grpDistanceIDs, sizeof rec.grpDistanceIDs, "%s", distanceCode.c_str());
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = -1;
        EXPECT_FALSE(session->group->createNewRecord(handle, &rec, competition.data(), 0, err)) << err;
        return handle;
    }
    // The ID-list code of the distances, in the order given.
    std::string codeOf(const std::vector<std::string>& distances)
    {
        std::vector<long long> ids;
        for (const std::string& d : distances)
            ids.push_back(std::stoll(d));
        char code[256] = {};
        int err = -1;
        EXPECT_FALSE(session->distance->encodeSelIDs(ids.data(), int(ids.size()), code, sizeof code, err)) << err;
        return code;
    }
    std::string storedCode(int number)
    {
        return db().scalar("SELECT grpDistanceIDs FROM tbllbcompgroups WHERE grpGroupNr = " + std::to_string(number));
    }
};

TEST_F(GroupPageTest, TheMaskAndItsAutomaticDescription)
{
    LogicGroupEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(masks()->itemTexts(), (QStringList{"*   | ALL", "DA  | LADIES A", "HB  | MEN B"}));
    EXPECT_EQ(form->algStaticText->text(), "#9104: HEX (Test cup)");
    pick(0);
    EXPECT_EQ(shown("grpEditCat"), "*");
    EXPECT_EQ(shown("grpEditDesc"), "ALL");
    pick(1);
    EXPECT_EQ(shown("grpEditCat"), "DA");
    EXPECT_EQ(shown("grpEditDesc"), "LADIES A");
    // Leaving the field again changes nothing.
    form->OnEditCompleted(masks());
    EXPECT_EQ(shown("grpEditDesc"), "LADIES A");
    typeMask("hb");
    EXPECT_EQ(shown("grpEditCat"), "HB");
    EXPECT_EQ(shown("grpEditDesc"), "HB");
    type("grpEditDesc", "Men of the B class");
    pick(0);
    EXPECT_EQ(shown("grpEditCat"), "*");
    EXPECT_EQ(shown("grpEditDesc"), "Men of the B class");
    save();
    EXPECT_EQ(db().rows("SELECT CONCAT(grpGroupNr, '|', grpSelCategoryMask, '|', grpDescription) FROM tbllbcompgroups"),
              std::vector<std::string>{"1|*|Men of the B class"});

    // A page without a mask file offers none; the mask is typed.
    leave();
    std::filesystem::remove(root->path() + "/bin/groupmasks.xls");
    page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(masks()->count(), 0);
    EXPECT_EQ(errors(), "");
}

// The file's masks that admit none of the categories entered (another federation's codes) are
// no choice; each gender whose codes share a first letter gets its mask, named by the gender.
TEST_F(GroupPageTest, TheMasksOfferedFitTheCategoriesEntered)
{
    tovotest::writeFile(root->path() + "/bin/groupmasks.xls", "*\tALL\r\nD*\tDAMES\r\nH*\tHEREN\r\nLA\tLADIES A\r\n");
    db().exec("INSERT INTO tbllbcategories (lbcID, lbcCategoryCode, lbcGender, lbcAgeFrom, lbcAgeTill) VALUES "
              "(701, 'LA', 0, 0, 20), (702, 'LB', 0, 21, 200), (703, 'MA', 1, 0, 200)");
    ASSERT_NE(openPage(), nullptr);
    EXPECT_EQ(masks()->itemTexts(), (QStringList{"*   | ALL", "LA  | LADIES A", "L*  | #200206", "M*  | #200205"}));
    pick(2);
    EXPECT_EQ(shown("grpEditCat"), "L*");
    EXPECT_EQ(shown("grpEditDesc"), "#200206");
    leave();
    // Codes of both genders that begin alike give no gender mask.
    db().exec("UPDATE tbllbcategories SET lbcCategoryCode = 'LM' WHERE lbcID = 703");
    ASSERT_NE(openPage(), nullptr);
    EXPECT_EQ(masks()->itemTexts(), (QStringList{"*   | ALL", "LA  | LADIES A"}));
    leave();
    db().exec("DELETE FROM tbllbcategories");
    EXPECT_EQ(errors(), "");
}

TEST_F(GroupPageTest, TicksTravelAsTheIdListCode)
{
    const std::string d1 = addDistance(1, 500), d2 = addDistance(2, 1000), d3 = addDistance(3, 1500);
    // Stored in an order of its own (the distances were moved since): it stays as it is.
    addGroup(1, codeOf({d3, d1}));
    LogicGroupEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(distanceList()->count(), 3);
    EXPECT_EQ(distanceList()->itemText(1), "  2  1000  HE 15-10-2026 D2");
    // Its columns line up as those of the navigation list.
    EXPECT_EQ(distanceList()->font(), form->algListBoxSmal->font());
    EXPECT_EQ(ticks(), (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(page->isDataChanged());
    leave();
    EXPECT_EQ(storedCode(1), codeOf({d3, d1}));

    page = openPage();
    ASSERT_NE(page, nullptr);
    distanceList()->setChecked(0, false);
    distanceList()->setChecked(1, true);
    save();
    EXPECT_EQ(storedCode(1), codeOf({d2, d3}));
    add();
    EXPECT_EQ(ticks(), (std::vector<bool>{false, false, false}));
    distanceList()->setChecked(0, true);
    save();
    EXPECT_EQ(storedCode(2), codeOf({d1}));
    leave();
    page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ticks(), (std::vector<bool>{false, true, true}));
    chooseRow(1);
    EXPECT_EQ(ticks(), (std::vector<bool>{true, false, false}));
    distanceList()->setChecked(2, true);
    page->restoreRecord();
    EXPECT_EQ(ticks(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(errors(), "");
}

TEST_F(GroupPageTest, NumbersOfNewGroupsAndTheGroupShownAfterADelete)
{
    LogicGroupEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isNewRecord);
    EXPECT_EQ(shown("grpEditNo"), "1");
    EXPECT_FALSE(form->algButtonDelete->isEnabled());
    leave();

    for (int number : {1, 2, 5})
        addGroup(number);
    page = openPage();
    ASSERT_NE(page, nullptr);
    add();
    EXPECT_EQ(shown("grpEditNo"), "6");
    type("grpEditDesc", "G6");
    save();
    EXPECT_EQ(lines().size(), 4);

    chooseRow(2);
    EXPECT_EQ(shown("grpEditDesc"), "G5");
    remove();
    EXPECT_EQ(shown("grpEditDesc"), "G2");
    EXPECT_EQ(page->listIndex, 1);
    chooseRow(0);
    remove();
    EXPECT_TRUE(page->isNewRecord);
    EXPECT_EQ(marked(), -1);
    EXPECT_EQ(shown("grpEditNo"), "7");
    type("grpEditNo", "2");   // a number twice is allowed
    save();
    EXPECT_EQ(db().rows("SELECT grpGroupNr FROM tbllbcompgroups ORDER BY grpGroupNr"),
              (std::vector<std::string>{"2", "2", "6"}));
    EXPECT_EQ(boxes(), std::vector<std::string>{});
}

} // namespace
