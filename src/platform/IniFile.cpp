/*
 * Parses a settings file once into a map of sections and answers lookups from that map. load()
 * stores section and key names in lower case and the lookups pass theirs through the same lower(),
 * so both sides must change together. Values stay text; readInt() converts at each call.
 */
#include "platform/IniFile.h"

#include "platform/InstallRoot.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace platform {

namespace {

std::string lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

std::string trim(const std::string& s)
{
    // The '\r' in the set takes off what getline leaves of a CRLF line end.
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

} // namespace

bool IniFile::load(const std::string& path)
{
    // Cleared before the read, so a failed load leaves no values of an earlier file.
    sections_.clear();
    // A settings file is small: one that is larger is no settings file.
    constexpr size_t MAX_SIZE = 1 << 20;
    std::string text;
    if (!readRegularFile(path, text, MAX_SIZE)) return false;
    std::istringstream in(text);
    std::string line, section;
    while (std::getline(in, line)) {
        std::string t = trim(line);
        if (t.empty() || t[0] == ';' || t[0] == '#') continue;
        if (t[0] == '[') {
            size_t close = t.find(']');
            // "[Main] x" has its ']' at 5, so the 4 characters from 1 give "main"; without a ']'
            // the rest of the line is the name.
            section = lower(trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
            continue;
        }
        // Only the first '=' splits: "a=b=c" gives key "a" and value "b=c".
        size_t eq = t.find('=');
        if (eq == std::string::npos) continue;
        std::string key = lower(trim(t.substr(0, eq)));
        std::string value = trim(t.substr(eq + 1));
        // A value in matching quotes loses them, as the Windows reader does.
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        // Lines before the first header land under the empty section name; a repeated header goes
        // on filling the same map.
        auto& keys = sections_[section];
        if (!key.empty() && !keys.count(key)) keys[key] = value;   // the first occurrence holds
    }
    return true;
}

bool IniFile::has(const std::string& section, const std::string& key) const
{
    auto s = sections_.find(lower(section));
    return s != sections_.end() && s->second.count(lower(key));
}

std::string IniFile::readString(const std::string& section, const std::string& key,
                                const std::string& def, size_t size) const
{
    std::string v = def;
    auto s = sections_.find(lower(section));
    if (s != sections_.end()) {
        auto k = s->second.find(lower(key));
        if (k != s->second.end()) v = k->second;
    }
    if (size == 0) return "";
    // size counts the ending zero: size 5 keeps 4 bytes, of a default as well.
    if (v.size() > size - 1) v.resize(size - 1);
    return v;
}

void IniFile::readString(const std::string& section, const std::string& key, const char* def,
                         char* buffer, size_t size) const
{
    if (!buffer || size == 0) return;
    std::string v = readString(section, key, def ? def : "", size);
    std::memcpy(buffer, v.data(), v.size());
    buffer[v.size()] = 0;
}

int IniFile::readInt(const std::string& section, const std::string& key, int def) const
{
    if (!has(section, key)) return def;
    std::string v = readString(section, key, "", 64);
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    // "12 km" gives 12; when no number could be read, end stays at the start and def is returned.
    return end == v.c_str() ? def : int(n);
}

} // namespace platform
