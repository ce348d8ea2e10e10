// Persons: reference numbers, provisional numbers, doubles and merging, ages and categories.
#include "PersonTestSupport.h"

#include "masterdata/TovoNatRefNo.h"
#include "support/TestData.h"

using persontest::day;
using persontest::person;

namespace {

// Checks how persons get, keep and lose their reference numbers, and what age, season code and
// category follow from a birth date. The number rules are tried first on plain text; the other
// tests go through the persons control and then read the tables back with SQL. SetUp makes the
// database a central one for season 2005 before a test starts, and tests that need an ice rink or
// another number range switch it themselves. A false return from the store, merge and wipe calls
// means success, otherwise err holds the reason. A second active person under a held number is set
// up with storeDouble, because the control refuses it.
class PersonNumberTest : public persontest::PersonTest {
protected:
    PersonNumberTest() : PersonTest("personnumbers") {}
    // The year drives later expectations: season 2005 gives season code 105, and ages are taken on
    // 30 June 2005.
    void SetUp() override { home.identity(2005, DBROLE_CENTRAL); }

    // Both ends belong to the range, so range(100, 103) offers four numbers, ZZ00100 to ZZ00103.
    // The order of the two is not checked here, which lets a test set up an empty range.
    void range(int minZZ, int maxZZ)
    {
        home.config->setInt(minZZ, "minZZ");
        home.config->setInt(maxZZ, "maxZZ");
    }
    // initNewDataRec's number (empty when refused) and error.
    std::pair<std::string, int> nextProvisional()
    {
        // The record starts zeroed and err at -1, so an empty number with an error, or a 0 in err,
        // can be told from values that were left over.
        PersonDataRec rec{};
        int err = -1;
        // err tells.
        static_cast<void>(persons().initNewDataRec(&rec, err));
        // Number and error travel as one pair, so a single comparison catches a number handed out
        // together with an error, or a refusal without one.
        return {rec.prsNatRefNr, err};
    }
};

} // namespace

TEST(PersonNumberRules, FormatsAndTellsNumbersApart)
{
    struct Format {
        const char* typed;
        const char* prefix;
        const char* formatted;
    } formats[] = {
        {"ab12", nullptr, "AB00012"},
        {"ab l0o5", nullptr, "AB00000"},   // cut at the blank first
        {"12345", "AB", "AB12345"},
        {"io1", nullptr, "IO00001"},       // I and O as first letters stay letters
        {"abLoIi", nullptr, "AB01011"},
        {"zz7", "AB", "ZZ00007"},          // a prefix only before a digit
        {"a", nullptr, "a"},
        {"AB1234567", nullptr, "AB1234567"},
        {"1234567", "AB", "AB12345"},      // never longer than the number's field
    };
    for (const Format& f : formats) {
        // Formatting in place can lengthen the text, "io1" grows from three to seven characters,
        // so the buffer must have room beyond what was typed.
        char number[16] = {};
        std::strcpy(number, f.typed);
        formatNatRefNoInPlace(number, f.prefix);
        EXPECT_STREQ(number, f.formatted) << f.typed;
    }
    // The variant that returns a string has no field to fit into and keeps nine characters, where
    // the in-place one cut the same input to AB12345.
    EXPECT_EQ(formatNatRefNoText("1234567", "AB"), "AB1234567");

    // The four answers are independent. A valid number has the exact stored form, two capitals and
    // five digits. The looser number test accepts small letters, fewer digits and text behind
    // them, as in "AB123 junior", but no blank before the digits. The last two look at the leading
    // letters in either case: "zy00001" lies between ZX and ZZ, so it counts for the ZX to ZZ test
    // and not for the ZZ test.
    struct Test {
        const char* text;
        bool valid, number, zz, zxzz;
    } tests[] = {
        {"AB12345", true, true, false, false},
        {"ZZ?????", false, false, true, true},
        {"AB1234", false, true, false, false},
        {"Ab12345", false, true, false, false},
        {"ab123", false, true, false, false},
        {"AB123 junior", false, true, false, false},
        {"AB 123", false, false, false, false},
        {"A1234", false, false, false, false},
        {"ZZ00012", true, true, true, true},
        {"zz00012", false, true, true, true},
        {"AZ12345", true, true, false, false},
        {"ZX00001", true, true, false, true},
        {"zy00001", false, true, false, true},
        {"ab", false, false, false, false},
    };
    for (const Test& t : tests) {
        EXPECT_EQ(natRefNoValid(t.text), t.valid) << t.text;
        EXPECT_EQ(isNatRefNoText(t.text), t.number) << t.text;
        EXPECT_EQ(isNatRefNoZZText(t.text), t.zz) << t.text;
        EXPECT_EQ(isNatRefNoZXZZText(t.text), t.zxzz) << t.text;
    }
    // A null pointer is answered as "not a number" instead of being read.
    EXPECT_FALSE(isNatRefNoText(nullptr));
    EXPECT_EQ(natRefNoValue("ZZ00123"), 123);
    // Without digits the value is 0, the same as for ZZ00000, so a result of 0 does not prove that
    // a number was there.
    EXPECT_EQ(natRefNoValue("ZZ"), 0);
}

TEST_F(PersonNumberTest, FormatsWithTheOwnRinksPrefixThroughTheControl)
{
    // Eight bytes hold exactly the seven characters of HE12345 and the closing zero. The prefix
    // comes from the caller, no rink is set up for it.
    char number[8] = "12345";
    char prefix[] = "HE";
    persons().formatNatRefNo(number, prefix);
    EXPECT_STREQ(number, "HE12345");
}

TEST_F(PersonNumberTest, ProvisionalNumbersFromMinZZAndRefusedWhenTheRangeIsFull)
{
    // Not configured: 0 to 0.
    EXPECT_EQ(nextProvisional(), std::make_pair(std::string("ZZ00000"), 0));
    // With both ends at 0 the range holds a single number: 0 lies inside and 1 already outside.
    EXPECT_TRUE(persons().isZZwithinValidRange(const_cast<char*>("ZZ00000")));
    EXPECT_FALSE(persons().isZZwithinValidRange(const_cast<char*>("ZZ00001")));

    range(100, 103);
    // ZZ00099 and ZZ00200 lie just below and well above the range. They must neither count as
    // filling it nor pull the search along, as taking the highest number in use plus one would do.
    for (const char* taken : {"ZZ00100", "ZZ00101", "ZZ00103", "ZZ00099", "ZZ00200"})
        create(person(taken, "A", "", "B"));
    std::string deactivated = create(person("ZZ00102", "C", "", "D"));
    // Deactivating by SQL leaves the row and its number in place. With 100, 101 and 103 taken,
    // this row holds the last number of the range.
    home.db.exec("UPDATE tblpersons SET prsDeleted = 1 WHERE prsID = " + deactivated);
    // Deactivated persons hold their number too: the range is full, the next node's range
    // is not touched.
    EXPECT_EQ(nextProvisional(), std::make_pair(std::string(""), TOVO_ERR_ZZ_RANGE_FULL));
    EXPECT_NE(log().find("No free provisional number: ZZ00100 to ZZ00103"), std::string::npos);
    home.db.exec("DELETE FROM tblpersons WHERE prsID = " + deactivated);
    // Removing the row frees 102, the one gap between 101 and 103, and the search finds it
    // although a higher number is in use.
    EXPECT_EQ(nextProvisional(), std::make_pair(std::string("ZZ00102"), 0));
    // A range whose lowest lies above its highest holds no number: told apart from a full one.
    range(104, 103);
    EXPECT_EQ(nextProvisional(), std::make_pair(std::string(""), TOVO_ERR_ZZ_RANGE_EMPTY));
    EXPECT_NE(log().find("No provisional number: the range ZZ00104 to ZZ00103 is empty."), std::string::npos);
    range(100, 103);
    EXPECT_TRUE(persons().isZZwithinValidRange(const_cast<char*>("ZZ00103")));
    EXPECT_FALSE(persons().isZZwithinValidRange(const_cast<char*>("ZZ00104")));

    // The slot without an error output leaves a full range's number empty, so the record
    // cannot be stored.
    range(100, 101);
    PersonDataRec rec{};
    persons().initNewDataRec(&rec);
    EXPECT_STREQ(rec.prsNatRefNr, "");
    char handle[TOVO_HANDLE_SIZE];
    int err = -1;
    // The empty number fails the check of the number's form, so the caller sees that error here
    // and not the one for a full range.
    EXPECT_TRUE(persons().createNewRecord(handle, &rec, 0, err));
    EXPECT_EQ(err, TOVO_ERR_PERSON_NATREFNO);
}

// A number is taken as it is stored: the proposal of initNewDataRec that another program took
// meanwhile becomes the next free one, written into the record; a number typed by hand that an
// active person holds is refused, in a create and in a change. One that deactivated persons hold
// alone is the page's to answer, and doubles stored before stay editable.
TEST_F(PersonNumberTest, ANumberIsTakenAsItIsStored)
{
    range(100, 199);
    PersonDataRec proposed = person("", "New", "", "One");
    persons().initNewDataRec(&proposed);
    // Set again after initNewDataRec has filled in its defaults, so the record surely carries the
    // last name when it is stored.
    std::strcpy(proposed.prsLastName, "One");
    EXPECT_STREQ(proposed.prsNatRefNr, "ZZ00100");
    // Plays the other program that takes ZZ00100 between the proposal and the storing. Storing
    // must therefore search again, and 101 is the next free number.
    storeDouble(person("ZZ00100", "Other", "", "Program"));
    const std::string stored = create(proposed);
    EXPECT_EQ(home.db.scalar("SELECT prsNatRefNr FROM tblpersons WHERE prsID = " + stored), "ZZ00101");
    EXPECT_NE(log().find("Provisional number ZZ00100 was taken meanwhile: the new person gets ZZ00101"),
              std::string::npos);

    const std::string regular = create(person("AB00001", "Jan", "", "Smit"));
    char handle[TOVO_HANDLE_SIZE] = {};
    int err = -1;
    // ZZ00101 lies inside the range but was not proposed for this record by initNewDataRec. It
    // counts as typed by hand and is refused, not replaced by a free number.
    for (const char* typed : {"AB00001", "ZZ00101"}) {
        PersonDataRec twin = person(typed, "Twin", "", "Two");
        EXPECT_TRUE(persons().createNewRecord(handle, &twin, 0, err)) << typed;
        EXPECT_EQ(err, TOVO_ERR_NATREFNO_TAKEN);
    }
    EXPECT_NE(log().find("Reference number AB00001 is held by another active person (P" + regular + ")"),
              std::string::npos);
    PersonDataRec changed = read(stored, 2);
    std::strcpy(changed.prsNatRefNr, "AB00001");
    EXPECT_TRUE(persons().modifyRecord(const_cast<char*>(stored.c_str()), &changed, 0, err));
    EXPECT_EQ(err, TOVO_ERR_NATREFNO_TAKEN);
    // The refused change has stored nothing: the person still has the number it got at creation.
    EXPECT_EQ(home.db.scalar("SELECT prsNatRefNr FROM tblpersons WHERE prsID = " + stored), "ZZ00101");

    const std::string twin = storeDouble(person("AB00001", "Old", "", "Double"));
    PersonDataRec edited = read(twin, 2);
    // Only the class changes and the number stays AB00001, which another active person also holds.
    // The check for a held number must let this through, or persons already stored as doubles
    // could not be edited.
    edited.prsLBClass = 2;
    EXPECT_FALSE(persons().modifyRecord(const_cast<char*>(twin.c_str()), &edited, 0, err)) << err;
    // Takes both holders of AB00001 out of use. After that no active person has the number, and
    // the create below succeeds.
    home.db.exec("UPDATE tblpersons SET prsDeleted = 1 WHERE prsNatRefNr = 'AB00001'");
    create(person("AB00001", "Back", "", "Again"));
}

TEST_F(PersonNumberTest, NewRecordDefaultsOnARink)
{
    // The rink row carries the area. The identity below names only rink 501, so the expected area
    // 801 has to come from this row.
    tovotest::TestData(home.db).add(tovotest::RinkRow(501).code("HEE").area(801));
    home.identity(2005, DBROLE_ICERINK, "501");
    range(5000, 5999);
    PersonDataRec rec{};
    int err = -1;
    EXPECT_FALSE(persons().initNewDataRec(&rec, err));
    // The lowest number of the range, filled up with zeros to five digits: 5000 becomes ZZ05000.
    EXPECT_STREQ(rec.prsNatRefNr, "ZZ05000");
    EXPECT_EQ(rec.prsDateOfBirth, 732840);
    EXPECT_TRUE(rec.prsGender);
    EXPECT_STREQ(rec.prsCountryID, "37");
    EXPECT_STREQ(rec.prsNationalityID, "37");
    EXPECT_STREQ(rec.prsIceRinkID, "501");
    EXPECT_STREQ(rec.prsAreaID, "801");
    EXPECT_EQ(rec.prsSeasonCode, 105);
}

TEST_F(PersonNumberTest, NumberFreeAndDoubleProvisionalNumbersOfACompetition)
{
    std::string a = create(person("AB00001", "Jan", "", "Smit"));
    // Both outputs start with values that the first calls must replace: handle is emptied for a
    // free number, and deleted turns false for a number held by an active person.
    bool deleted = true;
    char handle[TOVO_HANDLE_SIZE] = "x";
    EXPECT_TRUE(persons().natRefNoFree(const_cast<char*>("AB00002"), nullptr, &deleted, handle));
    EXPECT_STREQ(handle, "");
    EXPECT_FALSE(persons().natRefNoFree(const_cast<char*>("AB00001"), nullptr, &deleted, handle));
    EXPECT_FALSE(deleted);
    EXPECT_EQ(handle, a);
    // The second argument names a person to leave out. Its own number then counts as free, so an
    // unchanged number does not clash with itself. The handle output may be null.
    EXPECT_TRUE(persons().natRefNoFree(const_cast<char*>("AB00001"), a.data(), &deleted, nullptr));

    // Two provisional persons ride the imported competition; the home database holds other
    // persons under the same numbers.
    std::string rider1 = create(person("ZZ00001", "Imported", "", "One"));
    std::string rider2 = create(person("ZZ00002", "Imported", "", "Two"));
    std::string clash = storeDouble(person("ZZ00001", "Home", "", "One"));
    std::string gone = storeDouble(person("ZZ00002", "Home", "", "Gone"));
    std::string other = create(person("ZZ00003", "Home", "", "Three"));
    home.db.exec("UPDATE tblpersons SET prsDeleted = 1 WHERE prsID = " + gone);
    // Competition 900 has the two imported riders. The third person rides in 901 and shares no
    // number, so renaming for 900 must leave that one alone.
    tovotest::TestData(home.db).add({tovotest::CompetitorRow(900).id(1).person(tovotest::Sql(rider1)),
                                     tovotest::CompetitorRow(900).id(2).person(tovotest::Sql(rider2)),
                                     tovotest::CompetitorRow(901).id(3).person(tovotest::Sql(other))});
    int err = -1;
    persons().renameDoubleZZ(const_cast<char*>("900"), err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(home.db.rows("SELECT prsID, prsNatRefNr FROM tblpersons WHERE prsNatRefNr >= 'ZZ' ORDER BY prsID"),
              (std::vector<std::string>{rider1 + "|ZZ00001", rider2 + "|ZZ00002", clash + "|ZZ?????",
                                        gone + "|ZZ00002", other + "|ZZ00003"}));
    // The renamed person counts as changed for the synchronisation, so its sync age is raised to
    // 1000.
    EXPECT_EQ(home.db.scalar("SELECT prsSyncAge FROM tblpersons WHERE prsID = " + clash), "1000");
}

TEST_F(PersonNumberTest, ManyDoublesAreRenamedInBoundedStatements)
{
    // More provisional riders than one statement of the old capacity could name.
    std::vector<tovotest::TableRow> riders;
    std::vector<tovotest::TableRow> competitors;
    for (int i = 0; i < 400; ++i) {
        std::string number = provisionalNatRefNo(i);
        // Two persons share each number: the riders have IDs from 100000, the others from 200000.
        // The ID alone later tells which of the two was renamed.
        riders.push_back(tovotest::PersonRow(100000 + i).number(number));
        riders.push_back(tovotest::PersonRow(200000 + i).number(number));
        competitors.push_back(tovotest::CompetitorRow(900).id(i + 1).person(100000 + i));
    }
    tovotest::TestData data(home.db);
    data.add(riders);
    data.add(competitors);
    int err = -1;
    persons().renameDoubleZZ(const_cast<char*>("900"), err);
    EXPECT_EQ(err, 0);
    // The backslash splits the question marks: two of them directly before a quote form a trigraph
    // in older C++ standards and would change the text of the query.
    EXPECT_EQ(home.db.scalar("SELECT COUNT(*) FROM tblpersons WHERE prsNatRefNr = 'ZZ????\?'"), "400");
    // No rider may be among the renamed, so none of the 400 hits has an ID below 200000.
    EXPECT_EQ(home.db.scalar("SELECT COUNT(*) FROM tblpersons WHERE prsNatRefNr = 'ZZ????\?' AND prsID < 200000"), "0");
}

TEST_F(PersonNumberTest, WipeRemovesProvisionalPersonsAndTheirTimes)
{
    std::string keep = create(person("AB00001", "Jan", "", "Smit"));
    std::string zz = create(person("ZZ00001", "Piet", "", "Bos"));
    std::string zzOld = create(person("ZZ00002", "Kees", "", "Bos"));
    // A provisional person already out of use must be removed by the wipe as well, not just the
    // active ones.
    home.db.exec("UPDATE tblpersons SET prsDeleted = 1 WHERE prsID = " + zzOld);
    seasonTime("901", keep, 500, 40000);
    seasonTime("902", zz, 500, 41000);
    int err = -1;
    EXPECT_FALSE(persons().wipeAllZZpersons(err));
    EXPECT_EQ(home.db.rows("SELECT prsNatRefNr FROM tblpersons"), (std::vector<std::string>{"AB00001"}));
    // Time 902 goes together with its person, while 901 belongs to the regular person and stays.
    EXPECT_EQ(home.db.rows("SELECT sstID FROM tblseasontimes"), (std::vector<std::string>{"901"}));
    EXPECT_NE(log().find("Removing all ZZ persons..."), std::string::npos);
}

TEST_F(PersonNumberTest, MergeMovesTheSeasonTimesAndTakesTheDoubleOutOfUse)
{
    std::string kept = create(person("AB00001", "Jan", "", "Smit"));
    std::string twin = create(person("ZZ00001", "Jan", "", "Smit"));
    std::string inactive = create(person("AB00002", "Old", "", "One"));
    home.db.exec("UPDATE tblpersons SET prsDeleted = 1 WHERE prsID = " + inactive);
    seasonTime("901", kept, 500, 40000);
    seasonTime("902", twin, 1000, 80000);
    seasonTime("903", twin, 1500, 120000);

    TovoResultSet* set = nullptr;
    int count = 0, err = -1;
    // The double is found by its number and becomes row 0 of the set. The merge calls below name
    // the double by that row and the person to keep by number.
    EXPECT_FALSE(persons().getList(&set, count, 4, err, const_cast<char*>("ZZ00001"), nullptr));
    ASSERT_EQ(count, 1);
    // Into itself, into an unknown or a deactivated number: refused, nothing changes.
    EXPECT_TRUE(persons().mergeRecord(set, 0, const_cast<char*>("ZZ00001"), err));
    EXPECT_EQ(err, TOVO_ERR_PERSON_MERGE_SELF);
    EXPECT_TRUE(persons().mergeRecord(set, 0, const_cast<char*>("AB00009"), err));
    EXPECT_EQ(err, TOVO_ERR_PERSON_NOT_FOUND);
    EXPECT_TRUE(persons().mergeRecord(set, 0, const_cast<char*>("AB00002"), err));
    EXPECT_EQ(err, TOVO_ERR_PERSON_DEACTIVATED);
    // The three refusals must come before the first write: the persons are still three, and both
    // times still belong to the double.
    EXPECT_EQ(home.db.scalar("SELECT COUNT(*) FROM tblpersons"), "3");
    EXPECT_EQ(home.db.scalar("SELECT COUNT(*) FROM tblseasontimes WHERE sstPersonID = " + twin), "2");

    EXPECT_FALSE(persons().mergeRecord(set, 0, const_cast<char*>("AB00001"), err));
    persons().destroyPersonResultSet(set);
    // On the central database a provisional double stays as the merged row: deactivated, its
    // number kept, naming the kept person.
    EXPECT_EQ(home.db.scalar("SELECT CONCAT(prsDeleted, '/', prsNatRefNr, '/', prsTeamMembers) FROM tblpersons WHERE "
                             "prsID = " + twin),
              "1/ZZ00001/" + kept + ";");
    // Time 901 already belonged to the kept person and keeps sync age 0. The two moved times
    // changed their owner and are marked with 1000.
    EXPECT_EQ(home.db.rows("SELECT sstID, sstPersonID, sstSyncAge FROM tblseasontimes ORDER BY sstID"),
              (std::vector<std::string>{"901|" + kept + "|0", "902|" + kept + "|1000", "903|" + kept + "|1000"}));
    EXPECT_EQ(read(kept).prsFirstName, std::string("Jan"));

    // A regular double stays too, deactivated as merged; on an ice-rink database a double is
    // removed.
    std::string regular = create(person("AB00003", "Jan", "", "Smit"));
    // mergePerson takes handles, the kept person first and the double second. Swapping them would
    // take the wrong person out of use.
    EXPECT_FALSE(persons().mergePerson(kept.data(), regular.data(), err)) << err;
    EXPECT_EQ(home.db.scalar("SELECT CONCAT(prsDeleted, '/', prsNatRefNr, '/', prsTeamMembers) FROM tblpersons WHERE "
                             "prsID = " + regular),
              std::to_string(TOVO_PERSON_MERGED) + "/AB00003/" + kept + ";");
    home.identity(2005, DBROLE_ICERINK, "501");
    std::string rinkTwin = create(person("ZZ00003", "Jan", "", "Smit"));
    std::string rinkDouble = create(person("AB00004", "Jan", "", "Smit"));
    // The loop goes over pointers because data() must give writable text. The elements of a braced
    // list of strings would be constant.
    for (std::string* merged : {&rinkTwin, &rinkDouble})
        EXPECT_FALSE(persons().mergePerson(kept.data(), merged->data(), err)) << err;
    EXPECT_EQ(home.db.scalar("SELECT COUNT(*) FROM tblpersons WHERE prsID IN (" + rinkTwin + "," + rinkDouble + ")"),
              "0");
}

TEST_F(PersonNumberTest, AgesAndSeasonCodes)
{
    // Season 2005: the age on 30 June 2005.
    EXPECT_EQ(persons().getAgeFromBirthDate(day(1990, 6, 30)), 15);
    EXPECT_EQ(persons().getAgeFromBirthDate(day(1990, 7, 1)), 14);
    int from = 0, till = 0;
    persons().getBirthDateRangeFromAge(&from, &till, 15);
    EXPECT_EQ(from, day(1989, 7, 2));
    EXPECT_EQ(till, day(1990, 7, 1));
    EXPECT_EQ(persons().getCurrentPersonSeasonCode(), 105);
    // The home country checks season codes.
    EXPECT_TRUE(persons().isValidSeasonCode(105));
    EXPECT_FALSE(persons().isValidSeasonCode(104));
    // The own country is shared state of the database object. With 38 in it the season code is no
    // longer checked, and 104 passes.
    std::strcpy(home.owner->getDB()->ownCountryID, "38");
    EXPECT_TRUE(persons().isValidSeasonCode(104));
}

TEST_F(PersonNumberTest, RecalculatesCategoriesFromBirthDateAndGender)
{
    category("601", "DA", 0, 10, 15);   // girls 10 to 15
    category("602", "HA", 1, 10, 15);   // boys 10 to 15
    category("603", "HB", 1, 16, 20);
    std::string girl = create(person("AB00001", "Anna", "", "Vos", day(1990, 6, 30), false));   // 15
    std::string boy = create(person("AB00002", "Jan", "", "Smit", day(1990, 7, 1), true));      // 14
    std::string older = create(person("AB00003", "Piet", "", "Bos", day(1989, 6, 30), true));   // 16
    std::string handSet = create(person("AB00004", "Kees", "", "Bos", day(1990, 1, 1), true));  // 15
    std::string nobody = create(person("AB00005", "Old", "", "Man", day(1900, 1, 1), true));    // 105
    std::string future = create(person("AB00006", "Not", "", "Born", day(2010, 1, 1), true));
    int err = -1;
    // A category set by hand, and one already right but flagged.
    ASSERT_FALSE(persons().setCategoryHandle(handSet.data(), const_cast<char*>("603"), true, err));
    // The category is already right for a boy of 14 and only the flag is wrong, so the
    // recalculation still has to write this row.
    home.db.exec("UPDATE tblpersons SET prsLBCategoryID = 602, prsCategoryOverride = 1 WHERE prsID = " + boy);
    home.db.exec("UPDATE tblpersons SET prsLBCategoryID = 603 WHERE prsID = " + older);
    EXPECT_EQ(home.db.scalar("SELECT prsCategoryOverride FROM tblpersons WHERE prsID = " + handSet), "1");

    EXPECT_FALSE(persons().recalculateAgeCategories(err));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(home.db.rows("SELECT prsNatRefNr, prsLBCategoryID, prsCategoryOverride FROM tblpersons ORDER BY prsNatRefNr"),
              (std::vector<std::string>{"AB00001|601|0", "AB00002|602|0", "AB00003|603|0", "AB00004|602|0",
                                        "AB00005|0|0", "AB00006|0|0"}));
    std::string text = log();
    // The three are the girl, who gets 601, the boy, who loses his flag, and the hand-set one, who
    // goes from 603 to 602. The one of 16 was right already, and the last two keep category 0: age
    // 105 fits no category, and a birth after the season gives no age to look up.
    EXPECT_NE(text.find("UPDATING AGE CATEGORIES DONE: UPDATED 3 PERSONS"), std::string::npos);
    EXPECT_NE(text.find("UNABLE TO FIND AGE CATEGORY FOR AB00005"), std::string::npos);
    EXPECT_NE(text.find("INVALID AGE (-4 years) for AB00006"), std::string::npos);
    (void)girl;
    (void)nobody;
    (void)future;
}
