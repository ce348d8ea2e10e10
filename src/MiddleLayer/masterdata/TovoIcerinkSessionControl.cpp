#include "masterdata/TovoIcerinkSessionControl.h"

#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoTableCatalogue.h"

namespace {

// The eight record fields from row 0 of a set of every column.
void fillRecord(IcerinkDataRec* rec, TovoResultSet* set)
{
    copyField(rec->irkIcerinkCode, set->getFieldText(0, fc::irkIcerinkCode).c_str());
    rec->irkIcerinkNum = set->getIntField(0, fc::irkIcerinkNum);
    copyField(rec->irkIcerinkName, set->getFieldText(0, fc::irkIcerinkName).c_str());
    copyField(rec->irkCountryID, set->getFieldText(0, fc::irkCountryID).c_str());
    rec->irkContinentID = set->getIntField(0, fc::irkContinentID);
    copyField(rec->irkCity, set->getFieldText(0, fc::irkCity).c_str());
    copyField(rec->irkAreaID, set->getFieldText(0, fc::irkAreaID).c_str());
    rec->irkTrackLength = char(set->getIntField(0, fc::irkTrackLength));
}

} // namespace

TovoIcerinkSessionControl::TovoIcerinkSessionControl(TovoSessionControl* owner)
    : owner(owner), tableManager(new TovoTableManager(fc::irkID, LIST_SET_KIND))
{
}

TovoIcerinkSessionControl::~TovoIcerinkSessionControl() { delete tableManager; }

bool TovoIcerinkSessionControl::getRecordFromHandle(IcerinkDataRec* rec, char* handle, int,
                                                    int& err)
{
    err = 0;
    char where[SQL_SELECT_SIZE] = {};
    if (sqlAddCondition(where, fc::irkID, SQL_EQ, handle ? handle : "", &err)) {
        if (!err) err = SQL_ERR_FAILED;
        return true;
    }
    TovoIcerinkListSet* set = selectIcerinkListSet(session, &err, nullptr, where, nullptr);
    bool failed = err != 0 || !set;
    int rows = set ? set->getRowCount() : 0;
    if (!failed && rows == 1 && rec) fillRecord(rec, set);
    destroyIcerinkResultSet(set);
    if (failed) {
        if (!err) err = SQL_ERR_FAILED;
        return true;
    }
    if (rows == 0) {
        err = TOVO_ERR_ICERINK_NOT_FOUND;
        return true;
    }
    if (rows > 1) {
        err = TOVO_ERR_ICERINK_NOT_UNIQUE;
        return true;
    }
    return false;
}

void TovoIcerinkSessionControl::destroyIcerinkResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session,
                     "Bad call: Request to destroy a IcerinkResultSet on a foreign object, ignored.");
}
