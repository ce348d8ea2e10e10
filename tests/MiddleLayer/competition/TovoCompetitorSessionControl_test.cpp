// Competitors: the list modes with their row tags and lines, the look-ups, records with their
// draw-group codes and team selection, the delete with its heats, the transponder sets and
// their distribution, renumbering and the removal of suspended skaters.
#include "HeatsTestSupport.h"

#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "MiddleLayer/files/ReportTestSupport.h"
#include "support/GeneratedCompetition.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using heatstest::Rows;

// Puts the competitor control to work on a real database and checks it from two sides: through the
// result sets it hands out and through direct SQL on the tables. A record from rec() is stored
// with competitor(), heats and transponder sets are laid beside it, and then the control is
// called. The helpers boil rows down to short strings, so one comparison covers content, order and
// number of rows. The control's calls mostly return true on failure and put the reason in err,
// hence the many EXPECT_FALSE on calls that must succeed.
class CompetitorTest : public heatstest::HeatsTest {
protected:
    CompetitorDataRec rec(const std::string& groupHandle = "", int cls = 0)
    {
        // Zeroing the record first makes every handle that is not set an empty string. Tests then
        // fill in just the fields they are about.
        CompetitorDataRec r{};
        std::strcpy(r.cptGroupID, groupHandle.c_str());
        r.cptClass = cls;
        return r;
    }

    // The list of the mode for the distances; tags of its rows.
    std::unique_ptr<TovoResultSet> list(int mode, std::vector<std::string> distances = {}, bool withArray = true)
    {
        // Room for four handles of at most 79 characters; the copy below checks neither limit, so
        // a test must stay within both.
        char handles[4][80] = {};
        for (size_t i = 0; i < distances.size(); ++i) std::strcpy(handles[i], distances[i].c_str());
        TovoResultSet* set = nullptr;
        int count = -1, err = -1;
        char none[1] = "";
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns one. Without the array the call gets a null pointer, which getList
        // treats differently from an array with no distances in it.
        EXPECT_FALSE(competitors.getList(&set, count, mode, err, competition.data(), withArray ? handles : nullptr,
                                         int(distances.size()), none));
        EXPECT_EQ(err, 0);
        EXPECT_EQ(count, set->getRowCount());
        // Ownership passes to the caller here. Tests that call getList directly hold a bare
        // pointer and have to release the set through control.destroyResultSet.
        return std::unique_ptr<TovoResultSet>(set);
    }
    static Rows tags(TovoResultSet* set)
    {
        Rows out;
        // Text before the colon is the start number, the number after it the row tag: "7:1" is
        // start number 7 with tag 1.
        for (int row = 0; row < set->getRowCount(); ++row)
            out.push_back(set->getFieldText(row, fc::cptStartNumber) + ":" + std::to_string(set->baseSet->rowTags[row]));
        return out;
    }
    static Rows numbers(TovoResultSet* set)
    {
        Rows out;
        for (int row = 0; row < set->getRowCount(); ++row) out.push_back(set->getFieldText(row, fc::cptStartNumber));
        return out;
    }
    Rows stored(const std::string& columns)
    {
        // CONCAT_WS leaves out a NULL argument together with its separator, while an empty string
        // keeps its place. A test that must tell the two apart wraps the column in IFNULL. The
        // rows of every competition in the table are returned, so this suits tests with a single
        // one.
        return db.rows("SELECT CONCAT_WS('|', " + columns + ") FROM tbllbcompetitors ORDER BY cptStartNumber");
    }
    // Sets in use: names and status.
    std::vector<std::string> transponderSets(const std::vector<std::pair<std::string, std::string>>& sets)
    {
        std::vector<std::string> ids;
        for (const auto& [name, status] : sets) {
            // The IDs rise in the order given, whatever the names are. A test can so insert sets
            // out of name order and see which of the two the distribution follows.
            ids.push_back(std::to_string(++nextId));
            db.exec("INSERT INTO tbltransponders (trnID, trnSetName, trnStatus) VALUES (" + ids.back() + ",'" + name +
                    "','" + status + "')");
        }
        return ids;
    }
    Rows setNames()
    {
        // FIND_IN_SET gives the place of an ID in the comma list, or 0 when it is absent. It
        // serves once as the filter and once as the sort key, so the names come out in the order
        // in which the IDs are stored with the competitor.
        return db.rows("SELECT (SELECT GROUP_CONCAT(trnSetName ORDER BY FIND_IN_SET(trnID, cptTransponderIDs)) FROM "
                       "tbltransponders WHERE FIND_IN_SET(trnID, cptTransponderIDs)) FROM tbllbcompetitors ORDER BY "
                       "cptStartNumber");
    }
};

TEST_F(CompetitorTest, ListModesTagsAndLines)
{
    // d2 is deliberately the second distance of both groups, d1 and d3 each the first of one. The
    // tags expected further down follow from these positions.
    std::string d1 = distance(1), d2 = distance(2, 1000), d3 = distance(3, 1500);
    std::string g1 = group(1, {d1, d2}), g2 = group(12, {d3, d2});
    db.exec("INSERT INTO tbllbcategories (lbcID, lbcCategoryCode) VALUES (61, 'SA')");
    tovotest::TestData(db).add(tovotest::ClubRow(62).code("ClubWithALongCode"));
    CompetitorDataRec first = rec(g1, 3);
    std::strcpy(first.cptCategoryID, "61");
    std::strcpy(first.cptClubID, "62");
    std::string a = competitor(7, person("1234567", "Anna", "Berg", "prsPreFix = 'van'"), first);
    std::string b = competitor(12345, person("22", "Bo", "Ek"), rec(g2));
    // This competitor has neither group, club nor category. It shows which lists need a group and
    // which do not.
    std::string c = competitor(2, person("33", "Cas", "Dijk"));

    std::unique_ptr<TovoResultSet> all = list(0);
    EXPECT_EQ(numbers(all.get()), (Rows{"2", "7", "12345"}));
    char line[TOVO_COMPETITOR_LINE_SIZE];
    int err = -1;
    ASSERT_FALSE(competitors.getListInfo(all.get(), line, 1, 0, err)) << err;
    // The name starts at 13 (4 for the start number, 7 for the reference number, a blank after
    // each) and takes 39 characters with its padding. Another 17 for group, club and category make
    // the 69 checked below. The club code is cut to seven characters.
    EXPECT_EQ(std::string(line), "   7 1234567 Anna van Berg" + std::string(47 - 21, ' ') + "   1 ClubWit SA  3");
    // The search starts at 60 because the reference number 1234567 has a 3 of its own near the
    // front.
    EXPECT_EQ(std::string(line).find('3', 60), 69u);   // 69 characters before the class
    ASSERT_FALSE(competitors.getListInfo(all.get(), line, 1, 1, err));
    EXPECT_STREQ(line, "   7 Anna van Berg");
    // A text that cannot be read stays empty.
    static_cast<void>(competitors.getListInfo(all.get(), line, 2, 2, err));
    // The reference number is set to the right in seven columns, so 22 has five blanks of padding
    // after the separating one.
    EXPECT_STREQ(line, "1234      22 Bo Ek");   // a wide start number keeps its first four characters

    std::unique_ptr<TovoResultSet> everything = list(2);
    // Row 1 is start number 7 and row 2 is 12345, as in mode 0; the empty club handle that list()
    // passes does not shut them out.
    EXPECT_EQ(everything->getFieldText(1, fc::clbClubCode), "ClubWit");
    EXPECT_EQ(everything->getFieldText(2, fc::grpGroupNr), "12");

    // Mode 1: one distance tags the rows with its position in the group, others go.
    std::unique_ptr<TovoResultSet> second = list(1, {d2});
    // d2 has index 1 in both groups, hence tag 1 twice. Start number 2 has no group and drops out.
    EXPECT_EQ(tags(second.get()), (Rows{"7:1", "12345:1"}));
    EXPECT_EQ(tags(list(1, {d1}).get()), (Rows{"7:0"}));
    // With two distances asked for there is no single position to report, so the tag is -1. One
    // match is enough to stay: 7 has d1 and 12345 has d3.
    EXPECT_EQ(tags(list(6, {d3, d1}).get()), (Rows{"7:-1", "12345:-1"}));
    // A distance that no group holds gives an empty list and no error; list() itself checks that
    // the call succeeds.
    EXPECT_EQ(tags(list(1, {"4711"}).get()), Rows{});
    // An empty handle array keeps every row with tag -1; no array keeps the tags at 0.
    TovoResultSet* set = nullptr;
    int count = 0;
    char empty[1] = "";
    EXPECT_FALSE(competitors.getList(&set, count, 1, err, competition.data(), empty));
    EXPECT_EQ(tags(set), (Rows{"2:-1", "7:-1", "12345:-1"}));
    // This set came from a direct call and has no unique_ptr around it.
    control.destroyResultSet(set);
    EXPECT_EQ(tags(list(1, {}, false).get()), (Rows{"2:0", "7:0", "12345:0"}));

    // Modes 4 and 5: competitors with heats on the distances, once each; a handle that is no
    // record ID names nothing and changes nothing in the statement.
    heat(d1, 1, 0, a);
    heat(d2, 1, 0, a);
    heat(d2, 1, 1, c);
    // Start number 7 has a heat on both distances and must still appear once.
    EXPECT_EQ(numbers(list(4, {d1, d2}).get()), (Rows{"2", "7"}));
    // Reference numbers sort as text: "1234567" comes before "33", although 33 is the smaller
    // number.
    EXPECT_EQ(numbers(list(5, {d1, d2}).get()), (Rows{"7", "2"}));   // by reference number
    // What remains is d1, on which 7 alone has a heat. Had the other text reached the statement,
    // start number 2 would be listed as well.
    EXPECT_EQ(numbers(list(4, {"0) OR (1=1", d1}).get()), (Rows{"7"}));
    // When no usable handle is left the list is empty; it must not fall back to listing everyone.
    EXPECT_EQ(numbers(list(4, {"0) OR (1=1"}).get()), Rows{});
    EXPECT_EQ(numbers(list(3, {d2}).get()), (Rows{"2", "7"}));
    std::unique_ptr<TovoResultSet> sets = list(7);
    EXPECT_EQ(sets->getFieldText(0, fc::cptClass), "");
    EXPECT_EQ(sets->getFieldText(0, fc::cptID), c);
}

TEST_F(CompetitorTest, RecordsLookUpsAndNames)
{
    CompetitorDataRec r = rec("", 4);
    std::strcpy(r.cptDrawGroup, "CB");
    std::strcpy(r.cptDrawRankings, "B");
    std::strcpy(r.transponderIDs[0], "71");
    // Slot 1 is left empty on purpose. The stored text is "71,73" without a gap, so after reading
    // the record back, 73 sits in slot 1.
    std::strcpy(r.transponderIDs[2], "73");
    r.cptTriggerCount = 2;
    std::string anna = person("1234567", "Anna", "Berg");
    std::string a = competitor(1, anna, r);
    std::string b = competitor(2, person("22", "Bo", "Ek"));
    // The same person enters a second time under start number 7. The look-up by reference number,
    // the existence check and the proposed next number below all build on this.
    competitor(7, anna);
    // A team selection that was not given is stored as an empty string and not as NULL. Reading
    // the record turns it into six zeros, which is checked below.
    EXPECT_EQ(stored("cptTransponderIDs, cptTriggerCount, IFNULL(cptTeamSelection, 'NULL')"),
              (Rows{"71,73|2|", "|0|", "|0|"}));

    CompetitorDataRec back{};
    int err = -1;
    ASSERT_FALSE(competitors.getRecordFromHandle(&back, a.data(), 0, err));
    EXPECT_STREQ(back.cptPersonID, anna.c_str());
    EXPECT_STREQ(back.transponderIDs[1], "73");
    EXPECT_STREQ(back.cptTeamSelection, "000000");
    int groups[25], rankings[25], count = 0;
    EXPECT_FALSE(competitors.decodeDrawingGroups(&back, groups, rankings, count));
    EXPECT_EQ(count, 2);
    // Letters count from A as 0, so "CB" gives 2 and 1. The rankings text "B" has one letter for
    // two groups; the missing second ranking reads as 0.
    EXPECT_EQ((std::vector<int>{groups[0], groups[1], rankings[0], rankings[1]}), (std::vector<int>{2, 1, 1, 0}));
    ASSERT_FALSE(competitors.encodeDrawingGroups(&back, groups, rankings, count));
    EXPECT_STREQ(back.cptDrawGroup, "CB");
    // The trailing ranking of 0 is not written out as an A, so a record that is decoded and
    // encoded again keeps its text.
    EXPECT_STREQ(back.cptDrawRankings, "B");
    // Values beyond the letters are refused; more than 25 positions are clamped to the field.
    int wide[30] = {}, high[30] = {};
    wide[29] = 1;
    // Z stands for 25, so 26 is the first value without a letter. It sits at index 3 of the 5
    // passed, and the refusal must leave the codes in the record as they were.
    high[3] = 26;
    EXPECT_TRUE(competitors.encodeDrawingGroups(&back, high, high, 5));
    EXPECT_STREQ(back.cptDrawGroup, "CB");
    for (int& v : wide) v = 25;
    EXPECT_FALSE(competitors.encodeDrawingGroups(&back, wide, wide, 30));
    EXPECT_EQ(std::string(back.cptDrawGroup), std::string(25, 'Z'));

    // Look-ups by start number and reference number.
    char handle[TOVO_HANDLE_SIZE], natRefNo[8];
    EXPECT_FALSE(competitors.getHandleFromStartNo(handle, natRefNo, competition.data(), 2, err));
    EXPECT_STREQ(natRefNo, "22");
    EXPECT_TRUE(competitors.getHandleFromStartNo(handle, natRefNo, competition.data(), 3, err));
    EXPECT_EQ(err, TOVO_ERR_START_NUMBER_NOT_FOUND);
    // A second competitor with start number 2 makes the look-up ambiguous. It must then report an
    // error and clear the handle, so that a caller cannot go on with one of the two by chance.
    competitor(2);
    EXPECT_TRUE(competitors.getHandleFromStartNo(handle, natRefNo, competition.data(), 2, err));
    EXPECT_EQ(err, TOVO_ERR_START_NUMBER_NOT_UNIQUE);
    EXPECT_STREQ(handle, "");
    char ref[] = "1234567";
    EXPECT_FALSE(competitors.getHandleFromNatRefNo(handle, competition.data(), ref, err));
    // Start numbers 1 and 7 share this reference number. Unlike a doubled start number this is no
    // error: the first competitor is returned.
    EXPECT_EQ(handle, a);
    char nobody[] = "99";
    EXPECT_TRUE(competitors.getHandleFromNatRefNo(handle, competition.data(), nobody, err));
    EXPECT_EQ(err, TOVO_ERR_COMPETITOR_NOT_FOUND);
    // Here true means that the number is taken, not that the call failed.
    EXPECT_TRUE(competitors.nrExists(competition.data(), 7, err));
    EXPECT_FALSE(competitors.nrExists(competition.data(), 8, err));

    // Names and numbers.
    char line[TOVO_COMPETITOR_NAME_SIZE], extra[TOVO_COMPETITOR_EXTRA_SIZE];
    ASSERT_FALSE(competitors.getName(line, a.data(), 1, extra, 7, err));
    EXPECT_STREQ(line, "   1  1234567 Anna Berg");
    EXPECT_STREQ(extra, "4");
    char unknown[] = "4711";
    // Even on failure the line receives a text that can be displayed; the return value and err
    // carry the error.
    EXPECT_TRUE(competitors.getName(line, unknown, 0, err));
    EXPECT_STREQ(line, " ERROR: NO COMPETITOR");
    EXPECT_EQ(err, TOVO_ERR_COMPETITOR_NOT_FOUND);
    char none[1] = "";
    // getNo returns the number itself, so err is the place to look for trouble. An empty handle
    // counts as no competitor: 0 and no error.
    EXPECT_EQ(competitors.getNo(none, err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(competitors.getNo(b.data(), err), 2);

    CompetitorDataRec proposed{};
    competitors.initNewDataRec(&proposed, competition.data());
    // The highest number in use is 7, so 8 is proposed. The gap at 3 to 6 is not filled.
    EXPECT_EQ(proposed.cptStartNumber, 8);
    PersonDataRec who{};
    CompetitorDataRec what{};
    // The call returns false although the handle is unknown, and fills in a placeholder name. A
    // caller who needs to know whether the competitor exists must look at err.
    EXPECT_FALSE(competitors.getCptrAndPersRecord(&who, &what, unknown, err));
    EXPECT_STREQ(who.prsFirstName, "!");
    EXPECT_STREQ(who.prsLastName, "NO COMPETITOR");
    EXPECT_EQ(err, TOVO_ERR_COMPETITOR_NOT_FOUND);
}

TEST_F(CompetitorTest, DeleteTakesTheHeatsAlongAsOneUnit)
{
    std::string d1 = distance(1), d2 = distance(2);
    std::string a = competitor(1), b = competitor(2);
    heat(d1, 1, 0, a, 1, 40000);
    heat(d2, 1, 0, a);
    heat(d1, 1, 1, b);
    std::unique_ptr<TovoResultSet> all = list(0);
    int err = -1;
    {
        // The delete has to fail within this block and succeed after it, so the block must end
        // before the table is read again.
        Away away(db, "tbllbcompetitors");
        EXPECT_TRUE(competitors.deleteRecord(all.get(), 0, err));
    }
    // All three heats are still there: a competitor that could not be deleted must not lose its
    // heats either.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tbllbcompritten"), "3");
    // The same set and row are used again, so the failed attempt must have left the list usable.
    ASSERT_FALSE(competitors.deleteRecord(all.get(), 0, err)) << err;
    EXPECT_EQ(stored("cptStartNumber"), Rows{"2"});
    EXPECT_EQ(db.rows("SELECT crtCompetitorID FROM tbllbcompritten"), Rows{b});

    // Starting at -1 shows that both counts are really written. The remaining row is b, with one
    // heat and no time.
    int races = -1, timed = -1;
    std::unique_ptr<TovoResultSet> rest = list(0);
    ASSERT_FALSE(competitors.getRitStatistics(rest.get(), 0, &races, &timed, err));
    EXPECT_EQ(races, 1);
    EXPECT_EQ(timed, 0);
}

TEST_F(CompetitorTest, TransponderSetsAreHandedOutAsOneUnit)
{
    for (int n : {1, 2, 3}) competitor(n);
    // X is not in use, which leaves A, B, C and D once sorted by name. They are inserted out of
    // order so that the ID order would give another result.
    std::vector<std::string> sets = transponderSets({{"D", "1"}, {"B", "1"}, {"X", "0"}, {"A", "1"}, {"C", "1"}});
    int err = -1;
    char competitionHandle[TOVO_HANDLE_SIZE];
    std::strcpy(competitionHandle, competition.c_str());
    ASSERT_FALSE(competitors.AutoDistributeTransponders(competitionHandle, 2, err)) << err;
    // Three competitors with two sets each need six and there are four. The distribution starts
    // again at the front, so the third competitor shares A and B with the first.
    EXPECT_EQ(setNames(), (Rows{"A,B", "C,D", "A,B"}));

    // One set each from position 1 on: the earlier sets go as a whole.
    ASSERT_FALSE(competitors.DistributeTransponders(competitionHandle, 1, 1, 3, err));
    EXPECT_EQ(setNames(), (Rows{"B", "C", "D"}));
    struct Range {
        int first, last;
    };
    // Both ranges leave two sets for three competitors: 1 to 2 by its length, 2 to 4 because
    // position 3 is the last one there is. A given range is not started over, unlike the automatic
    // distribution.
    for (Range r : {Range{1, 2}, Range{2, 4}}) {
        // Reset so that the code of the previous round cannot satisfy the check.
        err = 0;
        EXPECT_TRUE(competitors.DistributeTransponders(competitionHandle, 1, r.first, r.last, err));
        EXPECT_EQ(err, TOVO_ERR_TOO_FEW_SETS);
    }
    // Five sets for one competitor are more than the four in use. The refusal leaves the earlier
    // distribution standing.
    EXPECT_TRUE(competitors.AutoDistributeTransponders(competitionHandle, 5, err));
    EXPECT_EQ(setNames(), (Rows{"B", "C", "D"}));

    // A refused write part-way leaves every competitor as it was.
    std::string third = db.scalar("SELECT cptID FROM tbllbcompetitors WHERE cptStartNumber = 3");
    // Only the third competitor refuses the update. One set each would have given A, B, C, so
    // finding B, C, D afterwards shows that nothing of the attempt was kept.
    refuse("UPDATE", "tbllbcompetitors", "cptID", third);
    EXPECT_TRUE(competitors.AutoDistributeTransponders(competitionHandle, 1, err));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    EXPECT_EQ(setNames(), (Rows{"B", "C", "D"}));
    // The trigger has to go before the finish setting below, which updates the third competitor
    // too.
    db.exec("DROP TRIGGER refuse_UPDATE_tbllbcompetitors");
    triggers.clear();

    // Without a set in use nothing can be handed out (and nothing is divided by zero).
    db.exec("UPDATE tbltransponders SET trnStatus = '0'");
    EXPECT_TRUE(competitors.AutoDistributeTransponders(competitionHandle, 1, err));
    EXPECT_EQ(err, TOVO_ERR_TOO_FEW_SETS);
    EXPECT_EQ(setNames(), (Rows{"B", "C", "D"}));

    ASSERT_FALSE(competitors.SetResponderSetForFinish(competitionHandle, 2, err));
    // The second column is 1 where the transponder IDs are not empty: setting the count must leave
    // the sets handed out in place.
    EXPECT_EQ(stored("cptTriggerCount, cptTransponderIDs <> ''"), (Rows{"2|1", "2|1", "2|1"}));

    // Packing skips empty slots; unpacking fills from slot 0.
    CompetitorDataRec r{};
    std::strcpy(r.transponderIDs[0], "7");
    std::strcpy(r.transponderIDs[2], "9");
    char text[80];
    competitors.packTransponderHandles(&r, text);
    EXPECT_STREQ(text, "7,9");
    // An empty item still takes up a slot, so ",9" puts 9 into slot 1. The record still holds 7
    // and 9 from before, which shows that old contents are cleared as well.
    competitors.unpackTransponderHandles(&r, ",9");
    EXPECT_STREQ(r.transponderIDs[0], "");
    EXPECT_STREQ(r.transponderIDs[1], "9");
    EXPECT_STREQ(r.transponderIDs[2], "");
}

TEST_F(CompetitorTest, RenumberAndRemoveSuspendedSkaters)
{
    for (int n : {3, 7, 9}) competitor(n);
    int err = -1;
    // The arguments are the start number to begin from, the first new number and the step: 3, 7, 9
    // become 1, 2, 3.
    ASSERT_FALSE(competitors.renumber(competition.data(), 1, 1, 1, err));
    EXPECT_EQ(stored("cptStartNumber"), (Rows{"1", "2", "3"}));
    // Renumbering from 2 on would give number 2 the new number 1, which the first competitor
    // keeps.
    EXPECT_TRUE(competitors.renumber(competition.data(), 2, 1, 1, err));
    EXPECT_EQ(err, TOVO_ERR_RENUMBER_COLLISION);
    // A step of 10 gives 1, 11, 21.
    ASSERT_FALSE(competitors.renumber(competition.data(), 1, 1, 10, err));
    EXPECT_EQ(stored("cptStartNumber"), (Rows{"1", "11", "21"}));

    // Suspended at the own rink and without any time: removed with the heats; others stay.
    std::string dist = distance(1);
    // A date this far ahead keeps the skaters suspended whenever the test is run.
    const std::string suspended = "prsSuspendedUntil = " + std::to_string(comptest::day(2099, 1, 1)) +
                                  ", prsIceRinkID = " + comptest::RINK_HEE;
    std::string out = competitor(31, person("41", "S", "One", suspended));
    std::string timed = competitor(32, person("42", "S", "Two", suspended));
    std::string elsewhere = competitor(33, person("43", "S", "Three", "prsSuspendedUntil = " +
                                                                          std::to_string(comptest::day(2099, 1, 1)) +
                                                                          ", prsIceRinkID = " + comptest::RINK_A));
    heat(dist, 1, 0, out);
    heat(dist, 1, 1, timed, 1, 40000);
    heat(dist, 2, 0, elsewhere);
    int removed = -1;
    ASSERT_FALSE(competitors.removeIllegalCompetitors(&removed, competition.data(), err)) << err;
    // Three suspended skaters, one removed: 32 has a time and 33 belongs to another rink. The heat
    // of 31 goes with it, which leaves two of the three heats.
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(stored("cptStartNumber"), (Rows{"1", "11", "21", "32", "33"}));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tbllbcompritten"), "2");
}

TEST_F(CompetitorTest, CopiesIntoAnotherCompetitionAndFromTheImportTwin)
{
    std::string oldGroup = group(1, {}), otherGroup = group(2, {});
    db.exec("INSERT INTO tbllbcategories (lbcID, lbcCategoryCode) VALUES (61, 'SA')");
    // Class 4 and draw group B belong to the old entry. The copy must show the person's class 9
    // and an empty draw group instead.
    CompetitorDataRec r = rec(oldGroup, 4);
    std::strcpy(r.cptDrawGroup, "B");
    std::string a = competitor(1, person("ZZ11", "A", "A", "prsLBCategoryID = 61, prsLBClass = 9"), r);
    std::string b = competitor(2, person("ZZ12", "B", "B", "prsSuspendedUntil = " +
                                                            std::to_string(comptest::day(2099, 1, 1)) +
                                                            ", prsIceRinkID = " + comptest::RINK_HEE), r);
    competitor(3, person("ZZ13", "C", "C"), rec(otherGroup));
    std::string target = base.newCompetition("COPY");
    // The two arrays are read in pairs: oldGroup becomes 900. otherGroup is not in the map, so
    // start number 3 ends up with group 0.
    long long newGroups[] = {900}, oldGroups[] = {std::stoll(oldGroup)};
    long long* newIDs = nullptr;
    long long* oldIDs = nullptr;
    int copied = -1, err = -1;

    // The person form: category, club, country and class of the person; a suspended skater
    // of the own rink is skipped; the group follows the map.
    ASSERT_FALSE(competitors.duplicateToNewID(competition.data(), control.clientSession, target.data(), &newIDs, &oldIDs,
                                              copied, newGroups, oldGroups, 1, true, err)) << err;
    // The caller owns both arrays and must free them with delete[], which the array form of
    // unique_ptr does.
    std::unique_ptr<long long[]> n(newIDs), o(oldIDs);
    // The count covers the rows of the source, skipped ones included, and is the length of both ID
    // arrays. A skipped row has 0 at its index, as o[1] shows; two rows are actually stored.
    EXPECT_EQ(copied, 3);
    EXPECT_EQ(o[0], std::stoll(a));
    EXPECT_EQ(o[1], 0);
    EXPECT_EQ(db.rows("SELECT CONCAT_WS('|', cptStartNumber, cptGroupID, cptCategoryID, cptClass, cptDrawGroup) FROM "
                      "tbllbcompetitors WHERE cptCompetitionID = " + target + " ORDER BY cptStartNumber"),
              (Rows{"1|900|61|9|", "3|0|0|0|"}));
    EXPECT_EQ(db.scalar("SELECT cptID FROM tbllbcompetitors WHERE cptStartNumber = 1 AND cptCompetitionID = " + target),
              std::to_string(n[0]));

    // A failed create copies nothing.
    std::string emptyTarget = base.newCompetition("NONE");
    // Refusing start number 3, the last in the list, lets the check below show that no earlier row
    // stays behind in the target.
    refuse("INSERT", "tbllbcompetitors", "cptStartNumber", "3");
    // Both pointers still point at the arrays that n and o free, so they are cleared before being
    // used for the next call.
    newIDs = oldIDs = nullptr;
    EXPECT_TRUE(competitors.duplicateToNewID(competition.data(), control.clientSession, emptyTarget.data(), &newIDs, &oldIDs,
                                             copied, nullptr, nullptr, 0, false, err));
    EXPECT_EQ(newIDs, nullptr);
    EXPECT_EQ(copied, 0);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tbllbcompetitors WHERE cptCompetitionID = " + emptyTarget), "0");
    EXPECT_NE(log().find("Bad duplicate: Create competitor record failed."), std::string::npos);
    db.exec("DROP TRIGGER refuse_INSERT_tbllbcompetitors");
    triggers.clear();

    // Through a data file into the twin and back under the same IDs.
    const std::string ofCompetition = "SELECT CONCAT_WS('|', cptID, cptCompetitionID, cptGroupID, cptDrawGroup) FROM "
                                      "tbllbcompetitors WHERE cptCompetitionID = " + competition +
                                      " ORDER BY cptStartNumber";
    // The rows include cptID, so the comparison at the end also demands the old IDs. It is limited
    // to this competition because the copy made above is still in the table.
    const Rows before = db.rows(ofCompetition);
    base.sectionIntoTemp(TBL_COMPETITORS, "tbllbcompetitors", [&](void* file, int& e) {
        return competitors.writeToFile(competition.data(), file, e);
    });
    // err tells.
    static_cast<void>(competitors.deleteAllRecords(competition.data(), err));
    ASSERT_FALSE(competitors.duplicateFromTemp(competition.data(), base.temp.get(), err)) << err;
    EXPECT_EQ(db.rows(ofCompetition), before);
}

// A copy that takes the data anew from the persons stores, row for row and under new IDs in
// list order, what the rule for one person gives: the records made from getPersonCompetitorData
// and stored one by one into another competition have every column the same.
TEST_F(CompetitorTest, ACopyFromThePersonsGivesTheRowsOfTheRuleForOnePerson)
{
    const std::string later = std::to_string(comptest::day(2099, 1, 1));
    const std::string earlier = std::to_string(comptest::day(2001, 1, 1));
    const std::string season = std::to_string(comptest::SEASON - 1900), stale = std::to_string(comptest::SEASON - 1901);
    db.exec("INSERT INTO tbllbcategories (lbcID, lbcCategoryCode) VALUES (62, 'SB')");
    std::string mapped = group(1, {}), unmapped = group(2, {});
    // Class, draw codes, trigger count and team selection are filled here to show that none of
    // them is carried over. The records compared against start from zero and take their data from
    // the person.
    CompetitorDataRec drawn = rec(mapped, 7);
    std::strcpy(drawn.cptDrawGroup, "A");
    std::strcpy(drawn.cptDrawRankings, "12");
    drawn.cptTriggerCount = 3;
    std::strcpy(drawn.cptTeamSelection, "110000");
    const std::string own = comptest::RINK_HEE, other = comptest::RINK_A;
    struct Case {
        int number;
        std::string natRefNr, more;
        // A reference, so the records used in the table below have to be named variables that
        // outlive it.
        const CompetitorDataRec& source;
    };
    const CompetitorDataRec plain = rec(unmapped), none = rec();
    const Case cases[] = {
        {5, "NL7001", "prsSeasonCode = " + season + ", prsLBCategoryID = 62, prsClubID = 4, prsLBClass = 2", drawn},
        {5, "NL7002", "prsSeasonCode = " + stale, drawn},          // last season's code
        {2, "zx7003", "prsSeasonCode = 0, prsCountryID = 37", plain},  // provisional, any case
        {3, "ZZ7004", "prsSuspendedUntil = " + later + ", prsIceRinkID = " + own, drawn},
        {4, "ZY7005", "prsSuspendedUntil = " + later + ", prsIceRinkID = " + other, none},
        {1, "NL7006", "prsSeasonCode = " + season + ", prsSuspendedUntil = " + earlier + ", prsIceRinkID = " + own,
         plain},
    };
    // Start number 5 occurs twice and the numbers are out of order, so list order differs from the
    // order of creation and the tie is settled by cptID.
    for (const Case& c : cases) competitor(c.number, person(c.natRefNr, "F", c.natRefNr, c.more), c.source);
    competitor(6, "999999", drawn);   // a person that is not there
    competitor(7, "", drawn);         // no person
    auto copyAndCompare = [&](bool codeAsked) {
        std::string target = base.newCompetition(codeAsked ? "COPY2" : "COPY"),
                    byRule = base.newCompetition(codeAsked ? "RULE2" : "RULE");
        long long newGroups[] = {900}, oldGroups[] = {std::stoll(mapped)};
        long long* newIDs = nullptr;
        long long* oldIDs = nullptr;
        int copied = -1, err = -1;
        ASSERT_FALSE(competitors.duplicateToNewID(competition.data(), control.clientSession, target.data(), &newIDs,
                                                  &oldIDs, copied, newGroups, oldGroups, 1, true, err)) << err;
        std::unique_ptr<long long[]> n(newIDs), o(oldIDs);
        // Six cases plus the two competitors without a usable person, counted whether copied or
        // not.
        ASSERT_EQ(copied, 8);

        // The same by the rule for one person, in list order.
        const Rows order = db.rows("SELECT CONCAT_WS('|', cptID, cptStartNumber, cptPersonID, cptGroupID) FROM "
                                   "tbllbcompetitors WHERE cptCompetitionID = " + competition +
                                   " ORDER BY cptStartNumber, cptID");
        ASSERT_EQ(order.size(), 8u);
        std::vector<CompetitorDataRec> expected;
        std::vector<long long> handedOut;
        for (size_t k = 0; k < order.size(); ++k) {
            std::vector<std::string> f;
            std::istringstream fields(order[k]);
            for (std::string v; std::getline(fields, v, '|');) f.push_back(v);
            CompetitorDataRec r{};
            std::string personHandle = f[2];
            int e = 0;
            // A stored person of 0 means none and is not looked up. A refusal by the rule and a
            // missing person take the same path: both arrays must hold 0 at this index.
            if (personHandle == "0" || control.person->getPersonCompetitorData(r, personHandle.data(), e)) {
                EXPECT_EQ(o[k], 0) << k;
                EXPECT_EQ(n[k], 0) << k;
                continue;
            }
            r.cptStartNumber = std::stoi(f[1]);
            std::strcpy(r.cptPersonID, personHandle.c_str());
            // The group is the one field that comes from the old entry through the map. An
            // unmapped group stays empty in the record.
            if (f[3] == mapped) std::strcpy(r.cptGroupID, "900");
            expected.push_back(r);
            EXPECT_EQ(o[k], std::stoll(f[0])) << k;
            handedOut.push_back(n[k]);
        }
        // Five records without the season code: eight less the suspended one and the two without a
        // person. With it NL7002 drops out too, leaving four.
        ASSERT_FALSE(competitors.createNewRecords(expected, byRule.data(), err)) << err;
        // Skipped: the old code where the season asks for it, the suspended skater of the own
        // rink, the missing person and the competitor without one.
        EXPECT_EQ(expected.size(), codeAsked ? 4u : 5u);

        // Taking the column names from the database brings a column added later into the
        // comparison by itself. QUOTE writes NULL as a word, so CONCAT_WS does not skip it and
        // NULL differs from an empty string. The two columns left out must differ between the
        // competitions.
        const std::string columns = db.scalar(
            "SELECT GROUP_CONCAT('QUOTE(', COLUMN_NAME, ')' ORDER BY ORDINAL_POSITION) FROM "
            "information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'tbllbcompetitors' AND "
            "COLUMN_NAME NOT IN ('cptID', 'cptCompetitionID')");
        auto rowsOf = [&](const std::string& c) {
            return db.rows("SELECT CONCAT_WS('|', " + columns + ") FROM tbllbcompetitors WHERE cptCompetitionID = " +
                           c + " ORDER BY cptID");
        };
        EXPECT_EQ(rowsOf(target), rowsOf(byRule));
        // The new IDs rise in list order and are the ones handed out.
        Rows ids = db.rows("SELECT cptID FROM tbllbcompetitors WHERE cptCompetitionID = " + target +
                           " ORDER BY cptStartNumber, cptPersonID");
        // Skipped rows are not in handedOut, so both lists run in step. The person ID settles the
        // tie at start number 5.
        ASSERT_EQ(ids.size(), handedOut.size());
        for (size_t k = 0; k < ids.size(); ++k) {
            EXPECT_EQ(ids[k], std::to_string(handedOut[k])) << k;
            if (k > 0) {
                EXPECT_LT(handedOut[k - 1], handedOut[k]) << k;
            }
        }
    };
    // Once where the season asks for no code, once as an installation of the home country.
    const std::string ownCountry = control.getDB()->ownCountryID;
    for (bool codeAsked : {false, true}) {
        SCOPED_TRACE(codeAsked ? "season code asked" : "no season code asked");
        // The setting must be in place before the copy, as it decides whether last season's code
        // is still accepted.
        copyField(control.getDB()->ownCountryID,
                  (codeAsked ? control.country->homeCountryHandle() : std::string("0")).c_str());
        // Confirms that the switch took effect. Otherwise both rounds could run under the same
        // rule without anyone noticing.
        ASSERT_EQ(control.person->isValidSeasonCode(comptest::SEASON - 1901), !codeAsked);
        copyAndCompare(codeAsked);
    }
    // Puts back the country that was replaced for the two rounds.
    copyField(control.getDB()->ownCountryID, ownCountry.c_str());
}

// The row forms of the competitor and heat controls themselves are in the record-control
// contract; here the heat and pair forms it does not reach.
TEST_F(CompetitorTest, EveryRowFormRefusesASetOfAnotherKind)
{
    std::string dist = distance(1);
    std::string a = competitor(1);
    heat(dist, 1, 0, a);
    std::unique_ptr<TovoResultSet> competitorList = list(0);
    int count = 0, err = -1;
    RitDataRec h{}, h2{};
    // err is read once the call has run.
    auto refused = [&err](const char* form, bool failed) {
        EXPECT_TRUE(failed) << form;
        EXPECT_EQ(err, TOVO_ERR_FOREIGN_SET) << form;
    };
    TovoResultSet* foreign = competitorList.get();
    // This form returns an index, so its failure is -1 and it cannot go through refused().
    EXPECT_EQ(heats.getIndexOfDistance(foreign, dist.data(), err), -1);
    EXPECT_EQ(err, TOVO_ERR_FOREIGN_SET);
    refused("pair getRecords", pairs.getRecords(foreign, &h, &h2, 0, 0, err));
    refused("pair modifyFirstPairNo", pairs.modifyFirstPairNo(foreign, 3, err));
    refused("pair getFirstRecordOfPair", pairs.getFirstRecordOfPair(foreign, &h, 0, 0, err));
    count = 1;
    refused("pair deletePair", pairs.deletePair(&foreign, count, 0, err));
    // The refused delete was given a set with a valid row 0, so the counts show that neither the
    // heat nor the competitor behind that row was touched.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tbllbcompritten"), "1");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tbllbcompetitors"), "1");
}

// The list lines of a generated competition (support/GeneratedCompetition.h) in every line
// form, for the lists of the whole competition, of a club and of one distance: provisional
// skaters, deleted and missing persons, a competitor without a person, a wide start number.
TEST_F(CompetitorTest, ListLinesOfAGeneratedCompetitionEqualTheGoldenFile)
{
    tovotest::GeneratedCompetition g = tovotest::generateCompetition(db, 24, 3, comptest::SEASON);
    std::string out;
    struct Case {
        int mode;
        std::vector<std::string> distances;
        std::string club;
    };
    const Case cases[] = {{0, {}, ""}, {1, {g.distances[3]}, ""}, {6, {g.distances[0], g.distances[3]}, ""},
                          {2, {}, std::to_string(g.base + 32)}};
    for (const Case& c : cases) {
        char handles[4][80] = {};
        for (size_t i = 0; i < c.distances.size(); ++i) std::strcpy(handles[i], c.distances[i].c_str());
        TovoResultSet* set = nullptr;
        int count = -1, err = -1;
        // getList takes a writable string, while the case is const, hence the copy.
        std::string club = c.club;
        ASSERT_FALSE(competitors.getList(&set, count, c.mode, err, g.competition.data(), handles,
                                         int(c.distances.size()), club.data()));
        for (int form : {0, 1, 2}) {
            out += "== mode " + std::to_string(c.mode) + " form " + std::to_string(form) + "\n";
            for (int row = 0; row < count; ++row) {
                // Cleared for each row, so that a failed call cannot print the text of the row
                // before.
                char line[TOVO_COMPETITOR_LINE_SIZE] = {};
                err = -1;
                bool failed = competitors.getListInfo(set, line, row, form, err);
                // The error code goes into the golden text with the line. A row that starts or
                // stops failing therefore shows as a difference, even when its text stays the
                // same.
                out += std::string(line) + (failed ? " [" + std::to_string(err) + "]" : "") + "\n";
            }
        }
        control.destroyResultSet(set);
    }
    tovotest::expectGolden(out, std::string(TOVO_FIXTURES_DIR) + "/competition/generated-competitor-lines.txt");
}

} // namespace
