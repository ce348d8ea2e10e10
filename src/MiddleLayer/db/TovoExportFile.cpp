#include "db/TovoExportFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The mark of a temporary file: "." before the final name (hidden from a folder's usual
// listing) and a word of the library's own after it, then mkstemp's six letters or digits in
// place of the X's. No copy that a user makes of a file ("TOVOINFO.DAT.backup") has it.
constexpr char PREFIX[] = ".";
constexpr size_t PREFIX_LENGTH = sizeof PREFIX - 1;
constexpr char SUFFIX[] = ".tovo-unfinished.XXXXXX";
constexpr size_t SUFFIX_LENGTH = sizeof SUFFIX - 1;
constexpr size_t RANDOM_LENGTH = 6;

bool letterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

} // namespace

std::string TovoExportFile::temporaryPattern(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, base) + PREFIX + path.substr(base) + SUFFIX;
}

std::string TovoExportFile::finalNameOf(const std::string& name)
{
    if (name.size() <= PREFIX_LENGTH + SUFFIX_LENGTH || name.compare(0, PREFIX_LENGTH, PREFIX) != 0) return std::string();
    const size_t mark = name.size() - SUFFIX_LENGTH;
    if (name.compare(mark, SUFFIX_LENGTH - RANDOM_LENGTH, SUFFIX, SUFFIX_LENGTH - RANDOM_LENGTH) != 0)
        return std::string();
    for (size_t i = name.size() - RANDOM_LENGTH; i < name.size(); ++i)
        if (!letterOrDigit(name[i])) return std::string();
    const std::string final = name.substr(PREFIX_LENGTH, mark - PREFIX_LENGTH);
    return final.find('/') == std::string::npos ? final : std::string();
}

TovoExportFile::TovoExportFile(const std::string& path, Access access) : path_(path)
{
    // A device or a pipe of that name (a printer, the output of a program) is written as it
    // is: it has no contents to keep, and its node must not be replaced by a file.
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        openInPlace(S_ISDIR(st.st_mode));
        return;
    }
    const std::string pattern = temporaryPattern(path);
    std::vector<char> name(pattern.c_str(), pattern.c_str() + pattern.size() + 1);   // with its zero byte
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        failed();
        return;
    }
    // mkstemp makes the file private; a file for a peer gets the mode a plain create would give.
    if (access == Access::Shared) {
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    temp_ = name.data();
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        failed();
        ::close(fd);
        ::unlink(temp_.c_str());
    }
}

void TovoExportFile::openInPlace(bool folder)
{
    errno = EISDIR;
    int fd = folder ? -1 : ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) file_ = ::fdopen(fd, "wb");
    if (file_) return;
    failed();
    if (fd >= 0) ::close(fd);
}

TovoExportFile::~TovoExportFile()
{
    if (!file_) return;
    std::fclose(file_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

void TovoExportFile::failed()
{
    if (errorNumber_ == 0) errorNumber_ = errno ? errno : EIO;
    failed_ = true;
}

std::string TovoExportFile::reason() const
{
    return errorNumber_ ? std::strerror(errorNumber_) : "";
}

bool TovoExportFile::write(const std::string& text) { return write(text.data(), text.size()); }

bool TovoExportFile::write(const char* data, size_t size)
{
    if (!file_ || failed_) return false;
    if (size > 0 && std::fwrite(data, 1, size, file_) != size) failed();
    return !failed_;
}

bool TovoExportFile::commit()
{
    if (!file_) return false;
    // What stdio still holds reaches the disk here: the reason of a full disk shows at the close.
    bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!closed) failed();
    if (temp_.empty()) return !failed_;   // written in place
    if (!failed_ && std::rename(temp_.c_str(), path_.c_str()) == 0) return true;
    if (!failed_) failed();
    ::unlink(temp_.c_str());
    return false;
}
