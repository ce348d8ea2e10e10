#pragma once
// What the idle page shows of the chosen competition: the competition record's revision,
// code, name, start date and time, its numbers of distances, groups and competitors and the
// name of its ice rink, as the competition control's extended record gives them.
#include <functional>
#include <string>

class TovoSessionControl;

struct CompetitionSummary {
    int revision = 0;
    std::string code;
    std::string name;
    int startDate = 0;   // day number
    int startTime = 0;   // minutes of the day
    int distances = 0;
    int groups = 0;
    int competitors = 0;
    std::string icerinkName;
};

// Reads the summary of the competition with that handle through the competition control
// (TovoCompetitionSessionControl::getExtRecFromHandle); true when it cannot be read (no
// session, no such competition, a refused count).
bool readCompetitionSummary(TovoSessionControl* session, const char* handle, CompetitionSummary& out);

// Replaces the reader, for pages tried without a database (null: the library's again).
using CompetitionSummaryReader = std::function<bool(TovoSessionControl*, const char*, CompetitionSummary&)>;
void setCompetitionSummaryReader(CompetitionSummaryReader reader);
