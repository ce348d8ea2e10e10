/*
 * Turns the connection settings into the text of one INI section and back. Reading starts from
 * default settings and lays the file's values over them, checking the port, the time-outs and the
 * TLS name on the way. Writing builds the section first, then adds the file's remaining sections
 * and swaps the result in through a temporary file, so a value that cannot be stored stops the
 * write before anything reaches the disk. The tables of time-outs and TLS names serve both
 * directions, which keeps the spelling the same in what is read and what is written.
 */
#include "db/TovoCoreIni.h"

#include "db/TovoHelpers.h"
#include "db/TovoLocalServer.h"
#include "platform/IniFile.h"
#include "platform/InstallRoot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <strings.h>

namespace {

const char* const SECTION = "Connection";

// A value as the reader gives it back: a value with blanks at its ends or in matching
// quotes goes into double quotes (the reader takes one pair of quotes off).
bool iniValue(const char* value, std::string& out)
{
    std::string v = value ? value : "";
    // A line break would end the value early and turn its rest into a line of its own, so the
    // value is refused.
    if (v.find_first_of("\r\n") != std::string::npos) return false;
    // The value 'a', quotes included, is stored as "'a'" and loses only the outer pair when read.
    // The size test keeps a lone quote character, which is its own first and last, from counting
    // as a pair.
    bool quote = !v.empty() && (std::isspace(static_cast<unsigned char>(v.front())) ||
                                std::isspace(static_cast<unsigned char>(v.back())) ||
                                (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()));
    out = quote ? "\"" + v + "\"" : v;
    return true;
}

// The time-outs of section Connection, by key, with their place in the settings.
struct TimeoutKey {
    const char* key;
    int TovoConnectionSettings::*field;
    int fallback;
};
const TimeoutKey TIMEOUTS[] = {
    {"ConnectTimeout", &TovoConnectionSettings::connectTimeout, TOVO_DEFAULT_CONNECT_TIMEOUT},
    {"ReadTimeout", &TovoConnectionSettings::readTimeout, TOVO_DEFAULT_READ_TIMEOUT},
    {"WriteTimeout", &TovoConnectionSettings::writeTimeout, TOVO_DEFAULT_WRITE_TIMEOUT},
    {"LockWaitTimeout", &TovoConnectionSettings::lockWaitTimeout, TOVO_DEFAULT_LOCK_WAIT_TIMEOUT},
};
constexpr int LONGEST_TIMEOUT = 86400;

// The TLS modes by their names in the file.
struct TlsName {
    const char* name;
    TovoTlsMode mode;
};
const TlsName TLS_NAMES[] = {
    {"off", TovoTlsMode::Off}, {"preferred", TovoTlsMode::Preferred}, {"required", TovoTlsMode::Required}};

TovoTlsMode tlsOfName(const std::string& name)
{
    for (const TlsName& t : TLS_NAMES)
        if (strcasecmp(name.c_str(), t.name) == 0) return t.mode;
    return TovoTlsMode::Required;
}

// The lines of the file at path outside its section Connection (those before the first
// section too), each with its line end; "" without a file.
std::string otherSections(const std::string& path)
{
    std::string kept;
    std::string text;
    if (!platform::readRegularFile(path, text, 1 << 20)) return kept;
    bool inConnection = false;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        // The line end stays with its line; a last line without one runs to the end of the text.
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(at, end - at);
        at = end;
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line[first] == '[') {
            const size_t close = line.find(']', first);
            // A header without its closing bracket gets an empty name, so it opens a section that
            // is kept.
            const std::string name = line.substr(first + 1, close == std::string::npos ? 0 : close - first - 1);
            inConnection = strcasecmp(name.c_str(), SECTION) == 0;
        }
        // The header has already switched the flag, so it is dropped together with its keys, and a
        // repeated Connection section goes too. From "[A]", "x=1", "[connection]", "y=2", "[B]"
        // the lines "[A]", "x=1" and "[B]" remain.
        if (!inConnection) kept += line;
    }
    // The blank line parts these sections from the Connection section written ahead of them. At
    // the next write it counts as part of Connection and is dropped, so blank lines do not pile
    // up.
    return kept.empty() ? kept : "\n" + kept;
}

} // namespace

std::string TovoCoreIni::path() { return platform::binDirectory() + "/TovoCore.ini"; }

void TovoCoreIni::read(const std::string& path, TovoConnectionSettings& settings)
{
    platform::IniFile ini;
    static_cast<void>(ini.load(path));   // a missing file gives the defaults
    // Clears whatever the caller's settings held, so nothing of an earlier read survives.
    settings = TovoConnectionSettings();
    ini.readString(SECTION, "Server", "", settings.host, sizeof settings.host);
    ini.readString(SECTION, "Database", "db_tovo", settings.database, sizeof settings.database);
    ini.readString(SECTION, "UserID", "root", settings.user, sizeof settings.user);
    ini.readString(SECTION, "Password", "", settings.password, sizeof settings.password);
    int port = ini.readInt(SECTION, "Port", 3306);
    // A port outside 1 to 65535 falls back: 70000 gives 3306.
    settings.port = port > 0 && port < 65536 ? port : 3306;
    // Needs the host read above: only a local host gets the own server's socket as its default,
    // while a remote one gets an empty text.
    std::string ownSocket = tovoIsLocalHost(settings.host) ? TovoLocalServer::socketPath() : "";
    ini.readString(SECTION, "Socket", ownSocket.c_str(), settings.socket, sizeof settings.socket);
    ini.readString(SECTION, "ServerProgram", "", settings.serverProgram, sizeof settings.serverProgram);
    ini.readString(SECTION, "InstallProgram", "", settings.installProgram, sizeof settings.installProgram);
    for (const TimeoutKey& t : TIMEOUTS) {
        int v = ini.readInt(SECTION, t.key, t.fallback);
        settings.*t.field = v > 0 && v <= LONGEST_TIMEOUT ? v : t.fallback;
    }
    const std::string tls = ini.readString(SECTION, "TLS", "", 32);
    // Without a TLS value the mode keeps what the fresh settings gave it.
    if (!tls.empty()) settings.tls = tlsOfName(tls);
    ini.readString(SECTION, "TLSCAFile", "", settings.tlsCAFile, sizeof settings.tlsCAFile);
    settings.localInfile = false;
}

const char* TovoCoreIni::tlsName(TovoTlsMode mode)
{
    for (const TlsName& t : TLS_NAMES)
        if (t.mode == mode) return t.name;
    return "";
}

bool TovoCoreIni::parseTls(const char* name, TovoTlsMode& mode)
{
    // On a null or unknown name the caller's mode is left untouched.
    for (const TlsName& t : TLS_NAMES)
        if (name && strcasecmp(name, t.name) == 0) {
            mode = t.mode;
            return true;
        }
    return false;
}

bool TovoCoreIni::write(const std::string& path, const TovoConnectionSettings& settings, int& err)
{
    err = 0;
    std::string text;
    // The section's text comes first because its failure skips the rest. The old file is read for
    // its other sections before the rename replaces it.
    if (!connectionText(settings, text) || !writeWhole(path, text + otherSections(path), 0600)) {
        err = 14;
        return true;
    }
    return false;
}

bool TovoCoreIni::connectionText(const TovoConnectionSettings& settings, std::string& text)
{
    text = "[Connection]\n";
    // Adds one "key=value" line. After a refused value the later steps are skipped, and text is
    // left with the lines added so far.
    auto add = [&text](const char* key, const char* value) {
        std::string v;
        if (!iniValue(value, v)) return false;
        text += std::string(key) + "=" + v + "\n";
        return true;
    };
    bool ok = add("Server", settings.host) && add("Database", settings.database) &&
              add("UserID", settings.user) && add("Password", settings.password) &&
              add("Port", std::to_string(settings.port).c_str());
    // The own server's socket is the default and is not pinned into the file.
    bool ownSocket = tovoIsLocalHost(settings.host) && TovoLocalServer::socketPath() == settings.socket;
    if (ok && settings.socket[0] && !ownSocket) ok = add("Socket", settings.socket);
    if (ok && settings.serverProgram[0]) ok = add("ServerProgram", settings.serverProgram);
    if (ok && settings.installProgram[0]) ok = add("InstallProgram", settings.installProgram);
    // Each time-out is written, also one equal to its default. The number is not checked here; one
    // out of range, such as 0, takes its default when read back.
    for (const TimeoutKey& t : TIMEOUTS)
        if (ok) ok = add(t.key, std::to_string(settings.*t.field).c_str());
    // Default has no name in the file, so the key is left out and the next read finds no TLS
    // value.
    if (ok && settings.tls != TovoTlsMode::Default) ok = add("TLS", tlsName(settings.tls));
    if (ok && settings.tlsCAFile[0]) ok = add("TLSCAFile", settings.tlsCAFile);
    return ok;
}

bool TovoCoreIni::writeWhole(const std::string& path, const std::string& text, unsigned mode)
{
    // The temporary file lies in the folder of its target, hence on the same file system, which
    // rename needs to replace the old file in one step.
    std::string temp = path + ".XXXXXX";
    int fd = ::mkstemp(temp.data());   // made with mode 0600
    if (fd < 0) return false;
    // The mode is set through the descriptor before the first byte is written, so the contents
    // never stand under another mode.
    bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
    const char* p = text.data();
    size_t left = text.size();
    // write may take fewer bytes than asked, so the loop goes on from where it stopped; a call
    // interrupted by a signal is repeated.
    while (ok && left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += n;
        left -= size_t(n);
    }
    // The contents are flushed before the rename, so that the final name is not given to data
    // still waiting to be written.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    // After any failed step the temporary file is removed, and the file at path is still the old
    // one.
    if (!ok) ::unlink(temp.c_str());
    return ok;
}
