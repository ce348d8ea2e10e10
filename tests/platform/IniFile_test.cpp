/*
 * Checks the ini reader on a file that is missing and on one written to a temporary directory.
 * After load(), lookups go by section and key, and whatever is not found answers with the caller's
 * default. One table drives the string lookups; the integer and caller's-buffer forms follow on
 * the same loaded object.
 */
#include "platform/IniFile.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using platform::IniFile;
using tovotest::TempDir;

TEST(IniFile, MissingFileAnswersDefaults)
{
    IniFile ini;
    // A failed load leaves the object usable: the lookups below still answer.
    EXPECT_FALSE(ini.load("/nonexistent/TovoCore.ini"));
    EXPECT_EQ(ini.readString("Connection", "Database", "db_tovo", 200), "db_tovo");
    EXPECT_EQ(ini.readInt("Connection", "Port", 3306), 3306);
}

TEST(IniFile, ReadsValuesTable)
{
    TempDir dir;
    // Server stands in two sections and twice in one of them, so the table also shows that the
    // first entry of the right section wins.
    tovotest::writeFile(dir.file("a.ini"),
                        "; comment\r\n"
                        "[Other]\r\n"
                        "Server=elsewhere\r\n"
                        "[connection]\r\n"
                        "  Server =  db.example  \r\n"
                        "USERID=skater\r\n"
                        "Password=\r\n"
                        "Quoted=\"with blanks \"\r\n"
                        "Port=3307\r\n"
                        "Long=" + std::string(300, 'x') + "\r\n"
                        "Server=second\r\n"
                        "[Last]\n"
                        "NoNewline=end");
    IniFile ini;
    ASSERT_TRUE(ini.load(dir.file("a.ini")));
    struct Case {
        const char* section;
        const char* key;
        const char* def;
        // Counts the terminating null: 200 leaves room for 199 characters, and 3 cuts "db.example"
        // to "db".
        size_t size;
        std::string expected;
    } cases[] = {
        {"Connection", "Server", "", 200, "db.example"},       // section and key without case, blanks trimmed
        {"Connection", "UserID", "root", 80, "skater"},
        {"Connection", "Password", "pw", 80, ""},               // present but empty: not the default
        {"Connection", "Database", "db_tovo", 200, "db_tovo"}, // missing key
        {"Nowhere", "Server", "dflt", 200, "dflt"},             // missing section
        {"Connection", "Quoted", "", 80, "with blanks "},
        {"Connection", "Long", "", 200, std::string(199, 'x')}, // cut to the buffer
        {"Connection", "Server", "", 3, "db"},
        {"Other", "Server", "", 200, "elsewhere"},
        {"Last", "NoNewline", "", 80, "end"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.readString(c.section, c.key, c.def, c.size), c.expected) << c.section << "/" << c.key;

    EXPECT_EQ(ini.readInt("Connection", "Port", 3306), 3307);
    // The value "skater" is no number, so the default 5 comes back.
    EXPECT_EQ(ini.readInt("Connection", "UserID", 5), 5);

    // Four bytes hold three characters and the null.
    char buf[4];
    ini.readString("Connection", "Server", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "db.");
}
