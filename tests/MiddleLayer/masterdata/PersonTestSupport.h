#pragma once
// What the person tests share: an installation (support/TestInstallation.h) whose members the
// person control calls, the identity of the installation (season, role, own rink), a few
// master-data rows, persons written through the control, and the trip of a table section
// through a data file into another installation's temporary database.
#include "db/SqlEngine.h"
#include "db/TovoConfig.h"
#include "db/TovoKernel.h"
#include "db/TovoNodeSessionControl.h"
#include "db/TovoResultSet.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "files/TovoAdminProcessControl.h"
#include "files/TovoGz.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"
#include "support/TestData.h"
#include "support/TestInstallation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace persontest {

// One installation on the test server, its owner's members on its live session.
struct Installation : tovotest::TestInstallation {
    explicit Installation(const std::string& tag) : TestInstallation(tag) { attachMembers(); }

    // Season, role and own rink ("" none) into the kernel and the installation record.
    void identity(int season, int role, const std::string& rink = "")
    {
        setIdentity({uint32_t(season), role, 1, rink.empty() ? 0 : std::stoll(rink)});
    }

    TovoPersonSessionControl& persons() { return *owner->person; }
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
    explicit PersonTest(const std::string& tag) : home(tag) {}

    std::string log() const { return home.log(); }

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

    // Stores the person under a new record ID as an imported file does, without the check of
    // the number as it is stored (a double that a competition of another node brings).
    std::string storeDouble(PersonDataRec rec)
    {
        char handle[TOVO_HANDLE_SIZE] = {};
        std::snprintf(handle, sizeof handle, "%lld", static_cast<long long>(getNewRecordID(home.session.get())));
        int err = -1;
        EXPECT_FALSE(persons().createNewRecordFromHandle(handle, &rec, 0, err)) << rec.prsNatRefNr;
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
        tovotest::TestData(home.db).add(
            tovotest::RinkRow(tovotest::Sql(id)).code(code).name("Rink " + code).area(tovotest::Sql(area)));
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

} // namespace persontest
