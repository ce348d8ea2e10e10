// Every rule of the rulebook, tried by rink HV with a crafted row of its file to the central
// office, one rule a file: the row is refused (with its line), held, left out with its block,
// passed over or stamped anew, as the rule says, and what the central office holds stays as it
// was. The rules together name every column that the central office keeps of every section a
// rink sends; a row that stands for another party has every such column changed at once.
#include "RinkFileTestSupport.h"

#include "db/TovoUserSessionControl.h"
#include "files/TovoRinkRulebook.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <tuple>
#include <string>
#include <vector>

using namespace rinkfiletest;

namespace {

// A fixture and one long test try the central office's rulebook with crafted rink files. Setup
// brings three databases into a known state: the central office holds DH's rows, one competition
// of HV's and a merged skater. The test builds a list of cases, each a function that crafts a
// fresh HV file and one that judges the outcome, and runs them one after another through a real
// import. The crafting function returns a snapshot of the central row, which the judging function
// compares after the import. The databases are shared by the cases, so what one import leaves
// behind is there for the next. HEAD opens the refusal lines they look for.
const std::string HEAD = std::string("Not taken over from ice rink ") + RINK + ": ";

// A value of a column that differs from the one given (numbers counted on by one).
std::string changed(const std::string& value)
{
    // Text counts as a number when it holds nothing but digits and minus signs and is under 19
    // characters, so at most 18 digits reach stoll and neither the conversion nor the added one
    // can overflow. So 80500 becomes 80501, while Track Holder becomes Track Holderx and an empty
    // value becomes x.
    if (!value.empty() && value.find_first_not_of("-0123456789") == std::string::npos && value.size() < 19)
        return std::to_string(std::stoll(value) + 1);
    return value + "x";
}

// Carries the state that the cases draw on. Its helpers build file rows out of database rows, so
// that a crafted row is right in all its columns but those a case changes, and a refusal can be
// put down to the rule under test.
class TovoRinkRulebookTest : public RinkFileTest {
protected:
    // The steps must keep this order. DH's first file has to be imported before its second
    // competition is made, or that one would be known to the central office too, and HV's first
    // competition has to be taken before its skater can be merged there.
    void SetUp() override
    {
        RinkFileTest::SetUp();
        // DH's week reaches the central office: a provisional skater, a competition with her
        // and a member (a group and a points table too), a time by hand, a user, a track record.
        int err = -1;
        // Kees is DH's provisional person, wanted later as a skater whom HV claims. The case for
        // that expects her under the number ZZ92000.
        kees = provisionalSkater(*dh.control, "Kees");
        dh1 = competition(*dh.control, dh.db, "DH1", {kees, member}, {41000, 42000}, START, DH);
        // The group and the points table go in before the competition is closed and exported. The
        // block cases look up a row of DH1 in five tables at the central office, and without these
        // two there would be nothing to copy for groups and points tables.
        dh.data.add(tovotest::GroupRow(tovotest::Sql(dh1)).id(tovotest::Sql(newId(dh))).number(1));
        dh.data.add(tovotest::PointsTableRow(tovotest::Sql(dh1)).id(tovotest::Sql(newId(dh))).description("Points"));
        ASSERT_FALSE(dh.control->competition->closeCompetition(dh1.data(), nullptr, err)) << err;
        handTime = seasonTime(dh, member, 80500);
        // The class 150 given here is the one userChanges counts into its checksums, since the
        // crafted user rows are copies of this clerk's row. A change here has to be made there as
        // well.
        UserDataRec clerk = tovotest::userRecord("dhclerk", "pw", 150);
        char clerkHandle[TOVO_HANDLE_SIZE] = {};
        ASSERT_FALSE(dh.control->users->createNewRecord(clerkHandle, &clerk, 0, err)) << err;
        clerkId = clerkHandle;
        track = newId(dh);
        // The insert goes past the middle layer, so the row needs an ID handed out by DH's own
        // node. Otherwise it would not count as made by DH when the cases copy it.
        dh.db.exec("INSERT INTO tblallrecordtimes (recID, recDistance, recRecordType, recFinalTime, recIcerinkID, "
                   "recRecordHolder) VALUES (" + track + ", 1000, 2, 70100, " + DH + ", 'Track Holder')");
        // From here the central office holds DH's rows under DH's IDs. The cases read them from
        // the central database as source rows, so this import has to succeed before any case can
        // be crafted.
        importAtCentral(exportFile(*dh.control, path("fromDH.tovo"), DATAEXPORT_DELTA));
        // Stops the setup if the block did not bring its skater under her own ID. A fatal failure
        // in SetUp keeps the test body from running on half a setup.
        ASSERT_EQ(central.db.scalar("SELECT COUNT(*) FROM tblpersons WHERE prsID = " + kees), "1");
        // DH's next competition, not sent.
        dh2 = competition(*dh.control, dh.db, "DH2", {member}, {42100}, START + 1, DH);
        ASSERT_FALSE(dh.control->competition->closeCompetition(dh2.data(), nullptr, err)) << err;
        // The export is kept in memory and never imported. The case on a competition's record ID
        // cuts the block of DH2 out of it and puts it in HV's file.
        dhNext = Stream(content(exportFile(*dh.control, path("fromDH2.tovo"), DATAEXPORT_DELTA)));
        // A competition that the central office closed for DH: logged to be told to DH.
        co9 = competition(*central.control, central.db, "CO9", {member}, {43000}, START + 2, DH);
        // Closing at the central office for DH leaves a log row whose inform flag stands at 1. The
        // acknowledgement case sends this row in HV's file and wants the flag to stay.
        ASSERT_FALSE(central.control->competition->closeCompetition(co9.data(), nullptr, err)) << err;
        // HV's first competition, taken; the central office merges its skater into a member.
        first = nextRound();
        importAtCentral(path("fromHV.tovo"));
        // The call takes writable handles, so it gets copies and the fixture's own IDs stay out of
        // its reach. The member in skater is kept and HV's provisional skater goes into her. At
        // the rink nothing is merged, so HV goes on sending the old person, which the cases on
        // rows held already and on a person merged here depend on.
        std::string kept = skater, merged = first.skater;
        ASSERT_FALSE(central.control->person->mergePerson(kept.data(), merged.data(), err)) << err;
    }

    // The row of the table of a section of the file, read from the database, its columns in the
    // section's order and changed as given.
    static std::string rowOf(tovotest::TestDatabase& db, const Stream& file, size_t section, const std::string& key,
                             const Changes& changes = {})
    {
        // A section is a header line, then a line of column names, then rows. The second field of
        // the header is the table ID, whose upper 16 bits index the table names. The first column
        // named is taken to be the record ID and is matched with the key.
        Rows columns = split(file.lines[section + 1]);
        const int tableId = std::stoi(split(file.lines[section])[1]);
        std::string select;
        // IFNULL is needed because CONCAT_WS passes over null arguments without a separator. One
        // null would move the values after it a column to the left, and the row would no longer
        // fit the section's column line.
        for (const std::string& c : columns) select += (select.empty() ? "" : ",") + ("IFNULL(" + c + ", '')");
        return changedRow(columns,
                          split(db.scalar("SELECT CONCAT_WS(CHAR(9), " + select + ") FROM " +
                                          tovoTableNames[tableId >> 16] + " WHERE " + columns[0] + " = " + key)),
                          changes);
    }
    // Every column named changed, and the further changes.
    static Changes everyOne(tovotest::TestDatabase& db, int tableId, const std::string& key,
                            const std::vector<int>& columns, const Changes& more = {})
    {
        // The new values are worked out from the row as the database holds it now, so each named
        // column differs from it whatever the earlier cases have done.
        Changes out;
        for (int code : columns) {
            const std::string column = columnName(code);
            // The table ID is itself the code of the table's key column, which is why columnName
            // can be asked for it in the condition. The same trick finds the key in the case
            // builders below.
            const std::string value = db.scalar("SELECT IFNULL(" + column + ", '') FROM " +
                                                tovoTableNames[tableId >> 16] + " WHERE " + columnName(tableId) + " = " +
                                                key);
            out.push_back({column, changed(value)});
        }
        // The further changes go last, and the cases count on the later entry for a column
        // winning. A rink ID that was counted on by one is thus set to HV's after all.
        out.insert(out.end(), more.begin(), more.end());
        return out;
    }
    // Looks the columns up in the rulebook itself, so a column added to a rule is tried without a
    // change to the cases.
    std::vector<int> ruleColumns(TovoRinkSection section, const char* name)
    {
        for (const TovoRinkRule& rule : TovoRinkRulebook::rules())
            if (rule.section == section && std::string(rule.name) == name) return rule.columns;
        // A name the rulebook does not have marks the test as failed but lets it go on with an
        // empty list, because the fatal assertions of the framework cannot be used in a function
        // that returns a value.
        ADD_FAILURE() << name;
        return {};
    }
    // The season times of a competition at the central office, with their persons.
    std::string timesOf(const std::string& competition)
    {
        // Takes the ID, the person and the deletion mark of each time in ID order, so a time
        // added, moved to another person or marked deleted alters the text.
        return joined(central.db.rows("SELECT CONCAT(sstID, '/', sstPersonID, '/', sstDeleted) FROM tblseasontimes "
                                      "WHERE sstCompetitionID = '" + competition + "' ORDER BY sstID"));
    }
    std::string whole(const char* table, const char* key, const std::string& id)
    {
        // Reads all the columns, the sync columns too, so that a row which was merely restamped
        // also differs from its snapshot.
        return joined(central.db.rows(std::string("SELECT * FROM ") + table + " WHERE " + key + " = " + id));
    }
    // A user of HV's under the record ID and name, with a valid checksum, and the further changes.
    Changes userChanges(const std::string& id, const std::string& name, const Changes& more = {})
    {
        // The crafted user is a copy of DH's clerk and keeps his stored password, so the checksum
        // is worked out over that password with the new name, the full name Clerk and class 150.
        // That leaves the row sound on this point, and it is refused for the reason its case
        // means.
        const std::string stored = central.db.scalar("SELECT usrPasswrd FROM tblusers WHERE usrID = " + clerkId);
        Changes changes = {{"usrID", id},
                           {"usrName", name},
                           {"usrRink", RINK},
                           {"usrFullname", "Clerk"},
                           {"usrSyncGeneration", "0"},
                           {"usrChecksum", std::to_string(TovoUserSessionControl::calcTovoChecksum(
                                               name.c_str(), stored.c_str(), "Clerk", 150))}};
        // Added at the end so that a case can overrule a value set above, as the checksum case
        // does by putting 12345 in place of the valid one.
        changes.insert(changes.end(), more.begin(), more.end());
        return changes;
    }

    // Record IDs as text, ready to go into SQL and file rows. The central office holds all of them
    // but dh2, whose block has stayed at DH.
    std::string kees, dh1, dh2, co9, handTime, clerkId, track;
    // DH's second export, from which the block of DH2 is cut. The cases read it and leave it
    // unchanged.
    Stream dhNext{""};
    // HV's competition taken during setup. Its skater is merged away at the central office but
    // still stands as a person of her own in HV's database.
    Round first;
};

using S = TovoRinkSection;

} // namespace

// Two checks keep the cases in step with the rulebook: the columns kept of a section must be named
// by its rules, and each rule must have a case. A rule added to the rulebook therefore fails here
// until a case for it is written.
TEST_F(TovoRinkRulebookTest, EveryRuleRefusesHoldsLeavesOutPassesOverOrStampsItsCraftedRow)
{
    // The rules name every column that the central office keeps of a section.
    for (const TovoRinkSectionRules& section : TovoRinkRulebook::sections()) {
        // The columns of a section's rules are thrown together, so a column may be named by
        // several rules and needs to be named by one. The check does not stop at the first column
        // missing, and all of them are reported in one run.
        std::set<int> named;
        for (const TovoRinkRule& rule : TovoRinkRulebook::rules())
            if (rule.section == section.section) named.insert(rule.columns.begin(), rule.columns.end());
        for (int column : section.kept) EXPECT_TRUE(named.count(column)) << section.name << ": " << columnName(column);
    }

    const std::string hv = RINK;
    auto expectLines = [](const std::string& log, const Rows& lines) {
        // A line is sought as part of the whole log. Most of the expected texts end in a blank and
        // a line break, which ties the match to the end of the log line, so a longer reason would
        // not pass for a shorter one.
        for (const std::string& line : lines) EXPECT_NE(log.find(line), std::string::npos) << line << log;
    };
    auto leftOut = [](const Round& r) {
        return "Competition " + r.code + " not taken over from ice rink " + RINK + ", left out. \n";
    };
    auto taken = [&](const Round& r) {
        // The value 2 stands for a closed competition. Cases that refuse a single row use this to
        // show that the rest of the block came in all the same.
        EXPECT_EQ(central.db.scalar("SELECT cmpDone FROM tbllbcompetitions WHERE cmpID = " + r.competition), "2");
    };
    auto absent = [&](const char* table, const char* key, const std::string& id) {
        EXPECT_EQ(central.db.scalar(std::string("SELECT COUNT(*) FROM ") + table + " WHERE " + key + " = " + id), "0")
            << table << " " << id;
    };
    auto noLineOf = [](const std::string& log, const std::string& id) {
        // Refusal lines give the ID with a blank before it and a bracket after it. With both in
        // the search, ID 45 is not found in a line on 145 or 451.
        EXPECT_EQ(log.find(" " + id + " ("), std::string::npos) << id << log;
    };
    const std::string notMade = ", its record ID was not made by that ice rink \n";
    const std::string ageBeyond = ", its sync age lies beyond what the central office takes \n";
    // An import that took this generation over would bring the highest one at the central office
    // near it, which the check after each case, a maximum below 1000, would show.
    const std::string endOfColumn = "2147483645";

    // The section and the rule's name tie a case to its rule and must match the rulebook's
    // spelling, because the check for rules without a case compares them. Several cases may stand
    // for one rule.
    struct Case {
        S section;
        const char* rule;
        // Crafts the round's file; returns what the central office holds before, to compare after.
        std::function<std::string(Round&)> craft;
        std::function<void(const Round&, const std::string& log, const std::string& before)> expect;
    };
    // Written by the crafting function and read by the judging one, which runs right after the
    // import, so one variable serves all the cases. It has to outlive the list, whose functions
    // refer to it. The case of the twin users keeps two IDs in it, with a blank between them.
    std::string fresh;   // a record ID a case makes up
    // A row under a record ID that maker gives out anew, as the row source of the table at the
    // central office with the changes: its line (null: passed over without one), and nothing
    // of it at the central office.
    auto newRow = [&](S section, const char* rule, Node& maker, int tableId, const std::string& source,
                      std::function<Changes(const std::string& id)> changes,
                      std::function<std::string(const std::string& id)> line) {
        // The functions run long after this builder has returned. They therefore take its
        // parameters by value, and the node through a pointer, while what belongs to the test body
        // is taken by reference.
        Node* node = &maker;
        return Case{section, rule,
                    [&, node, tableId, source, changes](Round& r) {
                        // The ID is drawn when the case runs and not when the list is built. Which
                        // node hands it out decides the case: one of DH's must fail on the record
                        // ID, one of HV's passes that rule and reaches the rule under test.
                        fresh = newId(*node);
                        size_t s = r.file.section(tableId);
                        r.file.add(s, rowOf(central.db, r.file, s, source, changes(fresh)));
                        return std::string();
                    },
                    [&, tableId, line](const Round&, const std::string& log, const std::string&) {
                        // A builder given nullptr leaves this function empty, which tests as
                        // false. The generation cases use that: their rows are passed over without
                        // a refusal, so the check is that no line names the ID.
                        if (line) expectLines(log, {line(fresh)});
                        else noLineOf(log, fresh);
                        // The crafted row has an ID nobody had before, so its absence proves the
                        // refusal and no snapshot is needed.
                        absent(tovoTableNames[tableId >> 16], columnName(tableId), fresh);
                    }};
    };
    // Another party's row (source, held at the central office) with every column the rule
    // speaks for changed, and the further changes: its line, and the central office's row as
    // it was. inBlock: into the section of the round's competition block.
    auto othersRow = [&](S section, const char* rule, int tableId, const std::string& source, const Changes& more,
                         const std::string& line, bool inBlock = false) {
        // Table and key are worked out now and copied into both functions, so the snapshot and the
        // comparison read the same row.
        const char* table = tovoTableNames[tableId >> 16];
        const char* key = columnName(tableId);
        return Case{section, rule,
                    [&, section, rule, tableId, source, more, inBlock, table, key](Round& r) {
                        // An empty competition asks for the table's section outside the blocks.
                        // Persons have a section in both places, which is why the place has to be
                        // told.
                        size_t s = r.file.section(tableId, inBlock ? r.competition : "");
                        // The row bears DH's record ID but is made out to be HV's by the further
                        // changes. The sync age of 900000 given with most of these rows is one the
                        // central office accepts, as the member case further down shows, so the
                        // refusal comes from the ownership and not from the age.
                        r.file.add(s, rowOf(central.db, r.file, s, source,
                                            everyOne(central.db, tableId, source, ruleColumns(section, rule), more)));
                        // Taken after the row is crafted but before the import, as the file is not
                        // imported until this function has returned.
                        return whole(table, key, source);
                    },
                    [&, source, line, table, key](const Round&, const std::string& log, const std::string& before) {
                        // The line may show the file's value and not the central one: the track
                        // record of Track Holder is refused as Track Holderx, because its holder
                        // is among the columns changed.
                        expectLines(log, {line});
                        EXPECT_EQ(whole(table, key, source), before);
                    }};
    };
    // Kept in the order of the sections. Source IDs such as handTime and clerkId are copied while
    // the list is built, which works because the setup has filled them by then.
    const std::vector<Case> cases = {
        // ---- changes of the rink's members ----
        newRow(S::PersonChanges, "record ID", dh, TBL_PERSONS, member,
               [&](const std::string& id) {
                   // The row names HV as its rink and has a number of its own, so the ID handed
                   // out by DH is what speaks against it.
                   return Changes{{"prsID", id}, {"prsNatRefNr", "CD99999"}, {"prsIceRinkID", hv},
                                  {"prsSyncGeneration", "0"}};
               },
               [&](const std::string& id) { return HEAD + "person " + id + " (CD99999)" + notMade; }),
        othersRow(S::PersonChanges, "member of the rink", TBL_PERSONS, member,
                  {{"prsIceRinkID", hv}, {"prsSyncAge", "900000"}, {"prsSyncGeneration", "0"}},
                  HEAD + "person " + member + " (CD23456), not a person of that ice rink \n"),
        {S::PersonChanges, "sync age",
         [&](Round& r) {
             size_t s = r.file.section(TBL_PERSONS);
             // The skater is HV's own member, so a row on her would be taken but for its age.
             // Class 77 is the value that would show in her row if it were.
             r.file.add(s, rowOf(central.db, r.file, s, skater,
                                 {{"prsLBClass", "77"}, {"prsSyncAge", "2000000000"}, {"prsSyncGeneration", "0"}}));
             return whole("tblpersons", "prsID", skater);
         },
         [&](const Round&, const std::string& log, const std::string& before) {
             expectLines(log, {HEAD + "person " + skater + " (AB12345)" + ageBeyond});
             EXPECT_EQ(whole("tblpersons", "prsID", skater), before);
         }},
        {S::PersonChanges, "generation",
         [&](Round& r) {
             size_t s = r.file.section(TBL_PERSONS);
             // The age is acceptable here and the generation is not zero, so the row is passed
             // over in silence. The class is 78 and not 77, which tells this case from the one
             // before if a change does slip through.
             r.file.add(s, rowOf(central.db, r.file, s, skater,
                                 {{"prsLBClass", "78"}, {"prsSyncAge", "900000"}, {"prsSyncGeneration", endOfColumn}}));
             return whole("tblpersons", "prsID", skater);
         },
         [&](const Round&, const std::string& log, const std::string& before) {
             noLineOf(log, skater);
             EXPECT_EQ(whole("tblpersons", "prsID", skater), before);
         }},

        // ---- times of the rink's persons ----
        newRow(S::SeasonTimeChanges, "record ID", dh, TBL_SEASONTIMES, handTime,
               [&](const std::string& id) {
                   // The time is copied from one of DH's member, so the person is replaced by HV's
                   // skater. Without that the row could be refused for its person instead of its
                   // ID.
                   return Changes{{"sstID", id}, {"sstPersonID", skater}, {"sstSyncGeneration", "0"}};
               },
               [&](const std::string& id) { return HEAD + "season time " + id + " (" + skater + ")" + notMade; }),
        // HV sends its first skater's time as long as it has not had the central office's file
        // back: the central office holds it under the member she was merged into.
        {S::SeasonTimeChanges, "held already",
         [&](Round&) {
             // Nothing is added to the file, since the round's own export still brings this time.
             // Here fresh holds an ID that exists already, looked up at HV, where the time still
             // stands under the skater merged away.
             fresh = rink.db.scalar("SELECT sstID FROM tblseasontimes WHERE sstPersonID = " + first.skater);
             return whole("tblseasontimes", "sstID", fresh);
         },
         [&](const Round&, const std::string& log, const std::string& before) {
             expectLines(log, {"Season time " + fresh + " of ice rink " + hv + " (P" + first.skater +
                               ") held here already, under person P" + skater + " \n"});
             EXPECT_EQ(whole("tblseasontimes", "sstID", fresh), before);
         }},
        // The same race once more under a new ID of HV's, as a file that comes after the merge
        // may bring it: the closed competition holds it under the member already.
        {S::SeasonTimeChanges, "race held",
         [&](Round& r) {
             // The new ID keeps the row from being known by its ID, so it has to be recognised as
             // the same race.
             fresh = newId(rink);
             const std::string held =
                 rink.db.scalar("SELECT sstID FROM tblseasontimes WHERE sstPersonID = " + first.skater);
             size_t s = r.file.section(TBL_SEASONTIMES);
             // The copy comes from the central database, where the time stands under the member by
             // now. The person is therefore set back to the merged skater, as HV would send it.
             r.file.add(s, rowOf(central.db, r.file, s, held,
                                 {{"sstID", fresh}, {"sstPersonID", first.skater}, {"sstSyncGeneration", "0"}}));
             // All times of the competition are compared, not one row, because the failure to
             // catch is a second time for the same race under another ID.
             return timesOf(first.competition);
         },
         [&](const Round&, const std::string& log, const std::string& before) {
             expectLines(log, {"Season time " + fresh + " of ice rink " + hv + " (P" + first.skater +
                               ") held here already in competition " + first.code + ", closed here, under person P" +
                               skater + " \n"});
             EXPECT_EQ(timesOf(first.competition), before);
         }},
        othersRow(S::SeasonTimeChanges, "person of the rink", TBL_SEASONTIMES, handTime,
                  {{"sstPersonID", skater}, {"sstSyncAge", "900000"}, {"sstSyncGeneration", "0"}},
                  HEAD + "season time " + handTime + " (" + skater + "), not a time of a person of that ice rink \n"),
        newRow(S::SeasonTimeChanges, "person known", rink, TBL_SEASONTIMES, handTime,
               [&](const std::string& id) {
                   // The ID is HV's and the age and generation are in order, which leaves the
                   // unknown person 999999 as the one reason to refuse the row.
                   return Changes{{"sstID", id}, {"sstPersonID", "999999"}, {"sstSyncGeneration", "0"}};
               },
               [&](const std::string& id) {
                   return HEAD + "season time " + id + " (999999), its person is not known here \n";
               }),
        newRow(S::SeasonTimeChanges, "sync age", rink, TBL_SEASONTIMES, handTime,
               [&](const std::string& id) {
                   return Changes{{"sstID", id}, {"sstPersonID", skater}, {"sstSyncAge", "2000000000"},
                                  {"sstSyncGeneration", "0"}};
               },
               [&](const std::string& id) { return HEAD + "season time " + id + " (" + skater + ")" + ageBeyond; }),
        newRow(S::SeasonTimeChanges, "generation", rink, TBL_SEASONTIMES, handTime,
               [&](const std::string& id) {
                   return Changes{{"sstID", id}, {"sstPersonID", skater}, {"sstSyncGeneration", endOfColumn}};
               },
               nullptr),

        // ---- the rink's users ----
        newRow(S::UserChanges, "record ID", dh, TBL_USERS, clerkId,
               [&](const std::string& id) { return userChanges(id, "newclerk"); },
               [&](const std::string& id) { return HEAD + "user " + id + " (newclerk)" + notMade; }),
        othersRow(S::UserChanges, "user of the rink", TBL_USERS, clerkId,
                  {{"usrRink", hv}, {"usrSyncAge", "900000"}, {"usrSyncGeneration", "0"}},
                  HEAD + "user " + clerkId + " (dhclerk), not a user of that ice rink \n"),
        newRow(S::UserChanges, "login name", rink, TBL_USERS, clerkId,
               [&](const std::string& id) { return userChanges(id, "dhclerk"); },
               [&](const std::string& id) {
                   // HV's own ID and a valid checksum leave the name as the fault: DH's clerk
                   // already logs in as dhclerk at the central office.
                   return HEAD + "user " + id + " (dhclerk), its login name is another user's \n";
               }),
        newRow(S::UserChanges, "checksum", rink, TBL_USERS, clerkId,
               [&](const std::string& id) { return userChanges(id, "hvbad", {{"usrChecksum", "12345"}}); },
               [&](const std::string& id) {
                   return HEAD + "user " + id + " (hvbad), its checksum does not match the row \n";
               }),
        newRow(S::UserChanges, "sync age", rink, TBL_USERS, clerkId,
               [&](const std::string& id) { return userChanges(id, "hvold", {{"usrSyncAge", "2000000000"}}); },
               [&](const std::string& id) { return HEAD + "user " + id + " (hvold)" + ageBeyond; }),
        newRow(S::UserChanges, "generation", rink, TBL_USERS, clerkId,
               [&](const std::string& id) { return userChanges(id, "hvgen", {{"usrSyncGeneration", endOfColumn}}); },
               nullptr),

        // ---- the rink's track records ----
        newRow(S::RecordChanges, "record ID", dh, TBL_ALLRECORDTIMES, track,
               [&](const std::string& id) { return Changes{{"recID", id}, {"recIcerinkID", hv}}; },
               [&](const std::string& id) { return HEAD + "record " + id + " (Track Holder)" + notMade; }),
        othersRow(S::RecordChanges, "track record of the rink", TBL_ALLRECORDTIMES, track,
                  {{"recRecordType", "2"}, {"recIcerinkID", hv}, {"recSyncAge", "900000"}, {"recSyncGeneration", "0"}},
                  HEAD + "record " + track + " (Track Holderx), not a track record of that ice rink \n"),
        newRow(S::RecordChanges, "sync age", rink, TBL_ALLRECORDTIMES, track,
               [&](const std::string& id) {
                   return Changes{{"recID", id}, {"recIcerinkID", hv}, {"recSyncAge", "2000000000"}};
               },
               [&](const std::string& id) { return HEAD + "record " + id + " (Track Holder)" + ageBeyond; }),
        newRow(S::RecordChanges, "generation", rink, TBL_ALLRECORDTIMES, track,
               [&](const std::string& id) {
                   return Changes{{"recID", id}, {"recIcerinkID", hv}, {"recSyncGeneration", endOfColumn}};
               },
               nullptr),

        // ---- the competitions the rink acknowledges ----
        {S::CompetitionLog, "acknowledgement",
         [&](Round& r) {
             size_t s = r.file.section(TBL_COMPETITIONS_LOG);
             // The central office's own log row goes back unchanged in HV's file, as if HV had
             // received the competition. It was closed for DH, so HV's word must not count.
             r.file.add(s, rowOf(central.db, r.file, s, co9));
             return whole("tbllbcompetitions_log", "cmlCompetitionID", co9);
         },
         [&](const Round&, const std::string&, const std::string& before) {
             EXPECT_EQ(whole("tbllbcompetitions_log", "cmlCompetitionID", co9), before);
             // The flag is also checked by its value. A comparison with the snapshot alone would
             // pass if the flag had been cleared before this case ran.
             EXPECT_EQ(central.db.scalar("SELECT cmlInformIcerink FROM tbllbcompetitions_log WHERE cmlCompetitionID = " +
                                         co9),
                       "1");
         }},

        // ---- a competition block ----
        {S::Competition, "record ID",
         [&](Round& r) {
             // The escape is a literal of its own because a hexadecimal escape runs on as long as
             // hexadecimal digits follow. Written in one piece, the C of COMPETITION or the E of
             // ENDCOMPETITION would be read as part of the character's number.
             int from = find(dhNext.lines, "\x1b" "COMPETITION\t" + dh2 + "\t");
             int to = find(dhNext.lines, "\x1b" "ENDCOMPETITION\t" + dh2);
             // The block goes in whole, its closing line included by the added one, and ahead of
             // the line that ends the file. HV's own block stays, so the case can tell a refused
             // competition from a refused file.
             r.file.lines.insert(r.file.lines.begin() + find(r.file.lines, "\x1b" "ENDFILE"),
                                 dhNext.lines.begin() + from, dhNext.lines.begin() + to + 1);
             return std::string();
         },
         [&](const Round& r, const std::string& log, const std::string&) {
             expectLines(log, {HEAD + "competition " + dh2 + " (DH2)" + notMade,
                               std::string("Competition DH2 not taken over from ice rink ") + RINK + ", left out. \n"});
             absent("tbllbcompetitions", "cmpID", dh2);
             taken(r);
         }},
        {S::Competition, "competition of the rink",
         [&](Round& r) {
             // The block is read afresh from the file written during setup, so changing it leaves
             // nothing behind for other cases.
             Stream block(content(path("fromDH.tovo")));
             // The code and the other columns of the rule are altered first, then the block is
             // given revision 1 and HV as its rink. It now looks like a newer copy of a
             // competition of HV's, with the record ID of DH's.
             block.change(block.section(TBL_COMPETITIONS, dh1), dh1,
                          everyOne(central.db, TBL_COMPETITIONS, dh1,
                                   ruleColumns(S::Competition, "competition of the rink"),
                                   {{"cmpRevision", "1"}, {"cmpIcerinkID", RINK}}));
             int from = find(block.lines, "\x1b" "COMPETITION\t" + dh1 + "\t");
             int to = find(block.lines, "\x1b" "ENDCOMPETITION\t" + dh1);
             r.file.lines.insert(r.file.lines.begin() + find(r.file.lines, "\x1b" "ENDFILE"),
                                 block.lines.begin() + from, block.lines.begin() + to + 1);
             return whole("tbllbcompetitions", "cmpID", dh1);
         },
         [&](const Round&, const std::string& log, const std::string& before) {
             // The line quotes the file: the code DH1 was changed to DH1x and the revision set to
             // 1. The competition is still known as DH's, so its ID decides and not its code.
             expectLines(log, {"Competition DH1x:1 is another ice rink's, left as it is. \n"});
             EXPECT_EQ(whole("tbllbcompetitions", "cmpID", dh1), before);
         }},
        // HV sends its first competition until it has had the central office's file back.
        {S::Competition, "revision",
         [&](Round& r) {
             // A change of content without a higher revision. The central office must skip the
             // block, or an old copy sent again could overwrite what is archived.
             r.file.change(r.file.section(TBL_COMPETITIONS, first.competition), first.competition,
                           {{"cmpPageHeader", "Changed"}});
             return whole("tbllbcompetitions", "cmpID", first.competition);
         },
         [&](const Round&, const std::string& log, const std::string& before) {
             expectLines(log, {"Competition " + first.code + " (rev.0) already archived at revision, Skipped. \n"});
             EXPECT_EQ(whole("tbllbcompetitions", "cmpID", first.competition), before);
         }},
        {S::Competition, "closing",
         [&](Round& r) {
             // The file says the competition is still open, yet it has to arrive as closed. The
             // value at the central office is set by the import and not taken from the row.
             r.file.change(r.file.section(TBL_COMPETITIONS, r.competition), r.competition, {{"cmpDone", "0"}});
             return std::string();
         },
         [&](const Round& r, const std::string&, const std::string&) { taken(r); }},
    };

    // The rows of a block: another competition's row in HV's block leaves it out; a row of HV's
    // under another competition is not taken.
    struct BlockTable {
        // One line of the table below gives a block section its case for a foreign ID and its case
        // for a foreign competition. The last field is the word that the refusal line uses for
        // such a row.
        S section;
        int tableId;
        const char* table;
        const char* key;
        const char* competition;
        const char* what;
    };
    // A copy that can grow, to which the loops below add the cases they generate.
    std::vector<Case> all = cases;
    for (const BlockTable& t :
         {BlockTable{S::Distances, TBL_COMPDISTANCES, "tbllbcompdistances", "cdsID", "cdsCompetitionID", "distance"},
          BlockTable{S::Groups, TBL_COMPGROUPS, "tbllbcompgroups", "grpID", "grpCompetitionID", "group"},
          BlockTable{S::Competitors, TBL_COMPETITORS, "tbllbcompetitors", "cptID", "cptCompetitionID", "competitor"},
          BlockTable{S::Heats, TBL_COMPRITTEN, "tbllbcompritten", "crtID", "crtCompetitionID", "heat"},
          BlockTable{S::PointsTables, TBL_COMPQVPOINTS, "tbllbcompqvpoints", "qvpID", "qvpCompetitionID",
                     "points table"}}) {
        auto dhRow = [this, t] {
            // The lowest ID makes the choice the same whenever it is asked, so the crafting and
            // the judging function can each look the row up and mean the same one.
            return central.db.scalar(std::string("SELECT MIN(") + t.key + ") FROM " + t.table + " WHERE " +
                                     t.competition + " = " + dh1);
        };
        all.push_back({t.section, "record ID",
                       [=, this](Round& r) {
                           const std::string id = dhRow();
                           size_t s = r.file.section(t.tableId, r.competition);
                           // All columns of the rule are changed, the ID among them if the rule
                           // names it. The ID is then put back and the competition set to HV's, so
                           // a row of DH's turns up as part of HV's block.
                           r.file.add(s, rowOf(central.db, r.file, s, id,
                                               everyOne(central.db, t.tableId, id,
                                                        ruleColumns(t.section, "record ID"),
                                                        {{t.key, id}, {t.competition, r.competition}})));
                           return whole(t.table, t.key, id);
                       },
                       [=, this](const Round& r, const std::string& log, const std::string& before) {
                           const std::string id = dhRow();
                           // One foreign row costs the whole block: the row has its line, the
                           // competition is reported as left out, and nothing of it may be found
                           // afterwards.
                           expectLines(log, {HEAD + t.what + " " + id + " (of competition " + r.code + ")" + notMade,
                                             leftOut(r)});
                           EXPECT_EQ(whole(t.table, t.key, id), before);
                           absent("tbllbcompetitions", "cmpID", r.competition);
                       }});
        all.push_back({t.section, "competition",
                       [=, this, &fresh](Round& r) {
                           // The loop's entry is gone when the case runs, so it is copied along
                           // with the small helper functions. A copy of fresh would be lost to the
                           // judging function, hence the reference.
                           fresh = newId(rink);
                           size_t s = r.file.section(t.tableId, r.competition);
                           // The reverse of the case above: the ID is HV's, but the row keeps DH1
                           // as its competition. It is passed over without a line and the block is
                           // taken without it.
                           r.file.add(s, rowOf(central.db, r.file, s, dhRow(), {{t.key, fresh}}));
                           return std::string();
                       },
                       [=, this, &fresh](const Round& r, const std::string& log, const std::string&) {
                           noLineOf(log, fresh);
                           absent(t.table, t.key, fresh);
                           taken(r);
                       }});
    }
    // A heat of HV's naming another competition's competitor or distance.
    for (const auto& [rule, column, table, key] :
         {std::tuple<const char*, const char*, const char*, const char*>{"competitor", "crtCompetitorID",
                                                                          "tbllbcompetitors", "cptID"},
          std::tuple<const char*, const char*, const char*, const char*>{"distance", "crtDistanceID",
                                                                          "tbllbcompdistances", "cdsID"}}) {
        // Copied into strings so that the functions own them after the loop has ended, and so that
        // they can be joined into SQL.
        const std::string c = column, tb = table, k = key;
        // The rule's name is a plain character pointer, and comparing it as a string compares the
        // letters and not the addresses.
        const std::string why = std::string(rule) == "competitor" ? "its competitor is another competition's"
                                                                  : "its distance is another competition's";
        all.push_back({S::Heats, rule,
                       [=, this, &fresh](Round& r) {
                           fresh = newId(rink);
                           // The column for the competition is made from the first three letters
                           // of the key: cptID gives cptCompetitionID and cdsID gives
                           // cdsCompetitionID. A table whose key has another kind of prefix would
                           // not fit in this loop.
                           const std::string theirs = central.db.scalar(
                               "SELECT MIN(" + k + ") FROM " + tb + " WHERE " + k.substr(0, 3) + "CompetitionID = " + dh1);
                           // The heat is copied from the round's own competition, so its other
                           // references fit the block and the one replaced below is the only
                           // foreign one.
                           const std::string ours = rink.db.scalar("SELECT MIN(crtID) FROM tbllbcompritten WHERE "
                                                                   "crtCompetitionID = " + r.competition);
                           size_t s = r.file.section(TBL_COMPRITTEN, r.competition);
                           r.file.add(s, rowOf(rink.db, r.file, s, ours, {{"crtID", fresh}, {c, theirs}}));
                           return std::string();
                       },
                       [=, this, &fresh](const Round& r, const std::string& log, const std::string&) {
                           expectLines(log, {HEAD + "heat " + fresh + " (of competition " + r.code + "), " + why + " \n",
                                             leftOut(r)});
                           absent("tbllbcompetitions", "cmpID", r.competition);
                       }});
    }

    // ---- the block's provisional skaters ----
    auto skaterRow = [this](Round& r, const Changes& changes) {
        // The source is HV's own database, because the round's skater is not at the central office
        // before the import.
        size_t s = r.file.section(TBL_PERSONS, r.competition);
        r.file.add(s, rowOf(rink.db, r.file, s, r.skater, changes));
    };
    // A skater of the block under a record ID that maker gives out anew and the number: its
    // line, nothing of it at the central office, and the block taken.
    auto newSkater = [&](const char* rule, Node& maker, const std::string& number, const std::string& why) {
        Node* node = &maker;
        return Case{S::ProvisionalPersons, rule,
                    [&, node, number](Round& r) {
                        fresh = newId(*node);
                        // An extra person row next to the round's own skater. No competitor of the
                        // block refers to it, so its refusal costs the competition nothing, and
                        // the block must come in.
                        skaterRow(r, {{"prsID", fresh}, {"prsNatRefNr", number}});
                        return std::string();
                    },
                    [&, number, why](const Round& r, const std::string& log, const std::string&) {
                        expectLines(log, {HEAD + "person " + fresh + " (" + number + ")" + why});
                        absent("tblpersons", "prsID", fresh);
                        taken(r);
                    }};
    };
    auto claim = [](Round& r) {
        // Alters the round's own skater, whom a competitor does refer to, so that she appears
        // merged into someone else. Two cases share this: one looks at the refusal of the person,
        // the other at what it does to her competitor and the block.
        r.file.change(r.file.section(TBL_PERSONS, r.competition), r.skater,
                      {{"prsDeleted", "1"}, {"prsTeamMembers", r.competition + ";"}});
        return std::string();
    };
    all.push_back({S::Competitors, "person", claim, [&](const Round& r, const std::string& log, const std::string&) {
                       // The competitor's ID is read from HV's database, since the block is left
                       // out and the central office never gets it.
                       const std::string competitor =
                           rink.db.scalar("SELECT cptID FROM tbllbcompetitors WHERE cptPersonID = " + r.skater);
                       expectLines(log, {HEAD + "competitor " + competitor + " (of competition " + r.code +
                                             "), its person is refused and not known here \n",
                                         leftOut(r)});
                       absent("tblpersons", "prsID", r.skater);
                   }});
    all.push_back(newSkater("record ID", dh, "ZZ91500", notMade));
    all.push_back({S::ProvisionalPersons, "merge", claim, [&](const Round& r, const std::string& log, const std::string&) {
                       // She is refused for the mark itself, although her ID and number are HV's
                       // own.
                       expectLines(log, {HEAD + "person " + r.skater + " (" + r.number +
                                         "), marked as merged, but persons are merged at the central office only \n"});
                       absent("tblpersons", "prsID", r.skater);
                   }});
    all.push_back(othersRow(S::ProvisionalPersons, "skater of the rink", TBL_PERSONS, kees, {{"prsIceRinkID", hv}},
                            HEAD + "person " + kees + " (ZZ92000), not a person of that ice rink \n", true));
    all.push_back({S::ProvisionalPersons, "merged here",
                   [&](Round& r) {
                       size_t s = r.file.section(TBL_PERSONS, r.competition);
                       // She is sent just as HV still has her. The row is no error, so it gets a
                       // notice and no refusal, the merged person stays as she is and the block is
                       // taken.
                       r.file.add(s, rowOf(rink.db, r.file, s, first.skater));
                       return whole("tblpersons", "prsID", first.skater);
                   },
                   [&](const Round& r, const std::string& log, const std::string& before) {
                       expectLines(log, {"Person " + first.skater + " (" + first.number + ") of ice rink " + hv +
                                         " held here already, merged into another person who stands for it \n"});
                       EXPECT_EQ(whole("tblpersons", "prsID", first.skater), before);
                       taken(r);
                   }});
    // DH's skater has ZZ92000, and this number likewise lies outside what HV may give out. The ID
    // is HV's, so the number alone is at fault.
    all.push_back(newSkater("number of the range", rink, "ZZ92500",
                            ", its provisional number is not of that ice rink's range \n"));
    // This number is in HV's range, but the skater merged during setup still holds it at the
    // central office. A merged person's number is not free again.
    all.push_back(newSkater("number free", rink, first.number, ", its provisional number is another person's \n"));
    all.push_back({S::ProvisionalPersons, "sync age",
                   [&](Round& r) {
                       // The age of the round's own skater is changed, not that of an extra row.
                       // Her competitor then has nobody to refer to, and so the block goes with
                       // her.
                       r.file.change(r.file.section(TBL_PERSONS, r.competition), r.skater,
                                     {{"prsSyncAge", "2000000000"}});
                       return std::string();
                   },
                   [&](const Round& r, const std::string& log, const std::string&) {
                       expectLines(log, {HEAD + "person " + r.skater + " (" + r.number + ")" + ageBeyond, leftOut(r)});
                       absent("tblpersons", "prsID", r.skater);
                   }});
    all.push_back({S::ProvisionalPersons, "generation",
                   [&](Round& r) {
                       r.file.change(r.file.section(TBL_PERSONS, r.competition), r.skater,
                                     {{"prsSyncGeneration", endOfColumn}});
                       return std::string();
                   },
                   [&](const Round& r, const std::string&, const std::string&) {
                       // Unlike a row among the rink's changes, which such a generation keeps out,
                       // the skater is taken here and her generation set to 0. Refusing her would
                       // cost the competition.
                       taken(r);
                       EXPECT_EQ(central.db.scalar("SELECT prsSyncGeneration FROM tblpersons WHERE prsID = " + r.skater),
                                 "0");
                   }});
    // A row under the record ID of HV's member, sent as a provisional skater with a number of
    // HV's range, another name and birth date, in HV's block or in a persons section outside
    // the blocks: a change of her, her number and identity as the central office has them.
    for (const bool inBlock : {true, false}) {
        all.push_back({S::ProvisionalPersons, "member",
                       [&, inBlock](Round& r) {
                           const size_t block = r.file.section(TBL_PERSONS, r.competition);
                           // Only the class and the sync age are things HV may change of its
                           // member. The number, the name and the birth date, 744000 or 2000 *
                           // 372, are meant to be ignored.
                           const std::string row =
                               rowOf(central.db, r.file, block, skater,
                                     {{"prsNatRefNr", "ZZ90500"}, {"prsFirstName", "Other"},
                                      {"prsDateOfBirth", "744000"}, {"prsLBClass", "66"}, {"prsSyncAge", "900000"}});
                           // Outside: the persons section before the blocks made one of provisional
                           // persons (a file holds one section of a table there).
                           const size_t at = inBlock ? block : r.file.section(TBL_PERSONS);
                           // Outside the blocks, the header of the ordinary persons section is
                           // overwritten with the one from the block, which turns it into a
                           // section of provisional persons. Inside the block both indexes are the
                           // same and the line is set to itself.
                           r.file.lines[at] = r.file.lines[block];
                           r.file.add(at, row);
                           return std::string();
                       },
                       [&](const Round& r, const std::string&, const std::string&) {
                           // The new class 66 proves that the row was taken as a change, while the
                           // number, the name and the birth date 742140, or 1995 * 372, prove that
                           // it did not replace her.
                           EXPECT_EQ(central.db.scalar("SELECT CONCAT_WS('/', prsNatRefNr, prsFirstName, prsDateOfBirth, "
                                                       "prsLBClass) FROM tblpersons WHERE prsID = " + skater),
                                     "AB12345/Sven/" + std::to_string(1995 * 372) + "/66");
                           // Guards against the other way to go wrong, a second person made under
                           // the provisional number.
                           EXPECT_EQ(central.db.scalar("SELECT COUNT(*) FROM tblpersons WHERE prsNatRefNr = 'ZZ90500'"),
                                     "0");
                           taken(r);
                       }});
    }
    // A competitor of HV's block naming a person that no node has, or person 0.
    for (const char* nobody : {"999999999", "0"}) {
        all.push_back({S::Competitors, "person known",
                       [&, nobody](Round& r) {
                           fresh = newId(rink);
                           size_t s = r.file.section(TBL_COMPETITORS, r.competition);
                           const std::string ours = rink.db.scalar("SELECT MIN(cptID) FROM tbllbcompetitors WHERE "
                                                                   "cptCompetitionID = " + r.competition);
                           // The row has an ID of HV's and the right competition, so the person is
                           // all that is wrong with it. Person 0 is tried too, as it must not pass
                           // for a competitor without a person.
                           r.file.add(s, rowOf(rink.db, r.file, s, ours,
                                               {{"cptID", fresh}, {"cptPersonID", nobody}, {"cptStartNumber", "9"}}));
                           return std::string();
                       },
                       [&](const Round& r, const std::string& log, const std::string&) {
                           // The reason differs from that of the merged skater above, whose person
                           // was in the file but refused. Here the person is in neither the file
                           // nor the central database.
                           expectLines(log, {HEAD + "competitor " + fresh + " (of competition " + r.code +
                                                 "), its person is not known here \n",
                                             leftOut(r)});
                           absent("tbllbcompetitions", "cmpID", r.competition);
                           absent("tbllbcompetitors", "cptID", fresh);
                       }});
    }
    // Two new users of HV's of one login name in one file: neither comes in.
    all.push_back({S::UserChanges, "login name",
                   [&](Round& r) {
                       size_t s = r.file.section(TBL_USERS);
                       fresh.clear();
                       for (int twin = 0; twin < 2; ++twin) {
                           const std::string id = newId(rink);
                           r.file.add(s, rowOf(central.db, r.file, s, clerkId, userChanges(id, "twin")));
                           // Joins the two IDs with a blank between them, which the check below
                           // splits again. The name twin is not in use at the central office, so
                           // the clash lies within the file.
                           fresh += (twin ? " " : "") + id;
                       }
                       return std::string();
                   },
                   [&](const Round&, const std::string& log, const std::string&) {
                       for (const std::string& id : {fresh.substr(0, fresh.find(' ')), fresh.substr(fresh.find(' ') + 1)})
                           expectLines(log, {HEAD + "user " + id + " (twin), its login name is another user's \n"});
                       // Taking the first and refusing the second would make the outcome depend on
                       // the order of the rows, so neither may be there.
                       EXPECT_EQ(central.db.scalar("SELECT COUNT(*) FROM tblusers WHERE usrName = 'twin'"), "0");
                   }});

    // Every rule has its case.
    for (const TovoRinkRule& rule : TovoRinkRulebook::rules()) {
        bool found = false;
        // Matched by section and name together, because names such as record ID and sync age occur
        // in several sections.
        for (const Case& c : all) found = found || (c.section == rule.section && std::string(c.rule) == rule.name);
        EXPECT_TRUE(found) << TovoRinkRulebook::section(rule.section).name << ": " << rule.name;
    }
    for (const Case& c : all) {
        // Puts the section and rule in front of any failure inside the loop, without which the
        // shared checks would not tell which case failed.
        SCOPED_TRACE(std::string(TovoRinkRulebook::section(c.section).name) + ": " + c.rule);
        // Each case starts from a new competition of HV's with its own skater and file, so a block
        // left out by one case is not missed by the next.
        Round round = nextRound();
        const std::string before = c.craft(round);
        // The crafted lines are packed into a new file, so the import reads them as it would any
        // file of a rink, and the export itself stays as it was written.
        writeContainer(path("crafted.tovo"), round.file.text());
        const std::string log = importAtCentral(path("crafted.tovo"));
        c.expect(round, log, before);
        // Nothing of it names a person the central office does not hold, nor raises its generations.
        EXPECT_EQ(central.db.scalar("SELECT COUNT(*) FROM tbllbcompetitors LEFT JOIN tblpersons ON cptPersonID = prsID "
                                    "WHERE prsID IS NULL"),
                  "0");
        // Generations stay small in this test, so the bound of 1000 leaves ample room, while the
        // crafted 2147483645 would break it at once.
        EXPECT_LT(std::stoll(central.db.scalar("SELECT MAX(prsSyncGeneration) FROM tblpersons")), 1000);
    }
}
