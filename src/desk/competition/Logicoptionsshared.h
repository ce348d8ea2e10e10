#pragma once
// The report options tab (optRepTabReport) that the competition page and the competition
// report page share: how the reports split, which extra information they show, the special
// rules they apply and the reference distance for points. The class holds no report data of
// its own: it moves a TovoCompReportOptions record and a reference distance that the page holds
// into the tab's controls and back.
//
// The two split combo boxes take a typed text as well as an item: a chosen item counts by its
// place (level x 2, + 1 for a split by class as well), a typed text by its first character,
// the level "0" to "3", and its second, "c" or "k" (either case) for a split by class. A text
// that is no split code reads nothing: the options stay as they were, and the page tells the
// user once, when it uses the options.
#include "competition/TovoCompReportOptions.h"

#include <QString>

class LogicDefaultInteraction;
class QCheckBox;
class QLabel;
class QWidget;
class TNumEdit;

namespace ui {
class CheckBox;
class ComboBox;
class SheetLayout;
class TabSheet;
}

class LogicOptionsShared {
public:
    // The tab and its controls; the labels' captions are set by applyOptionsLanguage, the
    // template set's by the competition page (the sheet's own text).
    struct Sheet {
        ui::TabSheet* sheet;
        ui::ComboBox* split;
        ui::ComboBox* pointsSplit;
        ui::ComboBox* options;
        ui::ComboBox* info;
        TNumEdit* reference;
        ui::ComboBox* templateSet;
        QLabel* splitLabel;
        QLabel* pointsSplitLabel;
        QLabel* optionsLabel;
        QLabel* infoLabel;
        QLabel* referenceLabel;
        ui::CheckBox* fastest;
        ui::CheckBox* disqualified;
        ui::CheckBox* addTimes;
        ui::CheckBox* detectClassification;
        ui::CheckBox* groupSplit;
        ui::CheckBox* incompleteQuartetAtEnd;
    };
    static Sheet buildOptionsSheet(ui::SheetLayout& layout);

    // The options and the reference distance into the controls.
    void showOptions(LogicDefaultInteraction& page, const TovoCompReportOptions& options, int referenceDistance);
    // showOptions; returns 0 with err 0.
    int showOptionsChecked(LogicDefaultInteraction& page, const TovoCompReportOptions& options,
                           int referenceDistance, int& err);
    // The controls into options and referenceDistance; true when a split text is no split
    // code, and then neither is changed. Fields without a control (optionS, limited) stay. A
    // reference distance left as shown (referenceDistance on entry) is read as it is.
    bool readOptions(TovoCompReportOptions& options, int& referenceDistance);
    // The user error of a split text that is no split code (210191, 210192).
    static void reportBadSplitCode();
    // The "add times" box and the reference distance it governs: the edit and its label are
    // enabled exactly while the box is not ticked (a click of it, and every showing).
    static void addTimesClicked(QCheckBox* box, QWidget* referenceEdit, QWidget* referenceLabel);
    // level and byClass from the first two characters of text; true when the first is no
    // level digit (nothing is written then).
    static bool parseSplitCode(int& level, bool& byClass, const QString& text);
    // Captions of the tab and the items of the information-kind combo box.
    void applyOptionsLanguage(LogicDefaultInteraction& page);
    // The split and option items emptied, the tab detached.
    void hideOptions();

protected:
    // The tab, made on the main form the first time.
    LogicOptionsShared();

    const Sheet& optionControls;
};
