#pragma once
// The installation's two built-in accounts, as settings in TovoCore.ini (section
// "Accounts"; the file is readable by its owner only):
//
//   InitialUser       login name of the first administrator     default "admin"  (15 bytes)
//   InitialFullName   his full name                             default "Administrator" (25)
//   InitialPassword   his password, plain or as a stored hash   default "admin"
//   ETLinkUser        the timing link's own account             default "etlink" (79 bytes)
//   ETLinkPassword    its password, compared exactly            default "etlink-2.41" (79)
//
// The initial user is made when the user table has no active user; the timing link's account
// does not live in the table. Neither password is ever logged or shown.
#include <string>

constexpr const char* TOVO_DEFAULT_INITIAL_USER = "admin";
constexpr const char* TOVO_DEFAULT_INITIAL_FULLNAME = "Administrator";
constexpr const char* TOVO_DEFAULT_INITIAL_PASSWORD = "admin";
constexpr const char* TOVO_DEFAULT_ETLINK_USER = "etlink";
constexpr const char* TOVO_DEFAULT_ETLINK_PASSWORD = "etlink-2.41";

struct TovoAccountSettings {
    std::string initialUser;
    std::string initialFullName;
    std::string initialPassword;
    std::string etlinkUser;
    std::string etlinkPassword;

    // From the file at path (the defaults for what it does not hold, also without a file).
    static TovoAccountSettings read(const std::string& path);
    // From TovoCore.ini beside the program.
    static TovoAccountSettings read();
    // Section "Accounts" with these values, as the installation writes it into a new file.
    std::string sectionText() const;
    // The initial password is the default one.
    bool defaultInitialPassword() const { return initialPassword == TOVO_DEFAULT_INITIAL_PASSWORD; }
};

