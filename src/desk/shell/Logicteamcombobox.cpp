/*
 * Fills a team combo box on construction and empties it on destruction. Each fill first drops the
 * item handles and the list of the previous one, then reads the new list row by row.
 */
#include "shell/Logicteamcombobox.h"

#include "db/TovoSessionControl.h"
#include "masterdata/TovoTeamSessionControl.h"
#include "ui/ComboBox.h"

LogicTeamComboBox::LogicTeamComboBox(ui::ComboBox* combo, TovoSessionControl* session)
    : LogicDefaultComboBox(combo, session), control(session->team)
{
    fill();
}

LogicTeamComboBox::~LogicTeamComboBox()
{
    freeItemHandles();
    releaseList();
    if (combo)
        combo->clear();
}

void LogicTeamComboBox::fill()
{
    freeItemHandles();
    releaseList();
    if (!combo)
        return;
    combo->beginUpdate();
    combo->clear();
    char noSelection1[1] = "", noSelection2[1] = "";
    int err = 0;
    if (!control->getList(&list, count, 0, err, noSelection1, noSelection2)) {
        for (int row = 0; row < count; ++row) {
            char text[256] = {};
            char handle[80] = {};
            err = 0;
            // A nonzero result skips the row, so item positions can fall behind row numbers: if
            // row 1 fails, row 2 becomes item 1.
            if (control->getListInfoHandle(list, row, text, handle, err))
                continue;
            text[sizeof text - 1] = 0;
            handle[sizeof handle - 1] = 0;
            addItemWithHandle(text, handle);
        }
    } else {
        count = 0;
    }
    combo->endUpdate();
}
