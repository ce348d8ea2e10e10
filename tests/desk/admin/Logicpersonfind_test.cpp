// The person search on the real library: by number and by name (texts with SQL's special
// characters taken literally), the detail of the chosen person, the log line appended to the
// chosen file (quoted where a field holds a separator), a log file that cannot be opened,
// and, on a rink's database, the contact fields of another rink's person only with the right.
#include "support/PageTestKit.h"
#include "support/TestData.h"

#include "desk/admin/Logicpersonfind.h"

#include "db/TovoConfig.h"
#include "db/TovoHelpers.h"
#include "desk/ui/Button.h"
#include "desk/ui/Edit.h"

#include <QPlainTextEdit>

namespace {

constexpr int OWN_RINK = 21;

void fillPersons(tovotest::TestDatabase& db)
{
    for (const char* table : {"tblpersons", "tblclubs", "tblicerinks"})
        db.exec(std::string("DELETE FROM ") + table);
    tovotest::TestData(db).add({tovotest::RinkRow(21).code("HV").number(1).name("Thialf"),
                                tovotest::RinkRow(22).code("AM").number(2).name("Jaap Eden")});
    tovotest::TestData(db).add(tovotest::ClubRow(41).number(7).code("IJV").name("IJsvereniging"));
    auto person = [](int id, int deleted, const char* number, const char* first, const char* prefix, const char* last,
                     int rink, int club, const char* city) {
        return tovotest::PersonRow(id).deleted(deleted).number(number).first(first).prefix(prefix).last(last).rink(rink)
            .club(club).city(city);
    };
    tovotest::TestData(db).add({person(501, 0, "HA12345", "Sean", "", "O'Brien", 21, 41, "Dublin"),
                                person(502, 0, "HA12346", "Anna", "van", "Honderd%", 22, 0, "Hoorn"),
                                person(503, 0, "HA12347", "Under", "", "Score_Back\\slash", 21, 41, "Assen"),
                                person(504, 1, "HA12348", "Sean", "", "Deleted", 21, 41, "Gone"),
                                person(505, 0, "HA12349", "Quote", "", "Comma, \"Q\"", 22, 41, "Line\nBreak")});
}

class PersonFindTest : public pagetest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        fillPersons(db());
        session->configuration->setString("", "perslog");
        // The contact fields go through the library, which keeps them in its own form.
        setContact(501, "Main Street 1", "1234 AB", "0123", "06123", "sean@example.org");
        setContact(502, "Dijk 2", "1620 XX", "0229", "06999", "anna@example.org");
        setContact(505, "Quay \"3\"", "9999 ZZ", "01,2", "", "q@example.org");
    }
    void setContact(int id, const char* address, const char* zip, const char* phone, const char* mobile, const char* mail)
    {
        PersonDataRec rec{};
        std::string handle = std::to_string(id);
        int err = 0;
        ASSERT_FALSE(session->person->getRecordFromHandle(&rec, handle.data(), 2, err)) << err;
        copyField(rec.prsAddress, address);
        copyField(rec.prsZipCode, zip);
        copyField(rec.prsTelephone1, phone);
        copyField(rec.prsMobilePhone, mobile);
        copyField(rec.prsEmail, mail);
        ASSERT_FALSE(session->person->modifyRecord(handle.data(), &rec, 0, err)) << err;
    }
    LogicPersonFind* openFind()
    {
        form->algMenu->setSelectedNode(form->algMenu->findNode(1007));
        form->OnMenuMouseClick(form->algMenu);
        return dynamic_cast<LogicPersonFind*>(form->currentState.get());
    }
    void search(const QString& text)
    {
        type("persFindEditMask", text);
        control<ui::Button>("persFindButtonSearch")->click();
    }
    QString detail() const { return control<QPlainTextEdit>("persFindMemoDetail")->toPlainText(); }
    ui::Button* logButton() const { return control<ui::Button>("persFindButtonLog"); }
    std::string chooseLog(const std::string& path)
    {
        services.fileDialogs.choose(QString::fromStdString(path));
        control<ui::Button>("persFindButtonSetLog")->click();
        return path;
    }
};

TEST_F(PersonFindTest, FindsByNumberAndByNameTakenLiterally)
{
    LogicPersonFind* page = openFind();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(form->algStaticText->text(), "#203300");
    EXPECT_EQ(form->algTabCtrlData->tabText(0), "#203301");
    EXPECT_EQ(logButton()->text(), "#203304");
    EXPECT_EQ(detail(), "");
    EXPECT_FALSE(logButton()->isEnabled());

    struct SearchCase {
        const char* text;
        std::vector<const char*> numbers;
    };
    for (const SearchCase& c : std::vector<SearchCase>{
             {"ha12345", {"HA12345"}},              // a number, normalised
             {"ha12348", {}},                       // the number of a deleted person
             {"o'brien", {"HA12345"}},
             {"Honderd%", {"HA12346"}},
             {"%", {"HA12346"}},                    // a literal percent sign, not every name
             {"_", {"HA12347"}},
             {"\\", {"HA12347"}},
             {"Sean  O", {"HA12345"}},              // no prefix: two blanks in the full name
             {"Sean O", {}},
             {"anna van", {"HA12346"}},
             {"nobody", {}},
             {"", {"HA12345", "HA12346", "HA12347", "HA12349"}},
         }) {
        SCOPED_TRACE(c.text);
        search(QString::fromUtf8(c.text));
        std::vector<std::string> found;
        for (const QString& line : lines())
            found.push_back(line.left(7).toStdString());
        EXPECT_EQ(found, std::vector<std::string>(c.numbers.begin(), c.numbers.end()));
        EXPECT_EQ(control<ui::Edit>("persFindEditMask")->selectedText(), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tblpersons"), "5");

    search("o'brien");
    EXPECT_EQ(detail(), "HA12345\nSean O'Brien\nMain Street 1\n1234 AB Dublin\n0123, sean@example.org\n7");
    // A search that finds nothing empties the detail.
    search("nobody");
    EXPECT_EQ(detail(), "");
    EXPECT_EQ(page->listIndex, -1);
    EXPECT_EQ(errors(), "");
}

TEST_F(PersonFindTest, TheLogLineIsAppendedByteForByte)
{
    LogicPersonFind* page = openFind();
    ASSERT_NE(page, nullptr);
    const std::string log = root->path() + "/persons.txt";
    search("o'brien");
    EXPECT_FALSE(logButton()->isEnabled());
    chooseLog(log);
    char stored[256] = {};
    EXPECT_EQ(std::string(session->configuration->getString(stored, "perslog")), log);
    // Enabled once a row is shown again.
    EXPECT_FALSE(logButton()->isEnabled());
    search("o'brien");
    ASSERT_TRUE(logButton()->isEnabled());

    // A new file, then the file as it is, appended to.
    logButton()->click();
    search("ha12349");
    logButton()->click();
    EXPECT_EQ(tovotest::readFile(log), "HA12345,Sean,,O'Brien,Main Street 1,1234 AB,Dublin,7,0123,06123,sean@example.org\r\n"
                                       "HA12349,Quote,,\"Comma, \"\"Q\"\"\",\"Quay \"\"3\"\"\",9999 ZZ,\"Line\nBreak\",7,"
                                       "\"01,2\",,q@example.org\r\n");
    tovotest::writeFile(log, "kept\r\n");
    search("Honderd");
    logButton()->click();
    EXPECT_EQ(tovotest::readFile(log),
              "kept\r\nHA12346,Anna,van,Honderd%,Dijk 2,1620 XX,Hoorn,0,0229,06999,anna@example.org\r\n");
    EXPECT_EQ(boxes(), std::vector<std::string>{});

    // A file that cannot be opened (its folder is a file): the message, nothing written, the
    // page goes on; F3 is the log button.
    const std::string closed = log + "/persons.txt";
    chooseLog(closed);
    search("Honderd");
    QTest::keyClick(control<QWidget>("persFindEditMask"), Qt::Key_F3);
    EXPECT_EQ(boxes(), std::vector<std::string>{"Error while opening file: " + closed + "|Error"});
    EXPECT_EQ(page->person.prsNatRefNr, std::string("HA12346"));
    EXPECT_EQ(errors(), "");
}

// On a rink's database the contact fields of another rink's person need right 52.
class RinkPersonFindTest : public PersonFindTest {
public:
    static void SetUpTestSuite() { startSuite("rinkfind", 1, OWN_RINK); }
};

TEST_F(RinkPersonFindTest, ContactFieldsOfAnotherRinkNeedTheRight)
{
    std::string log = root->path() + "/rink.txt";
    session->configuration->setString(log.c_str(), "perslog");
    accessRights[52] = false;
    LogicPersonFind* page = openFind();
    ASSERT_NE(page, nullptr);
    search("Honderd");
    EXPECT_EQ(detail(), "HA12346\nAnna van Honderd%\n\n Hoorn\n, \n0");
    logButton()->click();
    search("o'brien");   // of the own rink
    logButton()->click();
    accessRights[52] = true;
    search("Honderd");
    EXPECT_EQ(detail(), "HA12346\nAnna van Honderd%\nDijk 2\n1620 XX Hoorn\n0229, anna@example.org\n0");
    EXPECT_EQ(tovotest::readFile(log), "HA12346,Anna,van,Honderd%,,,Hoorn,0,,,\r\n"
                                       "HA12345,Sean,,O'Brien,Main Street 1,1234 AB,Dublin,7,0123,06123,sean@example.org\r\n");
}

} // namespace
