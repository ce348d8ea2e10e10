#pragma once
// What the season-time tests share: the session control's season-time and index members (and
// the members they call) attached to a database of the test's own, an installation of season
// 2006 in country 37, and small builders of rinks, persons and times.
#include "competition/TovoRitSessionControl.h"
#include "db/TovoFieldMap.h"
#include "db/TovoHelpers.h"
#include "db/TovoNodeSessionControl.h"
#include "db/TovoSeasonTimesListSet.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoTableManager.h"
#include "files/TovoAdminProcessControl.h"
#include "masterdata/TovoAreaSessionControl.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "masterdata/TovoClubSessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"
#include "masterdata/TovoSeasonTimeIndexControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"
#include "db/SqlEngine.h"
#include "db/TovoKernel.h"
#include "db/TovoSessionControl.h"
#include "support/RecordControlTest.h"
#include "support/TestData.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

class SeasonTimesTest : public tovotest::RecordControlTest {
protected:
    // Day numbers of the season 2006/2007 and its borders.
    static constexpr int SEASON = 2006;
    static constexpr int FIRST_DAY = SEASON * 372 + 186;          // 1 July 2006
    static constexpr int LAST_DAY = SEASON * 372 + 556;           // 30 June 2007
    static constexpr int NEXT_SEASON = SEASON * 372 + 558;        // 1 July 2007
    static constexpr int LAST_SEASON = SEASON * 372 + 184;        // 30 June 2006

    explicit SeasonTimesTest(const std::string& /*tag*/ = "") {}

    void SetUp() override
    {
        RecordControlTest::SetUp();
        TovoInstanceInfoStruct* info = owner->getDB();
        info->season = SEASON;
        std::strcpy(info->ownCountryID, "37");
        info->dbRole = DBROLE_CENTRAL;
        attach(session.get());
        times = owner->seasonTimes;
        index = owner->seasonTimeIndex;
    }

    void TearDown() override
    {
        attach(nullptr);
        RecordControlTest::TearDown();
    }

    // Attaches (or detaches) the members the season times reach.
    void attach(TovoClientSession* s)
    {
        TovoConfig* c = s ? config.get() : nullptr;
        bindTo(*owner->seasonTimes, s, c);
        bindTo(*owner->seasonTimeIndex, s, c);
        bindTo(*owner->heats, s, c);
        bindTo(*owner->admin, s, c);
        bindTo(*owner->icerink, s, c);
        bindTo(*owner->category, s, c);
        bindTo(*owner->club, s, c);
        bindTo(*owner->area, s, c);
        bindTo(*owner->nodes, s, c);
    }

    // A rink of a country (0: none) and continent; returns its handle.
    std::string rink(const std::string& code, const std::string& country = "37", int continent = 1,
                     const std::string& area = "0")
    {
        return data.add(tovotest::RinkRow(nextId++)
                            .code(code)
                            .name("Rink " + code)
                            .country(tovotest::Sql(country))
                            .continent(continent)
                            .area(tovotest::Sql(area)));
    }

    // A person with a reference number and home rink ("0": none); returns its handle.
    std::string person(const std::string& natRefNr, const std::string& homeRink = "0", bool deleted = false,
                       const std::string& last = "Smit", const std::string& extra = "")
    {
        return data.add(tovotest::PersonRow(nextId++)
                            .deleted(deleted)
                            .number(natRefNr)
                            .names("Jan", last)
                            .rink(tovotest::Sql(homeRink))
                            .assign(extra));
    }

    // A time through the control (no index rebuild); returns its handle.
    std::string addTime(const std::string& who, int distance, int ms, int date, const std::string& where,
                        char type = 0, const std::string& competition = "", const std::string& laps = "")
    {
        SeasonTimeDataRec r = record(who, distance, ms, date, where, type, competition);
        std::strcpy(r.sstLaps, laps.c_str());
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = -1;
        std::string p = who;
        EXPECT_FALSE(times->createNewRecord(handle, &r, p.data(), 0, err, false)) << err;
        return handle;
    }

    static SeasonTimeDataRec record(const std::string& who, int distance, int ms, int date,
                                    const std::string& where, char type = 0,
                                    const std::string& competition = "")
    {
        SeasonTimeDataRec r{};
        std::strcpy(r.sstPersonID, who.c_str());
        r.sstDistance = distance;
        r.sstFinalTime = ms;
        r.sstDate = date;
        std::strcpy(r.sstIcerinkID, where.c_str());
        r.sstTimeType = type;
        std::strcpy(r.sstCompetitionID, competition.c_str());
        return r;
    }

    void rebuild()
    {
        int err = -1;
        ASSERT_FALSE(times->createIndex(err, nullptr, nullptr, 0)) << err;
    }

    // The stored IDs of the seven groups of a person's index row ("-" for an empty group), or
    // "none" when there is no row.
    std::string groupIds(const std::string& who, int distance)
    {
        auto rows = db.rows("SELECT sti_PB, sti_national1, sti_national2, sti_national3, sti_foreign, "
                            "sti_owntrack, sti_overall FROM tblseasontimes_index WHERE stiPersonID = " +
                            who + " AND stiDistance = " + std::to_string(distance));
        if (rows.empty()) return "none";
        std::string out;
        size_t start = 0;
        std::string row = rows[0] + "|";
        for (size_t bar = row.find('|'); bar != std::string::npos; bar = row.find('|', start)) {
            std::string id = row.substr(start, bar - start);
            out += (out.empty() ? "" : " ") + (id.empty() ? std::string("-") : name(id));
            start = bar + 1;
        }
        return out;
    }

    // Short names for handles in expectations.
    std::string name(const std::string& handle)
    {
        auto it = names.find(handle);
        return it == names.end() ? handle : it->second;
    }
    std::string named(const std::string& n, const std::string& handle)
    {
        names[handle] = n;
        return handle;
    }

    TovoSeasonTimesSessionControl* times = nullptr;
    TovoSeasonTimeIndexControl* index = nullptr;
    long long nextId = 700000000001LL;
    std::map<std::string, std::string> names;

};
