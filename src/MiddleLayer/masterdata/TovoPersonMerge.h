#pragma once
// Two rows of one person made one: the merged person's season times go to the kept person,
// then the merged person is removed, or at the central office kept as a merged row naming the
// kept one (masterdata/TovoMergedPersons.h), so that the rinks learn of the merge.
#include "masterdata/TovoPersonSessionControl.h"

class TovoClientSession;

class TovoPersonMerge {
public:
    explicit TovoPersonMerge(TovoPersonSessionControl& persons) : persons(persons) {}

    // mergePerson of the person control.
    [[nodiscard]] bool mergePerson(char* keptPerson, char* mergedPerson, int& err);
    // Every competitor of the merged person names the kept one.
    [[nodiscard]] static bool competitorsNameKept(TovoClientSession* session, const char* kept, const char* merged,
                                                  int& err);

private:
    // At the central office, after the times: the merged person kept as a merged row naming
    // kept, deactivated as deleted says, and earlier merges into it re-pointed.
    [[nodiscard]] bool keepAsMerged(char* kept, char* merged, const char* deleted, int& err);

    TovoPersonSessionControl& persons;
};
