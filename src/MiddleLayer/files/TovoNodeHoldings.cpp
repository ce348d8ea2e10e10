#include "files/TovoNodeHoldings.h"

#include "db/SqlEngine.h"
#include "db/TovoCondition.h"
#include "db/TovoConfig.h"
#include "db/TovoException.h"
#include "db/TovoHelpers.h"
#include "db/TovoKernel.h"
#include "db/TovoListSets.h"
#include "db/TovoLog.h"
#include "db/TovoNodeSessionControl.h"
#include "db/TovoNumberRanges.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRegisteredNodeSessionControl.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoNatRefNo.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

namespace {

const char* const NODE_WORD = "NODE";
const char* const HOME_WORD = "HOME";

// A country code fit for a field: one to three printable characters.
bool plainCode(const std::string& code)
{
    return !code.empty() && code.size() <= 3 &&
           std::all_of(code.begin(), code.end(), [](char c) { return (unsigned char)c > ' ' && c != 127; });
}

bool digitsOnly(const std::string& text)
{
    return !text.empty() && text.size() <= 19 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The first word of a field and what follows its blank.
std::pair<std::string, std::string> split(const std::string& text)
{
    size_t blank = text.find(' ');
    if (blank == std::string::npos) return {text, ""};
    return {text.substr(0, blank), text.substr(blank + 1)};
}

// The code of the home country the central office goes by: the one it names, else that of
// its home-country handle when such a country is held.
std::string homeCode(TovoSessionControl* owner)
{
    char named[TOVO_HANDLE_SIZE] = {};
    if (owner->configuration) owner->configuration->getString(named, TOVO_HOME_COUNTRY_KEY);
    if (named[0]) return named;
    if (!owner->country) return "";
    std::string handle = owner->country->homeCountryHandle();
    char code[8] = {};
    int err = 0;
    // A home country that cannot be read has no code: the name is left empty.
    static_cast<void>(owner->country->getCountryCode(handle.data(), code, err));
    return code;
}

} // namespace

bool TovoNodeHoldings::fields(TovoSessionControl* owner, const char* target, std::vector<std::string>& out, int& err)
{
    err = 0;
    TovoInstanceInfoStruct* info = owner ? owner->getDB() : nullptr;
    TovoClientSession* session = owner ? owner->clientSession : nullptr;
    if (!info || !session || info->dbRole != DBROLE_CENTRAL) return false;

    // The nodes that serve a rink (the central installation's own record serves none), each
    // with the provisional range of its rows and the IDs its rink's installations make.
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::nodIcerinkID, SQL_NE, "0", err);
    if (!numberTextsEqual(target, "")) sqlAddAndCondition(where, fc::nodIcerinkID, SQL_EQ, target, err);
    const std::string columns =
        cond::list({cond::col(fc::nodIcerinkID), cond::col(fc::nodNr), cond::col(fc::nodZZmin), cond::col(fc::nodZZmax)});
    if (err != 0) return true;
    TovoGeneralListSet nodes(sqlSelect(session, err, columns.c_str(), tableName(TBL_NODES), where, nullptr, nullptr,
                                       columnName(fc::nodNr), -1));
    if (err != 0) return true;
    struct Node {
        std::vector<std::pair<int, int>> ranges;
        std::set<long long> bases;
    };
    std::map<int, Node> served;
    for (int row = 0; row < nodes.getRowCount(); ++row) {
        Node& node = served[nodes.getIntField(row, fc::nodNr)];
        node.ranges.push_back({nodes.getIntField(row, fc::nodZZmin), nodes.getIntField(row, fc::nodZZmax)});
        std::vector<long long> bases;
        const std::string rink = nodes.getFieldText(row, fc::nodIcerinkID);
        if (!owner->registeredNodes ||
            owner->registeredNodes->idBasesOfRink(rink.c_str(), info->season, nodes.getIntField(row, fc::nodNr), bases,
                                                  err)) {
            if (err == 0) err = SQL_ERR_FAILED;
            return true;
        }
        node.bases.insert(bases.begin(), bases.end());
    }

    // Every provisional number held here (deactivated and merged persons' too), with the
    // installation that made its person: a node holds only what it made itself, never a
    // number that another rink's row claimed in its range.
    std::vector<std::pair<long long, int>> held;   // (ID base, number)
    if (!served.empty()) {
        char provisional[SQL_SELECT_SIZE] = {};
        sqlAddCondition(provisional, fc::prsNatRefNr, SQL_GE, "ZZ", err);
        const std::string personColumns = cond::list({cond::col(fc::prsID), cond::col(fc::prsNatRefNr)});
        TovoGeneralListSet persons(sqlSelect(session, err, personColumns.c_str(), tableName(TBL_PERSONS), provisional,
                                             nullptr, nullptr, nullptr, -1));
        if (err != 0) return true;
        for (int row = 0; row < persons.getRowCount(); ++row) {
            std::string number = persons.getFieldText(row, fc::prsNatRefNr);
            if (natRefNoValid(number.c_str()) && isNatRefNoZZText(number.c_str()))
                held.push_back({persons.getInt64Field(row, fc::prsID) >> 32, natRefNoValue(number.c_str())});
        }
    }

    for (const auto& [nr, node] : served) {
        // The node's record IDs of this season, which its rink makes in its role as an ice rink.
        KernelDataRec identity;
        identity.year = uint32_t(info->season);
        identity.node = uint32_t(nr);
        identity.role = DBROLE_ICERINK;
        int64_t highest = 0;
        if (highestRecordId(session, kernelIdBase(&identity) << 32, highest)) {
            err = SQL_ERR_FAILED;
            return true;
        }
        TovoNumberRanges made;
        for (const auto& [base, number] : held)
            if (node.bases.count(base)) made.add(number);
        TovoNumberRanges used;
        for (const auto& [low, high] : node.ranges) used.add(made.within(low, high));
        const std::string head = std::string(NODE_WORD) + " " + std::to_string(nr) + " " + std::to_string(highest);
        for (const std::string& piece : used.text(FIELD_MAX - head.size() - 1))
            out.push_back(piece.empty() ? head : head + " " + piece);
    }
    std::string home = homeCode(owner);
    if (plainCode(home)) out.push_back(std::string(HOME_WORD) + " " + home);
    return false;
}

void TovoNodeHoldings::takeOver(TovoSessionControl* owner, const std::vector<std::string>& fields, FILE* importLog)
{
    TovoInstanceInfoStruct* info = owner ? owner->getDB() : nullptr;
    TovoConfig* config = owner ? owner->configuration : nullptr;
    if (!info || !config || !owner->clientSession || info->dbRole == DBROLE_CENTRAL) return;
    int64_t highest = 0;
    TovoNumberRanges used;
    bool ownNode = false;
    std::string home;
    for (size_t i = 1; i < fields.size(); ++i) {
        auto [word, rest] = split(fields[i]);
        if (word == HOME_WORD) {
            if (plainCode(rest)) home = rest;
            continue;
        }
        if (word != NODE_WORD) continue;   // a kind of field this installation does not know
        auto [node, more] = split(rest);
        auto [id, runs] = split(more);
        TovoNumberRanges numbers = TovoNumberRanges::fromText(runs);
        if (!digitsOnly(node) || !digitsOnly(id) || !numbers.valid()) {
            recordNote(importLog, "Field [" + escapeLogText(fields[i].substr(0, 100).c_str()) +
                                "] of GLOBALDATA not understood, passed over");
            continue;
        }
        if (std::strtoll(node.c_str(), nullptr, 10) != info->nodeNr) continue;
        ownNode = true;
        highest = std::max(highest, static_cast<int64_t>(std::strtoll(id.c_str(), nullptr, 10)));
        used.add(numbers);
    }

    if (ownNode && highest > 0) {
        bool raised = false;
        try {
            if (raiseIdSequence(owner->clientSession, highest, &raised))
                recordNote(importLog, "The record IDs of this node could not be raised above those of the central office");
        } catch (const TovoException& e) {
            recordNote(importLog, std::string("The record IDs of this node could not be raised: ") + e.message());
        }
        if (raised)
            recordNote(importLog, "The central office holds record IDs of this node up to " + std::to_string(highest) +
                                ": new ones lie above");
    }
    if (ownNode && !used.empty()) {
        std::string stored;
        // A key not stored yet leaves the text empty: no number spent.
        static_cast<void>(config->lookUp(TOVO_SPENT_ZZ_KEY, stored));
        TovoNumberRanges spent = TovoNumberRanges::fromText(stored);
        TovoNumberRanges all = spent;
        all.add(used);
        if (!(all == spent)) {
            config->setString(all.text().front().c_str(), TOVO_SPENT_ZZ_KEY);
            recordNote(importLog, "Provisional numbers of this node held at the central office, not given out here again: " +
                                used.text().front());
        }
    }
    if (!home.empty()) {
        char named[TOVO_HANDLE_SIZE] = {};
        config->getString(named, TOVO_HOME_COUNTRY_KEY);
        if (home != named) {
            config->setString(home.c_str(), TOVO_HOME_COUNTRY_KEY);
            if (owner->country) owner->country->forgetHomeCountry();
            recordNote(importLog, "Home country " + escapeLogText(home.c_str()) + " as the central office names it");
        }
    }
}
