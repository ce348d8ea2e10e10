#pragma once
// The fixture of the tests of one record control: RecordControlTest with the control under
// test bound to the live session at set-up, and the typed helpers aimed at it.
//
//     class AreaTest : public tovotest::RecordControlFixture<TovoAreaSessionControl> {
//         AreaTest() : RecordControlFixture(&areas) {}
//         TovoAreaSessionControl areas;
//     };
#include "support/RecordControlTraits.h"

namespace tovotest {

template <class Control> class RecordControlFixture : public RecordControlTest {
protected:
    using Traits = RecordControlTraits<Control>;
    using Record = typename Traits::Record;

    // subject may be set later (before SetUp), for a member of the owner.
    explicit RecordControlFixture(Control* subject, const Installation& installation = CENTRAL_DB,
                                  const std::string& extraIni = "")
        : RecordControlTest(installation, extraIni), subject_(subject)
    {
    }

    void SetUp() override
    {
        RecordControlTest::SetUp();
        if (HasFatalFailure()) return;
        bind(*subject_);
    }

    std::string create(Record record) { return tovotest::create(*subject_, record); }
    // sel1 defaults to the traits' parent (the competition of a competition's rows).
    std::unique_ptr<TovoResultSet> list(int mode, const std::string& sel1 = Traits::parent,
                                        const std::string& sel2 = "")
    {
        return tovotest::list(*subject_, mode, sel1, sel2);
    }
    std::string line(TovoResultSet* set, int row, int format = 0)
    {
        return tovotest::line(*subject_, set, row, format);
    }
    std::vector<std::string> lines(TovoResultSet* set, int format = 0)
    {
        return tovotest::lines(*subject_, set, format);
    }
    // The rows of the control's table (of a table of the temporary database: tmp(...)).
    std::vector<std::string> tableRows(const std::string& orderBy, const std::string& table = Traits::table)
    {
        return tovotest::rows(db, table, orderBy);
    }

    Control* subject_;
};

} // namespace tovotest
