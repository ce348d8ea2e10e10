#pragma once
// Where a table section goes, line by line: the compressed container of a data file
// (files/TovoGz.h), or whatever else a caller writes sections into. The container that
// writeToFile and TovoResultSet::dumpToFile take as void* is a TovoLineWriter: the data file's
// container derives from this class alone, so its pointer is its line writer, and the result
// sets write data files without knowing their format.
#include <cstddef>

class TovoLineWriter {
public:
    virtual ~TovoLineWriter() = default;
    // Writes the length bytes of one line, its line feed included, whole. True on failure.
    [[nodiscard]] virtual bool writeLine(const char* text, size_t length) = 0;
};
