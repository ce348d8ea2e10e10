/*
 * Keeps the replaceable import function in a local static, made at first call.
 */
#include "desk/admin/Logicsyncimport.h"

#include "desk/shell/Logicdefaultinteraction.h"

LogicSyncImport& logicSyncImport()
{
    static LogicSyncImport import = [](LogicDefaultInteraction& page) { return page.importSyncFile(); };
    return import;
}
