/*
 * Opens a client session on a test database through a TovoCore.ini written into the temporary
 * root; SessionTest does this before each test, once the schema exists.
 */
#include "support/TestSession.h"

#include "db/TovoCoreIni.h"

namespace tovotest {

std::unique_ptr<TovoClientSession> openTestSession(const TempRoot& root, const TestDatabase& db,
                                                   int& err, bool temporary, TovoSessionControl* owner)
{
    writeFile(root.path() + "/bin/TovoCore.ini", db.iniText());
    TovoConnectionSettings settings;
    TovoCoreIni::read(settings);
    err = -1;
    return std::make_unique<TovoClientSession>(owner, &settings, err, temporary);
}

void SessionTest::SetUp()
{
    db.createSchema();
    int err = -1;
    session = openTestSession(root, db, err);
    // A fatal failure in SetUp keeps GoogleTest from running the test body.
    ASSERT_EQ(err, 0);
}

std::string SessionTest::log() const { return readFile(root.path() + "/logs/TovoCore.log"); }

} // namespace tovotest
