/*
 * Fills the main form's big list from a record control and keeps the result set behind it, so that
 * a chosen item can be traced back to its row. showList marks the set as held, and deactivate or
 * the destructor hands it back unless listReleased says that this is done. Items carry their row
 * as item object, which selectRow and rowOfItem read in opposite directions.
 */
#include "desk/shell/Logiclistselection.h"

#include "desk/shell/Controlsaccessor.h"

#include "db/TovoSessionControl.h"
#include "desk/ui/ListBox.h"

#include <QLabel>

LogicListSelection::~LogicListSelection()
{
    if (!listReleased) {
        releaseList();
        if (ControlAccessor)
            ControlAccessor->algListBoxBig->clear();
    }
}

void LogicListSelection::deactivate()
{
    hideBigList();
    form().algTitleBox->hide();
    if (!listReleased) {
        releaseList();
        listReleased = true;
    }
}

void LogicListSelection::focusFirstField() {}

void LogicListSelection::showList(const RecordListSource& control, int listMode, int infoWidth, const char* context,
                                  const char* selection1, bool withButtons)
{
    TControlAccessor& f = form();
    // A form without a session (not logged in) has nothing to list.
    if (f.session)
        fillNavigationList(control, f.algListBoxBig, 0, listSet, listCount, listMode, infoWidth, context, selection1,
                           "");
    else
        f.algListBoxBig->clear();
    // Set without a session too; the later release then just resets an empty set.
    listReleased = false;
    applyLanguage();
    int err = 0;
    showBigList(err, withButtons);
    f.algStaticText->show();
    f.algTitleBox->show();
}

void LogicListSelection::selectRow(int row)
{
    ui::ListBox* list = form().algListBoxBig;
    for (int i = 0; row >= 0 && i < list->count(); ++i)
        if (list->itemObject(i) == row) {
            list->setItemIndex(i);
            return;
        }
}

int LogicListSelection::rowOfItem(int item) const
{
    ui::ListBox* list = form().algListBoxBig;
    if (item < 0 || item >= list->count())
        return -1;
    const qintptr row = list->itemObject(item);
    // With listCount 3, an item object of 3 or more gives -1.
    return row >= 0 && row < listCount ? int(row) : -1;
}

void LogicListSelection::releaseList()
{
    listSet.reset();
    listCount = 0;
}
