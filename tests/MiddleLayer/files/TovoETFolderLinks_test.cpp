// The timing folder is shared with the timing client and often writable by others: under a name
// the link writes there may stand a link (to a file of the operator, to nowhere, to a folder),
// a folder or a pipe that someone else put there. Under every such name the start and the polls
// change no file outside the folder and make none, leave what stands there as it is, say which
// name they refused, and still serve the client through the names that hold ordinary files. A
// start clears only the temporary files that writes of the link, cut off, left under its names
// (they carry a mark of their own), never an operator's copies of its files.
#include "ETTestSupport.h"

#include "db/TovoLog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace ettest;
namespace fs = std::filesystem;

enum class Kind { LinkToFile, DanglingLink, LinkToFolder, Folder, Pipe };

struct KindCase {
    Kind kind;
    const char* name;
    const char* said;   // how the refusal names it
};
const KindCase KINDS[] = {
    {Kind::LinkToFile, "a link to a file of the operator", "is a link"},
    {Kind::DanglingLink, "a link to nowhere", "is a link"},
    {Kind::LinkToFolder, "a link to a folder", "is a link"},
    {Kind::Folder, "a folder", "is a folder"},
    {Kind::Pipe, "a pipe", "is a pipe"},
};

// Every name the link writes, renames, removes or reads, and what still works with it refused.
struct NameCase {
    const char* name;
    bool startFails;      // the list of distances cannot be written
    bool choiceTaken;     // the client's choice of the 500 m still reaches the link
    bool resultsStored;   // and the result file of that distance its heats
};
const NameCase NAMES[] = {
    {"NETAVAIL.SYS", false, true, true},    {"TOVOINFO.DAT", true, false, false},
    {"C00500M.D01", false, true, true},     {"A00500M.D01", false, true, true},
    {"dids.txt", false, true, true},        {"TOVOBUSY.DEL", false, false, false},
    {"ETINFO.DAT", false, false, false},    {"ETINFO.$$$", false, false, false},
    {"ETINFO.LST", false, true, true},      {"L00500M.D01", false, true, false},
    {"last_input.txt", false, true, true},
};

// What a folder holds, entry by entry: its kind and a file's content or a link's target.
std::map<std::string, std::string> snapshot(const std::string& dir)
{
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string path = entry.path().string();
        if (entry.is_symlink())
            out[path] = "link " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            out[path] = "file " + tovotest::readFile(path);
        else
            out[path] = entry.is_directory() ? "folder" : "other";
    }
    return out;
}

std::string entryOf(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return "nothing";
    if (S_ISLNK(st.st_mode)) return "link " + fs::read_symlink(path).string();
    if (S_ISDIR(st.st_mode)) return "folder";
    if (S_ISFIFO(st.st_mode)) return "pipe";
    return "file";
}

class ETFolderLinksTest : public ETTest {
protected:
    void SetUp() override
    {
        ETTest::SetUp();
        // Each case stores a time of its own, slower or not.
        control.configuration->setInt(0, "ETOverwrtOnfstr");
        operatorFile = outside.file("operator.txt");
        tovotest::writeFile(operatorFile, "the operator's own file\n");
        fs::create_directory(outside.file("folder"));
        tovotest::writeFile(outside.file("folder/kept.txt"), "kept\n");
    }

    void place(Kind kind, const std::string& path)
    {
        switch (kind) {
        case Kind::LinkToFile: fs::create_symlink(operatorFile, path); break;
        case Kind::DanglingLink: fs::create_symlink(outside.file("nothere"), path); break;
        case Kind::LinkToFolder: fs::create_symlink(outside.file("folder"), path); break;
        case Kind::Folder: fs::create_directory(path); break;
        case Kind::Pipe: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
        }
    }
    std::string heatOf(const std::string& competitorHandle, const std::string& distanceHandle)
    {
        return db.scalar("SELECT crtFinalTime FROM tbllbcompritten WHERE crtCompetitorID = " + competitorHandle +
                         " AND crtDistanceID = " + distanceHandle);
    }

    tovotest::TempDir outside;
    std::string operatorFile;
};

TEST_F(ETFolderLinksTest, WhatIsNoFileUnderANameOfTheLinkIsRefusedAndNeverFollowed)
{
    int number = 0;
    for (const NameCase& n : NAMES) {
        for (const KindCase& k : KINDS) {
            SCOPED_TRACE(std::string(n.name) + " is " + k.name);
            ++number;
            tovotest::TempDir dir;
            control.configuration->setString(dir.path().c_str(), "ETPath");
            const std::string placed = dir.file(n.name);
            if (std::string(n.name) != "dids.txt")
                tovotest::writeFile(dir.file("dids.txt"), "500 11\n");
            place(k.kind, placed);
            const std::string standing = entryOf(placed);
            const auto before = snapshot(outside.path());

            std::vector<std::string> heard;
            auto take = [&] {
                for (std::string& m : messages()) heard.push_back(m);
            };
            const bool failed = et.init_ET_Server(competition.data(), &context);
            take();
            EXPECT_EQ(failed, n.startFails);
            if (!failed) {
                if (std::string(n.name) != "ETINFO.DAT")
                    tovotest::writeFile(dir.file("ETINFO.DAT"), "CHOICE LINE  01 500 m\n");
                // What the poll did is looked at below.
                static_cast<void>(et.process_ET_Server(context));
                take();
                EXPECT_EQ(context->activeNumber == 1, n.choiceTaken);
                // A time of this case's own, in hundredths.
                const int hundredths = 3000 + number;
                char time[16];
                std::snprintf(time, sizeof time, "%d.%02d", hundredths / 100, hundredths % 100);
                if (context->activeNumber == 1 && std::string(n.name) != "L00500M.D01")
                    tovotest::writeFile(dir.file("L00500M.D01"),
                                        headerLine(FIXTURE_ID) + "\r\n" +
                                            resultLine(1, "10:02:11", false, 1, "ABC1234", time) + "\r\n");
                // What the poll did is looked at below.
                static_cast<void>(et.process_ET_Server(context));
                take();
                EXPECT_EQ(heatOf(anna, d500) == std::to_string(hundredths * 10), n.resultsStored);
                et.done_ET_Server(context);
                context = nullptr;
            }

            // Nothing outside the folder changed or came to be; what stood there stands.
            EXPECT_EQ(snapshot(outside.path()), before);
            EXPECT_EQ(entryOf(placed), standing);
            EXPECT_TRUE(said(heard, std::string("ERROR: ") + n.name + " in the ET folder " + k.said))
                << ::testing::PrintToString(heard);

            // With an ordinary file in its place the link starts again.
            if (failed) {
                fs::remove(placed);
                EXPECT_FALSE(et.init_ET_Server(competition.data(), &context));
                et.done_ET_Server(context);
                context = nullptr;
                messages();
            }
        }
    }
}

TEST_F(ETFolderLinksTest, ARefusedNameFailsItsOperationWithTheRefusalsCodeAndALogLine)
{
    start();
    fs::create_symlink(operatorFile, folder.file("C00500M.D01.new"));
    fs::remove(folder.file("C00500M.D01"));
    fs::rename(folder.file("C00500M.D01.new"), folder.file("C00500M.D01"));
    int err = 0;
    EXPECT_TRUE(et.generateETInterfaceCFile(context, d500.data(), 1, false, err));
    EXPECT_EQ(err, TOVO_ERR_ET_REFUSED);
    err = 0;
    EXPECT_TRUE(et.generateETInterfaceCFile(context, d500.data(), 1, true, err));
    EXPECT_EQ(err, TOVO_ERR_ET_REFUSED);

    fs::create_symlink(operatorFile, folder.file("L00500M.D01"));
    EXPECT_TRUE(et.parseETResultsFile(context, d500.data(), 1, true, err));
    EXPECT_EQ(err, TOVO_ERR_ET_REFUSED);
    EXPECT_EQ(tovotest::readFile(operatorFile), "the operator's own file\n");
    EXPECT_FALSE(tovotest::exists(folder.file("last_input.txt")));

    const std::string log = tovotest::readFile(libraryLogPath());
    EXPECT_NE(log.find(folder.file("C00500M.D01") + " is a link, not a file: not followed"), std::string::npos);
    EXPECT_NE(log.find(folder.file("L00500M.D01") + " is a link, not a file: not followed"), std::string::npos);
    EXPECT_TRUE(said(messages(), "ERROR: L00500M.D01 in the ET folder is a link; not used, remove it"));
}

TEST_F(ETFolderLinksTest, AStartRemovesWhatCutOffWritesLeftUnderItsOwnNamesAndNothingElse)
{
    // What a start or poll killed between writing a file and renaming it leaves behind: the
    // link's temporary files carry a mark of their own.
    const std::string mark = ".tovo-unfinished.";
    const std::vector<std::string> leftovers = {
        ".NETAVAIL.SYS" + mark + "a1B2c3", ".TOVOBUSY.DEL" + mark + "000000", ".TOVOINFO.DAT" + mark + "ZZZZZZ",
        ".ETINFO.DAT" + mark + "q9w8e7",   ".ETINFO.LST" + mark + "abcdef",   ".C00500M.D01" + mark + "Xy12Zw",
        ".A01500M.D03" + mark + "7a7a7a",  ".C10000M.D12" + mark + "kkkkkk",
    };
    // The operator's copies of the link's files (any suffix of six letters or digits among
    // them), names of the client and of others with the mark, near misses of the mark, and what
    // is no file under a name of the link.
    const std::vector<std::string> kept = {
        "TOVOINFO.DAT.backup",   "ETINFO.LST.saved1",     "C00500M.D01.before",    "ETINFO.DAT.orig01",
        "NETAVAIL.SYS.a1B2c3",   "A01500M.D03.7a7a7a",    ".TOVOINFO.DAT.backup",  ".TOVOINFO.DAT.orig01",
        ".L00500M.D01" + mark + "abcdef",   ".last_input.txt" + mark + "abcdef", ".dids.txt" + mark + "abcdef",
        ".notes.txt" + mark + "abcdef",     "TOVOINFO.DAT" + mark + "abcdef",    ".tovoinfo.dat" + mark + "abcdef",
        ".TOVOINFO.DAT" + mark + "abc12",   ".TOVOINFO.DAT" + mark + "abc1234",  ".TOVOINFO.DAT" + mark + "ab-123",
        ".TOVOINFO.DAT.tovo-unfinishedabcdef", ".TOVOINFO.DAT" + mark + "abcdef.old", ".C0500M.D01" + mark + "abcdef",
        ".B00500M.D01" + mark + "abcdef",
    };
    for (const std::string& name : leftovers) tovotest::writeFile(folder.file(name), "half a file");
    for (const std::string& name : kept) tovotest::writeFile(folder.file(name), "someone's " + name);
    fs::create_symlink(operatorFile, folder.file(".C00500M.D01" + mark + "link01"));
    fs::create_directory(folder.file(".A00500M.D01" + mark + "dir001"));
    tovotest::writeFile(folder.file(".A00500M.D01" + mark + "dir001/inside.txt"), "inside");
    const auto outsideBefore = snapshot(outside.path());

    start();
    for (const std::string& name : leftovers) {
        EXPECT_EQ(entryOf(folder.file(name)), "nothing") << name;
        EXPECT_NE(tovotest::readFile(libraryLogPath()).find("Timing link: removed " + folder.file(name)),
                  std::string::npos)
            << name;
    }
    for (const std::string& name : kept) EXPECT_EQ(tovotest::readFile(folder.file(name)), "someone's " + name) << name;
    EXPECT_EQ(entryOf(folder.file(".C00500M.D01" + mark + "link01")), "link " + operatorFile);
    EXPECT_EQ(tovotest::readFile(folder.file(".A00500M.D01" + mark + "dir001/inside.txt")), "inside");
    EXPECT_EQ(snapshot(outside.path()), outsideBefore);
    // The start wrote its files whole as ever, and left no temporary file of its own.
    EXPECT_NE(inFolder("TOVOINFO.DAT").find("C00500M.D01"), std::string::npos) << inFolder("TOVOINFO.DAT");
    EXPECT_NE(inFolder("C00500M.D01").find("500 m dames"), std::string::npos) << inFolder("C00500M.D01");
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        const bool placed = std::find(kept.begin(), kept.end(), name) != kept.end() ||
                            name == ".C00500M.D01" + mark + "link01" || name == ".A00500M.D01" + mark + "dir001";
        EXPECT_TRUE(placed || name.find(mark) == std::string::npos) << name;
    }
}

TEST_F(ETFolderLinksTest, TheFilesForTheClientKeepTheModeOfAPlainCreate)
{
    // The timing client reads them under an account of its own.
    tovotest::ScopedUmask usual(022);
    std::remove(folder.file("dids.txt").c_str());
    start();
    for (const char* name : {"NETAVAIL.SYS", "TOVOINFO.DAT", "C00500M.D01", "A00500M.D01", "dids.txt"})
        EXPECT_EQ(tovotest::modeOf(folder.file(name)), 0644u) << name;
}

} // namespace
