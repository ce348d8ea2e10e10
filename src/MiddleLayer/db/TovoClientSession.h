#pragma once
// One open connection to the MySQL server with one database selected, the command
// through which every statement of the library runs, and the names of the database and
// its temporary twin "<database>_tmp".
#include "db/MySQLclient.h"

#include <memory>
#include <string>

class TovoSessionControl;

// A server's version text as numbers: "10.11.19-MariaDB-0+deb12u1" is 10, 11, 19.
// A text that does not start with a number reads as 0.0.0.
struct TovoServerVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;
    static TovoServerVersion parse(const char* text);
    bool atLeast(int major, int minor, int patch) const;
};

class TovoClientSession {
public:
    // Opens the session; err 0 on success, else 1, 2 or 4. The object exists even when
    // err is not 0; the caller deletes it. A temporary session (the import's) also needs a
    // server that lets it load files from this PC (local_infile ON), else err 2.
    TovoClientSession(TovoSessionControl* owner, const TovoConnectionSettings* settings, int& err,
                      bool temporary);
    ~TovoClientSession();
    TovoClientSession(const TovoClientSession&) = delete;
    TovoClientSession& operator=(const TovoClientSession&) = delete;

    // Takes the named lock "<database>.<ownerName>" without waiting: true when it is now
    // held by this connection, false when another connection holds it. Throws
    // TovoException when the query is refused.
    [[nodiscard]] bool getLock(const char* ownerName);
    // Releases it; throws TovoException when the query is refused or gives no answer.
    void releaseLock(const char* ownerName);
    // The settings' host is empty or "localhost" (any case).
    bool isLocal() const;

    bool isTemporary() const { return temporary_; }
    // Why the open failed, in words that name the setting or the grant that mends it (empty
    // when it did not fail, or when the log line says all there is).
    const std::string& failureCause() const { return failureCause_; }
    // The words for a connect that the server or the client library refused with the error
    // number and message, for a connection with the settings.
    static std::string connectFailure(int errorNumber, const std::string& message,
                                      const TovoConnectionSettings& settings);
    MySQLConnection* connection() { return connection_.get(); }
    MySQLCommand* command() { return command_.get(); }   // null when the open failed early
    TovoSessionControl* owner() { return owner_; }
    TovoConnectionSettings& settings() { return settings_; }
    const char* databaseName() const { return databaseName_; }
    const char* tempDatabaseName() const { return tempDatabaseName_; }
    // Escapes text for a quoted literal of this connection (mysql_real_escape_string).
    std::string escape(const char* text) const;
    // The server's max_allowed_packet for this connection, 0 until sqlMaxStatementSize asked
    // for it: a session's value stays what it was at connect.
    size_t maxAllowedPacket = 0;

private:
    void open(const TovoConnectionSettings* settings, int& err);
    std::string lockName(const char* ownerName) const;   // escaped for a quoted literal
    bool localInfileAllowed();

    bool temporary_;
    std::unique_ptr<MySQLConnection> connection_;
    std::unique_ptr<MySQLCommand> command_;
    TovoSessionControl* owner_;
    TovoConnectionSettings settings_;
    char databaseName_[200] = {};
    char tempDatabaseName_[200] = {};
    std::string failureCause_;
};
