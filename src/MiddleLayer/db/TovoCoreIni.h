#pragma once
// TovoCore.ini beside the program (<root>/bin), section "Connection": where the database
// is and with which account the library logs in to it. Read anew at every session start.
//
//   Server          host name; empty or "localhost" is this PC        (at most 199 bytes)
//   Database        default "db_tovo"                                 (at most 199 bytes)
//   UserID          default "root"                                    (at most 79 bytes)
//   Password        default empty                                     (at most 79 bytes)
//   Port            default 3306
//   Socket          default: the installation's own server's socket when the host is local
//   ServerProgram   the installation's own server program; default "mariadbd" on PATH
//   InstallProgram  its data-folder initialiser; default "mariadb-install-db" on PATH
//   ConnectTimeout  seconds a connect may take; default 10
//   ReadTimeout     seconds to wait for the server's answer to one statement; default 120
//   WriteTimeout    seconds a write to the server may take; default 120
//   LockWaitTimeout seconds to wait for a table or row lock; default 30
//   TLS             off, preferred or required; default preferred for a server that is not this
//                   PC, off for this PC's own (also for an empty value). A value that is none
//                   of the three counts as required, so that a mistyped setting never weakens
//                   the connection
//   TLSCAFile       the certificate of the authority that signed the server's; default: the
//                   system's authorities
// A time-out that is not a number from 1 to 86400 takes its default.
//
// The file holds the database password: it is written readable by its owner only.
#include "db/MySQLclient.h"

#include <string>

class TovoCoreIni {
public:
    // <bin>/TovoCore.ini
    static std::string path();

    // The settings from the file at path (defaults for what it does not hold, also when it
    // does not exist). localInfile stays false.
    static void read(const std::string& path, TovoConnectionSettings& settings);
    static void read(TovoConnectionSettings& settings) { read(path(), settings); }

    // Section "Connection" of the settings as the file holds it. False when a value cannot
    // stand in the file (a line break).
    [[nodiscard]] static bool connectionText(const TovoConnectionSettings& settings, std::string& text);

    // The name of a TLS mode in the file ("off", "preferred", "required"; "" for Default), and
    // the mode of a name (false for a text that names none).
    static const char* tlsName(TovoTlsMode mode);
    [[nodiscard]] static bool parseTls(const char* name, TovoTlsMode& mode);

    // Writes the settings as section "Connection" of the file at path with mode 0600, whole or
    // not at all (through a temporary file beside it); the file's other sections stay as they
    // are. True on failure: err 14 when the file cannot be written or a value cannot stand in
    // it (a line break).
    [[nodiscard]] static bool write(const std::string& path, const TovoConnectionSettings& settings, int& err);
    [[nodiscard]] static bool write(const TovoConnectionSettings& settings, int& err) { return write(path(), settings, err); }

    // Writes text into the file at path with the given mode through a temporary file beside
    // it, so that a failure leaves the old file whole. False on failure.
    [[nodiscard]] static bool writeWhole(const std::string& path, const std::string& text, unsigned mode);
};
