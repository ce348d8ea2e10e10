/*
 * Checks how TovoCoreIni reads the connection settings from the program's ini file and writes them
 * back. A TempRoot comes first in each test, since the ini path, the default socket and the files
 * written all lie below it. The reading tests write an ini text by hand and compare the settings
 * that read() fills in. The writing tests go the other way, looking at the file's text and mode,
 * then reading it back to compare with what was written.
 */
#include "db/TovoCoreIni.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

using tovotest::readFile;
using tovotest::writeFile;

namespace {

// Gives the permission bits alone, without the file type. A file that cannot be looked up gives 0,
// which never equals the expected 0600, so a missing file fails the check too.
unsigned fileMode(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

} // namespace

TEST(TovoCoreIni, LiesBesideTheProgram)
{
    tovotest::TempRoot root;
    EXPECT_EQ(TovoCoreIni::path(), root.path() + "/bin/TovoCore.ini");
}

TEST(TovoCoreIni, MissingFileGivesDefaultsWithTheOwnSocket)
{
    tovotest::TempRoot root;
    TovoConnectionSettings s;
    // Two fields get stale values first, to show that read() resets settings the file does not
    // name instead of leaving them as they were.
    std::strcpy(s.host, "left over");
    s.localInfile = true;
    TovoCoreIni::read(s);
    EXPECT_STREQ(s.host, "");
    EXPECT_STREQ(s.database, "db_tovo");
    EXPECT_STREQ(s.user, "root");
    EXPECT_STREQ(s.password, "");
    EXPECT_EQ(s.port, 3306);
    // An empty host counts as this PC, so the socket is filled in with the default below the root.
    EXPECT_EQ(std::string(s.socket), root.path() + "/mysql/mysqld.sock");
    EXPECT_STREQ(s.serverProgram, "");
    EXPECT_FALSE(s.localInfile);
}

TEST(TovoCoreIni, ReadsConnectionSectionAndCutsAtTheFieldLimits)
{
    tovotest::TempRoot root;
    std::string longName(300, 'd');
    std::string longUser(100, 'u');
    // The text varies what a hand-edited file may vary: the case of the section and key names,
    // blanks round the equals sign and CRLF line ends, which must not end up in the values. The
    // Server of the section before it must not be taken.
    writeFile(TovoCoreIni::path(), "[other]\r\nServer=wrong\r\n[CONNECTION]\r\nserver = dbhost\r\nDatabase=" +
                                       longName + "\r\nUserID=" + longUser +
                                       "\r\nPassword=p w\r\nPort=3310\r\nServerProgram=/opt/mariadbd\r\n");
    TovoConnectionSettings s;
    TovoCoreIni::read(s);
    EXPECT_STREQ(s.host, "dbhost");
    // Values that are too long are cut, not refused: 300 characters become 199 and, for the user,
    // 100 become 79, which leaves room for the closing zero.
    EXPECT_EQ(std::string(s.database), longName.substr(0, 199));
    EXPECT_EQ(std::string(s.user), longUser.substr(0, 79));
    EXPECT_STREQ(s.password, "p w");
    EXPECT_EQ(s.port, 3310);
    EXPECT_STREQ(s.socket, "");   // a remote host has no socket by default
    EXPECT_STREQ(s.serverProgram, "/opt/mariadbd");
}

TEST(TovoCoreIni, BadPortFallsBackAndLocalHostKeepsGivenSocket)
{
    tovotest::TempRoot root;
    // No number, 0, a number above 65535 and a negative one all give 3306. The last case shows
    // that a usable port is taken as it stands.
    struct Case { const char* port; int expected; } cases[] = {
        {"abc", 3306}, {"0", 3306}, {"70000", 3306}, {"-5", 3306}, {"3307", 3307},
    };
    for (const Case& c : cases) {
        writeFile(TovoCoreIni::path(), std::string("[Connection]\nServer=LOCALHOST\nSocket=/run/x.sock\nPort=") +
                                           c.port + "\n");
        TovoConnectionSettings s;
        TovoCoreIni::read(s);
        EXPECT_EQ(s.port, c.expected) << c.port;
        EXPECT_STREQ(s.socket, "/run/x.sock");
    }
}

TEST(TovoCoreIni, WritesOwnerOnlyAndReadsBackTheSame)
{
    tovotest::TempRoot root;
    // The section is written anew; the file's other sections stay as they are.
    writeFile(TovoCoreIni::path(), "[connection]\nServer=old\nTLS=off\n\n[Accounts]\nInitialUser=boss\n");
    // The mode is opened up first, so that the 0600 found after the write can only come from
    // write() itself and not from the old file.
    chmod(TovoCoreIni::path().c_str(), 0644);

    TovoConnectionSettings s;
    std::strcpy(s.host, "localhost");
    std::strcpy(s.database, "db_tovo");
    std::strcpy(s.user, "tovo");
    // The blanks at both ends and the quotes are part of the password. A reader that trims blanks
    // or strips quotes would lose them, so the stored form has to protect them for the comparison
    // below to hold.
    std::strcpy(s.password, " \"quoted\" pass ");
    s.port = 3307;
    std::strcpy(s.socket, (root.path() + "/mysql/mysqld.sock").c_str());
    std::strcpy(s.serverProgram, "/usr/sbin/mariadbd");
    s.tls = TovoTlsMode::Required;
    std::strcpy(s.tlsCAFile, "/etc/federation/ca.pem");
    // Starting from -1 shows that write() sets err to 0 on success. Its return value is true on
    // failure.
    int err = -1;
    ASSERT_FALSE(TovoCoreIni::write(s, err));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(fileMode(TovoCoreIni::path()), 0600u);

    std::string text = readFile(TovoCoreIni::path());
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix. The section keeps its place, and its name is now written with a capital.
    EXPECT_EQ(text.rfind("[Connection]\n", 0), 0u) << text;
    EXPECT_EQ(text.find("Socket="), std::string::npos);   // the own socket is the default
    EXPECT_EQ(text.find("old"), std::string::npos) << text;
    EXPECT_NE(text.find("\n[Accounts]\nInitialUser=boss\n"), std::string::npos) << text;

    TovoConnectionSettings back;
    TovoCoreIni::read(back);
    EXPECT_STREQ(back.host, s.host);
    EXPECT_STREQ(back.database, s.database);
    EXPECT_STREQ(back.user, s.user);
    EXPECT_STREQ(back.password, s.password);
    EXPECT_EQ(back.port, 3307);
    // The socket was not written, yet it comes back the same, because read() works out the default
    // again for localhost.
    EXPECT_STREQ(back.socket, s.socket);
    EXPECT_STREQ(back.serverProgram, s.serverProgram);
    EXPECT_EQ(back.tls, TovoTlsMode::Required);
    EXPECT_STREQ(back.tlsCAFile, s.tlsCAFile);
}

// TLS by name; a value that names no mode counts as required, so that a mistyped setting never
// weakens the connection. The default follows the host: off for this PC, preferred otherwise.
TEST(TovoCoreIni, TlsModesByNameAndTheirDefault)
{
    tovotest::TempRoot root;
    struct Case {
        const char* lines;
        // The first is what read() puts into the settings, the second what tovoTlsMode() makes of
        // it together with the host. A remote server without a TLS line reads as Default and is
        // used as Preferred.
        TovoTlsMode read, used;
    } cases[] = {
        {"Server=db.example.org\n", TovoTlsMode::Default, TovoTlsMode::Preferred},
        {"", TovoTlsMode::Default, TovoTlsMode::Off},
        {"Server=db.example.org\nTLS=OFF\n", TovoTlsMode::Off, TovoTlsMode::Off},
        {"Server=db.example.org\nTLS=preferred\n", TovoTlsMode::Preferred, TovoTlsMode::Preferred},
        {"TLS=Required\n", TovoTlsMode::Required, TovoTlsMode::Required},
        {"Server=db.example.org\nTLS=requierd\n", TovoTlsMode::Required, TovoTlsMode::Required},
        {"Server=db.example.org\nTLS=\n", TovoTlsMode::Default, TovoTlsMode::Preferred},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        writeFile(TovoCoreIni::path(), std::string("[Connection]\n") + c.lines);
        TovoConnectionSettings s;
        TovoCoreIni::read(s);
        EXPECT_EQ(s.tls, c.read);
        EXPECT_EQ(tovoTlsMode(s), c.used);
    }
}

TEST(TovoCoreIni, RefusedWriteLeavesTheOldFileWhole)
{
    tovotest::TempRoot root;
    writeFile(TovoCoreIni::path(), "[Connection]\nServer=keep\n");
    TovoConnectionSettings s;
    // A line break inside a value would start a new line in the ini file, so write() refuses it
    // and must do so before the old file is touched.
    std::strcpy(s.password, "two\nlines");
    int err = 0;
    EXPECT_TRUE(TovoCoreIni::write(s, err));
    EXPECT_EQ(err, 14);
    EXPECT_EQ(readFile(TovoCoreIni::path()), "[Connection]\nServer=keep\n");

    // With a password that can be stored, the folder that does not exist is the only reason left
    // to fail. It gives the same error number.
    std::strcpy(s.password, "fine");
    err = 0;
    EXPECT_TRUE(TovoCoreIni::write(root.path() + "/no/such/folder/TovoCore.ini", s, err));
    EXPECT_EQ(err, 14);
}
