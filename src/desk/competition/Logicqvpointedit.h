#pragma once
// The points-table page (menu 2021): the points tables of the main form's current competition,
// each with its name, its number of places (0 to 99) and the points of each place in a grid
// whose editor is always open. While no competition is chosen the page lists the tables of no
// competition, and a table made then belongs to none.
//
// The grid holds the points of all 100 places whatever its row count, so that a table made
// smaller keeps the points of the places it hides until it is stored: raising the size again
// shows them as they were.
#include "desk/shell/Logiceditpage.h"

#include "competition/TovoQVPointSessionControl.h"

namespace ui {
class StringGrid;
}

// The points do not fit into a table's points code.
constexpr int TEXT_POINTS_TOO_LONG = 202708;

class LogicQVPointEdit : public LogicEditPage<QVPointDataRec> {
public:
    // The places the grid keeps, shown or not.
    static constexpr int PLACES = 100;

    struct Sheet {
        ui::Edit* name;
        TNumEdit* size;
        ui::StringGrid* grid;
    };

    LogicQVPointEdit();

    // The size edit left: the grid shows that many places.
    void onEditCompleted(QObject* sender) override;
    void applyLanguage() override;

    TovoQVPointSessionControl* pointsControl;
    char competitionHandle[80] = {};   // the main form's current competition, "" for none

protected:
    std::string listSelection() const override { return competitionHandle; }

private:
    void showPoints();
    void readPoints();
    // Rows for places 1 to places (one row at least, then disabled) below the header row.
    void showPlaces(int places);

    Sheet controls;
    bool pointsTooLong = false;   // the last read-back did not fit the points code
};
