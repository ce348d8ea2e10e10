#pragma once
// A database of the test's own with the whole schema, TovoCore.ini pointing at it, and one
// client session on it (its kernel connection, if it got one, goes with it).
#include "db/TovoClientSession.h"
#include "db/TovoCoreIni.h"
#include "db/TovoKernel.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class OneSessionTest : public ::testing::Test {
protected:
    explicit OneSessionTest(const std::string& tag) : db(tag) {}

    void SetUp() override
    {
        db.createSchema();
        tovotest::writeFile(root.path() + "/bin/TovoCore.ini", db.iniText());
        TovoCoreIni::read(settings);
        int err = -1;
        session = std::make_unique<TovoClientSession>(nullptr, &settings, err, false);
        ASSERT_EQ(err, 0);
    }

    void TearDown() override { kernelSessionClosed(session.get()); }

    std::string coreLog() const { return tovotest::readFile(root.path() + "/logs/TovoCore.log"); }

    tovotest::TempRoot root;
    tovotest::TestDatabase db;
    TovoConnectionSettings settings;
    std::unique_ptr<TovoClientSession> session;
};
