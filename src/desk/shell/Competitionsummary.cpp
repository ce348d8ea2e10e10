#include "shell/Competitionsummary.h"

namespace {

CompetitionSummaryReader& reader()
{
    static CompetitionSummaryReader r;
    return r;
}

} // namespace

bool readCompetitionSummary(TovoSessionControl* session, const char* handle, CompetitionSummary& out)
{
    if (reader())
        return reader()(session, handle, out);
    return true;
}

void setCompetitionSummaryReader(CompetitionSummaryReader r)
{
    reader() = std::move(r);
}
