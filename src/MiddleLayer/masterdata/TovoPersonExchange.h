#pragma once
// The persons between nodes: the person section of a data file (a rink's unsent changes, the
// central office's rows from a generation on, the provisional persons of a competition), and its
// take-over from the temporary database by this installation's role and the sender's. The
// central office takes only nine columns of a rink's changes, onto rows it has; a rink takes the
// central office's rows and, with them, the merges the central office made of its persons.
#include "masterdata/TovoMergedPersons.h"
#include "masterdata/TovoPersonSessionControl.h"

#include <cstdio>
#include <vector>

class TovoPersonExchange {
public:
    explicit TovoPersonExchange(TovoPersonSessionControl& persons) : persons(persons) {}

    // writeToFile, mergeWithTemp and mergePersonTables of the person control.
    [[nodiscard]] bool writeToFile(void* file, int& err, PERSON_EXPORT_TYPES kind, char* extra);
    [[nodiscard]] bool mergeWithTemp(int& err, PERSON_EXPORT_TYPES kind, TovoInstanceInfoStruct* sender, char* extra,
                                     FILE* importLog);
    [[nodiscard]] bool mergePersonTables(char* primDatabase, char* mergDatabase, char* rink, int& err);

private:
    // The rows of a rink's provisional persons that name a person who holds a member number
    // here: a change of her, of the columns a rink may change alone (as the rink's changes of its
    // members are taken); her number and identity stay this database's, and the rows are then
    // left out of the copy (marked -1).
    [[nodiscard]] bool takeMemberChanges(int& err);
    // The merges that a central office's person section at a rink carries of persons the rink
    // holds and has not taken over yet, read before its rows come in.
    [[nodiscard]] bool freshMerges(std::vector<TovoMergedPersons::Merge>& merges, int& err);
    // Those merges taken over once the section's rows are in. The competitors name the kept
    // person; the merged person becomes the merged row (its number stays spent; its times that
    // have not reached the central office yet still go there under it, and come back under the
    // kept person); its times in competitions that wait for their closing at the central office
    // go (that closing now gives the kept person's times).
    [[nodiscard]] bool takeOverMerges(const std::vector<TovoMergedPersons::Merge>& merges, FILE* importLog, int& err);

    TovoPersonSessionControl& persons;
};
