// A season across the federation: a central office and two ice rinks, each an installation
// of its own made by the installation step (each its own database on the test server, the
// federation's country entered on the country page), live through a season as the
// federation does: persons from the member file at the central office, competitions with new provisional skaters at both rinks, closing, the DELTA files
// both ways in either order and each taken twice, a merge of a provisional skater at the
// central office, a second and a third round, and the season change. After every step every
// installation is reconciled against what the season has brought it so far: persons, season
// times, records, competitions and heats, counted and compared by content; no time lost or
// doubled, no person doubled, no provisional number issued twice. Then the season change at
// the central office and at a rink in either order, with the rink's times by hand of the season
// before still waiting for the central office's answer: each is held once at the central office.
#include "ExchangeTestSupport.h"

#include "competition/TovoCompetitionSessionControl.h"
#include "files/TovoPersonImport.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::string>;
using exchangetest::SEASON;
using exchangetest::START;

Rows sorted(Rows rows)
{
    std::sort(rows.begin(), rows.end());
    return rows;
}

// One installation: the installation step on a root of its own, whose TovoCore.ini names the
// installation's database on the test server, then the desktop's session start with the
// initial user.
class Installation {
public:
    Installation(const std::string& tag, const std::string& parent, const std::vector<std::string>& args)
        : db(tag), root(parent + "/" + tag)
    {
        db.exec("DROP DATABASE " + db.name());   // the step makes it
        EXPECT_TRUE(platform::makeDirectories(root + "/bin"));
        tovotest::writeFile(root + "/bin/TovoCore.ini", db.iniText());
        run(args);
        open();
    }
    ~Installation() { close(); }

    // The step again, the program closed meanwhile; what it printed.
    std::string install(const std::vector<std::string>& args)
    {
        close();
        std::string out = run(args);
        open();
        return out;
    }

    TovoSessionControl* operator->() { return control.get(); }
    TovoSessionControl& operator*() { return *control; }

    tovotest::TestDatabase db;
    const std::string root;
    std::unique_ptr<TovoSessionControl> control;

private:
    std::string run(const std::vector<std::string>& args)
    {
        std::string out;
        EXPECT_EQ(tovotest::runInstall(root, args, out), 0) << out;
        mysql_select_db(db.raw(), db.name().c_str());
        return out;
    }
    void open()
    {
        control = std::make_unique<TovoSessionControl>(TOVOSESSION_TOVODESK, TOVO_MIDDLELAYER_VERSION);
        std::snprintf(control->programDirectory, sizeof control->programDirectory, "%s/bin/", root.c_str());
        bool rights[256];
        int err = -1;
        EXPECT_FALSE(control->startClientSession(err, "admin", "admin", rights))
            << err << tovotest::readFile(platform::rootPath("logs/TovoCore.log"));
    }
    void close()
    {
        if (control) control->stopClientSession();
        control.reset();
    }
};

// A rink of the federation: its installation and what the season has brought it.
struct Rink {
    Installation node;
    std::string id, code;
    std::vector<std::string> members;        // its persons of the member file
    std::set<std::string> provisional;       // the provisional skaters it made
    Rows seen;                               // the central office's season times in its last file
    std::set<std::string> seenCompetitions;  // the competitions those times came from
    std::set<std::string> learned;           // the merges of its skaters it has taken over
};

// A competition of a rink: its handle, code and races (person, time; 0 for none).
struct Competition {
    Rink* rink;
    std::string handle, code;
    std::vector<std::pair<std::string, int>> races;
    bool atCentral = false;
};

class TovoFederationSeasonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        masterData();
        memberFile();
        int err = -1;
        std::string full = exchangetest::exportFile(*central, file("full.tovo"), DATAEXPORT_FULL);
        for (Rink* r : {&hv, &dh}) {
            ASSERT_FALSE(r->node->admin->importSyncData(full.data(), err, nullptr)) << err << importLog();
            // The rink's own rink arrived with the central office's file.
            r->node.install({"--rink", r->code});
            ASSERT_EQ(std::string(r->node->getDB()->ownIcerinkID), r->id);
        }
        reconcile("installed");
    }

    std::string file(const std::string& name) const { return root.path() + "/transfer/" + name; }
    std::string importLog() const { return tovotest::readFile(root.path() + "/logs/import_logging.txt"); }

    // The central office's master data (its country entered on the country page), the
    // rinks' nodes and a national record.
    void masterData()
    {
        CountryDataRec country{};
        std::strcpy(country.cntCountryCode, "NED");
        std::strcpy(country.cntName1, "Nederland");
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = -1;
        ASSERT_FALSE(central->country->createNewRecord(handle, &country, 0, err)) << err;
        const std::string ned = handle;
        ASSERT_NE(ned, "37");
        tovotest::TestDatabase& db = central.db;
        db.exec("INSERT INTO tblareas (areID, areAreaCode, areAreaNr, areAreaName) VALUES (11, 'FR', 3, 'Friesland'), "
                "(12, 'ZH', 5, 'Zuid-Holland')");
        tovotest::TestData data(db);
        data.add(tovotest::ClubRow(31).number(101).code("IJV"));
        data.add({tovotest::RinkRow(500).code("HV").name("Thialf").country(tovotest::Sql(ned)).area(11),
                  tovotest::RinkRow(600).code("DH").name("Uithof").country(tovotest::Sql(ned)).area(12)});
        db.exec("INSERT INTO tbllbcategories (lbcID, lbcCategoryCode, lbcGender, lbcAgeFrom, lbcAgeTill) VALUES "
                "(41, 'JF', 0, 0, 18), (42, 'SF', 0, 19, 200), (43, 'JM', 1, 0, 18), (44, 'SM', 1, 19, 200)");
        db.exec("INSERT INTO tblvaliddistances (vdsDistance) VALUES (500), (1000), (1500)");
        db.exec("INSERT INTO tblnodes (nodIcerinkID, nodSeason, nodNr, nodMaxGeneration, nodZZmin, nodZZmax) VALUES "
                "(500, 2026, 5, 0, 90000, 90999), (600, 2026, 6, 0, 91000, 91999)");
        db.exec("INSERT INTO tblregisterednodes (rgnSeason, rgnNodeNr, rgnIcerinkID) VALUES (2026, 5, 500), "
                "(2026, 6, 600)");
        db.exec("INSERT INTO tblallrecordtimes (recID, recDistance, recRecordType, recRecordCode, recFinalTime, "
                "recRecordHolder) VALUES (7001, 500, 1, 'NR', 34000, 'National Holder')");
    }

    // Twelve members of each rink from the member administration's file.
    void memberFile()
    {
        for (Rink* r : {&hv, &dh})
            for (int i = 1; i <= 12; ++i) r->members.push_back(memberNumber(*r, i));
        EXPECT_EQ(importMembers(memberLines(126)), 24);
        for (Rink* r : {&hv, &dh})
            for (std::string& number : r->members)
                number = central.db.scalar("SELECT prsID FROM tblpersons WHERE prsNatRefNr = '" + number + "'");
    }

    // The member file's number of the rink's i-th member.
    std::string memberNumber(const Rink& r, int i) const
    {
        char number[8];
        std::snprintf(number, sizeof number, "%s%05d", &r == &hv ? "AB" : "CD", i);
        return number;
    }

    // The member administration's lines of both rinks' members with the season code, but for
    // the member left out.
    std::string memberLines(int seasonCode, const std::string& without = "") const
    {
        std::string text = "LICENCENR,CLUBNR,PREFIX,LASTNAME,FIRSTNAME,ADDRESS,vNVT,ZIPCODE,CITY,TELEPHONE,MOBILEPHONE,"
                           "EMAIL,DATEOFBIRTH,GENDER,AREANR,NATREFNR,ICERINK,COUNTRY,NATIONALITY,SEASONCODE,OORMERK\r\n";
        for (const Rink* r : {&hv, &dh})
            for (int i = 1; i <= 12; ++i) {
                std::string number = memberNumber(*r, i);
                if (number == without) continue;
                text += "L" + std::to_string(i) + ",101,,Rijder" + r->code + std::to_string(i) + ",Lid" +
                        std::to_string(i) + ",Baan " + std::to_string(i) + ",x,1234AB,Stad,,,,1998" +
                        (i < 10 ? "0" : "") + std::to_string(i) + "15," + (i % 2 ? "M" : "F") + "," +
                        (r == &hv ? "3" : "5") + "," + number + "," + r->code + ",NED,NED," +
                        std::to_string(seasonCode) + ",xA\r\n";
            }
        return text;
    }

    // The member file imported at the central office, every line but the header taken; the
    // persons it added.
    int importMembers(const std::string& text)
    {
        std::string path = file("members.csv");
        tovotest::writeFile(path, text);
        int err = -1;
        ImportPersonsHandle* h = central->admin->ImportPersons_INIT(path.data(), err);
        EXPECT_NE(h, nullptr) << err;
        if (!h) return -1;
        while (central->admin->ImportPersons_RUN(h))
            if (h->message[0] && h->lineNr > 1) ADD_FAILURE() << h->message;
        EXPECT_EQ(h->invalid, 1);
        int added = h->added;
        central->admin->ImportPersons_DONE(h);
        return added;
    }

    // ---- the season's steps ----

    // A new provisional skater of the rink.
    std::string newSkater(Rink& r, const char* first)
    {
        std::string person = exchangetest::provisionalSkater(*r.node, first);
        r.provisional.insert(person);
        return person;
    }

    // A competition of the rink with the skaters (a time each, the last without), closed
    // there: scheduled for its closing at the central office.
    void close(Rink& r, const std::string& code, const std::vector<std::string>& skaters, int day)
    {
        Competition c{&r, "", code, {}};
        std::vector<int> times;
        for (size_t i = 0; i < skaters.size(); ++i) {
            int time = i + 1 == skaters.size() ? 0 : 38000 + int(competitions.size()) * 1000 + int(i) * 37;
            times.push_back(time);
            c.races.push_back({skaters[i], time});
        }
        c.handle = exchangetest::competition(*r.node, r.node.db, code.c_str(), skaters, times, day, r.id.c_str());
        int err = -1;
        ASSERT_FALSE(r.node->competition->closeCompetition(c.handle.data(), nullptr, err)) << err;
        competitions.push_back(c);
        reconcile("closed " + code);
    }

    // The rink's file to the central office, taken there twice.
    void send(Rink& r)
    {
        std::string f = exchangetest::exportFile(*r.node, file("from" + r.code + ".tovo"), DATAEXPORT_DELTA);
        for (int time = 1; time <= 2; ++time) {
            int err = -1;
            ASSERT_FALSE(central->admin->importSyncData(f.data(), err, nullptr)) << err << importLog();
            for (Competition& c : competitions)
                if (c.rink == &r && !sentTo(c)) c.atCentral = true;
            reconcile("from " + r.code + ", " + std::to_string(time));
        }
    }

    // The central office's file to the rink, taken there twice.
    void receive(Rink& r)
    {
        std::string f = exchangetest::exportFile(*central, file("to" + r.code + ".tovo"), DATAEXPORT_DELTA, r.id.c_str());
        for (int time = 1; time <= 2; ++time) {
            int err = -1;
            ASSERT_FALSE(r.node->admin->importSyncData(f.data(), err, nullptr)) << err << importLog();
            r.seen = centralTimes();
            r.seenCompetitions.clear();
            for (const Competition& c : competitions)
                if (c.atCentral) r.seenCompetitions.insert(c.handle);
            for (const auto& [merged, kept] : merges)
                if (r.provisional.count(merged)) r.learned.insert(merged);
            reconcile("to " + r.code + ", " + std::to_string(time));
        }
    }

    // The central office finds a provisional skater to be one of its persons.
    void merge(const std::string& kept, const std::string& merged)
    {
        int err = -1;
        std::string k = kept, m = merged;
        ASSERT_FALSE(central->person->mergePerson(k.data(), m.data(), err)) << err;
        merges[merged] = kept;
        reconcile("merged");
    }

    // ---- what the season has brought ----

    bool sentTo(const Competition& c) const { return c.atCentral; }
    std::string kept(const std::string& person) const
    {
        auto m = merges.find(person);
        return m == merges.end() ? person : m->second;
    }
    static std::string row(const Competition& c, const std::string& person, int time)
    {
        return c.handle + "/" + person + "/" + std::to_string(time);
    }

    // The central office's season times: every timed race of the competitions it has, under
    // the person it stands for there.
    Rows centralTimes() const
    {
        Rows out;
        for (const Competition& c : competitions)
            if (c.atCentral)
                for (const auto& [person, time] : c.races)
                    if (time > 0) out.push_back(row(c, kept(person), time));
        return sorted(out);
    }
    // A rink's: the central office's of its last file, and its own provisional skaters' times
    // of its competitions that came after (but a merged skater's once it learned of it).
    Rows rinkTimes(const Rink& r) const
    {
        Rows out = r.seen;
        for (const Competition& c : competitions)
            if (c.rink == &r && !r.seenCompetitions.count(c.handle))
                for (const auto& [person, time] : c.races)
                    if (time > 0 && r.provisional.count(person) && !r.learned.count(person))
                        out.push_back(row(c, person, time));
        return sorted(out);
    }
    static Rows liveTimes(Installation& node)
    {
        return sorted(node.db.rows("SELECT CONCAT(sstCompetitionID, '/', sstPersonID, '/', sstFinalTime) FROM "
                                   "tblseasontimes WHERE sstDeleted = 0"));
    }
    // The races of a competition at the node, each under the person it stands for at the
    // central office.
    Rows heats(Installation& node, const Competition& c) const
    {
        Rows out;
        for (const std::string& r : node.db.rows("SELECT CONCAT(cptPersonID, '/', crtFinalTime) FROM tbllbcompritten "
                                                 "JOIN tbllbcompetitors ON crtCompetitorID = cptID WHERE "
                                                 "crtCompetitionID = " + c.handle)) {
            size_t slash = r.find('/');
            out.push_back(kept(r.substr(0, slash)) + r.substr(slash));
        }
        return sorted(out);
    }
    Rows expectedHeats(const Competition& c) const
    {
        Rows out;
        for (const auto& [person, time] : c.races) out.push_back(kept(person) + "/" + std::to_string(time));
        return sorted(out);
    }
    static Rows regularPersons(Installation& node)
    {
        return node.db.rows("SELECT CONCAT_WS('/', prsID, prsNatRefNr, prsFirstName, prsLastName, prsDateOfBirth, "
                            "prsIceRinkID) FROM tblpersons WHERE prsDeleted = 0 AND prsNatRefNr < 'ZZ' ORDER BY prsID");
    }
    static Rows activeProvisional(Installation& node)
    {
        return sorted(node.db.rows("SELECT prsID FROM tblpersons WHERE prsDeleted = 0 AND prsNatRefNr >= 'ZZ'"));
    }
    static Rows records(Installation& node)
    {
        return node.db.rows("SELECT CONCAT_WS('/', recID, recDistance, recRecordType, recFinalTime, recRecordHolder) "
                            "FROM tblallrecordtimes ORDER BY recID");
    }

    void reconcile(const std::string& step)
    {
        SCOPED_TRACE(step);
        std::vector<Installation*> nodes = {&central, &hv.node, &dh.node};
        // No person doubled: no number twice among a node's active persons, and no provisional
        // number given to two persons anywhere.
        std::map<std::string, std::set<std::string>> holders;
        for (Installation* node : nodes) {
            EXPECT_EQ(node->db.rows("SELECT prsNatRefNr FROM tblpersons WHERE prsDeleted = 0 GROUP BY prsNatRefNr "
                                    "HAVING COUNT(*) > 1"),
                      Rows{});
            for (const std::string& r : node->db.rows("SELECT CONCAT(prsNatRefNr, '|', prsID) FROM tblpersons WHERE "
                                                      "prsNatRefNr >= 'ZZ'"))
                holders[r.substr(0, r.find('|'))].insert(r.substr(r.find('|') + 1));
        }
        for (const auto& [number, ids] : holders) EXPECT_EQ(ids.size(), 1u) << number;

        // Persons: the member file's everywhere alike; the provisional ones where they belong.
        Rows members = regularPersons(central);
        EXPECT_EQ(members.size(), 24u);
        std::set<std::string> atCentral;
        for (const Competition& c : competitions)
            if (c.atCentral)
                for (const auto& [person, time] : c.races)
                    if (c.rink->provisional.count(person) && !merges.count(person)) atCentral.insert(person);
        EXPECT_EQ(activeProvisional(central), Rows(atCentral.begin(), atCentral.end()));
        for (Rink* r : {&hv, &dh}) {
            SCOPED_TRACE(r->code);
            EXPECT_EQ(regularPersons(r->node), members);
            Rows own;
            for (const std::string& p : r->provisional)
                if (!r->learned.count(p)) own.push_back(p);
            EXPECT_EQ(activeProvisional(r->node), sorted(own));
            EXPECT_EQ(records(r->node), records(central));
        }

        // Season times: each timed race once, at the person it stands for.
        EXPECT_EQ(liveTimes(central), centralTimes());
        for (Rink* r : {&hv, &dh}) EXPECT_EQ(liveTimes(r->node), rinkTimes(*r)) << r->code;

        // Competitions and heats: the central office holds each it was sent once, closed; the
        // rink holds its own, closed once the central office's log came back.
        int sent = 0;
        for (const Competition& c : competitions) {
            SCOPED_TRACE(c.code);
            EXPECT_EQ(heats(c.rink->node, c), expectedHeats(c));
            EXPECT_EQ(c.rink->node.db.scalar("SELECT cmpDone FROM tbllbcompetitions WHERE cmpID = " + c.handle),
                      c.rink->seenCompetitions.count(c.handle) ? "2" : "1");
            if (!c.atCentral) continue;
            ++sent;
            EXPECT_EQ(central.db.scalar("SELECT cmpDone FROM tbllbcompetitions WHERE cmpID = " + c.handle), "2");
            EXPECT_EQ(heats(central, c), expectedHeats(c));
        }
        EXPECT_EQ(central.db.scalar("SELECT COUNT(*) FROM tbllbcompetitions"), std::to_string(sent));
        EXPECT_EQ(central.db.scalar("SELECT COUNT(*) FROM tbllbcompetitions_log"), std::to_string(sent));
    }

    tovotest::TempRoot root;
    Installation central{"fedcentral", root.path(),
                         {"--role", "central", "--node", "1", "--season", "2026", "--country", "NED"}};
    Rink hv{{"fedhv", root.path(), {"--role", "icerink", "--node", "5", "--season", "2026", "--country", "NED"}},
            "500", "HV", {}, {}, {}, {}, {}};
    Rink dh{{"feddh", root.path(), {"--role", "icerink", "--node", "6", "--season", "2026", "--country", "NED"}},
            "600", "DH", {}, {}, {}, {}, {}};
    std::vector<Competition> competitions;
    std::map<std::string, std::string> merges;   // merged provisional skater -> kept person
};

// Which side moves on to the new season first.
enum class FirstToChange { CentralOffice, Rink };

// The season change at the central office and at the rink HV, in either order, with HV's times
// by hand of the season before still waiting for the central office's answer.
class SeasonChangeTest : public TovoFederationSeasonTest, public ::testing::WithParamInterface<FirstToChange> {
protected:
    // A time by hand at HV.
    std::string timeByHand(const std::string& person, int time, int day)
    {
        return exchangetest::timeByHand(*hv.node, person, time, day, hv.id.c_str());
    }

    // The file taken at the node: err 0, or refused as a file of another season.
    void take(Installation& node, std::string f, bool otherSeason = false)
    {
        int err = -1;
        bool failed = node->admin->importSyncData(f.data(), err, nullptr);
        if (otherSeason) {
            EXPECT_TRUE(failed);
            EXPECT_EQ(err, 17) << importLog();
        } else {
            EXPECT_FALSE(failed) << err << importLog();
        }
    }
    std::string fromHV() { return exchangetest::exportFile(*hv.node, file("fromHV.tovo"), DATAEXPORT_DELTA); }
    std::string toHV() { return exchangetest::exportFile(*central, file("toHV.tovo"), DATAEXPORT_DELTA, hv.id.c_str()); }

    // The central office moves on: the season, the member file of the new season (every member
    // renews but the one), the yearly clean-up and the archive of past seasons' times.
    void centralChangesSeason(const std::string& notRenewing)
    {
        central.install({"--season", "2027"});
        EXPECT_EQ(importMembers(memberLines(127, notRenewing)), 0);
        int err = -1;
        EXPECT_FALSE(central->person->deleteOldPersons(err));
        EXPECT_EQ(err, 0);
        EXPECT_FALSE(central->seasonTimes->archiveOldSeasonTimes(err)) << err;
    }
    // HV moves on: the season and the archive of its past seasons' times.
    void rinkChangesSeason()
    {
        hv.node.install({"--season", "2027"});
        int err = -1;
        EXPECT_FALSE(hv.node->seasonTimes->archiveOldSeasonTimes(err)) << err;
    }

    static std::string count(Installation& node, const std::string& table, const std::string& time)
    {
        return node.db.scalar("SELECT COUNT(*) FROM " + table + " WHERE sstDeleted = 0 AND sstID = " + time);
    }
};


} // namespace

TEST_F(TovoFederationSeasonTest, ASeasonAcrossTheFederationLosesNothing)
{
    // Round one: both rinks run a competition with new provisional skaters (and a visitor
    // from the other rink at HV); their files reach the central office, its files the rinks.
    std::string p1 = newSkater(hv, "Piet"), p2 = newSkater(hv, "Anna");
    std::string q1 = newSkater(dh, "Kees"), q2 = newSkater(dh, "Mies");
    close(hv, "HV1", {hv.members[0], hv.members[1], hv.members[2], dh.members[0], p1, p2, hv.members[3]}, START);
    close(dh, "DH1", {dh.members[1], dh.members[2], q1, q2, dh.members[3]}, START + 1);
    send(hv);
    send(dh);
    receive(dh);
    receive(hv);

    // The central office finds HV's new skater Piet to be a member of DH.
    merge(dh.members[4], p1);

    // Round two: HV, not knowing yet, enters Piet again beside a new skater and sends first;
    // DH hears from the central office before it sends.
    std::string p3 = newSkater(hv, "Joop");
    std::string q3 = newSkater(dh, "Truus");
    close(hv, "HV2", {hv.members[4], p1, p3, hv.members[5]}, START + 7);
    close(dh, "DH2", {dh.members[5], q1, q3, dh.members[6]}, START + 8);
    send(hv);
    receive(hv);
    receive(dh);
    send(dh);
    receive(dh);

    // Round three: HV enters the member the central office named.
    close(hv, "HV3", {hv.members[6], dh.members[4], hv.members[7]}, START + 14);
    receive(hv);
    send(hv);
    receive(hv);

    // The season change: DH has a competition still unsent when the central office moves on.
    std::string q4 = newSkater(dh, "Bep");
    close(dh, "DH3", {dh.members[7], q4, dh.members[8]}, START + 200);
    central.install({"--season", "2027"});
    std::string stale = exchangetest::exportFile(*dh.node, file("fromDH.tovo"), DATAEXPORT_DELTA);
    int err = -1;
    EXPECT_TRUE(central->admin->importSyncData(stale.data(), err, nullptr));
    EXPECT_EQ(err, 17);
    reconcile("a file of the season before");
    std::string out = dh.node.install({"--season", "2027"});
    EXPECT_NE(out.find("have not reached the central office yet: DH3 ("), std::string::npos) << out;
    out = hv.node.install({"--season", "2027"});
    EXPECT_EQ(out.find("warning"), std::string::npos) << out;
    send(dh);
    receive(dh);
    receive(hv);
    // The times of the season before count for the personal bests only.
    EXPECT_EQ(central.db.scalar("SELECT CONCAT(sti_PBtime, '/', sti_overallTime) FROM tblseasontimes_index WHERE "
                                "stiPersonID = " + q4),
              std::to_string(competitions.back().races[1].second) + "/0");
}

TEST_P(SeasonChangeTest, EveryTimeOfTheSeasonBeforeIsHeldOnceAtTheCentralOffice)
{
    // Season 2026 at HV: times by hand of a member who renews and of one who does not; the
    // first four reach the central office, whose answer is lost at the season change (HV takes
    // it in the new season, or the central office writes it in the new season); the fifth is
    // still unsent, its file refused as one of the season before.
    const std::string renewing = hv.members[1], lapsing = hv.members[0];
    const std::vector<std::pair<std::string, std::string>> times = {
        {"fastest of a renewing member", timeByHand(renewing, 79000, START)},
        {"slower of a renewing member", timeByHand(renewing, 81000, START + 1)},
        {"fastest of a member who does not renew", timeByHand(lapsing, 80000, START)},
        {"slower of a member who does not renew", timeByHand(lapsing, 82000, START + 1)},
    };
    take(central, fromHV());
    const std::string unsent = timeByHand(lapsing, 83000, START + 2);
    if (GetParam() == FirstToChange::CentralOffice) {
        centralChangesSeason(memberNumber(hv, 1));
        take(hv.node, toHV(), true);
        take(central, fromHV(), true);
        rinkChangesSeason();
    } else {
        std::string answer = toHV();
        rinkChangesSeason();
        take(hv.node, answer, true);
        take(central, fromHV(), true);
        centralChangesSeason(memberNumber(hv, 1));
    }
    // The central office archived the slower times; its first file of the new season takes the
    // member who did not renew away at HV, which still holds its five times unsent.
    EXPECT_EQ(central.db.scalar("SELECT COUNT(*) FROM archiveseasontimes"), "2");
    take(hv.node, exchangetest::exportFile(*central, file("full.tovo"), DATAEXPORT_FULL));
    EXPECT_EQ(hv.node.db.scalar("SELECT COUNT(*) FROM tblpersons WHERE prsID = " + lapsing), "0");
    EXPECT_EQ(hv.node.db.scalar("SELECT COUNT(*) FROM tblseasontimes WHERE sstSyncGeneration = 0"), "3");

    // Two rounds of the new season.
    const size_t logged = importLog().size();
    for (int round = 1; round <= 2; ++round) {
        take(central, fromHV());
        take(hv.node, toHV());
    }
    std::vector<std::pair<std::string, std::string>> all = times;
    all.push_back({"unsent of a member who does not renew", unsent});
    for (const auto& [what, time] : all)
        EXPECT_EQ(std::stoi(count(central, "tblseasontimes", time)) + std::stoi(count(central, "archiveseasontimes", time)),
                  1)
            << what;
    // HV holds what the central office holds and has nothing left to send; no time refused.
    const std::string held = "SELECT CONCAT_WS('/', sstID, sstPersonID, sstFinalTime) FROM tblseasontimes WHERE "
                             "sstDeleted = 0 ORDER BY sstID";
    EXPECT_EQ(hv.node.db.rows(held), central.db.rows(held));
    EXPECT_EQ(hv.node.db.scalar("SELECT COUNT(*) FROM tblseasontimes WHERE sstSyncGeneration = 0"), "0");
    const std::string log = importLog().substr(logged);
    EXPECT_EQ(log.find("Not taken over"), std::string::npos) << log;
    EXPECT_NE(log.find("already held in the archive of past seasons"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(EitherSideFirst, SeasonChangeTest,
                         ::testing::Values(FirstToChange::CentralOffice, FirstToChange::Rink),
                         [](const ::testing::TestParamInfo<FirstToChange>& p) {
                             return p.param == FirstToChange::CentralOffice ? "CentralOfficeFirst" : "RinkFirst";
                         });
