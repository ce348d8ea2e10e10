#include "files/TovoGz.h"

#include "db/TovoLineWriter.h"
#include "platform/InstallRoot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

// The container speaks to zlib through deflate, inflate and crc32 directly: the gzip
// header we write is fixed (operating system byte 0B), and reading has to start after
// our own prefix, which zlib's file functions cannot do on their own.

namespace tovogz {

namespace {

constexpr char PREFIX_TEXT[] = "XXXXKAVLOM_COMPRESSED_FILE";
constexpr size_t PREFIX_SIZE = 26;
constexpr unsigned char GZIP_HEADER[10] = {0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0B};
constexpr size_t BUFFER_SIZE = 16384;
constexpr int PRINTF_BUFFER = 4096;

// Flag bits of the gzip header.
constexpr int FLAG_HCRC = 0x02;
constexpr int FLAG_EXTRA = 0x04;
constexpr int FLAG_NAME = 0x08;
constexpr int FLAG_COMMENT = 0x10;
constexpr int FLAG_RESERVED = 0xE0;

void putLittle32(unsigned char* p, uint32_t v)
{
    p[0] = (unsigned char)(v & 0xFF);
    p[1] = (unsigned char)((v >> 8) & 0xFF);
    p[2] = (unsigned char)((v >> 16) & 0xFF);
    p[3] = (unsigned char)((v >> 24) & 0xFF);
}

uint32_t getLittle32(const unsigned char* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

} // namespace

// The container is the line writer of the table sections that the result sets dump into it
// (db/TovoLineWriter.h); its only base, so a container pointer handed on as void* is that.
struct Container final : TovoLineWriter {
    bool writeLine(const char* text, size_t len) override
    {
        return len > 0x7FFFFFFFu || write(text, len) != int(len);
    }

    bool writing = false;
    std::string path;          // closing a written file reopens it by this path
    FILE* file = nullptr;
    z_stream stream{};
    bool streamReady = false;
    std::vector<unsigned char> buffer;   // compressed side: output when writing, input when reading
    uLong crc = 0;
    uLong length = 0;
    int error = Z_OK;          // Z_ERRNO after a failed write or read, Z_DATA_ERROR for damaged data
    std::string message;       // what the fault was

    // Reading.
    size_t inHave = 0;         // compressed bytes in buffer, from inPos
    size_t inPos = 0;
    bool inputEnded = false;   // the file gives no more bytes
    bool transparent = false;  // no gzip magic at offset 26: the bytes are the content
    bool ended = false;        // the content is at its end (after the last member)
    std::vector<unsigned char> out;      // uncompressed bytes not yet handed out, from outPos
    size_t outPos = 0;

    ~Container()
    {
        if (streamReady) {
            if (writing)
                deflateEnd(&stream);
            else
                inflateEnd(&stream);
        }
        if (file) std::fclose(file);
    }

    // Notes the first fault; what follows it is never handed out.
    void fail(int code, const char* text)
    {
        if (error != Z_OK) return;
        error = code;
        message = text;
    }
    // A failed system call: the fault with the system's reason.
    void failSystem(const char* text)
    {
        int reason = errno;
        fail(Z_ERRNO, (std::string(text) + ": " + std::strerror(reason)).c_str());
    }

    // ---- writing ----

    bool flushOutput()
    {
        size_t have = BUFFER_SIZE - stream.avail_out;
        if (have > 0 && std::fwrite(buffer.data(), 1, have, file) != have) {
            failSystem("write error");
            return false;
        }
        stream.next_out = buffer.data();
        stream.avail_out = BUFFER_SIZE;
        return true;
    }

    bool deflateInput(const unsigned char* data, size_t len, int flush)
    {
        stream.next_in = const_cast<unsigned char*>(data);
        stream.avail_in = (uInt)len;
        for (;;) {
            int rc = deflate(&stream, flush);
            if (rc == Z_STREAM_ERROR || (flush == Z_FINISH && rc != Z_OK && rc != Z_STREAM_END)) {
                fail(Z_STREAM_ERROR, "compression failed");
                return false;
            }
            if (stream.avail_out == 0 || (flush == Z_FINISH && rc == Z_STREAM_END)) {
                if (!flushOutput()) return false;
            }
            if (flush == Z_FINISH) {
                if (rc == Z_STREAM_END) return true;
            } else if (stream.avail_in == 0 && stream.avail_out != 0) {
                return true;
            }
        }
    }

    int write(const void* data, size_t len)
    {
        if (!writing || error != Z_OK) return 0;
        if (len == 0) return 0;
        const unsigned char* p = static_cast<const unsigned char*>(data);
        size_t left = len;
        while (left > 0) {
            // avail_in is 32 bits wide; feed long texts in slices.
            size_t piece = left > (1u << 30) ? (1u << 30) : left;
            if (!deflateInput(p, piece, Z_NO_FLUSH)) return 0;
            crc = crc32(crc, p, (uInt)piece);
            length += (uLong)piece;
            p += piece;
            left -= piece;
        }
        return (int)len;
    }

    // Finishes the member and closes the file; -1 when this or an earlier step failed.
    int finishWriting()
    {
        bool ok = error == Z_OK;
        if (ok) ok = deflateInput(nullptr, 0, Z_FINISH);
        if (ok) {
            unsigned char trailer[8];
            putLittle32(trailer, (uint32_t)(crc & 0xFFFFFFFFu));
            putLittle32(trailer + 4, (uint32_t)(length & 0xFFFFFFFFu));
            ok = std::fwrite(trailer, 1, sizeof trailer, file) == sizeof trailer;
            if (!ok) failSystem("write error");
        }
        deflateEnd(&stream);
        streamReady = false;
        // What the buffer still holds reaches the disk here.
        if (std::fclose(file) != 0) {
            failSystem("write error");
            ok = false;
        }
        file = nullptr;
        if (!storeLength()) {
            failSystem("cannot store the file length");
            ok = false;
        }
        return ok ? 0 : -1;
    }

    // Reopens the closed file and writes its size into the first four bytes. A file that
    // cannot be reopened, or that outgrew the 32-bit field, keeps "XXXX" and is refused
    // when read.
    bool storeLength()
    {
        FILE* f = std::fopen(path.c_str(), "r+b");
        if (!f) return false;
        bool ok = std::fseek(f, 0, SEEK_END) == 0;
        long size = ok ? std::ftell(f) : -1;
        ok = ok && size >= 0 && size < 0x80000000L && std::fseek(f, 0, SEEK_SET) == 0;
        if (ok) {
            unsigned char field[4];
            putLittle32(field, (uint32_t)size);
            ok = std::fwrite(field, 1, 4, f) == 4;
        }
        if (std::fclose(f) != 0) ok = false;
        return ok;
    }

    // ---- reading ----

    // Makes at least n (at most BUFFER_SIZE) compressed bytes available, fewer only at
    // the end of the file; false when none are left.
    bool fillInput(size_t n = 1)
    {
        if (inHave < n && !inputEnded) {
            std::memmove(buffer.data(), buffer.data() + inPos, inHave);
            inPos = 0;
            while (inHave < n && !inputEnded) {
                size_t got = std::fread(buffer.data() + inHave, 1, BUFFER_SIZE - inHave, file);
                inHave += got;
                if (got == 0) {
                    inputEnded = true;
                    if (std::ferror(file)) fail(Z_ERRNO, "read error");
                }
            }
        }
        return inHave > 0;
    }

    // One byte of the raw file, -1 at its end.
    int nextByte()
    {
        if (!fillInput()) return -1;
        --inHave;
        return buffer[inPos++];
    }

    // Looks for a gzip member at the current position and reads its header. The first time,
    // a missing magic makes the rest of the file the content itself; after a member, the file
    // must end or hold a further member.
    void startMember(bool first)
    {
        if (!fillInput(2)) {
            ended = true;
            return;
        }
        if (inHave < 2 || buffer[inPos] != 0x1F || buffer[inPos + 1] != 0x8B) {
            if (first)
                transparent = true;
            else
                fail(Z_DATA_ERROR, "bytes after the last member");
            return;
        }
        // The header's own CRC covers every byte before it.
        uLong headerCrc = crc32(0L, Z_NULL, 0);
        bool cut = false;
        auto byte = [&]() {
            int c = nextByte();
            if (c < 0) {
                cut = true;
                return 0;
            }
            unsigned char b = (unsigned char)c;
            headerCrc = crc32(headerCrc, &b, 1);
            return c;
        };
        byte();
        byte();
        int method = byte();
        int flags = byte();
        if (!cut && (method != Z_DEFLATED || (flags & FLAG_RESERVED))) {
            fail(Z_DATA_ERROR, "unknown gzip header");
            return;
        }
        for (int i = 0; i < 6 && !cut; ++i) byte();   // time, extra flags, operating system
        if ((flags & FLAG_EXTRA) && !cut) {
            int lo = byte(), hi = byte();
            for (int n = lo | (hi << 8); n > 0 && !cut; --n) byte();
        }
        if (flags & FLAG_NAME)
            while (!cut && byte() != 0) {}
        if (flags & FLAG_COMMENT)
            while (!cut && byte() != 0) {}
        if ((flags & FLAG_HCRC) && !cut) {
            uLong expected = headerCrc & 0xFFFFu;
            int lo = nextByte(), hi = nextByte();
            if (hi < 0)
                cut = true;
            else if ((uLong)(lo | (hi << 8)) != expected) {
                fail(Z_DATA_ERROR, "gzip header CRC mismatch");
                return;
            }
        }
        if (cut) {
            fail(Z_DATA_ERROR, "gzip header cut short");
            return;
        }
        inflateReset(&stream);
        crc = crc32(0L, Z_NULL, 0);
        length = 0;
    }

    // Checks the trailer of the member that just ended (CRC and length of its content) and
    // looks for a further one.
    void endMember()
    {
        unsigned char trailer[8];
        for (int i = 0; i < 8; ++i) {
            int c = nextByte();
            if (c < 0) {
                fail(Z_DATA_ERROR, "member trailer cut short");
                return;
            }
            trailer[i] = (unsigned char)c;
        }
        if (getLittle32(trailer) != (uint32_t)(crc & 0xFFFFFFFFu)) {
            fail(Z_DATA_ERROR, "CRC mismatch");
            return;
        }
        if (getLittle32(trailer + 4) != (uint32_t)(length & 0xFFFFFFFFu)) {
            fail(Z_DATA_ERROR, "length mismatch");
            return;
        }
        startMember(false);
    }

    // Produces more uncompressed bytes into out; false at the end of the content or on a
    // fault. The last bytes of a member come out only after its trailer has been checked.
    bool produce()
    {
        if (error != Z_OK || ended) return false;
        out.clear();
        outPos = 0;
        if (transparent) {
            if (!fillInput()) {
                ended = true;
                return false;
            }
            out.assign(buffer.begin() + (long)inPos, buffer.begin() + (long)(inPos + inHave));
            inHave = 0;
            return true;
        }
        out.resize(BUFFER_SIZE);
        for (;;) {
            if (!fillInput()) {
                fail(Z_DATA_ERROR, "compressed data cut short");
                out.clear();
                return false;
            }
            stream.next_in = buffer.data() + inPos;
            stream.avail_in = (uInt)inHave;
            stream.next_out = out.data();
            stream.avail_out = (uInt)out.size();
            int rc = inflate(&stream, Z_NO_FLUSH);
            size_t used = inHave - stream.avail_in;
            inPos += used;
            inHave -= used;
            size_t made = out.size() - stream.avail_out;
            crc = crc32(crc, out.data(), (uInt)made);
            length += (uLong)made;
            if (rc == Z_STREAM_END) {
                out.resize(made);
                endMember();
                if (error != Z_OK) {
                    out.clear();
                    return false;
                }
                if (made > 0) return true;
                if (ended) return false;
                out.resize(BUFFER_SIZE);
                continue;
            }
            if ((rc != Z_OK && rc != Z_BUF_ERROR) || (used == 0 && made == 0)) {
                fail(Z_DATA_ERROR, stream.msg ? stream.msg : "invalid compressed data");
                out.clear();
                return false;
            }
            if (made > 0) {
                out.resize(made);
                return true;
            }
        }
    }

    // Back to the first member, as just opened; false (the handle as it was) on a fault.
    bool restart()
    {
        if (writing || error != Z_OK) return false;
        if (std::fseek(file, (long)PREFIX_SIZE, SEEK_SET) != 0) {
            fail(Z_ERRNO, "seek error");
            return false;
        }
        inHave = inPos = 0;
        inputEnded = transparent = ended = false;
        out.clear();
        outPos = 0;
        startMember(true);
        return error == Z_OK;
    }

    // Reads the whole content once, checking every member, before any of it is handed out;
    // a fault stays on the handle, so that the first read fails.
    void verify()
    {
        if (transparent) return;   // plain content carries no checks
        while (produce()) {}
        restart();
    }

    size_t available() const { return out.size() - outPos; }
};

gzFile gzopen(const char* path, const char* mode)
{
    if (!path || !mode) return nullptr;
    bool reading = false, writing = false;
    for (const char* m = mode; *m; ++m) {
        if (*m == 'r')
            reading = true;
        else if (*m == 'w')
            writing = true;
        else if (*m != 'b')
            return nullptr;
    }
    if (reading == writing) return nullptr;

    auto* gz = new (std::nothrow) Container;
    if (!gz) return nullptr;
    gz->writing = writing;
    gz->path = path;
    gz->buffer.resize(BUFFER_SIZE);

    if (writing) {
        if (deflateInit2(&gz->stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            delete gz;
            return nullptr;
        }
        gz->streamReady = true;
        gz->stream.next_out = gz->buffer.data();
        gz->stream.avail_out = BUFFER_SIZE;
        gz->crc = crc32(0L, Z_NULL, 0);
        // A data file carries password hashes: its owner's alone, also when it was there before.
        int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        struct stat st;
        bool own = fd >= 0 && ::fstat(fd, &st) == 0 &&
                   (!S_ISREG(st.st_mode) || (st.st_mode & 07777) == 0600 || ::fchmod(fd, 0600) == 0);
        if (own) gz->file = ::fdopen(fd, "wb");
        if (fd >= 0 && !gz->file) ::close(fd);
        if (!gz->file || std::fwrite(PREFIX_TEXT, 1, PREFIX_SIZE, gz->file) != PREFIX_SIZE ||
            std::fwrite(GZIP_HEADER, 1, sizeof GZIP_HEADER, gz->file) != sizeof GZIP_HEADER) {
            delete gz;
            return nullptr;
        }
        return gz;
    }

    if (inflateInit2(&gz->stream, -MAX_WBITS) != Z_OK) {
        delete gz;
        return nullptr;
    }
    gz->streamReady = true;
    gz->file = platform::openRegularFile(path);
    if (!gz->file) {
        delete gz;
        return nullptr;
    }
    // A file whose length field is not its size was cut, extended or never closed.
    unsigned char prefix[PREFIX_SIZE];
    long size = -1;
    if (std::fseek(gz->file, 0, SEEK_END) == 0) size = std::ftell(gz->file);
    if (size < (long)PREFIX_SIZE || size > 0xFFFFFFFFL || std::fseek(gz->file, 0, SEEK_SET) != 0 ||
        std::fread(prefix, 1, PREFIX_SIZE, gz->file) != PREFIX_SIZE || getLittle32(prefix) != (uint32_t)size) {
        delete gz;
        return nullptr;
    }
    gz->startMember(true);
    gz->verify();
    return gz;
}

int gzrewind(gzFile file)
{
    return file && file->restart() ? 0 : -1;
}

const char* gzerror(gzFile file, int* errnum)
{
    if (errnum) *errnum = file ? file->error : Z_STREAM_ERROR;
    return file ? file->message.c_str() : "";
}

char* gzgets(gzFile file, char* buffer, int size)
{
    if (!file || file->writing || !buffer || size < 1) return nullptr;
    int got = 0;
    while (got < size - 1) {
        if (file->available() == 0 && !file->produce()) break;
        const unsigned char* start = file->out.data() + file->outPos;
        size_t take = file->available();
        if (take > (size_t)(size - 1 - got)) take = (size_t)(size - 1 - got);
        const void* eol = std::memchr(start, '\n', take);
        if (eol) take = (size_t)(static_cast<const unsigned char*>(eol) - start) + 1;
        std::memcpy(buffer + got, start, take);
        file->outPos += take;
        got += (int)take;
        if (eol) break;
    }
    buffer[got] = 0;
    return got > 0 ? buffer : nullptr;
}

int gzread(gzFile file, void* data, unsigned len)
{
    if (!file || file->writing || (!data && len > 0) || len > 0x7FFFFFFFu) return -1;
    unsigned got = 0;
    auto* dst = static_cast<unsigned char*>(data);
    while (got < len) {
        if (file->available() == 0 && !file->produce()) break;
        size_t take = file->available();
        if (take > len - got) take = len - got;
        std::memcpy(dst + got, file->out.data() + file->outPos, take);
        file->outPos += take;
        got += (unsigned)take;
    }
    if (got == 0 && file->error != Z_OK) return -1;
    return (int)got;
}

int gzwrite(gzFile file, const void* data, unsigned len)
{
    if (!file || (!data && len > 0) || len > 0x7FFFFFFFu) return 0;
    return file->write(data, len);
}

int gzprintf(gzFile file, const char* format, ...)
{
    if (!file || !format || !file->writing || file->error != Z_OK) return 0;
    char text[PRINTF_BUFFER];
    va_list args;
    va_start(args, format);
    int len = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // A text that does not fit is dropped whole rather than cut; long lines go through gzwrite.
    if (len <= 0 || len >= PRINTF_BUFFER) return 0;
    return file->write(text, (size_t)len);
}

int gzclose(gzFile file, std::string* reason)
{
    if (!file) return Z_STREAM_ERROR;
    int rc;
    if (file->writing) {
        rc = file->finishWriting();
    } else {
        rc = file->error == Z_ERRNO ? -1 : file->error;
        if (std::fclose(file->file) != 0) rc = -1;
        file->file = nullptr;
    }
    if (reason) *reason = file->message;
    delete file;
    return rc;
}

int gzclose(gzFile file)
{
    return gzclose(file, nullptr);
}

} // namespace tovogz
