#pragma once
// Reader of Windows-style settings files: [sections] of key=value lines.
// Sections and keys are found without regard to case; CRLF line ends are accepted.
#include <map>
#include <string>

namespace platform {

class IniFile {
public:
    // Reads the file; false when it cannot be read (every key then answers its default).
    [[nodiscard]] bool load(const std::string& path);

    // The value of key in section, or def when either is missing. A value is cut to
    // size - 1 bytes, as a reader with a buffer of that size would cut it.
    std::string readString(const std::string& section, const std::string& key,
                           const std::string& def, size_t size) const;
    // The same into a caller buffer of size bytes, always zero-ended.
    void readString(const std::string& section, const std::string& key, const char* def,
                    char* buffer, size_t size) const;
    int readInt(const std::string& section, const std::string& key, int def) const;
    bool has(const std::string& section, const std::string& key) const;

private:
    // section name -> key -> value, names in lower case
    std::map<std::string, std::map<std::string, std::string>> sections_;
};

} // namespace platform
