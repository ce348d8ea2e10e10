#pragma once
// What the tests of the pair, draw and presentation pages share beside the competition pages'
// kit: skaters entered as competitors of the chosen competition (start number n skates as the
// person with reference number "AB0000n", named "Skater n"), a group over the distances, heats
// written straight into the table, the pairs of a distance as start numbers, a pause that
// records the presentation's waits, and the server refusing a table's writes.
#include "competition/CompetitionPageKit.h"

#include "competition/TovoCompetitorSessionControl.h"
#include "competition/TovoGroupSessionControl.h"
#include "desk/ui/Services.h"
#include "platform/Clock.h"
#include "support/FakeSleeper.h"
#include "support/TestData.h"

#include <QTest>

#include <array>
#include <map>

namespace pairpagetest {

using Rows = std::vector<std::string>;

class PairPageTest : public comppagetest::CompetitionPageTest {
protected:
    void SetUp() override
    {
        CompetitionPageTest::SetUp();
        for (const char* table : {"tbllbcompetitors", "tblpersons", "tblseasontimes_index"})
            db().exec(std::string("DELETE FROM ") + table);
        db().exec("DELETE FROM tblconfig WHERE cfgKey = 'AnimationSpeed'");
        platform::setSleeper(&sleeper);
        ui::Services::setPause(&sleeper);
        std::srand(20261015);
    }
    void TearDown() override
    {
        for (const std::string& trigger : triggers_)
            db().exec("DROP TRIGGER IF EXISTS " + trigger);
        CompetitionPageTest::TearDown();
        platform::setSleeper(nullptr);
        ui::Services::setPause(nullptr);
    }

    // The page of the menu entry, chosen in the menu tree.
    template <class Page>
    Page* openMenu(int menuId)
    {
        form->algMenu->setSelectedNode(form->algMenu->findNode(menuId));
        form->OnMenuMouseClick(form->algMenu);
        auto* page = dynamic_cast<Page*>(form->currentState.get());
        EXPECT_NE(page, nullptr) << menuId;
        return page;
    }

    // A distance with its first pair number.
    std::string distanceFrom(int number, int firstPair, int length = 500)
    {
        DistanceDataRec rec{};
        rec.cdsPairnumberOffset = firstPair;
        return addDistance(number, length, rec);
    }

    // Competitor n of the competition, in the group when one is given, with its draw-group
    // letters and a season time on 500 m.
    std::string skater(int n, const std::string& group = "", const char* letters = "", int time = 0)
    {
        const std::string person = std::to_string(70000 + n);
        char ref[16];
        std::snprintf(ref, sizeof ref, "AB%05d", n);
        tovotest::TestData(db()).add(tovotest::PersonRow(person).number(ref).names("Skater", std::to_string(n)));
        if (time)
            db().exec("INSERT INTO tblseasontimes_index (stiPersonID, stiDistance, sti_overallTime) VALUES (" +
                      person + ", 500, " + std::to_string(time) + ")");
        CompetitorDataRec rec{};
        rec.cptStartNumber = n;
        copyField(rec.cptPersonID, person.c_str());
        copyField(rec.cptGroupID, group.c_str());
        copyField(rec.cptDrawGroup, letters);
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = -1;
        EXPECT_FALSE(session->competitor->createNewRecord(handle, &rec, competition.data(), 0, err)) << err;
        competitors_[n] = handle;
        return handle;
    }
    std::string competitorOf(int n) { return competitors_.at(n); }
    // Start number and name of skater n as the pages show them.
    static QString named(int n) { return QString("%1  Skater %2").arg(n, 4).arg(n); }

    // A group of the competition over the distances.
    std::string group(int number, const std::vector<std::string>& distances)
    {
        std::vector<long long> ids;
        for (const std::string& d : distances)
            ids.push_back(std::stoll(d));
        GroupDataRec rec{};
        rec.grpGroupNr = number;
        int err = -1;
        EXPECT_FALSE(session->distance->encodeSelIDs(ids.data(), int(ids.size()), rec.grpDistanceIDs,
                                                     sizeof rec.grpDistanceIDs, err));
        TovoResultSet* list = nullptr;
        int count = 0, row = -1;
        EXPECT_FALSE(session->group->createNewRecord(&list, count, row, competition.data(), &rec, 0, err)) << err;
        char handle[TOVO_HANDLE_SIZE] = {};
        // err tells.
        static_cast<void>(session->group->getHandle(list, handle, row, err));
        session->destroyResultSet(list);
        return handle;
    }

    // The heat of skater n (0: an empty heat row) in the pair and lane; with a time when given.
    std::string heat(const std::string& distance, int pair, int track, int n, int finalTime = 0)
    {
        const std::string id = std::to_string(++nextHeat_);
        db().exec("INSERT INTO tbllbcompritten (crtID, crtCompetitionID, crtDistanceID, crtPairNr, crtTrack, "
                  "crtCompetitorID, crtTimeProfile, crtFinalTime) VALUES (" + id + ", " + competition + ", " +
                  distance + ", " + std::to_string(pair) + ", " + std::to_string(track) + ", " +
                  (n ? competitorOf(n) : std::string("0")) + ", " + (finalTime ? "1" : "0") + ", " +
                  std::to_string(finalTime) + ")");
        return id;
    }
    // pair, inner, outer of each pair: heat(distance, pair, 0, inner) and (pair, 1, outer).
    void pairs(const std::string& distance, const std::vector<std::array<int, 3>>& list)
    {
        for (const auto& [pair, in, out] : list) {
            if (in)
                heat(distance, pair, 0, in);
            if (out)
                heat(distance, pair, 1, out);
        }
    }

    // The pairs of the distance in pair order: "pair:inner/outer" by start number, "-" for an
    // empty lane, "+" after a start number whose heat has a time.
    Rows pairsOf(const std::string& distance)
    {
        std::map<int, std::string> lanes[2];
        for (const std::string& row :
             db().rows("SELECT crtPairNr, crtTrack, CONCAT(IFNULL(cptStartNumber, '?'), IF(crtTimeProfile > 0, '+', "
                       "'')) FROM tbllbcompritten LEFT JOIN tbllbcompetitors ON crtCompetitorID = cptID WHERE "
                       "crtDistanceID = " + distance + " ORDER BY crtPairNr, crtTrack, crtID")) {
            const size_t a = row.find('|'), b = row.find('|', a + 1);
            std::string& lane = lanes[row.substr(a + 1, b - a - 1) == "1"][std::stoi(row.substr(0, a))];
            lane += (lane.empty() ? "" : ",") + row.substr(b + 1);
        }
        std::map<int, bool> numbers;
        for (const auto& side : lanes)
            for (const auto& [pair, unused] : side)
                numbers[pair] = true;
        Rows out;
        for (const auto& [pair, unused] : numbers) {
            auto side = [&](int track) { return lanes[track].count(pair) ? lanes[track][pair] : std::string("-"); };
            out.push_back(std::to_string(pair) + ":" + side(0) + "/" + side(1));
        }
        return out;
    }
    std::string firstPairOf(const std::string& distance)
    {
        return db().scalar("SELECT cdsPairnumberOffset FROM tbllbcompdistances WHERE cdsID = " + distance);
    }

    // The server refuses every write of that kind ("INSERT", "UPDATE", "DELETE") on the table
    // until the end of the test.
    void refuse(const std::string& when, const std::string& table)
    {
        const std::string name = "refuse_" + when + "_" + table;
        db().exec("CREATE TRIGGER " + name + " BEFORE " + when + " ON " + table +
                  " FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
        triggers_.push_back(name);
    }

    // A click on an item of a list of the page or of the presentation.
    static void click(ui::ListBox* list, int item)
    {
        const QPoint at = list->visualItemRect(list->item(item)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    ui::FakeSleeper sleeper;

private:
    std::map<int, std::string> competitors_;
    std::vector<std::string> triggers_;
    int nextHeat_ = 880000;
};

} // namespace pairpagetest
