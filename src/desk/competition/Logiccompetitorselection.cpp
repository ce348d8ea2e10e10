/*
 * Lists the competitors of the current competition and turns a chosen row into the page that edits
 * the times of two competitors. The constructor copies the handles it needs out of the main form,
 * activation fills the list and selects a row, and choosing a row looks up its handle and builds
 * the next state. The choice kind decides which of the two places that handle takes.
 */
#include "desk/competition/Logiccompetitorselection.h"

#include "desk/competition/Logictimescompetitoredit.h"

#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Logicnullstate.h"

#include "competition/TovoCompetitorSessionControl.h"
#include "db/TovoHelpers.h"
#include "db/TovoSessionControl.h"

#include <QLabel>

LogicCompetitorSelection::LogicCompetitorSelection(int menuId, const char* preselect, int choiceKind)
    : menuId(menuId), choiceKind(choiceKind), competitorControl(ControlAccessor->session->competitor)
{
    TControlAccessor& form = *ControlAccessor;
    copyField(competitionHandle, form.currentCompetitionHandle);
    copyField(preselectHandle, preselect ? preselect : "");
    // From the menu: no competitor to move times to yet.
    if (preselectHandle[0] == 0 && choiceKind == 0)
        form.otherCompetitorHandle[0] = 0;
}

int LogicCompetitorSelection::activate(int& err)
{
    err = 0;
    showList(competitorControl, 0, 0, "Competitor selection listbox", competitionHandle, false);
    if (listSet) {
        int ignored = 0;
        // Without a handle from the caller, the competitor the main form holds as current is
        // looked up instead. A row below 0 means not found, and nothing is selected then.
        char* preselect = preselectHandle[0] ? preselectHandle : ControlAccessor->currentCompetitorHandle;
        const int row = competitorControl->getIndexOfHandle(listSet.get(), preselect, ignored);
        if (row >= 0)
            selectRow(row);
    }
    return 0;
}

const char* LogicCompetitorSelection::getHelpFile()
{
    return "CompetitorSelect.html";
}

void LogicCompetitorSelection::applyLanguage()
{
    TControlAccessor& form = *ControlAccessor;
    form.algStaticText->setText(form.text(290201));
    form.algTitleBox->setText(form.text(290202));
}

LogicDefaultInteraction* LogicCompetitorSelection::createListState(int index, int& err)
{
    err = 0;
    if (menuId != 2112 || (choiceKind != 0 && choiceKind != 1))
        return new LogicNullState();
    const std::string chosen = handleOfItem(competitorControl, index);
    // A row without a handle opens nothing, and err stays 0, so the caller sees no error.
    if (chosen.empty())
        return nullptr;
    TControlAccessor& form = *ControlAccessor;
    if (choiceKind == 0)
        return new LogicTimesCompetitorEdit(chosen.c_str(), form.otherCompetitorHandle);
    return new LogicTimesCompetitorEdit(form.currentCompetitorHandle, chosen.c_str());
}
