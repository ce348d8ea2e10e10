// The installation step: makes a working installation under a root, or finds it in place,
// and sets the installation's identity.
//
//   TovoInstall [--root DIR] [--role central|icerink|none] [--node N] [--rink CODE]
//               [--season YEAR] [--zz LOW-HIGH] [--country CODE] [--port N]
//               [--server HOST] [--database NAME] [--user NAME] [--password-file FILE]
//               [--tls off|preferred|required] [--tls-ca FILE]
//
// The root is DIR, else $KAVLOM_ROOT, else the parent of the program's folder. In order:
//   1. the folder tree under the root (logs, transfer files and reports the installing user's
//      alone, also those already in place; a link among them is left as it is, never followed);
//   2. bin/TovoCore.ini (mode 0600) with the defaults of sections Connection and Accounts,
//      when it is missing; a file in place is made 0600. The connection options set what they
//      name in section Connection, of a new file or of the one in place (its other sections
//      stay): the server (empty or localhost: the installation's own), its port, the database,
//      the account, TLS and its CA file. The password of a new account comes from a file
//      (its first line) or, at a terminal, from a prompt that does not show it: never from
//      the command line, where other users of the PC could read it;
//   3. the installation's own server, when the settings name this PC and none answers (its
//      folder and socket the installing user's alone, no account without a password on
//      another host than "localhost");
//   4. the database and its complete schema, when missing; a schema whose stored layout
//      version is older than the program's is brought up to date (the account needs the ALTER
//      right then; on a current schema it needs none);
//   5. the kernel's identity, written as one unit: a new kernel gets the season of today's
//      date (July starts a season), node 1, role central and no home rink, unless the options
//      say otherwise; on a kernel in place the options change what they name. The home rink
//      is given by its code and must be in the database (an ice rink's own rink arrives with
//      the first import from the central office: run the step again with --rink then); a
//      central database has none. An ice rink moved on to a new season is warned of its
//      competitions of earlier seasons that still wait for their closing at the central office
//      (the next transfer file takes those of the season before to it). An ice rink given its
//      home rink, or another node number or its role again, takes its node's row as an import
//      does: its provisional range is the node's, and its role follows the row (a row that
//      names another node number leaves it no ice rink, which it says with the reason and the
//      way back). A central database made another role gives up the central provisional range;
//   6. the installation's range of provisional (ZZ) numbers, configuration "minZZ" and
//      "maxZZ": --zz sets it (inside the allowed range, "minAllowedZZ" to "maxAllowedZZ");
//      a central database whose range was never set (0 to 0, which holds one number only)
//      gets ZZ92000 to ZZ99999, above the range of a new node record. A central database's
//      own node record (key 0, no ice rink) follows its range, so that the node page keeps
//      the ranges of the rinks' nodes clear of it;
//   7. the installation's home country, configuration "HomeCountry": --country names it by
//      its country code, whether or not the countries are in the database yet (they may be
//      entered on the country page, or arrive with the first import). A new central database
//      that names none is asked for it at a terminal; without an answer it takes the country
//      of the ice rinks its nodes serve once they are in (unless a country holds the handle
//      37, which then stays the home country). An ice rink that names none takes the one that
//      the central office's files name;
//   8. user class 1 with every right, when the class table has none, so that the initial
//      user, whom the first session start makes, can log in.
// Beside the database, right after the folders: the starter reports. A report folder
// (templates, templates2) without a catalogue (dir.xls) gets the starter set that lies beside
// the program (bin/starter): the templates its catalogue names, each only where no file of
// that name is, then the catalogue, its paths made the installation's own. A catalogue or a
// template in place is never touched.
// What is in place already is left as it is: a second run without options changes nothing.
#include "db/MySQLclient.h"
#include "db/SqlEngine.h"
#include "db/TovoAccountSettings.h"
#include "db/TovoClientSession.h"
#include "db/TovoConfig.h"
#include "db/TovoCoreIni.h"
#include "db/TovoException.h"
#include "db/TovoHelpers.h"
#include "db/TovoKernel.h"
#include "db/TovoListSets.h"
#include "db/TovoLocalServer.h"
#include "db/TovoLog.h"
#include "db/TovoNodeSeasonChange.h"
#include "db/TovoNodeSessionControl.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordText.h"
#include "db/TovoResultSet.h"
#include "db/TovoSchema.h"
#include "db/TovoSchemaUpgrade.h"
#include "db/TovoSessionGeneralInterface.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableManager.h"
#include "db/TovoUsrClsSessionControl.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"
#include "platform/InstallRoot.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const FOLDERS[] = {"bin",     "lingo",       "logs",         "help",
                               "templates", "templates2", "batch",        "reports",
                               "transfer/in", "transfer/out", "et/iofiles"};

struct Options {
    std::string root;
    int role = -1;       // -1: not given (a new kernel: central)
    long node = -1;      // -1: not given (a new kernel: 1)
    long season = -1;    // -1: not given (a new kernel: today's)
    std::string rink;    // empty: not given (a new kernel: none)
    int zzLow = -1;      // -1: not given (a central database that never had one: the default)
    int zzHigh = -1;
    std::string country; // empty: not given (the one named stays)
    int port = 0;        // 0: the default of the settings
    // The connection options: each set only when given.
    bool hasServer = false;
    std::string server;
    std::string database;
    std::string user;
    std::string passwordFile;
    std::string tls;
    std::string tlsCA;
    bool connectionGiven() const
    {
        return hasServer || port || !database.empty() || !user.empty() || !passwordFile.empty() || !tls.empty() ||
               !tlsCA.empty();
    }
};

void usage()
{
    std::fprintf(stderr, "usage: TovoInstall [--root DIR] [--role central|icerink|none] [--node N] "
                         "[--rink CODE] [--season YEAR] [--zz LOW-HIGH] [--country CODE] [--port N]\n"
                         "                   [--server HOST] [--database NAME] [--user NAME] [--password-file FILE]\n"
                         "                   [--tls off|preferred|required] [--tls-ca FILE]\n"
                         "  --zz LOW-HIGH  the provisional numbers ZZLOW to ZZHIGH, e.g. --zz 92000-99999\n"
                         "  --password-file FILE  the account's password is the file's first line (without --password-file\n"
                         "                 a new account's password is asked for at a terminal)\n");
}

const char* roleName(int role)
{
    return role == 2 ? "central" : role == 1 ? "icerink" : "none";
}

// A rink or country code as the tables hold them: one to three printable characters.
bool plausibleRinkCode(const char* code)
{
    size_t n = std::strlen(code);
    if (n == 0 || n > 3) return false;
    for (const char* p = code; *p; ++p)
        if (static_cast<unsigned char>(*p) <= ' ' || *p == 127) return false;
    return true;
}

bool parseNumber(const char* text, long low, long high, long& out)
{
    if (!text || !*text) return false;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (*end != 0 || v < low || v > high) return false;
    out = v;
    return true;
}

// "LOW-HIGH": two numbers of at most five digits, the lower first.
bool parseRange(const char* text, int& low, int& high)
{
    const char* dash = text ? std::strchr(text, '-') : nullptr;
    if (!dash) return false;
    long a = 0, b = 0;
    const std::string first(text, dash);
    if (!parseNumber(first.c_str(), 0, 99999, a) || !parseNumber(dash + 1, 0, 99999, b) || a > b) return false;
    low = int(a);
    high = int(b);
    return true;
}

std::string provisionalRange(int low, int high)
{
    char text[40];
    std::snprintf(text, sizeof text, "ZZ%05i to ZZ%05i", low, high);
    return text;
}

// A value for section Connection: at most max bytes, no control character (a line break
// would end the line in the file).
bool settingText(const char* text, size_t max)
{
    if (std::strlen(text) > max) return false;
    for (const char* p = text; *p; ++p)
        if (static_cast<unsigned char>(*p) < ' ' || *p == 127) return false;
    return true;
}

bool parseOptions(int argc, char** argv, Options& o)
{
    TovoTlsMode tlsMode = TovoTlsMode::Default;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long n = 0;
        if (a == "--root" && value) {
            o.root = value;
        } else if (a == "--role" && value) {
            if (std::strcmp(value, "central") == 0) o.role = 2;
            else if (std::strcmp(value, "icerink") == 0) o.role = 1;
            else if (std::strcmp(value, "none") == 0) o.role = 0;
            else return false;
        } else if (a == "--node" && value && parseNumber(value, 0, 65535, n)) {
            o.node = n;
        } else if (a == "--season" && value && parseNumber(value, 2000, 2999, n)) {
            o.season = n;
        } else if (a == "--rink" && value && plausibleRinkCode(value)) {
            o.rink = value;
        } else if (a == "--zz" && value && parseRange(value, o.zzLow, o.zzHigh)) {
        } else if (a == "--country" && value && plausibleRinkCode(value)) {
            o.country = value;
        } else if (a == "--port" && value && parseNumber(value, 1, 65535, n)) {
            o.port = int(n);
        } else if (a == "--server" && value && settingText(value, 199)) {
            o.hasServer = true;
            o.server = value;
        } else if (a == "--database" && value && *value && settingText(value, 199)) {
            o.database = value;
        } else if (a == "--user" && value && *value && settingText(value, 79)) {
            o.user = value;
        } else if (a == "--password-file" && value && *value) {
            o.passwordFile = value;
        } else if (a == "--tls" && value && TovoCoreIni::parseTls(value, tlsMode)) {
            o.tls = value;
        } else if (a == "--tls-ca" && value && *value && settingText(value, 255)) {
            o.tlsCA = value;
        } else {
            return false;
        }
        ++i;
    }
    return true;
}

// A database name that can stand in a statement as it is.
bool plainName(const char* name)
{
    if (!name || !*name || std::strlen(name) > 64) return false;
    for (const char* p = name; *p; ++p)
        if (!std::isalnum(static_cast<unsigned char>(*p)) && *p != '_') return false;
    return true;
}

// The season of today: a season starts on 1 July of its year.
int currentSeason()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    int year = local.tm_year + 1900;
    return local.tm_mon + 1 >= 7 ? year : year - 1;
}

// A starter file is small; a larger one is not ours.
constexpr size_t STARTER_FILE_MAX = 1 << 20;
// A report page reads at most this many characters of a catalogue field.
constexpr size_t CATALOGUE_FIELD_MAX = 255;

// The lines of a text without their ends (LF, or CR LF); a last line without an end too.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

std::vector<std::string> splitFields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t at = 0;
    for (size_t tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1)
        fields.push_back(line.substr(at, tab - at));
    fields.push_back(line.substr(at));
    return fields;
}

// Writes a file that is not there, whole or not at all; one that appears meanwhile stays as
// it is. It is staged under a name of its own beside it, so that no file of the user's is
// written over.
bool writeNewFile(const std::string& path, const std::string& data)
{
    std::string staged = path + ".XXXXXX";
    const int fd = ::mkstemp(staged.data());
    if (fd < 0) return false;
    ::close(fd);
    const bool written = TovoCoreIni::writeWhole(staged, data, 0644) &&
                         (::link(staged.c_str(), path.c_str()) == 0 || errno == EEXIST);
    ::unlink(staged.c_str());
    return written;
}

class Installer {
public:
    explicit Installer(const Options& o) : options_(o) {}
    bool run();

private:
    bool makeFolders();
    void starterReports();
    bool starterFolder(const std::string& folder);
    bool privateReports();
    // The folder under the root (a root path's folder name) and what it holds the installing
    // user's alone: folders 0700, files 0600, the folders in it too when deep.
    bool makePrivate(const char* folder, bool deep);
    // The same for the folder open at fd (shown as path), which it closes.
    bool makePrivateAt(int fd, const std::string& path, bool deep);
    bool settingsFile();
    bool connectionOptions(TovoConnectionSettings& settings);
    bool passwordOfFile(std::string& password);
    bool askPassword(std::string& password);
    bool server();
    bool database();
    bool schema(TovoClientSession* session);
    bool identity(TovoClientSession* session);
    bool rinkOfCode(TovoClientSession* session, int64_t& rinkID);
    void warnUnsent(TovoClientSession* session, uint32_t season);
    bool ownNode(TovoClientSession* session);
    void centralRangeDropped(TovoClientSession* session);
    bool carryNodes(TovoClientSession* session, uint32_t season);
    // The code of the installation's home rink.
    std::string codeOfRink(TovoClientSession* session, const TovoInstanceInfoStruct& info);
    bool provisionalNumbers(TovoClientSession* session);
    bool centralNode(TovoClientSession* session, int low, int high);
    bool homeCountry(TovoClientSession* session);
    bool administratorClass(TovoClientSession* session);
    void serverFunctions(TovoClientSession* session);
    bool ownServer() const;
    void lastLine(TovoClientSession* session);
    void say(const std::string& text) { std::printf("%s\n", text.c_str()); }
    bool fail(const std::string& text)
    {
        std::fprintf(stderr, "TovoInstall: %s\n", text.c_str());
        return false;
    }

    Options options_;
    TovoConnectionSettings settings_;
    bool made_ = false;   // this run made the installation (not only found it in place)
};

bool Installer::makeFolders()
{
    for (const char* f : FOLDERS)
        if (!platform::makeDirectories(platform::rootPath(f)))
            return fail("cannot create the folder " + platform::rootPath(f));
    // The logs hold user names and failed statements, the data files of the transfer folders
    // every user's password hash: the installing user's alone.
    for (const char* folder : {"logs", "transfer/in", "transfer/out"})
        if (!makePrivate(folder, false)) return false;
    say("folders in place under " + platform::installRoot());
    return true;
}

// Every name is taken as it stands, never followed: a link (to a file or a folder elsewhere),
// a pipe or a device is left as it is, so that nothing outside the installation changes. A
// folder of the root that is itself a link is said and left.
bool Installer::makePrivate(const char* folder, bool deep)
{
    const std::string path = platform::rootPath(folder);
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && (errno == ELOOP || errno == ENOTDIR)) {
        say("warning: " + path + " is a link, left as it is: what it holds is not made private");
        return true;
    }
    if (fd < 0) return fail("cannot read the folder " + path);
    return makePrivateAt(fd, path, deep);
}

bool Installer::makePrivateAt(int fd, const std::string& path, bool deep)
{
    if (::fchmod(fd, 0700) != 0) {
        ::close(fd);
        return fail("cannot make " + path + " private");
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return fail("cannot read the folder " + path);
    }
    bool ok = true;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            if (errno != 0) ok = fail("cannot read the folder " + path);
            break;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string inside = path + "/" + name;
        struct stat st;
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) continue;   // gone meanwhile
            ok = fail("cannot make " + inside + " private");
        } else if (S_ISREG(st.st_mode)) {
            // Refused, not followed, should a link have taken the name's place meanwhile.
            if (::fchmodat(fd, name.c_str(), 0600, AT_SYMLINK_NOFOLLOW) != 0)
                ok = fail("cannot make " + inside + " private");
        } else if (S_ISDIR(st.st_mode) && deep) {
            const int child = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            ok = child >= 0 ? makePrivateAt(child, inside, true) : fail("cannot read the folder " + inside);
        }
        if (!ok) break;
    }
    ::closedir(dir);
    return ok;
}

// The starter set of each report folder that has no catalogue. The installation works without
// it: what cannot be written is said, and the step goes on.
void Installer::starterReports()
{
    for (const char* folder : {"templates", "templates2"})
        if (!starterFolder(folder))
            say(std::string("warning: no starter reports in ") + platform::rootPath(folder) +
                " (the report page of that folder needs a catalogue dir.xls)");
}

bool Installer::starterFolder(const std::string& folder)
{
    const std::string catalogue = platform::rootPath(folder + "/dir.xls");
    if (fileExists(catalogue.c_str())) {
        say(catalogue + " in place");
        return true;
    }
    const std::string starter = platform::programDirectory() + "/starter";
    std::string skeleton;
    if (!platform::readRegularFile(starter + "/" + folder + "/dir.xls", skeleton, STARTER_FILE_MAX)) {
        say("cannot read the starter catalogue " + starter + "/" + folder + "/dir.xls");
        return false;
    }
    // Its lines name the template, the output and the viewer relative to the root; the
    // catalogue names them in full. A heading (third field "*...") keeps its fields.
    std::string text;
    std::vector<std::string> templates;
    for (const std::string& line : splitLines(skeleton)) {
        std::vector<std::string> fields = splitFields(line);
        if (fields.size() >= 4 && !fields[2].starts_with('*')) {
            templates.push_back(fields[1]);
            for (size_t i = 1; i < 4; ++i) {
                fields[i] = platform::rootPath(fields[i]);
                // The report pages cut a field there, and a line or field end in the root's
                // name would split the line.
                if (fields[i].size() > CATALOGUE_FIELD_MAX ||
                    fields[i].find_first_of("\t\r\n") != std::string::npos) {
                    say("the installation's paths do not fit into a report catalogue: " + fields[i]);
                    return false;
                }
            }
        }
        for (size_t i = 0; i < fields.size(); ++i)
            text += (i ? "\t" : "") + fields[i];
        text += "\r\n";
    }
    for (const std::string& relative : templates) {
        std::string data;
        if (!platform::readRegularFile(starter + "/" + relative, data, STARTER_FILE_MAX)) {
            say("cannot read the starter template " + starter + "/" + relative);
            return false;
        }
        const std::string path = platform::rootPath(relative);
        if (fileExists(path.c_str())) {
            say(path + " in place");
        } else if (!writeNewFile(path, data)) {
            say("cannot write " + path);
            return false;
        } else {
            say(path + " written");
        }
    }
    // The catalogue last: a step that stopped half-way is taken up again by the next run.
    if (!writeNewFile(catalogue, text)) {
        say("cannot write " + catalogue);
        return false;
    }
    say(catalogue + " written");
    return true;
}

// The reports name skaters (names, birth dates, e-mail addresses): the reports folder, what it
// holds and the folders in it become the installing user's alone, as the reports written
// from now on are. Links in it are left as they are and not followed.
bool Installer::privateReports() { return makePrivate("reports", true); }

bool Installer::settingsFile()
{
    const std::string path = TovoCoreIni::path();
    struct stat st;
    const bool inPlace = ::stat(path.c_str(), &st) == 0;
    // It holds the database password.
    if (inPlace && (st.st_mode & 0777) != 0600 && ::chmod(path.c_str(), 0600) != 0)
        return fail("cannot make " + path + " private");
    TovoConnectionSettings settings;
    TovoCoreIni::read(path, settings);   // no file: the defaults
    if (!connectionOptions(settings)) return false;
    if (!inPlace) {
        std::string text;
        if (!TovoCoreIni::connectionText(settings, text) ||
            !TovoCoreIni::writeWhole(path, text + "\n" + TovoAccountSettings::read(path).sectionText(), 0600))
            return fail("cannot write " + path);
        say(path + " written");
    } else if (options_.connectionGiven()) {
        int err = 0;
        if (TovoCoreIni::write(path, settings, err)) return fail("cannot write " + path);
        say(path + ": section Connection written");
    } else {
        say(path + " in place");
    }
    TovoCoreIni::read(path, settings_);
    return true;
}

// The connection options into the settings; false (said) when the password or the CA file
// cannot be read.
bool Installer::connectionOptions(TovoConnectionSettings& settings)
{
    if (options_.hasServer) {
        copyField(settings.host, options_.server.c_str());
        // The socket of the installation's own server goes with a local host only.
        settings.socket[0] = 0;
        if (tovoIsLocalHost(settings.host)) copyField(settings.socket, TovoLocalServer::socketPath().c_str());
    }
    if (options_.port) settings.port = options_.port;
    if (!options_.database.empty()) copyField(settings.database, options_.database.c_str());
    if (!options_.tls.empty() && !TovoCoreIni::parseTls(options_.tls.c_str(), settings.tls))
        return fail("not a TLS mode: " + options_.tls);
    if (!options_.tlsCA.empty()) {
        std::string ca;
        if (!platform::readRegularFile(options_.tlsCA, ca, 1 << 20))
            return fail("cannot read the CA file " + options_.tlsCA);
        copyField(settings.tlsCAFile, options_.tlsCA.c_str());
    }
    if (!options_.user.empty()) copyField(settings.user, options_.user.c_str());
    std::string password;
    if (!options_.passwordFile.empty()) {
        if (!passwordOfFile(password)) return false;
    } else if (options_.user.empty()) {
        return true;   // the account of the file keeps its password
    } else if (!askPassword(password)) {
        return false;
    }
    if (password.size() >= sizeof settings.password)
        return fail("the password is longer than " + std::to_string(sizeof settings.password - 1) + " bytes");
    copyField(settings.password, password.c_str());
    return true;
}

// The first line of the password file, checked whole: a regular file of one short line
// without control characters.
bool Installer::passwordOfFile(std::string& password)
{
    std::string text;
    if (!platform::readRegularFile(options_.passwordFile, text, 4096))
        return fail("cannot read the password file " + options_.passwordFile);
    password = text.substr(0, text.find('\n'));
    if (!password.empty() && password.back() == '\r') password.pop_back();
    for (char c : password)
        if (static_cast<unsigned char>(c) < ' ' || c == 127)
            return fail("the password file " + options_.passwordFile + " holds a control character in its first line");
    return true;
}

// The password of a new account from the terminal, not shown while it is typed.
bool Installer::askPassword(std::string& password)
{
    if (!::isatty(STDIN_FILENO))
        return fail("the password of " + options_.user + ": --password-file FILE, or run TovoInstall at a terminal");
    std::printf("Password of %s: ", options_.user.c_str());
    std::fflush(stdout);
    termios before{};
    const bool quiet = ::tcgetattr(STDIN_FILENO, &before) == 0;
    if (quiet) {
        termios hidden = before;
        hidden.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
    }
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, stdin) != nullptr;
    if (quiet) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
    std::printf("\n");
    if (!read) return fail("no password given");
    password = line;
    while (!password.empty() && (password.back() == '\n' || password.back() == '\r')) password.pop_back();
    return true;
}

bool Installer::server()
{
    if (!tovoIsLocalHost(settings_.host)) {
        say(std::string("database server ") + settings_.host + " is not on this PC");
        return true;
    }
    const std::string socket = settings_.socket[0] ? settings_.socket : TovoLocalServer::socketPath();
    if (TovoLocalServer::answers(socket)) {
        // An installation made before its server's folder and socket were private.
        if (ownServer() && !TovoLocalServer::makePrivate())
            return fail("cannot make " + TovoLocalServer::folder() + " private");
        say("database server answers on " + socket);
        return true;
    }
    if (!ownServer()) return fail("no database server answers on " + socket);
    TovoLocalServer local(settings_);
    int err = 0;
    bool failed = local.start(err);
    if (local.madeDataFolder())
        say("database server's data folder made (the tool's output is in " + TovoLocalServer::initLogPath() + ")");
    if (failed) return fail("the installation's own database server did not start (see logs/TovoCore.log)");
    say("the installation's own database server started on " + socket);
    return true;
}

bool Installer::ownServer() const
{
    const std::string socket = settings_.socket[0] ? settings_.socket : TovoLocalServer::socketPath();
    return tovoIsLocalHost(settings_.host) && socket == TovoLocalServer::socketPath();
}

bool Installer::database()
{
    if (!plainName(settings_.database))
        return fail(std::string("the database name '") + settings_.database + "' is not usable");
    TovoConnectionSettings noDatabase = settings_;
    noDatabase.database[0] = 0;
    try {
        MySQLConnection connection(&noDatabase);
        connection.open();
        std::unique_ptr<MySQLCommand> command(connection.createCommand());
        if (tovoDatabaseExists(*command, settings_.database)) {
            say(std::string("database ") + settings_.database + " in place");
        } else {
            tovoCreateDatabase(*command, settings_.database);
            made_ = true;
            say(std::string("database ") + settings_.database + " created");
        }
        connection.close();
    } catch (const MySQLException& e) {
        const std::string cause = TovoClientSession::connectFailure(e.errorNumber(), e.message(), settings_);
        return fail(std::string("database server refused: ") + e.message() + (cause.empty() ? "" : "\n" + cause));
    }
    return true;
}

// A current schema is left alone (an account with no right to create or alter tables runs the
// step on it); an older one gets the tables it lacks and is brought up to date.
bool Installer::schema(TovoClientSession* session)
{
    if (tovoStoredSchemaVersion(session) >= TOVO_SCHEMA_VERSION) {
        say("schema in place");
        return true;
    }
    std::string cause;
    if (sqlLayoutChangeRefused(session, cause)) return fail(cause);
    int err = 0;
    if (createTovoSchema(session, err)) return fail("the schema could not be created (see logs/TovoCore.log)");
    // A database made now has the program's layout whole.
    if (made_)
        tovoStoreSchemaVersion(session);
    else if (sqlUpgradeWhenOlder(session, err, cause))
        return fail(cause);
    say("schema in place");
    return true;
}

bool Installer::identity(TovoClientSession* session)
{
    KernelDataRec kernel;
    int64_t base = 0, sequence = 0;
    readKernel(session, &kernel, &base, &sequence);   // made when missing
    // A new kernel carries year 3: no season has been given to it.
    const bool fresh = kernel.year < 6;
    uint32_t season = fresh ? uint32_t(currentSeason()) : kernel.year;
    int role = fresh ? 2 : kernel.role;
    uint32_t node = fresh ? 1 : kernel.node;
    int64_t rink = fresh ? 0 : kernel.rinkID;
    if (options_.season >= 0) season = uint32_t(options_.season);
    if (options_.role >= 0) role = options_.role;
    if (options_.node >= 0) node = uint32_t(options_.node);
    if (!options_.rink.empty() && !rinkOfCode(session, rink)) return false;
    if (role == 2) {
        if (!options_.rink.empty()) return fail("a central database has no home rink");
        rink = 0;
    }
    std::string text = "season " + std::to_string(season) + ", node " + std::to_string(node) + ", role " +
                       roleName(role) +
                       (!rink ? std::string()
                              : ", home rink " + (options_.rink.empty() ? std::to_string(rink) : options_.rink));
    if (!fresh && season == kernel.year && role == kernel.role && node == kernel.node && rink == kernel.rinkID) {
        say("kernel identity in place (" + text + ")");
        return true;
    }
    // Before the kernel moves on: a step that fails here is run again as it stands.
    if (!fresh && role == 2 && kernel.role == 2 && season > kernel.year && !carryNodes(session, season)) return false;
    if (setKernelIdentity(session, season, role, node, rink))
        return fail("the kernel identity could not be written (see logs/TovoCore.log)");
    if (fresh) made_ = true;
    say("kernel identity written (" + text + ")");
    if (!fresh && role == 1 && season > kernel.year) warnUnsent(session, season);
    if (!fresh && kernel.role == 2 && role != 2) centralRangeDropped(session);
    // An ice rink given its home rink, or another node number, is held to its node's row.
    if (role == 1 && rink && (rink != kernel.rinkID || node != kernel.node || role != kernel.role))
        return ownNode(session);
    return true;
}

// A central database that becomes an ice rink (or none) gives up the provisional numbers of
// the central installation: the rink's are its node's, which its home rink brings.
void Installer::centralRangeDropped(TovoClientSession* session)
{
    if (options_.zzLow >= 0) return;
    TovoConfig config(session);
    const int low = config.getInt("minZZ", 0), high = config.getInt("maxZZ", 0);
    if (low == 0 && high == 0) return;
    config.setInt(0, "minZZ");
    config.setInt(0, "maxZZ");
    say("provisional numbers " + provisionalRange(low, high) +
        " of the central installation given up: an ice rink's are its node's, taken with its home rink");
}

// The central office moved on to a new season registers its rinks' nodes for it, each under
// its number: the register is kept per season, and a rink's rows of the new season are known
// as its own by it, also when the rink sends them only after the season after it has begun.
bool Installer::carryNodes(TovoClientSession* session, uint32_t season)
{
    TovoConfig config(session);
    TovoNodeSeasonChange::Carried carried;
    int err = 0;
    if (TovoNodeSeasonChange::carryInto(session, &config, int(season), carried, err))
        return fail("the nodes could not be registered for season " + std::to_string(season) +
                    " (see logs/TovoCore.log)");
    say("nodes registered for season " + std::to_string(season) + ": " + std::to_string(carried.registered) +
        ", each under its number");
    for (const std::string& code : carried.clashes)
        say("warning: the node of ice rink " + escapeLogText(code.c_str()) + " is not registered for season " +
            std::to_string(season) + ": its number is registered there for another rink; give it another number on "
            "the node page");
    return true;
}

// An ice rink given its home rink takes its node's row as its next import would, so that its
// provisional numbers are its node's (unless set by hand) before it hands out the first, and
// its role follows the row: the rink's database is the node that the row names.
bool Installer::ownNode(TovoClientSession* session)
{
    TovoConfig config(session);
    TovoNodeSessionControl nodes(nullptr);
    tovoAttach(nodes, session, &config);
    TovoInstanceInfoStruct info;
    readInstanceInfo(session, &info);
    int err = 0;
    if (nodes.takeOwnRow(info, err)) {
        if (err != TOVO_ERR_NODE_NOT_FOUND) return fail("the node records could not be read (see logs/TovoCore.log)");
        say("no node record of the home rink yet: its provisional numbers follow with the next import");
        return true;
    }
    say("node record of the home rink taken (node " + std::to_string(nodes.roleChange.rowNode) +
        ", provisional numbers " + provisionalRange(config.getInt("minZZ", 0), config.getInt("maxZZ", 0)) + ")");
    if (nodes.roleChange.happened())
        say("warning: " + TovoNodeSessionControl::roleChangeText(nodes.roleChange, codeOfRink(session, info).c_str()));
    return true;
}

std::string Installer::codeOfRink(TovoClientSession* session, const TovoInstanceInfoStruct& info)
{
    if (!options_.rink.empty()) return options_.rink;
    TovoIcerinkSessionControl rinks(nullptr);
    tovoAttach(rinks, session, nullptr);
    char code[TOVO_HANDLE_SIZE] = {}, handle[TOVO_HANDLE_SIZE] = {};
    copyField(handle, info.ownIcerinkID);
    int err = 0;
    // A code that cannot be read is named "?" by the text.
    static_cast<void>(rinks.getCodeFromHandle(code, handle, err));
    return escapeLogText(code);
}

// An ice rink's competitions of earlier seasons that wait for their closing at the central
// office: the next transfer file still takes those of the season before to it.
void Installer::warnUnsent(TovoClientSession* session, uint32_t season)
{
    const int first = int(season) * 372 + 186, previous = first - 372;
    char where[SQL_SELECT_SIZE] = {};
    int err = 0;
    sqlAddCondition(where, fc::cmpDone, SQL_EQ, "1", err);
    sqlAddAndCondition(where, fc::cmpIsTemplate, SQL_EQ, "0", err);
    sqlAddAndCondition(where, fc::cmpStartDate, SQL_LT, std::to_string(first).c_str(), err);
    static const int COLUMNS[] = {fc::cmpCompetitionCode, fc::cmpStartDate, -1};
    std::unique_ptr<TovoResultSet> rows(selectCompetitionListSet(session, err, COLUMNS, where, "cmpStartDate"));
    if (err != 0) {
        say("warning: the competitions could not be read (see logs/TovoCore.log)");
        return;
    }
    std::string pending, lost;
    int pendingCount = 0, lostCount = 0;
    for (int row = 0; row < rows->getRowCount(); ++row) {
        int date = rows->getIntField(row, fc::cmpStartDate);
        char day[16] = {};
        TovoResultSet::dateToStr(day, date);
        std::string item = escapeLogText(rows->getFieldText(row, fc::cmpCompetitionCode).c_str()) + " (" + day + ")";
        std::string& list = date >= previous ? pending : lost;
        (date >= previous ? pendingCount : lostCount)++;
        list += (list.empty() ? "" : ", ") + item;
    }
    if (pendingCount)
        say("warning: " + std::to_string(pendingCount) + " competition(s) of season " + std::to_string(season - 1) +
            " scheduled for closing have not reached the central office yet: " + pending +
            "; send them with the next transfer file");
    if (lostCount)
        say("warning: " + std::to_string(lostCount) + " competition(s) of earlier seasons scheduled for closing "
            "never reached the central office and can no longer be sent: " + lost);
}

bool Installer::rinkOfCode(TovoClientSession* session, int64_t& rinkID)
{
    TovoIcerinkSessionControl rinks(nullptr);
    tovoAttach(rinks, session, nullptr);
    std::string code = options_.rink;
    char handle[TOVO_HANDLE_SIZE] = {};
    int err = 0;
    if (rinks.getHandleFromCode(handle, code.data(), err)) {
        if (err == TOVO_ERR_ICERINK_NOT_FOUND)
            return fail("no ice rink with the code " + code + " in the database (an ice rink's own rink "
                        "arrives with the first import from the central office)");
        return fail("the ice rinks could not be read (see logs/TovoCore.log)");
    }
    rinkID = handleRecordId(handle);
    if (rinkID <= 0) return fail("the ice rink with the code " + code + " has no record ID");
    return true;
}

bool Installer::provisionalNumbers(TovoClientSession* session)
{
    KernelDataRec kernel;
    int64_t base = 0, sequence = 0;
    readKernel(session, &kernel, &base, &sequence);
    const bool central = kernel.role == 2;
    TovoConfig config(session);
    const int low = config.getInt("minZZ", 0), high = config.getInt("maxZZ", 0);
    int newLow = low, newHigh = high;
    if (options_.zzLow >= 0) {
        newLow = options_.zzLow;
        newHigh = options_.zzHigh;
    } else if (central && low == 0 && high == 0) {
        newLow = TOVO_CENTRAL_ZZMIN;
        newHigh = TOVO_CENTRAL_ZZMAX;
    }
    if (newLow == low && newHigh == high) {
        say("provisional numbers " + provisionalRange(low, high) + " in place");
    } else {
        // An ice rink may use only what the central office gave its node.
        const int allowedLow = config.getInt("minAllowedZZ", 1), allowedHigh = config.getInt("maxAllowedZZ", 99999);
        if (newLow < allowedLow || newHigh > allowedHigh)
            return fail("the provisional numbers " + provisionalRange(newLow, newHigh) +
                        " lie outside the allowed range " + provisionalRange(allowedLow, allowedHigh));
        config.setInt(newLow, "minZZ");
        config.setInt(newHigh, "maxZZ");
        if (config.getInt("minZZ", -1) != newLow || config.getInt("maxZZ", -1) != newHigh)
            return fail("the provisional numbers could not be written (see logs/TovoCore.log)");
        say("provisional numbers " + provisionalRange(newLow, newHigh) + " set");
    }
    return !central || centralNode(session, newLow, newHigh);
}

// The central database's own node record: season, node number and the range of the
// installation.
bool Installer::centralNode(TovoClientSession* session, int low, int high)
{
    KernelDataRec kernel;
    int64_t base = 0, sequence = 0;
    readKernel(session, &kernel, &base, &sequence);
    TovoNodeSessionControl nodes(nullptr);
    tovoAttach(nodes, session, nullptr);
    char key[TOVO_HANDLE_SIZE] = {};
    copyField(key, TOVO_CENTRAL_NODE_KEY);
    NodeDataRec node{};
    int err = 0;
    const bool missing = nodes.getRecordFromHandle(&node, key, 0, err);
    if (missing && err != TOVO_ERR_NODE_NOT_FOUND)
        return fail("the node records could not be read (see logs/TovoCore.log)");
    if (!missing && node.nodSeason == int(kernel.year) && node.nodNr == int(kernel.node) && node.nodZZmin == low &&
        node.nodZZmax == high) {
        say("node record of the central installation in place");
        return true;
    }
    node.nodSeason = int(kernel.year);
    node.nodNr = int(kernel.node);
    node.nodZZmin = low;
    node.nodZZmax = high;
    const bool failed = missing ? nodes.createNewRecordFromHandle(key, &node, 0, err)
                                : nodes.modifyRecord(key, &node, 0, err);
    if (failed) return fail("the node record of the central installation could not be written (see logs/TovoCore.log)");
    say("node record of the central installation written (node " + std::to_string(kernel.node) + ", " +
        provisionalRange(low, high) + ")");
    return true;
}

bool Installer::homeCountry(TovoClientSession* session)
{
    TovoConfig config(session);
    char named[TOVO_HANDLE_SIZE] = {};
    config.getString(named, TOVO_HOME_COUNTRY_KEY);
    if (options_.country.empty() && !named[0]) {
        KernelDataRec kernel;
        int64_t base = 0, sequence = 0;
        readKernel(session, &kernel, &base, &sequence);
        const bool central = kernel.role == DBROLE_CENTRAL;
        // A new central installation names the federation's country; asked for it at a terminal.
        if (central && made_ && ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
            std::printf("Home country of the federation (its country code, e.g. NED; empty: the country of its ice "
                        "rinks): ");
            std::fflush(stdout);
            char line[64] = {};
            if (std::fgets(line, sizeof line, stdin)) {
                std::string answer = line;
                while (!answer.empty() && std::isspace(static_cast<unsigned char>(answer.back()))) answer.pop_back();
                for (char& c : answer) c = char(std::toupper(static_cast<unsigned char>(c)));
                if (plausibleRinkCode(answer.c_str())) options_.country = answer;
                else if (!answer.empty()) say("not a country code: " + answer);
            }
        }
        if (options_.country.empty()) {
            say(central ? "home country not named: the country of the ice rinks of the federation's nodes counts "
                          "(--country CODE or the configuration page names it)"
                        : "home country not named: the central office's files name it");
            return true;
        }
    }
    if (options_.country.empty() || options_.country == named) {
        if (named[0]) say(std::string("home country ") + named + " in place");
        return true;
    }
    config.setString(options_.country.c_str(), TOVO_HOME_COUNTRY_KEY);
    config.getString(named, TOVO_HOME_COUNTRY_KEY);
    if (options_.country != named) return fail("the home country could not be written (see logs/TovoCore.log)");
    TovoCountrySessionControl countries;
    tovoAttach(countries, session, &config);
    char handle[TOVO_HANDLE_SIZE] = {};
    int err = 0;
    std::string code = options_.country;
    bool known = !countries.getHandleFromCode(handle, code.data(), err);
    say("home country " + options_.country + " set" +
        (known ? std::string() : " (not among the countries yet: it counts once it is entered or imported)"));
    return true;
}

bool Installer::administratorClass(TovoClientSession* session)
{
    TovoUsrClsSessionControl classes;
    tovoAttach(classes, session, nullptr);
    int err = 0;
    if (classes.noExists(1, err)) {
        if (err) return fail("the user classes could not be read (see logs/TovoCore.log)");
        say("user class 1 in place");
        return true;
    }
    UsrClsDataRec record;
    classes.initNewDataRec(&record, TOVO_RECORD_TAG_USERCLASS);
    record.classNr = 1;
    copyField(record.description, "Administrator");
    for (auto& kind : record.rights)
        for (bool& right : kind) right = true;
    record.checksum = TovoUsrClsSessionControl::calcGUIChecksum(&record);
    char handle[TOVO_HANDLE_SIZE] = {};
    if (classes.createNewRecord(handle, &record, 0, err))
        return fail("user class 1 could not be stored (see logs/TovoCore.log)");
    say("user class 1 (Administrator, every right) created");
    return true;
}

// The password functions for SQL written by the installation, registered once when the
// server can load them from its plugin folder (the installation's own server has bin there).
void Installer::serverFunctions(TovoClientSession* session)
{
    if (!tovoIsLocalHost(settings_.host)) {
        say("server functions not registered: the database server is not on this PC (they need libTovoUdf.so in "
            "its plugin folder)");
        return;
    }
    std::string failed, message;
    if (tovoRegisterServerFunctions(session, failed, message)) {
        say("server function " + failed + " not registered: " + message);
        return;
    }
    say("server functions registered");
}

// The last line: what a new installation's user does first, or that it was in place.
void Installer::lastLine(TovoClientSession* session)
{
    if (!made_) {
        say("installation in place");
        return;
    }
    // The active users (a refused count counts none).
    char where[SQL_SELECT_SIZE] = {};
    int err = 0;
    sqlAddCondition(where, fc::usrDeleted, SQL_EQ, "0", err);
    bool found = false;
    if (err == 0 && !sqlHasRows(session, err, TBL_USERS, where, found) && found) {
        say("installation ready; its users are in place");
        return;
    }
    TovoAccountSettings accounts = TovoAccountSettings::read();
    // The password is shown only while it is the well-known default.
    std::string password = accounts.defaultInitialPassword()
                               ? std::string("password ") + TOVO_DEFAULT_INITIAL_PASSWORD
                               : std::string("the password of section Accounts in bin/TovoCore.ini");
    say("installation ready: log in as " + accounts.initialUser + " (" + password +
        ") and change the password after the first login");
}

bool Installer::run()
{
    if (!makeFolders() || !privateReports()) return false;
    starterReports();
    if (!settingsFile() || !server() || !database()) return false;

    int err = 0;
    std::unique_ptr<TovoClientSession> session(new TovoClientSession(nullptr, &settings_, err, false));
    if (err)
        return fail("cannot open the database (error " + std::to_string(err) + ", see logs/TovoCore.log)" +
                    (session->failureCause().empty() ? "" : "\n" + session->failureCause()));
    bool ok = false;
    try {
        ok = schema(session.get()) && identity(session.get()) && provisionalNumbers(session.get()) &&
             homeCountry(session.get()) && administratorClass(session.get());
        if (ok && ownServer() && TovoLocalServer::dropOpenAccounts(session->command()))
            say("warning: the accounts of the database server could not be checked (see logs/TovoCore.log)");
        if (ok) serverFunctions(session.get());
        if (ok) lastLine(session.get());
    } catch (const TovoException& e) {
        ok = fail(std::string("kernel: ") + e.message());
    }
    kernelSessionClosed(session.get());
    session.reset();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        usage();
        return 2;
    }
    if (!options.root.empty()) {
        if (!platform::makeDirectories(options.root)) {
            std::fprintf(stderr, "TovoInstall: cannot create the root %s\n", options.root.c_str());
            return 1;
        }
        ::setenv("KAVLOM_ROOT", options.root.c_str(), 1);
    }
    try {
        return Installer(options).run() ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "TovoInstall: %s\n", e.what());
        return 1;
    }
}
