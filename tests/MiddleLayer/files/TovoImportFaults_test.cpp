// Broken, damaged and hostile data files: each is refused with its code and its log line, and
// none of them changes a live table. An import killed in the middle of a merge leaves the live tables
// as they were, and the same file imports cleanly afterwards. A central office's file that tells a
// time in the future is refused, and neither it nor an older file stops the central office's next.
#include "ContainerReference.h"
#include "ExchangeTestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace exchangetest;

namespace {

using Lines = std::vector<std::string>;

class TovoImportFaultsTest : public ExchangeTest {
protected:
    // The rink's DELTA file after a FULL file from the central database, and the rink's
    // skater changed so that the file carries a person row.
    void SetUp() override
    {
        ExchangeTest::SetUp();
        fullToRink();
        PersonDataRec rec{};
        int err = -1;
        ASSERT_FALSE(rink.control->person->getRecordFromHandle(&rec, skater.data(), 2, err));
        rec.prsLBClass = 7;
        ASSERT_FALSE(rink.control->person->modifyRecord(skater.data(), &rec, 0, err)) << err;
        delta = path("fromHV.tovo");
        ASSERT_FALSE(rink.admin().exportGlobalData(delta.data(), err, DATAEXPORT_DELTA, false, nullptr)) << err;
        base = lines(content(delta));
        ASSERT_EQ(base[4], "\x1bGLOBALDATA\tDELTA\n");
        ASSERT_NE(find(base, "\x1bTABLE\t1179648"), -1);
    }

    std::string delta;
    Lines base;
};

struct Case {
    const char* name;
    std::function<void(Lines&)> craft;
    int code;
    const char* logged;
    FILEEXPORT_TYPES kind = FILEEXPORT_SYNCDATA;
};

const char* ESC_COMPETITION = "\x1b" "COMPETITION";
const char* ESC_COMPETITIONS_ARCHIVED = "\x1b" "COMPETITIONS_ARCHIVED\n";
const char* ESC_ENDCOMPETITION = "\x1b" "ENDCOMPETITION";
const char* ESC_ALLRECORDS = "\x1b" "ALLRECORDS\n";

void insertAt(Lines& l, int at, std::initializer_list<std::string> add) { l.insert(l.begin() + at, add); }
int personColumns(Lines& l) { return find(l, "\x1bTABLE\t1179648") + 1; }

} // namespace

TEST_F(TovoImportFaultsTest, CraftedFilesAreRefusedBeforeAnyLiveTableChanges)
{
    const Case cases[] = {
        {"unknown tag", [](Lines& l) { insertAt(l, 5, {"\x1bWHATEVER\n"}); }, 16, "Unknown TAG in file: WHATEVER, aborting"},
        {"no ENDFILE", [](Lines& l) { l.pop_back(); }, 16, "ERROR: Unexpected end of import file. \n"},
        {"bad column", [](Lines& l) { l[personColumns(l)] = "prsID\tprsBogus\n"; }, 16,
         "Syntax error in table format for [tblpersons]: unknown column [prsBogus]. \nPerhaps user modified this table?\n"},
        {"column as SQL", [](Lines& l) { l[personColumns(l)] = "prsID`) SET @a=1; --\n"; }, 16, "unknown column [prsID`) SET"},
        {"column twice", [](Lines& l) { l[personColumns(l)] = "prsID\tprsID\n"; }, 16, "unknown column [prsID]"},
        {"unknown table id", [](Lines& l) { insertAt(l, 5, {"\x1bTABLE\t99999\n", "x\n"}); }, 16,
         "Unknown table id in file: 99999, aborting \n"},
        {"table that is not exchanged", [](Lines& l) { insertAt(l, 5, {"\x1bTABLE\t1245184\n", "cfgKey\n"}); }, 16,
         "Unknown table id in file: 1245184, aborting"},
        {"table words that are no number", [](Lines& l) { l[personColumns(l) - 1] = "\x1bTABLE\t1179648\tDELTA\t1 OR 1\n"; },
         16, "Unknown words in TAG TABLE of tblpersons, aborting"},
        {"wrong season", [](Lines& l) { l[0] = "\x1bSOURCE\t0\t500\t2025\t5\t1\n"; }, 17,
         "Incorrect season 2025 ( expected 2026), aborting.\n"},
        {"wrong node number", [](Lines& l) { l[0] = "\x1bSOURCE\t0\t500\t2026\t6\t1\n"; }, 17,
         "Node number of icerink is 5, datafile comes from node 6, aborting \n"},
        {"unregistered rink", [](Lines& l) { l[0] = "\x1bSOURCE\t0\t501\t2026\t5\t1\n"; }, 17,
         "Unregistred icerink, aborting. Please add icerink to nodes. \n"},
        {"sender that is no rink", [](Lines& l) { l[0] = "\x1bSOURCE\t0\t500\t2026\t5\t2\n"; }, 17,
         "CENTRAL database can only import datafiles from icerink, aborting \n"},
        {"sender without role", [](Lines& l) { l[0] = "\x1bSOURCE\t0\t500\t2026\t5\t0\n"; }, 17, "Incorrect Source, aborting \n"},
        {"no MAXGEN", [](Lines& l) { l.erase(l.begin() + 3); }, 17, "CENTRAL database can only import datafiles from icerink"},
        {"rink that is no handle", [](Lines& l) { l[0] = "\x1bSOURCE\t0\t500 OR 1\t2026\t5\t1\n"; }, 16, "Bad SOURCE line, aborting"},
        {"second SOURCE after the checks", [](Lines& l) { insertAt(l, 5, {"\x1bSOURCE\t0\t501\t2026\t5\t1\n"}); }, 16,
         "Second SOURCE line in file, aborting"},
        {"wrong target", [](Lines& l) { l[1] = "\x1bTARGET\t12345\n"; }, 18, "Datafile is for wrong icerink [12345], aborting.\n"},
        {"no target", [](Lines& l) { l.erase(l.begin() + 1); }, 18, "No TARGET line before GLOBALDATA, aborting \n"},
        {"competition block before GLOBALDATA",
         [](Lines& l) {
             insertAt(l, 4, {ESC_COMPETITIONS_ARCHIVED, std::string(ESC_COMPETITION) + "\t77\tX\n",
                             std::string(ESC_ENDCOMPETITION) + "\t77\n"});
         },
         16, "Tag \"COMPETITIONS_ARCHIVED\" before GLOBALDATA, aborting"},
        {"competition block without its tag", [](Lines& l) { insertAt(l, 5, {std::string(ESC_COMPETITION) + "\t77\tX\n"}); },
         16, "TAG is \"COMPETITION\", however no valid corresponding importState \n"},
        {"block ended for another competition",
         [](Lines& l) {
             insertAt(l, l.size() - 1, {ESC_COMPETITIONS_ARCHIVED, std::string(ESC_COMPETITION) + "\t77\tX\n",
                                        std::string(ESC_ENDCOMPETITION) + "\t78\n"});
         },
         16, "ENDCOMPETITION for another competition, aborting"},
        {"block not ended", [](Lines& l) {
             insertAt(l, l.size() - 1, {ESC_COMPETITIONS_ARCHIVED, std::string(ESC_COMPETITION) + "\t77\tX\n"});
         }, 16, "ENDFILE inside competition block, aborting"},
        {"records tag in a transfer file", [](Lines& l) { insertAt(l, 5, {ESC_ALLRECORDS}); }, 16,
         "TAG \"ALLRECORDS\", however importState isn't equal to \"ALLRECORDS\", Abort. \n"},
        {"second GLOBALDATA", [](Lines& l) { insertAt(l, 5, {"\x1bGLOBALDATA\tFULL\n"}); }, 16, "Second GLOBALDATA line"},
        {"unknown content", [](Lines& l) { l[4] = "\x1bGLOBALDATA\tALL\n"; }, 16, "Unknown GLOBALDATA content ALL"},
        {"time stamp that is no number", [](Lines& l) { l[2] = "\x1bTIMESTAMP\t12x\n"; }, 16, "Bad number in TAG TIMESTAMP"},
        {"time stamp more than a day ahead",
         [](Lines& l) { l[2] = "\x1bTIMESTAMP\t" + std::to_string(std::time(nullptr) + 24 * 3600 + 600) + "\n"; }, 16,
         "of the datafile lies more than a day in the future, the datafile is damaged (or the clock of its sender is "
         "wrong), aborting \n"},
        {"forged time stamp", [](Lines& l) { l[2] = "\x1bTIMESTAMP\t999999999999999999\n"; }, 16,
         "Time stamp 999999999999999999 of the datafile lies more than a day in the future"},
        {"data line outside a section", [](Lines& l) { insertAt(l, 5, {"stray\n"}); }, 16, "Data line outside a table section"},
        {"zero byte", [](Lines& l) { l[personColumns(l) + 1].insert(3, 1, '\0'); }, 16, "Broken line in import file (zero byte in line)"},
        // A column line is whole: a control character in place of a TAB does not end it.
        {"control character in the column line", [](Lines& l) { l[personColumns(l)][5] = '\b'; }, 16,
         "unknown column [prsID\\x08prsDeleted]"},
        {"row with a field less",
         [](Lines& l) {
             std::string& row = l[personColumns(l) + 1];
             row.erase(row.rfind('\t')).push_back('\n');
         },
         16, "Row 1 of table [tblpersons] has 36 fields, its column line 37, aborting"},
        {"row with a field more", [](Lines& l) { l[personColumns(l) + 1].insert(0, "9\t"); }, 16,
         "Row 1 of table [tblpersons] has 38 fields, its column line 37, aborting"},
        {"row cut after an escaped line end", [](Lines& l) { l[personColumns(l) + 1].insert(l[personColumns(l) + 1].size() - 1, "\\"); },
         16, "Last row of table [tblpersons] cut short, aborting"},
        {"second section of a table",
         [](Lines& l) {
             int at = personColumns(l) - 1;
             insertAt(l, int(l.size()) - 1, {l[at], l[at + 1], l[at + 2]});
         },
         16, "Second section of table [tblpersons] in import file, aborting"},
        {"transfer file as competition file", [](Lines&) {}, 19,
         "Detecting datafile while expecting competiton file, aborting \n", FILEEXPORT_COMPETITION},
        {"archive tag in a competition file", [](Lines& l) { insertAt(l, 4, {ESC_COMPETITIONS_ARCHIVED}); }, 19,
         "Wrong format, Tag \"COMPETITIONS_ARCHIVED\", however import state is COMP \n", FILEEXPORT_COMPETITION},
        {"transfer file as records file", [](Lines&) {}, 19, "Detecting datafile while expecting competiton file",
         FILEEXPORT_ALLRECORDS},
    };
    const std::string before = fingerprint(central.db);
    std::string file = path("crafted.tovo");
    for (const Case& c : cases) {
        Lines crafted = base;
        c.craft(crafted);
        writeContainer(file, joined(crafted));
        size_t logged = importLog().size();
        int err = -1;
        EXPECT_TRUE(central.admin().importData(file.data(), err, c.kind, OVERWRITE_NONE, nullptr, nullptr, nullptr))
            << c.name;
        EXPECT_EQ(err, c.code) << c.name;
        std::string log = importLog().substr(logged);
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.name << "\n" << log;
        EXPECT_EQ(log.find("Current table to be handled"), std::string::npos) << c.name;
        EXPECT_EQ(fingerprint(central.db), before) << c.name;
    }
    EXPECT_EQ(central.db.scalar("SELECT COUNT(*) FROM tblconfig WHERE cfgKey = 'LatestImportDate'"), "0");

    // What is no container, or was cut short, is not opened at all.
    tovotest::writeFile(file, "\x1bSOURCE\t0\t500\t2026\t5\t1\n");
    int err = -1;
    EXPECT_TRUE(central.admin().importSyncData(file.data(), err, nullptr));
    EXPECT_EQ(err, 14);
    EXPECT_NE(importLog().find("The import file can't be opened.\n"), std::string::npos);
    std::string whole = tovotest::readFile(delta);
    tovotest::writeFile(file, whole.substr(0, whole.size() - 10));
    EXPECT_TRUE(central.admin().importSyncData(file.data(), err, nullptr));
    EXPECT_EQ(err, 14);
    EXPECT_EQ(fingerprint(central.db), before);
}

namespace {

// The file with one bit of its compressed data flipped, at byte at or the first after it where
// the flip damages the container (one can leave the content as it was: a match that copies the
// same bytes from a nearer place).
std::string flippedFrom(const std::string& bytes, size_t at)
{
    for (size_t i = at; i < bytes.size(); ++i)
        for (int bit = 0; bit < 8; ++bit) {
            std::string damaged = bytes;
            damaged[i] = char(damaged[i] ^ (1 << bit));
            if (!containerref::whole(damaged)) return damaged;
        }
    ADD_FAILURE() << "no flip after " << at << " damages the file";
    return bytes;
}

// The bytes with a length field that fits them: only the damage inside is left to find.
std::string relabelled(std::string bytes)
{
    for (int i = 0; i < 4; ++i) bytes[size_t(i)] = char((bytes.size() >> (8 * i)) & 0xFF);
    return bytes;
}

// Every way of damaging the container of a data file: bit flips all through its compressed
// data, a changed trailer, a member cut short, bytes after it.
std::vector<std::pair<std::string, std::string>> damagedCopies(const std::string& bytes)
{
    const size_t data = 36, trailer = bytes.size() - 8, length = trailer - data;
    std::vector<std::pair<std::string, std::string>> copies;
    for (size_t part = 0; part < 4; ++part)
        copies.emplace_back("bit flip at " + std::to_string(part) + "/4 of the data", flippedFrom(bytes, data + length * part / 4));
    copies.emplace_back("bit flip near the end of the data", flippedFrom(bytes, trailer - 2));
    std::string crc = bytes, size = bytes;
    crc[trailer] = char(crc[trailer] ^ 0x01);
    size[trailer + 4] = char(size[trailer + 4] ^ 0x01);
    copies.emplace_back("CRC changed", crc);
    copies.emplace_back("length changed", size);
    copies.emplace_back("member cut in its data", relabelled(bytes.substr(0, data + length / 2)));
    copies.emplace_back("trailer cut", relabelled(bytes.substr(0, trailer + 4)));
    copies.emplace_back("bytes after the member", relabelled(bytes + "\x1b" "ENDFILE\n"));
    return copies;
}

} // namespace

TEST_F(TovoImportFaultsTest, DamagedContainersAreRefusedAndChangeNothing)
{
    int err = -1;
    std::string full = path("full.tovo");
    ASSERT_FALSE(central.admin().exportGlobalData(full.data(), err, DATAEXPORT_FULL, false, nullptr)) << err;
    struct File {
        const char* name;
        std::string bytes;
        Node& to;
    } files[] = {{"DELTA to the central database", tovotest::readFile(delta), central},
                 {"FULL to the rink", tovotest::readFile(full), rink}};
    std::string file = path("damaged.tovo");
    for (File& f : files) {
        ASSERT_TRUE(containerref::whole(f.bytes)) << f.name;
        const std::string before = fingerprint(f.to.db);
        for (const auto& [how, bytes] : damagedCopies(f.bytes)) {
            SCOPED_TRACE(std::string(f.name) + ": " + how);
            tovotest::writeFile(file, bytes);
            size_t logged = importLog().size();
            err = -1;
            EXPECT_TRUE(f.to.admin().importSyncData(file.data(), err, nullptr));
            EXPECT_EQ(err, 16);
            std::string log = importLog().substr(logged);
            EXPECT_NE(log.find("Damaged import file ("), std::string::npos) << log;
            EXPECT_EQ(log.find("Current table to be handled"), std::string::npos) << log;
            EXPECT_EQ(fingerprint(f.to.db), before);
        }
    }
}

namespace {

// The file that the working pass reads; its CRC is changed on disk, in place, when that pass
// starts on its first section, after the checking pass has found the file whole.
std::string changedUnderway;
void damageUnderway(void* text, int)
{
    if (changedUnderway.empty() || std::string(static_cast<const char*>(text)).rfind("table ", 0) != 0) return;
    FILE* f = std::fopen(changedUnderway.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, -8, SEEK_END);
    int c = std::fgetc(f);
    std::fseek(f, -8, SEEK_END);
    std::fputc(c ^ 0x01, f);
    std::fclose(f);
    changedUnderway.clear();
}

} // namespace

TEST_F(TovoImportFaultsTest, DamageThatTheWorkingPassMeetsUndoesItsWork)
{
    // Enough persons of the rink, with names that do not compress, that the container is read
    // in many pieces and its end only after the work has begun.
    std::vector<tovotest::TableRow> rows;
    unsigned seed = 17;
    for (int i = 0; i < 3000; ++i) {
        std::string name;
        for (int j = 0; j < 20; ++j) name += char('a' + ((seed = seed * 1103515245u + 12345u) >> 16) % 26);
        rows.push_back(tovotest::PersonRow(900000 + i)
                           .number("AC" + std::to_string(10000 + i))
                           .names(name, name)
                           .rink(tovotest::Sql(RINK))
                           .country(37));
    }
    rink.data.add(rows);
    int err = -1;
    ASSERT_FALSE(rink.admin().exportGlobalData(delta.data(), err, DATAEXPORT_DELTA, false, nullptr)) << err;
    ASSERT_GT(tovotest::readFile(delta).size(), 50000u);

    const std::string before = fingerprint(central.db);
    size_t logged = importLog().size();
    changedUnderway = delta;
    central.admin().setMonitorFunc(damageUnderway);
    EXPECT_TRUE(central.admin().importSyncData(delta.data(), err, nullptr));
    central.admin().setMonitorFunc(nullptr);
    EXPECT_EQ(changedUnderway, "");   // the working pass was reached
    EXPECT_EQ(err, 16);
    std::string log = importLog().substr(logged);
    // The work had begun (the node's generation stored, a section taken over) when the damage
    // came up; all of it is undone.
    EXPECT_NE(log.find("Current table to be handled. (Merged, Duplicated) "), std::string::npos) << log;
    EXPECT_NE(log.find("Damaged import file (CRC mismatch), aborting"), std::string::npos) << log;
    EXPECT_EQ(fingerprint(central.db), before);
}

TEST_F(TovoImportFaultsTest, ARinkTakesFilesOnlyFromTheCentralDatabaseAndForItself)
{
    const std::string before = fingerprint(rink.db);
    std::string file = path("crafted.tovo");
    struct RinkCase {
        const char* target;
        int code;
        const char* logged;
    } cases[] = {
        {"PRIMARY", 18, "Wrong database; Datafile is ment for Primary database!\n"},
        {"ALL", 17, "Icerink can only import datafiles from CENTRAL database, aborting \n"},
        {"501", 18, "Datafile is for wrong icerink [501], aborting.\n"},
    };
    for (const RinkCase& c : cases) {
        Lines crafted = base;
        crafted[1] = std::string("\x1bTARGET\t") + c.target + "\n";
        writeContainer(file, joined(crafted));
        int err = -1;
        EXPECT_TRUE(rink.admin().importSyncData(file.data(), err, nullptr)) << c.target;
        EXPECT_EQ(err, c.code) << c.target;
        EXPECT_NE(importLog().find(c.logged), std::string::npos) << c.target;
        EXPECT_EQ(fingerprint(rink.db), before) << c.target;
    }
}

TEST_F(TovoImportFaultsTest, AForgedCentralFileIsRefusedAndNeitherItNorAnOlderFileStopsTheCentralOfficesFiles)
{
    std::string older = exportFile(*central.control, path("toHVold.tovo"), DATAEXPORT_DELTA, RINK);
    std::string full = exportFile(*central.control, path("toALLold.tovo"), DATAEXPORT_FULL);
    changeClass(central, skater, 8);
    std::string honest = exportFile(*central.control, path("toHV1.tovo"), DATAEXPORT_DELTA, RINK);
    // The central office's file with the TIMESTAMP line "newer" than any other: by its time
    // (forged, or a central clock gone wrong) and by its generation.
    // The file with the time (and, when given, the generation) of its TIMESTAMP line replaced.
    auto restamped = [&](const std::string& file, const std::string& time, const std::string& generation = "") {
        Lines l = lines(content(file));
        const int at = find(l, "\x1bTIMESTAMP\t");
        EXPECT_NE(at, -1);
        std::string& stamp = l[size_t(at)];
        const std::string kept = stamp.substr(stamp.rfind('\t') + 1, stamp.size() - stamp.rfind('\t') - 2);
        stamp = "\x1bTIMESTAMP\t" + time + "\t" + (generation.empty() ? kept : generation) + "\n";
        std::string name = file + "." + time;
        writeContainer(name, joined(l));
        return name;
    };
    const std::string forged = restamped(honest, "999999999999999999", "2147483647");
    auto classAtRink = [&] { return rink.db.scalar("SELECT prsLBClass FROM tblpersons WHERE prsID = " + skater); };
    auto imported = [&](const std::string& file) {
        monitored.clear();
        std::string name = file;
        int err = -1;
        EXPECT_FALSE(rink.admin().importSyncData(name.data(), err, nullptr)) << file << " " << err << importLog();
        EXPECT_EQ(err, 0) << file;
    };
    auto warned = [&] {
        for (const std::string& line : monitored)
            if (line.rfind("WARNING: Datafile of generation ", 0) == 0 &&
                line.find(" is older than the one taken before, nothing taken over") != std::string::npos)
                return true;
        return false;
    };
    auto taken = [&] {
        for (const std::string& line : monitored)
            if (line.rfind("table tblpersons", 0) == 0) return true;
        return false;
    };
    rink.admin().setMonitorFunc(monitor);

    // The forged file is refused as damaged and changes nothing.
    const std::string before = fingerprint(rink.db);
    std::string name = forged;
    int err = -1;
    EXPECT_TRUE(rink.admin().importSyncData(name.data(), err, nullptr));
    EXPECT_EQ(err, 16);
    EXPECT_NE(importLog().find("Time stamp 999999999999999999 of the datafile lies more than a day in the future"),
              std::string::npos)
        << importLog();
    EXPECT_EQ(fingerprint(rink.db), before);

    // The next honest file is taken; an older one after it is passed over, as a success with a
    // warning for the user; a FULL file is taken all the same, older or not.
    imported(honest);
    EXPECT_TRUE(taken());
    EXPECT_FALSE(warned());
    EXPECT_EQ(classAtRink(), "8");
    imported(older);
    EXPECT_TRUE(warned()) << ::testing::PrintToString(monitored);
    EXPECT_FALSE(taken());
    EXPECT_NE(importLog().find("WARNING: Datafile of generation "), std::string::npos);
    imported(full);
    EXPECT_TRUE(taken());
    EXPECT_FALSE(warned());
    // A central clock some hours ahead is no damage.
    imported(restamped(honest, std::to_string(std::time(nullptr) + 20 * 3600)));
    EXPECT_TRUE(taken());

    // A rink that took such a file before they were refused holds its note: the central
    // office's next file is taken all the same.
    rink.db.exec("UPDATE tblconfig SET cfgValue = '999999999999999999' WHERE cfgKey = 'CentralFileTime'");
    rink.db.exec("UPDATE tblconfig SET cfgValue = '2147483647' WHERE cfgKey = 'CentralFileGen'");
    changeClass(central, skater, 9);
    imported(exportFile(*central.control, path("toHV2.tovo"), DATAEXPORT_DELTA, RINK));
    EXPECT_TRUE(taken());
    EXPECT_FALSE(warned());
    EXPECT_EQ(classAtRink(), "9");
    rink.admin().setMonitorFunc(nullptr);
}

TEST_F(TovoImportFaultsTest, AKilledImportLeavesTheLiveTablesAndTheSameFileImportsAfterwards)
{
    const std::string before = fingerprint(central.db);
    // A row lock on the skater holds the merge that would change it.
    MYSQL* blocker = central.db.raw();
    central.db.exec("START TRANSACTION");
    central.db.exec("SELECT prsID FROM tblpersons WHERE prsID = " + skater + " FOR UPDATE");

    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The importing program: a session of its own on the central database.
        TovoSessionControl program(TOVOSESSION_OWNER(0), TOVO_MIDDLELAYER_VERSION);
        std::snprintf(program.programDirectory, sizeof program.programDirectory, "%s/", central.dir.c_str());
        bool rights[256];
        int err = 0;
        if (program.startClientSession(err, "admin", "admin", rights)) _exit(2);
        // The child is killed part-way; the parent looks at the tables.
        static_cast<void>(program.admin->importSyncData(delta.data(), err, nullptr));
        _exit(3);
    }
    // Wait until the child's merge waits for the lock, then kill it there.
    std::string waiting;
    for (int i = 0; i < 200 && waiting.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        waiting = central.db.scalar("SELECT ID FROM information_schema.PROCESSLIST WHERE DB = '" + central.db.name() +
                                    "' AND ID <> CONNECTION_ID() AND INFO LIKE 'UPDATE%tblpersons%'");
    }
    ASSERT_NE(waiting, "") << "the import never reached the merge";
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    central.db.exec("ROLLBACK");
    (void)blocker;
    // The server ends the dead program's connection, and with it its transaction.
    for (int i = 0; i < 200; ++i) {
        if (central.db.scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = " + waiting) == "0") break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(fingerprint(central.db), before);

    int err = -1;
    ASSERT_FALSE(central.admin().importSyncData(delta.data(), err, nullptr)) << err << importLog();
    EXPECT_EQ(central.db.scalar("SELECT prsLBClass FROM tblpersons WHERE prsID = " + skater), "7");
}
