// Keys that no node makes. Rink HV sends users (a second "admin" among them, and one with a
// wrong checksum), provisional skaters and season times under keys at 2^63 - 1, 2^63 and
// 2^64 - 1: each row is refused with its line and marked, none is stored; a key beyond the
// column stops the file at its load. The central office's administrator still logs in, as
// HV's does after the central office's next file. A
// user row under such a key that a table holds already (let in by an older release) is named
// by the check at login and left out of it: the other users still log in.
#include "RinkFileTestSupport.h"

#include "db/TovoKernel.h"
#include "db/TovoUserSessionControl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace rinkfiletest;

namespace {

using TovoRinkFileKeysTest = RinkFileTest;
using TovoStoredKeysTest = ExchangeTest;

// A fresh login as the administrator at the node: 0, or its error code.
int adminLogin(Node& node)
{
    TovoSessionControl next(TOVOSESSION_OWNER(0), TOVO_MIDDLELAYER_VERSION);
    std::snprintf(next.programDirectory, sizeof next.programDirectory, "%s/", node.dir.c_str());
    bool rights[256];
    int err = -1;
    const bool failed = next.startClientSession(err, "admin", "admin", rights);
    next.stopClientSession();
    return failed ? (err != 0 ? err : -1) : 0;
}

std::string libraryLog(const tovotest::TempRoot& root) { return tovotest::readFile(root.path() + "/logs/TovoCore.log"); }

// How many rows of the table stand under the key.
std::string rowsUnder(Node& node, const char* table, const char* key, const std::string& id)
{
    return node.db.scalar(std::string("SELECT COUNT(*) FROM ") + table + " WHERE " + key + " = " + id);
}

// A user row of HV's in the columns of the file's users section.
std::string userRow(const Stream& file, size_t section, const std::string& id, const std::string& name,
                    bool rightChecksum)
{
    const Rows columns = split(file.lines[section + 1]);
    const char* password = "$y$j9T$abcdefghijklmnopqrstu$abcdefghijklmnopqrstuvwxyz0123456789ABCDE";
    const int checksum = TovoUserSessionControl::calcTovoChecksum(name.c_str(), password, "Clerk", 150);
    return changedRow(columns, Rows(columns.size()),
                      {{"usrID", id},
                       {"usrName", name},
                       {"usrRink", RINK},
                       {"usrPasswrd", password},
                       {"usrFullname", "Clerk"},
                       {"usrClass", "150"},
                       {"usrChecksum", std::to_string(rightChecksum ? checksum : checksum + 1)},
                       {"usrDeleted", "0"},
                       {"usrSyncAge", "10"},
                       {"usrSyncGeneration", "0"}});
}

} // namespace

TEST_F(TovoRinkFileKeysTest, RowsUnderKeysThatNoNodeMakesAreRefusedAndEveryoneStillLogsIn)
{
    struct Key {
        const char* text;
        const char* user;
        bool rightChecksum;
        bool loads;   // false: beyond the column, which the load refuses with the whole file
    };
    const Key keys[] = {{"9223372036854775807", "hvclerk1", true, true},
                        {"9223372036854775808", "admin", true, true},
                        {"18446744073709551615", "hvclerk2", false, true},
                        {"18446744073709551616", "admin", true, false}};
    const std::string head = std::string("Not taken over from ice rink ") + RINK + ": ";
    const std::string notMade = ", its record ID was not made by that ice rink \n";
    int number = 90600;
    for (const Key& key : keys) {
        SCOPED_TRACE(key.text);
        Round r = nextRound();
        const size_t users = r.file.section(TBL_USERS);
        r.file.add(users, userRow(r.file, users, key.text, key.user, key.rightChecksum));
        const std::string provisional = "ZZ" + std::to_string(++number);
        const size_t skaters = r.file.section(TBL_PERSONS, r.competition);
        r.file.add(skaters, r.file.row(skaters, r.skater, {{"prsID", key.text}, {"prsNatRefNr", provisional}}));
        const size_t times = r.file.section(TBL_SEASONTIMES);
        const std::string time = split(r.file.lines.at(times + 2))[0];
        r.file.add(times, r.file.row(times, time, {{"sstID", key.text}, {"sstPersonID", skater}}));
        writeContainer(path("keyed.tovo"), r.file.text());

        if (key.loads) {
            const std::string log = importAtCentral(path("keyed.tovo"));
            for (const std::string& line : {head + "user " + key.text + " (" + key.user + ")" + notMade,
                                            head + "person " + key.text + " (" + provisional + ")" + notMade,
                                            head + "season time " + key.text + " (" + skater + ")" + notMade})
                EXPECT_NE(log.find(line), std::string::npos) << line << log;
            // The rest of the file comes in.
            EXPECT_EQ(central.db.scalar("SELECT cmpDone FROM tbllbcompetitions WHERE cmpID = " + r.competition), "2");
        } else {
            int err = -1;
            std::string file = path("keyed.tovo");
            EXPECT_TRUE(central.admin().importSyncData(file.data(), err, nullptr));
            EXPECT_EQ(err, 16);
        }
        EXPECT_EQ(central.db.scalar("SELECT COUNT(*) FROM tblusers WHERE usrID >> 32 >= 33554432"), "0");
        EXPECT_EQ(central.db.scalar("SELECT COUNT(*) FROM tblpersons WHERE prsID >> 32 >= 33554432"), "0");
        EXPECT_EQ(central.db.scalar("SELECT COUNT(*) FROM tblseasontimes WHERE sstID >> 32 >= 33554432"), "0");
        EXPECT_EQ(adminLogin(central), 0) << libraryLog(root);
    }
    fullToRink();
    EXPECT_EQ(adminLogin(rink), 0) << libraryLog(root);
}

TEST_F(TovoStoredKeysTest, AUserRowUnderAKeyThatNoNodeMakesIsNamedAtLoginAndLeftOutOfTheCheck)
{
    // A second administrator under 2^64 - 1, with a checksum that matches its row, and the
    // kernel's checksum of the table with it, as an import of an older release left them.
    const std::string stored = central.db.scalar("SELECT usrPasswrd FROM tblusers WHERE usrName = 'admin'");
    const std::string key = "18446744073709551615";
    central.db.exec("INSERT INTO tblusers (usrID, usrName, usrRink, usrPasswrd, usrFullname, usrClass, usrChecksum, "
                    "usrDeleted, usrSyncAge, usrSyncGeneration) VALUES (" + key + ", 'admin', 0, '" + stored +
                    "', 'Second', 1, " +
                    std::to_string(TovoUserSessionControl::calcTovoChecksum("admin", stored.c_str(), "Second", 1)) +
                    ", 0, 1000, 0)");
    ASSERT_FALSE(updateUserChecksums(central.control->clientSession, nullptr, central.control->users));

    EXPECT_EQ(adminLogin(central), 0) << libraryLog(root);
    const std::string line = "User " + key + " (admin) cannot be read: its key is no record ID, left out of the check.";
    EXPECT_NE(libraryLog(root).find(line), std::string::npos) << libraryLog(root);
    EXPECT_EQ(rowsUnder(central, "tblusers", "usrID", key), "1");
    // The central office's users go to the rinks whole: HV holds the row too, and logs in.
    fullToRink();
    EXPECT_EQ(rowsUnder(rink, "tblusers", "usrID", key), "1");
    EXPECT_EQ(adminLogin(rink), 0) << libraryLog(root);
}
