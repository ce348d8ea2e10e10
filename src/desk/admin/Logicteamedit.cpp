#include "admin/Logicteamedit.h"

#include "db/TovoSessionControl.h"
#include "ui/SheetLayout.h"

namespace {

const LogicRecordEdit::PageForm TEAM_PAGE = {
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

void buildSheet(ui::SheetLayout& layout)
{
    layout.row<ui::Edit>(0, "teamIdLabel", "teamIdEdit", 60)->setMaxLength(4);
    layout.row<ui::Edit>(1, "teamNameLabel", "teamNameEdit", 260)->setMaxLength(25);
}

} // namespace

LogicTeamEdit::LogicTeamEdit()
    : LogicRecordPage(TEAM_PAGE, ControlAccessor->session->team), teamControl(ControlAccessor->session->team)
{
    useSheet(buildSheet);
    auto* id = control<ui::Edit>("teamIdEdit");
    auto* name = control<ui::Edit>("teamNameEdit");
    addText(control<QWidget>("teamIdLabel"), 202003);
    addText(control<QWidget>("teamNameLabel"), 202004);

    bindNumberText(&TeamDataRec::tmsTeamNr, id);
    bindText(&TeamDataRec::tmsTeamName, name);

    checkFilled(id, 8135);
    checkFilled(name, 8136);
    checkUnique(&TeamDataRec::tmsTeamNr, [this](int& err) { return teamControl->nrExists(record.tmsTeamNr, err); },
                8138, 8137);

    store.initNew = [this] { record = TeamDataRec{}; };
    storeByRow(teamControl);
    createWithHandle(teamControl);
    keysByHandle(teamControl);
}
