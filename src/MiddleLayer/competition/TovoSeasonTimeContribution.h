#pragma once
// What a competition gives the season times when it is closed: the valid times of its heats
// (a time entered, with status OC too, that counts, on a valid distance) as season times of
// the skaters, for every competitor or only those with a provisional ZZ number or only the
// others; the competition's season times are replaced as a whole. The heat control offers
// these operations and does them through this class.
#include "competition/TovoRitSessionControl.h"

#include <vector>

class TovoSeasonTimeContribution {
public:
    explicit TovoSeasonTimeContribution(TovoRitSessionControl& heats);

    // As the heat control's operations of the same names (competition/TovoRitSessionControl.h).
    [[nodiscard]] bool addToSeasonTimes(char* competition, ADDSEASONTIMES_ENUM which, int& err);
    [[nodiscard]] bool seasonTimesOf(char* competition, ADDSEASONTIMES_ENUM which,
                                     std::vector<SeasonTimeDataRec>& times, int& err);

private:
    TovoClientSession* session;
    TovoSessionControl* owner;
};
