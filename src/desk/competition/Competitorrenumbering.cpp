#include "desk/competition/Competitorrenumbering.h"

#include "desk/competition/Logiccompetitoredit.h"
#include "desk/shell/Numedit.h"

#include "competition/TovoCompetitorSessionControl.h"
#include "competition/TovoDistanceSessionControl.h"
#include "db/TovoSessionControl.h"

CompetitorRenumbering::CompetitorRenumbering(LogicCompetitorEdit& page, TNumEdit* from, TNumEdit* to,
                                             TNumEdit* interval)
    : page_(page), from_(from), to_(to), interval_(interval)
{
}

void CompetitorRenumbering::renumberCompetitors()
{
    // Read before the store, which shows the stored start number in these edits.
    int from = 0, to = 0, step = 0;
    if (!LogicCompetitorEdit::wholeNumber(from_->text(), from) || !LogicCompetitorEdit::wholeNumber(to_->text(), to) ||
        !LogicCompetitorEdit::wholeNumber(interval_->text(), step))
        return;
    int err = 0;
    if (page_.checkUnsavedChanges(err))
        return;
    // Numbers that would collide change nothing, which the list shows; another failure is reported.
    if (LogicDefaultInteraction::form().session->competitor->renumber(page_.competitionHandle, from, to, step, err) &&
        err != TOVO_ERR_RENUMBER_COLLISION)
        LogicDefaultInteraction::report("editing competitors", "renumbering competitors", err);
    page_.reopen(page_.listIndex);
}
