// Every reader of a file that a user or a peer names takes only a regular file: a folder (which
// opens like a file and tells a huge size), a device or a pipe is refused with err 14 and
// changes nothing, never a crash or a wait.
#include "ExchangeTestSupport.h"

#include "competition/TovoCompetitorSessionControl.h"
#include "competition/TovoRitSessionControl.h"
#include "files/TovoGlobRepSelections.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

using namespace exchangetest;

TEST(TovoFileReaders, NothingButARegularFileIsRead)
{
    tovotest::TempRoot root;
    Node node{"readers", root.path(), DBROLE_ICERINK, RINK_NODE, 500};
    TovoSessionControl& c = *node.control;
    const std::string before = fingerprint(node.db);
    std::string pipe = root.path() + "/transfer/in/pipe.tovo";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A folder where the saved selections should lie.
    ASSERT_TRUE(platform::makeDirectories(root.path() + "/batch/selects.txt"));
    TovoGlobRepSelections selections(nullptr, nullptr, "");

    // The competitor and drawing files, as text and as XML, for competition 1 (there is none:
    // the file is read first).
    char competition[] = "1", distance[] = "1";
    auto competitors = [&](auto import) {
        return [&, import](char* path) {
            int err = 0;
            ImportMessages messages;
            (c.competitor->*import)(competition, path, err, messages, 0);
            return err;
        };
    };
    auto drawing = [&](auto import) {
        return [&, import](char* path) {
            int err = 0;
            (c.heats->*import)(path, competition, distance, err);
            return err;
        };
    };
    struct Reader {
        const char* name;
        std::function<int(char* path)> read;   // the error code
    } readers[] = {
        // err tells.
        {"data file", [&](char* path) { int err = 0; static_cast<void>(c.admin->importSyncData(path, err, nullptr)); return err; }},
        {"competition file",
         [&](char* path) {
             int err = 0;
             // err tells.
             static_cast<void>(c.admin->importCompetition(path, err, OVERWRITE_NONE, nullptr, nullptr, nullptr));
             return err;
         }},
        // err tells.
        {"member file", [&](char* path) { int err = 0; static_cast<void>(c.admin->ImportPersons_INIT(path, err)); return err; }},
        {"competitor file", competitors(&TovoCompetitorSessionControl::importFromFile)},
        {"competitor XML file", competitors(&TovoCompetitorSessionControl::importFromFileXML)},
        {"drawing file", drawing(&TovoRitSessionControl::importDrawingFromFile)},
        {"drawing XML file", drawing(&TovoRitSessionControl::importDrawingFromFileXML)},
        // err tells.
        {"season-time index file", [&](char* path) { int err = 0; static_cast<void>(c.seasonTimes->importTempFromFile(path, err)); return err; }},
        // err tells.
        {"class file", [&](char* path) { int err = 0; static_cast<void>(c.person->importClassInformation(path, err)); return err; }},
    };
    for (std::string other : {root.path() + "/transfer/in", std::string("/dev/zero"), pipe}) {
        for (const Reader& r : readers) EXPECT_EQ(r.read(other.data()), 14) << r.name << " of " << other;
    }
    EXPECT_EQ(fingerprint(node.db), before);

    // The saved selections: a folder in their place is no list to add to.
    GlobRepInput selection{};
    int number = 0, err = 0;
    EXPECT_TRUE(selections.saveSelection("t", "v", "o", number, "name", &selection, err));
    EXPECT_EQ(err, 14);
}
