#pragma once
// The competition report page (menu 2099): the reports of the current competition's
// catalogue (templates/dir.xls, or dirN.xls for the competition's template set N) in a tree
// of headings and reports; the report chosen runs through the report engine for the
// distances selected in the navigation list, a club and a next distance, with the report
// options of the options tab for this run only (they are not stored). The engine writes the
// output file and starts the catalogue's viewer on it. What was chosen is shown again when
// the page opens again for the same competition (ReportCompetitionChoice).
#include "desk/shell/Logicdefaultinteraction.h"
#include "desk/competition/Logicoptionsshared.h"

#include "desk/shell/Globrepcatalogue.h"
#include "competition/TovoCompReportOptionsPlus.h"
#include "competition/TovoCompetitionSessionControl.h"

#include <string>
#include <vector>

class TovoResultSet;
class TQVTreeView;
struct ReportCompetitionChoice;

class QLabel;
class QTreeWidgetItem;

namespace ui {
class CheckBox;
class ComboBox;
class TabSheet;
using TreeNode = QTreeWidgetItem;
}

// The activation's error when the catalogue cannot be opened.
constexpr int ERR_NO_CATALOGUE = 14;

class LogicReportCompetition : public LogicDefaultInteraction, public LogicOptionsShared {
public:
    struct Sheet {
        ui::TabSheet* sheet;
        TQVTreeView* tree;
        QLabel* nextDistanceLabel;
        ui::ComboBox* nextDistance;
        QLabel* clubLabel;
        ui::ComboBox* club;
        ui::CheckBox* limited;
    };

    LogicReportCompetition();
    ~LogicReportCompetition() override;

    int activate(int& err) override;
    void deactivate() override;
    void focusFirstField() override;
    void saveRecord() override;
    const char* getHelpFile() override;
    void onCustomMenuClick(QObject* sender) override;
    bool showPage(int& err) override;
    void applyLanguage() override;
    void hidePage() override;
    LogicDefaultInteraction* createCloseState(int& err, bool abort) override;

    // The catalogue of the template set (the set's own, else set 0's) into text; false when
    // neither can be opened.
    static bool readCatalogue(int templateSet, std::string& text);

    char competitionHandle[80] = {};
    TovoCompReportOptionsPlus reportOptions{};
    int referenceDistance = 0;
    int pointKind = 0;
    CompetitionDataRec competition{};
    int templateSet = 0;
    int distanceCount = 0;
    int nodeCount = 0;
    OwnedListSet distanceList;
    std::vector<GlobRepCatalogue::Line> catalogue;
    ui::TreeNode* markedNode = nullptr;
    // The chosen distances' handles of the last run.
    std::vector<std::string> distanceHandles;

private:
    // The tree anew, the entry of that caption marked (none for "").
    void buildTree(const std::string& mark);
    // The chosen catalogue line; null, with the user's message, when no report is chosen.
    const GlobRepCatalogue::Line* chosenLine();
    // The handle of the distance of a navigation list item; "" for none.
    std::string distanceOfItem(int item);
    // The handles of the distances selected in the navigation list, in list order.
    std::vector<std::string> selectedDistances();
    // The page's choices into the main form, and back onto the shown page.
    void rememberChoice();
    void showChoice(const ReportCompetitionChoice& choice);
    void releaseList();

    const Sheet& controls;
    ui::TabSheet* generalTab;
    ui::TabSheet* optionsTab;
    TQVTreeView* tree;
    ui::ComboBox* nextDistanceCombo;
    ui::ComboBox* clubCombo;
    ui::CheckBox* limitedBox;
    std::string optionText;   // the option field's caption of the last run
    std::string markedCaption;   // the catalogue caption of markedNode
    bool shown = false;          // activated whole: its choices are worth keeping
};
