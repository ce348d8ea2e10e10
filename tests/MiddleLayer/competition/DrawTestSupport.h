#pragma once
// What the draw tests share: the competition's draw letters, competitors entered in a group
// with a season time, a club and draw-group letters in one line each, and the pairs of a
// distance as start numbers. The generator is seeded before every test.
#include "HeatsTestSupport.h"

#include "competition/TovoDrawingProcessControl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace drawtest {

using heatstest::Rows;

class DrawTest : public heatstest::HeatsTest {
protected:
    void SetUp() override
    {
        HeatsTest::SetUp();
        std::srand(20261010);
    }

    // The competition's draw letters and cluster size.
    void settings(const std::string& letters, int clusterSize = 0)
    {
        db.exec("UPDATE tbllbcompetitions SET cmpDrawSettings = '" + letters +
                "', cmpDrawClusterSize = " + std::to_string(clusterSize) + " WHERE cmpID = " + competition);
    }

    // A competitor of the group with the start number; its person's best 500 m of the season
    // (and on the own track) in milliseconds, 0 for none; its club and draw-group letters.
    std::string entrant(int startNumber, const std::string& groupHandle, int time = 0, const std::string& letters = "",
                        const std::string& club = "", int ownTrackTime = 0)
    {
        std::string who = person(std::to_string(1000 + startNumber), "S", std::to_string(startNumber));
        if (time || ownTrackTime)
            db.exec("INSERT INTO tblseasontimes_index (stiPersonID, stiDistance, sti_overallTime, sti_owntrackTime) "
                    "VALUES (" + who + ", 500, " + std::to_string(time) + ", " + std::to_string(ownTrackTime) + ")");
        CompetitorDataRec rec{};
        std::strcpy(rec.cptGroupID, groupHandle.c_str());
        std::strcpy(rec.cptDrawGroup, letters.c_str());
        std::strcpy(rec.cptClubID, club.c_str());
        return competitor(startNumber, who, rec);
    }

    bool draw(const std::string& dist, int& err, bool redraw = false)
    {
        std::string d = dist;
        return drawing.drawSingleDistance(competition.data(), d.data(), redraw, err);
    }

    // The pairs of the distance in pair order: "pair:inner/outer" by start number, "-" for an
    // empty lane.
    Rows drawn(const std::string& dist)
    {
        std::map<int, std::string> lanes[2];
        std::map<int, bool> numbers;
        for (const std::string& row :
             db.rows("SELECT crtPairNr, crtTrack, IFNULL(cptStartNumber, '?') FROM tbllbcompritten LEFT JOIN "
                     "tbllbcompetitors ON crtCompetitorID = cptID WHERE crtDistanceID = " + dist)) {
            size_t a = row.find('|'), b = row.find('|', a + 1);
            int pair = std::stoi(row.substr(0, a));
            std::string& lane = lanes[row.substr(a + 1, b - a - 1) == "1"][pair];
            lane += (lane.empty() ? "" : ",") + row.substr(b + 1);
            numbers[pair] = true;
        }
        Rows out;
        for (const auto& [pair, unused] : numbers) {
            auto side = [&](int track) { return lanes[track].count(pair) ? lanes[track][pair] : std::string("-"); };
            out.push_back(std::to_string(pair) + ":" + side(0) + "/" + side(1));
        }
        return out;
    }

    TovoDrawingProcessControl& drawing = *control.drawing;
};

} // namespace drawtest
