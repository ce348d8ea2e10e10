#pragma once
// The text files the season times write for users and other systems: the export of the
// season's live times (by the persons of a rink or an area), a person's report text, and the
// log of the double-time check, whose doubles it also removes on request. Each file is written
// whole or not at all: a file that cannot be written is named in the library log with the
// reason (err 14).
#include "masterdata/TovoSeasonTimesSessionControl.h"

class TovoSeasonTimesTextFiles {
public:
    explicit TovoSeasonTimesTextFiles(TovoSeasonTimesSessionControl& times) : times(times) {}

    // exportSeasonTimes, reportSeasonTimes and checkForDoubleSeasonTimes of the season-time control.
    [[nodiscard]] bool exportSeasonTimes(char* file, int& err, SST_EXPORT_FILTER_TYPES filter, char* handle);
    [[nodiscard]] bool reportSeasonTimes(char* file, char* person, int& err);
    [[nodiscard]] bool checkForDoubleSeasonTimes(int& err, bool deleteDoubles);

private:
    TovoSeasonTimesSessionControl& times;
};
