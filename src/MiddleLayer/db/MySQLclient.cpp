/*
 * Wraps the MySQL client library in three cooperating classes: a connection opens and owns the
 * MYSQL handle, a command sends SQL over it, and a reader walks the rows of the statement just
 * run. Commands and readers hold a plain pointer to their connection, which must outlive them. A
 * refused statement becomes a MySQLException, and an error that means the connection went away
 * marks it lost first. The server answers in order, so a result has to be stored, drained or
 * closed before the next statement goes out. createCommand and the reader functions return objects
 * made with new, which the caller deletes.
 */
#include "db/MySQLclient.h"

#include "db/TovoHelpers.h"

#include <errmsg.h>
#include <strings.h>

#include <cstring>
#include <string>

namespace {

const char* const NOT_CONNECTED = "MySQL connection is not open";

[[noreturn]] void throwFromHandle(MYSQL* handle)
{
    throw MySQLException(static_cast<int>(mysql_errno(handle)), mysql_error(handle));
}

// The failure of a call on an open connection; a connection that went away is marked so.
[[noreturn]] void throwFromConnection(MySQLConnection* connection, MYSQL* handle)
{
    // Marked before the throw, so that whoever catches the exception already sees isLost().
    if (connection && tovoIsLostConnection(static_cast<int>(mysql_errno(handle)))) connection->markLost();
    throwFromHandle(handle);
}

// Commands and readers get their handle here, so a call before open or after close ends in an
// exception with number 0 and not in a null handle passed to the library.
MYSQL* requireHandle(MySQLConnection* connection)
{
    MYSQL* handle = connection ? connection->handle() : nullptr;
    if (!handle) throw MySQLException(0, NOT_CONNECTED);
    return handle;
}

} // namespace

// Only a missing name and "localhost" count. This PC given by its network name or a numeric
// address is handled as a remote server: TLS is Preferred by default and the socket setting is
// ignored.
bool tovoIsLocalHost(const char* host)
{
    return !host || !*host || strcasecmp(host, "localhost") == 0;
}

TovoTlsMode tovoTlsMode(const TovoConnectionSettings& settings)
{
    if (settings.tls != TovoTlsMode::Default) return settings.tls;
    return tovoIsLocalHost(settings.host) ? TovoTlsMode::Off : TovoTlsMode::Preferred;
}

bool tovoIsLostConnection(int errorNumber)
{
    return errorNumber == CR_SERVER_GONE_ERROR || errorNumber == CR_SERVER_LOST ||
           errorNumber == CR_SERVER_LOST_EXTENDED;
}

// ---------------------------------------------------------------------------------------
// MySQLConnection

MySQLConnection::MySQLConnection(const TovoConnectionSettings* settings)
{
    if (settings) settings_ = *settings;
    initHandle_ = mysql_init(nullptr);
    if (!initHandle_) throw MySQLException(0, "Cannot initialize libmysql.dll");
}

MySQLConnection::~MySQLConnection()
{
    // mysql_real_connect returns the handle it was given, so connectedHandle_ and initHandle_ are
    // the same object after open and one close frees both.
    if (initHandle_) mysql_close(initHandle_);
}

void MySQLConnection::open()
{
    if (connected_) return;
    // A handle whose connect failed is not used again: a fresh one for the next try.
    if (triedOpen_ || !initHandle_) {
        if (initHandle_) mysql_close(initHandle_);
        initHandle_ = mysql_init(nullptr);
        if (!initHandle_) throw MySQLException(0, "Cannot initialize libmysql.dll");
    }
    // Set before the options, so that a throw from any step below also makes the next open begin
    // with a fresh handle.
    triedOpen_ = true;

    // Texts are Windows-1252 bytes: the connection speaks latin1.
    if (mysql_options(initHandle_, MYSQL_SET_CHARSET_NAME, "latin1") != 0)
        throw MySQLException(0, "Cannot set option 'charset'");
    // For this option a null argument switches the feature on and a pointer to zero switches it
    // off.
    if (settings_.localInfile) {
        if (mysql_options(initHandle_, MYSQL_OPT_LOCAL_INFILE, nullptr) != 0)
            throw MySQLException(0, "Cannot set option 'local infile'");
    } else {
        // Only a session that asks for it may read client files with LOAD DATA LOCAL.
        unsigned int off = 0;
        mysql_options(initHandle_, MYSQL_OPT_LOCAL_INFILE, &off);
    }

    // Every call is bounded in time; lock waits are set on the server side for this
    // connection (also after a reconnect of the client library).
    auto seconds = [](int value, int fallback) {
        // A zero or negative setting takes the default, so the settings cannot switch a limit off.
        return static_cast<unsigned int>(value > 0 ? value : fallback);
    };
    unsigned int connectTimeout = seconds(settings_.connectTimeout, TOVO_DEFAULT_CONNECT_TIMEOUT);
    unsigned int readTimeout = seconds(settings_.readTimeout, TOVO_DEFAULT_READ_TIMEOUT);
    unsigned int writeTimeout = seconds(settings_.writeTimeout, TOVO_DEFAULT_WRITE_TIMEOUT);
    unsigned int lockWait = seconds(settings_.lockWaitTimeout, TOVO_DEFAULT_LOCK_WAIT_TIMEOUT);
    // The client library sends this command as soon as it has connected. The first variable bounds
    // waits for table and metadata locks, the second waits for InnoDB row locks; the default gives
    // 30 for both.
    const std::string initCommand = "SET SESSION lock_wait_timeout = " + std::to_string(lockWait) +
                                    ", innodb_lock_wait_timeout = " + std::to_string(lockWait);
    if (mysql_options(initHandle_, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout) != 0 ||
        mysql_options(initHandle_, MYSQL_OPT_READ_TIMEOUT, &readTimeout) != 0 ||
        mysql_options(initHandle_, MYSQL_OPT_WRITE_TIMEOUT, &writeTimeout) != 0 ||
        mysql_options(initHandle_, MYSQL_INIT_COMMAND, initCommand.c_str()) != 0)
        throw MySQLException(0, "Cannot set option 'timeout'");

    // TLS: asked for it is used when the server offers it; required, the server's certificate
    // and its name are checked and a server without TLS is refused.
    const TovoTlsMode tls = tovoTlsMode(settings_);
    if (tls != TovoTlsMode::Off) {
        my_bool on = 1;
        if (mysql_optionsv(initHandle_, MYSQL_OPT_SSL_ENFORCE, &on) != 0)
            throw MySQLException(0, "Cannot set option 'TLS'");
        if (tls == TovoTlsMode::Required &&
            (mysql_optionsv(initHandle_, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on) != 0 ||
             (settings_.tlsCAFile[0] && mysql_optionsv(initHandle_, MYSQL_OPT_SSL_CA, settings_.tlsCAFile) != 0)))
            throw MySQLException(0, "Cannot set option 'TLS'");
    }

    const bool local = tovoIsLocalHost(settings_.host);
    // The library takes null as "not given", so empty settings are turned into null: the local
    // default host, no password, no database selected.
    const char* host = settings_.host[0] ? settings_.host : nullptr;
    const char* password = settings_.password[0] ? settings_.password : nullptr;
    const char* database = settings_.database[0] ? settings_.database : nullptr;
    const char* socket = local && settings_.socket[0] ? settings_.socket : nullptr;
    unsigned int port = settings_.port > 0 ? static_cast<unsigned int>(settings_.port) : 3306;

    MYSQL* h = mysql_real_connect(initHandle_, host, settings_.user, password, database, port,
                                  socket, multiStatements_ ? CLIENT_MULTI_STATEMENTS : 0);
    // The error text lives in initHandle_, because the failed call returned null. The handle is
    // kept until the next open or the destructor closes it.
    if (!h) throwFromHandle(initHandle_);
    connectedHandle_ = h;
    connected_ = true;
}

const char* MySQLConnection::getServerInfo()
{
    MYSQL* h = requireHandle(this);
    const char* info = mysql_get_server_info(h);
    return info ? info : "";
}

int MySQLConnection::selectDatabase(const char* name)
{
    MYSQL* h = requireHandle(this);
    int rc = mysql_select_db(h, name ? name : "");
    // Keeps the settings in step with the server. name may be settings_.database itself, and then
    // there is nothing to copy.
    if (rc == 0 && name != settings_.database) copyField(settings_.database, name ? name : "");
    return rc;
}

bool MySQLConnection::ping()
{
    if (!connectedHandle_ || lost_) return false;
    if (mysql_ping(connectedHandle_) == 0) return true;
    // Other errors make this one ping fail but leave the connection unmarked.
    if (tovoIsLostConnection(static_cast<int>(mysql_errno(connectedHandle_)))) lost_ = true;
    return false;
}

const char* MySQLConnection::tlsCipher()
{
    return connectedHandle_ ? mysql_get_ssl_cipher(connectedHandle_) : nullptr;
}

void MySQLConnection::close()
{
    if (initHandle_) mysql_close(initHandle_);
    // Cleared so that the destructor does not close the handle a second time and a later open
    // makes a new one.
    initHandle_ = nullptr;
    connectedHandle_ = nullptr;
    connected_ = false;
}

MySQLCommand* MySQLConnection::createCommand() { return new MySQLCommand(this); }

std::string MySQLConnection::escape(const char* text, size_t length)
{
    if (!text) return "";
    // Escaping can double each byte and adds a terminating zero, so a text of 3 bytes needs room
    // for 7. The string is then cut to the length really written.
    std::string out(length * 2 + 1, '\0');
    unsigned long n;
    if (connectedHandle_)
        n = mysql_real_escape_string(connectedHandle_, out.data(), text, length);
    else
        n = mysql_escape_string(out.data(), text, length);
    out.resize(n);
    return out;
}

// ---------------------------------------------------------------------------------------
// MySQLCommand

MySQLCommand::MySQLCommand(MySQLConnection* connection) : connection_(connection) {}

void MySQLCommand::counted(const char* sql)
{
    // Counted before the statement is sent, so a refused statement counts too; a call without an
    // open connection has thrown earlier and does not.
    ++statements_;
    if (watcher_) watcher_(sql ? sql : "");
}

int MySQLCommand::executeNonQuery(const char* sql)
{
    MYSQL* h = requireHandle(connection_);
    counted(sql);
    if (mysql_query(h, sql ? sql : "") != 0) throwFromConnection(connection_, h);
    // A statement that answers with rows (SELECT, CHECK TABLE) is drained, so that the
    // connection stays in step for the next statement.
    if (mysql_field_count(h) > 0) {
        MYSQL_RES* r = mysql_store_result(h);
        // Columns were announced, so a null result here means a failed transfer and not an empty
        // answer.
        if (!r) throwFromConnection(connection_, h);
        my_ulonglong rows = mysql_num_rows(r);
        mysql_free_result(r);
        return static_cast<int>(static_cast<unsigned int>(rows & 0xFFFFFFFFu));
    }
    my_ulonglong affected = mysql_affected_rows(h);
    // Only the low 32 bits are returned: 5 stays 5, and the library's all-ones error value comes
    // out as -1.
    return static_cast<int>(static_cast<unsigned int>(affected & 0xFFFFFFFFu));
}

MySQLDataReader* MySQLCommand::executeReader(const char* sql)
{
    MYSQL* h = requireHandle(connection_);
    counted(sql);
    if (mysql_query(h, sql ? sql : "") != 0) throwFromConnection(connection_, h);
    return new MySQLDataReader(connection_);
}

MySQLDataReader* MySQLCommand::executeStreamedReader(const char* sql)
{
    MYSQL* h = requireHandle(connection_);
    counted(sql);
    if (mysql_query(h, sql ? sql : "") != 0) throwFromConnection(connection_, h);
    return new MySQLDataReader(connection_, true);
}

namespace {

// Frees the current result of a batch (if the statement had one).
void discardResult(MYSQL* h)
{
    if (mysql_field_count(h) == 0) return;
    if (MYSQL_RES* r = mysql_store_result(h)) mysql_free_result(r);
}

// Steps to the next result of a batch; throws when that statement failed.
void nextResult(MySQLConnection* connection, MYSQL* h, int& index, int* failed)
{
    ++index;
    // The library answers 0 for a further result, -1 for none and a positive number for a failure.
    // The index was raised first, so it names the statement that failed: 1 for the second of a
    // batch.
    if (mysql_next_result(h) > 0) {
        if (failed) *failed = index;
        throwFromConnection(connection, h);
    }
}

} // namespace

int MySQLCommand::executeBatch(const char* sql, int* failed)
{
    MYSQL* h = requireHandle(connection_);
    int index = 0;
    if (failed) *failed = 0;
    counted(sql);
    if (mysql_query(h, sql ? sql : "") != 0) throwFromConnection(connection_, h);
    my_ulonglong affected = 0;
    for (;;) {
        // Read before the result is discarded, and only for statements without columns. An UPDATE
        // of 3 rows followed by a SELECT therefore returns 3.
        if (mysql_field_count(h) == 0) affected = mysql_affected_rows(h);
        discardResult(h);
        if (!mysql_more_results(h)) break;
        nextResult(connection_, h, index, failed);
    }
    return static_cast<int>(static_cast<unsigned int>(affected & 0xFFFFFFFFu));
}

MySQLDataReader* MySQLCommand::executeBatchReader(const char* sql, int* failed)
{
    MYSQL* h = requireHandle(connection_);
    int index = 0;
    if (failed) *failed = 0;
    counted(sql);
    if (mysql_query(h, sql ? sql : "") != 0) throwFromConnection(connection_, h);
    // The test comes before the discard, so the last result is still unread when the loop ends and
    // goes to the new reader.
    while (mysql_more_results(h)) {
        discardResult(h);
        nextResult(connection_, h, index, failed);
    }
    return new MySQLDataReader(connection_);
}

char* MySQLCommand::executeScalar(const char* sql)
{
    MySQLDataReader* reader = executeReader(sql);
    char* answer = nullptr;
    if (reader->getFieldCount() > 0 && reader->read()) {
        const char* value = reader->getValue(0);
        scalarNull_ = value == nullptr;
        size_t n = value ? reader->getLength(0) : 0;
        if (n > sizeof scalar_ - 1) n = sizeof scalar_ - 1;   // cut, never overflow
        if (n) std::memcpy(scalar_, value, n);
        scalar_[n] = 0;
        // The pointer leads into the command's own buffer, so the next executeScalar on the same
        // command overwrites the text.
        answer = scalar_;
    }
    delete reader;
    return answer;
}

// ---------------------------------------------------------------------------------------
// MySQLDataReader

MySQLDataReader::MySQLDataReader(MySQLConnection* connection, bool streamed)
    : connection_(connection), streamed_(streamed)
{
    MYSQL* h = requireHandle(connection_);
    result_ = streamed ? mysql_use_result(h) : mysql_store_result(h);
    if (!result_) {
        // A null result without an error number means that the statement has no columns, such as
        // an UPDATE. Nothing needs freeing when this constructor throws, because result_ is null.
        if (mysql_errno(h) != 0) throwFromConnection(connection_, h);
        throw MySQLException(0, "The statement gave no result set");
    }
    fieldCount_ = static_cast<int>(mysql_num_fields(result_));
}

MySQLDataReader::~MySQLDataReader() { close(); }

void MySQLDataReader::close()
{
    // Freeing a streamed result first reads what the server still sends, so that the
    // connection is in step again.
    if (!closed_ && result_) mysql_free_result(result_);
    // The field, row and length pointers lead into the freed result, so they are cleared with it.
    // A second close then finds nothing to free.
    result_ = nullptr;
    fields_ = nullptr;
    row_ = nullptr;
    lengths_ = nullptr;
    closed_ = true;
}

const char* MySQLDataReader::getFieldName(int i)
{
    if (closed_ || i < 0 || i >= fieldCount_) return nullptr;
    if (!fields_) fields_ = mysql_fetch_fields(result_);
    return fields_ ? fields_[i].name : nullptr;
}

const char* MySQLDataReader::getValueByName(const char* name)
{
    int i = getOrdinal(name);
    return i < 0 ? nullptr : getValue(i);
}

bool MySQLDataReader::read()
{
    if (closed_) return false;
    row_ = mysql_fetch_row(result_);
    // The lengths belong to the row before; getLength fetches them anew when it is next asked.
    lengths_ = nullptr;
    if (!row_ && streamed_) {
        // The end of a streamed result, or a break in it: only the connection can tell.
        MYSQL* h = requireHandle(connection_);
        if (mysql_errno(h) != 0) throwFromConnection(connection_, h);
    }
    return row_ != nullptr;
}

int MySQLDataReader::getOrdinal(const char* name)
{
    if (!name) return -1;
    // Names compare without regard to case and the first match wins, so of two joined columns with
    // the same name only the left one is found by name.
    for (int i = 0; i < fieldCount_; ++i) {
        const char* f = getFieldName(i);
        if (f && strcasecmp(f, name) == 0) return i;
    }
    return -1;
}

my_ulonglong MySQLDataReader::getRowCount() { return closed_ ? 0 : mysql_num_rows(result_); }

void MySQLDataReader::seek(MYSQL_ROW_OFFSET offset)
{
    // Only the position moves; getValue keeps answering from the old row until the next read.
    if (!closed_) mysql_row_seek(result_, offset);
}

MYSQL_ROW_OFFSET MySQLDataReader::tell() { return closed_ ? nullptr : mysql_row_tell(result_); }
