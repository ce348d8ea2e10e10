#pragma once
// The settings that every PC of an installation shares, as key and value texts in
// tblconfig. Reading a key that has no row yet stores it (empty, or with the default of
// getInt), so the table comes to list every setting in use with its effective value.
// Values are read anew on every call; nothing is cached here.
#include "db/TovoListSets.h"

#include <cstddef>
#include <string>

class TovoClientSession;
class TovoResultSet;

// The kind code of the configuration's own list set.
constexpr int TOVO_CONFIG_SET_KIND = TovoConfigListSet::KIND;
// The longest key tblconfig holds (bytes). A longer key would be cut by the server, so two
// such keys could overwrite each other: it is refused (read as missing, never stored).
constexpr size_t TOVO_CONFIG_KEY_MAX = 20;

class TovoConfig {
public:
    explicit TovoConfig(TovoClientSession* session = nullptr) : session(session) {}
    virtual ~TovoConfig() = default;
    TovoConfig(const TovoConfig&) = delete;
    TovoConfig& operator=(const TovoConfig&) = delete;

    // Slot 0: the key's value as a number (leading decimal digits as atol reads them, 0
    // when there are none). An empty or missing value stores the default and returns it.
    virtual int getInt(const char* key, int def);
    // Slot 1: the key's value into buffer of bufferSize bytes (cut to fit, always
    // zero-ended); the empty text, stored for the key, when it has no row. Returns buffer.
    virtual char* getString(char* buffer, size_t bufferSize, const char* key);
    // Slot 2: the value as decimal text.
    virtual void setInt(int value, const char* key);
    // Slot 3: stores the pair, replacing the key's row. A refusal is logged, not reported.
    virtual void setString(const char* value, const char* key);

    // The key's value whole into value; false (value empty) when the key has no row. Unlike
    // the reads above it stores nothing.
    bool lookUp(const char* key, std::string& value);

    // getString with the buffer's own size.
    template <size_t N> char* getString(char (&buffer)[N], const char* key)
    {
        return getString(buffer, N, key);
    }

    // Deletes a set of the configuration's kind; any other set is left alone (and logged
    // while a session is attached).
    void destroyConfigResultSet(TovoResultSet* set);

    // Not owned; set by the session control right after construction, null after stop.
    TovoClientSession* session;
};
