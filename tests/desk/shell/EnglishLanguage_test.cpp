// The installation's English language file, plain and scrambled: complete for the menu
// and the shell's own texts, sorted, read the same in both forms, and English throughout.
#include "desk/shell/Logiclingo.h"
#include "support/DeskTestEnv.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

namespace {

const int menuNodes[] = {4000, 4102, 4103, 4001, 4301, 4302, 4104, 3000, 3001, 3002, 3003, 3004, 3005, 3006,
                         3007, 3012, 3013, 4500, 4501, 4502, 4503, 4504, 1000, 1002, 1006, 1004, 1001, 1005,
                         1007, 6000, 3011, 3008, 4201, 1003, 2500, 2101, 2501, 2502, 2503, 4101, 2504, 2000,
                         2199, 2001, 2021, 2002, 2003, 2004, 2006, 2005, 2198, 2111, 2112, 2099, 99000, 99999};

// Texts the shell and every page read.
const int shellTexts[] = {8001, 8002, 8003, 8004, 8101, 8102, 8263, 8264, 8265, 8266, 8267, 8268, 8269,
                          8270, 8271, 8272, 8293, 8294, 8501, 8502, 8503, 8504, 8505, 200000, 200001,
                          200002, 200003, 200004, 200005, 200205, 200206, 201016, 202912, 202913, 901001,
                          901002, 902001, 904001, 905001, 908001, 220000, 220001, 220002, 220003, 220004,
                          220005, 220006, 220100, 220109, 210601, 210660,
                          // The answers of the jobs: what a close, a template flip, a merge, the
                          // person import and the clean-ups did; the import window's title.
                          8370, 8371, 8372, 8373, 8374, 8375, 8376, 8377, 8378, 8379, 8380, 8381,
                          8382, 8383, 8384, 8385, 8386, 8387, 8388, 8389, 8390, 202940};

// Words of the federation's other language that an English text never holds.
const char* const otherLanguage[] = {"van", "het", "een", "niet", "geen", "gegevens", "wedstrijd", "rit",
                                     "ritten", "ijsbaan", "dames", "heren", "tijden", "importeren"};

class EnglishLanguageTest : public ::testing::Test {
protected:
    void install(const std::string& from, const std::string& name)
    {
        std::filesystem::copy_file(from, root.path() + "/lingo/" + name);
    }
    void expectComplete(LogicLingo& texts)
    {
        EXPECT_EQ(texts.getLanguageCount(), 1);
        char name[32];
        texts.getLanguageName(0, name, sizeof name);
        EXPECT_STREQ(name, "English");
        EXPECT_EQ(texts.charset(), 0);
        for (int node : menuNodes)
            EXPECT_NE(std::string(texts.getText(node + 100000)).rfind("?tbi", 0), 0u) << node;
        for (int id : shellTexts)
            EXPECT_NE(std::string(texts.getText(id)).rfind("?tbi", 0), 0u) << id;
        EXPECT_STREQ(texts.getText(104104), "Configuration");
        EXPECT_STREQ(texts.getText(8001), "Please wait ...");
        // The title over the distance list of the pair page and of the report page.
        EXPECT_STREQ(texts.getText(201401), "Distances");
        EXPECT_TRUE(services.messageBox.calls().empty());  // sorted: no complaint
    }
    tovotest::TempRoot root;
    desktest::ScriptedServices services;
};

TEST_F(EnglishLanguageTest, PlainFileForTheCentralDatabase)
{
    install(TOVO_INSTALL_LINGO_DIR "/English.xls", "English.xls");
    const std::string before = tovotest::readFile(root.path() + "/lingo/English.xls");
    LogicLingo texts(0, true);
    expectComplete(texts);
    EXPECT_EQ(tovotest::readFile(root.path() + "/lingo/English.xls"), before);
}

TEST_F(EnglishLanguageTest, ScrambledFileBuiltForTheOtherInstallations)
{
    install(TOVO_BUILT_LINGO_DIR "/English.elf", "English.elf");
    LogicLingo texts(0, false);
    expectComplete(texts);
}

// Every text is English: none holds a word of the other language.
TEST(EnglishLanguageFile, NoTextHoldsAWordOfTheOtherLanguage)
{
    const std::string file = tovotest::readFile(TOVO_INSTALL_LINGO_DIR "/English.xls");
    std::string word;
    int line = 1;
    for (char c : file + "\n") {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            word += char(std::tolower(static_cast<unsigned char>(c)));
            continue;
        }
        for (const char* other : otherLanguage)
            EXPECT_NE(word, other) << "line " << line;
        word.clear();
        if (c == '\n')
            ++line;
    }
}

TEST_F(EnglishLanguageTest, AnotherLanguageIsCompletedFromEnglish)
{
    install(TOVO_INSTALL_LINGO_DIR "/English.xls", "A_English.xls");
    tovotest::writeFile(root.path() + "/lingo/B_Other.xls", "0\tANSI_CHARSET\r\n8001\tEven geduld ...\r\n");
    LogicLingo texts(1, true);
    EXPECT_STREQ(texts.getText(8001), "Even geduld ...");
    EXPECT_STREQ(texts.getText(104104), "{Configuration}");
}

} // namespace
