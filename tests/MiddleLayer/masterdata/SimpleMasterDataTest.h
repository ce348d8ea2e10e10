#pragma once
// What the tests of the simple master-data controls share: a live and a temporary client
// session on a database of the test program's own, a kernel that hands out record IDs, the
// table section a control writes into a container, and the import's way of loading such a
// section into the temporary database.
#include "db/SqlEngine.h"
#include "db/TovoClientSession.h"
#include "db/TovoConfig.h"
#include "db/TovoCoreIni.h"
#include "db/TovoKernel.h"
#include "db/TovoResultSet.h"
#include "db/TovoSchema.h"
#include "db/TovoSessionControl.h"
#include "files/TovoGz.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SimpleMasterDataTest : public ::testing::Test {
protected:
    explicit SimpleMasterDataTest(const std::string& tag) : db(tag) {}

    void SetUp() override
    {
        db.createSchema();
        tovotest::writeFile(root.path() + "/bin/TovoCore.ini", db.iniText());
        TovoCoreIni::read(settings);
        owner = std::make_unique<TovoSessionControl>(TOVOSESSION_OWNER(0), TOVO_MIDDLELAYER_VERSION);
        int err = -1;
        session = std::make_unique<TovoClientSession>(owner.get(), &settings, err, false);
        ASSERT_EQ(err, 0);
        temp = std::make_unique<TovoClientSession>(owner.get(), &settings, err, true);
        ASSERT_EQ(err, 0);
        ASSERT_FALSE(createTovoSchema(temp.get(), &err, true));
        config = std::make_unique<TovoConfig>(session.get());
        ASSERT_FALSE(setKernelIdentity(session.get(), 2007, DBROLE_CENTRAL, 1, 0));
    }

    void TearDown() override
    {
        kernelSessionClosed(session.get());
        kernelSessionClosed(temp.get());
    }

    std::string log() const { return tovotest::readFile(root.path() + "/logs/TovoCore.log"); }
    std::string tmp(const std::string& table) const { return db.name() + "_tmp." + table; }

    // The lines a control's writeToFile puts into a fresh container; writes must succeed.
    std::vector<std::string> section(const std::function<bool(void*, int&)>& write)
    {
        tovotest::TempDir dir;
        std::string path = dir.file("section.gz");
        tovogz::gzFile file = tovogz::gzopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        int err = -1;
        EXPECT_FALSE(write(file, err));
        EXPECT_EQ(err, 0);
        EXPECT_EQ(tovogz::gzclose(file), 0);
        file = tovogz::gzopen(path.c_str(), "rb");
        std::vector<std::string> lines;
        char line[4096];
        while (tovogz::gzgets(file, line, sizeof line)) lines.push_back(line);
        tovogz::gzclose(file);
        return lines;
    }

    // Loads a table section (tag line, name line, rows) into the table of the temporary
    // database, as the import does: LOAD DATA of the rows under the section's column names.
    void loadIntoTemp(const std::vector<std::string>& lines, int tableId)
    {
        ASSERT_GE(lines.size(), 2u);
        tovotest::TempDir dir;
        std::string rows;
        for (size_t i = 2; i < lines.size(); ++i) rows += lines[i];
        std::string path = dir.file("rows.txt");
        tovotest::writeFile(path, rows);
        std::string columns = lines[1];
        columns.pop_back();   // the line feed
        for (char& c : columns)
            if (c == '\t') c = ',';
        int err = -1;
        char failure[SQL_ERROR_TEXT_SIZE];
        ASSERT_FALSE(sqlLoadDataInfile(temp.get(), path.c_str(), tableId, columns.c_str(), &err, failure))
            << failure;
    }

    // A trigger on the live table that refuses the insert of a row whose column has the value:
    // a failure part-way through a take-over.
    void refuseInsertOf(const std::string& table, const std::string& column, const std::string& value)
    {
        db.exec("CREATE TRIGGER refuse_" + table + " BEFORE INSERT ON " + table +
                " FOR EACH ROW BEGIN IF NEW." + column + " = '" + value +
                "' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF; END");
    }

    tovotest::TempRoot root;
    tovotest::TestDatabase db;
    TovoConnectionSettings settings;
    std::unique_ptr<TovoSessionControl> owner;
    std::unique_ptr<TovoClientSession> session;
    std::unique_ptr<TovoClientSession> temp;
    std::unique_ptr<TovoConfig> config;
    char none[1] = "";
};
