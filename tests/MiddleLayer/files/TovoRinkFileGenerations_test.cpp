// The synchronisation generations are the central office's alone. HV's new skater sent with a
// generation near the column's end comes in as a change of the central office, which numbers
// it with its own next file: over six rounds its generations stay its own, and both rinks take
// every file it writes (a change of the central office reaching both each round). Where the
// columns end, the central office stops with a clear error instead of wrapping: it writes no
// file past its last generation, and a change that would pass a row's sync age over the end of
// its column is refused, the age never clipped.
#include "RinkFileTestSupport.h"

#include "db/TovoConfig.h"
#include "files/TovoAdminProcessControl.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <unistd.h>

using namespace rinkfiletest;

namespace {

class TovoRinkFileGenerationsTest : public RinkFileTest {
protected:
    // The generation the central office's file names beside its time.
    static std::string generationOf(const std::string& file)
    {
        const Rows text = lines(content(file));
        const int at = find(text, "\x1b" "TIMESTAMP\t");
        if (at < 0) return "";
        Rows fields = split(text[size_t(at)].substr(0, text[size_t(at)].size() - 1));
        return fields.size() > 2 ? fields[2] : "";
    }
    std::string highestGeneration()
    {
        return central.db.scalar("SELECT GREATEST((SELECT MAX(prsSyncGeneration) FROM tblpersons), (SELECT "
                                 "MAX(sstSyncGeneration) FROM tblseasontimes), (SELECT MAX(usrSyncGeneration) FROM "
                                 "tblusers), (SELECT IFNULL(MAX(recSyncGeneration), 0) FROM tblallrecordtimes))");
    }
};

} // namespace

TEST_F(TovoRinkFileGenerationsTest, ARinksRowBringsNoGenerationAndBothRinksTakeEveryCentralFileForSixRounds)
{
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE("round " + std::to_string(i));
        Round round = nextRound();
        round.file.change(round.file.section(TBL_PERSONS, round.competition), round.skater,
                          {{"prsSyncGeneration", "2147483645"}});
        writeContainer(path("crafted.tovo"), round.file.text());
        importAtCentral(path("crafted.tovo"));
        ASSERT_EQ(central.db.scalar("SELECT prsSyncGeneration FROM tblpersons WHERE prsID = " + round.skater), "0");

        // A change of the central office, and its files to both rinks.
        changeClass(central, visitor, 10 + i);
        for (Node* node : {&rink, &dh}) {
            const std::string file = exportFile(*central.control, path("toRink.tovo"), DATAEXPORT_DELTA,
                                                node == &rink ? RINK : DH);
            EXPECT_LE(std::stoll(generationOf(file)), 2 * i + 1);
            int err = -1;
            std::string name = file;
            ASSERT_FALSE(node->admin().importSyncData(name.data(), err, nullptr)) << err << importLog();
            EXPECT_EQ(err, 0);
            EXPECT_EQ(node->db.scalar("SELECT prsLBClass FROM tblpersons WHERE prsID = " + visitor),
                      std::to_string(10 + i));
        }
    }
    EXPECT_LE(std::stoll(highestGeneration()), 13);
}

TEST_F(TovoRinkFileGenerationsTest, AtTheEndOfTheirColumnsGenerationsAndAgesStopWithAClearError)
{
    // The last generation the column holds is written and taken; none follows it.
    TovoConfig(central.control->clientSession).setInt(INT_MAX - 1, "SyncGeneration");
    changeClass(central, visitor, 3);
    const std::string last = exportFile(*central.control, path("last.tovo"), DATAEXPORT_DELTA, RINK);
    EXPECT_EQ(generationOf(last), std::to_string(INT_MAX));
    int err = -1;
    std::string name = last;
    ASSERT_FALSE(rink.admin().importSyncData(name.data(), err, nullptr)) << err << importLog();
    EXPECT_EQ(rink.db.scalar("SELECT prsLBClass FROM tblpersons WHERE prsID = " + visitor), "3");
    name = path("past.tovo");
    std::string target = DH;
    EXPECT_TRUE(central.admin().exportGlobalData(name.data(), err, DATAEXPORT_DELTA, false, target.data()));
    EXPECT_EQ(err, TOVO_ERR_GENERATIONS_USED_UP);
    EXPECT_NE(::access(name.c_str(), F_OK), 0);
    const std::string library = tovotest::readFile(root.path() + "/logs/TovoCore.log");
    EXPECT_NE(library.find("not written: the synchronisation generations end at 2147483647"), std::string::npos)
        << library;

    // A change fits exactly up to the end of the sync age's column, and none past it.
    central.db.exec("UPDATE tblpersons SET prsSyncAge = 2147482647 WHERE prsID = " + visitor);
    changeClass(central, visitor, 4);
    EXPECT_EQ(central.db.scalar("SELECT prsSyncAge FROM tblpersons WHERE prsID = " + visitor), "2147483647");
    PersonDataRec rec{};
    std::string handle = visitor;
    ASSERT_FALSE(central.control->person->getRecordFromHandle(&rec, handle.data(), 2, err)) << err;
    rec.prsLBClass = 5;
    EXPECT_TRUE(central.control->person->modifyRecord(handle.data(), &rec, 0, err));
    EXPECT_EQ(err, 5);
    EXPECT_EQ(central.db.scalar("SELECT CONCAT(prsSyncAge, '/', prsLBClass) FROM tblpersons WHERE prsID = " + visitor),
              "2147483647/4");
    EXPECT_NE(tovotest::readFile(root.path() + "/logs/TovoCore.log").find("out of range in '`"), std::string::npos);
}
