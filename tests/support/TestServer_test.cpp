// The private server of the test run, reached through the MySQL C API itself: texts are
// Windows-1252 bytes end to end, so every byte from 0x80 to 0xFF comes back as it went in.
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <string>

TEST(TestServer, HighBytesComeBackUnchanged)
{
    tovotest::TestDatabase db("latin1");
    db.exec("CREATE TABLE bytes (id INT PRIMARY KEY, txt VARCHAR(200)) CHARACTER SET latin1");
    std::string high;
    for (int b = 0x80; b <= 0xFF; ++b) high += char(b);
    std::string escaped(high.size() * 2 + 1, '\0');
    escaped.resize(mysql_real_escape_string(db.raw(), escaped.data(), high.data(), high.size()));
    db.exec("INSERT INTO bytes VALUES (1, '" + escaped + "')");

    ASSERT_EQ(mysql_query(db.raw(), "SELECT txt, LENGTH(txt), @@character_set_server FROM bytes"), 0);
    MYSQL_RES* result = mysql_store_result(db.raw());
    ASSERT_NE(result, nullptr);
    MYSQL_ROW row = mysql_fetch_row(result);
    ASSERT_NE(row, nullptr);
    unsigned long* lengths = mysql_fetch_lengths(result);
    EXPECT_EQ(std::string(row[0], lengths[0]), high);
    EXPECT_STREQ(row[1], "128");   // stored as single bytes, not converted
    EXPECT_STREQ(row[2], "latin1");
    mysql_free_result(result);
}
