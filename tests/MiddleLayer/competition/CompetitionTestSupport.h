#pragma once
// What the competition tests share: a database of the test's own made ready for a login (the
// desktop tests' ShellDatabase) with the kernel's identity (season 2026) and three ice rinks, a session control logged in on it with
// every member attached, a temporary session on its twin for imports and copies, and the trip
// of a table section through a data file into the twin.
#include "competition/TovoCompetitionSessionControl.h"
#include "db/SqlEngine.h"
#include "db/TovoClientSession.h"
#include "db/TovoCoreIni.h"
#include "db/TovoKernel.h"
#include "db/TovoSchema.h"
#include "db/TovoSessionControl.h"
#include "desk/support/ShellDatabase.h"
#include "files/TovoGz.h"
#include "support/TestData.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace comptest {

constexpr int SEASON = 2026;
// The rinks every database holds: codes of three, one and two letters.
constexpr const char* RINK_HEE = "9001";   // "HEE", Thialf, the own rink of an ice-rink database
constexpr const char* RINK_A = "9002";     // "A"
constexpr const char* RINK_GR = "9003";    // "GR"

// A day number of the calendar date.
constexpr int day(int year, int month, int d) { return year * 372 + (month - 1) * 31 + (d - 1); }

class CompetitionDatabase {
public:
    // root: the test's installation root, whose TovoCore.ini comes to point at this database;
    // rinkCountry: the country of rink HEE (the home country is "37").
    CompetitionDatabase(const std::string& root, const std::string& tag, int role, const char* ownRink,
                        const char* rinkCountry = "0")
        : shell(root, tag, role), db(shell.db)
    {
        tovotest::TestData(db).add(
            {tovotest::RinkRow(9001).code("HEE").number(1).name("Thialf").country(std::atoll(rinkCountry)),
             tovotest::RinkRow(9002).code("A").number(2).name("Alkmaar").country(0),
             tovotest::RinkRow(9003).code("GR").number(3).name("Kardinge").country(0)});
        TovoCoreIni::read(settings);
        int err = -1;
        temp = std::make_unique<TovoClientSession>(nullptr, &settings, err, true);
        EXPECT_EQ(err, 0);
        EXPECT_FALSE(createTovoSchema(temp.get(), err, true));
        {
            TovoClientSession live(nullptr, &settings, err, false);
            EXPECT_EQ(err, 0);
            EXPECT_FALSE(setKernelIdentity(&live, SEASON, role, 3, std::atoll(ownRink)));
            kernelSessionClosed(&live);
        }
        bool rights[256];
        EXPECT_FALSE(control.startClientSession(err, "admin", "admin", rights)) << err;
    }
    ~CompetitionDatabase()
    {
        kernelSessionClosed(temp.get());
        control.stopClientSession();
    }

    // A new competition with the code, start date and rink; its handle.
    std::string newCompetition(const char* code, int start = 0, const char* rink = "")
    {
        CompetitionDataRec rec{};
        std::snprintf(rec.cmpCompetitionCode, sizeof rec.cmpCompetitionCode, "%s", code);
        std::snprintf(rec.cmpIcerinkID, sizeof rec.cmpIcerinkID, "%s", rink);
        rec.cmpStartDate = start;
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = -1;
        EXPECT_FALSE(control.competition->createNewRecord(handle, &rec, 0, err)) << err;
        return handle;
    }

    // The section write makes in a fresh data file, loaded into the same table of this
    // database's twin (emptied first); the section's text comes back.
    std::string sectionIntoTemp(int tableId, const std::string& table,
                                const std::function<bool(void* file, int& err)>& write)
    {
        tovotest::TempDir dir;
        std::string path = dir.file("data.tovo");
        tovogz::gzFile file = tovogz::gzopen(path.c_str(), "wb");
        int err = -1;
        EXPECT_FALSE(write(file, err));
        EXPECT_EQ(err, 0);
        tovogz::gzclose(file);
        file = tovogz::gzopen(path.c_str(), "rb");
        std::string section;
        char chunk[4096];
        for (int n; (n = tovogz::gzread(file, chunk, sizeof chunk)) > 0;) section.append(chunk, size_t(n));
        tovogz::gzclose(file);

        size_t tagEnd = section.find('\n');
        size_t namesEnd = section.find('\n', tagEnd + 1);
        EXPECT_EQ(section.substr(0, tagEnd), "\x1bTABLE\t" + std::to_string(tableId));
        std::string names = section.substr(tagEnd + 1, namesEnd - tagEnd - 1);
        for (char& c : names)
            if (c == '\t') c = ',';
        std::string rows = dir.file("rows.txt");
        tovotest::writeFile(rows, section.substr(namesEnd + 1));
        db.exec("DELETE FROM " + db.name() + "_tmp." + table);
        char errorText[SQL_ERROR_TEXT_SIZE];
        EXPECT_FALSE(sqlLoadDataInfile(temp.get(), rows.c_str(), tableId, names.c_str(), err, errorText))
            << errorText;
        return section;
    }

    shelltest::ShellDatabase shell;
    tovotest::TestDatabase& db;
    TovoConnectionSettings settings;
    std::unique_ptr<TovoClientSession> temp;
    TovoSessionControl control{TOVOSESSION_TOVODESK, TOVO_MIDDLELAYER_VERSION};
};

} // namespace comptest
