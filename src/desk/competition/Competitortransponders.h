#pragma once
// The transponder sets of the shown competitor, on the competitor page's extra sheet: the
// usable sets of the installation, how many other competitors of the competition hold each,
// the free sets a new competitor gets, the set combo boxes shown and read by set name, and
// the trigger count held to the sets the competitor has.
#include "competition/TovoCompetitorSessionControl.h"

class LogicCompetitorEdit;

namespace ui {
class ComboBox;
}

class CompetitorTransponderSets {
public:
    CompetitorTransponderSets(LogicCompetitorEdit& page, ui::ComboBox* const (&sets)[TOVO_MAX_COMPETITOR_SETS]);

    // The usable sets, (handle, set name), into the page's list of them; a refused list is
    // reported.
    void load();
    // How many other competitors of the competition hold each set: one list of all of them.
    void countUse();
    // A new competitor: the trigger count and as many free sets as the competitor stored last
    // had, while any set is in use at all.
    void giveFreeSets();
    void show();
    // The sets chosen by name; while the sets could not be listed the record keeps its own.
    void read();
    // The items of one set's combo box as it drops down: no set, the sets free here, then
    // after "---" those held elsewhere; the set shown stays chosen.
    void fillCombo(ui::ComboBox* combo);
    // The trigger count at least 1 (when below 0) and at most the number of sets held.
    void holdTriggerCount();
    // The number of sets the record holds.
    static int heldSets(const CompetitorDataRec& record);

private:
    LogicCompetitorEdit& page_;
    ui::ComboBox* sets_[TOVO_MAX_COMPETITOR_SETS];
    bool listed_ = false;   // the usable sets were read
};
