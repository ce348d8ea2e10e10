#pragma once
// The competition selection (menus 2199, 2101, 2501, 2503, 2504, 4101, 4102, and every
// competition-scoped menu while no competition is chosen): the competitions of the list mode
// in the big list, and the job of the menu on the chosen one: make it current and go on to
// the menu's page, a new competition from a template, close or unschedule, unclose, flip the
// template flag; with several chosen, export to competition files or delete.
#include "desk/shell/Logiclistselection.h"

#include <string>
#include <vector>

class TovoCompetitionSessionControl;

// The line of an empty template list (menu 2101): no template, and where a competition is made
// without one.
constexpr int TEXT_NO_TEMPLATE = 290005;

class LogicCompetitionSelection : public LogicListSelection {
public:
    // menuId -1: a choice only makes the competition current.
    LogicCompetitionSelection(int menuId, int listMode);
    ~LogicCompetitionSelection() override;

    int activate(int& err) override;
    void deactivate() override;
    void saveRecord() override;
    void deleteShownRecord() override;
    const char* getHelpFile() override;
    void applyLanguage() override;
    LogicDefaultInteraction* createListState(int index, int& err) override;
    LogicDefaultInteraction* createCloseState(int& err, bool abort) override;
    LogicDefaultInteraction* createButtonState(QObject* sender, int& err) override;

    int menuId;
    signed char listMode;
    TovoCompetitionSessionControl* competitionControl;
    bool noTemplateNote = false;   // the big list shows the line of an empty template list

private:
    void showNoTemplateNote();
    bool multipleChoice() const { return menuId == 2501 || menuId == 4101; }
    // The rows chosen in the big list, in list order.
    std::vector<int> chosenRows() const;
    // The close (or unschedule) of menu 2503; true when done or refused, so that the idle
    // page follows.
    bool closeOrUnschedule(char* handle, const QString& description);
    bool unclose(char* handle, const QString& description);
    // Asks before the template flag turns, and refuses to make a template of a competition
    // that is scheduled for closing or closed (it would no longer travel to the central office).
    void flipTemplate(char* handle, const QString& description);
    // False when the competition's code cannot be read (told; the page stays).
    bool exportOne(int row);
    void exportSeveral(const std::vector<int>& rows);
    // The row's code made safe for a file name; "" with a message when it cannot be read.
    std::string safeCodeOf(char* handle);
};
