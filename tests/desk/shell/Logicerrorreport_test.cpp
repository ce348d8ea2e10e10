// The error reporter: its log lines, byte for byte, and its boxes.
#include "desk/shell/Logicerrorreport.h"
#include "desk/shell/Logiclingo.h"
#include "support/DeskTestEnv.h"
#include "support/TestEnv.h"
#include "desk/ui/Win32.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace {

// Reads the reporter's log files from a temporary root of its own for each test and catches its
// boxes through the scripted services.
class ErrorReportTest : public ::testing::Test {
protected:
    // The log name and the language texts are static and would carry over into the next test. The
    // language texts are a local of the test body and already gone here, so the pointer must be
    // cleared before anything uses it.
    void TearDown() override
    {
        LogicErrorReport::setErrorLogName(nullptr);
        LogicErrorReport::setLanguageTexts(nullptr);
    }
    std::string log(const char* name) { return tovotest::readFile(root.path() + "/logs/" + name); }

    tovotest::TempRoot root;
    desktest::ScriptedServices services;
    LogicErrorReport reporter;
};

TEST_F(ErrorReportTest, FailureLineAndBoxWithoutPhase)
{
    // One call writes the log line and shows the box, and returns the answer of the box. The log
    // takes the title and text as given, while the box puts them into sentences.
    EXPECT_EQ(reporter.report("Listbox", "reading from the Database", 0, 5), ui::IDOK);
    EXPECT_EQ(log("Gui_Errors.log"),
              "Error {5}, title={Listbox}, text={reading from the Database}, phase={0}.\r\n");
    ASSERT_EQ(services.messageBox.calls().size(), 1u);
    const ui::MessageBoxCall& box = services.messageBox.last();
    EXPECT_EQ(box.text, "Error when reading from the Database, errorcode [5].\n"
                        "Please report this to your local WRDN IT representative.");
    EXPECT_EQ(box.caption, "Error in Listbox");
    EXPECT_EQ(box.flags, ui::MB_OK);
}

// Only a phase of 1 or more appears in the caption. The log keeps the number as it was passed, so
// -3 can still be found there.
TEST_F(ErrorReportTest, CaptionNamesThePhaseFromOneOn)
{
    struct Case {
        int phase;
        const char* caption;
    } cases[] = {{-3, "Error in Menu"}, {0, "Error in Menu"}, {1, "Error in Menu phase 1"}, {2, "Error in Menu phase 2"}};
    for (const Case& c : cases) {
        reporter.report("Menu", "selecting from menu", c.phase, 10001);
        EXPECT_EQ(services.messageBox.last().caption, c.caption) << c.phase;
    }
    EXPECT_EQ(log("Gui_Errors.log"),
              "Error {10001}, title={Menu}, text={selecting from menu}, phase={-3}.\r\n"
              "Error {10001}, title={Menu}, text={selecting from menu}, phase={0}.\r\n"
              "Error {10001}, title={Menu}, text={selecting from menu}, phase={1}.\r\n"
              "Error {10001}, title={Menu}, text={selecting from menu}, phase={2}.\r\n");
}

// addInfo() only writes to the log. Three calls are made here, but the single report() accounts
// for the one box.
TEST_F(ErrorReportTest, AdditionalInfoFollowsItsFailureAndStandsAlone)
{
    reporter.addInfo("No successor for index", 3);  // without a report before it
    reporter.report("Menu", "selecting from menu", 1, 10001);
    reporter.addInfo("No successor for menu ID", 2002);
    EXPECT_EQ(log("Gui_Errors.log"),
              "  Additional info {No successor for index}, id={3}.\r\n"
              "Error {10001}, title={Menu}, text={selecting from menu}, phase={1}.\r\n"
              "  Additional info {No successor for menu ID}, id={2002}.\r\n");
    EXPECT_EQ(services.messageBox.calls().size(), 1u);
}

// The name set here redirects report() to another file in the same folder, and the usual log is
// not even created.
TEST_F(ErrorReportTest, TimingLinkProgramWritesItsOwnLog)
{
    LogicErrorReport::setErrorLogName("ET_Gui_Errors.log");
    ETErrorReport et;
    et.report("ET server", "polling the timing link", 2, 14);
    EXPECT_EQ(log("ET_Gui_Errors.log"), "Error {14}, title={ET server}, text={polling the timing link}, phase={2}.\r\n");
    EXPECT_FALSE(tovotest::exists(root.path() + "/logs/Gui_Errors.log"));
    EXPECT_EQ(services.messageBox.last().caption, "Error in ET server phase 2");
}

TEST_F(ErrorReportTest, TypedTextStaysInItsLineAndTheLogsAreTheirOwnersAlone)
{
    // Line breaks in a text are written as a backslash and a letter, so each report stays one line
    // and the words after the break cannot pass for an entry of their own.
    reporter.report("Persons", "storing\r\nError {0}, title={forged}", 0, 5);
    // A control character without a letter of its own is written as a hex code: the escape byte
    // becomes \x1b and the tab \t.
    reporter.addInfo("name\x1b[2K\t", 1);
    // Called so that the second log file exists for the check below. Its texts do not matter here.
    reporter.reportUserError(7, 8, 3);
    EXPECT_EQ(log("Gui_Errors.log"),
              "Error {5}, title={Persons}, text={storing\\r\\nError {0}, title={forged}}, phase={0}.\r\n"
              "  Additional info {name\\x1b[2K\\t}, id={1}.\r\n");
    for (const char* name : {"Gui_Errors.log", "Gui_USer_Errors.log"}) {
        struct stat st {};
        ASSERT_EQ(::stat((root.path() + "/logs/" + name).c_str(), &st), 0) << name;
        // The mask leaves the permission bits only; 0600 is reading and writing for the owner and
        // nothing for others.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }
}

// A log that cannot be written must not keep the user from seeing the error. The missing folder is
// not created again either.
TEST_F(ErrorReportTest, BoxStillShowsWithoutLogsFolder)
{
    std::filesystem::remove_all(root.path() + "/logs");
    reporter.report("Close button", "clicking Close button", 1, 7);
    reporter.addInfo("anything", 1);
    EXPECT_EQ(services.messageBox.calls().size(), 1u);
    EXPECT_FALSE(tovotest::exists(root.path() + "/logs"));
}

// The limits hold for the finished texts, prefix included: "Error when " takes 11 of the 1023
// characters and "Error in " 9 of the 255. The phase and the closing sentence fall off the end.
TEST_F(ErrorReportTest, LongTextsAreCutToTheBoxBuffers)
{
    const std::string longText(3000, 'x');
    const std::string longTitle(600, 'T');
    reporter.report(longTitle.c_str(), longText.c_str(), 3, 1);
    EXPECT_EQ(services.messageBox.last().text.size(), 1023);
    EXPECT_EQ(services.messageBox.last().caption.size(), 255);
    // The log keeps the whole line.
    EXPECT_NE(log("Gui_Errors.log").find(longText), std::string::npos);
}

// In the Windows code page 0xe9 is é and 0x80 is the euro sign. The box gets them converted, while
// the log keeps the original bytes.
TEST_F(ErrorReportTest, WindowsBytesReachTheBoxAsTheirCharacters)
{
    reporter.report("Caf\xe9", "saving the \x80 amount", 0, 5);
    EXPECT_EQ(services.messageBox.last().caption, QString::fromUtf8("Error in Café"));
    EXPECT_TRUE(services.messageBox.last().text.contains(QString::fromUtf8("the € amount")));
    EXPECT_NE(log("Gui_Errors.log").find("title={Caf\xe9}"), std::string::npos);
}

TEST_F(ErrorReportTest, UserErrorShowsAndLogsLanguageTexts)
{
    // Each line is a number, a tab and the text. The file must be there before the LogicLingo is
    // built.
    tovotest::writeFile(root.path() + "/lingo/English.xls",
                        "8002\tInput error\r\n202306\tThe lap time is not valid.\r\n");
    LogicLingo lingo(0, true);
    LogicErrorReport::setLanguageTexts(&lingo);
    // The arguments are the text number of the title, that of the message, and a location that is
    // logged as a plain number.
    reporter.reportUserError(8002, 202306, 8002);
    EXPECT_EQ(log("Gui_USer_Errors.log"), "Title={Input error}, text={The lap time is not valid.}, location={8002}.\r\n");
    EXPECT_EQ(services.messageBox.last().text, "The lap time is not valid.");
    EXPECT_EQ(services.messageBox.last().caption, "Input error");
    EXPECT_EQ(services.messageBox.last().flags, ui::MB_OK);
}

TEST_F(ErrorReportTest, UserErrorWithMissingTextsKeepsBothPlaceholders)
{
    tovotest::writeFile(root.path() + "/lingo/English.xls", "8002\tInput error\r\n");
    LogicLingo lingo(0, true);
    LogicErrorReport::setLanguageTexts(&lingo);
    // Neither number is in the file, and they differ so that each placeholder can be traced to its
    // own argument.
    reporter.reportUserError(7001, 7002, 7001);
    // The title's placeholder is not overwritten by the message's.
    EXPECT_EQ(log("Gui_USer_Errors.log"), "Title={?tbi: 7001?}, text={?tbi: 7002?}, location={7001}.\r\n");
    EXPECT_EQ(services.messageBox.last().caption, "?tbi: 7001?");
    EXPECT_EQ(services.messageBox.last().text, "?tbi: 7002?");
}

TEST_F(ErrorReportTest, UserErrorInRussianLanguageDecodesCyrillic)
{
    // The entry with number 0 names the character set, and the bytes of the other entry are then
    // read as Windows Cyrillic, where 0xce is О and 0xf8 is ш. Read as Western text they would
    // give accented letters instead.
    tovotest::writeFile(root.path() + "/lingo/Russian.xls",
                        "0\tRUSSIAN_CHARSET\r\n8002\t\xce\xf8\xe8\xe1\xea\xe0\r\n");
    LogicLingo lingo(0, true);
    LogicErrorReport::setLanguageTexts(&lingo);
    reporter.reportUserError(8002, 8002, 8002);
    EXPECT_EQ(services.messageBox.last().caption, QString::fromUtf8("Ошибка"));
}

} // namespace
