#pragma once
// What the person tests share: an installation (a database of the test's own with its
// temporary twin, a session control whose members the person control calls, the live and the
// temporary session and the configuration), the identity of the installation (season, role,
// own rink), a few master-data rows, persons written through the control, and the trip of a
// table section through a data file into another installation's temporary database.
#include "db/SqlEngine.h"
#include "db/TovoClientSession.h"
#include "db/TovoConfig.h"
#include "db/TovoCoreIni.h"
#include "db/TovoKernel.h"
#include "db/TovoNodeSessionControl.h"
#include "db/TovoResultSet.h"
#include "db/TovoSchema.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "files/TovoAdminProcessControl.h"
#include "files/TovoGz.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "masterdata/TovoSeasonTimeIndexControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"
#include "competition/TovoRitSessionControl.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace persontest {

// One installation on the test server.
struct Installation {
    explicit Installation(const std::string& tag, const std::string& rootPath) : db(tag)
    {
        db.createSchema();
        tovotest::writeFile(rootPath + "/bin/TovoCore.ini", db.iniText());
        TovoCoreIni::read(settings);
        owner = std::make_unique<TovoSessionControl>(TOVOSESSION_OWNER(0), TOVO_MIDDLELAYER_VERSION);
        int err = -1;
        session = std::make_unique<TovoClientSession>(owner.get(), &settings, err, false);
        EXPECT_EQ(err, 0);
        temp = std::make_unique<TovoClientSession>(owner.get(), &settings, err, true);
        EXPECT_EQ(err, 0);
        EXPECT_FALSE(createTovoSchema(temp.get(), &err, true));
        config = std::make_unique<TovoConfig>(session.get());
        attach();
    }

    ~Installation()
    {
        kernelSessionClosed(session.get());
        kernelSessionClosed(temp.get());
    }

    // The members the person control calls, on the live session.
    void attach()
    {
        TovoClientSession* s = session.get();
        TovoConfig* c = config.get();
        owner->person->session = s;
        owner->person->configuration = c;
        owner->person->tableManager->setSession(s);
        owner->icerink->session = s;
        owner->icerink->tableManager->setSession(s);
        owner->country->session = s;
        owner->country->tableManager->setSession(s);
        owner->category->session = s;
        owner->category->tableManager->setSession(s);
        owner->seasonTimes->session = s;
        owner->seasonTimes->configuration = c;
        owner->seasonTimes->tableManager->setSession(s);
        owner->seasonTimeIndex->session = s;
        owner->heats->setSession(s, c);
        owner->nodes->session = s;
        owner->nodes->configuration = c;
        owner->nodes->tableManager->setSession(s);
        owner->admin->session = s;
        owner->admin->configuration = c;
    }

    // Season, role and own rink ("" none) into the kernel and the installation record.
    void identity(int season, int role, const std::string& rink = "")
    {
        ASSERT_FALSE(setKernelIdentity(session.get(), season, role, 1, rink.empty() ? 0 : std::stoll(rink)));
        readInstanceInfo(session.get(), owner->getDB());
        std::strcpy(owner->getDB()->ownIcerinkID, rink.c_str());
        std::strcpy(owner->getDB()->ownCountryID, "37");
    }

    TovoPersonSessionControl& persons() { return *owner->person; }

    tovotest::TestDatabase db;
    TovoConnectionSettings settings;
    std::unique_ptr<TovoSessionControl> owner;
    std::unique_ptr<TovoClientSession> session;
    std::unique_ptr<TovoClientSession> temp;
    std::unique_ptr<TovoConfig> config;
};

// A person record with the fields the tests look at.
inline PersonDataRec person(const char* number, const char* first, const char* prefix, const char* last,
                            int birth = 2005 * 372 - 15 * 372, bool male = true, const char* rink = "")
{
    PersonDataRec rec{};
    std::strcpy(rec.prsNatRefNr, number);
    std::strcpy(rec.prsFirstName, first);
    std::strcpy(rec.prsPreFix, prefix);
    std::strcpy(rec.prsLastName, last);
    std::strcpy(rec.prsIceRinkID, rink);
    rec.prsDateOfBirth = birth;
    rec.prsGender = male;
    return rec;
}

// The day number of a date.
inline int day(int year, int month, int dayOfMonth) { return year * 372 + (month - 1) * 31 + dayOfMonth - 1; }

class PersonTest : public ::testing::Test {
protected:
    explicit PersonTest(const std::string& tag) : home(tag, root.path()) {}

    std::string log() const { return tovotest::readFile(root.path() + "/logs/TovoCore.log"); }

    TovoPersonSessionControl& persons() { return home.persons(); }

    // Stores the person through the control; the new handle comes back.
    std::string create(PersonDataRec rec)
    {
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = -1;
        EXPECT_FALSE(persons().createNewRecord(handle, &rec, 0, err)) << rec.prsNatRefNr;
        EXPECT_EQ(err, 0);
        return handle;
    }

    PersonDataRec read(const std::string& handle, int mode = 0)
    {
        PersonDataRec rec{};
        int err = -1;
        std::string key = handle;
        EXPECT_FALSE(persons().getRecordFromHandle(&rec, key.data(), mode, err));
        EXPECT_EQ(err, 0);
        return rec;
    }

    // The numbers of a list, in list order.
    std::vector<std::string> listed(int mode, const std::string& sel1 = "")
    {
        TovoResultSet* set = nullptr;
        int count = -1, err = -1;
        std::string filter = sel1;
        EXPECT_FALSE(persons().getList(&set, count, mode, err, filter.data(), nullptr));
        EXPECT_EQ(err, 0);
        std::vector<std::string> numbers;
        for (int row = 0; row < count; ++row) numbers.push_back(set->getFieldText(row, fc::prsNatRefNr));
        persons().destroyPersonResultSet(set);
        return numbers;
    }

    // A rink (code, area) and a category (code, gender, ages), written as rows.
    std::string rink(const std::string& id, const std::string& code, const std::string& area = "0")
    {
        home.db.exec("INSERT INTO tblicerinks (irkID, irkIcerinkCode, irkIcerinkName, irkAreaID) VALUES (" + id +
                     ", '" + code + "', 'Rink " + code + "', " + area + ")");
        return id;
    }
    std::string category(const std::string& id, const std::string& code, int gender, int from, int till)
    {
        home.db.exec("INSERT INTO tbllbcategories (lbcID, lbcCategoryCode, lbcGender, lbcAgeFrom, lbcAgeTill) "
                     "VALUES (" + id + ", '" + code + "', " + std::to_string(gender) + ", " +
                     std::to_string(from) + ", " + std::to_string(till) + ")");
        return id;
    }
    // A season time of the person.
    void seasonTime(const std::string& id, const std::string& person, int distance, int ms)
    {
        home.db.exec("INSERT INTO tblseasontimes (sstID, sstPersonID, sstDistance, sstFinalTime) VALUES (" + id +
                     ", " + person + ", " + std::to_string(distance) + ", " + std::to_string(ms) + ")");
    }

    tovotest::TempRoot root;
    Installation home;
};

// The table section that write puts into a fresh data file, loaded into the table of the
// installation's temporary database (emptied first) as the import loads it: its rows under
// the section's column names. The section's text comes back.
inline std::string sectionIntoTemp(Installation& into, int tableId, const std::string& table,
                                   const std::function<bool(void* file, int& err)>& write)
{
    tovotest::TempDir dir;
    std::string path = dir.file("data.tovo");
    tovogz::gzFile file = tovogz::gzopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    int err = -1;
    EXPECT_FALSE(write(file, err));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(tovogz::gzclose(file), 0);
    file = tovogz::gzopen(path.c_str(), "rb");
    std::string section;
    char chunk[4096];
    int n;
    while ((n = tovogz::gzread(file, chunk, sizeof chunk)) > 0) section.append(chunk, n);
    tovogz::gzclose(file);
    size_t tagEnd = section.find('\n');
    size_t namesEnd = section.find('\n', tagEnd + 1);
    std::string names = section.substr(tagEnd + 1, namesEnd - tagEnd - 1);
    for (char& c : names)
        if (c == '\t') c = ',';
    std::string rows = dir.file("rows.txt");
    tovotest::writeFile(rows, section.substr(namesEnd + 1));
    into.db.exec("DELETE FROM " + into.db.name() + "_tmp." + table);
    char errorText[SQL_ERROR_TEXT_SIZE];
    EXPECT_FALSE(sqlLoadDataInfile(into.temp.get(), rows.c_str(), tableId, names.c_str(), &err, errorText))
        << errorText;
    return section;
}

} // namespace persontest
