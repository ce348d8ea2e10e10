/*
 * Gives a chosen range of transponder sets to the competitors of the page's competition. The two
 * combos take their lines in the order of the given sets, and it is the chosen positions, not the
 * handles, that go to the competitor control. The input is checked before a pending change is
 * stored, and the page is loaded anew after a successful hand-out.
 */
#include "desk/competition/Transponderdistribution.h"

#include "desk/competition/Logiccompetitoredit.h"
#include "desk/shell/Logicerrorreport.h"

#include "competition/TovoCompetitorSessionControl.h"
#include "db/TovoSessionControl.h"
#include "desk/ui/BusyCursor.h"
#include "desk/ui/ComboBox.h"
#include "desk/ui/Edit.h"
#include "desk/ui/Win32.h"

TransponderDistribution::TransponderDistribution(LogicCompetitorEdit& page, ui::Edit* setCount, ui::ComboBox* from,
                                                 ui::ComboBox* to)
    : page_(page), setCount_(setCount), from_(from), to_(to)
{
}

void TransponderDistribution::fillFromToCombos(const Sets& sets)
{
    for (ui::ComboBox* combo : {from_, to_}) {
        combo->clear();
        for (const auto& [handle, name] : sets)
            combo->addItem(LogicDefaultInteraction::shownText(name));
    }
}

void TransponderDistribution::distributeTransponders()
{
    const int from = from_->itemIndex();
    const int to = to_->itemIndex();
    // A missing first set is told before a missing last one, and an inverted range last: from 3
    // and to 1 gives 201340, while from 2 and to 2 is a valid range of one set.
    const int text = from < 0 ? 201341 : to < 0 ? 201342 : to < from ? 201340 : 0;
    if (text != 0) {
        page_.messageBox(text, 201344, ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    int n = 0;
    if (!LogicCompetitorEdit::wholeNumber(setCount_->text(), n) || n < 1 || n > TOVO_MAX_COMPETITOR_SETS) {
        page_.messageBox(LogicCompetitorEdit::TEXT_COUNT_NOT_NUMBER, 201344, ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    // A pending change is stored first, so that the new sets are not written over it.
    int err = 0;
    if (page_.checkUnsavedChanges(err))
        return;
    TControlAccessor& form = LogicDefaultInteraction::form();
    ui::BusyCursor busy;
    // True means failure, with the cause in err.
    if (form.session->competitor->DistributeTransponders(page_.competitionHandle, n, from, to, err)) {
        if (err == TOVO_ERR_TOO_FEW_SETS)
            page_.messageBox(201343, 201344, ui::MB_OK | ui::MB_ICONWARNING);
        else
            form.errorReport->report("Transponder sets", "distributing transponder sets", 0, err);
        return;
    }
    page_.reopenCompetitor(form.currentCompetitorHandle);
}
