#pragma once
// The hand-out of a range of transponder sets to all competitors of the competition, on the
// competitor page's extra sheet: the competitors in start-number order each get so many of
// the usable sets from the first set of the range on, in the order of their names.
#include <string>
#include <utility>
#include <vector>

class LogicCompetitorEdit;

namespace ui {
class ComboBox;
class Edit;
}

class TransponderDistribution {
public:
    // The usable sets, (handle, set name), in the order of their names.
    using Sets = std::vector<std::pair<std::string, std::string>>;

    TransponderDistribution(LogicCompetitorEdit& page, ui::Edit* setCount, ui::ComboBox* from, ui::ComboBox* to);

    // The first and the last set of the range to choose from: every usable set by name.
    void fillFromToCombos(const Sets& sets);
    // The range handed out, after a pending change of the shown competitor is stored; the
    // competitor last loaded is shown anew.
    void distributeTransponders();

private:
    LogicCompetitorEdit& page_;
    ui::Edit* setCount_;
    ui::ComboBox* from_;
    ui::ComboBox* to_;
};
