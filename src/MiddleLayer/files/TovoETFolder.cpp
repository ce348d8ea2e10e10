/*
 * Works on files in a folder where other programs can change what a name stands for between two
 * calls. Whole files go through a temporary file and a rename, append and createNew open with
 * flags that do not follow a link, and remove and rename act on the name itself after an lstat
 * check. Anything found not to be a regular file ends in refuse, which logs it, tells the reporter
 * and sets the error.
 */
#include "files/TovoETFolder.h"

#include "db/TovoLog.h"
#include "db/TovoRecordControl.h"
#include "platform/InstallRoot.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

const char* kindText(unsigned type)
{
    if (S_ISLNK(type)) return "a link";
    if (S_ISDIR(type)) return "a folder";
    if (S_ISFIFO(type)) return "a pipe";
    if (S_ISSOCK(type)) return "a socket";
    // Block and character devices end up here, as does any type not tested above.
    return "a device";
}

bool writeAll(int fd, const std::string& text)
{
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        // write may take only part of the text, so the loop goes on from where it stopped. A
        // return of 0 counts as failure, which keeps the loop from spinning; an empty text
        // succeeds without a write.
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= size_t(n);
    }
    return true;
}

} // namespace

void TovoETFolder::refuse(const std::string& path, unsigned type, int& err)
{
    err = TOVO_ERR_ET_REFUSED;
    // Logging and the reporter may change errno, which callers still read as the cause of the
    // failure.
    const int saved = errno;
    logPrintf("Timing link: %s is %s, not a file: not followed, not used", path.c_str(), kindText(type));
    if (reporter_)
        reporter_("ERROR: " + platform::baseName(path) + " in the ET folder is " + kindText(type) +
                  "; not used, remove it");
    errno = saved;
}

bool TovoETFolder::refused(const std::string& path, int& err)
{
    struct stat st;
    // A name that cannot be looked at is not refused: the caller goes on, and its own system call
    // then makes the file or fails.
    if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return false;
    refuse(path, st.st_mode, err);
    return true;
}

bool TovoETFolder::present(const std::string& path)
{
    struct stat st;
    // Any failure of lstat reads as absent, not just a missing name.
    return ::lstat(path.c_str(), &st) == 0;
}

std::unique_ptr<TovoExportFile> TovoETFolder::replace(const std::string& path, int& err)
{
    err = 0;
    if (refused(path, err)) return nullptr;
    // The rename of the commit replaces the name itself: whatever stands there by then is
    // never opened.
    auto file = std::make_unique<TovoExportFile>(path, TovoExportFile::Access::Shared);
    if (file->isOpen()) return file;
    err = TOVO_ERR_FILE;
    errno = file->errorNumber();
    return nullptr;
}

bool TovoETFolder::writeWhole(const std::string& path, const std::string& text, int& err)
{
    std::unique_ptr<TovoExportFile> file = replace(path, err);
    if (!file) return true;
    // commit runs only after a complete write, so a failed write leaves the file at path as it
    // was.
    if (file->write(text) && file->commit()) return false;
    err = TOVO_ERR_FILE;
    return true;
}

bool TovoETFolder::append(const std::string& path, const std::string& text, int& err)
{
    err = 0;
    // O_NOFOLLOW refuses a link, O_NONBLOCK keeps a pipe from waiting; a new file is made
    // exclusively, so that nothing made in between is written through.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // Only a missing name leads to the second open. If another program makes the file in between,
    // O_EXCL fails and the append is reported as failed.
    if (fd < 0 && errno == ENOENT)
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        // refused sets err itself when the name holds something else, so the general error is only
        // for the remaining cases.
        if (!refused(path, err)) err = TOVO_ERR_FILE;
        return true;
    }
    struct stat st;
    // The check is made on the open descriptor, so it judges the very file that will be written,
    // whatever the name holds by now.
    const bool stated = ::fstat(fd, &st) == 0;
    if (!stated || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (stated) refuse(path, st.st_mode, err);
        else err = TOVO_ERR_FILE;
        return true;
    }
    bool ok = writeAll(fd, text);
    // close can report a write error that came late, and it stands first so that it also runs
    // after a failed write.
    ok = ::close(fd) == 0 && ok;
    if (!ok) err = TOVO_ERR_FILE;
    return !ok;
}

bool TovoETFolder::createNew(const std::string& path, const std::string& text, int& err)
{
    err = 0;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (!refused(path, err)) err = TOVO_ERR_FILE;
        return true;
    }
    bool ok = writeAll(fd, text);
    ok = ::close(fd) == 0 && ok;
    // From here on the file was made by this call but is incomplete. Left in place, it would make
    // the next createNew fail because the name exists.
    if (ok) return false;
    ::unlink(path.c_str());
    err = TOVO_ERR_FILE;
    return true;
}

FILE* TovoETFolder::openForReading(const std::string& path, int& err)
{
    err = 0;
    FILE* file = platform::openRegularFile(path, false);
    if (file) return file;
    const int why = errno;
    // These codes are taken to mean that the name holds something other than a regular file;
    // others, such as ENOENT, are plain file errors.
    if (why == ELOOP || why == EISDIR || why == EINVAL) {
        struct stat st;
        // If the name has vanished since the open, its kind is unknown and it is reported as a
        // link.
        refuse(path, ::lstat(path.c_str(), &st) == 0 ? st.st_mode : unsigned(S_IFLNK), err);
    } else {
        err = TOVO_ERR_FILE;
    }
    // lstat may have changed errno, so the cause of the failed open is put back.
    errno = why;
    return nullptr;
}

bool TovoETFolder::remove(const std::string& path, int& err)
{
    err = 0;
    if (refused(path, err)) return true;
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return false;
    err = TOVO_ERR_FILE;
    return true;
}

bool TovoETFolder::rename(const std::string& from, const std::string& to, int& err)
{
    err = 0;
    // A target that does not exist yet passes this check, since refused is false for a missing
    // name.
    if (refused(from, err) || refused(to, err)) return true;
    if (::rename(from.c_str(), to.c_str()) == 0) return false;
    err = TOVO_ERR_FILE;
    return true;
}

int TovoETFolder::removeLeftovers(const std::string& folder, const std::function<bool(const std::string& name)>& ours)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    // From here the stream owns fd: closedir closes it, so fd may be used until then and is not
    // closed separately.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return 0;
    }
    // Names are gathered first and removed afterwards, so the folder does not change under
    // readdir.
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const std::string final = TovoExportFile::finalNameOf(name);
        struct stat st;
        // Looked at as the name stands: a link is never followed.
        if (!final.empty() && ours(final) && ::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode))
            leftovers.push_back(name);
    }
    int removed = 0;
    // unlinkat removes the name itself, whatever came to stand there in between.
    for (const std::string& name : leftovers) {
        // A file that cannot be removed is neither counted nor logged, and the rest are still
        // tried.
        if (::unlinkat(fd, name.c_str(), 0) != 0) continue;
        ++removed;
        logPrintf("Timing link: removed %s/%s, left by a write that was cut off", folder.c_str(), name.c_str());
    }
    ::closedir(dir);
    return removed;
}
