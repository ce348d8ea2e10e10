#pragma once
// The table catalogue: the 28 tables of the database by index, their names, the names of
// their columns in column order, and the maintenance list with its two flags. Every other
// unit addresses tables and columns by number through these constants.
//
// Table id = table index << 16; field code = table id + column index (see db/SqlEngine.h
// for the flag bits). Column 0 of every table is its key; every column name begins with a
// three-letter prefix of its table, so column names are unique in the whole database.

constexpr int TOVO_TABLE_COUNT = 28;        // indexes 1 to 28; 0 repeats 15 and is not used
constexpr int TOVO_TABLE_SHIFT = 16;

constexpr int tableIdOf(int index) { return index << TOVO_TABLE_SHIFT; }
// The table index of a table id or field code (flag bits ignored).
constexpr int tableIndexOf(int code) { return (code >> TOVO_TABLE_SHIFT) & 0xFFF; }
// The column index of a field code.
constexpr int columnIndexOf(int code) { return code & 0xFFFF; }
// The table id of a field code.
constexpr int tableIdOfCode(int code) { return tableIdOf(tableIndexOf(code)); }

// Table ids.
constexpr int TBL_AREAS = tableIdOf(1);                  // tblareas
constexpr int TBL_CLUBS = tableIdOf(2);                  // tblclubs
constexpr int TBL_COUNTRIES = tableIdOf(3);              // tblcountries
constexpr int TBL_ICERINKS = tableIdOf(4);               // tblicerinks
constexpr int TBL_CATEGORIES = tableIdOf(5);             // tbllbcategories
constexpr int TBL_COMPDISTANCES = tableIdOf(6);          // tbllbcompdistances
constexpr int TBL_COMPETITIONS = tableIdOf(7);           // tbllbcompetitions
constexpr int TBL_COMPETITORS = tableIdOf(8);            // tbllbcompetitors
constexpr int TBL_COMPGROUPS = tableIdOf(9);             // tbllbcompgroups
constexpr int TBL_COMPQVPOINTS = tableIdOf(10);          // tbllbcompqvpoints
constexpr int TBL_COMPETITIONS_LOG = tableIdOf(11);      // tbllbcompetitions_log
constexpr int TBL_COMPRITTEN = tableIdOf(12);            // tbllbcompritten
constexpr int TBL_TEAMS = tableIdOf(13);                 // tblteams
constexpr int TBL_VALIDDISTANCES = tableIdOf(14);        // tblvaliddistances
constexpr int TBL_ALLRECORDTIMES = tableIdOf(15);        // tblallrecordtimes
constexpr int TBL_SELECTIONS = tableIdOf(16);            // tbllbselections
constexpr int TBL_NODES = tableIdOf(17);                 // tblnodes
constexpr int TBL_PERSONS = tableIdOf(18);               // tblpersons
constexpr int TBL_CONFIG = tableIdOf(19);                // tblconfig
constexpr int TBL_ARCHIVESEASONTIMES = tableIdOf(20);    // archiveseasontimes
constexpr int TBL_SEASONTIMES = tableIdOf(21);           // tblseasontimes
constexpr int TBL_SEASONTIMES_INDEX = tableIdOf(22);     // tblseasontimes_index
constexpr int TBL_USERS = tableIdOf(23);                 // tblusers
constexpr int TBL_USERCLASSES = tableIdOf(24);           // tbluserclasses
constexpr int TBL_KERNEL = tableIdOf(25);                // tblkernel (columns read by name)
constexpr int TBL_ARCHIVEPERSONS = tableIdOf(26);        // archivepersons
constexpr int TBL_TRANSPONDERS = tableIdOf(27);          // tbltransponders
constexpr int TBL_REGISTEREDNODES = tableIdOf(28);       // tblregisterednodes

// Names by table index 0 to 28 (lower case: the server compares table names with case).
extern const char* const tovoTableNames[TOVO_TABLE_COUNT + 1];
// Column names by table index 0 to 28, each list ended by a null pointer (tblkernel: empty).
extern const char* const* const tovoTableColumns[TOVO_TABLE_COUNT + 1];
// Column counts by table index (tblkernel 0).
extern const int tovoTableColumnCounts[TOVO_TABLE_COUNT + 1];

// The name of the table of a table id or field code; null for an index outside 0-28.
const char* tableName(int tableIdOrCode);
// The column name of a field code (flag bits ignored); null when the code names no column.
const char* columnName(int fieldCode);
// Number of columns of the table of a table id or field code; 0 for an unknown table.
int columnCount(int tableIdOrCode);
// The field code of a column by its name in the given table, -1 when it has none
// (compared without regard to case, as the server does).
int fieldCodeOf(int tableId, const char* name);
// The table id of a table name (without regard to case), -1 when it is none of the 28.
int tableIdOfName(const char* name);
// The three-letter column prefix of a table ("prs"), null for an unknown table.
const char* tablePrefix(int tableIdOrCode);

// Maintenance list: one entry per table in the order 1-17, 28, 18-27, ended by id -1.
struct TovoMaintenanceEntry {
    int tableId;
    bool recordIdFlag;   // column 0 holds record IDs (the kernel's sequence check)
    bool tempFlag;       // the table exists in the temporary import database
};
extern const TovoMaintenanceEntry tovoMaintenanceTables[TOVO_TABLE_COUNT + 1];

// True for a catalogue entry that is an expression, not a stored column
// ("(lbcAgeFrom*10+lbcGender)", the category's sort token).
bool isComputedColumn(int fieldCode);
// The code of a column of one table for the same column in another table of the same
// layout (archivepersons for tblpersons, archiveseasontimes for tblseasontimes).
constexpr int inTable(int tableId, int fieldCode) { return tableId + columnIndexOf(fieldCode); }

// Field codes, one per column, named after the column. The archive tables use the codes of
// their live twins through inTable().
namespace fc {
// COUNT MISMATCH 28 tblregisterednodes 5 expected 6
// tblareas
constexpr int areID = TBL_AREAS + 0;
constexpr int areDeleted = TBL_AREAS + 1;
constexpr int areAreaCode = TBL_AREAS + 2;
constexpr int areRegionCode = TBL_AREAS + 3;
constexpr int areCountryID = TBL_AREAS + 4;
constexpr int areAreaNr = TBL_AREAS + 5;
constexpr int areAreaName = TBL_AREAS + 6;
// tblclubs
constexpr int clbID = TBL_CLUBS + 0;
constexpr int clbDeleted = TBL_CLUBS + 1;
constexpr int clbClubNr = TBL_CLUBS + 2;
constexpr int clbCity = TBL_CLUBS + 3;
constexpr int clbClubCode = TBL_CLUBS + 4;
constexpr int clbClubName = TBL_CLUBS + 5;
// tblcountries
constexpr int cntID = TBL_COUNTRIES + 0;
constexpr int cntDeleted = TBL_COUNTRIES + 1;
constexpr int cntCountryCode = TBL_COUNTRIES + 2;
constexpr int cntCountryNr = TBL_COUNTRIES + 3;
constexpr int cntFlagImage = TBL_COUNTRIES + 4;
constexpr int cntName1 = TBL_COUNTRIES + 5;
constexpr int cntName2 = TBL_COUNTRIES + 6;
constexpr int cntName3 = TBL_COUNTRIES + 7;
constexpr int cntName4 = TBL_COUNTRIES + 8;
constexpr int cntName5 = TBL_COUNTRIES + 9;
// tblicerinks
constexpr int irkID = TBL_ICERINKS + 0;
constexpr int irkDeleted = TBL_ICERINKS + 1;
constexpr int irkIcerinkCode = TBL_ICERINKS + 2;
constexpr int irkIcerinkNum = TBL_ICERINKS + 3;
constexpr int irkIcerinkName = TBL_ICERINKS + 4;
constexpr int irkCountryID = TBL_ICERINKS + 5;
constexpr int irkContinentID = TBL_ICERINKS + 6;
constexpr int irkCity = TBL_ICERINKS + 7;
constexpr int irkAreaID = TBL_ICERINKS + 8;
constexpr int irkTrackLength = TBL_ICERINKS + 9;
constexpr int irkRinkLogo = TBL_ICERINKS + 10;
// tbllbcategories
constexpr int lbcID = TBL_CATEGORIES + 0;
constexpr int lbcDeleted = TBL_CATEGORIES + 1;
constexpr int lbcCategoryCode = TBL_CATEGORIES + 2;
constexpr int lbcDisplayAs = TBL_CATEGORIES + 3;
constexpr int lbcGender = TBL_CATEGORIES + 4;
constexpr int lbcDescCategory = TBL_CATEGORIES + 5;
constexpr int lbcAgeFrom = TBL_CATEGORIES + 6;
constexpr int lbcAgeTill = TBL_CATEGORIES + 7;
constexpr int lbcDescCategory1 = TBL_CATEGORIES + 8;
constexpr int lbcDescCategory2 = TBL_CATEGORIES + 9;
constexpr int lbcSortToken = TBL_CATEGORIES + 10;
// tbllbcompdistances
constexpr int cdsID = TBL_COMPDISTANCES + 0;
constexpr int cdsCompetitionID = TBL_COMPDISTANCES + 1;
constexpr int cdsDistanceNumber = TBL_COMPDISTANCES + 2;
constexpr int cdsDistance = TBL_COMPDISTANCES + 3;
constexpr int cdsDate = TBL_COMPDISTANCES + 4;
constexpr int cdsIcerinkID = TBL_COMPDISTANCES + 5;
constexpr int cdsDescription = TBL_COMPDISTANCES + 6;
constexpr int cdsETMode = TBL_COMPDISTANCES + 7;
constexpr int cdsQuartet = TBL_COMPDISTANCES + 8;
constexpr int cdsPairColorScheme = TBL_COMPDISTANCES + 9;
constexpr int cdsQVPointsSchemeID = TBL_COMPDISTANCES + 10;
constexpr int cdsStartTime = TBL_COMPDISTANCES + 11;
constexpr int cdsEndTime = TBL_COMPDISTANCES + 12;
constexpr int cdsTemperature = TBL_COMPDISTANCES + 13;
constexpr int cdsEndTemperature = TBL_COMPDISTANCES + 14;
constexpr int cdsIceTemperature = TBL_COMPDISTANCES + 15;
constexpr int cdsEndIceTemperature = TBL_COMPDISTANCES + 16;
constexpr int cdsWindVelocity = TBL_COMPDISTANCES + 17;
constexpr int cdsEndWindVelocity = TBL_COMPDISTANCES + 18;
constexpr int cdsHumidity = TBL_COMPDISTANCES + 19;
constexpr int cdsEndHumidity = TBL_COMPDISTANCES + 20;
constexpr int cdsAirPressure = TBL_COMPDISTANCES + 21;
constexpr int cdsEndAirPressure = TBL_COMPDISTANCES + 22;
constexpr int cdsPairnumberOffset = TBL_COMPDISTANCES + 23;
constexpr int cdsStarter = TBL_COMPDISTANCES + 24;
constexpr int cdsReferee = TBL_COMPDISTANCES + 25;
constexpr int cdsRepOptions = TBL_COMPDISTANCES + 26;
constexpr int cdsReferenceDistance = TBL_COMPDISTANCES + 27;
// tbllbcompetitions
constexpr int cmpID = TBL_COMPETITIONS + 0;
constexpr int cmpRevision = TBL_COMPETITIONS + 1;
constexpr int cmpFormatVersion = TBL_COMPETITIONS + 2;
constexpr int cmpCompetitionCode = TBL_COMPETITIONS + 3;
constexpr int cmpCompetitionName = TBL_COMPETITIONS + 4;
constexpr int cmpCompetitionType = TBL_COMPETITIONS + 5;
constexpr int cmpIsTemplate = TBL_COMPETITIONS + 6;
constexpr int cmpIcerinkID = TBL_COMPETITIONS + 7;
constexpr int cmpStartDate = TBL_COMPETITIONS + 8;
constexpr int cmpStartTime = TBL_COMPETITIONS + 9;
constexpr int cmpPageHeader = TBL_COMPETITIONS + 10;
constexpr int cmpPageFooter = TBL_COMPETITIONS + 11;
constexpr int cmpReportSplitlevel = TBL_COMPETITIONS + 12;
constexpr int cmpReportOptions = TBL_COMPETITIONS + 13;
constexpr int cmpReferenceDistance = TBL_COMPETITIONS + 14;
constexpr int cmpPairColorScheme = TBL_COMPETITIONS + 15;
constexpr int cmpQVPointKind = TBL_COMPETITIONS + 16;
constexpr int cmpQVPointsSchemeID = TBL_COMPETITIONS + 17;
constexpr int cmpQVPointSplitLevel = TBL_COMPETITIONS + 18;
constexpr int cmpDone = TBL_COMPETITIONS + 19;
constexpr int cmpDrawSettings = TBL_COMPETITIONS + 20;
constexpr int cmpDrawClusterSize = TBL_COMPETITIONS + 21;
constexpr int cmpDefaultStarter = TBL_COMPETITIONS + 22;
constexpr int cmpDefaultReferee = TBL_COMPETITIONS + 23;
constexpr int cmpLocked = TBL_COMPETITIONS + 24;
constexpr int cmpTemplateSet = TBL_COMPETITIONS + 25;
// tbllbcompetitors
constexpr int cptID = TBL_COMPETITORS + 0;
constexpr int cptCompetitionID = TBL_COMPETITORS + 1;
constexpr int cptStartNumber = TBL_COMPETITORS + 2;
constexpr int cptPersonID = TBL_COMPETITORS + 3;
constexpr int cptGroupID = TBL_COMPETITORS + 4;
constexpr int cptCategoryID = TBL_COMPETITORS + 5;
constexpr int cptClubID = TBL_COMPETITORS + 6;
constexpr int cptCountryID = TBL_COMPETITORS + 7;
constexpr int cptClass = TBL_COMPETITORS + 8;
constexpr int cptDrawGroup = TBL_COMPETITORS + 9;
constexpr int cptDrawRankings = TBL_COMPETITORS + 10;
constexpr int cptTransponderIDs = TBL_COMPETITORS + 11;
constexpr int cptTriggerCount = TBL_COMPETITORS + 12;
constexpr int cptTeamSelection = TBL_COMPETITORS + 13;
// tbllbcompgroups
constexpr int grpID = TBL_COMPGROUPS + 0;
constexpr int grpCompetitionID = TBL_COMPGROUPS + 1;
constexpr int grpGroupNr = TBL_COMPGROUPS + 2;
constexpr int grpPriority = TBL_COMPGROUPS + 3;
constexpr int grpDescription = TBL_COMPGROUPS + 4;
constexpr int grpDistanceIDs = TBL_COMPGROUPS + 5;
constexpr int grpSelCategoryMask = TBL_COMPGROUPS + 6;
constexpr int grpSelCategories = TBL_COMPGROUPS + 7;
constexpr int grpSelClass = TBL_COMPGROUPS + 8;
// tbllbcompqvpoints
constexpr int qvpID = TBL_COMPQVPOINTS + 0;
constexpr int qvpCompetitionID = TBL_COMPQVPOINTS + 1;
constexpr int qvpPointsStr = TBL_COMPQVPOINTS + 2;
constexpr int qvpTableSize = TBL_COMPQVPOINTS + 3;
constexpr int qvpDescription = TBL_COMPQVPOINTS + 4;
// tbllbcompetitions_log
constexpr int cmlCompetitionID = TBL_COMPETITIONS_LOG + 0;
constexpr int cmlRevision = TBL_COMPETITIONS_LOG + 1;
constexpr int cmlOwnerIcerink = TBL_COMPETITIONS_LOG + 2;
constexpr int cmlIcerinkCode = TBL_COMPETITIONS_LOG + 3;
constexpr int cmlCode = TBL_COMPETITIONS_LOG + 4;
constexpr int cmlName = TBL_COMPETITIONS_LOG + 5;
constexpr int cmlDate = TBL_COMPETITIONS_LOG + 6;
constexpr int cmlLastSeen = TBL_COMPETITIONS_LOG + 7;
constexpr int cmlInformIcerink = TBL_COMPETITIONS_LOG + 8;
// tbllbcompritten
constexpr int crtID = TBL_COMPRITTEN + 0;
constexpr int crtCompetitionID = TBL_COMPRITTEN + 1;
constexpr int crtDistanceID = TBL_COMPRITTEN + 2;
constexpr int crtPairNr = TBL_COMPRITTEN + 3;
constexpr int crtTrack = TBL_COMPRITTEN + 4;
constexpr int crtCompetitorID = TBL_COMPRITTEN + 5;
constexpr int crtFinalTime = TBL_COMPRITTEN + 6;
constexpr int crtETMode = TBL_COMPRITTEN + 7;
constexpr int crtPairWinner = TBL_COMPRITTEN + 8;
constexpr int crtTimeProfile = TBL_COMPRITTEN + 9;
constexpr int crtTimeValid = TBL_COMPRITTEN + 10;
constexpr int crtTimeInfo = TBL_COMPRITTEN + 11;
constexpr int crtLaps = TBL_COMPRITTEN + 12;
constexpr int crtPersonalBest = TBL_COMPRITTEN + 13;
constexpr int crtRecords = TBL_COMPRITTEN + 14;
// tblteams
constexpr int tmsID = TBL_TEAMS + 0;
constexpr int tmsTeamNr = TBL_TEAMS + 1;
constexpr int tmsTeamName = TBL_TEAMS + 2;
// tblvaliddistances
constexpr int vdsDistance = TBL_VALIDDISTANCES + 0;
// tblallrecordtimes
constexpr int recID = TBL_ALLRECORDTIMES + 0;
constexpr int recDeleted = TBL_ALLRECORDTIMES + 1;
constexpr int recDistance = TBL_ALLRECORDTIMES + 2;
constexpr int recRecordType = TBL_ALLRECORDTIMES + 3;
constexpr int recRecordCode = TBL_ALLRECORDTIMES + 4;
constexpr int recGender = TBL_ALLRECORDTIMES + 5;
constexpr int recAgeFrom = TBL_ALLRECORDTIMES + 6;
constexpr int recAgeTill = TBL_ALLRECORDTIMES + 7;
constexpr int recFinalTime = TBL_ALLRECORDTIMES + 8;
constexpr int recDate = TBL_ALLRECORDTIMES + 9;
constexpr int recIcerinkID = TBL_ALLRECORDTIMES + 10;
constexpr int recRecordHolder = TBL_ALLRECORDTIMES + 11;
constexpr int recHolderCountry = TBL_ALLRECORDTIMES + 12;
constexpr int recComment = TBL_ALLRECORDTIMES + 13;
constexpr int recSyncAge = TBL_ALLRECORDTIMES + 14;
constexpr int recSyncGeneration = TBL_ALLRECORDTIMES + 15;
// tbllbselections
constexpr int selID = TBL_SELECTIONS + 0;
constexpr int selSelectionCode = TBL_SELECTIONS + 1;
constexpr int selName1 = TBL_SELECTIONS + 2;
constexpr int selName2 = TBL_SELECTIONS + 3;
constexpr int selName3 = TBL_SELECTIONS + 4;
constexpr int selName4 = TBL_SELECTIONS + 5;
constexpr int selName5 = TBL_SELECTIONS + 6;
// tblnodes
constexpr int nodIcerinkID = TBL_NODES + 0;
constexpr int nodSeason = TBL_NODES + 1;
constexpr int nodNr = TBL_NODES + 2;
constexpr int nodMaxGeneration = TBL_NODES + 3;
constexpr int nodZZmin = TBL_NODES + 4;
constexpr int nodZZmax = TBL_NODES + 5;
constexpr int nodLastImport = TBL_NODES + 6;
// tblpersons
constexpr int prsID = TBL_PERSONS + 0;
constexpr int prsDeleted = TBL_PERSONS + 1;
constexpr int prsScope = TBL_PERSONS + 2;
constexpr int prsNatRefNr = TBL_PERSONS + 3;
constexpr int prsIntSportsNr = TBL_PERSONS + 4;
constexpr int prsLicenceNr = TBL_PERSONS + 5;
constexpr int prsChipCode = TBL_PERSONS + 6;
constexpr int prsFirstName = TBL_PERSONS + 7;
constexpr int prsPreFix = TBL_PERSONS + 8;
constexpr int prsLastName = TBL_PERSONS + 9;
constexpr int prsInitials = TBL_PERSONS + 10;
constexpr int prsAddress = TBL_PERSONS + 11;
constexpr int prsZipCode = TBL_PERSONS + 12;
constexpr int prsCity = TBL_PERSONS + 13;
constexpr int prsCountryID = TBL_PERSONS + 14;
constexpr int prsTelephone1 = TBL_PERSONS + 15;
constexpr int prsMobilePhone = TBL_PERSONS + 16;
constexpr int prsEmail = TBL_PERSONS + 17;
constexpr int prsDateOfBirth = TBL_PERSONS + 18;
constexpr int prsGender = TBL_PERSONS + 19;
constexpr int prsLBCategoryID = TBL_PERSONS + 20;
constexpr int prsCategoryOverride = TBL_PERSONS + 21;
constexpr int prsIceRinkID = TBL_PERSONS + 22;
constexpr int prsAreaID = TBL_PERSONS + 23;
constexpr int prsClubID = TBL_PERSONS + 24;
constexpr int prsNationalityID = TBL_PERSONS + 25;
constexpr int prsLBSelectionCode = TBL_PERSONS + 26;
constexpr int prsLBClass = TBL_PERSONS + 27;
constexpr int prsLBTeamID = TBL_PERSONS + 28;
constexpr int prsSuspendedUntil = TBL_PERSONS + 29;
constexpr int prsSeasonCode = TBL_PERSONS + 30;
constexpr int prsDisciplines = TBL_PERSONS + 31;
constexpr int prsDisplayName = TBL_PERSONS + 32;
constexpr int prsLeftTransponder = TBL_PERSONS + 33;
constexpr int prsRightTransponder = TBL_PERSONS + 34;
constexpr int prsTeamMembers = TBL_PERSONS + 35;
constexpr int prsSyncAge = TBL_PERSONS + 36;
constexpr int prsSyncGeneration = TBL_PERSONS + 37;
// tblconfig
constexpr int cfgKey = TBL_CONFIG + 0;
constexpr int cfgValue = TBL_CONFIG + 1;
// tblseasontimes
constexpr int sstID = TBL_SEASONTIMES + 0;
constexpr int sstDeleted = TBL_SEASONTIMES + 1;
constexpr int sstPersonID = TBL_SEASONTIMES + 2;
constexpr int sstDate = TBL_SEASONTIMES + 3;
constexpr int sstIcerinkID = TBL_SEASONTIMES + 4;
constexpr int sstDistance = TBL_SEASONTIMES + 5;
constexpr int sstFinalTime = TBL_SEASONTIMES + 6;
constexpr int sstLaps = TBL_SEASONTIMES + 7;
constexpr int sstBM = TBL_SEASONTIMES + 8;
constexpr int sstTimeType = TBL_SEASONTIMES + 9;
constexpr int sstTimeInfo = TBL_SEASONTIMES + 10;
constexpr int sstCompetitionID = TBL_SEASONTIMES + 11;
constexpr int sstDistanceID = TBL_SEASONTIMES + 12;
constexpr int sstSyncAge = TBL_SEASONTIMES + 13;
constexpr int sstSyncGeneration = TBL_SEASONTIMES + 14;
// tblseasontimes_index
constexpr int stiPersonID = TBL_SEASONTIMES_INDEX + 0;
constexpr int stiDistance = TBL_SEASONTIMES_INDEX + 1;
constexpr int sti_PB = TBL_SEASONTIMES_INDEX + 2;
constexpr int sti_PBtime = TBL_SEASONTIMES_INDEX + 3;
constexpr int sti_PBetmode = TBL_SEASONTIMES_INDEX + 4;
constexpr int sti_PBdate = TBL_SEASONTIMES_INDEX + 5;
constexpr int sti_PBtrack = TBL_SEASONTIMES_INDEX + 6;
constexpr int sti_PBlaps = TBL_SEASONTIMES_INDEX + 7;
constexpr int sti_national1 = TBL_SEASONTIMES_INDEX + 8;
constexpr int sti_national1Time = TBL_SEASONTIMES_INDEX + 9;
constexpr int sti_national1Etmode = TBL_SEASONTIMES_INDEX + 10;
constexpr int sti_national1Date = TBL_SEASONTIMES_INDEX + 11;
constexpr int sti_national1Track = TBL_SEASONTIMES_INDEX + 12;
constexpr int sti_national1Laps = TBL_SEASONTIMES_INDEX + 13;
constexpr int sti_national2 = TBL_SEASONTIMES_INDEX + 14;
constexpr int sti_national2Time = TBL_SEASONTIMES_INDEX + 15;
constexpr int sti_national2Etmode = TBL_SEASONTIMES_INDEX + 16;
constexpr int sti_national2Date = TBL_SEASONTIMES_INDEX + 17;
constexpr int sti_national2Track = TBL_SEASONTIMES_INDEX + 18;
constexpr int sti_national2Laps = TBL_SEASONTIMES_INDEX + 19;
constexpr int sti_national3 = TBL_SEASONTIMES_INDEX + 20;
constexpr int sti_national3Time = TBL_SEASONTIMES_INDEX + 21;
constexpr int sti_national3Etmode = TBL_SEASONTIMES_INDEX + 22;
constexpr int sti_national3Date = TBL_SEASONTIMES_INDEX + 23;
constexpr int sti_national3Track = TBL_SEASONTIMES_INDEX + 24;
constexpr int sti_national3Laps = TBL_SEASONTIMES_INDEX + 25;
constexpr int sti_foreign = TBL_SEASONTIMES_INDEX + 26;
constexpr int sti_foreignTime = TBL_SEASONTIMES_INDEX + 27;
constexpr int sti_foreignEtmode = TBL_SEASONTIMES_INDEX + 28;
constexpr int sti_foreignDate = TBL_SEASONTIMES_INDEX + 29;
constexpr int sti_foreignTrack = TBL_SEASONTIMES_INDEX + 30;
constexpr int sti_foreignTLaps = TBL_SEASONTIMES_INDEX + 31;
constexpr int sti_owntrack = TBL_SEASONTIMES_INDEX + 32;
constexpr int sti_owntrackTime = TBL_SEASONTIMES_INDEX + 33;
constexpr int sti_owntrackEtmode = TBL_SEASONTIMES_INDEX + 34;
constexpr int sti_owntrackDate = TBL_SEASONTIMES_INDEX + 35;
constexpr int sti_owntrackTrack = TBL_SEASONTIMES_INDEX + 36;
constexpr int sti_owntrackLaps = TBL_SEASONTIMES_INDEX + 37;
constexpr int sti_overall = TBL_SEASONTIMES_INDEX + 38;
constexpr int sti_overallTime = TBL_SEASONTIMES_INDEX + 39;
constexpr int sti_overallEtmode = TBL_SEASONTIMES_INDEX + 40;
constexpr int sti_overallDate = TBL_SEASONTIMES_INDEX + 41;
constexpr int sti_overallTrack = TBL_SEASONTIMES_INDEX + 42;
constexpr int sti_overallLaps = TBL_SEASONTIMES_INDEX + 43;
// tblusers
constexpr int usrID = TBL_USERS + 0;
constexpr int usrDeleted = TBL_USERS + 1;
constexpr int usrName = TBL_USERS + 2;
constexpr int usrRink = TBL_USERS + 3;
constexpr int usrPasswrd = TBL_USERS + 4;
constexpr int usrFullname = TBL_USERS + 5;
constexpr int usrClass = TBL_USERS + 6;
constexpr int usrChecksum = TBL_USERS + 7;
constexpr int usrSyncAge = TBL_USERS + 8;
constexpr int usrSyncGeneration = TBL_USERS + 9;
// tbluserclasses
constexpr int uclClassNr = TBL_USERCLASSES + 0;
constexpr int uclRights = TBL_USERCLASSES + 1;
constexpr int uclChecksum = TBL_USERCLASSES + 2;
constexpr int uclDescription = TBL_USERCLASSES + 3;
// tbltransponders
constexpr int trnID = TBL_TRANSPONDERS + 0;
constexpr int trnSetName = TBL_TRANSPONDERS + 1;
constexpr int trnLeftTransponder = TBL_TRANSPONDERS + 2;
constexpr int trnRightTransponder = TBL_TRANSPONDERS + 3;
constexpr int trnStatus = TBL_TRANSPONDERS + 4;
// tblregisterednodes
constexpr int rgnSeason = TBL_REGISTEREDNODES + 0;
constexpr int rgnNodeNr = TBL_REGISTEREDNODES + 1;
constexpr int rgnIcerinkID = TBL_REGISTEREDNODES + 2;
constexpr int rgnComputerOwner = TBL_REGISTEREDNODES + 3;
constexpr int rgnOwnerEmail = TBL_REGISTEREDNODES + 4;
} // namespace fc
