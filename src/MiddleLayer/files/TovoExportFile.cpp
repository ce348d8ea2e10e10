/*
 * Collects output in a mkstemp file beside the target and renames it into place at commit. A
 * failed write is remembered in failed_, so later writes are refused and commit discards the file.
 * file_ is non-null only while the file is open, which tells the destructor whether anything is
 * left to clean up.
 */
#include "files/TovoExportFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// mkstemp puts six of these in place of the X's.
constexpr char SUFFIX[] = ".XXXXXX";
// 7: the dot and six characters, without the zero byte.
constexpr size_t SUFFIX_LENGTH = sizeof SUFFIX - 1;

bool letterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

} // namespace

std::string TovoExportFile::finalNameOf(const std::string& name)
{
    // In "a.txt.x1Y2z3" the dot at index 5 starts the suffix, so "a.txt" is returned; a bare
    // suffix gives "".
    if (name.size() <= SUFFIX_LENGTH || name[name.size() - SUFFIX_LENGTH] != '.') return std::string();
    for (size_t i = name.size() - SUFFIX_LENGTH + 1; i < name.size(); ++i)
        if (!letterOrDigit(name[i])) return std::string();
    return name.substr(0, name.size() - SUFFIX_LENGTH);
}

TovoExportFile::TovoExportFile(const std::string& path, Access access) : path_(path)
{
    std::vector<char> name(path.begin(), path.end());
    name.insert(name.end(), SUFFIX, SUFFIX + sizeof SUFFIX);   // with its zero byte
    int fd = ::mkstemp(name.data());
    if (fd < 0) return;
    // mkstemp makes the file private; a file for a peer gets the mode a plain create would give.
    if (access == Access::Shared) {
        // umask can be read only by setting it, so it is put back at once. A mask of 022 gives
        // 0644.
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    temp_ = name.data();
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        ::close(fd);
        ::unlink(temp_.c_str());
    }
}

TovoExportFile::~TovoExportFile()
{
    if (!file_) return;
    std::fclose(file_);
    ::unlink(temp_.c_str());
}

bool TovoExportFile::write(const std::string& text)
{
    if (!file_ || failed_) return false;
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failed_ = true;
    return !failed_;
}

bool TovoExportFile::commit()
{
    if (!file_) return false;
    // fclose flushes the buffer, so a full disk may show only here.
    bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    bool ok = closed && !failed_;
    if (ok && std::rename(temp_.c_str(), path_.c_str()) == 0) return true;
    ::unlink(temp_.c_str());
    return false;
}
