#pragma once
// The club page (menu 3003): number, city, code and name of each skate club; a new club
// gets the next free number and, once saved, is found again by its list line.
#include "desk/shell/Logiceditpage.h"

#include "masterdata/TovoClubSessionControl.h"

class LogicClubEdit : public LogicEditPage<ClubDataRec> {
public:
    LogicClubEdit();

    // The highest stored club number + 1, -1 when the library cannot tell.
    int getUniqueNumber();
    // The club's line as the club control writes it into its list.
    static std::string listLine(const ClubDataRec& club);

    TovoClubSessionControl* clubControl;

protected:
    int rowAfterStore(const std::string& key, bool created) override;
};
