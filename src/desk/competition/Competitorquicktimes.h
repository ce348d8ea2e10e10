#pragma once
// The quick times of the competitor page, on the sheet that competitions of type 5 have:
// every distance of the competition with the shown competitor's result on it, typed for all
// distances at once and applied to the competitor's heats, the missing heats made in a new
// pair of their distance.
#include "desk/shell/Ownedlistset.h"

#include <QString>

#include <string>
#include <vector>

class LogicCompetitorEdit;
class QObject;

namespace ui {
class Button;
class CheckBox;
class StringGrid;
}

class CompetitorQuickTimes {
public:
    // The sheet's controls: the grid of distances and results, the box that allows typing
    // them and the button that applies them.
    struct Sheet {
        ui::StringGrid* grid;
        ui::CheckBox* enable;
        ui::Button* set;
    };

    CompetitorQuickTimes(LogicCompetitorEdit& page, const Sheet& sheet);

    // One grid row per distance of the competition, with its line and no result.
    void fillQuickTimeDistances();
    // The results of the competitor of handle on every distance ("" for none: a new
    // competitor). While the typed results are being applied the grid keeps them.
    void fillQuickTimes(const std::string& competitorHandle);
    // A click on the sheet: the box enables the apply button, the button applies the typed
    // results. False for a sender of another sheet.
    bool onCustomButton(QObject* sender);
    // The typed results into the shown stored competitor's heats, after a pending change of
    // the competitor is stored; rows left as shown are not touched.
    void applyQuickTimes();

private:
    LogicCompetitorEdit& page_;
    Sheet sheet_;
    OwnedListSet distances_;
    int distanceCount_ = 0;
    // The texts the grid showed per distance row, to write only rows the user changed.
    std::vector<QString> shown_;
    bool applying_ = false;
};
