#pragma once
// The node page (menu 4501, central database only): per ice rink the registered
// installation that serves it as its node, the highest generation of data taken over from
// it, the range of provisional (ZZ) numbers it may hand out and the day of its last import.
// Reset sets the generation back to 0, so that the next export to the node carries every
// change again; Import takes a transfer file of any ice rink.
//
// Every node needs its ice rink, and its ZZ range must be a range (lowest at most highest)
// that no other node's range meets, or two nodes would hand out the same numbers.
//
// A node's installation is a registration of its rink (season and node number): chosen among
// the rink's registrations, or its number typed. A new node is offered the next free number of
// the season. A number that no registration of the season holds is registered for the rink
// when the node is stored; a number that another rink's node or registration holds is
// refused, as two nodes of one number would give out the same record IDs.
#include "desk/shell/Logiceditpage.h"

#include "desk/shell/Logicicerinkcombobox.h"
#include "desk/shell/Logicregisterednodecombobox.h"

#include "db/TovoNodeSessionControl.h"

#include <QString>

#include <functional>
#include <utility>

class QLabel;

namespace ui {
class Button;
}

class LogicNodeEdit : public LogicEditPage<NodeDataRec> {
public:
    struct Sheet {
        ui::ComboBox* nodeIcerinkCombo;
        ui::ComboBox* nodeRegistrationCombo;
        TNumEdit* nodeNoEdit;
        QLabel* SeasonStaticText;
        QLabel* nodeGenerationText;
        ui::Button* nodeButtonReset;
        QLabel* nodeLastImportText;
        TNumEdit* nodeZZminEdit;
        TNumEdit* nodeZZmaxEdit;
        ui::Button* nodeButtonImportChanges;
    };

    LogicNodeEdit();
    ~LogicNodeEdit() override;

    int activate(int& err) override;
    // Reset and Import; the choice of an ice rink for a new node, and of a registration.
    void onCustomButton(QObject* sender, bool& switchState) override;

    TovoNodeSessionControl* nodeControl;
    LogicIcerinkComboBox* icerinkCombo = nullptr;                // while the page is shown
    LogicRegisteredNodeComboBox* registeredNodeCombo = nullptr;
    // The highest synchronisation generation of this database, read at activation.
    int highestGeneration = 0;

protected:
    void makeCombos() override;
    void releaseCombos() override;
    // The registrations of the node's rink, to choose the node's among.
    void showingFields() override;
    // A node number that no registration of the season holds is registered for the node's
    // rink; one of another rink is refused.
    bool acceptStore() override;

private:
    // The highest generation over persons, season times, users and record times.
    int readHighestGeneration();
    // The registrations of the ice rink into their combo box.
    void fillRegistrations(const char* rink);
    // The season and number of the node's installation as the page shows them: the
    // registration chosen, or the number typed (in the season of its registration, the
    // installation's season for a number to register).
    std::pair<int, int> shownRegistration();
    void showRegistration();
    // The number into its edit as the one shown, of that season.
    void showNumber(int nodeSeason, int nodeNr);
    // The installation's season: the season of new registrations.
    int season() const;
    // The next free node number of the season: above the season's registrations and mark, and
    // above every node's number.
    int nextFreeNumber();
    // Another node (of another rink) serves with the number.
    bool numberOfAnotherNode(int nodeNr);
    // Each node of the list but the shown rink's, until visit says stop.
    void forOtherNodes(const std::function<bool(const NodeDataRec&)>& visit);
    // The range changed or is new.
    bool rangeChanged() const;
    // Another node's range meets the record's.
    bool rangeOverlaps();

    Sheet controls;
    // The registration whose number the edit shows, and the text it was shown with: a text
    // other than this one is a number the user typed.
    std::pair<int, int> numberShown_;
    QString textShown_;
};
