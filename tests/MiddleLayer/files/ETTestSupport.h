#pragma once
// What the tests of the timing link share: a logged-in competition database with the fixture
// competition (three distances, four competitors among them a team with two transponder sets
// and a skater who rides on her own transponders, heats with times, a DQ and empty lanes), an
// exchange folder of the test's own in which the test plays the timing client, a sleeper that
// waits for nobody and lets the client act while the server waits, and the server's messages.
#include "MiddleLayer/competition/HeatsTestSupport.h"

#include "db/TovoConfig.h"
#include "files/TovoETSessionControl.h"
#include "platform/Clock.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"
#include "support/GeneratedCompetition.h"
#include "support/TestData.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace ettest {

// Counts what the server would have waited; after each wait the client may act.
class ClientSleeper : public platform::Sleeper {
public:
    void sleepMs(int ms) override
    {
        waited += ms;
        ++sleeps;
        if (onSleep) onSleep(sleeps);
    }
    int waited = 0;
    int sleeps = 0;
    std::function<void(int sleeps)> onSleep;
};

// The competition id of the fixture competition ("NK Sprint", 1 December 2005).
inline const std::string FIXTURE_ID = "20051201NK_Sprin";

// The lines of a result file as the client writes them, each field in its columns.
inline std::string place(std::string line, size_t column, const std::string& text)
{
    if (line.size() < column + text.size()) line.resize(column + text.size(), ' ');
    line.replace(column, text.size(), text);
    return line;
}
inline std::string resultLine(int pair, const std::string& clock, bool star, int startNumber,
                              const std::string& natRefNr, const std::string& time, const std::string& status = "")
{
    char number[16];
    std::string line(77, ' ');
    std::snprintf(number, sizeof number, "%4i", pair);
    line = place(line, 0, number);
    line = place(line, 5, clock);
    line = place(line, 13, star ? "*" : " ");
    std::snprintf(number, sizeof number, "%3i", startNumber);
    line = place(line, 15, number);
    line = place(line, 19, "Skater " + std::to_string(startNumber));
    line = place(line, 57, natRefNr);
    line = place(line, 65 + 8 - time.size(), time);
    return place(line, 75, status.empty() ? "  " : status);
}
inline std::string lapLine(int lap, const std::string& inner, const std::string& outer)
{
    char text[16];
    std::snprintf(text, sizeof text, "(%3i)", lap);
    std::string line = place(std::string(54, ' '), 14, text);
    line = place(line, 23 + 9 - inner.size(), inner);
    line = place(line, 39, " --- ");
    return place(line, 45 + 9 - outer.size(), outer);
}
inline std::string headerLine(const std::string& id)
{
    return place(place(place(place(std::string(), 0, "_____"), 10, "Afstand"), 27, "#"), 28, id);
}

class ETTest : public heatstest::HeatsTest {
protected:
    void SetUp() override
    {
        HeatsTest::SetUp();
        platform::setSleeper(&sleeper);
        control.configuration->setString(folder.path().c_str(), "ETPath");
        competition = base.newCompetition("NK Sprint", comptest::day(2005, 12, 1), comptest::RINK_HEE);
        db.exec("UPDATE tbllbcompetitions SET cmpReportOptions = 'U4' WHERE cmpID = " + competition);
        db.exec("INSERT INTO tbllbcategories (lbcID, lbcCategoryCode) VALUES (8001, 'DSA')");
        tovotest::TestData(db).add(tovotest::ClubRow(8101).code("IJVH"));
        db.exec("INSERT INTO tbltransponders (trnID, trnSetName, trnLeftTransponder, trnRightTransponder, trnStatus) "
                "VALUES (8201, 'S1', 'KX-0001L', 'KX-0001R', '1'), (8202, 'S2', 'KX-0002L', 'KX-0002R', '1'), "
                "(8203, 'S3', 'LONGCODE12345', 'KX-0003R', '1')");

        d500 = distance(1, 500);
        d1000 = distance(2, 1000);
        d1500 = distance(3, 1500, 5);
        db.exec("UPDATE tbllbcompdistances SET cdsDate = " + std::to_string(comptest::day(2005, 12, 1)) +
                ", cdsDescription = CONCAT(cdsDistance, ' m dames'), cdsEndTime = 1030");
        db.exec("UPDATE tbllbcompdistances SET cdsDescription = '1500 m ploegen en een heel lange omschrijving', "
                "cdsIcerinkID = 9999 WHERE cdsID = " + d1500);

        anna = competitor(1, person("ABC1234", "Anna", "Berg",
                                    "prsPreFix = 'van', prsDisplayName = 'A. v. Berg', prsLeftTransponder = 'PL-11', "
                                    "prsRightTransponder = 'PR-11'"),
                          record("8001", "8101", {}));
        bea = competitor(2, person("DEF5678", "Bea", "Dijk", "prsDisplayName = 'B. Dijk'"), record("", "", {"8201"}));
        team = competitor(3, person("GHI9012", "Team", "Oranje", "prsDisplayName = 'TeamNL'"),
                          record("", "", {"8202", "8203"}));
        cor = competitor(4, person("JKL3456", "Cor", "Vos", "prsLeftTransponder = 'PL-44'"), record("", "", {}));

        // 500 m: Anna a valid time, Bea disqualified, the team alone in its pair, Cor alone.
        time(heat(d500, 1, 0, anna, 1, 40123), 0);
        time(heat(d500, 1, 1, bea, 1, 0), 3);
        heat(d500, 2, 0, team);
        heat(d500, 3, 0, cor);
        heat(d1000, 1, 0, bea);
        heat(d1000, 1, 1, anna);
        heat(d1000, 2, 0, team);
        heat(d1000, 2, 1, cor);
        // 1500 m from pair 5: pair 6 has no heats.
        heat(d1500, 5, 0, team);
        heat(d1500, 7, 0, anna);
        heat(d1500, 7, 1, bea);

        tovotest::writeFile(folder.file("dids.txt"), "# device ids\n500 11\n1000 12\nploegi 21\nploego 22\nbogus\n");
    }
    void TearDown() override
    {
        et.done_ET_Server(context);
        platform::setSleeper(nullptr);
        HeatsTest::TearDown();
    }

    static CompetitorDataRec record(const char* category, const char* club, std::vector<const char*> sets)
    {
        CompetitorDataRec rec{};
        std::snprintf(rec.cptCategoryID, sizeof rec.cptCategoryID, "%s", category);
        std::snprintf(rec.cptClubID, sizeof rec.cptClubID, "%s", club);
        for (size_t i = 0; i < sets.size(); ++i)
            std::snprintf(rec.transponderIDs[i], sizeof rec.transponderIDs[i], "%s", sets[i]);
        rec.cptTriggerCount = int(sets.size() > 1 ? 2 : 1);
        return rec;
    }
    void time(const std::string& heatHandle, int valid)
    {
        db.exec("UPDATE tbllbcompritten SET crtTimeValid = " + std::to_string(valid) + " WHERE crtID = " + heatHandle);
    }

    // The link started on the fixture competition; the start-up messages are taken.
    void start()
    {
        ASSERT_FALSE(et.init_ET_Server(competition.data(), &context)) << ::testing::PrintToString(messages());
        ASSERT_NE(context, nullptr);
        messages();
    }
    // The queued messages, taken out of the queue.
    std::vector<std::string> messages()
    {
        std::vector<std::string> out;
        char buffer[TOVO_ET_MESSAGE_SIZE];
        while (et.messageAvailable()) {
            et.getMessage(buffer);
            out.push_back(buffer);
        }
        return out;
    }
    bool said(const std::vector<std::string>& list, const std::string& text)
    {
        for (const std::string& m : list)
            if (m.find(text) != std::string::npos) return true;
        return false;
    }
    std::string inFolder(const std::string& name) { return tovotest::readFile(folder.file(name)); }

    tovotest::TempDir folder;
    ClientSleeper sleeper;
    TovoETSessionControl& et = *control.timingLink;
    ET_ServerContext* context = nullptr;
    std::string d500, d1000, d1500, anna, bea, team, cor;
};

// The link on a generated competition (support/GeneratedCompetition.h) beside the fixture one,
// its season-time index built.
class ETGeneratedTest : public ETTest {
protected:
    void SetUp() override
    {
        ETTest::SetUp();
        generated = tovotest::generateCompetition(db, 24, 1, comptest::SEASON);
        int err = -1;
        ASSERT_FALSE(control.seasonTimes->createIndex(err, nullptr, nullptr, 0)) << err;
    }
    // The link started on the generated competition; the start-up messages are taken.
    std::vector<std::string> startGenerated()
    {
        EXPECT_FALSE(et.init_ET_Server(generated.competition.data(), &context));
        return messages();
    }

    tovotest::GeneratedCompetition generated;
};

} // namespace ettest
