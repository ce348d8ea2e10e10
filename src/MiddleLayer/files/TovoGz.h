#pragma once
// The compressed data container of the data files: a 26-byte prefix of our own (the file
// length, then "KAVLOM_COMPRESSED_FILE") before one gzip member. The operations keep
// zlib's names and results inside a namespace of their own. A container is the line writer
// (db/TovoLineWriter.h) that a control's writeToFile takes as void*.
#include <cstddef>

namespace tovogz {

struct Container;
using gzFile = Container*;

// "wb" creates the file and writes the prefix and gzip header; "rb" opens it after
// checking the length field against the file size. Null on any failure.
gzFile gzopen(const char* path, const char* mode);

// Reads up to and including the next line feed, or size - 1 bytes; always zero-ended.
// Null when nothing could be read.
char* gzgets(gzFile file, char* buffer, int size);

// Formats into 4096 bytes and writes the text when it is 1 to 4095 bytes long; else
// writes nothing and gives 0.
int gzprintf(gzFile file, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Writes len bytes of any length; the number written, 0 on failure.
int gzwrite(gzFile file, const void* data, unsigned len);

// Reads up to len uncompressed bytes; the number read, 0 at the end, -1 on error.
int gzread(gzFile file, void* data, unsigned len);

// Closes; a file written gets its total length stored at offset 0.
// 0, or -1 when closing or an earlier write failed, or the stream's negative error code.
int gzclose(gzFile file);

} // namespace tovogz
