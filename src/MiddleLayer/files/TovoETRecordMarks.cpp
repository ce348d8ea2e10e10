/*
 * Passes three record operations on to the owner's heat control, each only if the control's class
 * declares it. The public methods hand the control's pointer to a template, which tests for the
 * operation at compile time and falls back to a fixed answer when the operation or the control is
 * absent.
 */
#include "files/TovoETRecordMarks.h"

#include "competition/TovoRitSessionControl.h"
#include "db/TovoSessionControl.h"

namespace {

// Each asks whether the heat control has the operation; the answer is known when the library
// is built.
template <class Heats>
bool bestBefore(Heats* heats, char* competition, char* person, char* distance, SeasonTimeIndexedDataRec& best,
                SeasonTimeIndexedDataRec& work, int& err)
{
    // The test must stand in a template: there a discarded branch that names a missing method
    // still compiles.
    if constexpr (requires { heats->getPBuntillDistance(competition, person, distance, best, work, err); }) {
        if (heats) return heats->getPBuntillDistance(competition, person, distance, best, work, err);
    }
    // Without an answer both records are cleared, so no earlier time is taken for a best, and true
    // reports the failure.
    best = SeasonTimeIndexedDataRec{};
    work = SeasonTimeIndexedDataRec{};
    return true;
}

template <class Heats> bool marksOf(Heats* heats, RitDataRec* heat, char* heatHandle, char* competition, int& err)
{
    if constexpr (requires { heats->updateRecordFlags(heat, heatHandle, competition, err); }) {
        if (heats) return heats->updateRecordFlags(heat, heatHandle, competition, err);
    }
    // Having no marks to update counts as success, unlike the missing best above.
    err = 0;
    return false;
}

template <class Heats> bool marksOfDistance(Heats* heats, char* distance, int& err)
{
    if constexpr (requires { heats->updateRecordFlagsForDist(distance, err); }) {
        if (heats) return heats->updateRecordFlagsForDist(distance, err);
    }
    err = 0;
    return false;
}

} // namespace

bool TovoETRecordMarks::personalBestBefore(TovoSessionControl* owner, char* competition, char* person,
                                           char* distance, SeasonTimeIndexedDataRec& best,
                                           SeasonTimeIndexedDataRec& work, int& err)
{
    // The conditional has the type of owner->heats even for a null owner, so Heats can still be
    // deduced.
    return bestBefore(owner ? owner->heats : nullptr, competition, person, distance, best, work, err);
}

bool TovoETRecordMarks::updateRecordFlags(TovoSessionControl* owner, RitDataRec* heat, char* heatHandle,
                                          char* competition, int& err)
{
    return marksOf(owner ? owner->heats : nullptr, heat, heatHandle, competition, err);
}

bool TovoETRecordMarks::updateRecordFlagsForDist(TovoSessionControl* owner, char* distance, int& err)
{
    return marksOfDistance(owner ? owner->heats : nullptr, distance, err);
}
