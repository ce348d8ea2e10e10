// The page factory: the one createMenuState of the desktop program, which no controller
// overrides. For each menu id it makes the page that serves it, or carries the id's action
// out at once; an id it does not know is reported.
#include "desk/shell/Logicdefaultinteraction.h"

#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Logicconfig.h"
#include "desk/shell/Logicnullstate.h"
#include "desk/shell/Menutree.h"
#include "desk/shell/Networkactions.h"

#include "desk/admin/Logicadminfunc.h"
#include "desk/admin/Logicareaedit.h"
#include "desk/admin/Logiccategoryedit.h"
#include "desk/admin/Logicclubedit.h"
#include "desk/admin/Logiccountryedit.h"
#include "desk/admin/Logicicerinkedit.h"
#include "desk/admin/Logiclbselcodeedit.h"
#include "desk/admin/Logicnodeedit.h"
#include "desk/admin/Logicpersonedit.h"
#include "desk/admin/Logicpersonfind.h"
#include "desk/admin/Logicpersonselection.h"
#include "desk/admin/Logicrecordtimeedit.h"
#include "desk/admin/Logicreportglobal.h"
#include "desk/admin/Logicseasontimeedit.h"
#include "desk/admin/Logicteamedit.h"
#include "desk/admin/Logictransponderedit.h"
#include "desk/admin/Logicuseredit.h"
#include "desk/admin/Logicusrclsedit.h"
#include "desk/admin/Logicvaliddistanceedit.h"
#include "desk/competition/Logiccompetitionedit.h"
#include "desk/competition/Logiccompetitionselection.h"
#include "desk/competition/Logiccompetitoredit.h"
#include "desk/competition/Logiccompetitorselection.h"
#include "desk/competition/Logicdistanceedit.h"
#include "desk/competition/Logicdistanceselection.h"
#include "desk/competition/Logicdrawedit.h"
#include "desk/competition/Logicgroupedit.h"
#include "desk/competition/Logicpairedit.h"
#include "desk/competition/Logicqvpointedit.h"
#include "desk/competition/Logicreportcompetition.h"

#include <QTimer>

#include <memory>

namespace {

TovoInstanceInfoStruct installation()
{
    TovoInstanceInfoStruct info;
    int err = 0;
    ControlAccessor->getDatabaseInfo(&info, nullptr, err);
    return info;
}

// The configuration page, the actions on the network of installations and the start of the
// timing link, and the ids that the database role excludes (err). True when the id is settled
// here, with next the page or the idle page after an action (null: the page stays); false
// leaves the id to the pages below.
bool networkState(LogicDefaultInteraction& caller, int menuId, int& err, LogicDefaultInteraction*& next)
{
    TControlAccessor& form = *ControlAccessor;
    next = nullptr;
    switch (menuId) {
    case 2198:
        // With a competition chosen the timing link starts and the page stays; without, the id
        // is the competition selection's, which offers the start once one is chosen.
        if (!form.competitionSelected)
            return false;
        startTimingLink(form.currentCompetitionHandle);
        return true;
    case 2504:
        // Unclosing is for the databases that close competitions; there it is the selection's.
        if (installation().dbRole != DBROLE_NONE)
            return false;
        err = ERR_UNKNOWN_MENU_ID;
        return true;
    case 4104:
        next = new LogicConfig();
        return true;
    case 4502:
        // Only an ice rink sends its changes on.
        if (installation().dbRole != DBROLE_ICERINK) {
            err = ERR_UNKNOWN_MENU_ID;
            return true;
        }
        sendChanges();
        next = new LogicNullState();
        return true;
    case 4503:
        exportEverything();
        next = new LogicNullState();
        return true;
    case 4504:
        caller.importSyncFile();
        next = new LogicNullState();
        return true;
    default:
        return false;
    }
}

} // namespace

LogicDefaultInteraction* LogicDefaultInteraction::createMenuState(int menuId, int& err)
{
    err = 0;
    if (menuId >= MenuTree::FIRST_LANGUAGE_NODE && menuId - MenuTree::FIRST_LANGUAGE_NODE < 25) {
        ControlAccessor->selectLanguage(menuId - MenuTree::FIRST_LANGUAGE_NODE);
        return nullptr;
    }
    if (menuId == MenuTree::EXIT_NODE) {
        // The close road deletes the controllers, this one among them: it runs once the
        // choice that asked for it has returned.
        TControlAccessor* form = ControlAccessor;
        QTimer::singleShot(0, form, [form] { form->close(); });
        return nullptr;
    }
    // The roles' exclusions and the actions come first; what they leave is a page's.
    if (LogicDefaultInteraction* next = nullptr; networkState(*this, menuId, err, next))
        return next;
    switch (menuId) {
    case 1001: return new LogicPersonEdit(1001);
    case 1002: case 1005: case 1006: return new LogicPersonSelection(menuId, true);
    case 1003: return new LogicSeasonTimeEdit();
    case 1004: return new LogicPersonSelection(1004, false);
    case 1007: return new LogicPersonFind();
    // No menu node: the person page that the competitor page opens as its nestling with '?'.
    case 1008: return new LogicPersonEdit(1008);
    case 2002:
        if (ControlAccessor->competitionSelected)
            return new LogicDistanceEdit();
        break;
    case 2003:
        if (ControlAccessor->competitionSelected)
            return new LogicGroupEdit();
        break;
    case 2004:
        if (ControlAccessor->competitionSelected)
            return new LogicCompetitorEdit();
        break;
    case 2005:
        if (ControlAccessor->competitionSelected)
            return new LogicPairEdit();
        break;
    case 2006:
        if (ControlAccessor->competitionSelected)
            return new LogicDrawEdit();
        break;
    case 2021: return new LogicQVPointEdit();
    case 2099:
        if (ControlAccessor->competitionSelected)
            return new LogicReportCompetition();
        break;
    case 2111:
        if (ControlAccessor->competitionSelected)
            return new LogicDistanceSelection();
        break;
    case 2112:
        if (ControlAccessor->competitionSelected)
            return new LogicCompetitorSelection(2112, "", 0);
        break;
    case 2001:
        if (ControlAccessor->competitionSelected) {
            int failed = 0;
            auto page = std::make_unique<LogicCompetitionEdit>(ControlAccessor->currentCompetitionHandle, failed, 2001);
            if (!failed)
                return page.release();
        }
        // A competition that cannot be read is chosen anew.
        return new LogicCompetitionSelection(2001, 0);
    case 2101: return new LogicCompetitionSelection(2101, 2);
    case 2199: return new LogicCompetitionSelection(-1, 0);
    case 2501: return new LogicCompetitionSelection(2501, 0);
    case 2502:
        LogicCompetitionEdit::importCompetitions(ControlAccessor->isFunctionAllowed(7));
        return new LogicNullState();
    case 2503: return new LogicCompetitionSelection(2503, 4);
    case 2504: return new LogicCompetitionSelection(2504, 5);
    case 4101: return new LogicCompetitionSelection(4101, 0);
    case 4102: return new LogicCompetitionSelection(4102, 1);
    case 4103: return new LogicCompetitionEdit(4103);
    case 3001: return new LogicIcerinkEdit();
    case 3002: return new LogicAreaEdit();
    case 3003: return new LogicClubEdit();
    case 3004: return new LogicCountryEdit();
    case 3005: return new LogicTeamEdit();
    case 3006: return new LogicCategoryEdit();
    case 3007: return new LogicValidDistanceEdit();
    case 3008: return new LogicRecordTimeEdit(false);
    case 3011: return new LogicRecordTimeEdit(true);
    case 3012: return new LogicLbSelCodeEdit();
    case 3013: return new LogicTransponderEdit();
    case 4001: return new LogicAdminFunc();
    case 4201: return new LogicReportGlobal();
    case 4301: return new LogicUserEdit();
    case 4302: return new LogicUsrClsEdit();
    case 4501: {
        // The nodes are the central database's business alone.
        TovoInstanceInfoStruct info;
        ControlAccessor->getDatabaseInfo(&info, nullptr, err);
        if (info.dbRole == DBROLE_CENTRAL)
            return new LogicNodeEdit();
        err = ERR_UNKNOWN_MENU_ID;
        return nullptr;
    }
    default: break;
    }
    // The competition-scoped pages while no competition is chosen: the choice comes first.
    switch (menuId) {
    case 2001: case 2002: case 2003: case 2004: case 2005: case 2006: case 2099: case 2111: case 2112: case 2198:
        if (!ControlAccessor->competitionSelected)
            return new LogicCompetitionSelection(menuId, 0);
        break;
    default: break;
    }
    err = ERR_UNKNOWN_MENU_ID;
    return nullptr;
}
