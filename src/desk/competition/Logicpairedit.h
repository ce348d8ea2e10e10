#pragma once
// The pair page (menu 2005, with a chosen competition): the start list of one distance as
// pairs, an inner and an outer lane each, over the heats of the distance. The user picks a
// distance in the navigation list, walks through its pairs in the page's own pair list and types
// start numbers (or national reference numbers) into the two lane fields; inserts an empty pair
// before the shown one, adds one at the end, deletes one, swaps the two lanes, changes the
// distance's first pair number and its quartet options. The extra tab holds the commands on a
// whole distance (copy and paste of a start list, swap all lanes, compact, continue the
// numbering, the import of a drawing file into the shown distance and its export) and the speed
// of the drawing presentation, the dialog that draws the distance group by group with an
// animation. Every switch, command and leaving of the page stores a changed pair without a
// question; a first pair number changes together with the heats, or not at all.
//
// The record of the page is the pair, its two lanes; a pair is known by its pair number. While
// the presentation is open the page works on the dialog's pair list and lane fields.
//
// A lane field whose text names no competitor keeps the competitor the lane has and says so, so
// that a typing error never empties a lane (and the silent save then never deletes its heat).
//
// The page's sheets are laid out in Pairsheets, its commands on the whole distance are
// PairDistanceCommands', and the presentation is the dialog's (Drawshowdialog).
#include "desk/competition/Pairsheets.h"
#include "desk/competition/Pairview.h"

#include "desk/shell/Logiceditpage.h"

#include "competition/TovoDistanceSessionControl.h"
#include "competition/TovoRitSessionControl.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <string>

class PairDistanceCommands;
class TovoCompetitorSessionControl;
class TovoDrawingProcessControl;
class TovoPairSessionControl;
class TshowDrawingDialog;

// The two lanes of one pair, inner lane first.
struct PairRecord {
    RitDataRec inner;
    RitDataRec outer;
};

class LogicPairEdit : public LogicEditPage<PairRecord> {
public:
    // The presentation's waits, in units of the animation speed (milliseconds per unit).
    static constexpr int BLINK_UNIT = 10;
    static constexpr int TYPE_UNIT = 3;
    static constexpr int MIN_SPEED = 1;
    static constexpr int MAX_SPEED = 10;
    static constexpr int DEFAULT_SPEED = 5;

    // The start-list tab and the extra tab.
    using ListSheet = PairListSheet;
    using ExtraSheet = PairExtraSheet;

    LogicPairEdit();
    ~LogicPairEdit() override;

    // ---- virtual operations ----
    // The distances into the navigation list, the remembered one chosen; then the pairs.
    int activate(int& err) override;
    // The shown distance is remembered in the main form.
    void deactivate() override;
    void focusFirstField() override;
    // index: an item of the distance list (algListBoxSmal).
    void selectListItem(int index) override;
    void insertRecord() override;
    // A pair not stored yet has nothing to delete: what was typed is dropped.
    void deleteShownRecord() override;
    const char* getHelpFile() override;
    void onEditCompleted(QObject* sender) override;
    void onCustomListChoice(ui::ListBox* list, int index) override;
    void onCustomButton(QObject* sender, bool& switchState) override;
    void onCustomKeyPress(QObject* sender, char& key) override;
    void hidePage() override;

    // ---- the page's operations ----
    // The distance row read again, its pairs listed and the pair of row shown (-1 or a row
    // beyond the list: a new pair at the end).
    void refreshPairs(int row);
    void fillLaneCombos();
    void showPairNumber();
    void showLaneCompetitor(ui::ComboBox* field, const char* competitor);
    void showLaneCompetitors();
    void readLaneFields();
    void fillSpeedCombo();
    // The view in use: the presentation's while it is open, else the page's own.
    PairView view() const;

    // The handle of the shown distance's row; false when it has none.
    bool shownDistanceHandle(char (&handle)[80]);

    // ---- the presentation (the dialog's) ----
    void openPresentation();
    // After the presentation drew a group: the distance's pairs listed anew and their lines (an
    // empty one for a line that cannot be read, which is told) into lines. False when the list
    // cannot be read (told; no pairs then).
    bool listDrawnPairs(QStringList& lines);
    // The first pair of the list shown and chosen, when there is one.
    void showFirstPair();

    // ---- state ----
    char competitionHandle[80] = {};
    char distanceHandle[80] = {};
    char presentedDistanceHandle[80] = {};
    OwnedListSet distanceListSet;               // owned
    int distanceCount = 0;
    int distanceIndex = -1;
    int lastPairNo = 0;
    int innerStartNo = 0;
    int outerStartNo = 0;
    DistanceDataRec distance{};
    DistanceDataRec storedDistance{};
    char clipboardDistanceHandle[80] = {};
    int presentedCompetitorCount = 0;
    int animationSpeed = DEFAULT_SPEED;   // 1 to 10
    bool sortingLocked = false;
    // The presentation dialog while it is open (owned), else null.
    std::unique_ptr<TshowDrawingDialog> drawingDialog;

protected:
    int listInfoKind() const override;
    std::string listSelection() const override { return distanceHandle; }
    // A fill of the pair list: the distance read again (an empty distance first continues
    // the numbering after the previous one's pairs when the page may adjust it), the lane
    // fields' items, the distance's controls.
    void listFilled() override;
    // The pair number, the start numbers, the presentation's group choice, the speed list
    // and the clipboard buttons.
    void recordShown() override;
    // The focus stays where the user walks the pairs.
    void focusShownRecord() override {}
    QWidget* firstInput() const override;
    void fillLanguageItems() override;
    void fillPageItems() override;
    int rowAfterStore(const std::string& key, bool created) override;
    void recordStored(bool created, const std::string& key) override;
    int rowAfterDelete(int deletedRow) override;

private:
    void describe();
    void bindPair();
    void wireStore();
    // saveRecords for a new and a stored pair: the list opened anew and the pair's row noted;
    // after a failure the pair is read again from it (and shown anew when a lane was stored).
    bool storePair(int& err);
    void initNewPair();
    void markDistance();
    // The text of a lane field names this competitor; false when it names none. An empty text
    // names the empty lane.
    bool lookUpLane(const QString& text, char (&competitor)[80]);
    void readLane(ui::ComboBox* field, RitDataRec& lane, int& shownStartNo, bool& entered);
    void showDistanceOptions();
    void changeFirstPairNumber();
    void storeQuartetOptions();
    void storeSpeed();

    TovoDistanceSessionControl* distanceControl;
    TovoPairSessionControl* pairControl;
    TovoRitSessionControl* heatControl;
    TovoCompetitorSessionControl* competitorControl;
    TovoDrawingProcessControl* drawingControl;

    ListSheet list_;
    ExtraSheet extra_;
    std::unique_ptr<PairDistanceCommands> commands_;
    PairView pageView_;
    int savedRow_ = -1;              // the pair's row that the last saveRecords gave
    bool adjustFirstNumber_ = false; // a fill may continue an empty distance's numbering
    bool showingDistance_ = false;   // the page fills the distance's controls: no edit events
};
