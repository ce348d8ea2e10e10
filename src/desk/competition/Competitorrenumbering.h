#pragma once
// New start numbers in a series, on the competitor page's extra sheet: every competitor
// whose number is at least from gets the next number of to, to + interval, ... in
// start-number order; the library changes nothing when two competitors would share one.
class LogicCompetitorEdit;
class TNumEdit;

class CompetitorRenumbering {
public:
    CompetitorRenumbering(LogicCompetitorEdit& page, TNumEdit* from, TNumEdit* to, TNumEdit* interval);

    // The series applied, after a pending change of the shown competitor is stored; the page
    // shows the competitor now at the shown row.
    void renumberCompetitors();

private:
    LogicCompetitorEdit& page_;
    TNumEdit* from_;
    TNumEdit* to_;
    TNumEdit* interval_;
};
