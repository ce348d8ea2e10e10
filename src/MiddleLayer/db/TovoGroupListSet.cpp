#include "db/TovoGroupListSet.h"

#include "db/TovoSessionGUIInterface.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoTableManager.h"

TovoGroupListSet::TovoGroupListSet(TovoBaseResultSet* base) : TovoResultSet(base) {}

// The cached list is one the distance control made for this set alone: it goes with the set.
TovoGroupListSet::~TovoGroupListSet() { delete distanceList; }

int TovoGroupListSet::getKind() { return KIND; }

bool TovoGroupListSet::getDistanceList(TovoResultSet** out, TovoSessionGUIInterface* control, int row,
                                       int& err)
{
    err = 0;
    if (control) distanceControl = control;
    if (!distanceList && distanceControl) {
        char competition[TOVO_HANDLE_SIZE] = {};
        getFieldBounded(competition, sizeof competition, row, fc::grpCompetitionID);
        TovoResultSet* list = nullptr;
        int count = 0;
        if (distanceControl->getList(&list, count, 0, err, competition, nullptr)) delete list;
        else distanceList = list;
    }
    if (!distanceList && !distanceControl) err = 5;   // nothing to list with
    if (out) *out = distanceList;
    return err != 0 || !distanceList;
}
