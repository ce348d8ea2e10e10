#pragma once
// The hand-off of one distance to the outside timing program, from the Shell button of the
// timing-link window: the distances of the served competition, one line each. Select starts
// the program (the configuration's "ETProgPath") for the chosen distance with the switches of
// its command line, waits for its end and reads the results file it left into the heats of
// that distance. The dialog stays open for the next distance until it is closed.
#include "Etlistdialog.h"

#include <string>
#include <vector>

struct DistanceDataRec;

class TFormSelectDistance : public TETListDialog {
    Q_OBJECT
public:
    TFormSelectDistance(QWidget* owner, TovoSessionControl* session, LogicLingo* lingo, const char* competition);

    // Nothing without a selected row; else the outside program for the row's distance, then
    // its results file.
    void OnSelectButtonClick();
    void applyLanguage();

    // The program and its switches for the distance: /a- /m /f<folder> /p001 /d<metres in five
    // digits> /s<number in two digits> /l-, each an argument of its own.
    static std::vector<std::string> commandLine(const std::string& program, const char* folder,
                                                const DistanceDataRec& distance);

    ui::ListBox* ListBoxDistances;
};
