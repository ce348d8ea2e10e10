#pragma once
// A data file's container as zlib's own gzip decoder reads it, to hold the container reader
// against: the fuzz target of the reader and the tests that damage files on purpose use it.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace containerref {

constexpr size_t PREFIX = 26;

// Whether the file's length field matches its size (else the container is not opened at all).
inline bool lengthMatches(const std::string& file)
{
    if (file.size() < PREFIX) return false;
    uint32_t field = 0;
    for (int i = 3; i >= 0; --i) field = (field << 8) | (unsigned char)file[size_t(i)];
    return field == file.size();
}

// The content of the members after the prefix; false when the decoder finds one damaged (its
// header, data, CRC or length), cut short, or bytes after the last. A file without the gzip
// magic after the prefix is its content, plainly. The length field is not looked at.
inline bool content(const std::string& file, std::string& text)
{
    text.clear();
    const std::string body = file.size() > PREFIX ? file.substr(PREFIX) : "";
    auto magicAt = [&](size_t pos) {
        return body.size() - pos >= 2 && (unsigned char)body[pos] == 0x1F && (unsigned char)body[pos + 1] == 0x8B;
    };
    if (!magicAt(0)) {
        text = body;
        return true;
    }
    for (size_t pos = 0; pos < body.size();) {
        if (!magicAt(pos)) return false;
        z_stream z{};
        if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) std::abort();
        z.next_in = (Bytef*)body.data() + pos;
        z.avail_in = uInt(body.size() - pos);
        int rc;
        do {
            unsigned char out[16384];
            z.next_out = out;
            z.avail_out = sizeof out;
            rc = inflate(&z, Z_NO_FLUSH);
            text.append((const char*)out, sizeof out - z.avail_out);
        } while (rc == Z_OK);
        pos = body.size() - z.avail_in;
        inflateEnd(&z);
        if (rc != Z_STREAM_END) return false;
    }
    return true;
}

// Whether the whole file is a container that reads back whole.
inline bool whole(const std::string& file)
{
    std::string text;
    return lengthMatches(file) && content(file, text);
}

} // namespace containerref
