/*
 * Screens what a rink's data file brings to the central database while the rows still sit in
 * temporary tables. prepare has to run first for each file: it stores the sender's rink, ID filter
 * and provisional number range, which the later checks pack into a TovoRinkSender and hand to the
 * rules of TovoRinkRulebook. Table sections then go through refuseSectionRows and competition
 * blocks through checkCompetitionBlock. A null session_ switches both checks off. The bool results
 * report failure only; a refusal shows in the log and, for a block, in the refused argument.
 */
#include "files/TovoSenderCheck.h"

#include "db/SqlEngine.h"
#include "db/TovoClientSession.h"
#include "db/TovoCondition.h"
#include "db/TovoHelpers.h"
#include "db/TovoListSets.h"
#include "db/TovoNodeSessionControl.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoRegisteredNodeSessionControl.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "files/TovoRinkRulebook.h"

#include <strings.h>

#include <memory>

// False covers two outcomes: the checks are armed, or they don't apply and everything passes.
// After true the object holds no session and would pass every row, so the caller must not go on
// with the import.
bool TovoSenderCheck::prepare(TovoSessionControl* owner, TovoClientSession* session,
                              const TovoInstanceInfoStruct& sender, int& err)
{
    err = 0;
    clear();
    TovoInstanceInfoStruct* info = owner ? owner->getDB() : nullptr;
    if (!session || !info || info->dbRole != DBROLE_CENTRAL || sender.dbRole != DBROLE_ICERINK) return false;
    rink_ = recordSenderRink(&sender);
    if (rink_.empty() || !owner->registeredNodes || !owner->nodes) {
        err = SQL_ERR_FAILED;
        return true;
    }
    // The node the file comes from, and every node registered for its rink (the IDs it made
    // in earlier seasons, still in its unsent competitions); the range of its node.
    std::vector<long long> bases;
    NodeDataRec node{};
    std::string rink = rink_;
    // The node record is read only if the ID bases were. It is looked up through a local copy of
    // the rink, so rink_ stays as the log lines need it.
    bool failed = owner->registeredNodes->idBasesOfRink(rink.c_str(), sender.season, sender.nodeNr, bases, err) ||
                  owner->nodes->getRecordFromHandle(&node, rink.data(), 0, err);
    if (!failed) {
        made_ = std::make_unique<TovoKeyFilter>(session);
        failed = made_->set(bases, err);
    }
    if (failed) {
        clear();
        // A step can fail without setting a code; the caller still gets a non-zero err.
        if (err == 0) err = SQL_ERR_FAILED;
        return true;
    }
    zzMin_ = node.nodZZmin;
    zzMax_ = node.nodZZmax;
    // Set last, so that a half-finished prepare never leaves the checks switched on.
    owner_ = owner;
    session_ = session;
    return false;
}

void TovoSenderCheck::clear()
{
    owner_ = nullptr;
    session_ = nullptr;
    rink_.clear();
    made_.reset();
    zzMin_ = 0;
    // With a minimum of 0 this is an empty range: no number lies within it.
    zzMax_ = -1;
}

// Compares the high 32 bits of the ID with the sender's bases: ID 21474836487 is 5 * 2^32 + 7, so
// it passes only if 5 is among them.
std::string TovoSenderCheck::madeBySender(const std::string& column) const
{
    return made_ ? made_->on(cond::idBase(cond::named(column)).text()) : sqlRefusedPiece();
}

TovoRinkSender TovoSenderCheck::rulesSender(const std::string& competition) const
{
    TovoRinkSender sender;
    sender.session = session_;
    sender.rink = rink_;
    // The lambda keeps a pointer to this object and reads made_ when called, so the result must
    // not outlive the object or be used across clear or prepare.
    sender.made = [this](const std::string& column) { return madeBySender(column); };
    sender.zzMin = zzMin_;
    sender.zzMax = zzMax_;
    sender.competition = competition;
    return sender;
}

bool TovoSenderCheck::refuseSectionRows(int tableId, const std::string& word, FILE* importLog, int& err)
{
    err = 0;
    if (!session_) return false;
    TovoRinkSection section;
    // A section of provisional persons goes by the rules of a block's.
    if (tableId == TBL_PERSONS && strcasecmp(word.c_str(), "ZZ") == 0) section = TovoRinkSection::ProvisionalPersons;
    else if (!TovoRinkRulebook::sectionOf(tableId, section)) return false;   // nothing of it is taken here
    // A section belongs to no single competition, hence the empty handle.
    return TovoRinkRulebook::refuseSection(section, rulesSender(""), owner_, importLog, err);
}

bool TovoSenderCheck::leaveOut(const TovoRinkRule& rule, const TovoRinkSender& sender, const std::string& code,
                               FILE* importLog, bool& refused, int& err)
{
    const TovoRinkSectionRules& section = TovoRinkRulebook::section(rule.section);
    std::vector<int> columns;
    if (section.labelField >= 0) columns.push_back(section.labelField);
    TovoGeneralListSet rows(
        recordSelectTempRows(session_, section.tableId, columns, rule.joins(sender), rule.rows(sender), err));
    // Tested before the rows are counted, or a failed select would look like a rule that found
    // nothing.
    if (err != 0) return true;
    for (int row = 0; row < rows.getRowCount(); ++row) {
        const std::string label =
            section.labelField >= 0 ? rows.getFieldText(row, section.labelField) : "of competition " + code;
        recordLogRefusal(rink_, section.what, rows.getFieldText(row, section.tableId), label, rule.why, importLog);
        // Only ever set, never reset here, so refusals add up over the rules of a block.
        refused = true;
    }
    return false;
}

bool TovoSenderCheck::checkCompetitionBlock(const char* competition, bool& refused, std::string& code,
                                            FILE* importLog, int& err)
{
    err = 0;
    refused = false;
    code.clear();
    if (!session_) return false;
    // The competition's code, for the lines.
    const std::string handle = handleText(competition);
    char where[SQL_SELECT_SIZE] = {};
    if (sqlAddCondition(where, fc::cmpID, SQL_EQ, handle.c_str(), err)) return true;
    TovoGeneralListSet row(sqlSelect(session_, err, columnName(fc::cmpCompetitionCode),
                                     recordTempTable(session_, TBL_COMPETITIONS).c_str(), where, nullptr, nullptr,
                                     nullptr, -1));
    if (err != 0) return true;
    if (row.getRowCount() != 1) return false;   // no row to take: the take-over reports it
    code = row.getFieldText(0, fc::cmpCompetitionCode);

    const TovoRinkSender sender = rulesSender(handle);
    // The order of the rulebook matters: once a row has been refused, the first rule of another
    // ruling ends the check, and LeftOut rules behind it would not run.
    for (const TovoRinkRule& rule : TovoRinkRulebook::rules()) {
        const TovoRinkSectionRules& section = TovoRinkRulebook::section(rule.section);
        if (!section.inBlock || rule.appliedBy) continue;
        // Every row that leaves the block out is named; its skaters are not looked at then.
        if (refused && rule.ruling != TovoRinkRuling::LeftOut) return false;
        // Only leaveOut can set refused; rows refused by refuseRows don't cost the block its
        // place.
        bool failed = rule.ruling == TovoRinkRuling::LeftOut ? leaveOut(rule, sender, code, importLog, refused, err)
                                                            : TovoRinkRulebook::refuseRows(rule, sender, owner_, importLog, err);
        if (failed) return true;
        // A competition that is not the sender's is left out for that alone.
        if (refused && rule.section == TovoRinkSection::Competition) return false;
    }
    return false;
}
