// The contract that every record control shares, run for each control: a set of another
// kind is refused by every row form, a foreign set handed back is left alone and logged only
// while a session is open, a refused list answers true with error 5 and an empty set of the
// control's own kind, a create that does not find its row logs "Bad storage", and a take-over
// from the temporary database replaces the table as one unit. Where a control's contract differs, its
// traits (support/RecordControlTraits.h) say so.
#include "support/RecordControlFixture.h"

#include "db/SqlEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace tovotest;

// A set of a kind no control owns, holding the rows of a control's own table: a control that
// does not look at the kind reads real keys from it.
class DisguisedSet : public TovoResultSet {
public:
    static constexpr int KIND = 0x7E570001;
    explicit DisguisedSet(TovoBaseResultSet* base, bool* gone = nullptr) : TovoResultSet(base), gone_(gone) {}
    ~DisguisedSet() override
    {
        if (gone_) *gone_ = true;
    }
    int getKind() override { return KIND; }

private:
    bool* gone_;
};

// A list set of the control's own kind whose end the test sees.
template <class ListSet> class WatchedSet : public ListSet {
public:
    explicit WatchedSet(bool* gone) : ListSet(nullptr), gone_(gone) {}
    ~WatchedSet() override { *gone_ = true; }

private:
    bool* gone_;
};

// The owner's member of the control is the one under test, on the installation its traits
// name.
template <class Control> class RecordControlContract : public RecordControlFixture<Control> {
protected:
    using Traits = RecordControlTraits<Control>;

    RecordControlContract() : RecordControlFixture<Control>(nullptr, Traits::installation)
    {
        this->subject_ = &Traits::of(*this->owner);
    }

    void SetUp() override
    {
        RecordControlFixture<Control>::SetUp();
        if (this->HasFatalFailure()) return;
        if (Traits::reachesOthers) this->attachMembers();
        Traits::prepare(this->db);
    }
    void TearDown() override
    {
        if (Traits::reachesOthers) this->attachMembers(false);
        RecordControlFixture<Control>::TearDown();
    }

    Control& control() { return *this->subject_; }
    std::string make(int i) { return this->create(Traits::sample(i)); }
    std::vector<std::string> tableRows() { return RecordControlFixture<Control>::tableRows(Traits::key); }
    bool logged(const char* line) const { return this->log().find(line) != std::string::npos; }

    // The call's result and error code are the answer (err starts at 77, so that an
    // operation that leaves it alone shows).
    template <class Call> void expectAnswer(const char* form, const ForeignSetAnswer& answer, Call call)
    {
        int err = 77;
        EXPECT_EQ(call(err), answer.fails) << form;
        EXPECT_EQ(err, answer.err == KEEPS_ERR ? 77 : answer.err) << form;
    }
};

struct ControlNames {
    template <class Control> static std::string GetName(int) { return RecordControlTraits<Control>::name; }
};

using Controls =
    ::testing::Types<TovoAreaSessionControl, TovoClubSessionControl, TovoCountrySessionControl,
                     TovoIcerinkSessionControl, TovoCategorySessionControl, TovoTeamSessionControl,
                     TovoValidDistanceSessionControl, TovoLbSelCodeSessionControl,
                     TovoTransponderSessionControl, TovoUserSessionControl, TovoUsrClsSessionControl,
                     TovoNodeSessionControl, TovoRegisteredNodeSessionControl, TovoQVPointSessionControl,
                     TovoPersonSessionControl, TovoSeasonTimesSessionControl, TovoCompetitionSessionControl,
                     TovoDistanceSessionControl, TovoGroupSessionControl, TovoCompetitorSessionControl,
                     TovoRitSessionControl>;
TYPED_TEST_SUITE(RecordControlContract, Controls, ControlNames);

} // namespace

TYPED_TEST(RecordControlContract, EveryRowFormRefusesASetOfAnotherKind)
{
    using Traits = typename TestFixture::Traits;
    auto& c = this->control();
    this->make(0);
    this->make(1);
    const std::vector<std::string> before = this->tableRows();
    int err = -1;
    DisguisedSet set(
        sqlSelectTables(this->session.get(), err, "*", Traits::tableId, nullptr, nullptr, nullptr));
    ASSERT_EQ(set.getRowCount(), 2);
    TovoResultSet* foreign = &set;
    const ForeignSetAnswers& a = Traits::foreignSet;
    auto ask = [this](const char* form, const ForeignSetAnswer& answer, auto call) {
        this->expectAnswer(form, answer, call);
    };
    char line[Traits::lineSize];
    char handle[TOVO_HANDLE_SIZE];
    const int tag = Traits::tag;
    typename Traits::Record record = Traits::sample(3);

    // Nothing of the foreign row comes into the line.
    std::strcpy(line, "untouched");
    ask("getListInfo", a.listInfo, [&](int& e) { return c.getListInfo(foreign, line, 0, 0, e); });
    EXPECT_STREQ(line, Traits::foreignLineEmptied ? "" : "untouched");
    if constexpr (requires { c.getListInfoHandle(foreign, 0, line, handle, err); }) {
        std::strcpy(handle, "untouched");
        std::strcpy(line, "untouched");
        ask("getListInfoHandle", a.listInfoHandle,
            [&](int& e) { return c.getListInfoHandle(foreign, 0, line, handle, e); });
        EXPECT_STREQ(handle, "untouched");
        EXPECT_STREQ(line, Traits::foreignLineEmptied ? "" : "untouched");
    }
    if constexpr (requires { c.getHandle(foreign, handle, 0, err); }) {
        std::strcpy(handle, "untouched");
        ask("getHandle", a.handle, [&](int& e) { return c.getHandle(foreign, handle, 0, e); });
        EXPECT_STREQ(handle, Traits::handleEmptiedFirst ? "" : "untouched");
    }
    if constexpr (requires(int* n) { c.getHandle(foreign, n, n, 0, err); }) {
        int season = -5, nr = -5;
        ask("getHandle", a.handle, [&](int& e) { return c.getHandle(foreign, &season, &nr, 0, e); });
        EXPECT_EQ(season, -5);
        EXPECT_EQ(nr, -5);
    }
    // The key of a row of the table: only the kind tells the set apart.
    std::strcpy(handle, set.getFieldText(0, Traits::tableId).c_str());
    ask("getIndexOfHandle", a.indexOfHandle,
        [&](int& e) { return c.getIndexOfHandle(foreign, handle, e) == -1; });
    if constexpr (requires(int n) { c.getIndexOfHandle(foreign, n, n, err); })
        ask("getIndexOfHandle (key)", {},
            [&](int& e) { return c.getIndexOfHandle(foreign, 2007, 1, e) == -1; });
    if constexpr (requires { c.getRecord(foreign, &record, 0, 0, err); })
        ask("getRecord", a.record, [&](int& e) { return c.getRecord(foreign, &record, 0, 0, e); });
    if constexpr (requires { c.getRecord(foreign, &record, tag, 0, 0, err); })
        ask("getRecord (untyped)", a.record,
            [&](int& e) { return c.getRecord(foreign, &record, tag, 0, 0, e); });
    if constexpr (requires { c.modifyRecord(foreign, &record, 0, 0, err); })
        ask("modifyRecord", a.modify, [&](int& e) { return c.modifyRecord(foreign, &record, 0, 0, e); });
    if constexpr (requires { c.modifyRecord(foreign, &record, tag, 0, 0, err); })
        ask("modifyRecord (untyped)", a.modify,
            [&](int& e) { return c.modifyRecord(foreign, &record, tag, 0, 0, e); });
    if constexpr (requires { c.deleteRecord(foreign, 0, err); })
        ask("deleteRecord", a.remove, [&](int& e) { return c.deleteRecord(foreign, 0, e); });
    if constexpr (requires { c.deleteRecord(foreign, 0, err, true); })
        ask("deleteRecord (reindexed)", a.remove, [&](int& e) { return c.deleteRecord(foreign, 0, e, true); });
    if constexpr (requires(int n) { c.deleteRecord(&foreign, 0, n, 0, err); }) {
        int out = -5;
        ask("deleteRecord (untyped)", a.remove,
            [&](int& e) { return c.deleteRecord(&foreign, 0, out, 0, e); });
        EXPECT_EQ(foreign, &set);
    }
    EXPECT_EQ(this->tableRows(), before);
}

TYPED_TEST(RecordControlContract, ForeignSetsAreLeftAliveAndLoggedOnlyWhileASessionIsOpen)
{
    using Traits = typename TestFixture::Traits;
    auto& c = this->control();
    bool gone = false;
    DisguisedSet* foreign = new DisguisedSet(nullptr, &gone);
    Traits::destroy(c, foreign);
    EXPECT_FALSE(gone);
    EXPECT_TRUE(this->logged(Traits::badCall));

    // After the session stop the programs may still hand sets back: silently.
    this->bindTo(c, nullptr, nullptr);
    const std::string before = this->log();
    Traits::destroy(c, foreign);
    EXPECT_FALSE(gone);
    EXPECT_EQ(this->log(), before);
    delete foreign;

    // A set of the control's own kind goes, from the control and from the session control;
    // none does nothing.
    for (bool direct : {true, false}) {
        bool own = false;
        auto* set = new WatchedSet<typename Traits::ListSet>(&own);
        if (direct) Traits::destroy(c, set);
        else this->owner->destroyResultSet(set);
        EXPECT_TRUE(own) << (direct ? "the control's destroy" : "destroyResultSet");
    }
    Traits::destroy(c, nullptr);
    EXPECT_EQ(this->log(), before);
}

TYPED_TEST(RecordControlContract, ARefusedListGivesError5AndAnEmptySetOfItsOwnKind)
{
    using Traits = typename TestFixture::Traits;
    auto& c = this->control();
    this->make(0);
    {
        auto away = this->away(Traits::table);
        TovoResultSet* set = nullptr;
        int count = -1, err = -1;
        std::string parent = Traits::parent;
        EXPECT_TRUE(c.getList(&set, count, Traits::listMode, err, parent.data(), this->none));
        EXPECT_EQ(err, SQL_ERR_FAILED);
        EXPECT_EQ(count, 0);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->getRowCount(), 0);
        EXPECT_EQ(set->getKind(), Traits::ListSet::KIND);
        Traits::destroy(c, set);
    }
    EXPECT_FALSE(this->logged(Traits::badCall));
    EXPECT_EQ(this->list(Traits::listMode)->getRowCount(), 1);
}

TYPED_TEST(RecordControlContract, ACreateThatDoesNotFindItsRowLogsBadStorage)
{
    using Traits = typename TestFixture::Traits;
    if (!Traits::badStorage) GTEST_SKIP() << "the create does not read its row back";
    this->loseInsertsInto(Traits::table, Traits::key);
    typename Traits::Record record = Traits::sample(0);
    std::string handle;
    int err = -1;
    EXPECT_TRUE(createRecord(this->control(), record, handle, err));
    EXPECT_EQ(err, TOVO_ERR_NOT_STORED);
    EXPECT_TRUE(this->logged(Traits::badStorage));
}

TYPED_TEST(RecordControlContract, ATakeOverReplacesTheTableAsOneUnit)
{
    using Traits = typename TestFixture::Traits;
    if constexpr (!takesOver<TypeParam>) {
        GTEST_SKIP() << "the table is not taken over whole";
    } else {
        auto& c = this->control();
        for (int i = 0; i < 3; ++i) this->make(i);
        const std::vector<std::string> exported = this->tableRows();
        const std::string key = Traits::key;
        const std::string second =
            this->db.scalar("SELECT " + key + " FROM " + Traits::table + " ORDER BY " + key + " LIMIT 1, 1");
        this->exportIntoTemp(Traits::tableId, [&](void* file, int& e) { return writeTable(c, file, e); });

        // What the node has of its own differs.
        this->db.exec(std::string("DELETE FROM ") + Traits::table);
        this->make(3);
        const std::vector<std::string> own = this->tableRows();

        // The second row is refused: what was deleted and copied before is undone.
        this->refuseInsertOf(Traits::table, Traits::key, second);
        int err = -1;
        EXPECT_TRUE(takeOver(c, this->temp.get(), err));
        EXPECT_NE(err, 0);
        EXPECT_EQ(this->tableRows(), own);
        if (Traits::badDuplicate) {
            EXPECT_TRUE(this->logged(Traits::badDuplicate));
        }
        this->allowInsertsInto(Traits::table);

        EXPECT_FALSE(takeOver(c, this->temp.get(), err)) << err;
        EXPECT_EQ(err, 0);
        // Rows the import does not bring stay where the control keeps them.
        std::vector<std::string> taken = exported;
        if (Traits::takeOverKeepsOtherRows) taken.insert(taken.end(), own.begin(), own.end());
        auto sorted = [](std::vector<std::string> rows) {
            std::sort(rows.begin(), rows.end());
            return rows;
        };
        EXPECT_EQ(sorted(this->tableRows()), sorted(taken));

        // An imported table that cannot be listed touches nothing.
        auto away = this->away(this->tmp(Traits::table));
        EXPECT_TRUE(takeOver(c, this->temp.get(), err));
        EXPECT_EQ(err, SQL_ERR_FAILED);
        EXPECT_EQ(sorted(this->tableRows()), sorted(taken));
    }
}
