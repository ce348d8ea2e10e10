/*
 * Builds a tag line as one string and writes it in a single call, and derives the temporary name
 * of an export.
 */
#include "files/TovoExportStream.h"

#include "files/TovoGz.h"

bool TovoExportStream::writeTag(void* container, const char* name, const std::vector<std::string>& fields)
{
    std::string line = std::string("\x1b") + name;
    for (const std::string& field : fields) line += '\t' + field;
    line += '\n';
    auto file = static_cast<tovogz::gzFile>(container);
    // A null container or a short write counts as failure.
    return !file || tovogz::gzwrite(file, line.data(), unsigned(line.size())) != int(line.size());
}

std::string TovoExportStream::temporaryName(const std::string& target)
{
    size_t slash = target.find_last_of('/');
    size_t dot = target.find_last_of('.');
    // A dot before the last slash belongs to a directory: "a.b/list" becomes "a.b/list.~$$".
    bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? target.substr(0, dot) : target) + ".~$$";
}
