// Drawing files: a distance written as text and as XML and read into another competition gives
// the same pairs; the matching of a file's skaters to competitors (by start number, by
// reference number, a known person entered); lines and elements that break the format; files
// that cannot be read or written.
#include "FileExchangeTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using filestest::Rows;

class DrawingFileTest : public filestest::FileExchangeTest {
protected:
    // Pair, lane, start number and reference number of the distance's heats.
    Rows pairsOf(const std::string& distance)
    {
        return db.rows("SELECT CONCAT_WS('|', crtPairNr, crtTrack, cptStartNumber, IFNULL(prsNatRefNr, '')) FROM "
                       "tbllbcompritten LEFT JOIN tbllbcompetitors ON crtCompetitorID = cptID LEFT JOIN tblpersons "
                       "ON cptPersonID = prsID WHERE crtDistanceID = " + distance + " ORDER BY crtPairNr, crtTrack");
    }
    // A fresh competition with its distances and groups and the competitors Anna 17, Bo 5 and
    // Eva 8; its first distance.
    std::string target(const char* code)
    {
        useCompetition(base.newCompetition(code, comptest::day(2026, 12, 1), comptest::RINK_HEE));
        std::string first = distancesAndGroups()[0];
        competitor(17, anna);
        competitor(5, bo);
        competitor(8, eva);
        return first;
    }
    bool importText(const std::string& path, const std::string& distance, int& err)
    {
        return heats.importDrawingFromFile(const_cast<char*>(path.c_str()), competition.data(),
                                           const_cast<char*>(distance.c_str()), err);
    }
    bool importXml(const std::string& path, const std::string& distance, int& err)
    {
        return heats.importDrawingFromFileXML(const_cast<char*>(path.c_str()), competition.data(),
                                              const_cast<char*>(distance.c_str()), err);
    }
};

TEST_F(DrawingFileTest, ADistanceWrittenAndReadIntoAnotherCompetitionGivesTheSamePairs)
{
    std::string from = distancesAndGroups()[0];
    std::string a = competitor(1, anna), b = competitor(2, bo), f = competitor(3, finn), e = competitor(4, eva);
    heat(from, 1, 0, a);
    heat(from, 1, 1, b);
    heat(from, 2, 0, f);
    heat(from, 2, 1, e);
    heat(from, 3, 0, competitor(5, person("", "No", "Number")));   // in no drawing file
    std::string text = files.file("drawing.txt"), xml = files.file("drawing.xml");
    int err = -1;
    EXPECT_FALSE(heats.exportDrawingToFile(text.data(), from.data(), err));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(tovotest::readFile(text), "1\tI\t1\tAB12345\r\n1\tO\t2\tCD23456\r\n2\tI\t3\tKL67890\r\n2\tO\t4\tIJ56789\r\n");
    EXPECT_FALSE(heats.exportDrawingToFileXML(xml.data(), from.data(), err));
    std::string golden = tovotest::readFile(fixture("drawing/export.xml"));
    golden.replace(golden.find("@DISTANCE@"), 10, from);
    EXPECT_EQ(tovotest::readFile(xml), golden);

    const Rows drawn = {"1|0|1|AB12345", "1|1|2|CD23456", "2|0|3|KL67890", "2|1|4|IJ56789"};
    for (const std::string& file : {text, xml}) {
        SCOPED_TRACE(file);
        // The other competition has Anna under the same number and none of the others: they
        // become its competitors under the file's numbers, each in the best group.
        useCompetition(base.newCompetition(file == xml ? "TOXML" : "TOTEXT", comptest::day(2026, 12, 1), comptest::RINK_HEE));
        std::string to = distancesAndGroups()[0];
        competitor(1, anna);
        EXPECT_FALSE(file == xml ? importXml(file, to, err) : importText(file, to, err));
        EXPECT_EQ(pairsOf(to), drawn);
        EXPECT_EQ(stored(competition), (Rows{"1|AB12345||||0|||0", "2|CD23456|2|JB|GRO|1|||0",
                                             "3|KL67890|2|JB|GRO|1|||0", "4|IJ56789|1|SA||0|||0"}));
        // Read again over the same pairs: nothing moves, nothing is created.
        EXPECT_FALSE(file == xml ? importText(text, to, err) : importXml(xml, to, err));
        EXPECT_EQ(pairsOf(to), drawn);
        EXPECT_EQ(stored(competition).size(), 4u);
    }
}

TEST_F(DrawingFileTest, TextLinesMatchedPlacedOrPassedOver)
{
    std::string d = target("TXT");
    int err = -1;
    // Anna by number and normalised reference number on the outer lane of pair 3; Finn, a
    // person not yet entered, under the file's number in the best group; passed over: a number
    // held by another skater, a skater under another number, a deactivated, an unknown and a
    // suspended person.
    EXPECT_FALSE(importText(fixture("drawing/cases.txt"), d, err));
    EXPECT_EQ(pairsOf(d), (Rows{"3|1|17|AB12345", "4|1|42|KL67890"}));
    EXPECT_EQ(stored(competition), (Rows{"5|CD23456||||0|||0", "8|IJ56789||||0|||0", "17|AB12345||||0|||0",
                                         "42|KL67890|2|JB|GRO|1|||0"}));

    // A line of three fields ends the import with an error; the line before it stays placed.
    EXPECT_TRUE(importText(fixture("drawing/breaks.txt"), d, err));
    EXPECT_EQ(err, 16);
    EXPECT_EQ(pairsOf(d), (Rows{"3|1|17|AB12345", "4|1|42|KL67890", "8|0|5|CD23456"}));

    // Blank lines at the end are the end of the file.
    std::string trailing = files.file("trailing.txt");
    tovotest::writeFile(trailing, "9\tI\t8\tIJ56789\r\n\r\n\r\n");
    EXPECT_FALSE(importText(trailing, d, err));
    EXPECT_EQ(pairsOf(d).back(), "9|0|8|IJ56789");

    // A reference number that fills its ten bytes up to the end of the file is too long.
    std::string longLast = files.file("long.txt");
    tovotest::writeFile(longLast, "9\tO\t17\tAB12345678");
    EXPECT_TRUE(importText(longLast, d, err));
    EXPECT_EQ(err, 16);
    EXPECT_EQ(pairsOf(d).back(), "9|0|8|IJ56789");

    // The name of a file that is not there goes into the log as it is.
    EXPECT_TRUE(importText(files.file("absent%n%s.txt"), d, err));
    EXPECT_EQ(err, 14);
    EXPECT_NE(log().find("Import of drawing data failed, file not found: " + files.file("absent%n%s.txt")),
              std::string::npos);
}

TEST_F(DrawingFileTest, APairOrStartNumberBeyondIntEndsTheImportAtItsLine)
{
    std::string d = target("INT");
    // Anna (start number 17) by each pair number and start number at the ends of int: a number
    // within int is read as it stands, one beyond it (cut to the nearest end of int it would
    // name another pair or skater) ends the import with nothing placed.
    const struct {
        const char* pair;
        const char* startNr;
        bool ends;
        const char* placed;   // Anna's heat afterwards
    } cases[] = {
        {"2147483647", "17", false, "2147483647|1|17|AB12345"},
        {"-2147483648", "17", false, "-2147483648|1|17|AB12345"},
        {"2147483648", "17", true, "-2147483648|1|17|AB12345"},
        {"-2147483649", "17", true, "-2147483648|1|17|AB12345"},
        {"-21474836480", "17", true, "-2147483648|1|17|AB12345"},
        {"-2147483648000", "17", true, "-2147483648|1|17|AB12345"},
        {"99999999999999999999", "17", true, "-2147483648|1|17|AB12345"},
        {"-9223372036854775809", "17", true, "-2147483648|1|17|AB12345"},
        {"3", "17", false, "3|1|17|AB12345"},
        // Nobody rides under the highest start number, and Anna under another: passed over.
        {"4", "2147483647", false, "3|1|17|AB12345"},
        {"4", "-2147483648", false, "3|1|17|AB12345"},
        {"4", "2147483648", true, "3|1|17|AB12345"},
        {"4", "-2147483649", true, "3|1|17|AB12345"},
        {"4", "-21474836480", true, "3|1|17|AB12345"},
        {"4", "-2147483648000", true, "3|1|17|AB12345"},
        {"4", "9223372036854775808", true, "3|1|17|AB12345"},
    };
    std::string file = files.file("ends.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pair) + " " + c.startNr);
        tovotest::writeFile(file, std::string(c.pair) + "\tO\t" + c.startNr + "\tab12345\r\n");
        int err = -1;
        EXPECT_EQ(importText(file, d, err), c.ends);
        if (c.ends) {
            EXPECT_EQ(err, 16);
        }
        EXPECT_EQ(pairsOf(d), Rows{c.placed});
        EXPECT_EQ(stored(competition).size(), 3u);
    }
}

TEST_F(DrawingFileTest, XmlElementsMatchedPlacedOrPassedOver)
{
    std::string d = target("XML");
    competitor(9);   // no person, so no reference number
    int err = -1;
    // Only "o" means outer; an element without pair number, or with start number 0 and no
    // reference number, is passed over; an empty reference number goes by the start number
    // alone. A reference number of more than 9 characters ends the import.
    EXPECT_TRUE(importXml(fixture("drawing/cases.xml"), d, err));
    EXPECT_EQ(err, 16);
    EXPECT_EQ(pairsOf(d), (Rows{"1|0|17|AB12345", "2|1|5|CD23456", "3|0|9|"}));

    std::string notWhole = files.file("notwhole.xml");
    tovotest::writeFile(notWhole, "<competition><pairs><element><pairno>x</pairno><trackno>I</trackno>"
                                  "<startno>8</startno><natrefno>IJ56789</natrefno></element></pairs></competition>");
    EXPECT_TRUE(importXml(notWhole, d, err));
    EXPECT_EQ(err, 16);
    EXPECT_TRUE(importXml(files.file("absent.xml"), d, err));
    EXPECT_EQ(err, 14);
    EXPECT_EQ(pairsOf(d).size(), 3u);
}

TEST_F(DrawingFileTest, ExportsThatCannotWriteOrRead)
{
    std::string d = target("OUT");
    heat(d, 1, 0, db.scalar("SELECT cptID FROM tbllbcompetitors WHERE cptStartNumber = 17"));
    expectExportsRefuse([&](char* path, int& err) { return heats.exportDrawingToFile(path, d.data(), err); },
                        [&](char* path, int& err) { return heats.exportDrawingToFileXML(path, d.data(), err); },
                        "tbllbcompritten");
    // A distance whose skaters have no reference number: an empty text file, only the frame
    // of the XML file.
    std::string bare = distance(3);
    heat(bare, 1, 0, competitor(30));
    std::string text = files.file("empty.txt"), xml = files.file("empty.xml");
    int err = -1;
    EXPECT_FALSE(heats.exportDrawingToFile(text.data(), bare.data(), err));
    EXPECT_EQ(tovotest::readFile(text), "");
    EXPECT_FALSE(heats.exportDrawingToFileXML(xml.data(), bare.data(), err));
    EXPECT_EQ(tovotest::readFile(xml).find("<element"), std::string::npos);
    EXPECT_NE(tovotest::readFile(xml).find("<pairdistanceid>" + bare + "</pairdistanceid>"), std::string::npos);
}

} // namespace
