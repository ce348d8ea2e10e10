#pragma once
// The list sets without state of their own: each adds to TovoResultSet only its kind code,
// by which the controls recognise their own sets and TovoSessionControl::destroyResultSet
// finds the owning control. The kind codes tell the kind and nothing else.
//
// The sets with extras have units of their own: TovoDistanceListSet, TovoGroupListSet,
// TovoCompetitorListSet, TovoPairListSet, TovoRitListSet, TovoSeasonTimesListSet.
#include "db/TovoResultSet.h"

#include <string>
#include <unordered_map>

// A name line of a list row as a control works it out: its error, the line and an extra item.
struct TovoListName {
    int err = 0;
    std::string line, extra;
};

// The name lines of the rows of a list set by handle, worked out for all its rows at its first
// list line of a form (one read for the whole list) and kept with the set, which holds its rows
// as they were read all the same; a line of another form works them out anew.
struct TovoListNames {
    int form = -1;
    std::unordered_map<std::string, TovoListName> byHandle;
};

// Declares a list set: its kind code KIND, a constructor that takes the base set over, and
// slot 0 answering KIND. The base set is deleted with the list set.
#define TOVO_DECLARE_LIST_SET(Name, kind)                    \
    class Name : public TovoResultSet {                      \
    public:                                                  \
        static constexpr int KIND = int(kind);               \
        explicit Name(TovoBaseResultSet* base);              \
        ~Name() override;                                    \
        int getKind() override;                              \
    }

TOVO_DECLARE_LIST_SET(TovoPersonListSet, 0x78EFAB45);            // tblpersons (and joins)
TOVO_DECLARE_LIST_SET(TovoCompetitionListSet, 0x78EFAB46);       // tbllbcompetitions
TOVO_DECLARE_LIST_SET(TovoCompetitionLogListSet, 0x78EFAB47);    // tbllbcompetitions_log
TOVO_DECLARE_LIST_SET(TovoAreaListSet, 0x78EFAB4B);              // tblareas
TOVO_DECLARE_LIST_SET(TovoClubListSet, 0x78EFAB4C);              // tblclubs
TOVO_DECLARE_LIST_SET(TovoCountryListSet, 0x78EFAB4D);           // tblcountries
TOVO_DECLARE_LIST_SET(TovoIcerinkListSet, 0x78EFAB4E);           // tblicerinks
TOVO_DECLARE_LIST_SET(TovoCategoryListSet, 0x78EFAB4F);          // tbllbcategories
TOVO_DECLARE_LIST_SET(TovoTeamListSet, 0x78EFAB50);              // tblteams
TOVO_DECLARE_LIST_SET(TovoValidDistanceListSet, 0x78EFAB51);     // tblvaliddistances
TOVO_DECLARE_LIST_SET(TovoLbSelCodeListSet, 0x78EFAB52);         // tbllbselections
TOVO_DECLARE_LIST_SET(TovoSeasonTimeIndexListSet, 0x78EFAB56);   // tblseasontimes_index
TOVO_DECLARE_LIST_SET(TovoAllRecordTimesListSet, 0x78EFAB57);    // tblallrecordtimes
TOVO_DECLARE_LIST_SET(TovoQVPointListSet, 0x78EFAB58);           // tbllbcompqvpoints
TOVO_DECLARE_LIST_SET(TovoUsrClsListSet, 0x78EFAB5A);            // tbluserclasses
TOVO_DECLARE_LIST_SET(TovoUserListSet, 0x78EFAB5B);              // tblusers
TOVO_DECLARE_LIST_SET(TovoNodeListSet, 0x78EFAB5C);              // tblnodes
TOVO_DECLARE_LIST_SET(TovoRegisteredNodeListSet, 0x78EFAB5D);    // tblregisterednodes
TOVO_DECLARE_LIST_SET(TovoConfigListSet, 0x78EFAB5E);            // tblconfig
TOVO_DECLARE_LIST_SET(TovoTransponderListSet, 0x78EFAB5F);       // tbltransponders
TOVO_DECLARE_LIST_SET(TovoGeneralListSet, -1);                   // any single-value query

// Kind codes of the sets with extras and of the classification, for the controls that check
// a set's kind without needing its class.
constexpr int TOVO_KIND_DISTANCE_LIST = 0x78EFAB48;
constexpr int TOVO_KIND_GROUP_LIST = 0x78EFAB49;
constexpr int TOVO_KIND_COMPETITOR_LIST = 0x78EFAB4A;
constexpr int TOVO_KIND_PAIR_LIST = 0x78EFAB53;
constexpr int TOVO_KIND_RIT_LIST = 0x78EFAB54;
constexpr int TOVO_KIND_SEASON_TIMES_LIST = 0x78EFAB55;
constexpr int TOVO_KIND_OUTCOME = 0x78EFAB59;
