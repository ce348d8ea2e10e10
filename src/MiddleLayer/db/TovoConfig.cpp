#include "db/TovoConfig.h"

#include "db/SqlEngine.h"
#include "db/TovoClientSession.h"
#include "db/TovoListSets.h"
#include "db/TovoLog.h"
#include "db/TovoTableCatalogue.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Room for the value list of a REPLACE: what a single INSERT may carry.
constexpr size_t VALUE_LIST_SIZE = SQL_INSERT_SIZE;
constexpr size_t COLUMN_LIST_SIZE = SQL_FIELD_NAME_SIZE * 4;
// getInt reads into a buffer of this size: far more than any number needs.
constexpr size_t NUMBER_TEXT_SIZE = 256;

// atol's reading, held within int.
int leadingNumber(const char* text)
{
    long n = std::strtol(text, nullptr, 10);
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return static_cast<int>(n);
}

bool keyFits(const char* key)
{
    if (std::char_traits<char>::length(key) <= TOVO_CONFIG_KEY_MAX) return true;
    logPrintf("Configuration key too long, refused: %.40s", key);
    return false;
}

} // namespace

char* TovoConfig::getString(char* buffer, size_t bufferSize, const char* key)
{
    if (!buffer || bufferSize == 0) return buffer;
    buffer[0] = 0;
    if (!session || !key || !keyFits(key)) return buffer;
    std::string value;
    if (!lookUp(key, value)) {
        setString("", key);
        return buffer;
    }
    std::snprintf(buffer, bufferSize, "%s", value.c_str());
    return buffer;
}

bool TovoConfig::lookUp(const char* key, std::string& value)
{
    value.clear();
    if (!session || !key || !keyFits(key)) return false;
    char where[SQL_SELECT_SIZE] = "";
    int err = 0;
    sqlAddCondition(where, fc::cfgKey, SQL_EQ, key, err);
    char column[SQL_FIELD_NAME_SIZE];
    sqlFieldName(column, fc::cfgValue);
    // A refused select yields an empty set: the key then reads as missing.
    TovoConfigListSet* set =
        new TovoConfigListSet(sqlSelect(session, err, column, tableName(TBL_CONFIG), where,
                                        nullptr, nullptr, nullptr, TBL_CONFIG));
    const bool found = set->getRowCount() > 0;
    if (found) value = set->getFieldText(0, fc::cfgValue);
    destroyConfigResultSet(set);
    return found;
}

int TovoConfig::getInt(const char* key, int def)
{
    char text[NUMBER_TEXT_SIZE];
    getString(text, key);
    if (text[0] == 0) {
        std::snprintf(text, sizeof text, "%d", def);
        setString(text, key);
        return def;
    }
    return leadingNumber(text);
}

void TovoConfig::setInt(int value, const char* key)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    setString(text, key);
}

void TovoConfig::setString(const char* value, const char* key)
{
    if (!session || !session->command() || !key || !keyFits(key)) return;
    char columns[COLUMN_LIST_SIZE] = "";
    std::string values(VALUE_LIST_SIZE, '\0');
    int err = 0;
    // A pair too long for the lists is refused by the builder (and logged there): nothing
    // is written rather than a cut value.
    if (sqlAddInsertValue(columns, sizeof columns, values.data(), values.size(), fc::cfgKey, key, err) ||
        sqlAddInsertValue(columns, sizeof columns, values.data(), values.size(), fc::cfgValue,
                          value ? value : "", err))
        return;
    values.resize(std::char_traits<char>::length(values.c_str()));

    std::string sql = std::string("REPLACE INTO ") + tableName(TBL_CONFIG) + " ( " + columns +
                      " ) VALUES ( " + values + " )";
    try {
        session->command()->executeNonQuery(sql.c_str());
    } catch (const MySQLException& e) {
        logPrintf("SQL REPLACE failed: %i - %s", e.errorNumber(), e.message());
        // Settings may be secrets (account passwords): the statement is logged with the
        // key alone.
        char quotedKey[SQL_SELECT_SIZE] = "";
        sqlAddQuotedValue(quotedKey, sizeof quotedKey, key);
        logPrintf("REPLACE INTO %s ( %s ) VALUES ( %s, ... )", tableName(TBL_CONFIG), columns, quotedKey);
    }
}

void TovoConfig::destroyConfigResultSet(TovoResultSet* set)
{
    if (!set) return;
    if (set->getKind() != TOVO_CONFIG_SET_KIND) {
        if (session) logPrintf("Bad call: Request to destroy a ConfigResultSet on a foreign object, ignored.");
        return;
    }
    delete set;
}
