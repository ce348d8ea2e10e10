/*
 * Sets up the page on which teams are edited, entirely in the constructor. It builds the sheet,
 * ties two record fields to their edits, adds the checks a store must pass and fills the store
 * with the team control's calls. The base page then does the loading, checking and saving through
 * these.
 */
#include "desk/admin/Logicteamedit.h"

#include "db/TovoSessionControl.h"

namespace {

const LogicPageBase::PageForm TEAM_PAGE = {
    .sheetName = "teamTab",
    .firstInput = "teamIdEdit",
    .listContext = "Team selection listbox",
    .listInfoKind = 0,
    .helpFile = "TeamEdit.html",
    .titleStored = 202000,
    .titleNew = 202001,
    .sheetCaption = 202002,
    .titleBox = 202005,
    .saveTitle = "team data",
    .saveNewText = "saving new team data",
    .saveText = "saving Team data",
    .switchTitle = "switching team",
    .switchRefusedText = "switching between teams",
    .switchReadText = "getting other team",
};

struct TeamSheet {
    ui::Edit* id;
    ui::Edit* name;
};

TeamSheet buildSheet(ui::SheetLayout& layout)
{
    TeamSheet s{};
    s.id = layout.row<ui::Edit>(0, "teamIdLabel", "teamIdEdit", 60, 202003);
    // Four characters keep a typed number at 9999 or below.
    s.id->setMaxLength(4);
    s.name = layout.row<ui::Edit>(1, "teamNameLabel", "teamNameEdit", 260, 202004);
    s.name->setMaxLength(25);
    return s;
}

} // namespace

LogicTeamEdit::LogicTeamEdit()
    : LogicEditPage(TEAM_PAGE, ControlAccessor->session->team), teamControl(ControlAccessor->session->team)
{
    const TeamSheet& s = useSheet(buildSheet);
    bindNumberText(&TeamDataRec::tmsTeamNr, s.id);
    bindText(&TeamDataRec::tmsTeamName, s.name);

    checkFilled(s.id, 8135);
    checkFilled(s.name, 8136);
    // The number is taken from record, not from the text: a typed "AB" is looked up as team 0.
    checkUnique(&TeamDataRec::tmsTeamNr, [this](int& err) { return teamControl->nrExists(record.tmsTeamNr, err); },
                8138, 8137);

    store.initNew = [this] { record = TeamDataRec{}; };
    storeByRow(teamControl);
    createWithHandle(teamControl);
    keysByHandle(teamControl);
}
