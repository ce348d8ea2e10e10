// Competitor files: the text and XML cases with their messages, the files as written and read
// back into another competition, files that cannot be read or written, and a DOCTYPE whose
// entities are neither expanded nor fetched.
#include "FileExchangeTestSupport.h"
#include "MiddleLayer/files/ReportTestSupport.h"
#include "support/GeneratedCompetition.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using filestest::Rows;

class CompetitorFileTest : public filestest::FileExchangeTest {
protected:
    // A fresh competition with the two distances and groups; its handle.
    std::string freshCompetition(const char* code)
    {
        useCompetition(base.newCompetition(code, comptest::day(2026, 11, 1), comptest::RINK_HEE));
        distancesAndGroups();
        return competition;
    }
    bool importText(const std::string& path, ImportMessages& messages, int& err, int triggerCount = 1)
    {
        return competitors.importFromFile(competition.data(), const_cast<char*>(path.c_str()), err, messages,
                                          triggerCount);
    }
    bool importTextInto(const std::string& into, const std::string& path, ImportMessages& messages, int& err)
    {
        return competitors.importFromFile(const_cast<char*>(into.c_str()), const_cast<char*>(path.c_str()), err,
                                          messages, 3);
    }
    bool importXml(const std::string& path, ImportMessages& messages, int& err, int triggerCount = 1)
    {
        return competitors.importFromFileXML(competition.data(), const_cast<char*>(path.c_str()), err, messages,
                                             triggerCount);
    }
    int logCount(const std::string& line) const
    {
        std::string text = log();
        int n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
        return n;
    }
};

TEST_F(CompetitorFileTest, TextFileCasesWithTheirMessages)
{
    freshCompetition("TXT");
    ImportMessages messages;
    int err = -1;
    EXPECT_TRUE(importText(fixture("competitor/cases.txt"), messages, err, 3));
    EXPECT_EQ(err, 16);
    // Line numbers count every line, the headers and the empty line included.
    EXPECT_EQ(messages, (ImportMessages{{"ok", {{2, "AB12345"}, {3, "KL67890"}, {11, "CD23456"}, {13, "IJ56789"}}},
                                        {"double", {{4, "AB12345"}}},
                                        {"notfound", {{5, "XY99999"}, {6, "EF34567"}}},
                                        {"database", {{7, "GH45678"}}},
                                        {"syntax", {{8, ""}, {9, ""}}}}));
    // The reference number alone: start 1, the person's category, club and class, the best
    // group; a taken start number gives the highest plus 1; an unknown group, category and
    // club leave none (no category, so no group either); an unreadable class keeps the person's.
    EXPECT_EQ(stored(competition), (Rows{"1|AB12345|1|SA|ALK|2|||3", "2|KL67890|2|JB|GRO|1|||3", "3|CD23456||||1|||3",
                                         "7|IJ56789|2|SA|ALK|3|||3"}));
    EXPECT_EQ(logCount("Import of competitor data failed, field exceeds maximum length."), 2);
}

TEST_F(CompetitorFileTest, SmallTextFiles)
{
    struct Case {
        const char* what;
        std::string text;
        bool result;
        ImportMessages messages;
        Rows stored;
    };
    const Case cases[] = {
        {"header only", "natRefNr\tgrp\tstartNr\tcat\tclub\tclass\r\n", false, {}, {}},
        {"unknown group: the best for category and class", "AB12345\t7\r\n", false, {{"ok", {{1, "AB12345"}}}},
         {"1|AB12345|1|SA|ALK|2|||1"}},
        {"LF line ends", "CD23456\t2\t5\tJB\t6\t4\nIJ56789\t1\t6\n", false,
         {{"ok", {{1, "CD23456"}, {2, "IJ56789"}}}},
         {"5|CD23456|2|JB|GRO|4|||1", "6|IJ56789|1|SA||0|||1"}},
        {"a line beyond 1023 characters", "AB12345\t1\t1" + std::string(1100, ' ') + "\r\nKL67890\r\n", true,
         {{"syntax", {{1, ""}}}, {"ok", {{2, "KL67890"}}}},
         {"1|KL67890|2|JB|GRO|1|||1"}},
        {"an 8-character number that ends the file", "ABC12345", true, {{"syntax", {{1, ""}}}}, {}},
        // Cut to int, the start number would be taken as 2147483647 and the class as 3; the
        // numbers below int by more than a digit as the lowest int.
        {"numbers beyond int", "AB12345\t1\t99999999999\r\nCD23456\t\t\t\t\t4294967299\r\n"
                               "KL67890\t-2147483649\r\nAB12345\t\t-21474836480\r\n"
                               "AB12345\t-2147483648000\r\nAB12345\t\t\t\t-9223372036854775809\r\n"
                               "AB12345\t\t2147483648\r\nIJ56789\t\t2147483647\t\t\t-2147483648\r\n",
         true, {{"syntax", {{1, ""}, {2, ""}, {3, ""}, {4, ""}, {5, ""}, {6, ""}, {7, ""}}}, {"ok", {{8, "IJ56789"}}}},
         {"2147483647|IJ56789|1|SA||0|||1"}},
        {"the highest start number taken: none above it", "IJ56789\t\t2147483647\r\nKL67890\t\t2147483647\r\n", false,
         {{"ok", {{1, "IJ56789"}}}, {"database", {{2, "KL67890"}}}}, {"2147483647|IJ56789|1|SA||0|||1"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshCompetition(("S" + std::to_string(++n)).c_str());
        std::string path = files.file("small" + std::to_string(n) + ".txt");
        tovotest::writeFile(path, c.text);
        ImportMessages messages;
        int err = -1;
        EXPECT_EQ(importText(path, messages, err), c.result);
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(stored(competition), c.stored);
    }
    EXPECT_EQ(logCount("Import of competitor data failed, number out of range."), 7);
}

TEST_F(CompetitorFileTest, AnEntryTheServerRefusesToStoreLeavesNothingAndTheOthersAreCreated)
{
    freshCompetition("REF");
    db.exec("CREATE TRIGGER refuse_start_two BEFORE INSERT ON tbllbcompetitors FOR EACH ROW "
            "IF NEW.cptStartNumber = 2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF");
    std::string path = files.file("refused.txt");
    // Anna's first entry is refused, so her second is no double; Bo's wanted start number 2
    // stays free, and Eva's taken 1 becomes the highest plus 1.
    tovotest::writeFile(path, "KL67890\t\t1\r\nAB12345\t\t2\r\nAB12345\t\t4\r\nCD23456\t\t2\r\nIJ56789\t\t1\r\n");
    ImportMessages messages;
    int err = -1;
    bool failed = importText(path, messages, err);
    db.exec("DROP TRIGGER refuse_start_two");
    EXPECT_TRUE(failed);
    EXPECT_EQ(err, SQL_ERR_FAILED);
    EXPECT_EQ(messages, (ImportMessages{{"ok", {{1, "KL67890"}, {3, "AB12345"}, {5, "IJ56789"}}},
                                        {"database", {{2, "AB12345"}, {4, "CD23456"}}}}));
    EXPECT_EQ(stored(competition), (Rows{"1|KL67890|2|JB|GRO|1|||1", "4|AB12345|1|SA|ALK|2|||1", "5|IJ56789|1|SA||0|||1"}));
    EXPECT_EQ(logCount("Import of competitor data failed, unable to create competitor."), 2);
}

TEST_F(CompetitorFileTest, XmlFileCasesWithTheirMessages)
{
    freshCompetition("XML");
    ImportMessages messages;
    int err = -1;
    // The "block" text "x" of the eighth position ends the import; what came before stays.
    EXPECT_TRUE(importXml(fixture("competitor/cases.xml"), messages, err, 2));
    EXPECT_EQ(err, 16);
    EXPECT_EQ(messages, (ImportMessages{{"ok", {{1, "AB12345"}, {3, "KL67890"}, {7, "CD23456"}}},
                                        {"notfound", {{5, "EF34567"}}},
                                        {"syntax", {{6, ""}}}}));
    // Draw blocks 2, 0 and orders 0, 1: group letter C (the trailing A dropped), rankings A, B.
    // A competitor without "startno" at position 3 wants start number 3; a reference number
    // of 9 characters keeps its first seven.
    EXPECT_EQ(stored(competition),
              (Rows{"3|KL67890|2|JB|GRO|1|||2", "4|AB12345|1|SA|ALK|2|C|AB|2", "8|CD23456|2|JB|GRO|1|||2"}));
}

TEST_F(CompetitorFileTest, FilesThatCannotBeReadOrWritten)
{
    freshCompetition("BAD");
    ImportMessages messages;
    int err = -1;
    EXPECT_TRUE(importText(files.file("absent.txt"), messages, err));
    EXPECT_EQ(err, 14);
    EXPECT_EQ(messages, (ImportMessages{{"filenotfound", {}}}));
    EXPECT_EQ(logCount("Import of competitor data failed, file not found."), 1);

    messages.clear();
    EXPECT_TRUE(importXml(files.file("absent.xml"), messages, err));
    EXPECT_EQ(err, 14);
    std::string broken = files.file("broken.xml");
    tovotest::writeFile(broken, "<competition><competitors><competitor><natrefno>AB12345</natrefno>");
    EXPECT_TRUE(importXml(broken, messages, err));
    EXPECT_EQ(err, 16);
    EXPECT_EQ(messages, ImportMessages{});
    EXPECT_EQ(stored(competition), Rows{});

    // Exports that cannot write their file say so; one that cannot read the competitors
    // leaves the older file as it was.
    competitor(1, anna);
    expectExportsRefuse(
        [&](char* path, int& e) { return competitors.exportToFile(competition.data(), path, e); },
        [&](char* path, int& e) { return competitors.exportToFileXML(competition.data(), path, e); },
        "tbllbcompetitors");
}

TEST_F(CompetitorFileTest, ExportedFilesReadBackIntoAnotherCompetition)
{
    std::string from = freshCompetition("FROM");
    CompetitorDataRec r{};
    r.cptClass = 4;
    std::strcpy(r.cptGroupID, db.scalar("SELECT grpID FROM tbllbcompgroups WHERE grpGroupNr = 2 AND "
                                        "grpCompetitionID = " + from).c_str());
    std::strcpy(r.cptCategoryID, "62");
    std::strcpy(r.cptClubID, "72");
    std::strcpy(r.cptDrawGroup, "CB");
    std::strcpy(r.cptDrawRankings, "B");
    competitor(11, anna, r);
    r = CompetitorDataRec{};
    r.cptClass = 5;
    std::strcpy(r.cptGroupID, db.scalar("SELECT grpID FROM tbllbcompgroups WHERE grpGroupNr = 1 AND "
                                        "grpCompetitionID = " + from).c_str());
    std::strcpy(r.cptCategoryID, "61");
    std::strcpy(r.cptClubID, "71");
    competitor(3, bo, r);
    competitor(5, person("", "No", "Number"));
    competitor(7, eva);

    std::string text = files.file("competitors.txt"), xml = files.file("competitors.xml");
    int err = -1;
    EXPECT_FALSE(competitors.exportToFile(from.data(), text.data(), err));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(tovotest::readFile(text), "natRefNr\tgrp\tstartNr\tcat\tclub\tclass\r\n"
                                        "CD23456\t1\t3\tSA\t5\t5\r\n"
                                        "IJ56789\t0\t7\t\t0\t0\r\n"
                                        "AB12345\t2\t11\tJB\t6\t4\r\n");
    EXPECT_FALSE(competitors.exportToFileXML(from.data(), xml.data(), err));
    EXPECT_EQ(tovotest::readFile(xml), tovotest::readFile(fixture("competitor/export.xml")));

    // What the file holds comes back; what it holds as none (Eva's category, club, class and
    // group) comes from the person and the best group. The XML form carries the draw letters.
    const Rows expected = {"3|CD23456|1|SA|ALK|5|||9", "7|IJ56789|1|SA||0|||9", "11|AB12345|2|JB|GRO|4|||9"};
    freshCompetition("TEXT");
    ImportMessages messages;
    EXPECT_FALSE(importText(text, messages, err, 9));
    EXPECT_EQ(stored(competition), expected);
    freshCompetition("XML");
    messages.clear();
    EXPECT_FALSE(importXml(xml, messages, err, 9));
    EXPECT_EQ(messages["ok"].size(), 3u);
    Rows withLetters = expected;
    withLetters[2] = "11|AB12345|2|JB|GRO|4|CB|B|9";
    EXPECT_EQ(stored(competition), withLetters);
}

TEST_F(CompetitorFileTest, DoctypeEntitiesAreNeitherExpandedNorFetched)
{
    freshCompetition("DTD");
    filestest::LoopbackListener listener;
    std::string secret = files.file("secret.txt");
    tovotest::writeFile(secret, "AB12345");
    std::string path = files.file("doctype.xml");
    tovotest::writeFile(path, "<?xml version=\"1.0\"?>\n"
                              "<!DOCTYPE competition SYSTEM \"" + listener.url() + "\" [\n"
                              "  <!ENTITY nr \"AB12345\">\n"
                              "  <!ENTITY file SYSTEM \"file://" + secret + "\">\n"
                              "  <!ENTITY web SYSTEM \"" + listener.url() + "\">\n"
                              "  <!ENTITY % remote SYSTEM \"" + listener.url() + "\">\n"
                              "  %remote;\n"
                              "]>\n"
                              "<competition><competitors>\n"
                              "  <competitor><natrefno>&nr;</natrefno></competitor>\n"
                              "  <competitor><natrefno>&file;</natrefno></competitor>\n"
                              "  <competitor><natrefno>&web;</natrefno></competitor>\n"
                              "</competitors></competition>\n");
    ImportMessages messages;
    int err = -1;
    EXPECT_FALSE(importXml(path, messages, err));
    EXPECT_EQ(messages, (ImportMessages{{"notfound", {{1, "&nr;"}, {2, "&file;"}, {3, "&web;"}}}}));
    EXPECT_EQ(stored(competition), Rows{});
    EXPECT_FALSE(listener.visited());
}

// The competitors of a generated competition (support/GeneratedCompetition.h) exported as text
// and XML, with lines of every kind added (unknown, deleted and suspended skaters, an entry
// twice, fields too long, unknown groups, categories and clubs, taken start numbers, draw
// elements), imported into its empty twin: the files, the messages and the stored competitors.
TEST_F(CompetitorFileTest, AGeneratedCompetitionTravelsThroughItsFilesAsTheGoldenFileSays)
{
    tovotest::GeneratedCompetition g = tovotest::generateCompetition(db, 24, 3, comptest::SEASON);
    // Every suspended skater of the generated ones rides at this installation's own rink.
    db.exec(std::string("UPDATE tblpersons SET prsIceRinkID = ") + comptest::RINK_HEE +
            " WHERE prsSuspendedUntil > 0");
    auto dump = [&](const ImportMessages& messages, bool failed, int err) {
        std::string out = "failed " + std::to_string(failed) + " err " + std::to_string(err) + "\n";
        for (const auto& [kind, list] : messages) {
            out += kind + ":";
            for (const auto& [number, text] : list) out += " " + std::to_string(number) + "=" + text;
            out += "\n";
        }
        for (const std::string& row :
             db.rows("SELECT cptStartNumber, cptPersonID, cptGroupID, cptCategoryID, cptClubID, cptCountryID, "
                     "cptClass, cptDrawGroup, cptDrawRankings, cptTransponderIDs, cptTriggerCount, "
                     "IFNULL(cptTeamSelection, 'NULL') FROM tbllbcompetitors WHERE cptCompetitionID = " +
                     g.emptyTwin + " ORDER BY cptStartNumber, cptPersonID"))
            out += row + "\n";
        return out;
    };
    std::string text = files.file("generated.txt"), xml = files.file("generated.xml");
    int err = -1;
    EXPECT_FALSE(competitors.exportToFile(g.competition.data(), text.data(), err)) << err;
    EXPECT_FALSE(competitors.exportToFileXML(g.competition.data(), xml.data(), err)) << err;
    std::string out = "== text export\n" + tovotest::readFile(text) + "== XML export\n" + tovotest::readFile(xml);

    std::string extra = "XX99999\t1\t5\r\n" + g.natRefNr(4) + "\t2\t3\tDA3\t7302\t2\r\n" + "GD123456\t1\r\n" +
                        g.natRefNr(8) + "\t9\t40\tQQ\t99999\t1\r\n" + g.natRefNr(10) + "\t\t\t\t\t\r\n" +
                        "\r\n" + g.natRefNr(14) + "\t3\t12345\r\n";
    tovotest::writeFile(text, tovotest::readFile(text) + extra);
    ImportMessages messages;
    err = -1;
    bool failed = importTextInto(g.emptyTwin, text, messages, err);
    out += "== text import\n" + dump(messages, failed, err);

    db.exec("DELETE FROM tbllbcompetitors WHERE cptCompetitionID = " + g.emptyTwin);
    std::string withMore = tovotest::readFile(xml);
    size_t end = withMore.rfind("</competitors>");
    ASSERT_NE(end, std::string::npos);
    withMore.insert(end, "<competitor><natrefno>" + g.natRefNr(6) + "</natrefno><startno>2</startno>"
                         "<drawgroup><drawelement><block>3</block><order>1</order></drawelement>"
                         "<drawelement><block>0</block><order>2</order></drawelement></drawgroup></competitor>\n"
                         "<competitor><natrefno>XX12345</natrefno></competitor>\n"
                         "<competitor><startno>4</startno></competitor>\n");
    tovotest::writeFile(xml, withMore);
    messages.clear();
    err = -1;
    failed = competitors.importFromFileXML(g.emptyTwin.data(), xml.data(), err, messages, 2);
    out += "== XML import\n" + dump(messages, failed, err);
    tovotest::expectGolden(out, fixture("competitor/generated-import.txt"));
}

} // namespace
