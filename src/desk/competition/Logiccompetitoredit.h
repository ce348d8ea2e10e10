#pragma once
// The competitor page (menu 2004, with a chosen competition): the competitors of the
// competition, one edited at a time with its person (found by national reference number or
// by name, or made on the person page opened as a nestling with '?'), start number, group,
// category, club, country, class, the team members who ride, the draw groups per distance of
// its group, its transponder sets and trigger count. The extra sheet hands transponder sets
// out to all competitors, sets one trigger count for all, imports and exports the
// competitors and renumbers them; competitions of type 5 have a sheet of quick times.
// Leaving the page, or another competitor, stores a changed competitor without a question;
// one without a group only when the user says so, and No then drops the change. The person
// field, the group list with its draw groups, the transponder sets, the batch actions over
// all competitors and the quick times are classes of their own, each with the controls it
// works on, to which the page hands their events.
#include "desk/shell/Logiceditpage.h"

#include "competition/TovoCompetitorSessionControl.h"
#include "competition/TovoDistanceSessionControl.h"

#include <QStringList>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CompetitorFiles;
class CompetitorGroupList;
class CompetitorPersonField;
class CompetitorQuickTimes;
class CompetitorRenumbering;
class CompetitorTransponderSets;
class LogicDefaultComboBox;
class QLabel;
class TQVComboBox;
class TQVStringGrid;
class TransponderDistribution;
class TriggerCountForAll;

namespace ui {
class Button;
class CheckBox;
class Label;
class StringGrid;
}

class LogicCompetitorEdit : public LogicEditPage<CompetitorDataRec> {
public:
    // Codes of the hint label (texts 201381 to 201386).
    enum Hint { HINT_NONE = 0, HINT_NUMBER_TAKEN, HINT_NO_PERSON, HINT_EMPTY, HINT_ALREADY_COMPETITOR,
                HINT_NOT_RENEWED, HINT_SUSPENDED };
    static constexpr int TEAM_MEMBERS = 6;
    static constexpr int RIDING_MEMBERS = 4;
    static constexpr int DRAW_GROUP_COUNT = 5;
    // A preference is stored as one letter after 'A': 0 to 25.
    static constexpr int MAX_PREFERENCE = 25;
    // A count of sets typed that is no whole number.
    static constexpr int TEXT_COUNT_NOT_NUMBER = 201345;

    // The page's sheets: the competitor, the batch actions, the team members who ride, and
    // the quick times of a competition of type 5.
    struct GeneralSheet {
        TQVComboBox* person;
        TNumEdit* startNo;
        TQVComboBox* category;
        TQVComboBox* club;
        TQVComboBox* country;
        TNumEdit* klass;
        ui::ListBox* groups;
        TQVStringGrid* drawGroups;
        ui::CheckBox* drawGroupCheck;
        QLabel* info;
        ui::Label* raceCount;
        ui::Label* hasTimes;
    };
    struct ExtraSheet {
        ui::ComboBox* sets[TOVO_MAX_COMPETITOR_SETS];
        ui::Edit* trigger;
        ui::Button* setAll;
        ui::Edit* setCount;
        ui::ComboBox* from;
        ui::ComboBox* to;
        ui::Button* distribute;
        ui::Button* importButton;
        ui::Button* exportButton;
        TNumEdit* renumberFrom;
        TNumEdit* renumberTo;
        TNumEdit* renumberInterval;
        ui::Button* renumber;
    };
    struct TeamSheet {
        ui::CheckBox* members[TEAM_MEMBERS];
    };

    LogicCompetitorEdit();
    ~LogicCompetitorEdit() override;

    // ---- virtual operations ----
    int activate(int& err) override;
    void deactivate() override;
    void takeNestlingResult(int kind, const char* data) override;
    void onF11Key() override;
    void addRecord() override;
    const char* getHelpFile() override;
    void hidePage() override;
    void onEditCompleted(QObject* sender) override;
    void onCustomListChoice(ui::ListBox* list, int index) override;
    void onCustomButton(QObject* sender, bool& switchState) override;
    void onCustomKeyPress(QObject* sender, char& key) override;
    // A transponder-set combo box (sender) drops down: its items anew.
    void transponderSetDropDown(QObject* sender);
    void onCustomSelectCell(QObject* sender, int col, int row, bool& canSelect) override;
    LogicDefaultInteraction* createButtonState(QObject* sender, int& err) override;

    // ---- what the page's parts, batch actions and quick times ask of the page ----
    // The group list for the record's category and class, its row marked.
    void fillGroupList();
    // The focus on a field, its sheet brought to the front.
    void focusOn(QWidget* field);
    // The list anew and the competitor of row (or, for -1, a new one) shown.
    void reopen(int row);
    // The list anew and the shown competitor read again (a new one shown anew).
    void reopenShown();
    // The list anew and the competitor of handle shown (a new one when it is not listed).
    void reopenCompetitor(const char* handle);
    // The competitor's handle of the shown stored record ("" for none).
    std::string shownHandle() const;
    // A text of a number edit as a whole number; false when it is none.
    static bool wholeNumber(const QString& text, int& value);

    // ---- state ----
    char competitionHandle[80] = {};
    bool personAccepted = false;
    bool personSuspended = false;
    int hintCode = HINT_NONE;
    int raceCount = 0;
    int timesEnteredCount = 0;
    std::string natRefNoPrefix;
    std::string typedPrefix;
    QStringList drawGroupNames;
    std::vector<std::pair<std::string, std::string>> transponderSets;   // (handle, set name)
    std::map<std::string, int> transponderUse;
    int lastTriggerCount = 1;
    int lastSetCount = 1;

protected:
    std::string listSelection() const override { return competitionHandle; }
    int rowToOpen() override;
    void makeCombos() override;
    void releaseCombos() override;
    void fillLanguageItems() override;
    void recordShown() override;
    bool deleteAllowed() override { return timesEnteredCount == 0; }
    bool acceptStore() override;
    void recordStored(bool created, const std::string& key) override;
    // Back from the person page: a new competitor with a person is stored at once.
    void resumed() override;

private:
    // The steps of the constructor.
    void useSheets();
    void readRinkPrefix();
    void bindFields();
    void addChecks();
    void wireStore();

    void initNewCompetitor();
    bool readRow(int row, int& err);

    GeneralSheet general{};
    ExtraSheet extra{};
    TeamSheet team{};
    std::unique_ptr<LogicDefaultComboBox> clubBox, categoryBox, countryBox;
    std::unique_ptr<CompetitorPersonField> person_;
    std::unique_ptr<CompetitorGroupList> groups_;
    std::unique_ptr<CompetitorTransponderSets> transponders_;
    std::unique_ptr<CompetitorQuickTimes> quickTimes_;   // with the quick-times sheet only
    std::unique_ptr<TransponderDistribution> distribution_;
    std::unique_ptr<TriggerCountForAll> triggerForAll_;
    std::unique_ptr<CompetitorFiles> files_;
    std::unique_ptr<CompetitorRenumbering> renumbering_;
};
