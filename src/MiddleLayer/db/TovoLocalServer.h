#pragma once
// The installation's own MySQL server, started when the connection settings name this PC
// and nothing answers there. It lives under <root>/mysql: its configuration my.cnf, its
// data folder, its socket, pid file and error log. It listens on the loopback address
// only; its root account logs in without a password over the socket alone, and the folder
// and the socket are the installing user's alone (0700), so no other user of the PC reaches
// it. No account without a password answers over TCP, and the server reads and writes
// files on its side only in a folder of its own (secure_file_priv).
#include "db/MySQLclient.h"

#include <string>

class TovoLocalServer {
public:
    explicit TovoLocalServer(const TovoConnectionSettings& settings);

    static std::string folder();        // <root>/mysql
    static std::string socketPath();    // <root>/mysql/mysqld.sock
    static std::string configPath();    // <root>/mysql/my.cnf
    static std::string dataPath();      // <root>/mysql/data
    static std::string pidPath();       // <root>/mysql/mysqld.pid
    static std::string filesPath();     // <root>/mysql/files, the server's secure_file_priv
    static std::string tmpPath();       // <root>/mysql/tmp, its temporary files
    // Where the data-folder initialiser's output goes: <root>/logs/mariadb-install-db.log.
    static std::string initLogPath();

    // The server program: the setting, else "mariadbd" on PATH, else /usr/sbin/mariadbd.
    std::string serverProgram() const;
    // The data-folder initialiser: the setting, else "mariadb-install-db" on PATH, else
    // /usr/bin/mariadb-install-db.
    std::string installProgram() const;

    // Writes my.cnf, initialises the data folder the first time, starts the server without
    // waiting for it and then waits (at most timeoutMs) until it answers on its socket.
    // True on failure, with err 1; every step logs its outcome.
    [[nodiscard]] bool start(int& err, int timeoutMs = 30000);

    // The single steps of start.
    [[nodiscard]] bool writeConfig(int& err);
    [[nodiscard]] bool initialiseData(int& err);   // does nothing when the data folder is in place
    [[nodiscard]] bool waitUntilAnswering(int timeoutMs);
    // True when the last start made the data folder (its tool's output is in initLogPath).
    bool madeDataFolder() const { return madeDataFolder_; }

    // True when a server answers on the socket (a refused login counts as an answer).
    static bool answers(const std::string& socket);

    // The folders and the socket of the own server made the installing user's alone (also
    // for an installation made before they were). False when one cannot be changed.
    [[nodiscard]] static bool makePrivate();
    // Drops every account of the own server that has no password and is not bound to the
    // socket's host ("localhost"), through the open connection of command; what it dropped is
    // logged. True on failure.
    [[nodiscard]] static bool dropOpenAccounts(MySQLCommand* command);

private:
    TovoConnectionSettings settings_;
    bool madeDataFolder_ = false;
};
