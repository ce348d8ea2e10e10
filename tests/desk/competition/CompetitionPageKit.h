#pragma once
// What the tests of the competition pages share beside the master-data pages' kit: two ice
// rinks, the valid distances, one competition in the season (15 October 2026, at the rink
// HEE, 17:00) chosen in the main form as the competition selection records a choice, and
// the distances, heats and points tables of a test's fixture made through the library.
#include "support/PageTestKit.h"
#include "support/TestData.h"

#include "competition/TovoCompetitionSessionControl.h"
#include "competition/TovoDistanceSessionControl.h"
#include "competition/TovoQVPointSessionControl.h"
#include "db/TovoHelpers.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace comppagetest {

// The day number of a calendar date.
constexpr int day(int year, int month, int d)
{
    return year * 372 + (month - 1) * 31 + (d - 1);
}

constexpr int START = day(2026, 10, 15);
constexpr int START_TIME = 17 * 60;
constexpr const char* RINK_HEE = "9001";
constexpr const char* RINK_A = "9002";

class CompetitionPageTest : public pagetest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        for (const char* table : {"tbllbcompetitions", "tbllbcompdistances", "tbllbcompgroups", "tbllbcompqvpoints",
                                  "tbllbcompritten", "tblicerinks", "tblvaliddistances"})
            db().exec(std::string("DELETE FROM ") + table);
        tovotest::TestData(db()).add({tovotest::RinkRow(9001).code("HEE").number(1).name("Thialf"),
                                      tovotest::RinkRow(9002).code("A").number(2).name("Alkmaar")});
        db().exec("INSERT INTO tblvaliddistances (vdsDistance) VALUES (500), (1000), (1500)");
        competition = newCompetition("HEX", "Test cup");
        choose(competition);
    }

    // The competition the main form works on, as the competition selection sets it.
    void choose(const std::string& handle)
    {
        copyField(form->currentCompetitionHandle, handle.c_str());
        std::snprintf(form->currentCompetitionDescription, sizeof form->currentCompetitionDescription, "HEX (Test cup)");
        form->competitionSelected = true;
    }

    std::string newCompetition(const char* code, const char* name)
    {
        CompetitionDataRec rec{};
        std::snprintf(rec.cmpCompetitionCode, sizeof rec.cmpCompetitionCode, "%s", code);
        std::snprintf(rec.cmpCompetitionName, sizeof rec.cmpCompetitionName, "%s", name);
        std::snprintf(rec.cmpIcerinkID, sizeof rec.cmpIcerinkID, "%s", RINK_HEE);
        rec.cmpStartDate = START;
        rec.cmpStartTime = START_TIME;
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = -1;
        EXPECT_FALSE(session->competition->createNewRecord(handle, &rec, 0, err)) << err;
        return handle;
    }

    // A distance of the competition; description "D<number>" unless one is given.
    std::string addDistance(int number, int length, DistanceDataRec rec = DistanceDataRec{})
    {
        rec.cdsDistanceNumber = number;
        rec.cdsDistance = length;
        if (!rec.cdsDate)
            rec.cdsDate = START;
        if (!rec.cdsDescription[0])
            std::snprintf(rec.cdsDescription, sizeof rec.cdsDescription, "D%i", number);
        if (!rec.cdsIcerinkID[0])
            std::snprintf(rec.cdsIcerinkID, sizeof rec.cdsIcerinkID, "%s", RINK_HEE);
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = -1;
        EXPECT_FALSE(session->distance->createNewRecord(handle, &rec, competition.data(), 0, err)) << err;
        return handle;
    }

    // A race on the distance; with a time when skated.
    void addHeat(const std::string& distance, int id, bool skated)
    {
        tovotest::TestData(db()).add(tovotest::HeatRow(competition)
                                         .id(id)
                                         .distance(distance)
                                         .pair(1)
                                         .timeProfile(skated ? 1 : 0)
                                         .finalTime(skated ? 40000 : 0));
    }

    std::string addPointsTable(const std::string& competitionHandle, const char* name, const char* points, int size)
    {
        QVPointDataRec rec{};
        std::snprintf(rec.qvpDescription, sizeof rec.qvpDescription, "%s", name);
        std::snprintf(rec.qvpPointsStr, sizeof rec.qvpPointsStr, "%s", points);
        rec.qvpTableSize = size;
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = -1;
        EXPECT_FALSE(session->pointsTable->createNewRecord(handle, &rec, const_cast<char*>(competitionHandle.c_str()),
                                                           0, err))
            << err;
        return handle;
    }

    // Leaves the page for the idle page, as a menu choice of another page would.
    void leave()
    {
        form->algButtonClose->click();
    }

    std::string competition;
};

} // namespace comppagetest
