#pragma once
// The compressed data container of the data files: a 26-byte prefix of our own (the file
// length, then "KAVLOM_COMPRESSED_FILE") before one gzip member. The operations keep
// zlib's names and results inside a namespace of their own. A container is the line writer
// (db/TovoLineWriter.h) that a control's writeToFile takes as void*.
#include <cstddef>
#include <string>

namespace tovogz {

struct Container;
using gzFile = Container*;

// "wb" creates the file (mode 0600) and writes the prefix and gzip header; "rb" opens a
// regular file after checking the length field against the file size, then reads the whole
// content once and checks every member (its header, its compressed data, the CRC and length
// of its trailer, and that the file ends after the last member or holds a further one), so
// that nothing of a damaged container is ever handed out: its first read fails, and gzerror
// names the damage. Null when the file cannot be created or opened or its length is wrong.
gzFile gzopen(const char* path, const char* mode);

// Back to the start of the content of a file opened for reading; 0, or -1 (nothing changed)
// when the handle is damaged or the file cannot be positioned.
int gzrewind(gzFile file);

// What went wrong ("" when nothing did); errnum gets the code that gzclose will give.
const char* gzerror(gzFile file, int* errnum);

// Reads up to and including the next line feed, or size - 1 bytes; always zero-ended.
// Null when nothing could be read (at the end of the content, or on damage).
char* gzgets(gzFile file, char* buffer, int size);

// Formats into 4096 bytes and writes the text when it is 1 to 4095 bytes long; else
// writes nothing and gives 0.
int gzprintf(gzFile file, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Writes len bytes of any length; the number written, 0 on failure.
int gzwrite(gzFile file, const void* data, unsigned len);

// Reads up to len uncompressed bytes; the number read, 0 at the end, -1 on error. A file
// changed on disk after its check still fails at the fault it meets (gzclose tells).
int gzread(gzFile file, void* data, unsigned len);

// Closes; a file written gets its total length stored at offset 0.
// 0, or -1 when closing or an earlier write failed, or the stream's negative error code.
int gzclose(gzFile file);
// The same; reason gets what went wrong, with the system's reason for a failed write ("" when
// nothing did).
int gzclose(gzFile file, std::string* reason);

} // namespace tovogz
