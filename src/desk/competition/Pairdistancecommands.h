#pragma once
// The pair page's commands on the whole shown distance (its extra tab): the start list copied
// and pasted into an empty distance, every lane swapped, the pairs compacted, the pair numbers
// continued over the competition's distances, and a drawing file of the distance read in or
// written (XML when the file's name ends in ".xml" in any case, else tab-separated text), the
// outcome in a box. A pair typed and not stored is stored first where a command lists anew.
#include <string>

class LogicPairEdit;
class TNumEdit;
class TovoPairSessionControl;
class TovoRitSessionControl;

class PairDistanceCommands {
public:
    // numberFrom, numberTo: the extra tab's range of the continued numbering.
    PairDistanceCommands(LogicPairEdit& page, TNumEdit* numberFrom, TNumEdit* numberTo);

    void copyPairs();
    void pastePairs();
    void swapAllLanes();
    void compactPairs();
    void continueNumbering();
    void importDrawing();
    void exportDrawing();
    static bool isXmlFileName(const std::string& fileName);

private:
    void fileOutcome(bool failed, int err, int failText, int failCaption, int doneText, int doneCaption);

    LogicPairEdit& page_;
    TNumEdit* numberFrom_;
    TNumEdit* numberTo_;
    TovoRitSessionControl* heatControl;
    TovoPairSessionControl* pairControl;
};
