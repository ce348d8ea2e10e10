#pragma once
// The writing side of the export stream: its tag lines. A tag line is ESC, the tag name and
// each field after one TAB, ended by LF; the sections between them are the record controls'
// own dumps (TovoResultSet::dumpToFile).
#include <string>
#include <vector>

class TovoExportStream {
public:
    // Writes one tag line into an open container; true when it could not be written.
    [[nodiscard]] static bool writeTag(void* container, const char* name, const std::vector<std::string>& fields = {});
    // The name an export is written under until it is finished: the target with its
    // extension replaced by ".~$$" (appended when it has none).
    static std::string temporaryName(const std::string& target);
};
