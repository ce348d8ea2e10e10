// What a result set keeps so that reading stays cheap: the column of each field code per set,
// the lengths per row, and the index of its handles.
#include "db/TovoResultSet.h"

#include "db/SqlEngine.h"
#include "db/TovoListSets.h"
#include "db/TovoTableManager.h"
#include "support/TestSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class ResultSetLookupsTest : public tovotest::SessionTest {
protected:
    ResultSetLookupsTest() : SessionTest("rslookups") {}

    std::unique_ptr<TovoAreaListSet> select(const std::string& sql)
    {
        return std::make_unique<TovoAreaListSet>(
            new TovoBaseResultSet(session->command()->executeReader(sql.c_str()), TBL_AREAS));
    }
};

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

} // namespace

TEST_F(ResultSetLookupsTest, IndexOfHandleGivesTheFirstRowAndFollowsRemovedRows)
{
    // Keys 5, 7, 5, 9 and a NULL key, which reads as the empty text.
    auto set = select("SELECT 5 AS areID UNION ALL SELECT 7 UNION ALL SELECT 5 UNION ALL SELECT 9 "
                      "UNION ALL SELECT NULL");
    TovoTableManager manager(fc::areID, TovoAreaListSet::KIND);
    int err = -1;
    struct Case {
        const char* handle;
        int row;
    } before[] = {{"5", 0}, {"9", 3}, {"7", 1}, {"8", -1}, {"", 4}, {"05", -1}};
    for (const Case& c : before) {
        EXPECT_EQ(manager.getIndexOfHandle(set.get(), const_cast<char*>(c.handle), err), c.row) << c.handle;
        EXPECT_EQ(err, 0);
    }
    set->removeIndex(0);
    Case after[] = {{"5", 1}, {"7", 0}, {"9", 2}, {"", 3}};
    for (const Case& c : after)
        EXPECT_EQ(manager.getIndexOfHandle(set.get(), const_cast<char*>(c.handle), err), c.row) << c.handle;
    EXPECT_EQ(set->findRow(fc::areAreaCode, ""), 0) << "another field is indexed anew";
}

TEST_F(ResultSetLookupsTest, ColumnsPerSetLengthsPerRowAndUnknownCodesLoggedEveryTime)
{
    // Values with zero bytes, of another length in every row.
    auto set = select("SELECT 'a\\0bc' AS areAreaCode, 1 AS areID UNION ALL SELECT 'xyz\\0', 2 "
                      "UNION ALL SELECT '\\0', 3");
    const std::string values[] = {std::string("a\0bc", 4), std::string("xyz\0", 4), std::string("\0", 1)};
    for (int pass = 0; pass < 2; ++pass)
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(set->getFieldText(row, fc::areAreaCode), values[row]) << row;
            EXPECT_EQ(set->getIntField(row, fc::areID), row + 1);
        }
    // The same codes in another order of columns.
    auto other = select("SELECT 7 AS areID, 'seven' AS areAreaCode");
    EXPECT_EQ(other->getFieldText(0, fc::areAreaCode), "seven");
    EXPECT_EQ(other->getIntField(0, fc::areID), 7);

    const int unknown = TBL_AREAS + 99;
    set->getFieldText(0, unknown);
    set->getFieldText(1, unknown);
    EXPECT_EQ(occurrences(log(), "Illegal SQL field code " + std::to_string(unknown)), 2u);
}
