/*
 * Finds the installation's folders, maps Windows paths onto them, and opens, reads and creates
 * files and folders for the callers. The path functions build on each other: the root comes from
 * the environment or from the program's own location, rootPath() joins onto it, and
 * mapWindowsPath() picks between that root and the temporary folder. Only the temporary folder is
 * remembered; the root is worked out again at each call. Whole-file reads go through
 * openRegularFile(), which decides what counts as a file.
 */
#include "platform/InstallRoot.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <mutex>

namespace platform {

namespace {

std::string withoutTrailingSlash(std::string s)
{
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

bool startsWithNoCase(const std::string& s, const char* prefix)
{
    size_t n = std::char_traits<char>::length(prefix);
    return s.size() >= n && strncasecmp(s.c_str(), prefix, n) == 0;
}

std::string slashes(std::string s)
{
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

// "C:\Kavlom" or "C:\Kavlom\..." (the rest after the prefix); npos when path is not below it.
size_t belowPrefix(const std::string& path, const char* prefix)
{
    size_t n = std::char_traits<char>::length(prefix);
    if (!startsWithNoCase(path, prefix)) return std::string::npos;
    if (path.size() == n) return n;
    // The character after the prefix must be a separator: "C:\Kavlom\Db" gives 10, where "Db"
    // starts, while "C:\Kavlom2" is a different folder and gives npos.
    if (path[n] == '\\' || path[n] == '/') return n + 1;
    return std::string::npos;
}

} // namespace

std::string programDirectory()
{
    char buf[4096];
    // readlink writes no ending zero, so one byte of the buffer is held back for it.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = 0;
    return dirName(buf);
}

std::string installRoot()
{
    const char* env = std::getenv("KAVLOM_ROOT");
    if (env && *env) return withoutTrailingSlash(env);
    // Two steps up from the program file: /opt/k/bin/prog has the folder /opt/k/bin and so the
    // root /opt/k.
    return dirName(programDirectory());
}

std::string binDirectory() { return installRoot() + "/bin"; }

std::string rootPath(const std::string& relative)
{
    // Leading separators go, so "\logs\a.txt" and "logs/a.txt" give the same path below the root.
    std::string rel = slashes(relative);
    while (!rel.empty() && rel[0] == '/') rel.erase(0, 1);
    return rel.empty() ? installRoot() : installRoot() + "/" + rel;
}

std::string mapWindowsPath(const std::string& path)
{
    size_t rest = belowPrefix(path, "C:\\Kavlom");
    if (rest == std::string::npos) rest = belowPrefix(path, "C:/Kavlom");
    if (rest != std::string::npos) return rootPath(path.substr(rest));
    rest = belowPrefix(path, "C:\\Temp");
    if (rest == std::string::npos) rest = belowPrefix(path, "C:/Temp");
    if (rest != std::string::npos) {
        std::string tail = slashes(path.substr(rest));
        return tail.empty() ? privateTempDir() : privateTempDir() + "/" + tail;
    }
    return slashes(path);
}

std::string findFileNoCase(const std::string& dir, const std::string& name)
{
    struct stat st;
    if (::stat((dir + "/" + name).c_str(), &st) == 0) return name;
    std::string found;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (strcasecmp(e->d_name, name.c_str()) == 0) {
                // Copied before closedir, since the entry belongs to the directory stream. If
                // several names differ only in case, the first one the directory lists is taken.
                found = e->d_name;
                break;
            }
        }
        closedir(d);
    }
    return found;
}

std::string resolveNoCase(const std::string& dir, const std::string& name)
{
    std::string found = findFileNoCase(dir, name);
    return dir + "/" + (found.empty() ? name : found);
}

std::string privateTempDir()
{
    static std::string dir;
    static std::once_flag once;
    // Threads that arrive during the first call wait here, so all get the same folder.
    std::call_once(once, [] {
        const char* base = std::getenv("TMPDIR");
        std::string templ = std::string(base && *base ? base : "/tmp") + "/tovo.XXXXXX";
        if (char* made = mkdtemp(templ.data())) {
            dir = made;
            // Registered only for a folder made here; the fallback below is the shared base folder
            // and must not be removed at exit.
            std::atexit([] {
                std::error_code ec;
                std::filesystem::remove_all(dir, ec);
            });
        } else {
            dir = base && *base ? base : "/tmp";
        }
    });
    return dir;
}

FILE* openRegularFile(const std::string& path, bool followLinks)
{
    // O_NONBLOCK: opening a pipe without a writer would wait; a regular file ignores it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0) return nullptr;
    struct stat st;
    // Checks the open descriptor, not the path, so the answer holds for the very file that will be
    // read.
    int fault = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : !S_ISREG(st.st_mode) ? EINVAL : 0;
    int flags = fault ? 0 : ::fcntl(fd, F_GETFL);
    // The flag was needed only for the open; reads through the stream should block as usual.
    if (!fault && (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)) fault = errno;
    FILE* file = fault ? nullptr : ::fdopen(fd, "rb");
    if (!file) {
        if (!fault) fault = errno;
        ::close(fd);
        // close may change errno, so the first fault is put back for the caller.
        errno = fault;
    }
    return file;
}

bool readRegularFile(const std::string& path, std::string& data, size_t limit)
{
    data.clear();
    FILE* file = openRegularFile(path);
    if (!file) return false;
    bool ok = true;
    // An exception from growing data is caught here so that the file still gets closed.
    try {
        struct stat st;
        // The size the file has now is a first guess; a file that grows is read on to its end.
        if (::fstat(::fileno(file), &st) == 0 && st.st_size > 0 && size_t(st.st_size) <= limit)
            data.reserve(size_t(st.st_size));
        char chunk[65536];
        size_t got;
        while (ok && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
            // data never exceeds limit, so the subtraction cannot wrap. With a limit of 1048576,
            // 16 full chunks fit exactly and one more byte fails, as 1 > 0.
            ok = got <= limit - data.size();
            if (ok) data.append(chunk, got);
        }
        ok = ok && !std::ferror(file);
    } catch (const std::exception&) {   // memory ran out
        ok = false;
    }
    std::fclose(file);
    // The swap also gives back the memory, and no partial content reaches the caller.
    if (!ok) std::string().swap(data);
    return ok;
}

bool makeDirectories(const std::string& dir)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // create_directories returns false for a folder that already exists, so the folder itself is
    // asked instead.
    return std::filesystem::is_directory(dir, ec);
}

bool makePrivateDirectories(const std::string& dir)
{
    std::error_code ec;
    std::filesystem::path made;
    for (const std::filesystem::path& part : std::filesystem::path(dir)) {
        // made grows part by part: "/a/b" tries "/a", then "/a/b".
        made /= part;
        if (part.empty() || part == "/") continue;
        // A folder that is there already is no failure; whether the whole is one is the answer.
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) break;
    }
    return std::filesystem::is_directory(dir, ec);
}

std::string baseName(const std::string& path)
{
    std::string p = withoutTrailingSlash(path);
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string dirName(const std::string& path)
{
    std::string p = withoutTrailingSlash(path);
    size_t slash = p.rfind('/');
    if (slash == std::string::npos) return ".";
    // The slash of "/a" is the root itself; cutting there would leave an empty path.
    if (slash == 0) return "/";
    return p.substr(0, slash);
}

} // namespace platform
