#include "db/TovoClientSession.h"

#include "db/SqlEngine.h"
#include "db/TovoCoreIni.h"
#include "db/TovoException.h"
#include "db/TovoHelpers.h"
#include "db/TovoLocalServer.h"
#include "db/TovoLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const LIBRARY_VERSION = "version 2.41.1";
const char* const LOCK_FAILED = "Error while trying to Lock TOVO Database ()";
const char* const UNLOCK_FAILED = "Error while trying to Unlock TOVO Database";

// Connector/C's numbers for "nothing answers": 2002 on the socket, 2003 over TCP.
constexpr int CR_NO_SOCKET = 2002;
constexpr int CR_NO_TCP = 2003;
constexpr int ER_ACCESS_DENIED = 1045;
// The account exists but may not log in this way (a socket-only account, a password-less one).
constexpr int ER_ACCESS_DENIED_NO_PASSWORD = 1698;
// No account of the server may connect from this PC's host.
constexpr int ER_HOST_NOT_PRIVILEGED = 1130;
// The TLS handshake failed, or TLS is required and the server offers none.
constexpr int CR_SSL_CONNECTION_ERROR = 2026;

// The server's own error number: a refusal the server sends before the TLS handshake is done
// (a host it does not allow) comes as the client library's 2002, its number in the text.
int serverError(int error, const std::string& message)
{
    static const std::string unverified = "cannot be verified: ";
    const size_t at = message.find(unverified);
    if (error != CR_NO_SOCKET || at == std::string::npos) return error;
    const int embedded = std::atoi(message.c_str() + at + unverified.size());
    return embedded > 0 ? embedded : error;
}

bool isAccessRefusal(int error)
{
    return error == ER_ACCESS_DENIED || error == ER_ACCESS_DENIED_NO_PASSWORD || error == ER_HOST_NOT_PRIVILEGED;
}

void logLine(const char* text) { appendToLog(libraryLogPath().c_str(), text); }

} // namespace

TovoServerVersion TovoServerVersion::parse(const char* text)
{
    TovoServerVersion v;
    if (!text) return v;
    // major.minor.patch as numbers; whatever follows ("-MariaDB-...") does not count.
    int* parts[3] = {&v.major, &v.minor, &v.patch};
    const char* p = text;
    for (int i = 0; i < 3; ++i) {
        if (*p < '0' || *p > '9') break;
        long n = 0;
        while (*p >= '0' && *p <= '9') {
            if (n < 100000) n = n * 10 + (*p - '0');
            ++p;
        }
        *parts[i] = static_cast<int>(n);
        if (*p != '.') break;
        ++p;
    }
    return v;
}

bool TovoServerVersion::atLeast(int ma, int mi, int pa) const
{
    if (major != ma) return major > ma;
    if (minor != mi) return minor > mi;
    return patch >= pa;
}

TovoClientSession::TovoClientSession(TovoSessionControl* owner, const TovoConnectionSettings* settings,
                                     int& err, bool temporary)
    : temporary_(temporary), owner_(owner)
{
    try {
        open(settings, err);
    } catch (...) {
        // Only the log can throw here; nothing of the half-open session is left behind.
        command_.reset();
        connection_.reset();
        throw;
    }
}

void TovoClientSession::open(const TovoConnectionSettings* settings, int& err)
{
    // 1. names
    err = 0;
    if (settings) settings_ = *settings;
    copyField(databaseName_, settings_.database);
    std::string temp = std::string(databaseName_) + "_tmp";
    copyField(tempDatabaseName_, temp.c_str());

    // 2. the client library
    try {
        connection_ = std::make_unique<MySQLConnection>(&settings_);
    } catch (const MySQLException&) {
        logPrintf("SQL server probably not available? ");
        err = 1;
        return;
    }

    // 3. only the temporary session may load client files; the connect selects no database
    connection_->settings().localInfile = temporary_;
    connection_->settings().database[0] = 0;

    // 4. a blank line between the sessions in the log
    if (!temporary_) logLine("");

    // 5. connect; a local host where nothing answers gets the installation's own server
    int error = 0;
    std::string message;
    try {
        connection_->open();
    } catch (const MySQLException& e) {
        error = e.errorNumber();
        message = e.message();
    }
    if (error == CR_NO_SOCKET || error == CR_NO_TCP) {
        // Only a connection that goes to the installation's own socket can reach the
        // server started here.
        if (isLocal() && TovoLocalServer::socketPath() == settings_.socket) {
            int startErr = 0;
            TovoLocalServer server(settings_);
            // Whether the server came up is what the connect below finds; it reports it.
            static_cast<void>(server.start(startErr));
            try {
                connection_->open();
                error = 0;
            } catch (const MySQLException& e) {
                error = e.errorNumber();
                message = e.message();
            }
        }
    }
    if (!connection_->isConnected()) {
        failureCause_ = connectFailure(error, message, settings_);
        const std::string cause = failureCause_.empty() ? "" : " " + failureCause_;
        if (isAccessRefusal(serverError(error, message))) {
            logPrintf("Access denied for TOVO database. (%s)%s", message.c_str(), cause.c_str());
            err = 4;
        } else {
            logPrintf("SQL server or port not available? (%s)%s", message.c_str(), cause.c_str());
            err = 1;
        }
        return;
    }
    // Password and data of a connection to another PC cross the network.
    if (!isLocal() && !connection_->tlsCipher())
        logPrintf("The connection to the database server %s:%i is not encrypted (TLS %s): set TLS=required in "
                  "section Connection of TovoCore.ini once the server offers TLS",
                  escapeLogText(settings_.host).c_str(), settings_.port, TovoCoreIni::tlsName(tovoTlsMode(settings_)));

    // 6. version
    const std::string serverVersion = connection_->getServerInfo();
    TovoServerVersion version = TovoServerVersion::parse(serverVersion.c_str());
    if (!version.atLeast(4, 0, 0)) {
        logPrintf("Version of MySQL Server (%s) too old. Use at least version 4", serverVersion.c_str());
        err = 1;
        return;
    }

    // 7. command
    command_.reset(connection_->createCommand());

    // 8. servers from 4.1.1 on behave like 4.0
    if (version.atLeast(4, 1, 1)) {
        try {
            command_->executeNonQuery("SET SESSION sql_mode = '';");
        } catch (const MySQLException&) {
            logPrintf("Cannot set sql_mode to ''...");
            err = 1;
            return;
        }
    }

    // 9. the database
    if (!temporary_) {
        if (connection_->selectDatabase(databaseName_) != 0) {
            logPrintf("Cannot not select tovo database [%s], not available?", databaseName_);
            err = 2;
            return;
        }
    } else {
        std::string sql = "CREATE DATABASE IF NOT EXISTS " + sqlQuotedIdentifier(tempDatabaseName_) +
                          " CHARACTER SET latin1";
        try {
            command_->executeNonQuery(sql.c_str());
        } catch (const MySQLException& e) {
            failureCause_ = "The account " + escapeLogText(settings_.user) + " may not create the temporary database " +
                            tempDatabaseName_ + " (" + e.message() + "): its administrator grants it every right on it (GRANT ALL ON `" +
                            tempDatabaseName_ + "`.* TO the account).";
            logPrintf("Cannot create temp database. %s", failureCause_.c_str());
            err = 2;
            return;
        }
        if (connection_->selectDatabase(tempDatabaseName_) != 0) {
            logPrintf("Cannot not select tovo temp database [%s], not available?", tempDatabaseName_);
            err = 2;
            return;
        }
        // The import loads its tables from files of this PC, which the server must allow.
        if (!localInfileAllowed()) {
            failureCause_ = std::string("The database server does not let the import load its tables from this PC "
                                        "(local_infile is OFF; LOAD DATA LOCAL INFILE gives error 4166): its "
                                        "administrator sets local_infile=ON.");
            logPrintf("%s", failureCause_.c_str());
            err = 2;
            return;
        }
    }

    // 10.
    if (!temporary_) {
        char now[20];
        getDateTimeText(now);
        logPrintf("Opened [%s] at %s (%s on MySql %s)", databaseName_, now, LIBRARY_VERSION,
                  serverVersion.c_str());
    }
}

bool TovoClientSession::localInfileAllowed()
{
    try {
        const char* answer = command_->executeScalar("SELECT @@GLOBAL.local_infile");
        return !answer || std::strcmp(answer, "0") != 0;
    } catch (const MySQLException&) {
        return true;   // the load itself tells
    }
}

std::string TovoClientSession::connectFailure(int errorNumber, const std::string& message,
                                              const TovoConnectionSettings& settings)
{
    const std::string server = escapeLogText(settings.host) + ":" + std::to_string(settings.port);
    errorNumber = serverError(errorNumber, message);
    if (errorNumber == ER_HOST_NOT_PRIVILEGED)
        return "The database server " + server + " accepts no connection from this PC (error 1130): its "
               "administrator grants the account " + escapeLogText(settings.user) +
               " for this PC's address or host name.";
    if (errorNumber == CR_SSL_CONNECTION_ERROR)
        return "The TLS connection to the database server " + server + " failed (" + message +
               "): TLS and TLSCAFile in section Connection of TovoCore.ini must match the server (its certificate, "
               "signed by the authority of the CA file, names the server as Server does).";
    if (errorNumber == ER_ACCESS_DENIED && !tovoIsLocalHost(settings.host) && tovoTlsMode(settings) == TovoTlsMode::Off)
        return "TLS is off in section Connection of TovoCore.ini, and an account that requires TLS is refused "
               "without it.";
    return "";
}

TovoClientSession::~TovoClientSession()
{
    // The command before the connection it runs on.
    command_.reset();
    if (connection_) {
        connection_->close();
        connection_.reset();
    }
    if (!temporary_) {
        try {
            char now[20];
            getDateTimeText(now);
            logPrintf("Closed tovo database at %s", now);
        } catch (const TovoException&) {
            // A destructor cannot report it; the session is closed all the same.
        }
    }
}

std::string TovoClientSession::lockName(const char* ownerName) const
{
    std::string name = std::string(databaseName_) + "." + (ownerName ? ownerName : "");
    return escape(name.c_str());
}

bool TovoClientSession::getLock(const char* ownerName)
{
    if (!command_) throw TovoException(LOCK_FAILED);
    std::string sql = "SELECT GET_LOCK('" + lockName(ownerName) + "', 0);";
    char* answer = nullptr;
    try {
        answer = command_->executeScalar(sql.c_str());
    } catch (const MySQLException& e) {
        logPrintf("SQL GET_LOCK() failed: %i - %s", e.errorNumber(), e.message());
        throw TovoException(LOCK_FAILED);
    }
    // No row, or NULL (the server's internal error), is no answer.
    if (!answer || command_->lastScalarWasNull()) throw TovoException(LOCK_FAILED);
    return std::strcmp(answer, "1") == 0;
}

void TovoClientSession::releaseLock(const char* ownerName)
{
    if (!command_) return;
    std::string sql = "SELECT RELEASE_LOCK('" + lockName(ownerName) + "');";
    char* answer = nullptr;
    try {
        answer = command_->executeScalar(sql.c_str());
    } catch (const MySQLException&) {
        throw TovoException(UNLOCK_FAILED);
    }
    // 1 released, 0 held by another connection, NULL held by nobody: all fine.
    if (!answer) throw TovoException(UNLOCK_FAILED);
}

bool TovoClientSession::isLocal() const { return tovoIsLocalHost(settings_.host); }

std::string TovoClientSession::escape(const char* text) const
{
    if (!text) return "";
    if (connection_) return connection_->escape(text, std::strlen(text));
    std::string out(std::strlen(text) * 2 + 1, '\0');
    out.resize(mysql_escape_string(out.data(), text, std::strlen(text)));
    return out;
}
