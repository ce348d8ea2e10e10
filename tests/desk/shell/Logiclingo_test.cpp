// Language texts: reading plain and scrambled files, the checks against the reference
// language and the rewrite on the central database.
#include "desk/shell/Lingoscrambler.h"
#include "desk/shell/Logiclingo.h"
#include "support/DeskTestEnv.h"
#include "support/TestEnv.h"
#include "desk/ui/AnsiText.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Writes small language files into a temporary lingo folder, builds a LogicLingo on them and
// compares texts, message boxes and files on disk with what is expected. The files come first,
// because the constructor reads the folder, checks a language against its reference and may
// rewrite it. Its first argument is the starting language, an index into the files in name order;
// its second chooses between plain .xls files, which may be rewritten, and scrambled .elf files,
// which are left untouched. Language 0 is the reference of language 1, and language 1 that of the
// later ones.
class LingoTest : public ::testing::Test {
protected:
    std::string lingo(const std::string& name) const { return root.path() + "/lingo/" + name; }
    void plain(const std::string& name, const std::string& content) const { tovotest::writeFile(lingo(name), content); }
    void scrambled(const std::string& name, const std::string& content) const
    {
        // The reader is never told this key: unscramble() takes just the data and its size, so the
        // key has to travel in the data.
        tovotest::writeFile(lingo(name), LingoScrambler::scramble(content, 0x5D));
    }

    // LogicLingo is given no path in these tests, so the files must lie under this root to be
    // found.
    tovotest::TempRoot root;
    desktest::ScriptedServices services;
};

TEST_F(LingoTest, UnsortedIdsAreReportedAndUsed)
{
    // 15 follows 20 and so breaks the rising order, while 30 is above both again. The caption
    // therefore names 15 alone, with a comma before the id.
    plain("A.xls", "10\tten\r\n20\ttwenty\r\n15\tfifteen\r\n30\tthirty\r\n");
    LogicLingo texts(0, true);
    ASSERT_EQ(services.messageBox.calls().size(), 1u);
    EXPECT_EQ(services.messageBox.last().text, "Unsorted language file");
    EXPECT_EQ(services.messageBox.last().caption, ",15");
    EXPECT_STREQ(texts.getText(10), "ten");
    EXPECT_STREQ(texts.getText(20), "twenty");
    // The entry out of order must still be found; a search that relies on rising ids could miss
    // it.
    EXPECT_STREQ(texts.getText(15), "fifteen");
    EXPECT_STREQ(texts.getText(30), "thirty");
}

TEST_F(LingoTest, RussianEntryIsDroppedWhenTheReferenceLacksIdZero)
{
    plain("A.xls", "1\tone\r\n");
    // Both ids are in B but A has just id 1, so the check rewrites B without its entry 0.
    plain("B.xls", "0\tRUSSIAN_CHARSET\r\n1\t\xce\xe4\xe8\xed\r\n");
    LogicLingo texts(1, true);
    // A rewritten line has three columns, so a tab follows the text even where there is no
    // comment.
    EXPECT_EQ(tovotest::readFile(lingo("B.xls")), "1\t\xce\xe4\xe8\xed\t\r\n");
    // Language 1 is the chosen one, yet its charset is 0: the charset follows the rewritten
    // content, not the file as it was found.
    EXPECT_EQ(texts.charset(), 0);
}

TEST_F(LingoTest, UnsortedListIsShownOncePerLanguage)
{
    plain("A.xls", "3\tc\r\n1\ta\r\n");
    plain("B.xls", "3\tc\r\n1\ta\r\n");
    LogicLingo texts(0, true);
    ASSERT_EQ(services.messageBox.calls().size(), 2u);  // A, then B (read for its check)
    EXPECT_EQ(services.messageBox.calls()[0].caption, ",1");
    // Both languages are chosen once more. The count must stay at 2, as each has had its message
    // already.
    texts.setLanguage(1);
    texts.setLanguage(0);
    EXPECT_EQ(services.messageBox.calls().size(), 2u);
}

TEST_F(LingoTest, EqualIdsAreNoFaultAndTheFirstWins)
{
    // An id equal to the one before it is not out of order; just a smaller one is reported.
    plain("A.xls", "5\tfirst\r\n5\tsecond\r\n6\tsix\r\n");
    LogicLingo texts(0, true);
    EXPECT_TRUE(services.messageBox.calls().empty());
    EXPECT_STREQ(texts.getText(5), "first");
}

TEST_F(LingoTest, WhatMakesAnEntry)
{
    // An entry ends at CR LF, and tabs part the id, the text and the comment. The id is read as a
    // number, so "  +12" gives 12 and "abc" gives 0. The heading has no tab and makes no entry:
    // stored under id 0 it would win over the later "abc" line, since the first of equal ids is
    // the one found.
    plain("A.xls",
          "Heading without a tab\r\n"
          "\r\n"
          "  +12\tleading blanks and a sign\r\n"
          "1234\tthe text\tthe comment\tignored\r\n"
          "abc\tno digits: id 0\r\n"
          "77\tlone LF\ninside\r\n"
          "99\tlast line without CR LF");
    LogicLingo texts(0, true);
    EXPECT_STREQ(texts.getText(12), "leading blanks and a sign");
    EXPECT_STREQ(texts.getText(1234), "the text");
    EXPECT_STREQ(texts.getText(0), "no digits: id 0");
    EXPECT_STREQ(texts.getText(77), "lone LF\ninside");
    EXPECT_STREQ(texts.getText(99), "?tbi: 99?");
}

TEST_F(LingoTest, MissingIdGivesThePlaceholderFromOneBuffer)
{
    plain("A.xls", "1\tone\r\n");
    LogicLingo texts(0, true);
    const char* first = texts.getText(4711);
    EXPECT_STREQ(first, "?tbi: 4711?");
    // The result is dropped on purpose: the call is there to overwrite the buffer that first still
    // points to. A caller that needs two placeholders at once must copy the first.
    texts.getText(4712);
    EXPECT_STREQ(first, "?tbi: 4712?");  // the same buffer, as the callers are told
}

TEST_F(LingoTest, NoFolderOrNoFileGivesPlaceholdersOnly)
{
    LogicLingo none(0, true);
    EXPECT_EQ(none.getLanguageCount(), 0);
    EXPECT_STREQ(none.getText(1), "?tbi: 1?");
    // remove_all() on a path that does not exist is no error, so this step holds whether or not
    // the folder was there.
    std::filesystem::remove_all(root.path() + "/lingo");
    LogicLingo gone(3, false);
    EXPECT_STREQ(gone.getText(1), "?tbi: 1?");
    EXPECT_EQ(gone.getLanguage(), 0);
}

TEST_F(LingoTest, RussianCharsetComesFromEntryZero)
{
    // The reference carries an entry 0 too, or the check would drop the Russian one.
    plain("A.xls", "0\tWESTERN\r\n1\tone\r\n");
    // The charset name is in lower case here and must still be recognised.
    plain("B.xls", "0\trussian_charset\r\n1\t\xce\xe4\xe8\xed\r\n");
    LogicLingo texts(0, true);
    EXPECT_EQ(texts.charset(), 0);
    texts.setLanguage(1);
    EXPECT_EQ(texts.charset(), ui::RUSSIAN_CHARSET);
    EXPECT_STREQ(texts.getText(0), "russian_charset");  // an ordinary text as well
    // text() decodes the bytes by the charset of the chosen language: ce e4 e8 ed are these four
    // letters in Windows-1251.
    EXPECT_EQ(texts.text(1), QString::fromUtf8("Один"));
    // Going back must reset the charset too, or the texts of language 0 would be decoded as
    // Russian.
    texts.setLanguage(0);
    EXPECT_EQ(texts.charset(), 0);
}

TEST_F(LingoTest, CentralDatabaseCompletesALanguageFromItsReference)
{
    plain("A.xls", "100\thundred\r\n5000\tfive thousand\r\n6000\tsix thousand\r\n");
    plain("B.xls", "100\thonderd\tchecked\r\n6000\tzesduizend\r\n");
    LogicLingo texts(1, true);
    // The three lines show the three cases. Id 100 keeps its text and comment, 5000 is missing and
    // takes the reference text in braces with a note to translate it, and 6000 has no comment and
    // gets an empty column.
    EXPECT_EQ(tovotest::readFile(lingo("B.xls")),
              "100\thonderd\tchecked\r\n"
              "5000\t{five thousand}\t ! Translate !\r\n"
              "6000\tzesduizend\t\r\n");
    EXPECT_EQ(texts.getLanguage(), 1);
    EXPECT_STREQ(texts.getText(5000), "{five thousand}");
    EXPECT_STREQ(texts.getText(100), "honderd");
    // The rewrite is built in a .new file beside the original, which must be gone once it has
    // succeeded.
    EXPECT_FALSE(tovotest::exists(lingo("B.xls.new")));
}

TEST_F(LingoTest, IdsTheReferenceLacksAreDroppedByARewrite)
{
    plain("A.xls", "10\tten\r\n30\tthirty\r\n");
    // B has both ids of the reference, and 20 besides. An extra id between two reference ids is
    // enough to cause a rewrite, unlike one after the last of them.
    plain("B.xls", "10\ttien\r\n20\ttwintig\r\n30\tdertig\r\n");
    LogicLingo texts(1, true);
    EXPECT_EQ(tovotest::readFile(lingo("B.xls")), "10\ttien\t\r\n30\tdertig\t\r\n");
    EXPECT_STREQ(texts.getText(20), "?tbi: 20?");
}

TEST_F(LingoTest, IdsBeyondTheReferenceAloneCauseNoRewrite)
{
    const std::string b = "10\ttien\r\n30\tdertig\r\n40\tveertig\r\n";
    plain("A.xls", "10\tten\r\n30\tthirty\r\n");
    plain("B.xls", b);
    LogicLingo texts(1, true);
    // The file must be unchanged to the byte; a rewrite would show even without a dropped id, by
    // the tab it puts after each text.
    EXPECT_EQ(tovotest::readFile(lingo("B.xls")), b);
    EXPECT_STREQ(texts.getText(40), "veertig");
}

TEST_F(LingoTest, OtherLanguagesAreCheckedAgainstLanguageOne)
{
    plain("A.xls", "1\tone\r\n2\ttwo\r\n3\tthree\r\n");
    plain("B.xls", "1\teen\r\n2\ttwee\r\n");
    plain("C.xls", "1\tun\r\n");
    LogicLingo texts(2, true);
    // B against A at construction, then C against B.
    EXPECT_EQ(tovotest::readFile(lingo("B.xls")), "1\teen\t\r\n2\ttwee\t\r\n3\t{three}\t ! Translate !\r\n");
    // The double braces show the order of the checks. B first receives {three} from A, and C is
    // then compared with the rewritten B, so its text is wrapped a second time. Checked before B
    // was completed, C would not get id 3 at all.
    EXPECT_EQ(tovotest::readFile(lingo("C.xls")),
              "1\tun\t\r\n2\t{twee}\t ! Translate !\r\n3\t{{three}}\t ! Translate !\r\n");
    EXPECT_STREQ(texts.getText(2), "{twee}");
}

TEST_F(LingoTest, IceRinkInstallationReadsScrambledFilesAndWritesNothing)
{
    const std::string a = "100\thundred\r\n5000\tfive thousand\r\n";
    const std::string b = "100\thonderd\r\n";
    scrambled("A.elf", a);
    scrambled("B.elf", b);
    plain("C.xls", "100\tplain files are not read here\r\n");
    // Taken before the constructor runs, so that a rewrite at construction would show in the
    // comparison below.
    const std::string before = tovotest::readFile(lingo("B.elf"));
    LogicLingo texts(1, false);
    EXPECT_EQ(texts.getLanguageCount(), 2);
    EXPECT_STREQ(texts.getText(100), "honderd");
    // B lacks 5000 and is not completed from A here: the id gives the placeholder, not the
    // reference text.
    EXPECT_STREQ(texts.getText(5000), "?tbi: 5000?");
    texts.setLanguage(0);
    EXPECT_STREQ(texts.getText(5000), "five thousand");
    texts.setLanguage(1);
    EXPECT_STREQ(texts.getText(100), "honderd");
    EXPECT_EQ(tovotest::readFile(lingo("B.elf")), before);
    for (const auto& e : std::filesystem::directory_iterator(root.path() + "/lingo"))
        EXPECT_NE(e.path().extension(), ".new");
}

TEST_F(LingoTest, ScramblerRoundTripLeavesABlankForTheKey)
{
    // Holds each byte value once, the zero byte included, so lengths must come from size() and not
    // from a terminator.
    std::string plainText;
    for (int i = 0; i < 256; ++i)
        plainText += char(i);
    // With key 0x00 the result must differ from the text as well, so scrambling has to do more
    // than combine each byte with the key.
    for (unsigned key : {0x00u, 0x5Du, 0xFFu}) {
        std::string data = LingoScrambler::scramble(plainText, static_cast<unsigned char>(key));
        ASSERT_EQ(data.size(), plainText.size() + 1);
        EXPECT_NE(data.substr(0, plainText.size()), plainText);
        // Works in place on the whole data, extra byte included. That last byte becomes a blank,
        // so the result is one longer than the text.
        LingoScrambler::unscramble(data.data(), data.size());
        EXPECT_EQ(data, plainText + " ");
    }
}

TEST_F(LingoTest, ScrambledFileWriterMatchesTheReader)
{
    plain("src.txt", "7\tseven\tcomment\r\n8\teight\r\n");
    ASSERT_TRUE(LingoScrambler::writeScrambledFile(lingo("src.txt"), lingo("Seven.elf")));
    EXPECT_FALSE(LingoScrambler::writeScrambledFile(lingo("missing.xls"), lingo("Other.elf")));
    EXPECT_FALSE(tovotest::exists(lingo("Other.elf")));
    // Seven.elf must be the sole language. Had the failed call left an Other.elf behind, it would
    // come first by name and be language 0.
    LogicLingo texts(0, false);
    EXPECT_STREQ(texts.getText(7), "seven");
    EXPECT_STREQ(texts.getText(8), "eight");
}

TEST_F(LingoTest, LanguagesInNameOrderWithNamesAndTheFiveSelectable)
{
    // Written out of name order, so that the expected order cannot come from the order of
    // creation.
    for (const char* n : {"Norsk", "Dutch", "English", "German", "Other", "Polski", "Russian"})
        plain(std::string(n) + ".xls", "1\t" + std::string(n) + "\r\n");
    plain("notes.txt", "1\tnot a language\r\n");
    LogicLingo texts(0, true);
    ASSERT_EQ(texts.getLanguageCount(), 7);
    const char* expected[] = {"Dutch", "English", "German", "Norsk", "Other", "Polski", "Russian"};
    char name[64];
    for (int i = 0; i < 7; ++i) {
        texts.getLanguageName(i, name, sizeof name);
        EXPECT_STREQ(name, expected[i]);
    }
    // With seven languages, 7 is the first index past the end and -1 the first before the start;
    // both give a fixed text.
    texts.getLanguageName(7, name, sizeof name);
    EXPECT_STREQ(name, "programming error");
    texts.getLanguageName(-1, name, sizeof name);
    EXPECT_STREQ(name, "programming error");

    texts.setLanguage(4);
    EXPECT_STREQ(texts.getText(1), "Other");
    texts.setLanguage(5);  // the sixth: only five are selectable
    // A refused choice goes to language 0, Dutch, and does not stay with language 4 chosen before.
    EXPECT_EQ(texts.getLanguage(), 0);
    EXPECT_STREQ(texts.getText(1), "Dutch");
}

TEST_F(LingoTest, StartLanguageBeyondThoseFoundIsLanguageZero)
{
    plain("A.xls", "1\tA\r\n");
    plain("B.xls", "1\tB\r\n");
    // Two files give the indexes 0 and 1, so 2 is the first one beyond.
    LogicLingo beyond(2, true);
    EXPECT_EQ(beyond.getLanguage(), 0);
    LogicLingo negative(-1, true);
    EXPECT_EQ(negative.getLanguage(), 0);
    LogicLingo second(1, true);
    EXPECT_EQ(second.getLanguage(), 1);
    EXPECT_STREQ(second.getText(1), "B");
}

TEST_F(LingoTest, AFileThatCannotBeRewrittenStaysAsItIs)
{
    plain("A.xls", "1\tone\r\n2\ttwo\r\n");
    plain("B.xls", "1\teen\r\n");
    std::filesystem::create_directory(lingo("B.xls.new"));  // the rewrite cannot make its file
    LogicLingo texts(1, true);
    EXPECT_EQ(tovotest::readFile(lingo("B.xls")), "1\teen\r\n");
    EXPECT_STREQ(texts.getText(1), "een");
    // When the rewrite fails, the missing id is not completed in memory either.
    EXPECT_STREQ(texts.getText(2), "?tbi: 2?");
}

// The fixture pair: a plain file and its scrambled twin, kept as files, so that a change of
// the scrambling shows here before installations are handed files they cannot read.
void expectMixedFixture(LogicLingo& texts, const desktest::ScriptedServices& services)
{
    EXPECT_EQ(texts.charset(), ui::RUSSIAN_CHARSET);
    EXPECT_EQ(texts.text(10), QString::fromUtf8("Привет"));
    EXPECT_STREQ(texts.getText(20), "twenty");
    EXPECT_STREQ(texts.getText(15), "fifteen");
    EXPECT_STREQ(texts.getText(1234), "the text");
    EXPECT_STREQ(texts.getText(99), "?tbi: 99?");
    // An ASSERT leaves just this helper, not the test that called it; it guards the last() below
    // against an empty list.
    ASSERT_EQ(services.messageBox.calls().size(), 1u);
    EXPECT_EQ(services.messageBox.last().caption, ",15");
}

TEST_F(LingoTest, FixtureFilesPlainAndScrambled)
{
    const std::string dir = TOVO_DESK_FIXTURES "/lingo/";
    std::string scrambled = tovotest::readFile(dir + "Mixed.elf");
    LingoScrambler::unscramble(scrambled.data(), scrambled.size());
    EXPECT_EQ(scrambled, tovotest::readFile(dir + "Mixed.xls") + " ");

    // Both twins lie in one folder under the same name; the second constructor argument decides
    // which of them is read.
    std::filesystem::copy_file(dir + "Mixed.xls", lingo("Mixed.xls"));
    std::filesystem::copy_file(dir + "Mixed.elf", lingo("Mixed.elf"));
    {
        LogicLingo plainTexts(0, true);
        expectMixedFixture(plainTexts, services);
    }
    // The helper expects exactly one message box, so the one from the plain file must be cleared
    // first.
    services.messageBox.clear();
    LogicLingo scrambledTexts(0, false);
    expectMixedFixture(scrambledTexts, services);
}

TEST_F(LingoTest, ExtensionInAnyLetterCase)
{
    plain("Upper.XLS", "1\tupper\r\n");
    LogicLingo texts(0, true);
    ASSERT_EQ(texts.getLanguageCount(), 1);
    EXPECT_STREQ(texts.getText(1), "upper");
}

} // namespace
