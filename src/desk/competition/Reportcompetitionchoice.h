#pragma once
// What the user last chose on the competition report page, kept by the main form while the
// program runs, so that the page opens again as it was left: the report marked in the tree,
// the chosen distances, the options of the run, the limit to the chosen distances, the club
// and the next distance. It holds for the competition it was made for, and only as long as
// that competition's own report options stay as they were: a change of them on the
// competition page is what the report page shows next.
#include "competition/TovoCompReportOptions.h"

#include <QString>

#include <string>
#include <vector>

struct ReportCompetitionChoice {
    std::string competitionHandle;
    std::string storedOptions;   // the competition's own options as they were (see ownOptions)
    TovoCompReportOptions options{};
    int referenceDistance = 0;
    std::string markedCaption;   // the catalogue caption of the marked report; "" for none
    std::vector<std::string> distanceHandles;
    bool limited = false;
    QString club;
    QString nextDistance;
};
