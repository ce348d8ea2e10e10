#pragma once
// The global report page (menu 4201): reports that belong to no single competition — lists
// and rankings over persons, rinks, areas, clubs, categories, season best and record times.
// The user picks a layout from the catalogue templates2/dir.xls, narrows the selection on
// the page's tabs (optionally to the competitors of one competition) and runs the global
// report engine, which writes the output and opens it in the catalogue's viewer. The batch tab
// (with the batch right) stores the choice and selection under a number, reads one back, and
// runs a range of stored selections or a batch of ranges into numbered outputs.
//
// While the page is current the selection lives in its controls: the record is built from
// them before every call of the engine and written back only after a stored selection was
// read or run. Users without the right for other regions are held to their own area and
// region on an ice-rink installation.
#include "desk/shell/Logicselcompshared.h"

#include "masterdata/TovoGlobRepInput.h"

#include <string>
#include <utility>
#include <vector>

class QLabel;
class QWidget;
class QTreeWidgetItem;
class TNumEdit;
class TQVComboBox;
class TQVTreeView;
class TovoGlobRepProcessControl;

namespace ui {
class Button;
class CheckBox;
class ComboBox;
class DatePicker;
class Edit;
class PageControl;
using TreeNode = QTreeWidgetItem;
}

class LogicReportGlobal : public LogicSelCompShared {
public:
    // Tree node numbers from this one on are headings.
    static constexpr int HEADING_BASE = 10000;

    LogicReportGlobal();
    ~LogicReportGlobal() override;

    int activate(int& err) override;
    void deactivate() override;
    void focusFirstField() override;
    // Starts afresh.
    void restoreRecord() override;
    // Runs the report of the chosen layout (also a double-click in the catalogue tree).
    void saveRecord() override;
    const char* getHelpFile() override;
    void onTabSheetChange(ui::TabSheet* activeSheet) override;
    void onCustomButton(QObject* sender, bool& switchState) override;
    void onCustomMenuClick(QObject* sender) override;
    bool showPage(int& err) override;
    void applyLanguage() override;
    void hidePage() override;
    LogicDefaultInteraction* createCloseState(int& err, bool abort) override;

    // The catalogue's tree; the entries whose name or template path is mark get "* " and
    // the last of them is selected (null: none).
    void buildTemplateTree(const char* mark);
    // The chosen entry's template, output and viewer; true when none can be had (with
    // messages the user learns why).
    bool getSelectedTemplate(bool messages);
    // The record from the controls; true on failure (then nothing is to run).
    bool buildSelection(bool messages);
    // Holds the record to the own area and region where the user's rights ask for it; true
    // when it changed the record. failed: the own rink or area could not be read, so that
    // nothing may run.
    bool applyRinkRestrictions(bool messages, bool& failed);
    // The record back into the controls.
    void showSelection();

    // ---- the batch tab ----
    void saveSelectionClicked();
    void readSelectionClicked();
    // The stored selections from the selection number to the last one, or the batch.
    void runSelections(bool wholeBatch);
    // One of the installation's scripts batch/<name>, started without arguments.
    void startBatchScript(const char* name);
    // A folder for the outputs of runs: a relative name that does not climb out.
    static bool batchFolderAllowed(const char* folder);

    // ---- members ----
    GlobRepInput selection{};
    std::string catalogue;
    bool catalogueRead = false;
    char templatePath[256] = {};
    char outputPath[256] = {};
    char viewerPath[256] = {};
    OwnedListSet clubList;
    int clubCount = 0;
    OwnedListSet areaList;
    int areaCount = 0;
    OwnedListSet icerinkList;               // both rink combo boxes and the rink check list
    int icerinkCount = 0;
    OwnedListSet categoryList;
    int categoryCount = 0;
    OwnedListSet countryList;
    int countryCount = 0;
    ui::TreeNode* markedNode = nullptr;
    int nodeCount = 0;
    int selectionNumber = 0;
    int lastSelectionNumber = 0;
    int batchNumber = 0;
    char selectionDescription[61] = {};
    bool anyRegion;   // function 4
    bool anyArea;     // function 3
    bool batches;     // function 5

    TovoGlobRepProcessControl* engine;

    // The catalogue of layouts and the report's options.
    struct GeneralSheet {
        ui::TabSheet* sheet;
        TQVTreeView* templates;
        ui::ComboBox* distances[4];
        ui::ComboBox* timeType;
        ui::ComboBox* grouping;
        ui::ComboBox* optionalField;
        ui::ComboBox* nationality;
        ui::ComboBox* raceRink;
        ui::Edit* maxTime;
        TNumEdit* maxPoints;
        TNumEdit* maxCount;
        ui::CheckBox* electronicOnly;
        ui::CheckBox* europeanOnly;
        ui::CheckBox* dateRange;
        ui::DatePicker* dateFrom;
        ui::DatePicker* dateTill;
    };
    // The persons' selection, with the check lists of categories and rinks on tabs of their own.
    struct AdditionalSheet {
        ui::TabSheet* sheet;
        TQVComboBox* fromCategory;
        TQVComboBox* toCategory;
        ui::Edit* fromName;
        ui::Edit* toName;
        ui::Edit* fromReference;
        ui::Edit* toReference;
        ui::ComboBox* area;
        ui::ComboBox* region;
        TQVComboBox* rink;
        ui::ComboBox* club;
        ui::PageControl* catRinkPages;
        ui::TabSheet* categoryTab;
        ui::TabSheet* rinkTab;
        ui::ListBox* categories;
        ui::ListBox* rinks;
    };
    // Stored selections and batches.
    struct BatchSheet {
        ui::TabSheet* sheet;
        ui::Edit* selectionNumber;
        ui::Edit* lastSelection;
        ui::Edit* description;
        ui::Edit* folder;
        ui::Edit* batchNumber;
        ui::Button* saveSelection;
        ui::Button* readSelection;
        ui::Button* runSelections;
        ui::Button* viewList;
        ui::Button* editList;
        ui::Button* runBatch;
        ui::Button* viewBatchList;
        ui::Button* editBatchList;
    };
private:
    // The captions of the sheets' controls and their language texts, gathered as the sheets
    // below are made.
    std::vector<std::pair<QWidget*, int>> texts_;

public:
    const GeneralSheet general;
    const AdditionalSheet additional;
    const BatchSheet batch;

private:
    void releaseLists();
    void fillCheckList(ui::ListBox* list, TovoResultSet* set, int count, bool categories);
    // The language texts the record points at, for the engine's call.
    void setTextPointers();
    void showFailedReport(int err);

    std::string groupingText_, timeTypeText_, optFieldText_;
};
