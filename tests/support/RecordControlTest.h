#pragma once
// The fixture of every test of a record control, and of the tests that want an installation
// on the test server: a database of the test program's own with the whole schema and its
// temporary twin, and on it the installation (support/TestInstallation.h) with the kernel
// identity of a central or an ice-rink installation. Besides: the trip of a table through a data file into the
// temporary database (the control writes its section, the rows are loaded as an import loads
// them), the faults a test injects (a refused or lost insert, a table that is away so every
// query on it fails with error 5) and binding a control to a session.
//
// The database is made once per test program and put back before every test: its tables
// emptied, a table whose definition a test changed (or dropped, or renamed) made anew, extra
// tables and every trigger dropped. So a test may change the schema as it likes.
#include "support/TestInstallation.h"

#include "db/TovoSessionControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tovotest {

class RecordControlTest : public ::testing::Test, protected WithTempRoot, public TestInstallation {
protected:
    // extraIni: further lines of TovoCore.ini's Connection section.
    explicit RecordControlTest(const Installation& installation = CENTRAL_DB, const std::string& extraIni = "");
    ~RecordControlTest() override;

    void SetUp() override;
    // Unbinds every control bound by bind and closes the sessions' kernel connections.
    void TearDown() override;

    // Binds the control to the live session and the configuration (its manager too), as the
    // session start does, and unbinds it at the end of the test.
    template <class Control> Control& bind(Control& control)
    {
        bindTo(control, session.get(), config.get());
        unbinds_.push_back([&control] { bindTo(control, nullptr, nullptr); });
        return control;
    }
    // The control attached to these, null for none (what the session stop leaves), as the
    // session control attaches its members.
    template <class Control>
    static void bindTo(Control& control, TovoClientSession* s, TovoConfig* c)
    {
        tovoAttach(control, s, c);
    }

    // ---- injected faults (live tables; every trigger goes when the test ends) ----
    // The server refuses to insert a row whose column holds the value: a failure part-way
    // through a take-over. The trigger is named refuse_<table>.
    void refuseInsertOf(const std::string& table, const std::string& column, const std::string& value);
    // The same for a delete of a row whose column holds the value (refuse_delete_<table>).
    void refuseDeleteOf(const std::string& table, const std::string& column, const std::string& value);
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

    char none[1] = "";   // an empty selection text

private:
    // A trigger that refuses the statement (INSERT, DELETE) of a row whose column (NEW.c, OLD.c)
    // holds the value.
    void refuse(const std::string& trigger, const std::string& statement, const std::string& table,
                const std::string& column, const std::string& value);

    Installation installation_;
    std::string extraIni_;
    std::vector<std::function<void()>> unbinds_;
};

} // namespace tovotest
