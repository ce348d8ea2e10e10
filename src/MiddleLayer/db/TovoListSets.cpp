/*
 * Generates the out-of-line constructor, destructor and getKind of the plain list sets from one
 * macro, so the classes differ only in the KIND value that the header gives each.
 */
#include "db/TovoListSets.h"

// The base set goes with TovoResultSet's destructor.
#define TOVO_DEFINE_LIST_SET(Name)                                    \
    Name::Name(TovoBaseResultSet* base) : TovoResultSet(base) {}      \
    Name::~Name() = default;                                          \
    int Name::getKind() { return KIND; }

// Each name here pairs with a TOVO_DECLARE_LIST_SET in the header; a set declared there but left
// out here fails at link time once it is used. The kind comes from the declaration alone: getKind
// of TovoPersonListSet returns 0x78EFAB45, that of TovoGeneralListSet -1. The macro ends in a
// function body, so no semicolon follows.
TOVO_DEFINE_LIST_SET(TovoPersonListSet)
TOVO_DEFINE_LIST_SET(TovoCompetitionListSet)
TOVO_DEFINE_LIST_SET(TovoCompetitionLogListSet)
TOVO_DEFINE_LIST_SET(TovoAreaListSet)
TOVO_DEFINE_LIST_SET(TovoClubListSet)
TOVO_DEFINE_LIST_SET(TovoCountryListSet)
TOVO_DEFINE_LIST_SET(TovoIcerinkListSet)
TOVO_DEFINE_LIST_SET(TovoCategoryListSet)
TOVO_DEFINE_LIST_SET(TovoTeamListSet)
TOVO_DEFINE_LIST_SET(TovoValidDistanceListSet)
TOVO_DEFINE_LIST_SET(TovoLbSelCodeListSet)
TOVO_DEFINE_LIST_SET(TovoSeasonTimeIndexListSet)
TOVO_DEFINE_LIST_SET(TovoAllRecordTimesListSet)
TOVO_DEFINE_LIST_SET(TovoQVPointListSet)
TOVO_DEFINE_LIST_SET(TovoUsrClsListSet)
TOVO_DEFINE_LIST_SET(TovoUserListSet)
TOVO_DEFINE_LIST_SET(TovoNodeListSet)
TOVO_DEFINE_LIST_SET(TovoRegisteredNodeListSet)
TOVO_DEFINE_LIST_SET(TovoConfigListSet)
TOVO_DEFINE_LIST_SET(TovoTransponderListSet)
TOVO_DEFINE_LIST_SET(TovoGeneralListSet)
