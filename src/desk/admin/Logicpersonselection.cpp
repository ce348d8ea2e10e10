#include "desk/admin/Logicpersonselection.h"

#include "desk/admin/Logicpersonedit.h"

#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Logicnullstate.h"

#include "db/TovoSessionControl.h"

#include <QLabel>

namespace {

// The person list mode of a menu id.
int listModeOf(int menuId)
{
    switch (menuId) {
    case 1004: return 3;   // deleted persons
    case 1005: return 2;   // provisional numbers
    default: return 0;     // the own rink's persons, all without one
    }
}

bool choosesPerson(int menuId)
{
    return menuId == 1002 || menuId == 1004 || menuId == 1005 || menuId == 1006;
}

} // namespace

LogicPersonSelection::LogicPersonSelection(int id, bool proceed)
    : menuId(id), proceedWhenEmpty(proceed), personControl(ControlAccessor->session->person)
{
}

int LogicPersonSelection::activate(int& err)
{
    err = 0;
    showList(personControl, listModeOf(menuId), 0, "Person selection listbox", "", false);
    if (proceedWhenEmpty && listCount == 0) {
        // The form goes on at once as if row -1 were chosen: a new person.
        err = ERR_EMPTY_SELECTION;
        return 1;
    }
    return 0;
}

const char* LogicPersonSelection::getHelpFile()
{
    return "PersonSelect.html";
}

void LogicPersonSelection::applyLanguage()
{
    TControlAccessor& form = *ControlAccessor;
    form.algStaticText->setText(form.text(9001));
    form.algTitleBox->setText(form.text(290301));
}

LogicDefaultInteraction* LogicPersonSelection::createListState(int index, int& err)
{
    err = 0;
    if (!choosesPerson(menuId))
        return new LogicNullState();
    if (proceedWhenEmpty && listCount == 0)
        return new LogicPersonEdit(menuId);
    // The chosen item's row; the person page owns the list from here on.
    const int row = rowOfItem(index);
    TovoResultSet* handedOver = listReleased ? nullptr : listSet.release();
    const int count = listReleased ? 0 : listCount;
    listReleased = true;
    releaseList();
    return new LogicPersonEdit(handedOver, row, count, err, menuId);
}
