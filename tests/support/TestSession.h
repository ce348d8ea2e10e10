#pragma once
// A client session of the library on a test database: TovoCore.ini for the database goes into
// the temporary root's bin folder and is read as at every session start.
#include "db/TovoClientSession.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tovotest {

// err 0 when the session is open (the session exists also when it is not); owner is the
// session control the client session belongs to, when it has one.
std::unique_ptr<TovoClientSession> openTestSession(const TempRoot& root, const TestDatabase& db,
                                                   int& err, bool temporary = false,
                                                   TovoSessionControl* owner = nullptr);

// A test with a database of its own, the library's schema made in it, and a session on it.
class SessionTest : public ::testing::Test {
protected:
    explicit SessionTest(const std::string& tag) : db(tag) {}
    void SetUp() override;
    // The library log of the test's root.
    std::string log() const;

    TempRoot root;
    TestDatabase db;
    std::unique_ptr<TovoClientSession> session;
};

} // namespace tovotest
