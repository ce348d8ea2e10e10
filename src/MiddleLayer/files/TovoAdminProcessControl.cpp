#include "files/TovoAdminProcessControl.h"

#include "db/TovoConfig.h"
#include "db/TovoHelpers.h"
#include "db/TovoLog.h"
#include "db/TovoSessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"

#include <cstring>

namespace {

// The season of the installation record, 0 when there is none.
int seasonOf(TovoSessionControl* owner)
{
    TovoInstanceInfoStruct* info = owner ? owner->getDB() : nullptr;
    return info ? info->season : 0;
}

} // namespace

bool TovoAdminProcessControl::dateInSeason(int day)
{
    int first = firstDateInSeason();
    return first <= day && day <= first + 371;
}

int TovoAdminProcessControl::firstDateInSeason() { return seasonOf(owner) * 372 + 186; }

int TovoAdminProcessControl::lastDateInSeason() { return firstDateInSeason() + 370; }

bool TovoAdminProcessControl::importData(char* file, int& err, FILEEXPORT_TYPES kind,
                                         COMPETITION_OVERWRITE_MODES, TovoInstanceInfoStruct*,
                                         char*, long*)
{
    err = TOVO_ERR_NOT_AVAILABLE;
    logPrintf("Import of data file %s (kind %i) not available, nothing imported",
              file ? file : "", int(kind));
    return true;
}

bool TovoAdminProcessControl::importAsNewCompetition(char* file, int& err,
                                                     TovoInstanceInfoStruct* sender, char* text)
{
    return importData(file, err, FILEEXPORT_COMPETITION_NEW, OVERWRITE_NONE, sender, text, nullptr);
}

bool TovoAdminProcessControl::importSyncData(char* file, int& err, TovoInstanceInfoStruct* sender)
{
    long date = 0;
    bool failed = importData(file, err, FILEEXPORT_SYNCDATA, OVERWRITE_NONE, sender, nullptr, &date);
    if (!failed && configuration) configuration->setInt(int(date), "LatestImportDate");
    return failed;
}

bool TovoAdminProcessControl::getDatabaseInfo(TovoInstanceInfoStruct* record, char* rinkCode,
                                              int& err)
{
    err = 0;
    TovoInstanceInfoStruct* info = owner ? owner->getDB() : nullptr;
    if (record) *record = info ? *info : TovoInstanceInfoStruct();
    if (!rinkCode) return false;
    const char* rink = info ? info->ownIcerinkID : "";
    if (!numberTextsEqual(rink, "")) {
        IcerinkDataRec rec{};
        char handle[TOVO_HANDLE_SIZE];
        copyField(handle, rink);
        if (owner && owner->icerink && !owner->icerink->getRecordFromHandle(&rec, handle, 0, err))
            copyField(rinkCode, rec.irkIcerinkCode, sizeof rec.irkIcerinkCode);
        else
            rinkCode[0] = 0;
    } else {
        std::strcpy(rinkCode, "PRIMARY");
    }
    return false;
}

void TovoAdminProcessControl::setMonitorFunc(void (*function)(void*, int)) { monitorFunc = function; }
