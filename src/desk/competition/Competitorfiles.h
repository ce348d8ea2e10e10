#pragma once
// The competitor files of the competition, on the competitor page's extra sheet: the import
// of the competitors from a tab-separated text file or an XML file, with the tree of the
// messages the import gave, and their export to such a file. A name ending in ".xml" in any
// case names an XML file.
#include <string>

class LogicCompetitorEdit;

namespace ui {
class Edit;
}

class CompetitorFiles {
public:
    CompetitorFiles(LogicCompetitorEdit& page, ui::Edit* trigger);

    // The chosen file imported, after a pending change of the shown competitor is stored;
    // every competitor the import makes gets the trigger count of the page's edit. The page
    // shows the first competitor afterwards.
    void importCompetitors();
    // The competitors into the chosen file, proposed under the competition's code.
    void exportCompetitors();
    // A competition code as a file name: only letters, digits, '-' and '_' (others become
    // '_'), never empty.
    static std::string safeFileName(const std::string& code);

private:
    LogicCompetitorEdit& page_;
    ui::Edit* trigger_;
};
