/*
 * Reads the two built-in accounts from one section of an ini file and produces the text of that
 * same section for a new file. Both directions share five keys, and reading falls back to a
 * default for each key that is absent.
 */
#include "db/TovoAccountSettings.h"

#include "db/TovoCoreIni.h"
#include "platform/IniFile.h"

namespace {
const char* const SECTION = "Accounts";
}

TovoAccountSettings TovoAccountSettings::read(const std::string& path)
{
    platform::IniFile ini;
    static_cast<void>(ini.load(path));   // a missing file gives the defaults
    TovoAccountSettings s;
    // The last argument is one above the longest length the header gives, as 16 for a name of 15
    // bytes.
    s.initialUser = ini.readString(SECTION, "InitialUser", TOVO_DEFAULT_INITIAL_USER, 16);
    s.initialFullName = ini.readString(SECTION, "InitialFullName", TOVO_DEFAULT_INITIAL_FULLNAME, 26);
    s.initialPassword = ini.readString(SECTION, "InitialPassword", TOVO_DEFAULT_INITIAL_PASSWORD, 128);
    s.etlinkUser = ini.readString(SECTION, "ETLinkUser", TOVO_DEFAULT_ETLINK_USER, 80);
    s.etlinkPassword = ini.readString(SECTION, "ETLinkPassword", TOVO_DEFAULT_ETLINK_PASSWORD, 80);
    return s;
}

TovoAccountSettings TovoAccountSettings::read() { return read(TovoCoreIni::path()); }

std::string TovoAccountSettings::sectionText() const
{
    // Each key must be spelled as read() asks for it; otherwise the written value is passed over
    // and the default comes back.
    return "[Accounts]\n"
           "; The first administrator, made at the first start when the user table has no active\n"
           "; user (InitialPassword plain or as a stored hash). Change his password after the\n"
           "; first login.\n"
           "InitialUser=" + initialUser + "\n"
           "InitialFullName=" + initialFullName + "\n"
           "InitialPassword=" + initialPassword + "\n"
           "; The timing link's own account (compared exactly).\n"
           "ETLinkUser=" + etlinkUser + "\n"
           "ETLinkPassword=" + etlinkPassword + "\n";
}
