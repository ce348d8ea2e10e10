// The fuzz target of the data-file reader: the container and the import stream over any bytes.
// The first byte chooses what the rest is: even, a whole file as it lies on disk (the
// container's prefix and gzip member included); odd, the content, which is first written into a
// proper container; odd with bit 2 set, the content after two more bytes, written into a proper
// container in which those two bytes then flip one bit after the prefix. Every line is then
// read as the import reads it, with the checks of tags, numbers, words and column names.
//
// Besides not crashing, the reader must agree with zlib's own gzip decoder on every file: a
// container that the decoder finds damaged (a member's header, data, CRC or length, a member cut
// short, bytes after the last member) is refused, and nothing of it is handed out; one that it
// reads whole is read whole, to the same content. A disagreement aborts.
#include "ContainerReference.h"
#include "db/TovoTableCatalogue.h"
#include "files/TovoGz.h"
#include "files/TovoImportStream.h"

#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const std::string& scratchPath()
{
    static std::string path = [] {
        char name[] = "/tmp/tovo-fuzz-XXXXXX";
        int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        std::atexit([] { unlink(scratchPath().c_str()); });
        return std::string(name);
    }();
    return path;
}

std::string readBytes(const std::string& path)
{
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char chunk[4096];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
        std::fclose(f);
    }
    return bytes;
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

void check(bool holds)
{
    if (!holds) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const std::string& path = scratchPath();
    const char* rest = reinterpret_cast<const char*>(data + 1);
    if (data[0] % 2 == 0) {
        writeBytes(path, std::string(rest, size - 1));
    } else {
        bool flip = (data[0] & 4) && size >= 3;
        size_t skip = flip ? 3 : 1;
        tovogz::gzFile f = tovogz::gzopen(path.c_str(), "wb");
        if (!f) return 0;
        tovogz::gzwrite(f, data + skip, unsigned(size - skip));
        if (tovogz::gzclose(f) != 0) return 0;
        if (flip) {
            std::string bytes = readBytes(path);
            const size_t at = containerref::PREFIX;
            size_t bit = ((size_t(data[1]) << 8) | data[2]) % (8 * (bytes.size() - at));
            bytes[at + bit / 8] = char(bytes[at + bit / 8] ^ (1 << (bit % 8)));
            writeBytes(path, bytes);
        }
    }
    const std::string file = readBytes(path);
    std::string expected;
    const bool opens = containerref::lengthMatches(file);
    const bool whole = opens && containerref::content(file, expected);

    // The container alone.
    tovogz::gzFile container = tovogz::gzopen(path.c_str(), "rb");
    check((container != nullptr) == opens);
    if (container) {
        std::string got;
        char chunk[4096];
        int n;
        while ((n = tovogz::gzread(container, chunk, sizeof chunk)) > 0) got.append(chunk, size_t(n));
        int errnum = 0;
        const bool named = *tovogz::gzerror(container, &errnum) != 0;
        const int closed = tovogz::gzclose(container);
        // A refusal is told by the read itself, and again by the close.
        const bool accepted = n == 0;
        check(accepted == whole && (closed == 0) == accepted);
        check(accepted ? got == expected : got.empty() && named && errnum != Z_OK);
    }

    // The import stream over it.
    TovoImportStream stream;
    if (!stream.open(path.c_str())) return 0;
    int table = 0;
    bool columns = false;
    for (;;) {
        TovoImportStream::LineKind kind = stream.next();
        if (kind == TovoImportStream::LINE_BAD) return 0;
        if (kind == TovoImportStream::LINE_END) break;
        if (kind == TovoImportStream::LINE_TAG) {
            columns = false;
            if (stream.tag() != TAG_TABLE) continue;
            const std::string& id = stream.field(0);
            long long value = TovoImportStream::numberValue(id);
            if (!TovoImportStream::isExchangeTable(value)) continue;
            table = int(value);
            TovoImportStream::tableWordsValid(table, stream.field(1), stream.field(2));
            TovoImportStream::isRinkWord(stream.field(1));
            columns = true;
        } else if (columns) {
            std::string list, bad;
            TovoImportStream::columnList(table, stream.text(), list, bad);
            columns = false;
        } else {
            bool continues = false;
            check(TovoImportStream::rowFields(stream.data(), stream.size(), continues) >= 1);
        }
    }
    // Read to its end, the stream is clean exactly when the container is whole.
    const bool clean = !stream.damaged() && stream.finish();
    check((clean && stream.close() == 0) == whole);
    return 0;
}
