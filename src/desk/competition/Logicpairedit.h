#pragma once
// The pair page (menu 2005, with a chosen competition): the start list of one distance as
// pairs, an inner and an outer lane each, over the heats of the distance. The user picks a
// distance in the navigation list, walks through its pairs and types start numbers (or national
// reference numbers) into the two lane fields; inserts an empty pair before the shown one, adds
// one at the end, deletes one, swaps the two lanes, changes the distance's first pair number and
// its quartet options. The extra tab holds the commands on a whole distance (copy and paste of a
// start list, swap all lanes, compact, continue the numbering, the import of a drawing file
// into the shown distance and its export) and the speed of the drawing presentation, the
// dialog that draws the distance group by group with an animation. Every switch, command and
// leaving of the page stores a changed pair without a question; a first pair number changes
// together with the heats, or not at all.
//
// A lane field whose text names no competitor keeps the competitor the lane has and says so, so
// that a typing error never empties a lane (and the silent save then never deletes its heat).
#include "competition/Pairview.h"

#include "shell/Logicdefaultinteraction.h"

#include "competition/TovoDistanceSessionControl.h"
#include "competition/TovoRitSessionControl.h"

#include <QString>

#include <memory>
#include <string>

class QLabel;
class TNumEdit;
class TovoCompetitorSessionControl;
class TovoDrawingProcessControl;
class TovoPairSessionControl;
class TshowDrawingDialog;

namespace ui {
class Button;
class CheckBox;
class TabSheet;
}

class LogicPairEdit : public LogicDefaultInteraction {
public:
    // The presentation's waits, in units of the animation speed (milliseconds per unit).
    static constexpr int BLINK_UNIT = 10;
    static constexpr int TYPE_UNIT = 3;
    static constexpr int MIN_SPEED = 1;
    static constexpr int MAX_SPEED = 10;
    static constexpr int DEFAULT_SPEED = 5;

    LogicPairEdit();
    ~LogicPairEdit() override;

    // ---- virtual operations ----
    bool isDataChanged() override;
    int activate(int& err) override;
    bool checkUnsavedChanges(int& err) override;
    void deactivate() override;
    void focusFirstField() override;
    void selectListItem(int index) override;
    void restoreRecord() override;
    void saveRecord() override;
    void insertRecord() override;
    void addRecord() override;
    void deleteShownRecord() override;
    const char* getHelpFile() override;
    void onPagePopup(const QPoint& mousePos, bool& handled) override;
    void onEditCompleted(QObject* sender) override;
    void onCustomListChoice(ui::ListBox* list, int index) override;
    void onCustomButton(QObject* sender, bool& switchState) override;
    void onCustomKeyPress(QObject* sender, char& key) override;
    bool showPage(int& err) override;
    void applyLanguage() override;
    void hidePage() override;
    LogicDefaultInteraction* createCloseState(int& err, bool abort) override;

    // ---- the page's operations ----
    void fillLaneCombos();
    void loadPair(int index, int& err);
    // The distance row read again, its pairs listed and the pair of index loaded;
    // adjustFirstNumber lets an empty distance continue after the previous one's pairs.
    void refreshPairs(int index, bool adjustFirstNumber);
    void initNewPair();
    void readLaneFields();
    void showPair();
    void showPairNumber();
    void showLaneCompetitor(ui::ComboBox* field, const char* competitor);
    void showLaneCompetitors();
    void fillSpeedCombo();
    // The view in use: the presentation's while it is open, else the page's own.
    PairView view() const;

    // ---- the presentation ----
    void openPresentation();
    void sortAndPresentGroup();
    void fillPresentedCompetitors(int group);
    int selectedDrawGroup() const;
    bool lineHasListedCompetitor(const QString& line) const;
    void stripListedCompetitor(const QString& part);
    void blinkPairLine(int row);
    void typePairLine(const QString& line, int from, int to, int row);

    // ---- state ----
    char competitionHandle[80] = {};
    char distanceHandle[80] = {};
    char presentedDistanceHandle[80] = {};
    TovoResultSet* distanceListSet = nullptr;   // owned
    TovoResultSet* pairListSet = nullptr;       // owned
    int distanceCount = 0;
    int pairCount = 0;
    int distanceIndex = -1;
    int pairIndex = 0;            // -1 or pairCount and above: a new pair at the end
    int lastPairNo = 0;
    int innerStartNo = 0;
    int outerStartNo = 0;
    DistanceDataRec distance{};
    DistanceDataRec storedDistance{};
    RitDataRec inner{};
    RitDataRec outer{};
    RitDataRec storedInner{};
    RitDataRec storedOuter{};
    char clipboardDistanceHandle[80] = {};
    int presentedCompetitorCount = 0;
    int animationSpeed = DEFAULT_SPEED;   // 1 to 10
    bool sortingLocked = false;
    // The presentation dialog while it is open (owned), else null.
    std::unique_ptr<TshowDrawingDialog> drawingDialog;

private:
    // The text of a lane field names this competitor; false when it names none. An empty text
    // names the empty lane.
    bool lookUpLane(const QString& text, char (&competitor)[80]);
    void readLane(ui::ComboBox* field, RitDataRec& lane, int& shownStartNo, bool& entered);
    void changeFirstPairNumber();
    void storeQuartetOptions();
    bool shownDistanceHandle(char (&handle)[80]);
    void copyPairs();
    void pastePairs();
    void swapAllLanes();
    void compactPairs();
    void continueNumbering();
    // Drawing files of the shown distance: XML when the name ends in ".xml" in any case, else
    // tab-separated text; the outcome in a box, a failure with its error code.
    void importDrawing();
    void exportDrawing();
    static bool isXmlFileName(const std::string& fileName);
    void fileOutcome(bool failed, int err, int failText, int failCaption, int doneText, int doneCaption);
    void storeSpeed();
    void focusActiveSheet();
    void report(const char* title, const char* text, int err);
    QString shown(const char* bytes) const;

    TovoDistanceSessionControl* distanceControl;
    TovoPairSessionControl* pairControl;
    TovoRitSessionControl* heatControl;
    TovoCompetitorSessionControl* competitorControl;
    TovoDrawingProcessControl* drawingControl;

    ui::TabSheet* listSheet;
    ui::TabSheet* extraSheet;
    PairView pageView;
    QLabel* modeIndicator;
    TNumEdit* pairOffsetEdit;
    ui::Button* swapButton;
    ui::CheckBox* quartetBox;
    ui::ComboBox* startQuartetCombo;
    ui::ComboBox* speedCombo;
    TNumEdit* numberFromEdit;
    TNumEdit* numberToEdit;
    ui::Button* copyButton;
    ui::Button* pasteButton;
    bool showingDistance_ = false;   // the page fills the distance's controls: no edit events
};
