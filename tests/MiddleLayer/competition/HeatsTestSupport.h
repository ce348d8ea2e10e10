#pragma once
// What the tests of competitors, heats and pairs share: a logged-in competition database with
// one competition, distances, groups, persons and competitors made in a line each, heats put straight
// into the table, and the faults a test injects into a table (a refused update or insert of
// one row, a table that is away).
#include "CompetitionTestSupport.h"
#include "competition/TovoCompetitorSessionControl.h"
#include "competition/TovoDistanceSessionControl.h"
#include "competition/TovoPairSessionControl.h"
#include "competition/TovoRitSessionControl.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace heatstest {

using Rows = std::vector<std::string>;

class HeatsTest : public ::testing::Test {
protected:
    void SetUp() override { competition = base.newCompetition("NK", comptest::day(2026, 10, 10), comptest::RINK_HEE); }
    void TearDown() override
    {
        for (const std::string& t : triggers) db.exec("DROP TRIGGER IF EXISTS " + t);
    }

    // A distance of the competition with its number, length, first pair number and timing mode.
    std::string distance(int number, int length = 500, int firstPair = 1, int etMode = 0)
    {
        DistanceDataRec rec{};
        rec.cdsDistanceNumber = number;
        rec.cdsDistance = length;
        rec.cdsPairnumberOffset = firstPair;
        rec.cdsETMode = static_cast<signed char>(etMode);
        std::strcpy(rec.cdsIcerinkID, comptest::RINK_HEE);
        std::strcpy(rec.cdsQVPointsSchemeID, "0");
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = -1;
        EXPECT_FALSE(control.distance->createNewRecord(handle, &rec, competition.data(), 0, err)) << err;
        return handle;
    }

    // A group of the competition over the distances, in that order.
    std::string group(int number, const std::vector<std::string>& distances)
    {
        std::vector<long long> ids;
        for (const std::string& d : distances) ids.push_back(std::stoll(d));
        char code[256] = {};
        int err = -1;
        EXPECT_FALSE(control.distance->encodeSelIDs(ids.data(), int(ids.size()), code, sizeof code, err));
        return data.add(tovotest::GroupRow(competition).id(++nextId).number(number).distances(std::string(code)));
    }

    // A person with the reference number and names (further columns as "col = value" pairs).
    std::string person(const std::string& natRefNr, const std::string& first, const std::string& last,
                       const std::string& more = "")
    {
        return data.add(tovotest::PersonRow(++nextId).number(natRefNr).names(first, last).assign(more));
    }

    // A competitor of the competition with the start number, person and further fields.
    std::string competitor(int startNumber, const std::string& personHandle = "", CompetitorDataRec rec = {})
    {
        rec.cptStartNumber = startNumber;
        std::strcpy(rec.cptPersonID, personHandle.c_str());
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = -1;
        EXPECT_FALSE(control.competitor->createNewRecord(handle, &rec, competition.data(), 0, err)) << err;
        return handle;
    }

    // A heat row written straight into the table; its handle.
    std::string heat(const std::string& dist, int pair, int track, const std::string& competitorHandle = "0",
                     int timeProfile = 0, int finalTime = 0)
    {
        return data.add(tovotest::HeatRow(competition)
                            .id(++nextId)
                            .distance(dist)
                            .pair(pair)
                            .track(track)
                            .competitor(competitorHandle)
                            .timeProfile(timeProfile)
                            .finalTime(finalTime));
    }

    // Pair and lane of the distance's heats in ID order, "pair/lane".
    Rows lanes(const std::string& dist)
    {
        return db.rows("SELECT CONCAT(crtPairNr, '/', crtTrack) FROM tbllbcompritten WHERE crtDistanceID = " + dist +
                       " ORDER BY crtID");
    }

    // The server refuses to update (or insert) the row of the table whose key column holds
    // the value; gone at the end of the test.
    void refuse(const std::string& when, const std::string& table, const std::string& key, const std::string& value)
    {
        std::string name = "refuse_" + when + "_" + table;
        db.exec("CREATE TRIGGER " + name + " BEFORE " + when + " ON " + table + " FOR EACH ROW IF NEW." + key +
                " = " + value + " THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF");
        triggers.push_back(name);
    }

    // While the object lives the table is away, so every statement on it is refused.
    struct Away {
        Away(tovotest::TestDatabase& db, std::string table) : db(db), table(std::move(table))
        {
            db.exec("RENAME TABLE " + this->table + " TO " + this->table + "_away");
        }
        ~Away() { db.exec("RENAME TABLE " + table + "_away TO " + table); }
        tovotest::TestDatabase& db;
        std::string table;
    };

    std::string log() const { return tovotest::readFile(root.path() + "/logs/TovoCore.log"); }

    tovotest::TempRoot root;
    comptest::CompetitionDatabase base{root.path(), "heats", DBROLE_ICERINK, comptest::RINK_HEE};
    tovotest::TestDatabase& db = base.db;
    tovotest::TestData data{db};
    TovoSessionControl& control = base.control;
    TovoRitSessionControl& heats = *control.heats;
    TovoCompetitorSessionControl& competitors = *control.competitor;
    TovoPairSessionControl& pairs = *control.pair;
    std::string competition;
    long long nextId = 7000;
    std::vector<std::string> triggers;
};

} // namespace heatstest
