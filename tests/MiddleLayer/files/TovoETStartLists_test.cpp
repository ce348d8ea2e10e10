// The files the timing link writes for the client, compared byte for byte with golden files of
// the fixture competition: the list of distances, the start lists (empty lanes, a pair number
// without heats, points before and with the distance, a DQ) and the transponder lists (a team
// on two sets by lane, a skater on her own transponders, device ids from dids.txt); a list
// that cannot be made says why and leaves the old one.
#include "ETTestSupport.h"
#include "ReportTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

using ettest::ETGeneratedTest;
using ettest::ETTest;

const std::string GOLDEN = std::string(TOVO_FIXTURES_DIR) + "/et/";

TEST_F(ETTest, StartFilesOfTheCompetitionEqualTheGoldenFiles)
{
    ASSERT_FALSE(et.init_ET_Server(competition.data(), &context));
    for (const char* name : {"TOVOINFO.DAT", "C00500M.D01", "C01000M.D02", "C01500M.D03", "A00500M.D01",
                             "A01000M.D02", "A01500M.D03"})
        EXPECT_EQ(inFolder(name), tovotest::readFile(GOLDEN + name)) << name;
    EXPECT_TRUE(tovotest::exists(folder.file("NETAVAIL.SYS")));

    std::vector<std::string> said = messages();
    EXPECT_TRUE(this->said(said, "  1  500  m.   01/12/2005  HEE  C00500M.D01   500 m dames"));
    EXPECT_TRUE(this->said(said, "Warning: " + folder.file("dids.txt").substr(0, 40)));
    EXPECT_TRUE(this->said(said, ":6: syntax error"));
    EXPECT_EQ(said.back(), "[STATUS]waiting for ET client to choose distance");
}

// The files of a generated competition of four distances: empty lanes, a lane whose competitor
// is gone, a skipped pair number, points before and with a distance over DQ, NS and OC races,
// manual times, provisional skaters, deleted and missing persons, teams on two sets.
TEST_F(ETGeneratedTest, StartFilesOfAGeneratedCompetitionEqualTheGoldenFile)
{
    std::vector<std::string> said = startGenerated();
    ASSERT_NE(context, nullptr);
    std::string out;
    // The messages name the exchange folder, which is the test's own.
    for (std::string m : said) {
        if (size_t at = m.find(folder.path()); at != std::string::npos) m.replace(at, folder.path().size(), "<folder>");
        out += m + "\n";
    }
    for (const char* name : {"TOVOINFO.DAT", "C00500M.D01", "C01000M.D02", "C00500M.D03", "C01500M.D04",
                             "A00500M.D01", "A01000M.D02", "A00500M.D03", "A01500M.D04"})
        out += std::string("== ") + name + "\n" + inFolder(name);
    tovotest::expectGolden(out, GOLDEN + "generated-startfiles.txt");
}

TEST_F(ETTest, AMissingDeviceFileIsMadeAndWithoutTheAFileSettingNoAFileIsWritten)
{
    std::remove(folder.file("dids.txt").c_str());
    ASSERT_FALSE(et.init_ET_Server(competition.data(), &context));
    EXPECT_EQ(inFolder("dids.txt"), "# <distance> <deviceid> voor niet-ploegen\n"
                                    "# ploegi <deviceid> voor ploegen op binnenbaan\n"
                                    "# ploego <deviceid> voor ploegen op buitenbaan\n");
    EXPECT_TRUE(said(messages(), ": created empty AMB device ID file"));
    EXPECT_NE(inFolder("A00500M.D01").find("\n001 001 000 "), std::string::npos);

    et.done_ET_Server(context);
    context = nullptr;
    tovotest::TempDir other;
    control.configuration->setString(other.path().c_str(), "ETPath");
    control.configuration->setInt(0, "ETUseAFile");
    ASSERT_FALSE(et.init_ET_Server(competition.data(), &context));
    EXPECT_TRUE(tovotest::exists(other.file("C00500M.D01")));
    EXPECT_FALSE(tovotest::exists(other.file("A00500M.D01")));
}

TEST_F(ETTest, TheLinkDoesNotStartWithoutACompetitionThatHasDistances)
{
    char unknown[] = "123456";
    EXPECT_TRUE(et.init_ET_Server(unknown, &context));
    EXPECT_EQ(context, nullptr);
    EXPECT_EQ(messages(), std::vector<std::string>{"Error: competition with id 123456 not found"});

    std::string empty = base.newCompetition("LEEG", comptest::day(2005, 12, 2), comptest::RINK_HEE);
    EXPECT_TRUE(et.init_ET_Server(empty.data(), &context));
    EXPECT_EQ(context, nullptr);
    EXPECT_EQ(messages(), std::vector<std::string>{"Error: No distances found for competition"});
}

TEST_F(ETTest, AStartListThatCannotBeMadeLeavesTheOldOne)
{
    start();
    std::string old = inFolder("C00500M.D01");
    db.exec("UPDATE tbllbcompritten SET crtFinalTime = 39000 WHERE crtCompetitorID = " + anna);
    int err = 0;
    {
        Away gone(db, "tbllbcompritten");
        EXPECT_TRUE(et.generateETInterfaceCFile(context, d500.data(), 1, false, err));
    }
    EXPECT_TRUE(said(messages(), "Cannot get starting list for distance 1"));
    EXPECT_EQ(inFolder("C00500M.D01"), old);
    EXPECT_FALSE(et.generateETInterfaceCFile(context, d500.data(), 1, false, err));
    EXPECT_NE(inFolder("C00500M.D01"), old);
}

TEST_F(ETTest, AListOfDistancesThatCannotBeMadeSaysWhyAndLeavesTheOldOne)
{
    start();
    const std::string old = inFolder("TOVOINFO.DAT");
    const std::string info = folder.file("TOVOINFO.DAT");
    int err = 0;
    {
        // The disk fills up while the lists are written.
        tovotest::ScopedFileSizeLimit fullDisk(128);
        EXPECT_TRUE(et.createETStartingLists(context, err));
    }
    EXPECT_TRUE(said(messages(), "Error: Cannot create " + info + " (File too large)"));
    EXPECT_EQ(inFolder("TOVOINFO.DAT"), old);
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().find(".DAT."), std::string::npos) << entry.path();

    // The folder cannot hold files: a file stands where it should be.
    tovotest::TempDir elsewhere;
    tovotest::writeFile(elsewhere.file("iofiles"), "");
    std::snprintf(context->folder, sizeof context->folder, "%s", elsewhere.file("iofiles").c_str());
    EXPECT_TRUE(et.createETStartingLists(context, err));
    EXPECT_TRUE(said(messages(), "Error: Cannot create " + elsewhere.file("iofiles/TOVOINFO.DAT") + " (Not a directory)"));
}

} // namespace
