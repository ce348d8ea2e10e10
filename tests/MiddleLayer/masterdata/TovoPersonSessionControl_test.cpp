// Persons: the record, its lists and display lines, storage with the contact fields, deletion
// and the look-ups by handle and number.
#include "PersonTestSupport.h"

#include "competition/TovoCompetitorSessionControl.h"
#include "db/TovoFieldMap.h"
#include "db/TovoHelpers.h"
#include "db/TovoListSets.h"
#include "masterdata/TovoGlobRepInput.h"

using persontest::day;
using persontest::person;

namespace {

// Checks what happens to a person's record from storing to removal: lists and search, display
// lines, contact fields, deletion, and the look-ups made for competitors and reports. Tests create
// persons, call the persons control, and compare its answers with the record read back or with the
// table itself. A list comes as a result set that the later calls address by row, so it has to
// live until the last of them and is then destroyed. What a caller sees depends on the role of the
// database: SetUp makes it central for season 2005, and tests about an ice rink switch the role
// themselves.
class PersonRecordTest : public persontest::PersonTest {
protected:
    PersonRecordTest() : PersonTest("persons") {}
    void SetUp() override { home.identity(2005, DBROLE_CENTRAL); }

    // The display line of the first row of a list.
    std::string line(int mode, const std::string& sel1)
    {
        TovoResultSet* set = nullptr;
        int count = 0, err = -1;
        // getList takes writable text, so the constant argument is copied first.
        std::string filter = sel1;
        EXPECT_FALSE(persons().getList(&set, count, mode, err, filter.data(), nullptr));
        // Starts as "?", so a line that was never written cannot pass for an empty one.
        char text[TOVO_PERSON_LINE_SIZE] = "?";
        EXPECT_GE(count, 1);
        EXPECT_FALSE(persons().getListInfo(set, text, 0, 0, err));
        // The line has been copied into text by now, so the set can go before the text is
        // returned.
        persons().destroyPersonResultSet(set);
        return text;
    }
};

} // namespace

// ---------------------------------------------------------------------------------------
// Lists and the search

TEST_F(PersonRecordTest, ListModesSelectByRinkRangeAndDeletion)
{
    std::string own = rink("501", "HEE"), other = rink("502", "AMS");
    std::string a = create(person("AB00002", "Jan", "", "Smit", 0, true, own.c_str()));
    create(person("AB00001", "Piet", "", "Smit", 0, true, other.c_str()));
    create(person("ZX00001", "Kees", "", "Bos", 0, true, other.c_str()));
    create(person("ZZ00003", "Anna", "", "Vos", 0, false, own.c_str()));
    std::string gone = create(person("CD00001", "Old", "", "Man"));
    int err = -1;
    // A soft delete keeps the row, which takes CD00001 out of the active lists and leaves it for
    // mode 3.
    ASSERT_FALSE(persons().deleteRecord(gone.data(), err, TOVO_DELETE_SOFT));

    // Central database: mode 0 lists everybody active, ordered by number.
    EXPECT_EQ(listed(0), (std::vector<std::string>{"AB00001", "AB00002", "ZX00001", "ZZ00003"}));
    // On a central database modes 0, 1 and 7 give the same persons. The difference of mode 0 shows
    // only on an ice rink.
    EXPECT_EQ(listed(1), listed(0));
    EXPECT_EQ(listed(7), listed(1));
    // Mode 2 picks by the leading letters of the number, ZX as well as ZZ, whatever the rink.
    EXPECT_EQ(listed(2), (std::vector<std::string>{"ZX00001", "ZZ00003"}));
    EXPECT_EQ(listed(3), (std::vector<std::string>{"CD00001"}));

    // An ice rink: mode 0 only its own persons.
    home.identity(2005, DBROLE_ICERINK, own);
    // The role is read at the time of the call, so the same rows now give a shorter list: AB00002
    // and ZZ00003 belong to this rink.
    EXPECT_EQ(listed(0), (std::vector<std::string>{"AB00002", "ZZ00003"}));
    (void)a;
}

TEST_F(PersonRecordTest, SearchByNumberAndByJoinedNameTakesTheTextLiterally)
{
    create(person("AB00001", "Jan", "van", "Smit"));
    create(person("AB00002", "Jan", "", "Smith"));
    create(person("AB00003", "Mary", "", "O'Brien"));
    create(person("AB00004", "Joe", "", "Back\\slash"));
    create(person("AB00005", "Ann", "", "100%"));
    // This pair and the Un_der pair below differ in just the place where a wildcard would match.
    // If % or _ kept its SQL meaning, "100%" would also find 1000, and "n_d" would also find
    // Unxder.
    create(person("AB00006", "Ann", "", "1000"));
    create(person("AB00007", "Bo", "", "Un_der"));
    create(person("AB00008", "Bo", "", "Unxder"));
    create(person("AB00009", "Say", "", "\"Quoted\""));

    // A text that reads as a number is brought to the standard form first, so "ab1" looks for
    // AB00001. Other text may stand anywhere in the joined name, which is why "Smit" finds Smith
    // too. The name is joined as first name, blank, prefix, blank, last name, so an empty prefix
    // leaves two blanks in a row and "Jan Smith" with one blank finds nobody.
    struct Case {
        const char* text;
        std::vector<std::string> found;
    } cases[] = {
        {"ab1", {"AB00001"}},                 // a number, in its standard form
        {"AB00004", {"AB00004"}},
        {"Smit", {"AB00001", "AB00002"}},
        {"Jan van Smit", {"AB00001"}},
        {"Jan Smith", {}},                    // no prefix leaves two blanks
        {"Jan  Smith", {"AB00002"}},
        {"O'Brien", {"AB00003"}},
        {"k\\s", {"AB00004"}},
        {"100%", {"AB00005"}},
        {"n_d", {"AB00007"}},
        {"\"Quoted\"", {"AB00009"}},
        {"%", {"AB00005"}},
        {"x' OR '1'='1", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(listed(4, c.text), c.found) << c.text;
    // The texts with quotes were searched for, not run as part of a statement: the nine persons
    // are still there.
    EXPECT_EQ(home.db.scalar("SELECT COUNT(*) FROM tblpersons"), "9");

    // A search text longer than any name is read within its bound.
    std::string huge(5000, 'x');
    EXPECT_TRUE(listed(4, huge).empty());
}

TEST_F(PersonRecordTest, DisplayLinesAndNames)
{
    category("601", "C1", 1, 10, 20);
    PersonDataRec rec = person("AB12345", "Jan", "van", "Smit");
    std::strcpy(rec.prsLBCategoryID, "601");
    std::strcpy(rec.prsCity, "Heerenveen");
    std::strcpy(rec.prsLicenceNr, "L123");
    std::string handle = create(rec);
    std::string plain = create(person("AB00007", "Piet", "", "Smit"));

    // After the number and a blank, the category code takes four places, "C1" with two blanks
    // behind it. A person without a category gets four blanks there, so the names stay in one
    // column.
    EXPECT_EQ(line(4, "AB12345"), "AB12345 C1  Jan van Smit");
    // An empty prefix adds no second blank here, unlike in the joined name that the search uses.
    EXPECT_EQ(line(4, "AB00007"), "AB00007     Piet Smit");

    char text[TOVO_PERSON_LINE_SIZE];
    int err = -1;
    EXPECT_FALSE(persons().getListInfoFromHandle(handle.data(), text, 0, err));
    EXPECT_STREQ(text, "AB12345 C1  Jan van Smit");
    // An unknown handle fails, yet the buffer still gets a text. A caller that shows it without
    // looking at the result displays the error and not an old line.
    EXPECT_TRUE(persons().getListInfoFromHandle(const_cast<char*>("999"), text, 0, err));
    EXPECT_EQ(err, TOVO_ERR_PERSON_NOT_FOUND);
    EXPECT_STREQ(text, "ERROR: Person not found");

    // The area and team buffers start with "x", so the empty texts checked below prove that they
    // were written.
    char number[8], area[80] = "x", rinkOut[80] = "x", city[31], licence[10], team[80] = "x";
    // With 1 the number is put in front of the name. The longer form below is called with 0 and
    // returns the number in a buffer of its own.
    EXPECT_FALSE(persons().getName(text, plain.data(), 1, err));
    EXPECT_STREQ(text, "AB00007 Piet Smit");
    EXPECT_FALSE(persons().getName(text, handle.data(), 0, number, area, rinkOut, city, licence, team, err));
    EXPECT_STREQ(text, "Jan van Smit");
    EXPECT_STREQ(number, "AB12345");
    EXPECT_STREQ(city, "Heerenveen");
    EXPECT_STREQ(licence, "L123");
    EXPECT_STREQ(area, "");
    EXPECT_STREQ(team, "");
    EXPECT_TRUE(persons().getName(text, const_cast<char*>("999"), 1, err));
    EXPECT_STREQ(text, "ERROR: Person not found");

    PersonDataRec named = person("AB00001", "Jan", "van der", "Wetering-Smitshuizen");
    char board[17];
    // The board name leaves out the first name and must fit 17 bytes: "van der Wetering" is
    // exactly 16 characters, followed by the closing zero.
    EXPECT_STREQ(persons().deriveDefaultScoreBoardName(board, &named), "van der Wetering");
    persons().makeFullName(text, &named);
    EXPECT_STREQ(text, "Jan van der Wetering-Smitshuizen");
}

// ---------------------------------------------------------------------------------------
// Storage and the contact fields

TEST_F(PersonRecordTest, StoresEveryFieldAndChecksTheNumber)
{
    PersonDataRec rec = person("AB00001", "Jan", "van", "Smit", day(1990, 6, 30), false);
    rec.prsScope = 2;
    std::strcpy(rec.prsIntSportsNr, "NED12345");
    std::strcpy(rec.prsChipCode, "CHIP1");
    std::strcpy(rec.prsInitials, "J.");
    std::strcpy(rec.prsAddress, "Dorpsstraat 1");
    std::strcpy(rec.prsZipCode, "8441 AB");
    std::strcpy(rec.prsCity, "Heerenveen");
    std::strcpy(rec.prsCountryID, "37");
    std::strcpy(rec.prsTelephone1, "0513-123456");
    std::strcpy(rec.prsMobilePhone, "06-12345678");
    std::strcpy(rec.prsEmail, "jan@example.org");
    std::strcpy(rec.prsLBCategoryID, "601");
    // Differs from the country 37 above, so that mixing up the two fields on the way to or from
    // the table would show.
    std::strcpy(rec.prsNationalityID, "38");
    std::strcpy(rec.prsLBSelectionCode, "A1");
    rec.prsLBClass = 3;
    std::strcpy(rec.prsLBTeamID, "700");
    rec.prsSuspendedUntil = day(2006, 1, 1);
    rec.prsSeasonCode = 105;
    std::strcpy(rec.prsDisciplines, "LMS");
    std::strcpy(rec.prsDisplayName, "J van Smit");
    std::strcpy(rec.prsLeftTransponder, "L-1");
    std::strcpy(rec.prsRightTransponder, "R-1");
    std::strcpy(rec.prsTeamMembers, "11;12;");
    rec.prsCategoryOverride = true;
    std::string handle = create(rec);
    PersonDataRec back = read(handle);
    // Compares the records byte by byte, including what lies behind the end of a text. This is
    // stricter than isDataRecChanged: reading must leave the unused bytes exactly as they are in
    // the record that was stored.
    EXPECT_EQ(std::memcmp(&back, &rec, sizeof rec), 0);
    EXPECT_FALSE(persons().isDataRecChanged(&back, &rec));
    EXPECT_EQ(home.db.scalar("SELECT prsDeleted FROM tblpersons"), "0");
    // A new record starts at sync age 0. Only the change further down raises it.
    EXPECT_EQ(home.db.scalar("SELECT prsSyncAge FROM tblpersons"), "0");

    // Contact fields are scrambled at rest, every other text is stored as it is.
    EXPECT_NE(home.db.scalar("SELECT prsEmail FROM tblpersons"), "jan@example.org");
    EXPECT_EQ(home.db.scalar("SELECT prsCity FROM tblpersons"), "Heerenveen");

    // A change goes through the manager: sync age up, generation 0.
    home.db.exec("UPDATE tblpersons SET prsSyncGeneration = 4");
    std::strcpy(rec.prsLastName, "Smits");
    int err = -1;
    EXPECT_FALSE(persons().modifyRecord(handle.data(), &rec, 0, err));
    EXPECT_EQ(home.db.rows("SELECT prsLastName, prsSyncAge, prsSyncGeneration FROM tblpersons"),
              (std::vector<std::string>{"Smits|1000|0"}));

    // A number of the wrong form stores nothing.
    for (const char* bad : {"ZZ?????", "AB1234", "Ab12345", ""}) {
        PersonDataRec wrong = person(bad, "X", "", "Y");
        char h[TOVO_HANDLE_SIZE] = {};
        EXPECT_TRUE(persons().createNewRecord(h, &wrong, 0, err)) << bad;
        EXPECT_EQ(err, TOVO_ERR_PERSON_NATREFNO);
        EXPECT_TRUE(persons().modifyRecord(handle.data(), &wrong, 0, err));
        EXPECT_EQ(err, TOVO_ERR_PERSON_NATREFNO);
    }
    EXPECT_EQ(home.db.scalar("SELECT COUNT(*) FROM tblpersons"), "1");
    // None of the refused changes has touched the row: it still has the name from the last
    // successful one.
    EXPECT_EQ(home.db.scalar("SELECT prsLastName FROM tblpersons"), "Smits");

    // A handle field that names no record refuses the record.
    std::strcpy(rec.prsClubID, "12abc");
    // The number in rec is valid, so the refusal comes from the club. The handle has to be a
    // number as a whole: the leading 12 of "12abc" is not taken for it.
    EXPECT_TRUE(persons().modifyRecord(handle.data(), &rec, 0, err));
    EXPECT_EQ(err, TOVO_ERR_BAD_HANDLE);
}

TEST_F(PersonRecordTest, ContactFieldsShownByModeAndNeverEmptiedByASaveWithoutThem)
{
    std::string own = rink("501", "HEE"), other = rink("502", "AMS");
    PersonDataRec rec = person("AB00001", "Jan", "", "Smit", 0, true, other.c_str());
    std::strcpy(rec.prsAddress, "Dorpsstraat 1");
    std::strcpy(rec.prsZipCode, "1234 AB");
    std::strcpy(rec.prsTelephone1, "020-1");
    std::strcpy(rec.prsMobilePhone, "06-1");
    std::strcpy(rec.prsEmail, "jan@example.org");
    std::string handle = create(rec);
    PersonDataRec mine = person("AB00002", "Piet", "", "Bos", 0, true, own.c_str());
    std::strcpy(mine.prsEmail, "piet@example.org");
    std::string mineHandle = create(mine);

    // Both persons are stored before the role changes. From here on the first belongs to another
    // rink and the second to this one, which decides what mode 0 shows.
    home.identity(2005, DBROLE_ICERINK, own);
    PersonDataRec withheld = read(handle, 0);
    EXPECT_STREQ(withheld.prsEmail, "");
    EXPECT_STREQ(withheld.prsAddress, "");
    // Mode 2 returns the contact fields even for a person of another rink, so the checks below use
    // it to see what is really stored.
    EXPECT_STREQ(read(handle, 2).prsEmail, "jan@example.org");
    EXPECT_STREQ(read(mineHandle, 0).prsEmail, "piet@example.org");

    // The rink edits the name of the other rink's person and adds nothing but a new mobile
    // number: the stored contact fields stay, the typed one is taken.
    std::strcpy(withheld.prsLastName, "Smits");
    std::strcpy(withheld.prsMobilePhone, "06-2");
    int err = -1;
    // The record was read with its contact fields withheld, so an empty one means "not shown" and
    // must not overwrite the stored text. A filled one, like the new mobile number, is a real
    // entry and replaces the old.
    ASSERT_FALSE(persons().modifyRecord(handle.data(), &withheld, 0, err));
    PersonDataRec after = read(handle, 2);
    EXPECT_STREQ(after.prsLastName, "Smits");
    EXPECT_STREQ(after.prsEmail, "jan@example.org");
    EXPECT_STREQ(after.prsAddress, "Dorpsstraat 1");
    EXPECT_STREQ(after.prsZipCode, "1234 AB");
    EXPECT_STREQ(after.prsTelephone1, "020-1");
    EXPECT_STREQ(after.prsMobilePhone, "06-2");

    // For its own person the rink sees the fields, so an emptied one is a deletion.
    PersonDataRec own1 = read(mineHandle, 0);
    own1.prsEmail[0] = 0;
    // The same empty field has the opposite meaning here. Mode 0 showed this person's e-mail to
    // the rink, so saving it empty clears it.
    ASSERT_FALSE(persons().modifyRecord(mineHandle.data(), &own1, 0, err));
    EXPECT_STREQ(read(mineHandle, 2).prsEmail, "");
}

TEST_F(PersonRecordTest, ChangesOfScopeAndTeamMembersCount)
{
    // The base for the comparisons has no country and no team, which the two cases with "0" rely
    // on.
    PersonDataRec a = person("AB00001", "Jan", "", "Smit");
    // In handle fields an empty text and "0" both mean none, so exchanging one for the other is no
    // change. Text fields are compared exactly: "Jan" against "jan" counts as a change, so a
    // corrected capital is not lost.
    struct Edit {
        const char* what;
        std::function<void(PersonDataRec&)> change;
        bool changed;
    } edits[] = {
        {"scope", [](PersonDataRec& r) { r.prsScope = 1; }, true},
        {"team members", [](PersonDataRec& r) { std::strcpy(r.prsTeamMembers, "5;"); }, true},
        {"e-mail", [](PersonDataRec& r) { std::strcpy(r.prsEmail, "x@y"); }, true},
        {"case of a name", [](PersonDataRec& r) { std::strcpy(r.prsFirstName, "jan"); }, true},
        {"country 0 for none", [](PersonDataRec& r) { std::strcpy(r.prsCountryID, "0"); }, false},
        {"team 0 for none", [](PersonDataRec& r) { std::strcpy(r.prsLBTeamID, "0"); }, false},
        {"nothing", [](PersonDataRec&) {}, false},
    };
    for (const Edit& e : edits) {
        // A fresh copy for each case keeps the edits from adding up. Otherwise the cases without a
        // change would still carry the earlier ones.
        PersonDataRec b = a;
        e.change(b);
        EXPECT_EQ(persons().isDataRecChanged(&a, &b), e.changed) << e.what;
    }

    // An edit of only the scope is stored.
    std::string handle = create(a);
    PersonDataRec b = read(handle);
    b.prsScope = 2;
    int err = -1;
    ASSERT_FALSE(persons().modifyRecord(handle.data(), &b, 0, err));
    EXPECT_EQ(read(handle).prsScope, 2);
}

TEST_F(PersonRecordTest, ReadsFromTheListRowOrAnew)
{
    category("601", "C1", 1, 10, 20);
    PersonDataRec rec = person("AB00001", "Jan", "", "Smit");
    std::strcpy(rec.prsLBCategoryID, "601");
    std::strcpy(rec.prsCity, "Sneek");
    std::string handle = create(rec);
    TovoResultSet* set = nullptr;
    int count = 0, err = -1;
    EXPECT_FALSE(persons().getList(&set, count, 1, err, nullptr, nullptr));
    ASSERT_EQ(count, 1);
    // With 1 as the fourth argument getRecord reads the list row and also fills the handle and the
    // category code around the record, though it is handed only the record's address. The caller
    // must therefore provide a whole PersonListRowRec for this form, not a bare PersonDataRec.
    PersonListRowRec row{};
    EXPECT_FALSE(persons().getRecord(set, &row.record, 0, 1, err));
    EXPECT_STREQ(row.record.prsFirstName, "Jan");
    EXPECT_STREQ(row.record.prsCity, "");   // not a column of the list
    EXPECT_EQ(row.handle, handle);
    EXPECT_STREQ(row.categoryCode, "C1");
    PersonDataRec whole{};
    // With 0 the person is read anew from the database, using the row just to know which one. This
    // gives the city that the list lacks, and a plain PersonDataRec is enough.
    EXPECT_FALSE(persons().getRecord(set, &whole, 0, 0, err));
    EXPECT_STREQ(whole.prsCity, "Sneek");
    char key[TOVO_HANDLE_SIZE];
    EXPECT_FALSE(persons().getHandle(set, key, 0, err));
    EXPECT_EQ(key, handle);
    // Goes the way back: the handle taken from row 0 leads to row 0 again.
    EXPECT_EQ(persons().getIndexOfHandle(set, key, err), 0);
    persons().destroyPersonResultSet(set);
}

// ---------------------------------------------------------------------------------------
// Deletion

TEST_F(PersonRecordTest, DeleteDeactivatesRegularPersonsAndRemovesProvisionalOnes)
{
    std::string regular = create(person("AB00001", "Jan", "", "Smit"));
    std::string provisional = create(person("ZZ00001", "Piet", "", "Bos"));
    seasonTime("901", regular, 500, 40000);
    seasonTime("902", provisional, 500, 41000);
    TovoResultSet* set = nullptr;
    int count = 0, err = -1;
    EXPECT_FALSE(persons().getList(&set, count, 1, err, nullptr, nullptr));
    ASSERT_EQ(count, 2);
    // The list is ordered by number, so row 0 is the regular person and row 1 the provisional one.
    // The set stays as it was read, and row 1 still means ZZ00001 after the first deletion.
    EXPECT_FALSE(persons().deleteRecord(set, 0, err));   // AB00001
    EXPECT_FALSE(persons().deleteRecord(set, 1, err));   // ZZ00001
    persons().destroyPersonResultSet(set);
    EXPECT_EQ(home.db.rows("SELECT prsNatRefNr, prsDeleted FROM tblpersons"),
              (std::vector<std::string>{"AB00001|1"}));
    // The deactivated person keeps time 901, while the provisional person was removed together
    // with time 902.
    EXPECT_EQ(home.db.rows("SELECT sstID FROM tblseasontimes"), (std::vector<std::string>{"901"}));
    EXPECT_NE(log().find("Deleting person with refno ZZ00001 (P" + provisional + ")"), std::string::npos);

    // A deactivated person is still read by handle and found by number with 1007.
    EXPECT_STREQ(read(regular).prsLastName, "Smit");
    char handle[TOVO_HANDLE_SIZE];
    // The call reports an error and still fills in the handle, so a caller can tell who holds the
    // number and that this person is deactivated.
    EXPECT_TRUE(persons().getHandleFromNatRefNo(handle, const_cast<char*>("AB00001"), err));
    EXPECT_EQ(err, TOVO_ERR_PERSON_DEACTIVATED);
    EXPECT_EQ(handle, regular);

    // The same number active elsewhere comes first.
    std::string active = create(person("AB00001", "Jan", "", "Smit"));
    // Now two persons carry AB00001. The active one wins, and the deactivated one no longer causes
    // an error.
    EXPECT_FALSE(persons().getHandleFromNatRefNo(handle, const_cast<char*>("AB00001"), err));
    EXPECT_EQ(handle, active);
    EXPECT_TRUE(persons().getHandleFromNatRefNo(handle, const_cast<char*>("AB00009"), err));
    EXPECT_EQ(err, TOVO_ERR_PERSON_NOT_FOUND);

    // Undeleted through mode 3, then removed hard with its times.
    EXPECT_FALSE(persons().getList(&set, count, 3, err, nullptr, nullptr));
    ASSERT_EQ(count, 1);
    // The set was read before the person became active again. Its row 0 still names the same
    // person, so it also serves for the hard delete below.
    EXPECT_FALSE(persons().undeleteRecord(set, 0, err));
    EXPECT_EQ(home.db.scalar("SELECT prsDeleted FROM tblpersons WHERE prsID = " + regular), "0");
    // A hard delete removes a regular person too, where the plain one above just deactivated it,
    // and time 901 goes along.
    EXPECT_FALSE(persons().deleteRecordHard(set, 0, err));
    persons().destroyPersonResultSet(set);
    EXPECT_EQ(home.db.scalar("SELECT COUNT(*) FROM tblpersons WHERE prsID = " + regular), "0");
    EXPECT_EQ(home.db.scalar("SELECT COUNT(*) FROM tblseasontimes"), "0");
}

TEST_F(PersonRecordTest, HardDeleteIsOneUnitWithTheSeasonTimes)
{
    std::string handle = create(person("AB00001", "Jan", "", "Smit"));
    seasonTime("901", handle, 500, 40000);
    // The trigger makes the database refuse to delete a season time, so the hard delete fails in
    // one of its two tables.
    home.db.exec("CREATE TRIGGER refuse_sst BEFORE DELETE ON tblseasontimes FOR EACH ROW "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
    int err = -1;
    EXPECT_TRUE(persons().deleteRecord(handle.data(), err, TOVO_DELETE_HARD));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    // The person must still be there although only the times were refused. Otherwise times would
    // stay behind that belong to nobody, or a person would lose them in a failed deletion.
    EXPECT_EQ(home.db.scalar("SELECT COUNT(*) FROM tblpersons"), "1");
    EXPECT_EQ(home.db.scalar("SELECT COUNT(*) FROM tblseasontimes"), "1");
}

// ---------------------------------------------------------------------------------------
// Look-ups for the competitors and the teams

TEST_F(PersonRecordTest, CompetitorDataWithSuspensionAndSeasonCode)
{
    std::string own = rink("501", "HEE");
    home.identity(2005, DBROLE_ICERINK, own);
    int today = todayAsDayNumber();
    // Stores the record and then asks for the competitor data by its handle, so a call needs a
    // number that is not yet in use. The error comes back through err and the data is returned
    // either way.
    auto competitorOf = [&](PersonDataRec rec, int& err) {
        std::string handle = create(rec);
        CompetitorDataRec cpt{};
        // err tells.
        static_cast<void>(persons().getPersonCompetitorData(cpt, handle.data(), err));
        return cpt;
    };
    PersonDataRec suspended = person("AB00001", "Jan", "", "Smit", 0, true, own.c_str());
    // Counted from the current day, so the suspension is still running whenever the test is run.
    suspended.prsSuspendedUntil = today + 1;
    suspended.prsLBClass = 4;
    std::strcpy(suspended.prsClubID, "77");
    std::strcpy(suspended.prsLBCategoryID, "601");
    std::strcpy(suspended.prsCountryID, "37");
    int err = -1;
    CompetitorDataRec cpt = competitorOf(suspended, err);
    EXPECT_EQ(err, TOVO_ERR_PERSON_SUSPENDED);
    // The data is filled in despite the error: class, club, category and country are there for a
    // caller that goes on with a suspended person.
    EXPECT_EQ(cpt.cptClass, 4);
    EXPECT_STREQ(cpt.cptClubID, "77");
    EXPECT_STREQ(cpt.cptCategoryID, "601");
    EXPECT_STREQ(cpt.cptCountryID, "37");

    // The own country checks season codes: an old one is refused, except for ZX and ZZ.
    PersonDataRec old = person("AB00002", "Piet", "", "Bos");
    // Season 2005 has code 105, so 104 belongs to the season before and is refused.
    old.prsSeasonCode = 104;
    competitorOf(old, err);
    EXPECT_EQ(err, TOVO_ERR_PERSON_SEASON_CODE);
    old.prsSeasonCode = 105;
    // The first call has already stored an active AB00002. Creating it again would be refused as
    // taken, so the record needs another number.
    std::strcpy(old.prsNatRefNr, "AB00003");
    competitorOf(old, err);
    EXPECT_EQ(err, 0);
    // No season code is set for this one, and the ZX number alone lets it pass.
    PersonDataRec zx = person("ZX00002", "Kees", "", "Bos");
    competitorOf(zx, err);
    EXPECT_EQ(err, 0);

    char members[500] = "x";
    std::string team = create(person("AB00009", "Team", "", "One"));
    // Writes the members straight into the table, so the look-up is tested apart from the storing
    // of that field.
    home.db.exec("UPDATE tblpersons SET prsTeamMembers = '1;2;' WHERE prsID = " + team);
    EXPECT_FALSE(persons().getTeamMembersFromHandle(members, team.data(), 0, err));
    EXPECT_STREQ(members, "1;2;");
    EXPECT_TRUE(persons().getTeamMembersFromHandle(members, const_cast<char*>("42"), 0, err));
    EXPECT_EQ(err, TOVO_ERR_PERSON_NOT_FOUND);
}

// ---------------------------------------------------------------------------------------
// The global-report selection

TEST_F(PersonRecordTest, GlobalReportSelection)
{
    category("601", "C1", 1, 10, 20);
    category("602", "C2", 1, 21, 30);
    home.db.exec("INSERT INTO tblareas (areID, areAreaCode, areRegionCode) VALUES (801, 'FR', 'N'), (802, 'GR', 'S')");
    // Takes the record by value and returns the changed copy, so a person can be made, completed
    // and stored in one expression.
    auto withCategory = [](PersonDataRec rec, const char* cat, const char* area) {
        std::strcpy(rec.prsLBCategoryID, cat);
        std::strcpy(rec.prsAreaID, area);
        return rec;
    };
    create(withCategory(person("AB00001", "Jan", "", "Alders"), "601", "801"));
    create(withCategory(person("AB00002", "Piet", "", "Bakker"), "602", "802"));
    create(withCategory(person("ZX00003", "Kees", "", "Claes"), "602", "801"));
    // Has no category and appears in none of the selections below, not even in the one without
    // conditions.
    create(person("AB00004", "No", "", "Category"));

    // The input is taken by value because getList wants a pointer to a writable one. The cases can
    // then build on each other's input without being changed by a call.
    auto selected = [&](GlobRepInput input) {
        TovoResultSet* set = nullptr;
        int count = 0, err = -1;
        EXPECT_FALSE(persons().getList(&set, count, err, &input, nullptr));
        std::vector<std::string> numbers;
        for (int row = 0; row < count; ++row) numbers.push_back(set->getFieldText(row, fc::prsNatRefNr));
        delete set;
        // Sorted here, so the test fixes which persons are selected and not the order of the list.
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    };
    GlobRepInput all{};
    // Without an upper number the ZX person is left out. The next case shows that the upper number
    // ZX99999 brings ZX00003 in.
    EXPECT_EQ(selected(all), (std::vector<std::string>{"AB00001", "AB00002"}));
    GlobRepInput upTo{};
    std::strcpy(upTo.toReference, "ZX99999");
    EXPECT_EQ(selected(upTo), (std::vector<std::string>{"AB00001", "AB00002", "ZX00003"}));
    GlobRepInput region = upTo;
    std::strcpy(region.region, "N");
    // The region is reached through the area: 801 lies in region N, which leaves out the person
    // from 802.
    EXPECT_EQ(selected(region), (std::vector<std::string>{"AB00001", "ZX00003"}));
    GlobRepInput byCategory = upTo;
    std::strcpy(byCategory.fromCategory, "C2");
    // The category is compared by its code and not by its ID. With no upper end given, C2 and what
    // follows it are selected.
    EXPECT_EQ(selected(byCategory), (std::vector<std::string>{"AB00002", "ZX00003"}));
    GlobRepInput names{};
    std::strcpy(names.fromName, "B");
    // The quotes belong to the upper name and must reach the comparison as text. Bakker lies
    // between "B" and "Bz", Alders before it and Claes behind it.
    std::strcpy(names.toName, "Bz\"'");
    EXPECT_EQ(selected(names), (std::vector<std::string>{"AB00002"}));

    // A list of categories as an ID-list code.
    GlobRepInput listed{};
    long long ids[] = {601};
    int err = -1;
    // The IDs are packed into the text field of the input, with its size as the limit. This has to
    // come before the selection, which reads the categories from that field.
    ASSERT_FALSE(home.owner->category->tableManager->encodeSelIDs(ids, 1, listed.categories,
                                                                  TOVO_GLOBREP_IDLIST_SIZE, err));
    EXPECT_EQ(selected(listed), (std::vector<std::string>{"AB00001"}));

    // The condition for a caller's buffer: refused, never cut, when it does not fit.
    int tables[8];
    // Sixteen bytes are too few for the condition built from the category list, which forces the
    // refusal.
    char small[16];
    EXPECT_TRUE(persons().prepareGlobRepQuery(tables, small, sizeof small, &listed, err, nullptr));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    // The buffer is left empty, because a condition cut off halfway could still be used and would
    // select the wrong persons or fail in the query.
    EXPECT_STREQ(small, "");
}
