#include "admin/Logicsyncimport.h"

#include "shell/Logicdefaultinteraction.h"

LogicSyncImport& logicSyncImport()
{
    static LogicSyncImport import = [](LogicDefaultInteraction& page) { return page.importSyncFile(); };
    return import;
}
