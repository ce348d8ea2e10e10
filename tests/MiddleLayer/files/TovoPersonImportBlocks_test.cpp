// The member-file import over many lines, handled in blocks: a person named twice (within a
// block and across blocks, by number and by person id) sees what the line before stored, and a
// store the server refuses in the middle of the file costs only its own line.
#include "ExchangeTestSupport.h"

#include "files/TovoPersonImport.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>

using namespace exchangetest;

namespace {

class TovoPersonImportBlocksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tovotest::TestDatabase& db = node.db;
        db.exec("INSERT INTO tblcountries (cntID, cntCountryCode) VALUES (37, 'NED')");
        db.exec("INSERT INTO tblareas (areID, areAreaCode, areAreaNr) VALUES (11, 'FR', 3)");
        tovotest::TestData(db).add(tovotest::RinkRow(500).code("HV").country(37));
        db.exec("INSERT INTO tbllbcategories (lbcID, lbcCategoryCode, lbcGender, lbcAgeFrom, lbcAgeTill) VALUES "
                "(41, 'F', 0, 0, 200), (42, 'M', 1, 0, 200)");
    }

    // A member line of person n: its address and season code, and the person id when given.
    static std::string line(int n, const std::string& address, int seasonCode = 126, const std::string& id = "")
    {
        char text[300];
        std::snprintf(text, sizeof text,
                      "L%d,-1,,Visser,Jan,%s,x,1234AB,Heerenveen,,,,19950412,M,3,AB%05d,HV,NED,NED,%d,xA,,%s\n", n,
                      address.c_str(), n, seasonCode, id.c_str());
        return text;
    }

    // The import of the text; the counters as text.
    std::string import(const std::string& text)
    {
        std::string file = root.path() + "/members.csv";
        tovotest::writeFile(file, text);
        int err = -1;
        ImportPersonsHandle* h = node.admin().ImportPersons_INIT(file.data(), err);
        EXPECT_NE(h, nullptr);
        if (!h) return "";
        while (node.admin().ImportPersons_RUN(h)) {
        }
        std::string counters = std::to_string(h->added) + " added, " + std::to_string(h->edited) + " edited, " +
                               std::to_string(h->updated) + " updated, " + std::to_string(h->invalid) + " invalid.";
        EXPECT_FALSE(node.admin().ImportPersons_DONE(h, err)) << err;
        return counters;
    }

    std::string log() const { return tovotest::readFile(root.path() + "/logs/ImportPersons.log"); }

    tovotest::TempRoot root;
    Node node{"personblocks", root.path(), DBROLE_CENTRAL, 1, 0};
};

} // namespace

TEST_F(TovoPersonImportBlocksTest, APersonNamedTwiceSeesWhatTheLineBeforeStored)
{
    // 600 new persons; after each, one named before comes again: the same person at once, the
    // one 7 lines back, or the one 300 lines back, with a new address and for some a new season
    // code. What the counters must say follows the lines one by one.
    std::string text;
    std::map<int, std::pair<std::string, int>> state;
    int added = 0, edited = 0, updated = 0;
    auto add = [&](int n, const std::string& address, int seasonCode) {
        text += line(n, address, seasonCode);
        auto it = state.find(n);
        if (it == state.end()) {
            ++added;
            state[n] = {address, seasonCode};
        } else if (it->second != std::make_pair(address, seasonCode)) {
            ++(it->second.second == seasonCode ? edited : updated);
            it->second = {address, seasonCode};
        }
    };
    for (int n = 0; n < 600; ++n) {
        add(n, "Straat " + std::to_string(n), 126);
        int again = n % 3 == 0 ? n : n % 3 == 1 ? n - 7 : n - 300;
        if (again >= 0) add(again, "Nieuweweg " + std::to_string(again), again % 2 ? 126 : 127);
    }
    ASSERT_GT(edited, 100);
    ASSERT_GT(updated, 100);
    EXPECT_EQ(import(text), std::to_string(added) + " added, " + std::to_string(edited) + " edited, " +
                                std::to_string(updated) + " updated, 0 invalid.");
    EXPECT_EQ(node.db.scalar("SELECT COUNT(DISTINCT prsNatRefNr) FROM tblpersons"), "600");
    for (const auto& [n, last] : state) {
        char number[8];
        std::snprintf(number, sizeof number, "AB%05d", n);
        ASSERT_EQ(node.db.scalar(std::string("SELECT prsSeasonCode FROM tblpersons WHERE prsNatRefNr = '") + number +
                                 "'"),
                  std::to_string(last.second))
            << number;
    }
    PersonDataRec rec{};
    int err = -1;
    std::string handle = node.db.scalar("SELECT prsID FROM tblpersons WHERE prsNatRefNr = 'AB00009'");
    ASSERT_FALSE(node.control->person->getRecordFromHandle(&rec, handle.data(), 2, err));
    EXPECT_STREQ(rec.prsAddress, state[9].first.c_str());

    // Again: by person id, a line that finds the person and one for an id that is new, each
    // followed by a line that names the same person by number.
    std::string first = node.db.scalar("SELECT prsID FROM tblpersons WHERE prsNatRefNr = 'AB00001'");
    text = line(1, "Dorp 1", 126, "p" + first) + line(1, "Dorp 2") + line(700, "Dorp 3", 126, "p77777777") +
           line(700, "Dorp 4");
    EXPECT_EQ(import(text), "1 added, 3 edited, 0 updated, 0 invalid.") << log();
    EXPECT_EQ(node.db.scalar("SELECT prsID FROM tblpersons WHERE prsNatRefNr = 'AB00700'"), "77777777");
    EXPECT_EQ(node.db.scalar("SELECT COUNT(*) FROM tblpersons WHERE prsNatRefNr IN ('AB00001', 'AB00700')"), "2");
    // The same file once more changes nothing but the two lines that each undo the other.
    EXPECT_EQ(import(text), "0 added, 4 edited, 0 updated, 0 invalid.");
}

TEST_F(TovoPersonImportBlocksTest, ARefusedStoreInTheMiddleCostsOnlyItsLine)
{
    node.db.exec("CREATE TRIGGER refuse BEFORE INSERT ON tblpersons FOR EACH ROW "
                 "IF NEW.prsNatRefNr = 'AB00400' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF");
    std::string text;
    for (int n = 0; n < 1000; ++n) text += line(n, "Straat " + std::to_string(n));
    EXPECT_EQ(import(text), "999 added, 0 edited, 0 updated, 1 invalid.");
    EXPECT_NE(log().find("line 401: CANNOT STORE PERSON (5) for (AB00400:Visser,Jan,19950412)\n"), std::string::npos)
        << log();
    EXPECT_EQ(node.db.scalar("SELECT COUNT(*) FROM tblpersons"), "999");
    // Changes of existing persons go by key through the same refusal and the same fallback.
    text.clear();
    for (int n = 0; n < 1000; ++n) text += line(n, "Laan " + std::to_string(n));
    EXPECT_EQ(import(text), "0 added, 999 edited, 0 updated, 1 invalid.");
    // Each stored once more, as a change on the central database stores it.
    EXPECT_EQ(node.db.scalar("SELECT COUNT(*) FROM tblpersons WHERE prsSyncAge = 1000 AND prsSyncGeneration = 0"),
              "999");
    PersonDataRec rec{};
    int err = -1;
    std::string handle = node.db.scalar("SELECT prsID FROM tblpersons WHERE prsNatRefNr = 'AB00777'");
    ASSERT_FALSE(node.control->person->getRecordFromHandle(&rec, handle.data(), 2, err));
    EXPECT_STREQ(rec.prsAddress, "Laan 777");
}

TEST_F(TovoPersonImportBlocksTest, ARefusalInABlockThatEndsAtAPersonNamedAgainCostsOnlyItsLine)
{
    // The first block ends before the second line of AB00010; each block holds one refused
    // insert, so each is handled again line by line from the file.
    node.db.exec("CREATE TRIGGER refuse BEFORE INSERT ON tblpersons FOR EACH ROW IF NEW.prsNatRefNr IN "
                 "('AB00400', 'AB00650') THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF");
    std::string text;
    for (int n = 0; n < 600; ++n) text += line(n, "Straat " + std::to_string(n));
    text += line(10, "Nieuweweg 10");
    for (int n = 600; n < 700; ++n) text += line(n, "Straat " + std::to_string(n));
    EXPECT_EQ(import(text), "698 added, 1 edited, 0 updated, 2 invalid.");
    EXPECT_NE(log().find("line 401: CANNOT STORE PERSON (5) for (AB00400:Visser,Jan,19950412)\n"), std::string::npos)
        << log();
    EXPECT_NE(log().find("line 652: CANNOT STORE PERSON (5) for (AB00650:Visser,Jan,19950412)\n"), std::string::npos)
        << log();
    EXPECT_EQ(node.db.scalar("SELECT COUNT(*) FROM tblpersons"), "698");
    for (const auto& [number, address] : {std::pair<std::string, std::string>{"AB00010", "Nieuweweg 10"},
                                          {"AB00699", "Straat 699"}}) {
        PersonDataRec rec{};
        int err = -1;
        std::string handle = node.db.scalar("SELECT prsID FROM tblpersons WHERE prsNatRefNr = '" + number + "'");
        ASSERT_FALSE(node.control->person->getRecordFromHandle(&rec, handle.data(), 2, err)) << number;
        EXPECT_EQ(rec.prsAddress, address) << number;
    }
}

TEST_F(TovoPersonImportBlocksTest, TheStatementsDoNotGrowWithTheLines)
{
    // The live session's statements of an import of lines from..from+count (each person new
    // the first time, changed the second).
    auto statements = [&](int from, int count, const std::string& address) {
        std::string text;
        for (int n = from; n < from + count; ++n) text += line(n, address + std::to_string(n));
        int sent = 0;
        auto* command = node.control->clientSession->command();
        command->watch([&](const char*) { ++sent; });
        std::string counters = import(text);
        command->watch(nullptr);
        return counters + " " + std::to_string(sent) + " statements";
    };
    // What a session asks once goes with a first import.
    EXPECT_EQ(statements(9000, 1, "Straat ").substr(0, 36), "1 added, 0 edited, 0 updated, 0 inva");
    // Twenty and sixty times the lines of the small file (the larger one more than a block of
    // ten thousand lines once held): as many statements.
    const std::string large = statements(1000, 4000, "Straat ");
    const std::string small = statements(0, 200, "Straat ");
    const std::string huge = statements(10000, 12000, "Straat ");
    EXPECT_EQ(large.substr(0, large.find(" invalid.")), "4000 added, 0 edited, 0 updated, 0");
    EXPECT_EQ(small.substr(0, small.find(" invalid.")), "200 added, 0 edited, 0 updated, 0");
    EXPECT_EQ(huge.substr(0, huge.find(" invalid.")), "12000 added, 0 edited, 0 updated, 0");
    EXPECT_EQ(large.substr(large.find(" invalid.")), small.substr(small.find(" invalid.")));
    EXPECT_EQ(huge.substr(huge.find(" invalid.")), small.substr(small.find(" invalid.")));
    // Their changes, as well.
    const std::string changedSmall = statements(0, 200, "Laan ");
    const std::string changedLarge = statements(1000, 4000, "Laan ");
    const std::string changedHuge = statements(10000, 12000, "Laan ");
    EXPECT_EQ(changedSmall.substr(0, changedSmall.find(" invalid.")), "0 added, 200 edited, 0 updated, 0");
    EXPECT_EQ(changedLarge.substr(0, changedLarge.find(" invalid.")), "0 added, 4000 edited, 0 updated, 0");
    EXPECT_EQ(changedHuge.substr(0, changedHuge.find(" invalid.")), "0 added, 12000 edited, 0 updated, 0");
    EXPECT_EQ(changedLarge.substr(changedLarge.find(" invalid.")),
              changedSmall.substr(changedSmall.find(" invalid.")));
    EXPECT_EQ(changedHuge.substr(changedHuge.find(" invalid.")),
              changedSmall.substr(changedSmall.find(" invalid.")));
}

TEST_F(TovoPersonImportBlocksTest, ABlockTheServerRefusesWholeGivesTheRowsOfItsLinesOneByOne)
{
    tovotest::TestDatabase& db = node.db;
    std::string first;
    for (int n = 0; n < 30; ++n) first += line(n, "Straat " + std::to_string(n));
    ASSERT_EQ(import(first), "30 added, 0 edited, 0 updated, 0 invalid.");
    // Twenty persons changed (some with a new season code) and ten new ones, in one block.
    std::string text;
    for (int n = 10; n < 40; ++n) text += line(n, "Laan " + std::to_string(n), n % 3 ? 126 : 127);
    db.exec("CREATE TABLE persons_before AS SELECT * FROM tblpersons");
    // Every column but the key (a new person's record ID is the next one free), by number.
    const std::string columns = db.scalar(
        "SELECT GROUP_CONCAT('QUOTE(', COLUMN_NAME, ')' ORDER BY ORDINAL_POSITION) FROM information_schema.COLUMNS "
        "WHERE TABLE_SCHEMA = '" + db.name() + "' AND TABLE_NAME = 'tblpersons' AND COLUMN_NAME <> 'prsID'");
    auto rows = [&] { return db.rows("SELECT CONCAT_WS('|', " + columns + ") FROM tblpersons ORDER BY prsNatRefNr"); };
    const std::string counters = import(text);
    EXPECT_EQ(counters, "10 added, 14 edited, 6 updated, 0 invalid.");
    const auto whole = rows();

    // Again from the persons as they were, with the server refusing a changed person as a row
    // to insert (as the block's statement writes it), not as the update a single change is.
    db.exec("DELETE FROM tblpersons");
    db.exec("INSERT INTO tblpersons SELECT * FROM persons_before");
    const std::string changed = db.scalar("SELECT prsID FROM tblpersons WHERE prsNatRefNr = 'AB00020'");
    db.exec("CREATE TRIGGER refuse BEFORE INSERT ON tblpersons FOR EACH ROW IF NEW.prsID = " + changed +
            " THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF");
    std::string said = tovotest::readFile(root.path() + "/logs/TovoCore.log");
    EXPECT_EQ(said.find("one by one"), std::string::npos) << said;
    EXPECT_EQ(import(text), counters);
    EXPECT_EQ(rows(), whole);
    said = tovotest::readFile(root.path() + "/logs/TovoCore.log");
    EXPECT_NE(said.find("Person import: lines 1 to 30 one by one, the server refused the block's rows (5)\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("one by one"), said.rfind("one by one")) << said;
}
