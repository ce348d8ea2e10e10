/*
 * Holds the database layout in parallel arrays indexed by table number and translates between
 * names and numeric codes. A field code is the table's id plus the column's position, so the order
 * inside each column list is part of every code. Lookups by code derive the table index and the
 * column, check them and read the arrays; lookups by name search the arrays and build the code.
 * The names, column lists, counts and prefixes must agree at each index, so a new table needs an
 * entry in all four. Returned texts are static, and callers must not free them.
 */
#include "db/TovoTableCatalogue.h"

#include <strings.h>

// Column names of every table in column order; the order is the one the data files and the
// statements of the record controls rely on.
// COUNT MISMATCH 28 tblregisterednodes 5 expected 6
static const char* const cols1[] = {  // tblareas
    "areID", "areDeleted", "areAreaCode", "areRegionCode", "areCountryID", "areAreaNr",
    "areAreaName", nullptr};
static const char* const cols2[] = {  // tblclubs
    "clbID", "clbDeleted", "clbClubNr", "clbCity", "clbClubCode", "clbClubName", nullptr};
static const char* const cols3[] = {  // tblcountries
    "cntID", "cntDeleted", "cntCountryCode", "cntCountryNr", "cntFlagImage", "cntName1",
    "cntName2", "cntName3", "cntName4", "cntName5", nullptr};
static const char* const cols4[] = {  // tblicerinks
    "irkID", "irkDeleted", "irkIcerinkCode", "irkIcerinkNum", "irkIcerinkName", "irkCountryID",
    "irkContinentID", "irkCity", "irkAreaID", "irkTrackLength", "irkRinkLogo", nullptr};
// The last entry is an SQL expression, not a stored column: age from 20 and gender 1 give 201. It
// takes position 10 and is counted like the others, so code that writes columns has to leave it
// out, which isComputedColumn makes possible.
static const char* const cols5[] = {  // tbllbcategories
    "lbcID", "lbcDeleted", "lbcCategoryCode", "lbcDisplayAs", "lbcGender", "lbcDescCategory",
    "lbcAgeFrom", "lbcAgeTill", "lbcDescCategory1", "lbcDescCategory2",
    "(lbcAgeFrom*10+lbcGender)", nullptr};
static const char* const cols6[] = {  // tbllbcompdistances
    "cdsID", "cdsCompetitionID", "cdsDistanceNumber", "cdsDistance", "cdsDate", "cdsIcerinkID",
    "cdsDescription", "cdsETMode", "cdsQuartet", "cdsPairColorScheme", "cdsQVPointsSchemeID",
    "cdsStartTime", "cdsEndTime", "cdsTemperature", "cdsEndTemperature", "cdsIceTemperature",
    "cdsEndIceTemperature", "cdsWindVelocity", "cdsEndWindVelocity", "cdsHumidity",
    "cdsEndHumidity", "cdsAirPressure", "cdsEndAirPressure", "cdsPairnumberOffset",
    "cdsStarter", "cdsReferee", "cdsRepOptions", "cdsReferenceDistance", nullptr};
static const char* const cols7[] = {  // tbllbcompetitions
    "cmpID", "cmpRevision", "cmpFormatVersion", "cmpCompetitionCode", "cmpCompetitionName",
    "cmpCompetitionType", "cmpIsTemplate", "cmpIcerinkID", "cmpStartDate", "cmpStartTime",
    "cmpPageHeader", "cmpPageFooter", "cmpReportSplitlevel", "cmpReportOptions",
    "cmpReferenceDistance", "cmpPairColorScheme", "cmpQVPointKind", "cmpQVPointsSchemeID",
    "cmpQVPointSplitLevel", "cmpDone", "cmpDrawSettings", "cmpDrawClusterSize",
    "cmpDefaultStarter", "cmpDefaultReferee", "cmpLocked", "cmpTemplateSet", nullptr};
static const char* const cols8[] = {  // tbllbcompetitors
    "cptID", "cptCompetitionID", "cptStartNumber", "cptPersonID", "cptGroupID", "cptCategoryID",
    "cptClubID", "cptCountryID", "cptClass", "cptDrawGroup", "cptDrawRankings",
    "cptTransponderIDs", "cptTriggerCount", "cptTeamSelection", nullptr};
static const char* const cols9[] = {  // tbllbcompgroups
    "grpID", "grpCompetitionID", "grpGroupNr", "grpPriority", "grpDescription",
    "grpDistanceIDs", "grpSelCategoryMask", "grpSelCategories", "grpSelClass", nullptr};
static const char* const cols10[] = {  // tbllbcompqvpoints
    "qvpID", "qvpCompetitionID", "qvpPointsStr", "qvpTableSize", "qvpDescription", nullptr};
static const char* const cols11[] = {  // tbllbcompetitions_log
    "cmlCompetitionID", "cmlRevision", "cmlOwnerIcerink", "cmlIcerinkCode", "cmlCode",
    "cmlName", "cmlDate", "cmlLastSeen", "cmlInformIcerink", nullptr};
static const char* const cols12[] = {  // tbllbcompritten
    "crtID", "crtCompetitionID", "crtDistanceID", "crtPairNr", "crtTrack", "crtCompetitorID",
    "crtFinalTime", "crtETMode", "crtPairWinner", "crtTimeProfile", "crtTimeValid",
    "crtTimeInfo", "crtLaps", "crtPersonalBest", "crtRecords", nullptr};
static const char* const cols13[] = {  // tblteams
    "tmsID", "tmsTeamNr", "tmsTeamName", nullptr};
// With a single column at position 0, the field code of vdsDistance equals the table's own id.
static const char* const cols14[] = {  // tblvaliddistances
    "vdsDistance", nullptr};
// Serves index 0 as well as index 15, so a change here shows under both.
static const char* const cols15[] = {  // tblallrecordtimes
    "recID", "recDeleted", "recDistance", "recRecordType", "recRecordCode", "recGender",
    "recAgeFrom", "recAgeTill", "recFinalTime", "recDate", "recIcerinkID", "recRecordHolder",
    "recHolderCountry", "recComment", "recSyncAge", "recSyncGeneration", nullptr};
static const char* const cols16[] = {  // tbllbselections
    "selID", "selSelectionCode", "selName1", "selName2", "selName3", "selName4", "selName5", nullptr};
static const char* const cols17[] = {  // tblnodes
    "nodIcerinkID", "nodSeason", "nodNr", "nodMaxGeneration", "nodZZmin", "nodZZmax",
    "nodLastImport", nullptr};
// Shared by tblpersons (18) and archivepersons (26): a column added here is expected in both
// tables, and their positions stay equal.
static const char* const cols18[] = {  // tblpersons
    "prsID", "prsDeleted", "prsScope", "prsNatRefNr", "prsIntSportsNr", "prsLicenceNr",
    "prsChipCode", "prsFirstName", "prsPreFix", "prsLastName", "prsInitials", "prsAddress",
    "prsZipCode", "prsCity", "prsCountryID", "prsTelephone1", "prsMobilePhone", "prsEmail",
    "prsDateOfBirth", "prsGender", "prsLBCategoryID", "prsCategoryOverride", "prsIceRinkID",
    "prsAreaID", "prsClubID", "prsNationalityID", "prsLBSelectionCode", "prsLBClass",
    "prsLBTeamID", "prsSuspendedUntil", "prsSeasonCode", "prsDisciplines", "prsDisplayName",
    "prsLeftTransponder", "prsRightTransponder", "prsTeamMembers", "prsSyncAge",
    "prsSyncGeneration", nullptr};
static const char* const cols19[] = {  // tblconfig
    "cfgKey", "cfgValue", nullptr};
// Shared by archiveseasontimes (20) and tblseasontimes (21), so both tables must keep the same
// columns in the same order.
static const char* const cols21[] = {  // tblseasontimes
    "sstID", "sstDeleted", "sstPersonID", "sstDate", "sstIcerinkID", "sstDistance",
    "sstFinalTime", "sstLaps", "sstBM", "sstTimeType", "sstTimeInfo", "sstCompetitionID",
    "sstDistanceID", "sstSyncAge", "sstSyncGeneration", nullptr};
// After the two key columns come seven blocks of six: the entry, its time, mode, date, track and
// laps. Block n, counted from 0, starts at position 2 + 6n, so sti_national1 is at 8 and
// sti_overall at 38. A column inserted inside a block breaks this spacing.
static const char* const cols22[] = {  // tblseasontimes_index
    "stiPersonID", "stiDistance", "sti_PB", "sti_PBtime", "sti_PBetmode", "sti_PBdate",
    "sti_PBtrack", "sti_PBlaps", "sti_national1", "sti_national1Time", "sti_national1Etmode",
    "sti_national1Date", "sti_national1Track", "sti_national1Laps", "sti_national2",
    "sti_national2Time", "sti_national2Etmode", "sti_national2Date", "sti_national2Track",
    "sti_national2Laps", "sti_national3", "sti_national3Time", "sti_national3Etmode",
    "sti_national3Date", "sti_national3Track", "sti_national3Laps", "sti_foreign",
    "sti_foreignTime", "sti_foreignEtmode", "sti_foreignDate", "sti_foreignTrack",
    "sti_foreignTLaps", "sti_owntrack", "sti_owntrackTime", "sti_owntrackEtmode",
    "sti_owntrackDate", "sti_owntrackTrack", "sti_owntrackLaps", "sti_overall",
    "sti_overallTime", "sti_overallEtmode", "sti_overallDate", "sti_overallTrack",
    "sti_overallLaps", nullptr};
static const char* const cols23[] = {  // tblusers
    "usrID", "usrDeleted", "usrName", "usrRink", "usrPasswrd", "usrFullname", "usrClass",
    "usrChecksum", "usrSyncAge", "usrSyncGeneration", nullptr};
static const char* const cols24[] = {  // tbluserclasses
    "uclClassNr", "uclRights", "uclChecksum", "uclDescription", nullptr};
// Only the terminator: the kernel table keeps its index, but no column of it can be looked up by
// code or by name.
static const char* const colsKernel[] = {nullptr};
static const char* const cols27[] = {  // tbltransponders
    "trnID", "trnSetName", "trnLeftTransponder", "trnRightTransponder", "trnStatus", nullptr};
static const char* const cols28[] = {  // tblregisterednodes
    "rgnSeason", "rgnNodeNr", "rgnIcerinkID", "rgnComputerOwner", "rgnOwnerEmail", nullptr};

// The position in this array is the table index that the id and code conversions work with.
// Inserting a name in the middle would renumber every table behind it.
const char* const tovoTableNames[TOVO_TABLE_COUNT + 1] = {
    "tblallrecordtimes",   // 0: a copy of 15, not used
    "tblareas", "tblclubs", "tblcountries", "tblicerinks", "tbllbcategories",
    "tbllbcompdistances", "tbllbcompetitions", "tbllbcompetitors", "tbllbcompgroups",
    "tbllbcompqvpoints", "tbllbcompetitions_log", "tbllbcompritten", "tblteams",
    "tblvaliddistances", "tblallrecordtimes", "tbllbselections", "tblnodes", "tblpersons",
    "tblconfig", "archiveseasontimes", "tblseasontimes", "tblseasontimes_index", "tblusers",
    "tbluserclasses", "tblkernel", "archivepersons", "tbltransponders", "tblregisterednodes",
};

// Each entry points to a null-terminated list. The two archive tables reuse the lists of their
// live tables instead of having copies that could drift apart.
const char* const* const tovoTableColumns[TOVO_TABLE_COUNT + 1] = {
    cols15, cols1, cols2, cols3, cols4, cols5, cols6, cols7, cols8, cols9, cols10,
    cols11, cols12, cols13, cols14, cols15, cols16, cols17, cols18, cols19,
    cols21,  // archiveseasontimes: the columns of tblseasontimes
    cols21, cols22, cols23, cols24, colsKernel,
    cols18,  // archivepersons: the columns of tblpersons
    cols27, cols28,
};

namespace {
// Counts the entries before the terminating null, which is not included: the list of tblteams
// gives 3. A list without its nullptr would be read past its end.
constexpr int countOf(const char* const* cols)
{
    int n = 0;
    while (cols[n]) ++n;
    return n;
}
} // namespace

// Taken from the lists themselves, so a column added to a list is counted without a change here.
// Only the kernel's 0 is written out. The order of the entries must follow tovoTableColumns,
// because columnName checks a position against this count before it reads the list.
const int tovoTableColumnCounts[TOVO_TABLE_COUNT + 1] = {
    countOf(cols15), countOf(cols1), countOf(cols2), countOf(cols3), countOf(cols4),
    countOf(cols5), countOf(cols6), countOf(cols7), countOf(cols8), countOf(cols9),
    countOf(cols10), countOf(cols11), countOf(cols12), countOf(cols13), countOf(cols14),
    countOf(cols15), countOf(cols16), countOf(cols17), countOf(cols18), countOf(cols19),
    countOf(cols21), countOf(cols21), countOf(cols22), countOf(cols23), countOf(cols24),
    0, countOf(cols18), countOf(cols27), countOf(cols28),
};

// The order 1-17, 28, 18-27: the kernel's sequence check and the emptying of the
// temporary database walk it.
const TovoMaintenanceEntry tovoMaintenanceTables[TOVO_TABLE_COUNT + 1] = {
    {TBL_AREAS, true, true},
    {TBL_CLUBS, true, true},
    {TBL_COUNTRIES, true, true},
    {TBL_ICERINKS, true, true},
    {TBL_CATEGORIES, true, true},
    {TBL_COMPDISTANCES, true, true},
    {TBL_COMPETITIONS, true, true},
    {TBL_COMPETITORS, true, true},
    {TBL_COMPGROUPS, true, true},
    {TBL_COMPQVPOINTS, true, true},
    {TBL_COMPETITIONS_LOG, false, true},
    {TBL_COMPRITTEN, true, true},
    {TBL_TEAMS, true, true},
    {TBL_VALIDDISTANCES, false, true},
    {TBL_ALLRECORDTIMES, true, true},
    {TBL_SELECTIONS, true, true},
    {TBL_NODES, true, true},
    {TBL_REGISTEREDNODES, false, false},
    {TBL_PERSONS, true, true},
    {TBL_CONFIG, false, false},
    {TBL_ARCHIVESEASONTIMES, false, false},
    {TBL_SEASONTIMES, true, true},
    {TBL_SEASONTIMES_INDEX, false, false},
    {TBL_USERS, true, true},
    {TBL_USERCLASSES, false, true},
    {TBL_KERNEL, false, false},
    {TBL_ARCHIVEPERSONS, false, false},
    {TBL_TRANSPONDERS, true, true},
    {-1, false, false},
};

// The letters that the table's column names start with, by table index. They do not identify a
// table: "prs" stands for persons and their archive, "sst" for season times and theirs.
static const char* const prefixes[TOVO_TABLE_COUNT + 1] = {
    "rec", "are", "clb", "cnt", "irk", "lbc", "cds", "cmp", "cpt", "grp", "qvp", "cml", "crt",
    "tms", "vds", "rec", "sel", "nod", "prs", "cfg", "sst", "sst", "sti", "usr", "ucl", "krn",
    "prs", "trn", "rgn",
};

// The upper bound is included because the arrays have one element more than there are tables.
// Index 0 passes too and leads to the copy of tblallrecordtimes.
static bool validIndex(int index) { return index >= 0 && index <= TOVO_TABLE_COUNT; }

const char* tableName(int tableIdOrCode)
{
    // Stops the -1 that fieldCodeOf and tableIdOfName return for an unknown name, so their result
    // can be passed on unchecked and gives null here.
    if (tableIdOrCode < 0) return nullptr;
    int index = tableIndexOf(tableIdOrCode);
    return validIndex(index) ? tovoTableNames[index] : nullptr;
}

// Null for a negative code, an unknown table or a position behind the last column. For a computed
// column the text is the whole bracketed expression, ready to stand in a select list but not as
// the target of an assignment.
const char* columnName(int fieldCode)
{
    if (fieldCode < 0) return nullptr;
    int index = tableIndexOf(fieldCode);
    if (!validIndex(index)) return nullptr;
    int column = columnIndexOf(fieldCode);
    // Without this check a position equal to the count would return the terminator, and a higher
    // one would read beyond the list. For the kernel table, with count 0, every code ends here.
    if (column >= tovoTableColumnCounts[index]) return nullptr;
    return tovoTableColumns[index][column];
}

// The answer 0 has two meanings: an unknown table, or the kernel table, which exists without
// listed columns. tableName tells them apart, as it is null only for the first. Computed columns
// are included, so tbllbcategories gives 11.
int columnCount(int tableIdOrCode)
{
    if (tableIdOrCode < 0) return 0;
    int index = tableIndexOf(tableIdOrCode);
    return validIndex(index) ? tovoTableColumnCounts[index] : 0;
}

// Searches the table's list without regard to case and adds the position found to the table's id:
// "CLBCITY" in tblclubs is at position 3, so the result is that id plus 3. A computed column is
// found only by its full expression, brackets included. The result is -1 for a null name, an
// unknown table or no match.
int fieldCodeOf(int tableId, const char* name)
{
    if (!name || tableId < 0) return -1;
    int index = tableIndexOf(tableId);
    if (!validIndex(index)) return -1;
    // The id is built again from the index rather than taken from the argument, so a field code of
    // the same table passed as tableId does not shift the result.
    for (int i = 0; i < tovoTableColumnCounts[index]; ++i)
        if (strcasecmp(tovoTableColumns[index][i], name) == 0) return tableIdOf(index) + i;
    return -1;
}

int tableIdOfName(const char* name)
{
    if (!name) return -1;
    // Starts at 1 to pass over the copy at index 0; otherwise "tblallrecordtimes" would give the
    // id of index 0 instead of that of 15.
    for (int i = 1; i <= TOVO_TABLE_COUNT; ++i)
        if (strcasecmp(tovoTableNames[i], name) == 0) return tableIdOf(i);
    return -1;
}

// Accepts a table id or any field code of the table, and returns null for a negative or unknown
// one. The kernel table has a prefix although it lists no columns.
const char* tablePrefix(int tableIdOrCode)
{
    if (tableIdOrCode < 0) return nullptr;
    int index = tableIndexOf(tableIdOrCode);
    return validIndex(index) ? prefixes[index] : nullptr;
}

// Relies on the convention that only expressions in the column lists begin with a bracket, so a
// new computed column must be written in brackets too.
bool isComputedColumn(int fieldCode)
{
    const char* name = columnName(fieldCode);
    // An unknown code gives a null name and therefore false, so false alone does not prove that
    // the column exists.
    return name && name[0] == '(';
}
