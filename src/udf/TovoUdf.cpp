// The MySQL server functions of the installation, for SQL of its own that checks or makes a
// user password in the form tblusers keeps (db/TovoPassword.h):
//
//   _KAVLOMCU(name, typed password, stored password) -> INTEGER
//       1 (TOVO_UDF_MATCH)     the typed password matches the stored one
//       0 (TOVO_UDF_NO_MATCH)  it does not, or the arguments are not three texts
//      -1 (TOVO_UDF_FAULT)     the arguments could not be read or the log could not be written
//   _KAVLOMGP(password) -> STRING   a fresh stored form of the password; NULL unless the one
//                                   argument is a text (not NULL)
//
// Registered with
//   CREATE FUNCTION _KAVLOMCU RETURNS INTEGER SONAME 'libTovoUdf.so';
//   CREATE FUNCTION _KAVLOMGP RETURNS STRING SONAME 'libTovoUdf.so';
// (the server loads the library from its plugin folder). Both keep no state between calls,
// read every argument by its length, and let no exception out into the server. Their log
// lines go to <root>/logs/TovoCore.log: the root is $KAVLOM_ROOT of the server, else the
// parent of the folder that holds this library. No password is ever logged.
#include "db/TovoLog.h"
#include "db/TovoPassword.h"

#include <dlfcn.h>
#include <mysql.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#define TOVO_UDF_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr long long TOVO_UDF_MATCH = 1;
constexpr long long TOVO_UDF_NO_MATCH = 0;
constexpr long long TOVO_UDF_FAULT = -1;

// The longest stored password that is looked at (usrPasswrd's width).
constexpr unsigned long STORED_MAX = TOVO_PASSWORD_HASH_SIZE - 1;

std::string udfRoot()
{
    const char* env = std::getenv("KAVLOM_ROOT");
    if (env && *env) return env;
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&udfRoot), &info) && info.dli_fname) {
        std::string path = info.dli_fname;
        size_t slash = path.rfind('/');
        std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
        slash = dir.rfind('/');
        return slash == std::string::npos ? "." : (slash == 0 ? "/" : dir.substr(0, slash));
    }
    return ".";
}

// Appends one line to the library log; throws the log's exception when it cannot.
void udfLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void udfLog(const char* format, ...)
{
    char line[TOVO_LOG_LINE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::string path = udfRoot() + "/logs/TovoCore.log";
    appendToLog(path.c_str(), line);
}

// Argument i as a text of at most max bytes; false when it is not a string argument.
bool textArgument(const UDF_ARGS* args, unsigned i, unsigned long max, std::string& out)
{
    if (!args->arg_type || args->arg_type[i] != STRING_RESULT) return false;
    out.clear();
    const char* value = args->args ? args->args[i] : nullptr;
    if (!value) return true;   // SQL NULL reads as the empty text
    unsigned long length = args->lengths ? args->lengths[i] : 0;
    if (length > max) length = max;
    out.assign(value, length);
    return true;
}

long long checkPassword(const UDF_ARGS* args)
{
    udfLog("UDF call. Nr of args: %i", static_cast<int>(args->arg_count));
    if (args->arg_count != 3) return TOVO_UDF_NO_MATCH;
    for (unsigned i = 0; i < 3; ++i)
        if (!args->arg_type || args->arg_type[i] != STRING_RESULT) return TOVO_UDF_NO_MATCH;

    std::string name, typed, stored;
    // The name is only taken; it plays no part in the answer.
    textArgument(args, 0, TOVO_PASSWORD_MAX, name);
    textArgument(args, 1, TOVO_PASSWORD_MAX, typed);
    textArgument(args, 2, STORED_MAX, stored);
    bool match = tovoVerifyPassword(typed.data(), typed.size(), stored.data(), stored.size());
    volatile char* p = typed.data();
    for (size_t i = 0; i < typed.size(); ++i) p[i] = 0;
    if (!match) return TOVO_UDF_NO_MATCH;
    udfLog("Compare==good");
    return TOVO_UDF_MATCH;
}

} // namespace

// ---- _KAVLOMCU --------------------------------------------------------------------------

TOVO_UDF_EXPORT my_bool _KAVLOMCU_init(UDF_INIT* initid, UDF_ARGS* /*args*/, char* /*message*/)
{
    // Any arguments are accepted: wrong ones answer "no match", never an SQL error.
    initid->maybe_null = 0;
    initid->const_item = 0;
    return 0;
}

TOVO_UDF_EXPORT void _KAVLOMCU_deinit(UDF_INIT* /*initid*/) {}

TOVO_UDF_EXPORT long long _KAVLOMCU(UDF_INIT* /*initid*/, UDF_ARGS* args, char* is_null, char* error)
{
    if (is_null) *is_null = 0;
    if (error) *error = 0;
    if (!args) return TOVO_UDF_NO_MATCH;
    try {
        return checkPassword(args);
    } catch (const std::exception& e) {
        try {
            udfLog("%s", e.what());
        } catch (...) {
            // The log itself is what failed; the answer tells it.
        }
        return TOVO_UDF_FAULT;
    } catch (...) {
        return TOVO_UDF_FAULT;
    }
}

// ---- _KAVLOMGP --------------------------------------------------------------------------

TOVO_UDF_EXPORT my_bool _KAVLOMGP_init(UDF_INIT* initid, UDF_ARGS* /*args*/, char* /*message*/)
{
    initid->maybe_null = 1;
    initid->const_item = 0;   // a fresh salt every call
    initid->max_length = TOVO_PASSWORD_HASH_SIZE - 1;
    // The answer's own buffer, so its length never depends on the server's.
    initid->ptr = static_cast<char*>(std::malloc(TOVO_PASSWORD_HASH_SIZE));
    return 0;
}

TOVO_UDF_EXPORT void _KAVLOMGP_deinit(UDF_INIT* initid)
{
    std::free(initid->ptr);
    initid->ptr = nullptr;
}

TOVO_UDF_EXPORT char* _KAVLOMGP(UDF_INIT* initid, UDF_ARGS* args, char* /*result*/,
                                unsigned long* length, char* is_null, char* error)
{
    if (error) *error = 0;
    *is_null = 1;
    *length = 0;
    if (!initid || !initid->ptr || !args || args->arg_count != 1) return nullptr;
    try {
        std::string plain;
        if (!args->args || !args->args[0]) return nullptr;   // NULL has no stored form
        if (!textArgument(args, 0, TOVO_PASSWORD_MAX, plain)) return nullptr;
        bool failed = tovoHashPassword(plain.data(), plain.size(), initid->ptr, TOVO_PASSWORD_HASH_SIZE);
        volatile char* p = plain.data();
        for (size_t i = 0; i < plain.size(); ++i) p[i] = 0;
        if (failed) return nullptr;
        *length = std::strlen(initid->ptr);
        *is_null = 0;
        return initid->ptr;
    } catch (...) {
        return nullptr;
    }
}
