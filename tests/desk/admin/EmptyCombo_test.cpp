// The combo boxes whose record may name none of their records (an ice rink's area and
// country, an area's country, a person's country, nationality and team, a central user's ice
// rink): left empty, each
// stores none, also after a text of no item was typed into it, refused and taken away again,
// and after an item was chosen and stored.
#include "support/PageTestKit.h"

#include "db/TovoConfig.h"
#include "support/TestData.h"

namespace {

class EmptyComboTest : public pagetest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        for (const char* table : {"tblicerinks", "tblareas", "tblcountries", "tblteams", "tblclubs", "tbllbcategories"})
            db().exec(std::string("DELETE FROM ") + table);
        // One record of each kind that a combo box lists, so that its first item is that one;
        // the country is the installation's own, which a new person takes.
        db().exec("INSERT INTO tblcountries (cntID, cntCountryCode, cntCountryNr, cntName1) VALUES (37, 'NED', 1, 'Nederland')");
        db().exec("INSERT INTO tblareas (areID, areAreaCode, areAreaNr, areAreaName) VALUES (31, 'FR', 1, 'Friesland')");
        db().exec("INSERT INTO tblteams (tmsID, tmsTeamNr, tmsTeamName) VALUES (71, 1, 'Kernploeg')");
        tovotest::TestData(db()).add(tovotest::RinkRow(21).code("HV").number(1).name("Thialf"));
        tovotest::TestData(db()).add(tovotest::ClubRow(41).number(7).code("IJV").name("IJsvereniging"));
        db().exec("INSERT INTO tbllbcategories (lbcID, lbcCategoryCode, lbcGender, lbcDescCategory, lbcAgeFrom, lbcAgeTill) "
                  "VALUES (602, 'HS', 1, 'Heren senior', 19, 99)");
        session->configuration->setInt(1, "minZZ");
        session->configuration->setInt(99, "maxZZ");
        db().exec("DELETE FROM tblpersons WHERE prsNatRefNr LIKE 'ZZ%'");
    }

    struct ComboCase {
        const char* what;
        int menuId;
        std::vector<Typed> fill;   // a storable new record
        const char* combo;
        int refusedText;           // the check of a text of no item (caption 8002)
        std::string stored;        // the column of the new record, by SELECT
        const char* itemHandle;    // what the combo's first item stores
    };
};

TEST_F(EmptyComboTest, AnEmptyComboStoresNone)
{
    const std::vector<Typed> person = {{"personIcerinkComboBox", "HV  Thialf"}, {"personAreaComboBox", "FR - Friesland"},
                                       {"personClubComboBox", "7 IJV     IJsvereniging"},
                                       {"personFirstNameEdit", "Nina"}, {"personInitialsEdit", "N."},
                                       {"personLastNameEdit", "Nieuw"}, {"personGenderComboBox", "#200205"}};
    const auto of = [](const char* column) {
        return std::string("SELECT ") + column + " FROM tblpersons WHERE prsLastName = 'Nieuw'";
    };
    const ComboCase cases[] = {
        // A user of a central class may have no ice rink (first, while the rink the
        // fixture lays is the only one).
        {"a user's ice rink", 4301, {{"usrEditName", "dora"}, {"usrComboBoxClass", "1 Administrator"}},
         "UserIcerinkComboBox", 8145, "SELECT usrRink FROM tblusers WHERE usrName = 'dora'", "21"},
        {"an ice rink's area", 3001, {{"rinkCodeEdit", "EL"}, {"rinkNameEdit", "Elfsteden"}}, "rinkAreaCombo", 8145,
         "SELECT irkAreaID FROM tblicerinks WHERE irkIcerinkCode = 'EL'", "31"},
        {"an ice rink's country", 3001, {{"rinkCodeEdit", "AB"}, {"rinkNameEdit", "Abcoude"}}, "rinkCountryCombo", 8146,
         "SELECT irkCountryID FROM tblicerinks WHERE irkIcerinkCode = 'AB'", "37"},
        {"an area's country", 3002, {{"areaCodeEdit", "DR"}}, "areaCountryCombo", 8116,
         "SELECT areCountryID FROM tblareas WHERE areAreaCode = 'DR'", "37"},
        {"a person's country", 1001, person, "personCountryComboBox", 8166, of("prsCountryID"), "37"},
        {"a person's nationality", 1001, person, "personNationalityComboBox", 8167, of("prsNationalityID"), "37"},
        {"a person's team", 1001, person, "personTeamComboBox", 8156, of("prsLBTeamID"), "71"},
    };
    // A new rink, once stored, leaves the first rink of the list shown: each new one's code
    // comes first.
    for (const ComboCase& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("DELETE FROM tblpersons WHERE prsLastName = 'Nieuw'");
        ASSERT_NE(open(c.menuId), nullptr);
        add();
        for (const Typed& t : c.fill)
            type(t.control, QString::fromUtf8(t.text));
        // A text of no item is refused; taken away again, the new record stores none.
        type(c.combo, "Nowhere");
        save();
        EXPECT_EQ(boxes(), std::vector<std::string>{box(c.refusedText, 8002)});
        type(c.combo, "");
        save();
        EXPECT_EQ(boxes(), std::vector<std::string>{});
        EXPECT_EQ(db().scalar(c.stored), "0");
        // An item chosen and stored, then emptied: none again.
        type(c.combo, control<ui::ComboBox>(c.combo)->itemText(0));
        save();
        EXPECT_EQ(db().scalar(c.stored), c.itemHandle);
        type(c.combo, "");
        save();
        EXPECT_EQ(boxes(), std::vector<std::string>{});
        EXPECT_EQ(db().scalar(c.stored), "0");
        form->algButtonClose->click();
    }
    EXPECT_EQ(errors(), "");
}

} // namespace
