// Data files between a central database and an ice-rink database on the test server: the
// central database's FULL and LITEHOME files to the rink, the rink's DELTA file back, the
// export's framing, and the first-failure rule of the import.
#include "ExchangeTestSupport.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>

using namespace exchangetest;

namespace {

class TovoDataExchangeTest : public ExchangeTest {};

} // namespace

TEST_F(TovoDataExchangeTest, FullFileFromCentralBringsMasterDataAndPersonsToTheRink)
{
    int err = -1;
    std::string file = path("full.tovo");
    ASSERT_FALSE(central.admin().exportGlobalData(file.data(), err, DATAEXPORT_FULL, false, nullptr)) << err;
    std::string text = content(file);
    auto parts = lines(text);
    ASSERT_GE(parts.size(), 6u);
    EXPECT_EQ(parts[0], "\x1bSOURCE\t0\tPRIMARY\t2026\t1\t2\n");
    EXPECT_EQ(parts[1], "\x1bTARGET\tALL\n");
    // The time, and the file's generation (the first: 1).
    ASSERT_EQ(parts[2].substr(0, 11), "\x1bTIMESTAMP\t");
    const std::string stamp = parts[2].substr(11, parts[2].find('\t', 11) - 11);
    EXPECT_EQ(parts[2].substr(11 + stamp.size()), "\t1\n");
    // No MAXGEN from the central database; what it holds of the node and the home country.
    EXPECT_EQ(parts[3], "\x1bGLOBALDATA\tFULL\tNODE 5 0\tHOME NED\n");
    EXPECT_EQ(parts.back(), "\x1b" "ENDFILE\n");
    EXPECT_NE(find(parts, "\x1bTABLE\t1179648\tDELTA\t0"), -1);
    EXPECT_NE(find(parts, "\x1bTABLE\t1114112"), -1);   // nodes, with the master data
    // The central installation record keeps its own (empty) rink.
    EXPECT_STREQ(central.control->getDB()->ownIcerinkID, "");
    // The local changes were stamped with the next generation before they were written.
    EXPECT_EQ(central.db.scalar("SELECT prsSyncGeneration FROM tblpersons WHERE prsID = " + skater), "1");

    TovoInstanceInfoStruct source{};
    rink.admin().setMonitorFunc(monitor);
    ASSERT_FALSE(rink.admin().importSyncData(file.data(), err, &source)) << err << importLog();
    EXPECT_EQ(err, 0);
    EXPECT_STREQ(source.ownIcerinkID, "PRIMARY");
    EXPECT_EQ(source.dbRole, DBROLE_CENTRAL);
    EXPECT_EQ(rink.db.scalar("SELECT irkIcerinkCode FROM tblicerinks WHERE irkID = 500"), "HV");
    EXPECT_EQ(rink.db.scalar("SELECT areAreaName FROM tblareas"), "Friesland");
    EXPECT_EQ(rink.db.scalar("SELECT nodNr FROM tblnodes"), "5");
    EXPECT_EQ(rink.db.scalar("SELECT prsFirstName FROM tblpersons WHERE prsID = " + skater), "Sven");
    EXPECT_EQ(rink.db.scalar("SELECT cfgValue FROM tblconfig WHERE cfgKey = 'LatestImportDate'"), stamp);
    std::string log = importLog();
    EXPECT_NE(log.find("Source icerink=PRIMARY, nodenr=1, dbrole=2, season=2026\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Monitor Buffer: table tblpersons(DELTA)(0) \n"), std::string::npos);
    EXPECT_NE(log.find("Current table to be handled. (Merged, Duplicated) tblpersons\n"), std::string::npos);
    EXPECT_NE(std::find(monitored.begin(), monitored.end(), "table tblpersons(DELTA)(0)"), monitored.end());

    // LITEHOME: the master data again, with the rink's handle on the season-time words.
    ASSERT_FALSE(central.admin().exportGlobalData(file.data(), err, DATAEXPORT_LITEHOME, false, nullptr)) << err;
    EXPECT_NE(content(file).find("\x1bGLOBALDATA\tLITEHOME\t"), std::string::npos);
    EXPECT_FALSE(rink.admin().importSyncData(file.data(), err, nullptr)) << err << importLog();
}

TEST_F(TovoDataExchangeTest, TheGenerationIsStampedOnEveryTableOrOnNone)
{
    // A season time of generation 0 whose stamp the server refuses: the export fails and the
    // person stamped before it keeps generation 0.
    central.db.exec("INSERT INTO tblseasontimes (sstID, sstPersonID, sstDistance, sstFinalTime) VALUES (901, " + skater +
                    ", 500, 40000)");
    central.db.exec("CREATE TRIGGER refuse_stamp BEFORE UPDATE ON tblseasontimes FOR EACH ROW SIGNAL SQLSTATE '45000' "
                    "SET MESSAGE_TEXT = 'refused'");
    int err = -1;
    std::string file = path("full.tovo");
    EXPECT_TRUE(central.admin().exportGlobalData(file.data(), err, DATAEXPORT_FULL, false, nullptr));
    EXPECT_NE(err, 0);
    EXPECT_EQ(central.db.scalar("SELECT prsSyncGeneration FROM tblpersons WHERE prsID = " + skater), "0");
    central.db.exec("DROP TRIGGER refuse_stamp");
    ASSERT_FALSE(central.admin().exportGlobalData(file.data(), err, DATAEXPORT_FULL, false, nullptr)) << err;
    EXPECT_EQ(central.db.scalar("SELECT prsSyncGeneration FROM tblpersons WHERE prsID = " + skater), "1");
    EXPECT_EQ(central.db.scalar("SELECT sstSyncGeneration FROM tblseasontimes WHERE sstID = 901"), "1");
}

TEST_F(TovoDataExchangeTest, DeltaFileFromTheRinkUpdatesTheCentralDatabase)
{
    fullToRink();
    // The rink changes its skater's class; the change travels with its next DELTA file.
    PersonDataRec rec{};
    int err = -1;
    ASSERT_FALSE(rink.control->person->getRecordFromHandle(&rec, skater.data(), 2, err));
    rec.prsLBClass = 7;
    ASSERT_FALSE(rink.control->person->modifyRecord(skater.data(), &rec, 0, err)) << err;

    std::string file = path("fromHV.tovo");
    char target[] = "500";
    EXPECT_TRUE(rink.admin().exportGlobalData(file.data(), err, DATAEXPORT_DELTA, false, target));
    EXPECT_FALSE(tovotest::exists(file));   // a rink sends only to the central database
    ASSERT_FALSE(rink.admin().exportGlobalData(file.data(), err, DATAEXPORT_DELTA, false, nullptr)) << err;
    auto parts = lines(content(file));
    EXPECT_EQ(parts[0], "\x1bSOURCE\t0\t500\t2026\t5\t1\n");
    EXPECT_EQ(parts[1], "\x1bTARGET\tPRIMARY\n");
    EXPECT_EQ(parts[3].substr(0, 8), "\x1bMAXGEN\t");
    EXPECT_EQ(find(parts, "\x1bTABLE\t65536"), -1);   // no master data from a rink
    EXPECT_NE(find(parts, "\x1bTABLE\t1179648\tMODIFIED\t500"), -1);

    int before = std::stoi(central.db.scalar("SELECT nodLastImport FROM tblnodes"));
    ASSERT_FALSE(central.admin().importSyncData(file.data(), err, nullptr)) << err << importLog();
    EXPECT_EQ(central.db.scalar("SELECT prsLBClass FROM tblpersons WHERE prsID = " + skater), "7");
    EXPECT_EQ(central.db.scalar("SELECT nodMaxGeneration FROM tblnodes"), parts[3].substr(8, parts[3].size() - 9));
    EXPECT_GT(std::stoi(central.db.scalar("SELECT nodLastImport FROM tblnodes")), before);
    EXPECT_NE(central.db.scalar("SELECT cfgValue FROM tblconfig WHERE cfgKey = 'LatestImportDate'"), "");

    // The central DELTA to the rink starts after the generation the rink reported.
    ASSERT_FALSE(central.admin().exportGlobalData(file.data(), err, DATAEXPORT_DELTA, false, target)) << err;
    parts = lines(content(file));
    EXPECT_EQ(parts[1], "\x1bTARGET\t500\n");
    EXPECT_NE(find(parts, "\x1bTABLE\t1179648\tDELTA\t"), -1);
    EXPECT_FALSE(rink.admin().importSyncData(file.data(), err, nullptr)) << err << importLog();
    // Without a target the central database sends no DELTA.
    EXPECT_TRUE(central.admin().exportGlobalData(file.data(), err, DATAEXPORT_DELTA, false, nullptr));
}

TEST_F(TovoDataExchangeTest, ExportFramingTemporaryNameAndFailures)
{
    int err = -1;
    // Without extension the temporary name is the target and ".~$$"; the old file is replaced.
    std::string plain = path("plainfile");
    tovotest::writeFile(plain, "old");
    ASSERT_FALSE(central.admin().exportGlobalData(plain.data(), err, DATAEXPORT_FULL, false, nullptr));
    EXPECT_NE(content(plain).find("\x1b" "ENDFILE\n"), std::string::npos);
    EXPECT_FALSE(tovotest::exists(plain + ".~$$"));
    // A target that is the temporary name itself is written in place.
    std::string inPlace = path("direct.~$$");
    tovotest::writeFile(inPlace, "old");
    ASSERT_EQ(::chmod(inPlace.c_str(), 0644), 0);
    ASSERT_FALSE(central.admin().exportGlobalData(inPlace.data(), err, DATAEXPORT_FULL, false, nullptr));
    EXPECT_NE(content(inPlace).find("\x1b" "ENDFILE\n"), std::string::npos);
    // The files carry every user's password hash: their owner's alone, whatever was there.
    for (const std::string& written : {plain, inPlace}) {
        struct stat st;
        ASSERT_EQ(::stat(written.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << written;
    }

    // A section that fails fails the export, and no file is left.
    std::string file = path("broken.tovo");
    tovotest::writeFile(file, "old");
    central.db.exec("ALTER TABLE tblteams RENAME TO tblteams_away");
    EXPECT_TRUE(central.admin().exportGlobalData(file.data(), err, DATAEXPORT_FULL, false, nullptr));
    central.db.exec("ALTER TABLE tblteams_away RENAME TO tblteams");
    EXPECT_FALSE(tovotest::exists(file));
    EXPECT_FALSE(tovotest::exists(path("broken.~$$")));

    // A competition that cannot be written leaves no file either.
    char competition[] = "123";
    EXPECT_TRUE(central.admin().exportCompetitionToFile(competition, file.data(), err));
    EXPECT_FALSE(tovotest::exists(file));
    EXPECT_NE(tovotest::readFile(root.path() + "/logs/TovoCore.log")
                  .find("ERROR: Cannot export competition 123 to file " + file),
              std::string::npos);
    // A folder that cannot be written: err 14.
    std::string nowhere = path("missing/out.tovo");
    EXPECT_TRUE(central.admin().exportGlobalData(nowhere.data(), err, DATAEXPORT_FULL, false, nullptr));
    EXPECT_EQ(err, 14);
    EXPECT_NE(tovotest::readFile(root.path() + "/logs/TovoCore.log")
                  .find("Cannot create temporary file [" + path("missing/out.~$$") + "]: " + std::strerror(ENOENT)),
              std::string::npos);
}

TEST_F(TovoDataExchangeTest, AnExportThatCannotBeWrittenSaysWhyAndLeavesNoFile)
{
    // Record rows of text that does not compress, so that the files are large.
    central.db.exec("INSERT INTO tblallrecordtimes (recID, recDistance, recRecordType, recFinalTime, recRecordHolder) "
                    "SELECT 9000 + seq, 500, 1, 30000 + seq, MD5(seq) FROM seq_1_to_8000");
    const std::string logPath = root.path() + "/logs/TovoCore.log";
    struct Case {
        const char* name;
        std::function<bool(char* file, int& err)> run;
    };
    const Case cases[] = {
        {"full.tovo", [&](char* f, int& e) { return central.admin().exportGlobalData(f, e, DATAEXPORT_FULL, false, nullptr); }},
        {"records.rec", [&](char* f, int& e) { return central.admin().exportRecordsGZ(f, e); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = path(c.name);
        int err = -1;
        ASSERT_FALSE(c.run(file.data(), err)) << err;
        const off_t whole = off_t(tovotest::readFile(file).size());
        tovotest::writeFile(file, "old");

        // The disk holds less than the file needs (the log keeps room for its lines).
        const off_t room = off_t(tovotest::readFile(logPath).size()) + 16384;
        ASSERT_GT(whole, room + 16384);
        struct rlimit before {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
        struct rlimit small = before;
        small.rlim_cur = rlim_t(room);
        auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        bool failed = c.run(file.data(), err);
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldSignal);

        EXPECT_TRUE(failed);
        EXPECT_EQ(err, 14);
        EXPECT_FALSE(tovotest::exists(file));
        std::string temporary = file.substr(0, file.rfind('.')) + ".~$$";
        EXPECT_FALSE(tovotest::exists(temporary));
        EXPECT_NE(tovotest::readFile(logPath).find("ERROR: Cannot write export file [" + file + "]: write error: " +
                                                   std::strerror(EFBIG)),
                  std::string::npos);
    }
}

TEST_F(TovoDataExchangeTest, AFailedMergeDoesNotStopTheImportButFailsItAtTheEnd)
{
    int err = -1;
    std::string file = path("full.tovo");
    ASSERT_FALSE(central.admin().exportGlobalData(file.data(), err, DATAEXPORT_FULL, false, nullptr)) << err;
    // Without the rink's own node the node take-over is refused; the persons after it still
    // come in, the import fails, and the import date is not stored.
    auto parts = lines(content(file));
    int nodes = find(parts, "\x1bTABLE\t1114112");
    ASSERT_NE(nodes, -1);
    parts.erase(parts.begin() + nodes + 2);   // the one node row
    int persons = find(parts, "\x1bTABLE\t1179648");
    std::vector<std::string> section(parts.begin() + persons, parts.begin() + persons + 3);
    parts.erase(parts.begin() + persons, parts.begin() + persons + 3);
    parts.insert(parts.end() - 1, section.begin(), section.end());
    writeContainer(file, joined(parts));

    EXPECT_TRUE(rink.admin().importSyncData(file.data(), err, nullptr));
    EXPECT_NE(err, 0);
    EXPECT_EQ(rink.db.scalar("SELECT prsFirstName FROM tblpersons WHERE prsID = " + skater), "Sven");
    EXPECT_EQ(rink.db.scalar("SELECT COUNT(*) FROM tblconfig WHERE cfgKey = 'LatestImportDate'"), "0");
    EXPECT_NE(importLog().find("Table tblnodes not taken over"), std::string::npos) << importLog();
}

TEST_F(TovoDataExchangeTest, ImportOfAFileWithoutTimeStampGivesZero)
{
    int err = -1;
    std::string file = path("full.tovo");
    ASSERT_FALSE(central.admin().exportGlobalData(file.data(), err, DATAEXPORT_FULL, false, nullptr)) << err;
    auto parts = lines(content(file));
    parts.erase(parts.begin() + find(parts, "\x1bTIMESTAMP"));
    writeContainer(file, joined(parts));
    long stamp = -1;
    EXPECT_FALSE(rink.admin().importData(file.data(), err, FILEEXPORT_SYNCDATA, OVERWRITE_NONE, nullptr, nullptr,
                                         &stamp)) << err << importLog();
    EXPECT_EQ(stamp, 0);
}

TEST_F(TovoDataExchangeTest, TheGlobalDataLineTellsTheRinkWhatTheCentralOfficeHoldsOfItsNode)
{
    // The central office holds rows of the rink's node: a competition and two provisional
    // skaters of the node's range (one merged away); a provisional number of its own range.
    const long long base = (((long long)(SEASON & 31) << 20) | (RINK_NODE << 4) | DBROLE_ICERINK) << 32;
    central.data.add({tovotest::PersonRow(tovotest::Sql(std::to_string(base + 7))).number("ZZ90000").deleted(1),
                      tovotest::PersonRow(tovotest::Sql(std::to_string(base + 9))).number("ZZ90001"),
                      tovotest::PersonRow(tovotest::Sql("7001")).number("ZZ95000")});
    central.db.exec("INSERT INTO tbllbcompetitions (cmpID, cmpCompetitionCode) VALUES (" + std::to_string(base + 40) +
                    ", 'HV1')");
    int err = -1;
    std::string file = path("full.tovo");
    ASSERT_FALSE(central.admin().exportGlobalData(file.data(), err, DATAEXPORT_FULL, false, nullptr)) << err;
    auto parts = lines(content(file));
    const int global = find(parts, "\x1bGLOBALDATA\t");
    ASSERT_NE(global, -1);
    EXPECT_EQ(parts[global], "\x1bGLOBALDATA\tFULL\tNODE 5 " + std::to_string(base + 40) + " 90000-90001\tHOME NED\n");
    auto sequence = [&] { return rink.db.scalar("SELECT krnIDSequenceNr FROM tblkernel"); };
    const std::string before = sequence();

    // As a writer without them wrote it: taken, and nothing of the node changes.
    std::vector<std::string> older = parts;
    older[global] = "\x1bGLOBALDATA\tFULL\n";
    writeContainer(file, joined(older));
    ASSERT_FALSE(rink.admin().importSyncData(file.data(), err, nullptr)) << err << importLog();
    EXPECT_EQ(sequence(), before);
    EXPECT_EQ(rink.db.scalar("SELECT COUNT(*) FROM tblconfig WHERE cfgKey = 'spentZZ'"), "0");

    // With them, and with fields of a later writer, another node and a broken one (passed over).
    parts[global].insert(parts[global].size() - 1, "\tLATER 1 2\tNODE 6 999 91000-91500\tNODE 5 x");
    writeContainer(file, joined(parts));
    size_t logged = importLog().size();
    ASSERT_FALSE(rink.admin().importSyncData(file.data(), err, nullptr)) << err << importLog();
    EXPECT_NE(importLog().find("Field [NODE 5 x] of GLOBALDATA not understood, passed over \n", logged),
              std::string::npos)
        << importLog();
    EXPECT_EQ(getNewRecordID(rink.control->clientSession), base + 41);
    PersonDataRec rec{};
    EXPECT_FALSE(rink.control->person->initNewDataRec(&rec, err)) << err;
    EXPECT_STREQ(rec.prsNatRefNr, "ZZ90002");
    EXPECT_EQ(rink.db.scalar("SELECT cfgValue FROM tblconfig WHERE cfgKey = 'spentZZ'"), "90000-90001");
}
