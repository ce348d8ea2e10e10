/*
 * Turns the status fields of a heat into the short text shown for its time, and loads and saves
 * the names of the status codes. getTimePropsStr makes the choice: a valid time first gets its
 * manual mark or record, and whatever is still empty gets the status from getRitAttrStr. Names are
 * either the fixed ones or the custom ones, which are the heat control's own storage, so
 * saveInfoCodes changes them there as well.
 */
#include "competition/TovoHeatStatusTexts.h"

#include "db/TovoCodes.h"
#include "db/TovoConfig.h"
#include "db/TovoHelpers.h"
#include "db/TovoRecordText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The fixed names of the status codes.
const char DEFAULT_NAMES[TOVO_INFO_CODE_COUNT][4] = {"FL", "NF", "DQ", "NS", "OC",
                                                     "PB", "ET", "MT", "RS", "WD"};

// The stored text of "infocodes" is 30 characters; a shorter one than this is not used.
constexpr size_t INFO_CODES_MIN = 28;

} // namespace

TovoHeatStatusTexts::TovoHeatStatusTexts(TovoRitSessionControl& heats)
    : heats_(heats), configuration(heats.configuration), infoCodes(heats.infoCodes)
{
}

// Cuts by position, three characters a name, so the text must hold three for each code. Padding is
// kept: from "FL NF " the second name is "NF" with a blank behind it.
void TovoHeatStatusTexts::splitInfoCodes(char (*names)[4], const char* text)
{
    for (int i = 0; i < TOVO_INFO_CODE_COUNT; ++i) {
        std::memcpy(names[i], text + 3 * i, 3);
        names[i][3] = 0;
    }
}

// The profile decides before validity, and validity before the info: profile 2 gives the OC name
// whatever the rest says, while 1, 0, 1 gives the FL name. The result points to a literal or into
// a name table, so the caller must not free it.
const char* TovoHeatStatusTexts::getRitAttrStr(RitDataRec* rec, bool customNames)
{
    if (!rec) return "";
    const char(*names)[4] = customNames ? infoCodes : DEFAULT_NAMES;
    switch (rec->crtTimeProfile) {
    case 0: return "__";
    case 1: break;
    case 2: return names[CODENAME_OC];
    default: return "";
    }
    switch (rec->crtTimeValid) {
    case 0: break;
    case 1: return "??";
    case 2: return names[CODENAME_NF];
    case 3: return names[CODENAME_DQ];
    case 4: return names[CODENAME_NS];
    case 5: return names[CODENAME_WD];
    default: return "ER";
    }
    switch (rec->crtTimeInfo) {
    case 0: return "OK";
    case 1: return names[CODENAME_FL];
    case 2: return names[CODENAME_RS];
    default: return "ER";
    }
}

// A personal best shows only when there is no record text. Fixed names reduce the record to its
// kind by its first two letters: a text beginning with NR gives NR, one with neither NR nor WR
// gives TR.
char* TovoHeatStatusTexts::getRitRecordsStr(char* text, RitDataRec* rec, bool customNames)
{
    if (!text) return text;
    text[0] = 0;
    if (!rec) return text;
    std::string records = fieldText(rec->crtRecords);
    if (records.empty()) {
        if (rec->crtPersonalBest) copyField(text, (customNames ? infoCodes : DEFAULT_NAMES)[CODENAME_PB], TOVO_RIT_STATUS_SIZE);
    } else if (customNames) {
        copyField(text, records.c_str(), TOVO_RIT_STATUS_SIZE);
    } else {
        const char* kind = records.rfind("NR", 0) == 0 ? "NR" : records.rfind("WR", 0) == 0 ? "WR" : "TR";
        copyField(text, kind, TOVO_RIT_STATUS_SIZE);
    }
    return text;
}

char* TovoHeatStatusTexts::getTimePropsStr(char* text, RitDataRec* rec, bool customNames, bool markManual)
{
    if (!text) return text;
    text[0] = 0;
    if (!rec) return text;
    if (rec->crtTimeProfile == 1 && rec->crtTimeValid == 0) {
        // The manual mark goes before any record, and only in manual mode 3.
        if (markManual && heats_.ManualMode() == 3 && (rec->crtETMode == 2 || rec->crtETMode == 3))
            copyField(text, (customNames ? infoCodes : DEFAULT_NAMES)[CODENAME_MT], TOVO_RIT_STATUS_SIZE);
        else
            getRitRecordsStr(text, rec, customNames);
    }
    // Also reached by a valid time without mark or record, which then reads OK, FL or RS.
    if (text[0] == 0) copyField(text, getRitAttrStr(rec, customNames), TOVO_RIT_STATUS_SIZE);
    return text;
}

char* TovoHeatStatusTexts::getTimePropsStr(char* text, TovoResultSet* set, int row)
{
    // Only the fields the text depends on are filled, so the list must carry these six columns.
    RitDataRec rec{};
    rec.crtPersonalBest = set->getIntField(row, fc::crtPersonalBest) > 0 ? 1 : 0;
    set->getFieldBounded(rec.crtRecords, sizeof rec.crtRecords, row, fc::crtRecords);
    rec.crtTimeProfile = static_cast<signed char>(set->getIntField(row, fc::crtTimeProfile));
    rec.crtTimeValid = static_cast<signed char>(set->getIntField(row, fc::crtTimeValid));
    rec.crtTimeInfo = static_cast<signed char>(set->getIntField(row, fc::crtTimeInfo));
    rec.crtETMode = static_cast<signed char>(set->getIntField(row, fc::crtETMode));
    return getTimePropsStr(text, &rec, true, true);
}

char* TovoHeatStatusTexts::getCustomCodeNameFor(int code)
{
    static char none[1] = "";
    return code >= 0 && code < TOVO_INFO_CODE_COUNT ? infoCodes[code] : none;
}

bool TovoHeatStatusTexts::loadInfoCodes(char (*names)[4], int& err)
{
    err = 0;
    char stored[64] = {};
    if (configuration) configuration->getString(stored, "infocodes");
    // A stored text of 28 or 29 characters still names all ten codes; the last name is then
    // cut short at the text's end.
    char text[3 * TOVO_INFO_CODE_COUNT + 1] = {};
    const char* source = std::strlen(stored) < INFO_CODES_MIN ? TOVO_DEFAULT_INFO_CODES : stored;
    // At most 30 characters are copied, so the zero at the end stays. Of 28 characters the tenth
    // name gets just one.
    std::memcpy(text, source, std::min(std::strlen(source), sizeof text - 1));
    if (names) splitInfoCodes(names, text);
    return false;
}

bool TovoHeatStatusTexts::saveInfoCodes(char (*names)[4], int& err)
{
    err = 0;
    if (!names) return false;
    std::string text;
    for (int i = 0; i < TOVO_INFO_CODE_COUNT; ++i) {
        char name[8];
        // Padding to exactly three keeps each name at its place for splitInfoCodes: "A" is stored
        // with two blanks.
        std::snprintf(name, sizeof name, "%-3.3s", std::string(names[i], strnlen(names[i], 3)).c_str());
        text += name;
        // The name as given, without the padding.
        copyField(infoCodes[i], std::string(names[i], strnlen(names[i], 3)).c_str());
    }
    if (configuration) configuration->setString(text.c_str(), "infocodes");
    return false;
}
