#pragma once
// The season times between nodes: the season-time section of a transfer file (a rink's unsent
// changes, the central office's rows from a generation on, every time of a home rink's persons)
// and its take-over from the temporary database by this installation's role and the sender's.
// The central office takes a rink's unsent times of its own persons where they are newer, gives
// the times of a person merged there to the person it was merged into, and keeps in its archive
// the times it holds there.
#include "masterdata/TovoSeasonTimesSessionControl.h"

#include <cstdio>
#include <string>

class TovoSeasonTimesExchange {
public:
    explicit TovoSeasonTimesExchange(TovoSeasonTimesSessionControl& times) : times(times) {}

    // writeToFile, mergeWithTemp, markTimesHeldAlready, markRacesHeldAlready,
    // giveTimesOfMergedPersons and keepArchivedTimesArchived of the season-time control.
    [[nodiscard]] bool writeToFile(void* container, int& err, SST_EXPORT_TYPES kind, char* text);
    [[nodiscard]] bool mergeWithTemp(int& err, SST_EXPORT_TYPES kind, TovoInstanceInfoStruct* sender, char* text,
                                     FILE* importLog);
    [[nodiscard]] bool markTimesHeldAlready(const std::string& rink, FILE* importLog, int& err);
    [[nodiscard]] bool markRacesHeldAlready(const std::string& rink, FILE* importLog, int& err);
    [[nodiscard]] bool giveTimesOfMergedPersons(FILE* importLog, int& err);
    [[nodiscard]] bool keepArchivedTimesArchived(const std::string& rink, FILE* importLog, int& err);

private:
    TovoSeasonTimesSessionControl& times;
};
