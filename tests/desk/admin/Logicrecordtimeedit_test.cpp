// The record-times page on the real library: the world and national list and the track list on
// a central database and on a rink's, the field checks with the time texts, the duplicate check
// on every store, the silent save when the page is left, a record without a date, and a user
// who may only look.
#include "support/PageTestKit.h"
#include "support/TestData.h"

#include "desk/admin/Logicrecordtimeedit.h"

#include "db/TovoHelpers.h"
#include "desk/ui/DatePicker.h"

#include <algorithm>

namespace {

constexpr int OWN_RINK = 21;

// Two rinks, world, national and track records of both.
void fillRecords(tovotest::TestDatabase& db)
{
    for (const char* table : {"tblallrecordtimes", "tblicerinks", "tblcountries", "tblvaliddistances"})
        db.exec(std::string("DELETE FROM ") + table);
    tovotest::TestData(db).add({tovotest::RinkRow(21).code("HV").number(1).name("Thialf"),
                                tovotest::RinkRow(22).code("AM").number(2).name("Jaap Eden")});
    db.exec("INSERT INTO tblcountries (cntID, cntCountryCode, cntCountryNr, cntName1) VALUES (51, 'NED', 1, 'Nederland')");
    db.exec("INSERT INTO tblvaliddistances (vdsDistance) VALUES (500), (1000), (1500)");
    db.exec("INSERT INTO tblallrecordtimes (recID, recDistance, recRecordType, recRecordCode, recGender, recAgeFrom, "
            "recAgeTill, recFinalTime, recDate, recIcerinkID, recRecordHolder, recHolderCountry) VALUES "
            "(101, 500, 0, 'WR', 1, 0, 99, 33610, 753500, 0, 'World Man', 'NED'),"
            "(102, 500, 1, 'NR', 0, 0, 99, 36360, 0, 0, 'National Woman', 'NED'),"
            "(103, 1000, 2, 'BR', 1, 0, 99, 67180, 753000, 21, 'Own Rink Man', 'NED'),"
            "(104, 1000, 2, 'BR', 1, 0, 99, 68000, 753000, 22, 'Other Rink Man', 'NED')");
}

// The holders of the listed records, in list order.
std::vector<std::string> holders(const QStringList& lines)
{
    std::vector<std::string> out;
    for (const QString& line : lines)
        out.push_back(line.mid(line.lastIndexOf("  ") + 2).toStdString());
    return out;
}

class RecordTimePageTest : public pagetest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        fillRecords(db());
    }
    std::string stored(const char* holder, const char* columns)
    {
        return db().scalar(std::string("SELECT CONCAT_WS(',', ") + columns +
                           ") FROM tblallrecordtimes WHERE recRecordHolder = '" + holder + "'");
    }
    int records() { return std::stoi(db().scalar("SELECT COUNT(*) FROM tblallrecordtimes")); }
    LogicRecordTimeEdit* page(int menuId) { return dynamic_cast<LogicRecordTimeEdit*>(open(menuId)); }
};

TEST_F(RecordTimePageTest, WorldAndNationalRecordsAndTheTrackRecordsOfEveryRink)
{
    LogicRecordTimeEdit* global = page(3008);
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(holders(lines()), (std::vector<std::string>{"World Man", "National Woman"}));
    EXPECT_EQ(form->algTabCtrlData->tabText(0), "#202604");
    EXPECT_EQ(form->algStaticText->text(), "#202600");
    EXPECT_EQ(control<ui::ComboBox>("recTimeTypeCombo")->itemTexts(), (QStringList{"#202608", "#202607", "#202606"}));
    EXPECT_TRUE(control<ui::ComboBox>("recTimeTypeCombo")->isEnabled());
    EXPECT_EQ(shown("recTimeTimeEdit"), "33.61");
    EXPECT_FALSE(global->isDataChanged());

    // On the central database the track list holds every rink, and the rink of a stored
    // track record is fixed; a new one has no rink and may take any.
    form->algMenu->setSelectedNode(form->algMenu->findNode(3011));
    form->OnMenuMouseClick(form->algMenu);
    auto* rink = dynamic_cast<LogicRecordTimeEdit*>(form->currentState.get());
    ASSERT_NE(rink, nullptr);
    EXPECT_EQ(holders(lines()), (std::vector<std::string>{"Other Rink Man", "Own Rink Man"}));
    EXPECT_EQ(form->algStaticText->text(), "#202602");
    EXPECT_FALSE(control<ui::ComboBox>("recTimeTypeCombo")->isEnabled());
    EXPECT_FALSE(control<ui::ComboBox>("recTimeIcerinkCombo")->isEnabled());
    add();
    EXPECT_EQ(form->algStaticText->text(), "#202603");
    EXPECT_EQ(shown("recTimeIcerinkCombo"), "");
    EXPECT_TRUE(control<ui::ComboBox>("recTimeIcerinkCombo")->isEnabled());
    EXPECT_EQ(boxes(), std::vector<std::string>{});
}

TEST_F(RecordTimePageTest, ChecksTimeTextsAndDuplicatesOnEveryStore)
{
    LogicRecordTimeEdit* global = page(3008);
    ASSERT_NE(global, nullptr);
    // A new record: world, male, today; the third type item is a national record.
    add();
    EXPECT_EQ(global->record.recRecordType, RECORDTIME_WORLD);
    EXPECT_EQ(shown("recTimeGenderCombo"), "#200205");
    EXPECT_EQ(control<ui::DatePicker>("recTimeDateEdit")->date(), dayNumberToDate(todayAsDayNumber()));
    const std::vector<Typed> valid = {{"recTimeDistanceCombo", "1000"}, {"recTimeCodeEdit", "NR"},
                                      {"recTimeFromEdit", "20"}, {"recTimeToEdit", "29"},
                                      {"recTimeTimeEdit", "1:08.5"}, {"recTimeRecordHolder", "New Holder"}};
    auto with = [&valid](std::vector<Typed> changes) {
        std::vector<Typed> out = valid;
        for (const Typed& c : changes) {
            auto it = std::find_if(out.begin(), out.end(), [&c](const Typed& t) { return std::string(t.control) == c.control; });
            if (it != out.end())
                *it = c;
            else
                out.push_back(c);
        }
        return out;
    };
    expectChecks(global,
                 {
                     {"no distance", with({{"recTimeDistanceCombo", ""}}), box(8202, 8002)},
                     {"letters behind the distance", with({{"recTimeDistanceCombo", "1000m"}}), box(8202, 8002)},
                     {"distance 0", with({{"recTimeDistanceCombo", "0"}}), box(8202, 8002)},
                     {"no code", with({{"recTimeCodeEdit", ""}}), box(8200, 8002)},
                     {"no gender", with({{"recTimeGenderCombo", nullptr}}), box(8201, 8002)},
                     {"ages the wrong way", with({{"recTimeFromEdit", "30"}}), box(8203, 8002)},
                     {"seconds above 60", with({{"recTimeTimeEdit", "61.00"}}), box(202306, 8002)},
                     {"three separators", with({{"recTimeTimeEdit", "1:2:3:4"}}), box(202306, 8002)},
                     {"minutes above 60", with({{"recTimeTimeEdit", "61:00.00"}}), box(202306, 8002)},
                     {"a stored slot", with({{"recTimeDistanceCombo", "500"}, {"recTimeFromEdit", "0"},
                                             {"recTimeToEdit", "99"}}), box(8278, 8279)},
                     {"a new slot", valid, ""},
                 },
                 "SELECT COUNT(*) FROM tblallrecordtimes");
    EXPECT_EQ(stored("New Holder", "recRecordType, recDistance, recGender, recAgeFrom, recAgeTill, recFinalTime, recDate"),
              "0,1000,1,20,29,68500," + std::to_string(todayAsDayNumber()));
    // The new record is shown on its own row: a change and a delete reach it.
    ASSERT_GE(global->listIndex, 0);
    EXPECT_EQ(holders({lines().value(marked())}), std::vector<std::string>{"New Holder"});

    // The time texts: what is stored, or the refusal.
    struct TimeCase {
        const char* text;
        int stored;   // -1: refused
    };
    for (const TimeCase& t : {TimeCase{"35.12", 35120}, {"1:08.50", 68500}, {"", 0}, {"1:60.999", 120999},
                              {"0:61.0", -1}, {"1:2:3:4", -1}, {"12345678901", -1}}) {
        SCOPED_TRACE(t.text);
        type("recTimeTimeEdit", t.text);
        save();
        if (t.stored < 0) {
            EXPECT_EQ(boxes(), std::vector<std::string>{box(202306, 8002)});
        } else {
            EXPECT_EQ(boxes(), std::vector<std::string>{});
            EXPECT_EQ(stored("New Holder", "recFinalTime"), std::to_string(t.stored));
        }
    }
    restore();

    // A stored record is not its own duplicate, but a change into another's slot is refused.
    type("recTimeCommentEdit", "checked");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    type("recTimeDistanceCombo", "500");
    type("recTimeFromEdit", "0");
    type("recTimeToEdit", "99");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8278, 8279)});
    restore();

    const int before = records();
    remove();
    EXPECT_EQ(records(), before - 1);
    EXPECT_EQ(stored("New Holder", "recID"), "");
    EXPECT_EQ(errors(), "");
}

TEST_F(RecordTimePageTest, LeavingSavesSilentlyAndKeepsARecordWithoutDate)
{
    LogicRecordTimeEdit* global = page(3008);
    ASSERT_NE(global, nullptr);
    chooseRow(1);   // the national record has no date
    EXPECT_EQ(shown("recTimeRecordHolder"), "National Woman");
    EXPECT_FALSE(global->isDataChanged());
    type("recTimeCommentEdit", "kept");
    chooseRow(0);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(stored("National Woman", "recComment, recDate"), "kept,0");

    // A save that fails keeps the page, and its message shows.
    type("recTimeCodeEdit", "");
    form->algMenu->setSelectedNode(form->algMenu->findNode(3001));
    form->OnMenuMouseClick(form->algMenu);
    EXPECT_EQ(form->currentState.get(), global);
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8200, 8002)});
    type("recTimeCodeEdit", "WR");
    type("recTimeCommentEdit", "left");
    form->OnMenuMouseClick(form->algMenu);
    EXPECT_NE(form->currentState.get(), global);
    EXPECT_EQ(stored("World Man", "recComment"), "left");
}

TEST_F(RecordTimePageTest, AUserWithoutTheRightOnlyLooks)
{
    accessRights[27] = false;
    LogicRecordTimeEdit* global = page(3008);
    accessRights[27] = true;
    ASSERT_NE(global, nullptr);
    EXPECT_TRUE(global->readOnly);
    EXPECT_FALSE(control<QWidget>("recordTimesTab")->isEnabled());
    std::vector<std::string> visible;
    for (ui::Button* b : {form->algButtonSave, form->algButtonClose, form->algButtonRestore, form->algButtonAdd,
                          form->algButtonInsert, form->algButtonDelete, form->algButtonAbortChanges})
        if (b->isVisibleTo(form.get()))
            visible.push_back(b->objectName().toStdString());
    EXPECT_EQ(visible, (std::vector<std::string>{"algButtonClose", "algButtonAbortChanges"}));
    type("recTimeCommentEdit", "not mine");
    EXPECT_FALSE(global->isDataChanged());
    form->OnCloseButtonClick(form->algButtonClose);
    EXPECT_EQ(stored("World Man", "recComment"), "");
}

// On a rink's database: the track records of the own rink only, and a new one is the own rink's.
class RinkRecordTimePageTest : public pagetest::PageTest {
public:
    static void SetUpTestSuite() { startSuite("rinkrecords", 1, OWN_RINK); }
};

TEST_F(RinkRecordTimePageTest, TheTrackRecordsOfTheOwnRink)
{
    fillRecords(db());
    auto* rink = dynamic_cast<LogicRecordTimeEdit*>(open(3011));
    ASSERT_NE(rink, nullptr);
    EXPECT_EQ(holders(lines()), std::vector<std::string>{"Own Rink Man"});
    add();
    EXPECT_EQ(shown("recTimeIcerinkCombo"), "HV  Thialf");
    EXPECT_FALSE(control<ui::ComboBox>("recTimeIcerinkCombo")->isEnabled());
    type("recTimeDistanceCombo", "1500");
    type("recTimeCodeEdit", "BR");
    type("recTimeTimeEdit", "1:44.00");
    type("recTimeRecordHolder", "Second");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(db().scalar("SELECT CONCAT_WS(',', recRecordType, recIcerinkID, recFinalTime) FROM tblallrecordtimes "
                          "WHERE recRecordHolder = 'Second'"),
              "2,21,104000");
    EXPECT_EQ(holders(lines()), (std::vector<std::string>{"Own Rink Man", "Second"}));

    // The world and national list is the same on a rink.
    form->algMenu->setSelectedNode(form->algMenu->findNode(3008));
    form->OnMenuMouseClick(form->algMenu);
    EXPECT_EQ(holders(lines()), (std::vector<std::string>{"World Man", "National Woman"}));
    EXPECT_EQ(errors(), "");
}

} // namespace
