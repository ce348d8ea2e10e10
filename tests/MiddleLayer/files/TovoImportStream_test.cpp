// The reading side of the export stream: lines and tag fields as the import takes them, and
// the checks of numbers, words, table ids and column names.
#include "files/TovoImportStream.h"

#include "db/TovoTableCatalogue.h"
#include "files/TovoGz.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

void writeContainer(const std::string& path, const std::string& text)
{
    tovogz::gzFile file = tovogz::gzopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(tovogz::gzwrite(file, text.data(), unsigned(text.size())), int(text.size()));
    ASSERT_EQ(tovogz::gzclose(file), 0);
}

} // namespace

TEST(TovoImportStream, LinesTagsAndFields)
{
    tovotest::TempDir dir;
    std::string path = dir.file("a.tovo");
    std::string longRow(100000, 'x');   // a dumped row is written whole, however long
    writeContainer(path, "\x1bSOURCE\t0\tPRIMARY\t2026\t1\t2\r\n"
                         "\x1bTABLE\t1179648\tDELTA\t4\n"
                         "prsID\tprsLastName\n" +
                             longRow + "\n" +
                             "\x1bNOSUCHTAG\n"
                             "last line without end");
    TovoImportStream s;
    ASSERT_TRUE(s.open(path.c_str()));
    ASSERT_EQ(s.next(), TovoImportStream::LINE_TAG);
    EXPECT_EQ(s.tag(), TAG_SOURCE);
    EXPECT_EQ(s.fields(), (std::vector<std::string>{"0", "PRIMARY", "2026", "1", "2"}));   // the CR ends the last
    ASSERT_EQ(s.next(), TovoImportStream::LINE_TAG);
    EXPECT_EQ(s.tag(), TAG_TABLE);
    EXPECT_EQ(s.field(2), "4");
    EXPECT_EQ(s.field(7), "");
    ASSERT_EQ(s.next(), TovoImportStream::LINE_DATA);
    EXPECT_EQ(s.text(), "prsID\tprsLastName");
    ASSERT_EQ(s.next(), TovoImportStream::LINE_DATA);
    EXPECT_EQ(s.size(), longRow.size() + 1);
    ASSERT_EQ(s.next(), TovoImportStream::LINE_TAG);
    EXPECT_EQ(s.tag(), TAG_UNKNOWN);
    EXPECT_EQ(s.tagName(), "NOSUCHTAG");
    ASSERT_EQ(s.next(), TovoImportStream::LINE_DATA);
    EXPECT_EQ(s.text(), "last line without end");
    EXPECT_EQ(s.next(), TovoImportStream::LINE_END);
    EXPECT_FALSE(s.damaged());

    // A zero byte, and a line beyond the limit, are broken lines.
    writeContainer(path, std::string("a\0b\n", 4));
    ASSERT_TRUE(s.open(path.c_str()));
    EXPECT_EQ(s.next(), TovoImportStream::LINE_BAD);
    writeContainer(path, std::string(TOVO_IMPORT_MAX_LINE + 10, 'y'));
    ASSERT_TRUE(s.open(path.c_str()));
    EXPECT_EQ(s.next(), TovoImportStream::LINE_BAD);
    EXPECT_EQ(s.fault(), "line too long");
    // Not a container: not opened.
    tovotest::writeFile(path, "plain");
    EXPECT_FALSE(s.open(path.c_str()));
}

TEST(TovoImportStream, ADamagedContainerEndsAtOnceAndSaysWhy)
{
    tovotest::TempDir dir;
    std::string path = dir.file("a.tovo");
    writeContainer(path, "\x1bSOURCE\t0\tPRIMARY\t2026\t1\t2\n\x1b" "ENDFILE\n");
    TovoImportStream s;
    // A good file: read to its end, rewound to its first line, finished clean.
    ASSERT_TRUE(s.open(path.c_str()));
    ASSERT_EQ(s.next(), TovoImportStream::LINE_TAG);
    EXPECT_TRUE(s.rewind());
    ASSERT_EQ(s.next(), TovoImportStream::LINE_TAG);
    EXPECT_EQ(s.tag(), TAG_SOURCE);
    EXPECT_TRUE(s.finish());
    EXPECT_EQ(s.close(), 0);

    std::string bytes = tovotest::readFile(path);
    bytes[bytes.size() - 8] ^= 0x01;   // the CRC of the content
    tovotest::writeFile(path, bytes);
    ASSERT_TRUE(s.open(path.c_str()));
    EXPECT_EQ(s.next(), TovoImportStream::LINE_END);
    EXPECT_TRUE(s.damaged());
    EXPECT_EQ(s.damage(), "CRC mismatch");
    EXPECT_FALSE(s.finish());
    EXPECT_FALSE(s.rewind());
    EXPECT_LT(s.close(), 0);
}

TEST(TovoImportStream, RowFieldsAsTheBulkLoadSplitsThem)
{
    struct Row { const char* line; size_t fields; bool continues; } rows[] = {
        {"a\tb\tc\n", 3, false},
        {"\n", 1, false},
        {"a\\\tb\n", 1, false},       // an escaped TAB is part of the value
        {"a\\\\\tb\n", 2, false},   // an escaped backslash, then a TAB
        {"a\tb\\\n", 2, true},        // an escaped line end: the row goes on
        {"a\tb\\\\\n", 2, false},   // an escaped backslash before the line end
        {"last\tline", 2, false},      // no line end
        {"x\\", 1, false},
    };
    for (const Row& r : rows) {
        bool continues = !r.continues;
        EXPECT_EQ(TovoImportStream::rowFields(r.line, std::strlen(r.line), continues), r.fields) << r.line;
        EXPECT_EQ(continues, r.continues) << r.line;
    }
}

TEST(TovoImportStream, WordsNumbersTablesAndColumns)
{
    for (const char* yes : {"0", "123", "450363441660559380"}) EXPECT_TRUE(TovoImportStream::isNumber(yes)) << yes;
    for (const char* no : {"", "-1", "1 ", "12a", "1e3", "1234567890123456789"})
        EXPECT_FALSE(TovoImportStream::isNumber(no)) << no;
    EXPECT_TRUE(TovoImportStream::isRinkWord("PRIMARY"));
    EXPECT_FALSE(TovoImportStream::isRinkWord("primary"));
    EXPECT_TRUE(TovoImportStream::isExchangeTable(TBL_PERSONS));
    EXPECT_FALSE(TovoImportStream::isExchangeTable(TBL_CONFIG));
    EXPECT_FALSE(TovoImportStream::isExchangeTable(TBL_KERNEL));

    struct Words { int table; const char* first; const char* second; bool valid; } words[] = {
        {TBL_PERSONS, "DELTA", "12", true},  {TBL_PERSONS, "zz", "77", true},   {TBL_PERSONS, "LITEHOME", "1", false},
        {TBL_PERSONS, "DELTA", "1;2", false}, {TBL_SEASONTIMES, "LITEHOME", "500", true},
        {TBL_SEASONTIMES, "ZZ", "", false},   {TBL_AREAS, "", "", true},         {TBL_AREAS, "DELTA", "1", false},
    };
    for (const Words& w : words)
        EXPECT_EQ(TovoImportStream::tableWordsValid(w.table, w.first, w.second), w.valid) << w.first << " " << w.second;

    std::string list, bad;
    EXPECT_TRUE(TovoImportStream::columnList(TBL_PERSONS, "prsID\tPRSLASTNAME\tprsSyncGeneration", list, bad));
    EXPECT_EQ(list, "`prsID`,`prsLastName`,`prsSyncGeneration`");
    struct Refused { const char* line; const char* bad; } refused[] = {
        {"prsID\tareID", "areID"},          // a column of another table
        {"prsID\tprsID", "prsID"},          // twice
        {"prsID\t", ""},                    // empty name
        {"prsID`,`x", "prsID`,`x"},
        {"(lbcAgeFrom*10+lbcGender)", "(lbcAgeFrom*10+lbcGender)"},
        {"prsID\bprsLastName", "prsID\bprsLastName"},   // a control character in place of a TAB
        {"prsID\tprsLastName\x1b", "prsLastName\x1b"},
        {"prsID\tprsLastName\rprsCity", "prsLastName\rprsCity"},
    };
    for (const Refused& r : refused) {
        EXPECT_FALSE(TovoImportStream::columnList(r.line[0] == '(' ? TBL_CATEGORIES : TBL_PERSONS, r.line, list, bad))
            << r.line;
        EXPECT_EQ(bad, r.bad);
        EXPECT_EQ(list, "");
    }
}
