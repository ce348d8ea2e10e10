/*
 * Writes the trigger count from the page's edit into the competitors of its competition. Text that
 * is no whole number gets a message, and the shown competitor's pending change is stored before
 * the write.
 */
#include "desk/competition/Triggercountforall.h"

#include "desk/competition/Logiccompetitoredit.h"
#include "desk/shell/Logicerrorreport.h"

#include "competition/TovoCompetitorSessionControl.h"
#include "db/TovoSessionControl.h"
#include "desk/ui/Edit.h"
#include "desk/ui/Win32.h"

TriggerCountForAll::TriggerCountForAll(LogicCompetitorEdit& page, ui::Edit* trigger) : page_(page), trigger_(trigger)
{
}

void TriggerCountForAll::setTriggerCountForAll()
{
    int count = 0;
    if (!LogicCompetitorEdit::wholeNumber(trigger_->text(), count)) {
        page_.messageBox(LogicCompetitorEdit::TEXT_COUNT_NOT_NUMBER, 201344, ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    // The range is checked apart from the text: 0 or a number above the maximum ends here quietly,
    // with nothing stored.
    if (count < 1 || count > TOVO_MAX_COMPETITOR_SETS)
        return;
    int err = 0;
    if (page_.checkUnsavedChanges(err))
        return;
    TControlAccessor& form = LogicDefaultInteraction::form();
    if (form.session->competitor->SetResponderSetForFinish(page_.competitionHandle, count, err)) {
        form.errorReport->report("Transponder sets", "setting the trigger count of all competitors", 0, err);
        return;
    }
    page_.reopenShown();
}
