/*
 * Lists the distances of the current competition, preselects the one last worked on and turns a
 * chosen row into the page that edits its times. The constructor copies the competition handle
 * first, because activate() builds the list from that copy. createListState() then reads the
 * chosen row's handle and passes it on to the times page.
 */
#include "desk/competition/Logicdistanceselection.h"

#include "desk/competition/Logictimesdistanceedit.h"

#include "desk/shell/Controlsaccessor.h"

#include "competition/TovoDistanceSessionControl.h"
#include "db/TovoHelpers.h"
#include "db/TovoSessionControl.h"

#include <QLabel>

LogicDistanceSelection::LogicDistanceSelection() : distanceControl(ControlAccessor->session->distance)
{
    copyField(competitionHandle, ControlAccessor->currentCompetitionHandle);
}

int LogicDistanceSelection::activate(int& err)
{
    err = 0;
    showList(distanceControl, 0, 2, "Distance selection listbox", competitionHandle, false);
    if (listSet) {
        int ignored = 0;
        const int row =
            distanceControl->getIndexOfHandle(listSet.get(), ControlAccessor->currentDistanceHandle, ignored);
        // A negative row means the current distance is not in this list; then nothing is
        // preselected.
        if (row >= 0)
            selectRow(row);
    }
    return 0;
}

const char* LogicDistanceSelection::getHelpFile()
{
    return "DistanceSelect.html";
}

void LogicDistanceSelection::applyLanguage()
{
    TControlAccessor& form = *ControlAccessor;
    form.algStaticText->setText(form.text(290101));
    form.algTitleBox->setText(form.text(290102));
}

LogicDefaultInteraction* LogicDistanceSelection::createListState(int index, int& err)
{
    err = 0;
    const std::string handle = handleOfItem(distanceControl, index);
    if (handle.empty())
        return nullptr;
    return new LogicTimesDistanceEdit(handle.c_str());
}
