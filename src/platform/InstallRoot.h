#pragma once
// The installation root (the folder that stands for C:\Kavlom) and the mapping of
// Windows paths onto it.
#include <cstddef>
#include <cstdio>
#include <string>

namespace platform {

// The folder of the running program, without a trailing '/'.
std::string programDirectory();

// $KAVLOM_ROOT when set, else the parent of the program's folder (programs live in <root>/bin).
std::string installRoot();

// <root>/bin: where the programs, TovoCore.ini and the installation's scripts live.
std::string binDirectory();

// <root>/<relative>, joined with '/'; relative may use '\' (it is mapped).
std::string rootPath(const std::string& relative);

// A path in Windows form mapped onto this machine: "C:\Kavlom\..." (any case) onto the
// root, "C:\Temp\..." onto the private temporary folder, '\' turned into '/'.
// Other paths only get their separators changed.
std::string mapWindowsPath(const std::string& path);

// The name of an existing entry of dir whose name equals name without regard to case
// (an exact match first); empty when none. For files that peers write.
std::string findFileNoCase(const std::string& dir, const std::string& name);

// dir/name when such a file exists in any letter case, else dir/name as given.
std::string resolveNoCase(const std::string& dir, const std::string& name);

// A private temporary folder of this process (made with mkdtemp on first use, removed at exit).
std::string privateTempDir();

// Opens path for reading ("rb") when it is a regular file; null otherwise, errno telling why
// (EISDIR for a folder, EINVAL for a device or pipe). Opening never blocks and never takes a
// folder, a device or a pipe for a file. Every reader of a file from outside opens through it.
// Without followLinks a path whose last part is a link is not opened either (errno ELOOP).
FILE* openRegularFile(const std::string& path, bool followLinks = true);

// The whole content of a regular file into data (cleared first); false when it is no regular
// file, cannot be opened or read, holds more than limit bytes, or memory runs out.
[[nodiscard]] bool readRegularFile(const std::string& path, std::string& data, size_t limit = size_t(-1));

// Creates dir and its parents; false when that fails.
[[nodiscard]] bool makeDirectories(const std::string& dir);
// The same for folders that hold files naming persons: each folder it makes is its user's
// alone (0700); folders already there keep their mode.
[[nodiscard]] bool makePrivateDirectories(const std::string& dir);

// The last path component and the folder part of a '/'-path.
std::string baseName(const std::string& path);
std::string dirName(const std::string& path);

} // namespace platform
