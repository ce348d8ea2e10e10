#include "competition/TovoRitSessionControl.h"

#include "db/TovoConfig.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoTableManager.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The stored text of "infocodes" is 30 characters; a shorter one than this is not used.
constexpr size_t INFO_CODES_MIN = 28;

void splitInfoCodes(char (*names)[4], const char* text)
{
    for (int i = 0; i < TOVO_INFO_CODE_COUNT; ++i) {
        std::memcpy(names[i], text + 3 * i, 3);
        names[i][3] = 0;
    }
}

} // namespace

TovoRitSessionControl::TovoRitSessionControl(TovoSessionControl* owner)
    : owner(owner), tableManager(new TovoTableManager(fc::crtID, LIST_SET_KIND))
{
    splitInfoCodes(infoCodes, TOVO_DEFAULT_INFO_CODES);
}

TovoRitSessionControl::~TovoRitSessionControl() { delete tableManager; }

void TovoRitSessionControl::setSession(TovoClientSession* newSession, TovoConfig* newConfig)
{
    session = newSession;
    configuration = newConfig;
    tableManager->setSession(newSession);
    if (configuration) {
        int err = 0;
        loadInfoCodes(infoCodes, err);
        updateConfig();
    }
}

int TovoRitSessionControl::updateConfig()
{
    if (configuration) manualTimeMode = char(configuration->getInt("ManualTimeMode", 3));
    return manualTimeMode;
}

bool TovoRitSessionControl::loadInfoCodes(char (*names)[4], int& err)
{
    err = 0;
    char stored[64] = {};
    if (configuration) configuration->getString(stored, "infocodes");
    // A stored text of 28 or 29 characters still names all ten codes; the last name is then
    // cut short at the text's end.
    char text[3 * TOVO_INFO_CODE_COUNT + 1] = {};
    const char* source = std::strlen(stored) < INFO_CODES_MIN ? TOVO_DEFAULT_INFO_CODES : stored;
    std::memcpy(text, source, std::min(std::strlen(source), sizeof text - 1));
    splitInfoCodes(names, text);
    return false;
}

char* TovoRitSessionControl::getCustomCodeNameFor(int code)
{
    static char none[1] = "";
    return code >= 0 && code < TOVO_INFO_CODE_COUNT ? infoCodes[code] : none;
}

void TovoRitSessionControl::destroyRitResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session,
                     "Bad call: Request to destroy a CompTimesResultSet on a foreign object, ignored.");
}

// ---- what the distance and competition controls call ----

bool TovoRitSessionControl::getStatisticsBy(char* handle, int* highestPairNr, int* heatCount,
                                            int* timeProfileSum, int& err, RITSTATISTICS_BY by)
{
    err = 0;
    for (int* out : {highestPairNr, heatCount, timeProfileSum})
        if (out) *out = 0;
    int field;
    switch (by) {
    case RITSTATISTICS_BY_COMPETITOR: field = fc::crtCompetitorID; break;
    case RITSTATISTICS_BY_DISTANCE: field = fc::crtDistanceID; break;
    case RITSTATISTICS_BY_COMPETITION: field = fc::crtCompetitionID; break;
    default: return true;
    }
    static const int COLUMNS[] = {fc::crtPairNr | SQL_FLAG_MAX, SQL_COUNT_ALL, fc::crtTimeProfile | SQL_FLAG_SUM, -1};
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, field, SQL_EQ, handleText(handle).c_str(), &err);
    std::unique_ptr<TovoResultSet> set(selectRitListSet(session, err, COLUMNS, where, nullptr));
    if (err != 0) return true;
    if (highestPairNr) *highestPairNr = set->getIntField(0, COLUMNS[0]);
    if (heatCount) *heatCount = set->getIntField(0, COLUMNS[1]);
    if (timeProfileSum) *timeProfileSum = set->getIntField(0, COLUMNS[2]);
    return false;
}

bool TovoRitSessionControl::deleteByDistance(char* distance, bool includeTimed, int& err)
{
    err = 0;
    return deleteRitRecords(session, nullptr, err, fc::crtDistanceID, handleText(distance).c_str(), includeTimed);
}

bool TovoRitSessionControl::deleteAllRecords(char* competition, int& err)
{
    err = 0;
    return deleteRitRecords(session, nullptr, err, fc::crtCompetitionID, handleText(competition).c_str(), true);
}

bool TovoRitSessionControl::deletePhantomRecords(int& err)
{
    err = 0;
    return deleteRitPhantoms(session, err);
}
