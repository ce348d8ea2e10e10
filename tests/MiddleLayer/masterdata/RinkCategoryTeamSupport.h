#pragma once
// What the ice-rink, category and team tests share: a live and a temporary session on a
// database of the test's own, and the trip of a table through a data file into the
// temporary database (the control writes its section, the rows are loaded as an import
// loads them).
#include "db/SqlEngine.h"
#include "db/TovoClientSession.h"
#include "db/TovoCoreIni.h"
#include "db/TovoKernel.h"
#include "db/TovoSchema.h"
#include "files/TovoGz.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace tovotest {

class MasterDataSessions : public ::testing::Test {
protected:
    explicit MasterDataSessions(const std::string& tag) : db(tag) {}

    void SetUp() override
    {
        db.createSchema();
        writeFile(root.path() + "/bin/TovoCore.ini", db.iniText());
        TovoCoreIni::read(settings);
        int err = -1;
        session = std::make_unique<TovoClientSession>(nullptr, &settings, err, false);
        ASSERT_EQ(err, 0);
        temp = std::make_unique<TovoClientSession>(nullptr, &settings, err, true);
        ASSERT_EQ(err, 0);
        ASSERT_FALSE(createTovoSchema(temp.get(), &err, true));
        ASSERT_FALSE(setKernelIdentity(session.get(), 2024, DBROLE_ICERINK, 3, 0));
    }

    void TearDown() override
    {
        kernelSessionClosed(session.get());
        kernelSessionClosed(temp.get());
    }

    std::string log() const { return readFile(root.path() + "/logs/TovoCore.log"); }
    std::string tmp(const std::string& table) const { return db.name() + "_tmp." + table; }

    // The control writes its table section into a fresh data file (write gives its result
    // and error code); the section's rows are then loaded into the same table of the
    // temporary database, which is emptied first. The section's text comes back.
    std::string exportIntoTemp(int tableId, const std::string& table,
                               const std::function<bool(void* file, int& err)>& write)
    {
        TempDir dir;
        std::string path = dir.file("data.tovo");
        tovogz::gzFile file = tovogz::gzopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        int err = -1;
        EXPECT_FALSE(write(file, err));
        EXPECT_EQ(err, 0);
        EXPECT_EQ(tovogz::gzclose(file), 0);

        file = tovogz::gzopen(path.c_str(), "rb");
        EXPECT_NE(file, nullptr);
        std::string section;
        char chunk[4096];
        int n;
        while ((n = tovogz::gzread(file, chunk, sizeof chunk)) > 0) section.append(chunk, n);
        tovogz::gzclose(file);

        // Tag line, name line, rows.
        size_t tagEnd = section.find('\n');
        size_t namesEnd = section.find('\n', tagEnd + 1);
        EXPECT_EQ(section.substr(0, tagEnd), "\x1bTABLE\t" + std::to_string(tableId));
        std::string names = section.substr(tagEnd + 1, namesEnd - tagEnd - 1);
        for (char& c : names)
            if (c == '\t') c = ',';
        std::string rows = dir.file("rows.txt");
        writeFile(rows, section.substr(namesEnd + 1));
        db.exec("DELETE FROM " + tmp(table));
        char errorText[SQL_ERROR_TEXT_SIZE];
        EXPECT_FALSE(sqlLoadDataInfile(temp.get(), rows.c_str(), tableId, names.c_str(), &err,
                                       errorText))
            << errorText;
        return section;
    }

    TempRoot root;
    TestDatabase db;
    TovoConnectionSettings settings;
    std::unique_ptr<TovoClientSession> session;
    std::unique_ptr<TovoClientSession> temp;
};

} // namespace tovotest
