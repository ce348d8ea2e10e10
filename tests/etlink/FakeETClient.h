#pragma once
// The timing client as the tests play it in the exchange folder: it chooses a distance, holds
// its lock file, and leaves result files, all the way the client writes them.
#include "support/TestEnv.h"

#include <cstdio>
#include <string>
#include <vector>

namespace etlinktest {

class FakeETClient {
public:
    explicit FakeETClient(const tovotest::TempDir& folder) : folder_(folder) {}

    // The distance with the number chosen; the client writes its names in lower case.
    void choose(int number, const std::string& description)
    {
        char line[64];
        std::snprintf(line, sizeof line, "CHOICE LINE  %02i %s\r\n", number, description.c_str());
        tovotest::writeFile(folder_.file("etinfo.dat"), line);
    }
    // The result file of a distance (e.g. "l00500m.d01"), one line each.
    void results(const std::string& name, const std::vector<std::string>& lines)
    {
        tovotest::writeFile(folder_.file(name), text(lines));
    }
    // The client's lock file made or taken away.
    void holdLock(bool hold)
    {
        if (hold)
            tovotest::writeFile(folder_.file("ETBUSY.DEL"), "");
        else
            std::remove(folder_.file("ETBUSY.DEL").c_str());
    }
    static std::string text(const std::vector<std::string>& lines)
    {
        std::string all;
        for (const std::string& l : lines)
            all += l + "\r\n";
        return all;
    }

private:
    const tovotest::TempDir& folder_;
};

} // namespace etlinktest
