// The fuzz target of the data-file reader: the container and the import stream over any bytes.
// The first byte chooses what the rest is: even, a whole file as it lies on disk (the
// container's prefix and gzip member included); odd, the content, which is first written into a
// proper container. Every line is then read as the import reads it, with the checks of tags,
// numbers, words and column names.
#include "db/TovoTableCatalogue.h"
#include "files/TovoGz.h"
#include "files/TovoImportStream.h"

#include <unistd.h>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const std::string& path = scratchPath();
    const char* rest = reinterpret_cast<const char*>(data + 1);
    if (data[0] % 2 == 0) {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return 0;
        std::fwrite(rest, 1, size - 1, f);
        std::fclose(f);
    } else {
        tovogz::gzFile f = tovogz::gzopen(path.c_str(), "wb");
        if (!f) return 0;
        tovogz::gzwrite(f, rest, unsigned(size - 1));
        tovogz::gzclose(f);
    }
    TovoImportStream stream;
    if (!stream.open(path.c_str())) return 0;
    int table = 0;
    bool columns = false;
    for (;;) {
        TovoImportStream::LineKind kind = stream.next();
        if (kind == TovoImportStream::LINE_END || kind == TovoImportStream::LINE_BAD) break;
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
        }
    }
    return 0;
}
