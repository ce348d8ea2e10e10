#include "db/TovoLocalServer.h"

#include "db/TovoCoreIni.h"
#include "db/TovoLog.h"
#include "platform/Clock.h"
#include "platform/InstallRoot.h"
#include "platform/Process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int POLL_MS = 100;

bool isExecutable(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// name looked up in the folders of PATH; empty when it is in none of them.
std::string findOnPath(const char* name)
{
    const char* path = std::getenv("PATH");
    if (!path) return "";
    std::string all = path;
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        std::string dir = all.substr(start, end - start);
        if (!dir.empty() && isExecutable(dir + "/" + name)) return dir + "/" + name;
        start = end + 1;
    }
    return "";
}

std::string resolveProgram(const char* setting, const char* name, const char* fallback)
{
    if (setting && *setting) return setting;
    std::string found = findOnPath(name);
    if (!found.empty()) return found;
    return fallback;
}

// A value for the server's option file: plain when it needs nothing, else in double quotes.
// Texts that the option-file syntax cannot carry safely (quotes, backslashes, line breaks)
// are refused.
bool optionValue(const std::string& value, std::string& out)
{
    bool plain = !value.empty();
    for (char c : value) {
        if (c == '"' || c == '\\' || c == '\n' || c == '\r' || c == '\'') return false;
        bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    std::strchr("/._-+@:,~=", c) != nullptr;
        if (!safe) plain = false;
    }
    out = plain ? value : "\"" + value + "\"";
    return true;
}

bool isDirectory(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

} // namespace

TovoLocalServer::TovoLocalServer(const TovoConnectionSettings& settings) : settings_(settings) {}

std::string TovoLocalServer::folder() { return platform::rootPath("mysql"); }
std::string TovoLocalServer::socketPath() { return folder() + "/mysqld.sock"; }
std::string TovoLocalServer::configPath() { return folder() + "/my.cnf"; }
std::string TovoLocalServer::dataPath() { return folder() + "/data"; }
std::string TovoLocalServer::pidPath() { return folder() + "/mysqld.pid"; }
std::string TovoLocalServer::filesPath() { return folder() + "/files"; }
std::string TovoLocalServer::tmpPath() { return folder() + "/tmp"; }
std::string TovoLocalServer::initLogPath() { return platform::rootPath("logs/mariadb-install-db.log"); }

bool TovoLocalServer::makePrivate()
{
    bool ok = true;
    for (const std::string& dir : {folder(), dataPath(), filesPath(), tmpPath()})
        if (isDirectory(dir) && ::chmod(dir.c_str(), 0700) != 0) ok = false;
    struct stat st;
    if (::lstat(socketPath().c_str(), &st) == 0 && S_ISSOCK(st.st_mode) &&
        ::chmod(socketPath().c_str(), 0700) != 0)
        ok = false;
    return ok;
}

bool TovoLocalServer::dropOpenAccounts(MySQLCommand* command)
{
    // An empty password of the password methods; accounts of the socket method (and locked
    // ones) cannot log in over TCP with it.
    const char* list =
        "SELECT User, Host FROM mysql.global_priv WHERE Host <> 'localhost' "
        "AND IFNULL(JSON_VALUE(Priv, '$.authentication_string'), '') = '' "
        "AND IFNULL(JSON_VALUE(Priv, '$.plugin'), 'mysql_native_password') IN "
        "('', 'mysql_native_password', 'mysql_old_password')";
    try {
        std::vector<std::pair<std::string, std::string>> open;
        {
            std::unique_ptr<MySQLDataReader> reader(command->executeReader(list));
            while (reader->read())
                open.emplace_back(reader->getValue(0) ? reader->getValue(0) : "",
                                  reader->getValue(1) ? reader->getValue(1) : "");
        }
        MySQLConnection* connection = command->connection();
        for (const auto& [user, host] : open) {
            std::string sql = "DROP USER '" + connection->escape(user.c_str(), user.size()) + "'@'" +
                              connection->escape(host.c_str(), host.size()) + "'";
            command->executeNonQuery(sql.c_str());
            logPrintf("Account without password dropped: '%s'@'%s'", user.c_str(), host.c_str());
        }
    } catch (const MySQLException& e) {
        logPrintf("SQL Drop open accounts failed: %i - %s", e.errorNumber(), e.message());
        return true;
    }
    return false;
}

std::string TovoLocalServer::serverProgram() const
{
    return resolveProgram(settings_.serverProgram, "mariadbd", "/usr/sbin/mariadbd");
}

std::string TovoLocalServer::installProgram() const
{
    return resolveProgram(settings_.installProgram, "mariadb-install-db", "/usr/bin/mariadb-install-db");
}

bool TovoLocalServer::writeConfig(int& err)
{
    err = 0;
    const std::string dir = folder();
    if (!platform::makeDirectories(filesPath()) || !platform::makeDirectories(tmpPath()) || !makePrivate()) {
        logPrintf("Cannot create the MySQL server folder %s", dir.c_str());
        err = 1;
        return true;
    }
    // The socket's path must fit the address of a local socket.
    if (socketPath().size() >= sizeof(sockaddr_un{}.sun_path)) {
        logPrintf("MySQL server socket path too long: %s", socketPath().c_str());
        err = 1;
        return true;
    }
    std::string data, sock, pid, log, files, tmp;
    if (!optionValue(dataPath(), data) || !optionValue(socketPath(), sock) ||
        !optionValue(pidPath(), pid) || !optionValue(dir + "/error.log", log) ||
        !optionValue(filesPath(), files) || !optionValue(tmpPath(), tmp)) {
        logPrintf("MySQL server folder %s cannot be named in its configuration", dir.c_str());
        err = 1;
        return true;
    }
    int port = settings_.port > 0 && settings_.port < 65536 ? settings_.port : 3306;

    std::string text = "# The installation's own MySQL server, written by TovoCore.\n"
                       "[mysqld]\n";
    text += "datadir=" + data + "\n";
    text += "socket=" + sock + "\n";
    text += "port=" + std::to_string(port) + "\n";
    text += "bind-address=127.0.0.1\n";
    text += "pid-file=" + pid + "\n";
    text += "log-error=" + log + "\n";
    // Its temporary files in its own folder too (also those of the data folder's first start,
    // which would meet another server's in a shared one).
    text += "tmpdir=" + tmp + "\n";
    text += "character-set-server=latin1\n";
    text += "collation-server=latin1_swedish_ci\n";
    text += "local-infile=1\n";
    // Connections over TCP carry their address, never "localhost": the password-less root
    // account is reachable over the socket alone.
    text += "skip-name-resolve\n";
    // Files on the server's side (LOAD DATA without LOCAL, INTO OUTFILE) only in its own folder.
    text += "secure-file-priv=" + files + "\n";
    // The server functions of the installation (libTovoUdf.so) lie beside the programs.
    std::string plugins;
    if (optionValue(platform::binDirectory(), plugins)) text += "plugin-dir=" + plugins + "\n";
    // The server refuses to run as the system's root unless told to.
    if (::geteuid() == 0) text += "user=root\n";

    if (!TovoCoreIni::writeWhole(configPath(), text, 0644)) {
        logPrintf("Cannot write the MySQL server configuration %s", configPath().c_str());
        err = 1;
        return true;
    }
    return false;
}

bool TovoLocalServer::initialiseData(int& err)
{
    err = 0;
    const std::string data = dataPath();
    if (isDirectory(data + "/mysql")) return false;

    // Initialise beside the final folder and move it in place only when complete, so that
    // a broken first attempt does not look like a data folder the next time.
    const std::string work = folder() + "/data.init";
    std::error_code ec;
    std::filesystem::remove_all(work, ec);
    // The root account keeps its empty password, for connections over the socket only:
    // every account of another host (root on the loopback addresses and the PC's name) goes.
    const std::string accounts = folder() + "/init-accounts.sql";
    const char* sql = "DELETE FROM mysql.global_priv WHERE Host <> 'localhost';\n"
                      "DELETE FROM mysql.proxies_priv WHERE Host <> 'localhost';\n";
    if (!TovoCoreIni::writeWhole(accounts, sql, 0600)) {
        logPrintf("Cannot write %s", accounts.c_str());
        err = 1;
        return true;
    }
    std::vector<std::string> argv = {installProgram(),
                                     "--defaults-file=" + configPath(),
                                     "--datadir=" + work,
                                     "--auth-root-authentication-method=normal",
                                     "--skip-test-db",
                                     "--skip-name-resolve",
                                     "--extra-file=" + accounts};
    // The tool's banner goes to a log of its own, not to the caller's terminal.
    platform::ProcessResult r = platform::runProcess(argv, true, folder(), initLogPath());
    ::unlink(accounts.c_str());
    if (!r.started) {
        logPrintf("Error %i (%s) while initialising the MySQL data folder", r.error, std::strerror(r.error));
        err = 1;
        return true;
    }
    if (r.exitCode != 0) {
        logPrintf("Initialising the MySQL data folder %s failed (exit code %i)", data.c_str(), r.exitCode);
        logPrintf("The initialiser's output is in %s", initLogPath().c_str());
        std::filesystem::remove_all(work, ec);
        err = 1;
        return true;
    }
    std::filesystem::remove(data, ec);   // an empty leftover only; a filled folder stays
    if (::rename(work.c_str(), data.c_str()) != 0) {
        int e = errno;
        logPrintf("Error %i (%s) while moving the new MySQL data folder to %s", e, std::strerror(e), data.c_str());
        err = 1;
        return true;
    }
    madeDataFolder_ = true;
    return false;
}

bool TovoLocalServer::answers(const std::string& socket)
{
    MYSQL* h = mysql_init(nullptr);
    if (!h) return false;
    unsigned int timeout = 2;
    mysql_options(h, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    // No password is sent: a refused login is an answer as good as a granted one.
    MYSQL* c = mysql_real_connect(h, "localhost", "root", nullptr, nullptr, 0, socket.c_str(), 0);
    unsigned int e = mysql_errno(h);
    mysql_close(h);
    // Numbers below 2000 come from the server itself; 2000 and above are the client's own
    // (no socket, lost while starting up, ...).
    return c != nullptr || (e > 0 && e < 2000);
}

bool TovoLocalServer::waitUntilAnswering(int timeoutMs)
{
    const std::string socket = socketPath();
    for (int waited = 0;; waited += POLL_MS) {
        if (answers(socket)) return true;
        if (waited >= timeoutMs) return false;
        platform::sleeper().sleepMs(POLL_MS);
    }
}

bool TovoLocalServer::start(int& err, int timeoutMs)
{
    err = 0;
    madeDataFolder_ = false;
    if (writeConfig(err)) return true;
    if (initialiseData(err)) return true;

    // What the server says before its error log is open goes to that log too.
    std::vector<std::string> argv = {serverProgram(), "--defaults-file=" + configPath()};
    platform::ProcessResult r = platform::runProcess(argv, false, folder(), folder() + "/error.log");
    if (!r.started) {
        logPrintf("Error %i (%s) while starting MySQL server", r.error, std::strerror(r.error));
        err = 1;
        return true;
    }
    logPrintf("MySQL Server started");
    if (!waitUntilAnswering(timeoutMs)) {
        logPrintf("MySQL server did not answer within %i s", timeoutMs / 1000);
        err = 1;
        return true;
    }
    // The server makes its socket open to everyone.
    if (!makePrivate()) logPrintf("Cannot make the MySQL server socket %s private", socketPath().c_str());
    return false;
}
