// The XML layer of the competitor and drawing files: Windows-1252 texts through UTF-8 files
// and back, files of other writers (Latin-1 declared, or raw bytes without a declaration), the
// whole numbers it accepts, and element children only.
#include "competition/TovoXmlFile.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

TEST(TovoXmlFile, WindowsTextsThroughUtf8AndFilesOfOtherWriters)
{
    tovotest::TempDir dir;
    const std::string text = "Caf\xe9 \x80 \x9f \x81";   // e acute, euro sign, Y diaeresis, a byte without a letter
    TovoXmlFile out;
    out.addText(out.add({}, "competition"), "name", text);
    int err = -1;
    ASSERT_FALSE(out.save(dir.file("out.xml").c_str(), err));
    std::string written = tovotest::readFile(dir.file("out.xml"));
    // By Windows-1252, 0x80 is U+20AC and 0x9f is U+0178, hence three and two bytes in UTF-8. The
    // byte 0x81 has no letter there and is written as U+0081, so that it can come back unchanged.
    EXPECT_NE(written.find("Caf\xc3\xa9 \xe2\x82\xac \xc5\xb8 \xc2\x81"), std::string::npos) << written;

    struct Case {
        const char* what;
        std::string file;
        std::string name;
    } cases[] = {
        {"our own file", written, text},
        {"declared Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><competition><name>Caf\xe9</name></competition>",
         "Caf\xe9"},
        {"raw bytes without a declaration", "<competition><name>Caf\xe9 \x80</name></competition>", "Caf\xe9 \x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round overwrites the same file and loads it into a new object, so nothing is left
        // over from the case before.
        tovotest::writeFile(dir.file("in.xml"), c.file);
        TovoXmlFile in;
        ASSERT_FALSE(in.load(dir.file("in.xml").c_str(), err));
        EXPECT_EQ(TovoXmlFile::text(in.root(), "name"), c.name);
    }
    char nowhere[] = "/nonexistent-folder/out.xml";
    EXPECT_TRUE(out.save(nowhere, err));
    EXPECT_EQ(err, TovoXmlFile::ERR_OPEN);
}

TEST(TovoXmlFile, WholeNumbersAndElementChildren)
{
    // Blanks, a line end and a sign around the digits are accepted. 2147483648 is one more than an
    // int holds and is refused, not wrapped.
    struct Case {
        const char* text;
        bool whole;
        int value;
    } cases[] = {{" 4 \n", true, 4},       {"-3", true, -3},  {"+7", true, 7},
                 {"-2147483648", true, INT_MIN}, {"2147483648", false, 0}, {"", false, 0},
                 {"x", false, 0},          {"3.5", false, 0}, {"1 2", false, 0},
                 {"0x10", false, 0}};
    for (const Case& c : cases) {
        int value = 0;
        EXPECT_EQ(TovoXmlFile::wholeNumber(c.text, value), c.whole) << c.text;
        // The value is compared for accepted texts alone; after a refusal the test expects nothing
        // of it.
        if (c.whole) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }

    tovotest::TempDir dir;
    tovotest::writeFile(dir.file("in.xml"), "<a>text<!-- note --><b/>\n  more <?pi x?><c><![CDATA[7]]></c></a>");
    TovoXmlFile in;
    int err = -1;
    ASSERT_FALSE(in.load(dir.file("in.xml").c_str(), err));
    std::vector<pugi::xml_node> children = TovoXmlFile::elements(in.root());
    // The text, the comment and the processing instruction are children in XML too, but just b and
    // c are elements.
    ASSERT_EQ(children.size(), 2u);
    EXPECT_STREQ(children[1].name(), "c");
    bool present = false;
    EXPECT_EQ(TovoXmlFile::text(in.root(), "c", &present), "7");
    EXPECT_TRUE(present);
    // A missing child gives the same text as an empty one; the flag tells them apart.
    EXPECT_EQ(TovoXmlFile::text(in.root(), "d", &present), "");
    EXPECT_FALSE(present);
}

} // namespace
