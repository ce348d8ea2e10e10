#include "db/TovoAccessControl.h"

#include "db/TovoException.h"
#include "db/TovoKernel.h"
#include "db/TovoLog.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableManager.h"
#include "db/TovoUsrClsSessionControl.h"

#include <cstdio>
#include <cstring>

bool TovoAccessControl::getAccess(bool* rights, int& err)
{
    err = 0;
    if (!rights) return true;
    std::memset(rights, 0, TOVO_ACCESS_RIGHTS * sizeof(bool));
    if (currentClass == TOVO_CLASS_ETLINK) return false;

    // A reader of the classes of its own on this session: nothing of the owner's members is
    // needed, and nothing is cached between logins.
    TovoUsrClsSessionControl classes;
    tovoAttach(classes, session, configuration);
    UsrClsDataRec record;
    classes.initNewDataRec(&record, TOVO_RECORD_TAG_USERCLASS);
    char handle[32];
    std::snprintf(handle, sizeof handle, "%d", currentClass);
    if (classes.getRecordFromHandle(&record, handle, 0, err)) return true;

    TovoInstanceInfoStruct info;
    try {
        readInstanceInfo(session, &info);
    } catch (const TovoException&) {
        // The kernel's own line is in the log already; the login reports "Access error".
        err = 5;
        return true;
    }
    int kind;
    switch (info.dbRole) {
    case DBROLE_CENTRAL: kind = 0; break;
    case DBROLE_ICERINK: kind = 1; break;
    case DBROLE_NONE:
        kind = (info.ownIcerinkID[0] == 0 || std::strcmp(info.ownIcerinkID, "0") == 0) ? 2 : 3;
        break;
    default:
        err = TOVO_ERR_ACCESS_ROLE;
        return true;
    }
    // 255 rights of the chosen kind; entry 255 stays for the session start to set.
    std::memcpy(rights, record.rights[kind], TOVO_RIGHTS_COUNT * sizeof(bool));
    return false;
}

bool TovoAccessControl::getUserClassAccess(int classNr, bool* rights, int& err)
{
    currentClass = classNr;
    return getAccess(rights, err);
}
