#include "admin/Logicsyncimport.h"

#include "shell/Controlsaccessor.h"
#include "shell/Logicdefaultinteraction.h"
#include "shell/Logicerrorreport.h"

LogicSyncImport& logicSyncImport()
{
    static LogicSyncImport import = [](LogicDefaultInteraction&) {
        ControlAccessor->errorReport->report("transfer file", "importing a transfer file", 0, ERR_NOT_PROVIDED);
        return true;
    };
    return import;
}
