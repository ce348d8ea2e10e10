#pragma once
// One trigger count for all competitors of the competition, on the competitor page's extra
// sheet: the count of the shown competitor's edit (1 to 4) written into every competitor.
class LogicCompetitorEdit;

namespace ui {
class Edit;
}

class TriggerCountForAll {
public:
    TriggerCountForAll(LogicCompetitorEdit& page, ui::Edit* trigger);

    // The count written, after a pending change of the shown competitor is stored; the shown
    // competitor is read anew, so that a later store does not write its old count back.
    void setTriggerCountForAll();

private:
    LogicCompetitorEdit& page_;
    ui::Edit* trigger_;
};
