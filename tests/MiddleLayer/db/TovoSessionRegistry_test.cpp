// The session control's member registry, walked entry by entry: every member is built, attached
// at login, detached at stop, and hands back the result sets of its kind.
#include "db/TovoSessionControl.h"

#include "db/TovoResultSet.h"
#include "db/TovoSessionGeneralInterface.h"
#include "db/TovoTableManager.h"
#include "db/TovoUsrClsSessionControl.h"
#include "support/RecordControlTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

constexpr const char* VERSION = "version 2.41.1";

using tovotest::ProbeSet;

class SessionRegistryTest : public tovotest::RecordControlTest {
protected:
    void SetUp() override
    {
        RecordControlTest::SetUp();
        if (HasFatalFailure()) return;
        // The initial user's class, so that the login gets its rights.
        ASSERT_TRUE(tovotest::storeClass(tovotest::classRecord(1, "administrators", false)));
    }
};

} // namespace

TEST(SessionRegistry, HoldsEveryMemberOnceWithOneDeletionOrder)
{
    auto members = TovoSessionControl::members();
    // The 33 members but the configuration, which session start makes.
    ASSERT_EQ(members.size(), 32u);
    std::set<std::string> names;
    std::set<int> ranks, kinds;
    size_t owning = 0;
    for (const TovoSessionMember& m : members) {
        names.insert(m.name);
        ranks.insert(m.deleteRank);
        if (m.listKind != 0) {
            kinds.insert(m.listKind);
            ++owning;
            EXPECT_NE(m.destroySet, nullptr) << m.name;
        }
        EXPECT_EQ(m.hasTableManager, m.managerSession != nullptr) << m.name;
    }
    EXPECT_EQ(names.size(), members.size());
    EXPECT_EQ(ranks.size(), members.size());
    EXPECT_EQ(*ranks.begin(), 0);
    EXPECT_EQ(*ranks.rbegin(), int(members.size()) - 1);
    EXPECT_EQ(kinds.size(), owning) << "a kind owned twice";
    EXPECT_EQ(owning, 26u);
}

TEST_F(SessionRegistryTest, EveryMemberIsBuiltAttachedDetachedAndTakesItsSetsBack)
{
    TovoSessionControl c(TOVOSESSION_TOVODESK, VERSION);
    for (const TovoSessionMember& m : TovoSessionControl::members()) {
        ASSERT_TRUE(m.exists(c)) << m.name;
        EXPECT_EQ(m.session(c), nullptr) << m.name;
        EXPECT_EQ(m.configuration(c), nullptr) << m.name;
    }

    bool rights[256];
    int err = -1;
    ASSERT_FALSE(c.startClientSession(err, "admin", "admin", rights)) << log();
    ASSERT_NE(c.clientSession, nullptr);
    ASSERT_NE(c.configuration, nullptr);
    size_t mark = log().size();
    for (const TovoSessionMember& m : TovoSessionControl::members()) {
        EXPECT_EQ(m.session(c), c.clientSession) << m.name;
        EXPECT_EQ(m.configuration(c), c.configuration) << m.name;
        if (m.hasTableManager) {
            EXPECT_EQ(m.managerSession(c), c.clientSession) << m.name;
        }
        if (m.listKind == 0) continue;
        // A set of the member's kind goes back to the member, through the session control
        // and through the entry itself.
        bool deleted = false;
        c.destroyResultSet(new ProbeSet(m.listKind, &deleted));
        EXPECT_TRUE(deleted) << m.name;
        deleted = false;
        m.destroySet(c, new ProbeSet(m.listKind, &deleted));
        EXPECT_TRUE(deleted) << m.name;
    }
    EXPECT_EQ(log().substr(mark), "");

    c.stopClientSession();
    for (const TovoSessionMember& m : TovoSessionControl::members()) {
        EXPECT_EQ(m.session(c), nullptr) << m.name;
        EXPECT_EQ(m.configuration(c), nullptr) << m.name;
        if (m.hasTableManager) {
            EXPECT_EQ(m.managerSession(c), nullptr) << m.name;
        }
    }
}
