// The timing-link server against a scripted client in the exchange folder: a distance choice and
// a result file through the polls, the last choice at the next start, the keep-faster rule, heats
// made for skaters without one, a result file kept when its times could not be stored, the lock
// protocol with the client's lock held, the message queue and its limits, and the link's log.
#include "ETTestSupport.h"

#include "db/TovoLog.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace ettest;

// What the status callback was called with: the code and the seconds, or the path.
std::vector<std::pair<int, std::string>> statuses;
// The type behind argument depends on the code: an int for 1, a C string for 3. For other codes it
// is not read and the text stays empty, so a code 2 is recorded as {2, ""}.
void onStatus(int code, void* argument)
{
    std::string text;
    if (code == 1) text = std::to_string(*static_cast<int*>(argument));
    if (code == 3) text = static_cast<const char*>(argument);
    statuses.emplace_back(code, text);
}

class ETServerTest : public ETTest {
protected:
    void SetUp() override
    {
        ETTest::SetUp();
        // The list is a global that outlives a single test, so it is emptied here; otherwise the
        // calls of an earlier test would show up in the comparisons of the next one.
        statuses.clear();
    }
    // Gives one heat as pair, lane, time in thousandths of a second, validity and info, joined by
    // spaces: "1 0 39870 0 0" is pair 1, inner lane, 39.87 s. CONCAT_WS leaves out NULL columns,
    // so a NULL would make the text shorter instead of emptying it.
    std::string heatOf(const std::string& competitorHandle, const std::string& distanceHandle)
    {
        return db.scalar("SELECT CONCAT_WS(' ', crtPairNr, crtTrack, crtFinalTime, crtTimeValid, crtTimeInfo) FROM "
                         "tbllbcompritten WHERE crtCompetitorID = " + competitorHandle + " AND crtDistanceID = " +
                         distanceHandle);
    }
    std::string lapsOf(const std::string& competitorHandle)
    {
        return db.scalar("SELECT crtLaps FROM tbllbcompritten WHERE crtCompetitorID = " + competitorHandle +
                         " AND crtDistanceID = " + d500);
    }
    // Builds the expected lap text with the same encoder the heats use. A comparison with lapsOf
    // therefore checks that the right passings reached the right heat, not the encoding itself.
    // The record starts zeroed, and the encoder returns false on success.
    std::string lapCode(std::vector<int> passings)
    {
        RitDataRec rec{};
        int err = 0;
        EXPECT_FALSE(heats.encodeLapTimes(&rec, passings.data(), int(passings.size()), err));
        return rec.crtLaps;
    }
    std::string linkLog() { return tovotest::readFile(root.path() + "/logs/ET_NK Sprint.log"); }
    // Puts the line end after every entry, the last one included. The default is CR LF; a caller
    // can pass a bare "\n" to try the other form.
    static std::string lines(const std::vector<std::string>& list, const char* end = "\r\n")
    {
        std::string text;
        for (const std::string& l : list) text += l + end;
        return text;
    }
};

TEST_F(ETServerTest, AScriptedClientChoosesADistanceAndItsResultsReachTheHeats)
{
    start();
    et.setStatusFunc(context, onStatus);
    // Setting the callback reports at once: code 3 with an empty path, as no distance has been
    // chosen yet. A test that wants only the calls of a later poll has to clear the list after
    // this.
    EXPECT_EQ(statuses, (decltype(statuses){{3, ""}}));
    EXPECT_FALSE(et.process_ET_Server(context));   // nothing there yet

    // The client chooses the 500 m; it writes its names in lower case.
    tovotest::writeFile(folder.file("etinfo.dat"), "CHOICE LINE  01 500 m\r\n");
    EXPECT_TRUE(et.process_ET_Server(context));
    std::string resultPath = folder.file("L00500M.D01");
    EXPECT_EQ(context->activeNumber, 1);
    EXPECT_STREQ(context->resultFile, resultPath.c_str());
    EXPECT_EQ(inFolder("ETINFO.LST"), FIXTURE_ID + "\nCHOICE LINE  01 500 m\r\n");
    EXPECT_EQ(inFolder("ETINFO.DAT"), "");
    EXPECT_FALSE(tovotest::exists(folder.file("etinfo.dat")));
    EXPECT_EQ(statuses.back(), std::make_pair(3, resultPath));
    // The path is cut because a queued message holds 83 characters at most and the folder's length
    // can vary: 28 characters of text and 40 of path make 68, which fits.
    EXPECT_TRUE(said(messages(), "ET client selected distance " + resultPath.substr(0, 40)));

    // Pair 1 has one skater and an empty second lane, pair 2 has both lanes filled. A lap line
    // carries both lanes side by side, so 11.20 and 31.00 belong to the second skater of pair 2,
    // who is also the only one with the FL mark.
    const std::string file = lines({
        headerLine(FIXTURE_ID),
        resultLine(1, "10:02:11", false, 1, "ABC1234", "39.87"),
        resultLine(1, "10:02:11", false, 0, "", ""),
        lapLine(1, "10.50", ""),
        lapLine(2, "29.80", ""),
        "------------------------------------------------",
        resultLine(2, "10:03:40", false, 3, "GHI9012", "41.20"),
        resultLine(2, "10:03:40", false, 4, "JKL3456", "42.00", "FL"),
        lapLine(1, "11.00", "11.20"),
        lapLine(2, "30.50", "31.00"),
    });
    // The name is in lower case while resultFile holds it in upper case, so the poll has to find
    // the file whatever the case of its name.
    tovotest::writeFile(folder.file("l00500m.d01"), file);
    statuses.clear();
    EXPECT_TRUE(et.process_ET_Server(context));

    EXPECT_EQ(heatOf(anna, d500), "1 0 39870 0 0");
    EXPECT_EQ(heatOf(team, d500), "2 0 41200 0 0");
    // The file names this skater in pair 2, second lane, but the heat already exists as pair 3,
    // inner lane, and stays there: only the result is taken over. The closing 1 is the info that
    // goes with the FL mark.
    EXPECT_EQ(heatOf(cor, d500), "3 0 42000 0 1");   // its own pair and lane
    EXPECT_EQ(lapsOf(anna), lapCode({10500, 29800}));
    EXPECT_EQ(lapsOf(team), lapCode({11000, 30500}));
    EXPECT_EQ(lapsOf(cor), lapCode({11200, 31000}));
    // The start list again, with the new times; the result file became last_input.txt.
    std::string startList = inFolder("C00500M.D01");
    EXPECT_NE(startList.find("001 I 001 Anna van Berg"), std::string::npos);
    EXPECT_NE(startList.find("???.??? 039.870 00:39.8700 ("), std::string::npos) << startList;
    EXPECT_NE(startList.find("00:42.0000 ("), std::string::npos) << startList;
    EXPECT_EQ(inFolder("last_input.txt"), file);
    EXPECT_FALSE(tovotest::exists(folder.file("l00500m.d01")));
    // The client held no lock, for the ETINFO.DAT left empty or for the result file.
    EXPECT_EQ(statuses, (decltype(statuses){{2, ""}, {2, ""}}));

    // This local list hides the fixture's said(), which is why the calls below go through this->.
    // Fetching the messages also empties the queue, so they are kept here for several checks.
    std::vector<std::string> said = messages();
    EXPECT_EQ(said.front(), "[STATUS]information received....");
    // The prefix takes 20 characters, which leaves 63 of the 83 for the path.
    EXPECT_EQ(said.back(), "[STATUS]polling for " + resultPath.substr(0, 63));
    EXPECT_TRUE(this->said(said, "1     001.ABC1234   Skater 1 "));
    EXPECT_TRUE(this->said(said, "   39.87 (OK)"));
    EXPECT_TRUE(this->said(said, "laptimes:  I=   10.50   O=        "));
    EXPECT_FALSE(this->said(said, "ERROR"));
    // The log has the messages and every line of the file; the display texts stay out of it.
    std::string log = linkLog();
    EXPECT_NE(log.find(">[STATUS]information received....\n"), std::string::npos);
    EXPECT_NE(log.find(resultLine(1, "10:02:11", false, 1, "ABC1234", "39.87") + "\n"), std::string::npos);
    EXPECT_EQ(log.find("laptimes:"), std::string::npos);
    EXPECT_EQ(log.find("[STATUS]polling"), std::string::npos);
    EXPECT_FALSE(et.process_ET_Server(context));   // the empty ETINFO.DAT taken, nothing else there

    // The next start of the link takes the last choice of this competition up again.
    et.done_ET_Server(context);
    // Cleared so that the context used below can only be the one the new start hands back.
    context = nullptr;
    ASSERT_FALSE(et.init_ET_Server(competition.data(), &context));
    EXPECT_EQ(context->activeNumber, 1);
    EXPECT_FALSE(this->said(messages(), "[STATUS]waiting for ET client to choose distance"));
}

TEST_F(ETServerTest, ChoicesAreTakenOneAtATimeAndAShortLineChoosesNothing)
{
    start();
    // The first line is too short to hold a distance number and is read as distance 0. It is used
    // up all the same: the poll returns true, reports the error and leaves only the second line in
    // the file, which the next poll takes.
    tovotest::writeFile(folder.file("ETINFO.DAT"), "x\nCHOICE LINE  03\n");
    EXPECT_TRUE(et.process_ET_Server(context));
    EXPECT_EQ(context->activeNumber, 0);
    EXPECT_TRUE(said(messages(), "ERROR:   Can't find distance 0"));
    EXPECT_EQ(inFolder("ETINFO.DAT"), "CHOICE LINE  03\n");
    EXPECT_TRUE(et.process_ET_Server(context));
    EXPECT_EQ(context->activeNumber, 3);
    EXPECT_STREQ(context->resultFile, folder.file("L01500M.D03").c_str());
}

TEST_F(ETServerTest, TheKeepFasterRuleHoldsSlowerTimesBackUnlessThePairIsMarked)
{
    start();
    struct Case {
        const char* name;
        int storedTime, storedValid;
        const char* newTime;
        bool star, keepFaster;
        const char* expected;   // Cor's time, then the team's final time and validity afterwards
        bool heldBack;
    };
    // In the first row the stored 40.00 beats the new 41.00 and stays, with a warning. The mark,
    // the rule switched off, or a slower stored 42.00 each let the 41.00 through. A stored DQ has
    // time 0 and validity 3, and is kept as well.
    const Case cases[] = {
        {"a slower time", 40000, 0, "41.00", false, true, "41200 40000 0", true},
        {"a slower time of a marked pair", 40000, 0, "41.00", true, true, "41200 41000 0", false},
        {"a slower time without the rule", 40000, 0, "41.00", false, false, "41200 41000 0", false},
        {"a faster time", 42000, 0, "41.00", false, true, "41200 41000 0", false},
        {"a time over a stored DQ", 0, 3, "41.00", false, true, "41200 0 3", true},
    };
    for (const Case& c : cases) {
        // The team's heat is set anew for each case, as the case before may have changed it. The
        // other heat is not reset: from the second case on its 41.20 meets an equal stored 41.20,
        // which gives no warning even with the rule on.
        db.exec("UPDATE tbllbcompritten SET crtTimeProfile = 1, crtFinalTime = " + std::to_string(c.storedTime) +
                ", crtTimeValid = " + std::to_string(c.storedValid) + " WHERE crtCompetitorID = " + team +
                " AND crtDistanceID = " + d500);
        context->keepFaster = c.keepFaster;
        // Cor's heat beside it takes every time, as a check that the file was read.
        tovotest::writeFile(folder.file("L00500M.D01"),
                            lines({resultLine(2, "10:00:00", c.star, 3, "GHI9012", c.newTime),
                                   resultLine(2, "10:00:00", false, 4, "JKL3456", "41.20")},
                                  "\n"));
        int err = -1;
        EXPECT_FALSE(et.parseETResultsFile(context, d500.data(), 1, true, err)) << c.name;
        std::vector<std::string> said = messages();
        EXPECT_EQ(db.scalar("SELECT CONCAT_WS(' ', (SELECT crtFinalTime FROM tbllbcompritten WHERE crtCompetitorID = " +
                            cor + " AND crtDistanceID = " + d500 + "), crtFinalTime, crtTimeValid) FROM "
                            "tbllbcompritten WHERE crtCompetitorID = " + team + " AND crtDistanceID = " + d500),
                  c.expected)
            << c.name;
        EXPECT_EQ(this->said(said, "WARNING: Time not saved because a faster time exists"), c.heldBack) << c.name;
        // A time held back is not a failure: the call returns false and the file is used up, just
        // as when the time is stored.
        EXPECT_FALSE(tovotest::exists(folder.file("L00500M.D01"))) << c.name;
    }
}

TEST_F(ETServerTest, ATimeLaterInTheSameFileMeetsTheTimesTheFileStoredBeforeIt)
{
    start();
    // Set once, before the loop. In the first round 41.00 beats 43.00 and is stored, so the 42.00
    // after it is held back although it beats the 43.00 the round began with. The second round
    // starts from 41.00, and the mark lets the 42.00 replace it.
    db.exec("UPDATE tbllbcompritten SET crtTimeProfile = 1, crtFinalTime = 43000, crtTimeValid = 0 WHERE "
            "crtCompetitorID = " + team + " AND crtDistanceID = " + d500);
    context->keepFaster = true;
    const std::string empty = resultLine(2, "10:00:00", false, 0, "", "");
    for (bool star : {false, true}) {
        tovotest::writeFile(folder.file("L00500M.D01"),
                            lines({resultLine(2, "10:00:00", false, 3, "GHI9012", "41.00"), empty, "",
                                   resultLine(2, "10:00:00", star, 3, "GHI9012", "42.00"), empty}));
        int err = -1;
        EXPECT_FALSE(et.parseETResultsFile(context, d500.data(), 1, false, err)) << star;
        EXPECT_EQ(said(messages(), "WARNING: Time not saved because a faster time exists"), !star);
        EXPECT_EQ(heatOf(team, d500), star ? "2 0 42000 0 0" : "2 0 41000 0 0");
    }
}

TEST_F(ETServerTest, ASkaterWithoutAHeatGetsOneOnAFreePair)
{
    start();
    std::string eva = competitor(5, person("MNO7890", "Eva", "Kok"));
    std::string fay = competitor(6, person("PQR1234", "Fay", "Mol"));
    tovotest::writeFile(folder.file("L00500M.D01"),
                        lines({resultLine(1, "10:00:00", false, 5, "MNO7890", "43.00"),
                               resultLine(1, "10:00:00", false, 0, "", ""), "",
                               resultLine(5, "10:00:00", false, 0, "", ""),
                               resultLine(5, "10:00:00", false, 6, "PQR1234", "44.00")}));
    int err = -1;
    EXPECT_FALSE(et.parseETResultsFile(context, d500.data(), 1, false, err));
    std::vector<std::string> said = messages();
    EXPECT_TRUE(this->said(said, "WARNING: No rit found, creating a new one"));
    EXPECT_TRUE(this->said(said, "WARNING: pair 1 inner lane is taken, the heat is stored as pair 4"));
    // Pairs 1 to 3 are held by the fixture's own heats, so the new heat goes to pair 4 and keeps
    // the inner lane that was asked for.
    EXPECT_EQ(heatOf(eva, d500), "4 0 43000 0 0");
    // Pair 5 was free, so this heat keeps the pair and the outer lane of the file; no move is
    // needed.
    EXPECT_EQ(heatOf(fay, d500), "5 1 44000 0 0");
}

TEST_F(ETServerTest, AResultFileWhoseTimesCouldNotBeStoredIsReadAgainAtTheNextPoll)
{
    start();
    tovotest::writeFile(folder.file("ETINFO.DAT"), "CHOICE LINE  01\n");
    // What the poll did is looked at below.
    static_cast<void>(et.process_ET_Server(context));
    // Empties the queue, so that the error looked for below can only come from the poll that reads
    // the result file.
    messages();
    // Makes the database refuse updates of this one skater's heat. The file names the other pair
    // first, so a time has already been handled when the refusal comes and has to be undone with
    // the rest.
    refuse("UPDATE", "tbllbcompritten", "crtCompetitorID", anna);
    const std::string file = lines({resultLine(2, "10:00:00", false, 3, "GHI9012", "41.00"),
                                    resultLine(2, "10:00:00", false, 0, "", ""), "",
                                    resultLine(1, "10:00:00", false, 1, "ABC1234", "39.00"),
                                    resultLine(1, "10:00:00", false, 0, "", "")});
    tovotest::writeFile(folder.file("L00500M.D01"), file);
    EXPECT_TRUE(et.process_ET_Server(context));
    EXPECT_TRUE(said(messages(), "Error occured while saving result data"));
    EXPECT_EQ(inFolder("L00500M.D01"), file);
    EXPECT_FALSE(tovotest::exists(folder.file("last_input.txt")));
    // None of the file's times is stored, the one before the refused one neither.
    EXPECT_EQ(heatOf(anna, d500), "1 0 40123 0 0");
    EXPECT_EQ(heatOf(team, d500), "2 0 0 0 0");

    // Only the refusal is lifted; the result file is not written again. The poll below succeeds
    // because the failed one left the file in place under its own name.
    db.exec("DROP TRIGGER refuse_UPDATE_tbllbcompritten");
    EXPECT_TRUE(et.process_ET_Server(context));
    EXPECT_EQ(heatOf(anna, d500), "1 0 39000 0 0");
    EXPECT_EQ(heatOf(team, d500), "2 0 41000 0 0");
    EXPECT_FALSE(tovotest::exists(folder.file("L00500M.D01")));
    EXPECT_EQ(inFolder("last_input.txt"), file);
}

TEST_F(ETServerTest, TheClientsLockHeldForAWhileIsWaitedFor)
{
    start();
    et.setStatusFunc(context, onStatus);
    // Drops the report that setting the callback makes by itself, so that the comparison below
    // starts with the poll.
    statuses.clear();
    tovotest::writeFile(folder.file("ETINFO.DAT"), "CHOICE LINE  02\n");
    tovotest::writeFile(folder.file("etbusy.del"), "");
    sleeper.onSleep = [&](int sleeps) {
        if (sleeps == 4) std::remove(folder.file("etbusy.del").c_str());
    };
    EXPECT_TRUE(et.process_ET_Server(context));
    // Code 1 comes while the client's lock is there, with the time waited in whole seconds: 500,
    // 1000 and 1500 ms give 0, 1 and 1. The fourth wait removes the lock, then code 2 reports the
    // folder free and code 3 the chosen file.
    EXPECT_EQ(statuses, (decltype(statuses){{1, "0"}, {1, "1"}, {1, "1"}, {2, ""}, {3, folder.file("L01000M.D02")}}));
    EXPECT_EQ(sleeper.waited, 2000);
    EXPECT_FALSE(tovotest::exists(folder.file("TOVOBUSY.DEL")));   // given back after the poll
}

TEST_F(ETServerTest, TheLockGivesUpAfterItsChecksAndAfterThreeConflicts)
{
    start();
    tovotest::writeFile(folder.file("ETBUSY.DEL"), "");
    EXPECT_TRUE(et.INTERFACE_LOCK(context));
    // One wait of 500 ms and 18 more come to 9500 ms before the lock gives up. A return of true
    // means the lock was not obtained.
    EXPECT_EQ(sleeper.waited, 500 + 18 * 500);
    std::vector<std::string> said = messages();
    EXPECT_EQ(said, (std::vector<std::string>{"TIME-OUT WHILE TRYING TO LOCK INTERFACE",
                                              "Check network connection with ET client!"}));

    // The client locks each time this side sees the folder free, and lets go while it waits.
    static std::string clientLock;
    clientLock = folder.file("ETBUSY.DEL");
    std::remove(clientLock.c_str());
    // The callback is a plain function pointer, so the lambda cannot capture anything; that is why
    // the path sits in a static variable. Writing the file at code 2 puts the client's lock there
    // just after the folder was seen free.
    et.setStatusFunc(context, [](int code, void*) {
        if (code == 2) tovotest::writeFile(clientLock, "");
    });
    sleeper.onSleep = [&](int) { std::remove(clientLock.c_str()); };
    EXPECT_TRUE(et.INTERFACE_LOCK(context));
    said = messages();
    EXPECT_EQ(said, std::vector<std::string>(3, "Locking conflict; retrying..."));
    EXPECT_FALSE(tovotest::exists(folder.file("TOVOBUSY.DEL")));

    // Free: the lock is this side's file, which the unlock takes away.
    sleeper.onSleep = nullptr;
    // The callback has to go before the next attempt, or it would write the client's lock again at
    // code 2 and cause another conflict.
    et.setStatusFunc(context, nullptr);
    std::remove(clientLock.c_str());
    EXPECT_FALSE(et.INTERFACE_LOCK(context));
    EXPECT_TRUE(tovotest::exists(folder.file("TOVOBUSY.DEL")));
    EXPECT_FALSE(et.INTERFACE_UNLOCK(context));
    EXPECT_FALSE(tovotest::exists(folder.file("TOVOBUSY.DEL")));
    EXPECT_TRUE(messages().empty());
}

TEST_F(ETServerTest, TheQueueKeepsShortMessagesWithinItsLimitsAndTheLogKeepsThemWhole)
{
    start();
    char buffer[TOVO_ET_MESSAGE_SIZE];
    // The return value tells whether more messages wait behind the one delivered, not whether
    // there was one. An empty queue gives false with a filler text, and the last message also
    // comes with false, so a reader must use the buffer before it stops.
    EXPECT_FALSE(et.getMessage(buffer));
    EXPECT_STREQ(buffer, "[No messages]");
    et.logMessagef(context, "first %i", 1);
    et.logMessagef(context, "second");
    EXPECT_TRUE(et.getMessage(buffer));
    EXPECT_STREQ(buffer, "first 1");
    EXPECT_FALSE(et.getMessage(buffer));
    EXPECT_STREQ(buffer, "second");

    // A long message is queued as its first 83 characters; the log has it whole, a line end
    // typed into it escaped.
    std::string longText = std::string(100, 'a') + "\n" + std::string(99, 'b');
    et.logMessagef(context, "%s", longText.c_str());
    EXPECT_FALSE(et.getMessage(buffer));
    EXPECT_EQ(std::string(buffer), std::string(83, 'a'));
    EXPECT_NE(linkLog().find(">" + std::string(100, 'a') + "\\n" + std::string(99, 'b') + "\n"), std::string::npos);

    for (int i = 1; i <= 501; ++i) et.logMessagef(context, "message %i", i);
    // The messages are short, so the count limit is reached long before the byte limit. What comes
    // when the queue is full is dropped and the older messages stay: the last one is number 500,
    // not 501.
    EXPECT_EQ(et.messageCount, 500);
    EXPECT_EQ(messages().back(), "message 500");
    // The bytes run out before the count with long messages: 30000 bytes hold 357 of 84.
    for (int i = 0; i < 400; ++i) et.logMessagef(nullptr, "%s", std::string(90, 'c').c_str());
    // Each message takes 83 characters and a closing zero: 357 of them fill 29988 bytes, and one
    // more would need 30072. They were logged without a context, which still queues them.
    EXPECT_EQ(et.messageCount, 357);
    EXPECT_LT(et.bytesUsed, TOVO_ET_QUEUE_BYTES);
}

TEST_F(ETServerTest, TheLogIsNamedAfterTheCompetitionCodeInASafeForm)
{
    const std::pair<const char*, const char*> names[] = {
        {"NK Sprint", "ET_NK Sprint.log"}, {"../x/y", "ET_.._x_y.log"}, {"a\\b:c*?", "ET_a_b_c__.log"},
        {"tab\there", "ET_tab_here.log"},   {"", "ET_.log"},
    };
    // Slashes, backslashes, colons, wildcards and the tab become underscores, while dots and
    // spaces stay. Without separators the result is a single file name, so the log stays in the
    // logs folder. An empty code still gives a usable name.
    for (const auto& [code, name] : names) EXPECT_EQ(ET_ServerContext::logFileName(code), name) << code;

    // The code is changed before the start, as the log gets its name from the code the link finds
    // then.
    db.exec("UPDATE tbllbcompetitions SET cmpCompetitionCode = '../../x' WHERE cmpID = " + competition);
    start();
    EXPECT_TRUE(tovotest::exists(root.path() + "/logs/ET_.._.._x.log"));
    // Only the file name is altered; the competition id keeps the code as it was entered, between
    // the date digits and a closing underscore.
    EXPECT_STREQ(context->competitionId, "20051201../../x_");
}

} // namespace
