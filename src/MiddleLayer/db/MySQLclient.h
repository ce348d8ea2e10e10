#pragma once
// A thin wrapper over the MySQL C API (MariaDB Connector/C). It logs nothing: every
// refused call throws MySQLException with the server's error number and text, and the
// callers log it in their own words.
#include "db/TovoException.h"

#include <mysql.h>

#include <functional>
#include <string>

// The defaults of the time limits (seconds). A read waits for the answer of one statement, so
// its limit stays above the longest statement the library runs (a check of every table, a
// rebuilt index).
constexpr int TOVO_DEFAULT_CONNECT_TIMEOUT = 10;
constexpr int TOVO_DEFAULT_READ_TIMEOUT = 120;
constexpr int TOVO_DEFAULT_WRITE_TIMEOUT = 120;
constexpr int TOVO_DEFAULT_LOCK_WAIT_TIMEOUT = 30;

// How a connection uses TLS. Off: plain text. Preferred: encrypted when the server offers it,
// plain otherwise. Required: encrypted or refused, the server's certificate checked against the
// CA file (or the system's authorities) and its name against the host the settings name.
enum class TovoTlsMode { Default, Off, Preferred, Required };

// Connection settings: filled from TovoCore.ini and copied by value into the session and
// the connection.
struct TovoConnectionSettings {
    char host[200] = {};        // empty: the local default
    char database[200] = {};    // "db_tovo" by default
    char user[80] = {};         // "root" by default
    char password[80] = {};     // empty: none
    bool localInfile = false;   // allow LOAD DATA LOCAL INFILE
    int port = 3306;
    char socket[256] = {};      // used for a local host only; empty: the client library's default
    // The installation's own server (started when a local host does not answer): the server
    // program and the program that initialises its data folder; empty: looked up on PATH.
    char serverProgram[256] = {};
    char installProgram[256] = {};
    // Bounds in seconds on every call to the server, so that a server that stops answering
    // gives an error instead of a frozen program: the connect, each read and each write of
    // the connection, and every wait for a table or row lock.
    int connectTimeout = TOVO_DEFAULT_CONNECT_TIMEOUT;
    int readTimeout = TOVO_DEFAULT_READ_TIMEOUT;
    int writeTimeout = TOVO_DEFAULT_WRITE_TIMEOUT;
    int lockWaitTimeout = TOVO_DEFAULT_LOCK_WAIT_TIMEOUT;
    // TLS: Default is Preferred for a server that is not this PC and Off for this PC's own
    // (reached through its socket).
    TovoTlsMode tls = TovoTlsMode::Default;
    char tlsCAFile[256] = {};   // the authority's certificate; empty: the system's authorities
};

// The TLS mode a connection with these settings uses (never Default).
TovoTlsMode tovoTlsMode(const TovoConnectionSettings& settings);

// True when host names this PC in the sense of the settings: empty or "localhost" (any case).
bool tovoIsLocalHost(const char* host);

// True when a client error number says that an open connection went away (the server stopped
// or broke off, a read or write ran into its time limit): 2006, 2013 and 2055.
bool tovoIsLostConnection(int errorNumber);

class MySQLException : public TovoException {
public:
    MySQLException(int errorNumber, const std::string& message)
        : TovoException(message), errorNumber_(errorNumber) {}
    // The MySQL error number; 0 for the wrapper's own failures.
    int errorNumber() const { return errorNumber_; }

private:
    int errorNumber_;
};

class MySQLCommand;
class MySQLDataReader;

class MySQLConnection {
public:
    explicit MySQLConnection(const TovoConnectionSettings* settings);
    ~MySQLConnection();
    MySQLConnection(const MySQLConnection&) = delete;
    MySQLConnection& operator=(const MySQLConnection&) = delete;

    void open();
    // Before open: let one call carry several statements separated by ';' (the kernel's
    // connection batches its lock, read, write and unlock into two round trips).
    void allowMultiStatements() { multiStatements_ = true; }
    const char* getServerInfo();
    int selectDatabase(const char* name);
    void close();
    MySQLCommand* createCommand();

    bool isConnected() const { return connected_; }
    // A call on the open connection failed because the connection went away; there is no
    // reconnect, so every later call fails too.
    bool isLost() const { return lost_; }
    void markLost() { lost_ = true; }
    // Asks the server whether the open connection still answers (no reconnect); false, and the
    // connection marked lost when it went away, when it does not.
    bool ping();
    // The cipher of the open connection's TLS, null when it is not encrypted.
    const char* tlsCipher();
    TovoConnectionSettings& settings() { return settings_; }
    MYSQL* handle() { return connectedHandle_; }
    // Escapes text for a quoted SQL literal, by the connection's character set.
    std::string escape(const char* text, size_t length);

private:
    MYSQL* connectedHandle_ = nullptr;
    MYSQL* initHandle_ = nullptr;
    bool connected_ = false;
    bool triedOpen_ = false;   // a failed connect leaves the handle unusable for another try
    bool multiStatements_ = false;
    bool lost_ = false;
    TovoConnectionSettings settings_;
};

class MySQLCommand {
public:
    explicit MySQLCommand(MySQLConnection* connection);

    int executeNonQuery(const char* sql);
    MySQLDataReader* executeReader(const char* sql);
    // A reader whose rows come as the server sends them (an unbuffered result): read once, in
    // order, with no row count and no positions. Until the reader is closed the connection
    // carries its rows and must not be used for anything else.
    MySQLDataReader* executeStreamedReader(const char* sql);
    // The first column of the first row, in the command's own buffer; null when the
    // statement gave no row (the buffer then keeps its old text).
    // A value longer than the buffer is cut at 999 bytes; an SQL NULL reads as the empty
    // text and sets lastScalarWasNull().
    char* executeScalar(const char* sql);
    bool lastScalarWasNull() const { return scalarNull_; }

    // Statements joined by ';' (on a connection that allows it), run in one round trip. The
    // first failing one throws; *failed then tells which (0 for the first), so that a caller
    // knows whether the statements before it took effect. executeBatch returns the affected
    // rows of the last statement, executeBatchReader a reader over the result of the last one.
    int executeBatch(const char* sql, int* failed);
    MySQLDataReader* executeBatchReader(const char* sql, int* failed);
    MySQLConnection* connection() { return connection_; }

    // ---- statement counter ----
    // The calls sent to the server through this command so far (a batch counts once), so
    // that a caller can see how many round trips a step takes.
    long long statementCount() const { return statements_; }
    // Shown the text of every statement before it is sent (null: nobody), so that a test can
    // look at what a step asks of the server, as the server's plan of it.
    void watch(std::function<void(const char* sql)> watcher) { watcher_ = std::move(watcher); }

private:
    void counted(const char* sql);

    MySQLConnection* connection_;
    long long statements_ = 0;
    std::function<void(const char*)> watcher_;
    char scalar_[1000] = {};
    bool scalarNull_ = false;
};

class MySQLDataReader {
public:
    // Takes the result of the statement just run: stored whole, or streamed (see
    // MySQLCommand::executeStreamedReader).
    explicit MySQLDataReader(MySQLConnection* connection, bool streamed = false);
    ~MySQLDataReader();
    MySQLDataReader(const MySQLDataReader&) = delete;
    MySQLDataReader& operator=(const MySQLDataReader&) = delete;

    void close();
    int getFieldCount() const { return fieldCount_; }
    const char* getFieldName(int i);
    const char* getValue(int i)
    {
        return closed_ || !row_ || i < 0 || i >= fieldCount_ ? nullptr : row_[i];
    }
    // Length in bytes of column i of the current row (values may hold zero bytes).
    unsigned long getLength(int i)
    {
        if (closed_ || !row_ || i < 0 || i >= fieldCount_) return 0;
        // mysql_fetch_lengths works out every column of the row: once per row.
        if (!lengths_) lengths_ = mysql_fetch_lengths(result_);
        return lengths_ ? lengths_[i] : 0;
    }
    const char* getValueByName(const char* name);
    // Fetches the next row; false at the end. A streamed result that breaks off (the server or
    // the connection failed while sending) throws.
    bool read();
    int getOrdinal(const char* name);
    my_ulonglong getRowCount();
    void seek(MYSQL_ROW_OFFSET offset);
    MYSQL_ROW_OFFSET tell();

private:
    MySQLConnection* connection_;
    MYSQL_RES* result_ = nullptr;
    int fieldCount_ = 0;
    MYSQL_FIELD* fields_ = nullptr;
    bool closed_ = false;
    bool streamed_ = false;
    MYSQL_ROW row_ = nullptr;
    unsigned long* lengths_ = nullptr;   // of the current row, fetched on first use
};
