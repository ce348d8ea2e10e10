#pragma once
// The fixture of every test of a record control: a database of the test program's own with
// the whole schema and its temporary twin, a live and a temporary client session on it, an
// owning session control, the configuration and the kernel identity of a central or an
// ice-rink installation. Besides: the trip of a table through a data file into the
// temporary database (the control writes its section, the rows are loaded as an import loads
// them), the faults a test injects (a refused or lost insert, a table that is away so every
// query on it fails with error 5) and binding a control to a session.
//
// The database is made once per test program and put back before every test: its tables
// emptied, a table whose definition a test changed (or dropped, or renamed) made anew, extra
// tables and every trigger dropped. So a test may change the schema as it likes.
#include "db/MySQLclient.h"
#include "db/TovoInstanceInfo.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TovoClientSession;
class TovoConfig;
class TovoSessionControl;

namespace tovotest {

// The identity the kernel holds for the test: season, database role (DBROLE_...), node
// number and home rink (0 for none).
struct Installation {
    uint32_t season;
    int role;
    uint32_t node;
    int64_t ownRink;
};
inline constexpr Installation CENTRAL_DB{2007, DBROLE_CENTRAL, 1, 0};
inline constexpr Installation RINK_DB{2024, DBROLE_ICERINK, 3, 0};

class RecordControlTest : public ::testing::Test {
protected:
    explicit RecordControlTest(const Installation& installation = CENTRAL_DB);
    ~RecordControlTest() override;

    void SetUp() override;
    // Unbinds every control bound by bind and closes the sessions' kernel connections.
    void TearDown() override;

    // Writes the identity into the kernel and reads the owner's installation record from it,
    // as the session start does.
    void setIdentity(const Installation& installation);

    // Binds the control to the live session and the configuration (its manager too), as the
    // session start does, and unbinds it at the end of the test.
    template <class Control> Control& bind(Control& control)
    {
        bindTo(control, session.get(), config.get());
        unbinds_.push_back([&control] { bindTo(control, nullptr, nullptr); });
        return control;
    }
    // The control's session and configuration (and its manager's session) set to these, null
    // for none (what the session stop leaves).
    template <class Control>
    static void bindTo(Control& control, TovoClientSession* s, TovoConfig* c)
    {
        if constexpr (requires { control.setSession(s, c); }) {
            control.setSession(s, c);
        } else {
            control.session = s;
            if constexpr (requires { control.config = c; }) control.config = c;
            if constexpr (requires { control.configuration = c; }) control.configuration = c;
            if constexpr (requires { control.tableManager->setSession(s); })
                control.tableManager->setSession(s);
        }
    }

    std::string log() const;
    // The name of a table of the temporary database, qualified.
    std::string tmp(const std::string& table) const;

    // ---- the section round trip ----
    // The lines (each with its line feed) that write, a control's writeToFile, puts into a
    // fresh data file; the write must succeed.
    std::vector<std::string> section(const std::function<bool(void* file, int& err)>& write);
    // Loads a table section (tag line, name line, rows) into its table of the temporary
    // database, emptied first, as the import does: LOAD DATA of the rows under the section's
    // column names.
    void loadIntoTemp(const std::vector<std::string>& lines);
    // Both, the section's tag line checked to name tableId; gives the section's text.
    std::string exportIntoTemp(int tableId, const std::function<bool(void* file, int& err)>& write);

    // ---- injected faults (live tables; every trigger goes when the test ends) ----
    // The server refuses to insert a row whose column holds the value: a failure part-way
    // through a take-over. The trigger is named refuse_<table>.
    void refuseInsertOf(const std::string& table, const std::string& column, const std::string& value);
    // Every row inserted lands under another key (the key column plus one), so a create does
    // not find its row again. The trigger is named lose_<table>.
    void loseInsertsInto(const std::string& table, const std::string& keyColumn);
    // Both triggers of the table gone.
    void allowInsertsInto(const std::string& table);

    // While the object lives the table (qualified or not) is away under another name, so
    // every statement on it is refused and the library reports error 5.
    class TableAway {
    public:
        TableAway(TestDatabase& db, const std::string& table);
        ~TableAway();
        TableAway(const TableAway&) = delete;
        TableAway& operator=(const TableAway&) = delete;

    private:
        TestDatabase& db_;
        std::string table_;
    };
    TableAway away(const std::string& table) { return TableAway(db, table); }

    TempRoot root;
    TestDatabase& db;
    TovoConnectionSettings settings;
    std::unique_ptr<TovoSessionControl> owner;    // made with the fixture; its members unbound
    std::unique_ptr<TovoClientSession> session;   // on the database
    std::unique_ptr<TovoClientSession> temp;      // on its temporary twin
    std::unique_ptr<TovoConfig> config;
    char none[1] = "";                            // an empty selection text

private:
    Installation installation_;
    std::vector<std::function<void()>> unbinds_;
};

} // namespace tovotest
