/*
 * Checks the container that the tovogz calls write and read: 4 bytes of little-endian file size, a
 * 22-byte marker, then gzip data. Containers come either from the writer itself or are put
 * together from a prefix and a zlib member, so that damaged and foreign content can be opened too.
 * A reader has to get past gzopen, which compares the size field with the file, and then past the
 * decoding, whose failures show at the first read and stay with the handle until gzclose returns
 * them. The size is stored by gzclose, so a container cannot be read before its writer has closed
 * it.
 */
#include "files/TovoGz.h"
#include "platform/Process.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

using tovotest::readFile;
using tovotest::TempDir;
using tovotest::writeFile;

namespace {

// Shifting takes the lowest byte first whatever the byte order of the machine: 46 gives 2E 00 00
// 00.
std::string littleEndian(uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = (char)((v >> (8 * i)) & 0xFF);
    return s;
}

// Writes the lines through gzwrite and closes; fails the test when a call fails.
void writeContainer(const std::string& path, const std::vector<std::string>& lines)
{
    // A failed ASSERT leaves only this helper; the calling test goes on after it.
    tovogz::gzFile gz = tovogz::gzopen(path.c_str(), "wb");
    ASSERT_NE(gz, nullptr);
    for (const std::string& line : lines)
        ASSERT_EQ(tovogz::gzwrite(gz, line.data(), (unsigned)line.size()), (int)line.size());
    ASSERT_EQ(tovogz::gzclose(gz), 0);
}

// Every piece gzgets hands out with a buffer of the given size, until it gives null.
std::vector<std::string> readPieces(const std::string& path, int size, int* closeResult = nullptr)
{
    std::vector<std::string> pieces;
    tovogz::gzFile gz = tovogz::gzopen(path.c_str(), "rb");
    // EXPECT, not ASSERT: gtest's ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_NE(gz, nullptr);
    if (!gz) return pieces;
    // The 8 extra bytes are a guard zone behind the size that gzgets is told; they must still be
    // '#' after each call.
    std::vector<char> buffer((size_t)size + 8, '#');
    // Null ends the loop both at the end of the content and on an error. Only the result of
    // gzclose tells the two apart, so a test that cares passes closeResult.
    while (char* got = tovogz::gzgets(gz, buffer.data(), size)) {
        EXPECT_EQ(got, buffer.data());
        // The piece is taken up to its first zero byte, so content that holds zero bytes does not
        // come back whole through this helper.
        pieces.emplace_back(buffer.data());
        // Nothing beyond the caller's size is touched.
        EXPECT_EQ(std::string(buffer.data() + size, 8), std::string(8, '#'));
    }
    int rc = tovogz::gzclose(gz);
    if (closeResult) *closeResult = rc;
    return pieces;
}

std::string join(const std::vector<std::string>& pieces)
{
    std::string all;
    for (const std::string& p : pieces) all += p;
    return all;
}

// One gzip member of text, as any gzip writer makes it (with the given header fields).
std::string gzipMember(const std::string& text, gz_header* header = nullptr)
{
    z_stream s{};
    // Window bits 31 are 15 for the largest window plus 16, which makes zlib write a gzip header
    // and trailer instead of its own.
    EXPECT_EQ(deflateInit2(&s, 6, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY), Z_OK);
    if (header) {
        // The header has to be set before the first deflate call, which writes it. zlib keeps the
        // pointer, so the caller's struct and its texts must live until then.
        EXPECT_EQ(deflateSetHeader(&s, header), Z_OK);
    }
    // Room for the worst case, so that the single Z_FINISH call below can complete the member and
    // return Z_STREAM_END.
    std::string out(deflateBound(&s, text.size()) + 32, '\0');
    s.next_in = (Bytef*)text.data();
    s.avail_in = (uInt)text.size();
    s.next_out = (Bytef*)out.data();
    s.avail_out = (uInt)out.size();
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// The prefix with a length field that matches a file of prefix + body.
std::string withPrefix(const std::string& body)
{
    // The length counts the whole file, its own 4 bytes and the 22 of the marker included: a body
    // of 12 bytes gives 38.
    return littleEndian((uint32_t)(26 + body.size())) + "KAVLOM_COMPRESSED_FILE" + body;
}

} // namespace

TEST(TovoGz, EmptyContainerHasItsExactBytes)
{
    TempDir dir;
    std::string path = dir.file("empty.tovo");
    tovogz::gzFile gz = tovogz::gzopen(path.c_str(), "wb");
    ASSERT_NE(gz, nullptr);
    // Until the close the length field holds its placeholder.
    EXPECT_EQ(tovogz::gzclose(gz), 0);

    // 26 bytes of prefix, 10 of gzip header, the 2 bytes 03 00 of an empty deflate block, and 8
    // zero bytes for the CRC and length of no content: 46 in all, which is the 2E in front. The
    // time field in the header is zero, so equal content gives equal bytes.
    const unsigned char expected[46] = {
        0x2E, 0x00, 0x00, 0x00, 'K', 'A', 'V', 'L', 'O', 'M', '_', 'C', 'O', 'M', 'P', 'R',
        'E', 'S', 'S', 'E', 'D', '_', 'F', 'I', 'L', 'E', 0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x0B, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(readFile(path), std::string((const char*)expected, sizeof expected));

    int rc = 1;
    EXPECT_TRUE(readPieces(path, 4096, &rc).empty());
    EXPECT_EQ(rc, 0);
}

TEST(TovoGz, PrintfWritesOnlyTextsBelow4096Bytes)
{
    TempDir dir;
    std::string path = dir.file("printf.tovo");
    // The two texts lie on either side of the limit: 4094 + 1 = 4095 bytes are written, 4095 + 1 =
    // 4096 are dropped whole, not cut.
    std::string text4095 = std::string(4094, 'a') + "\n";
    std::string text4096 = std::string(4095, 'b') + "\n";
    tovogz::gzFile gz = tovogz::gzopen(path.c_str(), "wb");
    ASSERT_NE(gz, nullptr);
    EXPECT_EQ(tovogz::gzprintf(gz, "%s", text4095.c_str()), 4095);
    EXPECT_EQ(tovogz::gzprintf(gz, "%s", text4096.c_str()), 0);
    // An empty text returns 0 as well, so a return of 0 alone does not say that something was
    // dropped.
    EXPECT_EQ(tovogz::gzprintf(gz, "%s", ""), 0);
    // The return value counts the formatted bytes: 1 + 5 + 1 for the escape, the word and the tab,
    // 6 + 1 + 5 for number, blank and name, and 1 for the line end.
    EXPECT_EQ(tovogz::gzprintf(gz, "\x1bTABLE\t%i %s\n", 524288, "DELTA"), 20);
    // A dropped text does not put the handle into its error state.
    EXPECT_EQ(tovogz::gzprintf(gz, "%s\n", "ENDFILE"), 8);
    EXPECT_EQ(tovogz::gzclose(gz), 0);

    EXPECT_EQ(join(readPieces(path, 4096)), text4095 + "\x1bTABLE\t524288 DELTA\nENDFILE\n");
}

TEST(TovoGz, LongLineWrittenWholeComesBackInPieces)
{
    TempDir dir;
    std::string path = dir.file("long.tovo");
    std::string line;
    for (int i = 0; i < 10000; ++i) line += (char)('a' + i % 26);
    line += "\r\n";   // the carriage return stays in the text
    writeContainer(path, {line, "short\n", "tail without line end"});

    std::vector<std::string> pieces = readPieces(path, 4096);
    // The line has 10002 bytes, and a buffer of 4096 holds 4095 of them beside the terminating
    // zero: pieces of 4095, 4095 and 1812, then the two other texts. The text without a line end
    // is still handed out at the end of the content.
    ASSERT_EQ(pieces.size(), 5u);
    EXPECT_EQ(pieces[0], line.substr(0, 4095));
    EXPECT_EQ(pieces[1], line.substr(4095, 4095));
    EXPECT_EQ(pieces[2], line.substr(8190));
    EXPECT_EQ(pieces[3], "short\n");
    EXPECT_EQ(pieces[4], "tail without line end");
    for (int i = 0; i < 2; ++i) EXPECT_EQ(pieces[i].find('\n'), std::string::npos);

    // The smallest buffers: size 2 hands out one byte per call, size 1 nothing at all.
    std::vector<std::string> bytes = readPieces(path, 2);
    // One piece for each byte: 10002 for the long line, 6 for "short" with its line end and 21 for
    // the tail.
    EXPECT_EQ(bytes.size(), line.size() + 6 + 21);
    EXPECT_EQ(join(bytes), line + "short\ntail without line end");
    EXPECT_TRUE(readPieces(path, 1).empty());
}

TEST(TovoGz, LengthFieldMustMatchTheFileSize)
{
    TempDir dir;
    std::string good = dir.file("good.tovo");
    writeContainer(good, {"PERSON\t1\n", "PERSON\t2\n"});
    std::string bytes = readFile(good);

    // The first three contents keep a complete gzip member or nearly so, and are refused for the
    // size alone. The four X read as a length of 1482184792, far above the file's size. The last
    // content does state its true size of 10, but is shorter than the 26 bytes of the prefix.
    struct Case {
        const char* name;
        std::string content;
    } cases[] = {
        {"cut short", bytes.substr(0, bytes.size() - 1)},
        {"bytes added", bytes + "x"},
        {"never closed", "XXXX" + bytes.substr(4)},
        {"shorter than the field", "\x03\x00\x00"},
        {"empty", ""},
        {"prefix not whole", littleEndian(10) + "KAVLOM"},
    };
    for (const Case& c : cases) {
        std::string path = dir.file("bad.tovo");
        writeFile(path, c.content);
        EXPECT_EQ(tovogz::gzopen(path.c_str(), "rb"), nullptr) << c.name;
    }
    EXPECT_EQ(tovogz::gzopen(dir.file("missing.tovo").c_str(), "rb"), nullptr);

    // A file still open for writing is refused by a reader as well.
    std::string open = dir.file("open.tovo");
    tovogz::gzFile writer = tovogz::gzopen(open.c_str(), "wb");
    ASSERT_NE(writer, nullptr);
    tovogz::gzprintf(writer, "line\n");
    EXPECT_EQ(tovogz::gzopen(open.c_str(), "rb"), nullptr);
    EXPECT_EQ(tovogz::gzclose(writer), 0);
    // Once gzclose has stored the length, the same path that was just refused can be read.
    EXPECT_EQ(join(readPieces(open, 4096)), "line\n");
}

TEST(TovoGz, MarkerIsNotCompared)
{
    TempDir dir;
    std::string path = dir.file("marker.tovo");
    writeContainer(path, {"SOURCE\tPRIMARY\n"});
    std::string bytes = readFile(path);
    // The replacement has 22 characters like the marker it covers, so the length field still fits
    // and the gzip data still starts at offset 26.
    bytes.replace(4, 22, "SOMETHING_ELSE_ALTOGET");
    writeFile(path, bytes);
    EXPECT_EQ(join(readPieces(path, 4096)), "SOURCE\tPRIMARY\n");
}

TEST(TovoGz, ContentThatIsNotGzipIsReadPlainly)
{
    TempDir dir;
    std::string path = dir.file("plain.tovo");
    // Gzip data starts with the two bytes 1F 8B. A lone 1F at the end of the file, or a 1F
    // followed by something else, must come out as plain content without losing that byte.
    for (const std::string& body : {std::string("hello\r\nworld"), std::string("\x1f"), std::string("\x1fx\n")}) {
        writeFile(path, withPrefix(body));
        int rc = 1;
        EXPECT_EQ(join(readPieces(path, 4096, &rc)), body);
        EXPECT_EQ(rc, 0);
    }
    // Only the prefix: an empty content.
    writeFile(path, withPrefix(""));
    EXPECT_TRUE(readPieces(path, 4096).empty());
}

TEST(TovoGz, FollowingMembersAreRead)
{
    TempDir dir;
    std::string path = dir.file("members.tovo");
    writeFile(path, withPrefix(gzipMember("first\n") + gzipMember("second\nthird\n")));
    EXPECT_EQ(readPieces(path, 4096), (std::vector<std::string>{"first\n", "second\n", "third\n"}));

    // A member from the system gzip carries the file name in its header.
    writeFile(dir.file("named.txt"), "named\n");
    platform::ProcessResult r = platform::runProcess({"gzip", "-k", "-N", dir.file("named.txt")}, true);
    ASSERT_EQ(r.exitCode, 0);
    std::string named = readFile(dir.file("named.txt.gz"));
    // Bit 0x08 of the flags byte says that a file name follows the fixed 10-byte header. The check
    // makes sure that the test really has such a member and does not pass without one.
    ASSERT_TRUE(named[3] & 0x08);
    writeFile(path, withPrefix(named + gzipMember("after\n")));
    EXPECT_EQ(readPieces(path, 4096), (std::vector<std::string>{"named\n", "after\n"}));

    // A member whose header carries its own CRC, an extra field and a comment.
    char extra[] = "xy", comment[] = "note";
    gz_header header{};
    header.extra = (Bytef*)extra;
    header.extra_len = 2;
    header.comment = (Bytef*)comment;
    header.hcrc = 1;
    std::string checked = gzipMember("checked\n", &header);
    // Bit 0x02 of the flags announces the header CRC. The reader has to step over the extra field
    // and the comment, in that order, before it gets to that CRC and the data.
    ASSERT_TRUE(checked[3] & 0x02);
    writeFile(path, withPrefix(checked));
    EXPECT_EQ(readPieces(path, 4096), (std::vector<std::string>{"checked\n"}));
}

TEST(TovoGz, ADamagedContainerHandsOutNothing)
{
    TempDir dir;
    std::string path = dir.file("damaged.tovo");
    // More content than one read of the container, so that the damage at its end is found only
    // after much of it has been inflated.
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i) lines.push_back("ROW\t" + std::to_string(i) + "\tJansen\n");
    writeContainer(path, lines);
    const std::string good = readFile(path);
    // A gzip member ends with 4 bytes of CRC and 4 bytes of content length, so the CRC starts here
    // and the length 4 bytes further on.
    const size_t trailer = good.size() - 8;
    // The undamaged container reads back in full, so what fails below fails because of the change
    // made to it.
    ASSERT_EQ(readPieces(path, 4096), lines);

    // Changes bits in place: the file size stays the same, the length field still fits, and the
    // damage gets past gzopen to the decoder.
    auto flipped = [&](size_t at, int mask) {
        std::string bytes = good;
        bytes[at] = (char)(bytes[at] ^ mask);
        return bytes;
    };
    // The length field made to fit what is left or added.
    auto relabelled = [](std::string bytes) { return bytes.replace(0, 4, littleEndian((uint32_t)bytes.size())); };
    const std::string member = gzipMember("first\n");
    std::string secondDamaged = gzipMember("second\n");
    // The sixth byte from the end lies in the CRC of the second member. The first member is
    // intact, yet its text must not be handed out either.
    secondDamaged[secondDamaged.size() - 6] ^= 0x10;
    // Offsets count from the file start: the gzip header begins at 26, so 28 is the method, 29 the
    // flags and 36 the first data byte. The reserved block type comes from good[36] ^ (good[36] ^
    // 0x07) = 0x07, whose low three bits mean a last block of type 3. An empty third field is for
    // damage that may surface as different errors; any message will do there.
    struct Case {
        const char* name;
        std::string bytes;
        const char* named;
    } cases[] = {
        {"CRC changed", flipped(trailer, 0x55), "CRC mismatch"},
        {"length changed", flipped(trailer + 4, 0x01), "length mismatch"},
        {"reserved block type", flipped(36, good[36] ^ 0x07), "invalid block type"},
        {"bit flip in the middle of the data", flipped(36 + (trailer - 36) / 2, 0x08), ""},
        {"bit flip in the last data byte", flipped(trailer - 1, 0x01), ""},
        {"unknown method", flipped(28, 0x0F), "unknown gzip header"},
        {"reserved header flag", flipped(29, 0x20), "unknown gzip header"},
        {"header CRC that is not there", flipped(29, 0x02), "gzip header CRC mismatch"},
        {"trailer cut off", relabelled(good.substr(0, trailer + 3)), "member trailer cut short"},
        {"member cut in its data", relabelled(good.substr(0, 36 + (trailer - 36) / 2)), "compressed data cut short"},
        {"bytes after the member", relabelled(good + "junk"), "bytes after the last member"},
        {"a second member damaged", withPrefix(member + secondDamaged), ""},
        {"header cut short", withPrefix(member.substr(0, 6)), "gzip header cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path, c.bytes);
        tovogz::gzFile gz = tovogz::gzopen(path.c_str(), "rb");
        // The open still succeeds, since it looks at the size and not at the gzip data.
        ASSERT_NE(gz, nullptr);
        char buffer[4096];
        EXPECT_EQ(tovogz::gzgets(gz, buffer, sizeof buffer), nullptr);
        EXPECT_EQ(tovogz::gzread(gz, buffer, sizeof buffer), -1);
        // Rewinding does not clear the error, and the later gzerror and gzclose still report it.
        EXPECT_EQ(tovogz::gzrewind(gz), -1);
        int code = 0;
        std::string named = tovogz::gzerror(gz, &code);
        EXPECT_NE(named, "");
        EXPECT_NE(named.find(c.named), std::string::npos) << named;
        EXPECT_EQ(code, Z_DATA_ERROR);
        EXPECT_EQ(tovogz::gzclose(gz), Z_DATA_ERROR);
    }
}

TEST(TovoGz, RewindReadsTheSameContentAgain)
{
    TempDir dir;
    std::string path = dir.file("again.tovo");
    writeContainer(path, {"one\n", "two\n"});
    tovogz::gzFile gz = tovogz::gzopen(path.c_str(), "rb");
    ASSERT_NE(gz, nullptr);
    char buffer[64];
    ASSERT_NE(tovogz::gzgets(gz, buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "one\n");
    // The first round rewinds from the middle of the content, the second from its end, after a
    // read has returned 0.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(tovogz::gzrewind(gz), 0);
        EXPECT_EQ(tovogz::gzread(gz, buffer, sizeof buffer), 8);
        // gzread adds no terminating zero, so the text is built from the count it returned.
        EXPECT_EQ(std::string(buffer, 8), "one\ntwo\n");
        EXPECT_EQ(tovogz::gzread(gz, buffer, sizeof buffer), 0);
    }
    EXPECT_STREQ(tovogz::gzerror(gz, nullptr), "");
    EXPECT_EQ(tovogz::gzclose(gz), 0);
}

TEST(TovoGz, WrittenFilesAreTheOwnersAloneAndOnlyRegularFilesAreRead)
{
    TempDir dir;
    std::string path = dir.file("hashes.tovo");
    writeFile(path, "older file");
    // The mode given when a file is created has no effect on one that exists, so the writer has to
    // narrow these rights itself. The fresh file below covers the other path.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    writeContainer(path, {"user\n"});
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string fresh = dir.file("fresh.tovo");
    writeContainer(fresh, {"user\n"});
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A folder, a device and a pipe are no containers (the pipe is not waited for).
    std::string pipe = dir.file("pipe");
    // Opening a pipe for reading normally blocks until a writer comes. A gzopen that waited would
    // hang the test here instead of failing it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& other : {dir.path(), std::string("/dev/zero"), pipe})
        EXPECT_EQ(tovogz::gzopen(other.c_str(), "rb"), nullptr) << other;
}

TEST(TovoGz, SystemGzipReadsTheMemberAfterThePrefix)
{
    TempDir dir;
    std::string path = dir.file("export.tovo");
    std::string expected;
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i) {
        lines.push_back("ROW\t" + std::to_string(i) + "\tJ\xf6rgen \xe9t\xe9\n");
        expected += lines.back();
    }
    writeContainer(path, lines);

    std::string member = readFile(path).substr(26);   // tail -c +27
    // A quarter of the text size is a bound that merely stored data would miss, so this shows that
    // the writer really compresses.
    EXPECT_LT(member.size(), expected.size() / 4);
    writeFile(dir.file("member.gz"), member);
    platform::ProcessResult r = platform::runProcess({"gzip", "-d", "-f", dir.file("member.gz")}, true);
    ASSERT_TRUE(r.started);
    // gzip checks the CRC and the length of the member itself and exits with 0 only when both fit
    // and nothing follows the member.
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(readFile(dir.file("member")), expected);
}

TEST(TovoGz, RoundTripOfManyLines)
{
    TempDir dir;
    std::string path = dir.file("round.tovo");
    std::vector<std::string> lines;
    std::string expected;
    tovogz::gzFile gz = tovogz::gzopen(path.c_str(), "wb");
    ASSERT_NE(gz, nullptr);
    // A fixed seed and unsigned arithmetic, which wraps in a defined way, give the same lines in
    // every run.
    unsigned seed = 12345;
    for (int i = 0; i < 5000; ++i) {
        std::string line;
        // 0 to 299 bytes, so that with its line end a line has at most 300 and stays far below the
        // limit of gzprintf.
        int len = (int)((seed = seed * 1103515245u + 12345u) >> 16) % 300;
        for (int j = 0; j < len; ++j) {
            char c = (char)(((seed = seed * 1103515245u + 12345u) >> 16) & 0xFF);
            line += c == '\n' ? ' ' : c;   // every byte but the line end, zero and 0xFF included
        }
        line += '\n';
        // Odd lines go through gzwrite whatever they hold. Even ones go through gzprintf, where %s
        // would stop at a zero byte, so an even line with a zero byte is left out of both the file
        // and the expectation.
        if (i % 2) {
            ASSERT_EQ(tovogz::gzwrite(gz, line.data(), (unsigned)line.size()), (int)line.size());
        } else if (line.find('\0') == std::string::npos) {
            ASSERT_EQ(tovogz::gzprintf(gz, "%s", line.c_str()), (int)line.size());
        } else {
            continue;
        }
        lines.push_back(line);
        expected += line;
    }
    ASSERT_EQ(tovogz::gzclose(gz), 0);
    std::string bytes = readFile(path);
    EXPECT_EQ(bytes.substr(0, 4), littleEndian((uint32_t)bytes.size()));

    // Line by line (zero bytes inside a line end the text gzgets hands back, so compare
    // those lines by gzread instead).
    gz = tovogz::gzopen(path.c_str(), "rb");
    ASSERT_NE(gz, nullptr);
    std::string all;
    // Each request asks for 333 bytes, more than the longest line, so the reads run across line
    // ends and their borders shift from line to line.
    char chunk[1000];
    int n;
    while ((n = tovogz::gzread(gz, chunk, 333)) > 0) all.append(chunk, (size_t)n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(tovogz::gzclose(gz), 0);
    EXPECT_EQ(all, expected);

    std::string textOnly = dir.file("text.tovo");
    std::vector<std::string> textLines;
    for (const std::string& l : lines)
        if (l.find('\0') == std::string::npos) textLines.push_back(l);
    writeContainer(textOnly, textLines);
    // Without zero bytes, and with every line shorter than the buffer, each call of gzgets gives
    // back exactly one written line.
    EXPECT_EQ(readPieces(textOnly, 4096), textLines);
}

TEST(TovoGz, FailuresAreReported)
{
    TempDir dir;
    EXPECT_EQ(tovogz::gzopen(dir.file("no/such/folder.tovo").c_str(), "wb"), nullptr);
    EXPECT_EQ(tovogz::gzopen(dir.file("x.tovo").c_str(), "a"), nullptr);
    EXPECT_EQ(tovogz::gzopen(dir.file("x.tovo").c_str(), "rw"), nullptr);

    // A device that refuses every write: the handle goes into its error state.
    tovogz::gzFile gz = tovogz::gzopen("/dev/full", "wb");
    ASSERT_NE(gz, nullptr);
    std::string noise;
    unsigned seed = 7;
    for (int i = 0; i < 200000; ++i) noise += (char)((seed = seed * 1103515245u + 12345u) >> 16);
    // Noise hardly compresses, so 200000 bytes cannot wait in buffers until the close; the write
    // has to reach the device, and fails, within this call.
    EXPECT_EQ(tovogz::gzwrite(gz, noise.data(), (unsigned)noise.size()), 0);
    EXPECT_EQ(tovogz::gzprintf(gz, "later\n"), 0);
    EXPECT_EQ(tovogz::gzclose(gz), -1);

    // The finished file cannot be reopened to store its length.
    std::string gone = dir.file("gone.tovo");
    gz = tovogz::gzopen(gone.c_str(), "wb");
    ASSERT_NE(gz, nullptr);
    tovogz::gzprintf(gz, "line\n");
    // Unlinking takes away only the name. The open handle can still write its data, and the close
    // fails when it looks for the file by its path.
    ASSERT_EQ(::unlink(gone.c_str()), 0);
    EXPECT_EQ(tovogz::gzclose(gz), -1);

    // Reads and writes on a handle of the other direction.
    std::string path = dir.file("dir.tovo");
    writeContainer(path, {"a\n"});
    gz = tovogz::gzopen(path.c_str(), "rb");
    ASSERT_NE(gz, nullptr);
    EXPECT_EQ(tovogz::gzprintf(gz, "x\n"), 0);
    EXPECT_EQ(tovogz::gzwrite(gz, "x\n", 2), 0);
    // A call of the wrong direction writes nothing and returns 0, but leaves the handle without an
    // error, so the close succeeds.
    EXPECT_EQ(tovogz::gzclose(gz), 0);
}
