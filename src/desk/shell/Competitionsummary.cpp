/*
 * Reads a competition's summary for display, through a replaceable reader when one is set and
 * through the competition control otherwise. Both roads share the convention that true means
 * failure.
 */
#include "desk/shell/Competitionsummary.h"

#include "competition/TovoCompetitionSessionControl.h"
#include "db/TovoHelpers.h"
#include "db/TovoSessionControl.h"

namespace {

CompetitionSummaryReader& reader()
{
    // Starts as an empty function, so the library road is taken until a reader is set; setting an
    // empty one brings that road back.
    static CompetitionSummaryReader r;
    return r;
}

bool readFromLibrary(TovoSessionControl* session, const char* handle, CompetitionSummary& out)
{
    if (!session || !session->competition || !handle) return true;
    ExtCompDataRec record{};
    char key[TOVO_HANDLE_SIZE] = {};
    copyField(key, handle);
    int err = 0;
    // A failure returns before out is touched, so the caller keeps the values it had there.
    if (session->competition->getExtRecFromHandle(&record, key, 0, err)) return true;
    out.revision = record.cmpRevision;
    out.code = record.cmpCompetitionCode;
    out.name = record.cmpCompetitionName;
    out.startDate = record.cmpStartDate;
    out.startTime = record.cmpStartTime;
    out.distances = record.numberOfDistances;
    out.groups = record.numberOfGroups;
    out.competitors = record.numberOfCompetitors;
    out.icerinkName = record.icerinkName;
    return false;
}

} // namespace

bool readCompetitionSummary(TovoSessionControl* session, const char* handle, CompetitionSummary& out)
{
    if (reader()) return reader()(session, handle, out);
    return readFromLibrary(session, handle, out);
}

void setCompetitionSummaryReader(CompetitionSummaryReader r)
{
    reader() = std::move(r);
}
