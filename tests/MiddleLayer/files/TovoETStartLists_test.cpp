// The files the timing link writes for the client, compared byte for byte with golden files of
// the fixture competition: the list of distances, the start lists (empty lanes, a pair number
// without heats, points before and with the distance, a DQ) and the transponder lists (a team
// on two sets by lane, a skater on her own transponders, device ids from dids.txt).
#include "ETTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ettest::ETTest;

const std::string GOLDEN = std::string(TOVO_FIXTURES_DIR) + "/et/";

TEST_F(ETTest, StartFilesOfTheCompetitionEqualTheGoldenFiles)
{
    ASSERT_FALSE(et.init_ET_Server(competition.data(), &context));
    for (const char* name : {"TOVOINFO.DAT", "C00500M.D01", "C01000M.D02", "C01500M.D03", "A00500M.D01",
                             "A01000M.D02", "A01500M.D03"})
        EXPECT_EQ(inFolder(name), tovotest::readFile(GOLDEN + name)) << name;
    EXPECT_TRUE(tovotest::exists(folder.file("NETAVAIL.SYS")));
}

} // namespace
