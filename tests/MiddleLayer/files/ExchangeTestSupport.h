#pragma once
// What the data-exchange tests share: installations of their own on the test server (a
// central database and ice-rink databases, each logged in through its session control), the
// content of a data file as text and back, and a fingerprint of every live table.
#include "db/TovoConfig.h"
#include "db/TovoCoreIni.h"
#include "db/TovoHelpers.h"
#include "db/TovoKernel.h"
#include "db/TovoNodeSessionControl.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "competition/TovoCompetitionSessionControl.h"
#include "files/TovoAdminProcessControl.h"
#include "files/TovoGz.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"
#include "platform/InstallRoot.h"
#include "support/TestData.h"
#include "support/TestEnv.h"
#include "support/TestInstallation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace exchangetest {

constexpr int SEASON = 2026;
constexpr const char* RINK = "500";        // the ice rink "HV" and its node 5
constexpr int RINK_NODE = 5;
constexpr int START = SEASON * 372 + 9 * 31 + 9;   // 10 October of the season

// One installation: its database with the schema, TovoCore.ini in a folder of its own, the
// kernel's identity, and a session control logged in as the administrator.
struct Node {
    Node(const std::string& tag, const std::string& rootPath, int role, int nodeNr, long long rink)
        : db(tag), dir(rootPath + "/" + tag)
    {
        db.createSchema();
        EXPECT_TRUE(platform::makeDirectories(dir));
        tovotest::writeFile(dir + "/TovoCore.ini", db.iniText());
        // The installation step reads the ini beside the program.
        tovotest::writeFile(rootPath + "/bin/TovoCore.ini", db.iniText());
        EXPECT_TRUE(tovotest::makeInstallation(role, uint32_t(nodeNr), rink));
        control = std::make_unique<TovoSessionControl>(TOVOSESSION_OWNER(0), TOVO_MIDDLELAYER_VERSION);
        std::snprintf(control->programDirectory, sizeof control->programDirectory, "%s/", dir.c_str());
        bool rights[256];
        int err = -1;
        EXPECT_FALSE(control->startClientSession(err, "admin", "admin", rights)) << err;
        control->getDB()->season = SEASON;
    }
    ~Node() { control->stopClientSession(); }

    TovoAdminProcessControl& admin() { return *control->admin; }

    tovotest::TestDatabase db;
    tovotest::TestData data{db};
    std::string dir;
    std::unique_ptr<TovoSessionControl> control;
};

// The uncompressed content of a data file ("" when it cannot be opened).
inline std::string content(const std::string& path)
{
    tovogz::gzFile file = tovogz::gzopen(path.c_str(), "rb");
    if (!file) return "";
    std::string text;
    char chunk[4096];
    int n;
    while ((n = tovogz::gzread(file, chunk, sizeof chunk)) > 0) text.append(chunk, size_t(n));
    tovogz::gzclose(file);
    return text;
}

// A data file with the text as its content.
inline void writeContainer(const std::string& path, const std::string& text)
{
    tovogz::gzFile file = tovogz::gzopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(tovogz::gzwrite(file, text.data(), unsigned(text.size())), int(text.size()));
    ASSERT_EQ(tovogz::gzclose(file), 0);
}

// The lines of a text, each with its line feed.
inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t from = 0;
    while (from < text.size()) {
        size_t lf = text.find('\n', from);
        size_t end = lf == std::string::npos ? text.size() : lf + 1;
        out.push_back(text.substr(from, end - from));
        from = end;
    }
    return out;
}

inline std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& p : parts) text += p;
    return text;
}

// The index of the first line that begins with the text, -1 when none.
inline int find(const std::vector<std::string>& parts, const std::string& begin)
{
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].compare(0, begin.size(), begin) == 0) return int(i);
    return -1;
}

// Every live table's checksum: equal fingerprints, equal tables.
inline std::string fingerprint(tovotest::TestDatabase& db)
{
    std::string all;
    for (int index = 1; index <= TOVO_TABLE_COUNT; ++index)
        all += db.scalar(std::string("SELECT COUNT(*) FROM ") + tovoTableNames[index]) + ":" +
               db.rows(std::string("CHECKSUM TABLE ") + tovoTableNames[index]).at(0) + "\n";
    return all;
}

// A competition stored through the node's control at the rink on the day, with one 500 m and
// a heat for each skater (its time, 0 for none), its rows under record IDs of the node; its
// handle.
inline std::string competition(TovoSessionControl& control, tovotest::TestDatabase& db, const char* code,
                               const std::vector<std::string>& persons, const std::vector<int>& times,
                               int day = START, const char* rink = RINK)
{
    CompetitionDataRec rec{};
    std::snprintf(rec.cmpCompetitionCode, sizeof rec.cmpCompetitionCode, "%s", code);
    std::snprintf(rec.cmpIcerinkID, sizeof rec.cmpIcerinkID, "%s", rink);
    rec.cmpStartDate = day;
    char handle[TOVO_HANDLE_SIZE] = {};
    int err = -1;
    EXPECT_FALSE(control.competition->createNewRecord(handle, &rec, 0, err)) << err;
    auto id = [&] { return std::to_string(getNewRecordID(control.clientSession)); };
    std::string c = handle, d = id();
    tovotest::TestData(db).add(tovotest::DistanceRow(tovotest::Sql(c))
                                   .id(tovotest::Sql(d))
                                   .number(1)
                                   .metres(500)
                                   .rink(tovotest::Sql(rink))
                                   .date(day)
                                   .firstPair(1));
    for (size_t i = 0; i < persons.size(); ++i) {
        std::string competitor = id(), heat = id();
        tovotest::TestData data(db);
        data.add(tovotest::CompetitorRow(tovotest::Sql(c))
                     .id(tovotest::Sql(competitor))
                     .person(tovotest::Sql(persons[i]))
                     .startNumber(int(i) + 1));
        data.add(tovotest::HeatRow(tovotest::Sql(c))
                     .id(tovotest::Sql(heat))
                     .distance(tovotest::Sql(d))
                     .competitor(tovotest::Sql(competitor))
                     .pair(int(i) / 2 + 1)
                     .track(int(i) % 2)
                     .finalTime(times[i])
                     .timeProfile(times[i] ? 1 : 0));
    }
    return c;
}

// A new provisional skater of the node, as the person page makes one: the node's next
// provisional number and its own rink; its handle.
inline std::string provisionalSkater(TovoSessionControl& control, const char* first, const char* last = "Nieuw")
{
    PersonDataRec rec{};
    int err = -1;
    EXPECT_FALSE(control.person->initNewDataRec(&rec, err)) << err;
    std::snprintf(rec.prsFirstName, sizeof rec.prsFirstName, "%s", first);
    std::snprintf(rec.prsLastName, sizeof rec.prsLastName, "%s", last);
    rec.prsDateOfBirth = 2001 * 372 + 40;
    char handle[TOVO_HANDLE_SIZE] = {};
    EXPECT_FALSE(control.person->createNewRecord(handle, &rec, 0, err)) << err << " " << rec.prsNatRefNr;
    return handle;
}

// A season time over 1000 m on the rink's ice entered by hand through the node's control, as
// the season-time page enters one; its handle.
inline std::string timeByHand(TovoSessionControl& control, const std::string& person, int time, int date,
                              const char* rink = RINK)
{
    SeasonTimeDataRec rec{};
    copyField(rec.sstPersonID, person.c_str());
    copyField(rec.sstIcerinkID, rink);
    rec.sstDate = date;
    rec.sstDistance = 1000;
    rec.sstFinalTime = time;
    char handle[TOVO_HANDLE_SIZE] = {};
    int err = -1;
    std::string owner = person;
    EXPECT_FALSE(control.seasonTimes->createNewRecord(handle, &rec, owner.data(), 0, err, true)) << err;
    return handle;
}

// The node's transfer file of the kind (to the target rink, when given) under the root's name.
inline std::string exportFile(TovoSessionControl& control, const std::string& file, DATAEXPORT_CONTENT kind,
                              const char* target = nullptr)
{
    std::string name = file, to = target ? target : "";
    int err = -1;
    EXPECT_FALSE(control.admin->exportGlobalData(name.data(), err, kind, false, target ? to.data() : nullptr)) << err;
    return file;
}

// What the monitor function was given.
inline std::vector<std::string> monitored;
inline void monitor(void* text, int) { monitored.push_back(static_cast<const char*>(text)); }

// A central database with master data, the rink's node and one skater, and the rink.
class ExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Master data and the rink's node on the central database.
        central.db.exec("INSERT INTO tblcountries (cntID, cntCountryCode, cntName1) VALUES (37, 'NED', 'Nederland')");
        central.db.exec("INSERT INTO tblareas (areID, areAreaCode, areAreaNr, areAreaName) VALUES (11, 'FR', 3, 'Friesland')");
        tovotest::TestData(central.db)
            .add(tovotest::RinkRow(tovotest::Sql(RINK)).code("HV").name("Thialf").country(37));
        central.db.exec("INSERT INTO tbllbcategories (lbcID, lbcCategoryCode, lbcGender, lbcAgeFrom, lbcAgeTill) "
                        "VALUES (21, 'SA', 1, 19, 29)");
        central.db.exec(std::string("INSERT INTO tblnodes (nodIcerinkID, nodSeason, nodNr, nodMaxGeneration, nodZZmin, "
                                    "nodZZmax) VALUES (") + RINK + ", 2026, 5, 0, 90000, 91999)");
        central.db.exec(std::string("INSERT INTO tblregisterednodes (rgnSeason, rgnNodeNr, rgnIcerinkID) VALUES (2026, 5, ") +
                        RINK + ")");
        skater = person(central, "AB12345", "Sven", RINK);
        monitored.clear();
    }

    // A person stored through the control of the node.
    std::string person(Node& node, const char* number, const char* first, const char* rink)
    {
        PersonDataRec rec{};
        std::strcpy(rec.prsNatRefNr, number);
        std::strcpy(rec.prsFirstName, first);
        std::strcpy(rec.prsLastName, "Kramer");
        std::strcpy(rec.prsIceRinkID, rink);
        std::strcpy(rec.prsCountryID, "37");
        rec.prsDateOfBirth = 1995 * 372;
        rec.prsGender = true;
        char handle[80] = {};
        int err = -1;
        EXPECT_FALSE(node.control->person->createNewRecord(handle, &rec, 0, err)) << err;
        return handle;
    }

    // The person's class changed through the control of the node.
    void changeClass(Node& node, const std::string& person, int lbClass)
    {
        PersonDataRec rec{};
        int err = -1;
        std::string handle = person;
        ASSERT_FALSE(node.control->person->getRecordFromHandle(&rec, handle.data(), 2, err)) << err;
        rec.prsLBClass = lbClass;
        ASSERT_FALSE(node.control->person->modifyRecord(handle.data(), &rec, 0, err)) << err;
    }

    // A season time over 1000 m at the rink by hand through the node's control (on 7 October
    // of the season unless given); its handle.
    std::string seasonTime(Node& node, const std::string& person, int time, int date = SEASON * 372 + 9 * 31 + 6)
    {
        return timeByHand(*node.control, person, time, date);
    }

    std::string path(const std::string& name) const { return root.path() + "/" + name; }
    std::string importLog() const { return tovotest::readFile(root.path() + "/logs/import_logging.txt"); }

    // The central database's FULL file, imported on the rink.
    void fullToRink()
    {
        int err = -1;
        std::string file = path("full.tovo");
        ASSERT_FALSE(central.admin().exportGlobalData(file.data(), err, DATAEXPORT_FULL, false, nullptr)) << err;
        ASSERT_FALSE(rink.admin().importSyncData(file.data(), err, nullptr)) << err << importLog();
    }

    tovotest::TempRoot root;
    Node central{"xchcentral", root.path(), DBROLE_CENTRAL, 1, 0};
    Node rink{"xchrink", root.path(), DBROLE_ICERINK, RINK_NODE, std::stoll(RINK)};
    std::string skater;
};


} // namespace exchangetest
