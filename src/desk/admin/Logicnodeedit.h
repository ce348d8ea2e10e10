#pragma once
// The node page (menu 4501, central database only): per ice rink the registered
// installation that serves it as its node, the highest generation of data taken over from
// it, the range of provisional (ZZ) numbers it may hand out and the day of its last import.
// Reset sets the generation back to 0, so that the next export to the node carries every
// change again; Import takes a transfer file of any ice rink.
//
// Every node needs its ice rink, and its ZZ range must be a range (lowest at most highest)
// that no other node's range meets, or two nodes would hand out the same numbers.
#include "desk/shell/Logiceditpage.h"

#include "desk/shell/Logicicerinkcombobox.h"
#include "desk/shell/Logicregisterednodecombobox.h"

#include "db/TovoNodeSessionControl.h"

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
        QLabel* nodeNoStaticText;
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
    // Reset and Import; the choice of an ice rink for a new node.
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

private:
    // The highest generation over persons, season times, users and record times.
    int readHighestGeneration();
    // The registrations of the ice rink into their combo box.
    void fillRegistrations(const char* rink);
    // The season and number of the registration chosen, the node's own while none is; shown in
    // their labels.
    std::pair<int, int> shownRegistration();
    void showRegistration();
    // The range changed or is new.
    bool rangeChanged() const;
    // Another node's range meets the record's.
    bool rangeOverlaps();

    Sheet controls;
};
