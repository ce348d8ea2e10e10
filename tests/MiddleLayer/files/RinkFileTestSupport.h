#pragma once
// The rink-file tests' installations: the central office, rink HV (node 5, provisional numbers
// ZZ90000-91999) and rink DH (node 6, ZZ92000-92999) with two members, both rinks after the
// central office's FULL file; HV's rounds (a new competition with a new provisional skater,
// closed there, and its file to the central office) and the content of a file as lines to be
// edited as a rink that tampers with its file would.
#include "ExchangeTestSupport.h"

#include "support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace rinkfiletest {

using namespace exchangetest;
using Rows = std::vector<std::string>;
using Changes = std::vector<std::pair<std::string, std::string>>;

constexpr const char* DH = "600";

inline Rows split(const std::string& line)
{
    Rows fields;
    size_t from = 0;
    for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
        fields.push_back(line.substr(from, tab - from));
    fields.push_back(line.substr(from));
    return fields;
}

// A row's fields (in the order of the columns) with the columns named changed, as a data line.
inline std::string changedRow(const Rows& columns, Rows fields, const Changes& changes)
{
    for (const auto& [column, value] : changes) {
        size_t at = size_t(std::find(columns.begin(), columns.end(), column) - columns.begin());
        EXPECT_LT(at, fields.size()) << column;
        if (at < fields.size()) fields[at] = value;
    }
    std::string line;
    for (const std::string& f : fields) line += (line.empty() ? "" : "\t") + f;
    return line;
}

// A data file's content as lines, to be edited as a rink that tampers with its file would.
struct Stream {
    Rows lines;   // without their line feeds

    explicit Stream(const std::string& text)
    {
        for (const std::string& l : exchangetest::lines(text)) lines.push_back(l.substr(0, l.find('\n')));
    }
    std::string text() const
    {
        std::string out;
        for (const std::string& l : lines) out += l + "\n";
        return out;
    }
    // The TABLE line of the table in a competition's block, or ("") before the blocks.
    size_t section(int tableId, const std::string& competition = "") const
    {
        int from = competition.empty() ? 0 : find(lines, "\x1b" "COMPETITION\t" + competition + "\t");
        const std::string tag = "\x1b" "TABLE\t" + std::to_string(tableId);
        for (size_t i = size_t(std::max(from, 0)); i < lines.size(); ++i)
            if (lines[i] == tag || lines[i].rfind(tag + "\t", 0) == 0) return i;
        ADD_FAILURE() << "no section " << tableId << " of competition " << competition;
        return 0;
    }
    size_t rowLine(size_t section, const std::string& key) const
    {
        for (size_t i = section + 2; i < lines.size() && lines[i][0] != '\x1b'; ++i)
            if (split(lines[i])[0] == key) return i;
        ADD_FAILURE() << "no row " << key;
        return section + 1;
    }
    // The row of the section with that key, its columns changed.
    std::string row(size_t section, const std::string& key, const Changes& changes = {}) const
    {
        return changedRow(split(lines[section + 1]), split(lines[rowLine(section, key)]), changes);
    }
    void add(size_t section, const std::string& row) { lines.insert(lines.begin() + long(section) + 2, row); }
    void change(size_t section, const std::string& key, const Changes& changes)
    {
        lines[rowLine(section, key)] = row(section, key, changes);
    }
};

// One of HV's files: a new competition of HV with its own new provisional skater, and the
// file's content.
struct Round {
    std::string competition, code, skater, number;
    Stream file{""};
};

class RinkFileTest : public ExchangeTest {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        tovotest::TestData(central.db).add(tovotest::RinkRow(tovotest::Sql(DH)).code("DH").name("Uithof").country(37));
        central.db.exec(std::string("INSERT INTO tblnodes (nodIcerinkID, nodSeason, nodNr, nodMaxGeneration, nodZZmin, "
                                    "nodZZmax) VALUES (") + DH + ", 2026, 6, 0, 92000, 92999)");
        central.db.exec(std::string("INSERT INTO tblregisterednodes (rgnSeason, rgnNodeNr, rgnIcerinkID) VALUES (2026, "
                                    "6, ") + DH + ")");
        central.db.exec("INSERT INTO tblvaliddistances (vdsDistance) VALUES (500), (1000)");
        member = person(central, "CD23456", "Ria", DH);
        visitor = person(central, "CD34567", "Els", DH);
        int err = -1;
        std::string full = path("full.tovo");
        ASSERT_FALSE(central.admin().exportGlobalData(full.data(), err, DATAEXPORT_FULL, false, nullptr)) << err;
        for (Node* node : {&rink, &dh}) ASSERT_FALSE(node->admin().importSyncData(full.data(), err, nullptr)) << err;
    }

    static std::string newId(Node& node) { return std::to_string(getNewRecordID(node.control->clientSession)); }

    // HV's next competition, closed there, and its file to the central office.
    Round nextRound()
    {
        Round r;
        r.code = "HV" + std::to_string(++rounds);
        r.skater = provisionalSkater(*rink.control, "Joop");
        r.number = rink.db.scalar("SELECT prsNatRefNr FROM tblpersons WHERE prsID = " + r.skater);
        r.competition = competition(*rink.control, rink.db, r.code.c_str(), {skater, visitor, r.skater},
                                    {40000 + rounds, 40500 + rounds, 41000 + rounds}, START + rounds);
        int err = -1;
        std::string handle = r.competition;
        EXPECT_FALSE(rink.control->competition->closeCompetition(handle.data(), nullptr, err)) << err;
        r.file = Stream(content(exportFile(*rink.control, path("fromHV.tovo"), DATAEXPORT_DELTA)));
        return r;
    }

    // The file taken at the central office: what its import wrote into the import log.
    std::string importAtCentral(const std::string& file)
    {
        size_t before = importLog().size();
        int err = -1;
        std::string name = file;
        EXPECT_FALSE(central.admin().importSyncData(name.data(), err, nullptr)) << err << importLog();
        EXPECT_EQ(err, 0);
        return importLog().substr(before);
    }

    Node dh{"xchdh", root.path(), DBROLE_ICERINK, 6, std::stoll(DH)};
    std::string member, visitor;   // two of DH's members
    int rounds = 0;
};

} // namespace rinkfiletest
