/*
 * Holds the database layout as one CREATE TABLE statement per table and carries it out on a
 * server. The same array serves the lookup by table ID, the script of the whole layout and the
 * creation of the tables over an open session, so a change to it reaches all three. The remaining
 * functions prepare the server around the tables: they test for a database, create it and register
 * functions from a shared library. The database has to exist and be selected before the tables are
 * made, because the table statements name no database of their own.
 */
#include "db/TovoSchema.h"

#include "db/MySQLclient.h"
#include "db/SqlEngine.h"
#include "db/TovoClientSession.h"
#include "db/TovoLog.h"
#include "db/TovoTableCatalogue.h"

// Column types follow the record fields that cross the library boundary: a text column
// holds what its record field holds without the terminating zero; record IDs and the
// handles that point at them are 64-bit unsigned. Texts default to the empty text and
// numbers to 0, because inserts leave the deleted flags and other columns out.
// The columns of tblpersons, which its archive twin archivepersons has under the same names and
// in the same order (rows are copied between the two with SELECT *).
#define PERSON_COLUMNS \
     "  `prsID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n" \
     "  `prsDeleted` TINYINT NOT NULL DEFAULT 0,\n" \
     "  `prsScope` TINYINT NOT NULL DEFAULT 0,\n" \
     "  `prsNatRefNr` VARCHAR(7) NOT NULL DEFAULT '',\n" \
     "  `prsIntSportsNr` VARCHAR(17) NOT NULL DEFAULT '',\n" \
     "  `prsLicenceNr` VARCHAR(9) NOT NULL DEFAULT '',\n" \
     "  `prsChipCode` VARCHAR(10) NOT NULL DEFAULT '',\n" \
     "  `prsFirstName` VARCHAR(15) NOT NULL DEFAULT '',\n" \
     "  `prsPreFix` VARCHAR(10) NOT NULL DEFAULT '',\n" \
     "  `prsLastName` VARCHAR(25) NOT NULL DEFAULT '',\n" \
     "  `prsInitials` VARCHAR(5) NOT NULL DEFAULT '',\n" \
     "  `prsAddress` VARCHAR(35) NOT NULL DEFAULT '',\n" \
     "  `prsZipCode` VARCHAR(7) NOT NULL DEFAULT '',\n" \
     "  `prsCity` VARCHAR(30) NOT NULL DEFAULT '',\n" \
     "  `prsCountryID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n" \
     "  `prsTelephone1` VARCHAR(20) NOT NULL DEFAULT '',\n" \
     "  `prsMobilePhone` VARCHAR(15) NOT NULL DEFAULT '',\n" \
     "  `prsEmail` VARCHAR(40) NOT NULL DEFAULT '',\n" \
     "  `prsDateOfBirth` INT NOT NULL DEFAULT 0,\n" \
     "  `prsGender` TINYINT NOT NULL DEFAULT 0,\n" \
     "  `prsLBCategoryID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n" \
     "  `prsCategoryOverride` TINYINT(1) NOT NULL DEFAULT 0,\n" \
     "  `prsIceRinkID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n" \
     "  `prsAreaID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n" \
     "  `prsClubID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n" \
     "  `prsNationalityID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n" \
     "  `prsLBSelectionCode` VARCHAR(3) NOT NULL DEFAULT '',\n" \
     "  `prsLBClass` INT NOT NULL DEFAULT 0,\n" \
     "  `prsLBTeamID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n" \
     "  `prsSuspendedUntil` INT NOT NULL DEFAULT 0,\n" \
     "  `prsSeasonCode` INT NOT NULL DEFAULT 0,\n" \
     "  `prsDisciplines` VARCHAR(3) NOT NULL DEFAULT '',\n" \
     "  `prsDisplayName` VARCHAR(16) NOT NULL DEFAULT '',\n" \
     "  `prsLeftTransponder` VARCHAR(20) DEFAULT NULL,\n" \
     "  `prsRightTransponder` VARCHAR(20) DEFAULT NULL,\n" \
     "  `prsTeamMembers` TEXT DEFAULT NULL,\n" \
     "  `prsSyncAge` INT NOT NULL DEFAULT 0,\n" \
     "  `prsSyncGeneration` INT NOT NULL DEFAULT 0,\n" \


// The columns of tblseasontimes, which its archive twin archiveseasontimes has under the same names and
// in the same order (rows are copied between the two with SELECT *).
#define SEASONTIME_COLUMNS \
     "  `sstID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n" \
     "  `sstDeleted` TINYINT NOT NULL DEFAULT 0,\n" \
     "  `sstPersonID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n" \
     "  `sstDate` INT NOT NULL DEFAULT 0,\n" \
     "  `sstIcerinkID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n" \
     "  `sstDistance` INT NOT NULL DEFAULT 0,\n" \
     "  `sstFinalTime` INT NOT NULL DEFAULT 0,\n" \
     "  `sstLaps` VARCHAR(250) NOT NULL DEFAULT '',\n" \
     "  `sstBM` TINYINT UNSIGNED NOT NULL DEFAULT 0,\n" \
     "  `sstTimeType` TINYINT NOT NULL DEFAULT 0,\n" \
     "  `sstTimeInfo` TINYINT(3) UNSIGNED NOT NULL DEFAULT 0,\n" \
     "  `sstCompetitionID` VARCHAR(20) NOT NULL DEFAULT '',\n" \
     "  `sstDistanceID` BIGINT UNSIGNED DEFAULT NULL,\n" \
     "  `sstSyncAge` INT NOT NULL DEFAULT 0,\n" \
     "  `sstSyncGeneration` INT NOT NULL DEFAULT 0,\n" \


// No table has a foreign key, so the entries can be created in any order. No ID is AUTO_INCREMENT,
// so the inserting code has to supply it: two tblclubs rows without clbID would both get 0, and
// the primary key would refuse the second. Some defaults are neither zero nor empty: left out of
// an insert, cdsReferenceDistance becomes -500, cptTriggerCount 1 and recRecordCode '0'. Both
// column macros end in a comma, so a key line has to follow them. The entry with ID -1 ends every
// walk through the array, so new tables go above it.
const TovoSchemaTable tovoSchemaTables[] = {
    {TBL_AREAS, "tblareas",
     "CREATE TABLE IF NOT EXISTS `tblareas` (\n"
     "  `areID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `areDeleted` TINYINT NOT NULL DEFAULT 0,\n"
     "  `areAreaCode` VARCHAR(2) NOT NULL DEFAULT '',\n"
     "  `areRegionCode` VARCHAR(2) NOT NULL DEFAULT '',\n"
     "  `areCountryID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `areAreaNr` INT NOT NULL DEFAULT 0,\n"
     "  `areAreaName` VARCHAR(25) NOT NULL DEFAULT '',\n"
     "  PRIMARY KEY (`areID`),\n"
     "  KEY `ix_areAreaNr` (`areAreaNr`),\n"
     "  KEY `ix_areAreaCode` (`areAreaCode`)\n"
     ") ENGINE=InnoDB DEFAULT CHARSET=latin1"},
    {TBL_CLUBS, "tblclubs",
     "CREATE TABLE IF NOT EXISTS `tblclubs` (\n"
     "  `clbID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `clbDeleted` TINYINT NOT NULL DEFAULT 0,\n"
     "  `clbClubNr` INT NOT NULL DEFAULT 0,\n"
     "  `clbCity` VARCHAR(25) NOT NULL DEFAULT '',\n"
     "  `clbClubCode` VARCHAR(7) NOT NULL DEFAULT '',\n"
     "  `clbClubName` VARCHAR(35) NOT NULL DEFAULT '',\n"
     "  PRIMARY KEY (`clbID`),\n"
     "  KEY `ix_clbClubNr` (`clbClubNr`),\n"
     "  KEY `ix_clbClubCode` (`clbClubCode`)\n"
     ") ENGINE=InnoDB DEFAULT CHARSET=latin1"},
    {TBL_COUNTRIES, "tblcountries",
     "CREATE TABLE IF NOT EXISTS `tblcountries` (\n"
     "  `cntID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `cntDeleted` TINYINT NOT NULL DEFAULT 0,\n"
     "  `cntCountryCode` VARCHAR(3) NOT NULL DEFAULT '',\n"
     "  `cntCountryNr` INT NOT NULL DEFAULT 0,\n"
     "  `cntFlagImage` VARCHAR(255) NOT NULL DEFAULT '',\n"
     "  `cntName1` VARCHAR(32) NOT NULL DEFAULT '',\n"
     "  `cntName2` VARCHAR(32) NOT NULL DEFAULT '',\n"
     "  `cntName3` VARCHAR(32) NOT NULL DEFAULT '',\n"
     "  `cntName4` VARCHAR(32) NOT NULL DEFAULT '',\n"
     "  `cntName5` VARCHAR(32) NOT NULL DEFAULT '',\n"
     "  PRIMARY KEY (`cntID`),\n"
     "  KEY `ix_cntCountryCode` (`cntCountryCode`),\n"
     "  KEY `ix_cntCountryNr` (`cntCountryNr`)\n"
     ") ENGINE=InnoDB DEFAULT CHARSET=latin1"},
    {TBL_ICERINKS, "tblicerinks",
     "CREATE TABLE IF NOT EXISTS `tblicerinks` (\n"
     "  `irkID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `irkDeleted` TINYINT NOT NULL DEFAULT 0,\n"
     "  `irkIcerinkCode` VARCHAR(3) NOT NULL DEFAULT '',\n"
     "  `irkIcerinkNum` INT NOT NULL DEFAULT 0,\n"
     "  `irkIcerinkName` VARCHAR(40) NOT NULL DEFAULT '',\n"
     "  `irkCountryID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `irkContinentID` TINYINT NOT NULL DEFAULT 0,\n"
     "  `irkCity` VARCHAR(25) NOT NULL DEFAULT '',\n"
     "  `irkAreaID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `irkTrackLength` TINYINT NOT NULL DEFAULT 0,\n"
     "  `irkRinkLogo` VARCHAR(255) NOT NULL DEFAULT '',\n"
     "  PRIMARY KEY (`irkID`),\n"
     "  KEY `ix_irkIcerinkCode` (`irkIcerinkCode`),\n"
     "  KEY `ix_irkIcerinkNum` (`irkIcerinkNum`),\n"
     "  KEY `ix_irkAreaID` (`irkAreaID`)\n"
     ") ENGINE=InnoDB DEFAULT CHARSET=latin1"},
    {TBL_CATEGORIES, "tbllbcategories",
     "CREATE TABLE IF NOT EXISTS `tbllbcategories` (\n"
     "  `lbcID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `lbcDeleted` TINYINT NOT NULL DEFAULT 0,\n"
     "  `lbcCategoryCode` VARCHAR(3) NOT NULL DEFAULT '',\n"
     "  `lbcDisplayAs` VARCHAR(3) NOT NULL DEFAULT '',\n"
     "  `lbcGender` TINYINT NOT NULL DEFAULT 0,\n"
     "  `lbcDescCategory` VARCHAR(25) NOT NULL DEFAULT '',\n"
     "  `lbcAgeFrom` INT NOT NULL DEFAULT 0,\n"
     "  `lbcAgeTill` INT NOT NULL DEFAULT 0,\n"
     "  `lbcDescCategory1` VARCHAR(25) NOT NULL DEFAULT '',\n"
     "  `lbcDescCategory2` VARCHAR(25) NOT NULL DEFAULT '',\n"
     "  PRIMARY KEY (`lbcID`),\n"
     "  KEY `ix_lbcCategoryCode` (`lbcCategoryCode`),\n"
     "  KEY `ix_lbcGender_lbcAgeFrom` (`lbcGender`,`lbcAgeFrom`)\n"
     ") ENGINE=InnoDB DEFAULT CHARSET=latin1"},
    {TBL_COMPDISTANCES, "tbllbcompdistances",
     "CREATE TABLE IF NOT EXISTS `tbllbcompdistances` (\n"
     "  `cdsID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `cdsCompetitionID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `cdsDistanceNumber` INT NOT NULL DEFAULT 0,\n"
     "  `cdsDistance` INT NOT NULL DEFAULT 0,\n"
     "  `cdsDate` INT NOT NULL DEFAULT 0,\n"
     "  `cdsIcerinkID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `cdsDescription` VARCHAR(50) NOT NULL DEFAULT '',\n"
     "  `cdsETMode` TINYINT NOT NULL DEFAULT 0,\n"
     "  `cdsQuartet` TINYINT NOT NULL DEFAULT 0,\n"
     "  `cdsPairColorScheme` TINYINT NOT NULL DEFAULT 0,\n"
     "  `cdsQVPointsSchemeID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `cdsStartTime` INT NOT NULL DEFAULT 0,\n"
     "  `cdsEndTime` INT NOT NULL DEFAULT 0,\n"
     "  `cdsTemperature` FLOAT NOT NULL DEFAULT 0,\n"
     "  `cdsEndTemperature` FLOAT NOT NULL DEFAULT 0,\n"
     "  `cdsIceTemperature` FLOAT NOT NULL DEFAULT 0,\n"
     "  `cdsEndIceTemperature` FLOAT NOT NULL DEFAULT 0,\n"
     "  `cdsWindVelocity` FLOAT NOT NULL DEFAULT 0,\n"
     "  `cdsEndWindVelocity` FLOAT NOT NULL DEFAULT 0,\n"
     "  `cdsHumidity` FLOAT NOT NULL DEFAULT 0,\n"
     "  `cdsEndHumidity` FLOAT NOT NULL DEFAULT 0,\n"
     "  `cdsAirPressure` FLOAT NOT NULL DEFAULT 0,\n"
     "  `cdsEndAirPressure` FLOAT NOT NULL DEFAULT 0,\n"
     "  `cdsPairnumberOffset` INT NOT NULL DEFAULT 0,\n"
     "  `cdsStarter` VARCHAR(40) NOT NULL DEFAULT '',\n"
     "  `cdsReferee` VARCHAR(40) NOT NULL DEFAULT '',\n"
     "  `cdsRepOptions` VARCHAR(20) NOT NULL DEFAULT '',\n"
     "  `cdsReferenceDistance` SMALLINT NOT NULL DEFAULT -500,\n"
     "  PRIMARY KEY (`cdsID`),\n"
     "  KEY `ix_cdsCompetitionID_cdsDistanceNumber` (`cdsCompetitionID`,`cdsDistanceNumber`),\n"
     "  KEY `ix_cdsIcerinkID` (`cdsIcerinkID`)\n"
     ") ENGINE=InnoDB DEFAULT CHARSET=latin1"},
    {TBL_COMPETITIONS, "tbllbcompetitions",
     "CREATE TABLE IF NOT EXISTS `tbllbcompetitions` (\n"
     "  `cmpID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `cmpRevision` INT NOT NULL DEFAULT 0,\n"
     "  `cmpFormatVersion` INT NOT NULL DEFAULT 0,\n"
     "  `cmpCompetitionCode` VARCHAR(10) NOT NULL DEFAULT '',\n"
     "  `cmpCompetitionName` VARCHAR(50) NOT NULL DEFAULT '',\n"
     "  `cmpCompetitionType` INT NOT NULL DEFAULT 0,\n"
     "  `cmpIsTemplate` TINYINT NOT NULL DEFAULT 0,\n"
     "  `cmpIcerinkID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `cmpStartDate` INT NOT NULL DEFAULT 0,\n"
     "  `cmpStartTime` INT NOT NULL DEFAULT 0,\n"
     "  `cmpPageHeader` VARCHAR(50) NOT NULL DEFAULT '',\n"
     "  `cmpPageFooter` VARCHAR(50) NOT NULL DEFAULT '',\n"
     "  `cmpReportSplitlevel` VARCHAR(2) NOT NULL DEFAULT '',\n"
     "  `cmpReportOptions` VARCHAR(22) NOT NULL DEFAULT '',\n"
     "  `cmpReferenceDistance` INT NOT NULL DEFAULT 0,\n"
     "  `cmpPairColorScheme` INT NOT NULL DEFAULT 0,\n"
     "  `cmpQVPointKind` INT NOT NULL DEFAULT 0,\n"
     "  `cmpQVPointsSchemeID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `cmpQVPointSplitLevel` VARCHAR(2) NOT NULL DEFAULT '',\n"
     "  `cmpDone` TINYINT NOT NULL DEFAULT 0,\n"
     "  `cmpDrawSettings` VARCHAR(23) NOT NULL DEFAULT '',\n"
     "  `cmpDrawClusterSize` INT NOT NULL DEFAULT 0,\n"
     "  `cmpDefaultStarter` VARCHAR(40) NOT NULL DEFAULT '',\n"
     "  `cmpDefaultReferee` VARCHAR(40) NOT NULL DEFAULT '',\n"
     "  `cmpLocked` TINYINT NOT NULL DEFAULT 0,\n"
     "  `cmpTemplateSet` INT NOT NULL DEFAULT 0,\n"
     "  PRIMARY KEY (`cmpID`),\n"
     "  KEY `ix_cmpCompetitionCode` (`cmpCompetitionCode`),\n"
     "  KEY `ix_cmpStartDate` (`cmpStartDate`),\n"
     "  KEY `ix_cmpIcerinkID` (`cmpIcerinkID`),\n"
     "  KEY `ix_cmpIsTemplate` (`cmpIsTemplate`)\n"
     ") ENGINE=InnoDB DEFAULT CHARSET=latin1"},
    {TBL_COMPETITORS, "tbllbcompetitors",
     "CREATE TABLE IF NOT EXISTS `tbllbcompetitors` (\n"
     "  `cptID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `cptCompetitionID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `cptStartNumber` INT NOT NULL DEFAULT 0,\n"
     "  `cptPersonID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `cptGroupID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `cptCategoryID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `cptClubID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `cptCountryID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `cptClass` INT NOT NULL DEFAULT 0,\n"
     "  `cptDrawGroup` VARCHAR(25) NOT NULL DEFAULT '',\n"
     "  `cptDrawRankings` VARCHAR(25) NOT NULL DEFAULT '',\n"
     "  `cptTransponderIDs` VARCHAR(80) NOT NULL DEFAULT '',\n"
     "  `cptTriggerCount` SMALLINT UNSIGNED DEFAULT 1,\n"
     "  `cptTeamSelection` VARCHAR(6) DEFAULT NULL,\n"
     "  PRIMARY KEY (`cptID`),\n"
     "  KEY `ix_cptCompetitionID_cptStartNumber` (`cptCompetitionID`,`cptStartNumber`),\n"
     "  KEY `ix_cptPersonID` (`cptPersonID`),\n"
     "  KEY `ix_cptGroupID` (`cptGroupID`)\n"
     ") ENGINE=InnoDB DEFAULT CHARSET=latin1"},
    {TBL_COMPGROUPS, "tbllbcompgroups",
     "CREATE TABLE IF NOT EXISTS `tbllbcompgroups` (\n"
     "  `grpID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `grpCompetitionID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `grpGroupNr` INT NOT NULL DEFAULT 0,\n"
     "  `grpPriority` INT NOT NULL DEFAULT 0,\n"
     "  `grpDescription` VARCHAR(70) NOT NULL DEFAULT '',\n"
     "  `grpDistanceIDs` VARCHAR(255) NOT NULL DEFAULT '',\n"
     "  `grpSelCategoryMask` VARCHAR(100) NOT NULL DEFAULT '',\n"
     "  `grpSelCategories` VARCHAR(255) NOT NULL DEFAULT '',\n"
     "  `grpSelClass` INT NOT NULL DEFAULT 0,\n"
     "  PRIMARY KEY (`grpID`),\n"
     "  KEY `ix_grpCompetitionID_grpGroupNr` (`grpCompetitionID`,`grpGroupNr`)\n"
     ") ENGINE=InnoDB DEFAULT CHARSET=latin1"},
    {TBL_COMPQVPOINTS, "tbllbcompqvpoints",
     "CREATE TABLE IF NOT EXISTS `tbllbcompqvpoints` (\n"
     "  `qvpID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `qvpCompetitionID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `qvpPointsStr` VARCHAR(1023) NOT NULL DEFAULT '',\n"
     "  `qvpTableSize` INT NOT NULL DEFAULT 0,\n"
     "  `qvpDescription` VARCHAR(51) NOT NULL DEFAULT '',\n"
     "  PRIMARY KEY (`qvpID`),\n"
     "  KEY `ix_qvpCompetitionID` (`qvpCompetitionID`)\n"
     ") ENGINE=InnoDB DEFAULT CHARSET=latin1"},
    {TBL_COMPETITIONS_LOG, "tbllbcompetitions_log",
     "CREATE TABLE IF NOT EXISTS `tbllbcompetitions_log` (\n"
     "  `cmlCompetitionID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `cmlRevision` INT NOT NULL DEFAULT 0,\n"
     "  `cmlOwnerIcerink` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `cmlIcerinkCode` VARCHAR(2) NOT NULL DEFAULT '',\n"
     "  `cmlCode` VARCHAR(10) NOT NULL DEFAULT '',\n"
     "  `cmlName` VARCHAR(50) NOT NULL DEFAULT '',\n"
     "  `cmlDate` INT NOT NULL DEFAULT 0,\n"
     "  `cmlLastSeen` INT NOT NULL DEFAULT 0,\n"
     "  `cmlInformIcerink` TINYINT NOT NULL DEFAULT 0,\n"
     "  PRIMARY KEY (`cmlCompetitionID`),\n"
     "  KEY `ix_cmlDate` (`cmlDate`),\n"
     "  KEY `ix_cmlLastSeen` (`cmlLastSeen`)\n"
     ") ENGINE=InnoDB DEFAULT CHARSET=latin1"},
    {TBL_COMPRITTEN, "tbllbcompritten",
     "CREATE TABLE IF NOT EXISTS `tbllbcompritten` (\n"
     "  `crtID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `crtCompetitionID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `crtDistanceID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `crtPairNr` INT NOT NULL DEFAULT 0,\n"
     "  `crtTrack` TINYINT NOT NULL DEFAULT 0,\n"
     "  `crtCompetitorID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `crtFinalTime` INT NOT NULL DEFAULT 0,\n"
     "  `crtETMode` TINYINT NOT NULL DEFAULT 0,\n"
     "  `crtPairWinner` TINYINT NOT NULL DEFAULT 0,\n"
     "  `crtTimeProfile` TINYINT NOT NULL DEFAULT 0,\n"
     "  `crtTimeValid` TINYINT NOT NULL DEFAULT 0,\n"
     "  `crtTimeInfo` TINYINT NOT NULL DEFAULT 0,\n"
     "  `crtLaps` TEXT NOT NULL DEFAULT '',\n"
     "  `crtPersonalBest` TINYINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `crtRecords` VARCHAR(5) NOT NULL DEFAULT '',\n"
     "  PRIMARY KEY (`crtID`),\n"
     "  KEY `ix_crtCompetitionID` (`crtCompetitionID`),\n"
     "  KEY `ix_crtDistanceID_crtPairNr` (`crtDistanceID`,`crtPairNr`),\n"
     "  KEY `ix_crtCompetitorID` (`crtCompetitorID`)\n"
     ") ENGINE=InnoDB DEFAULT CHARSET=latin1"},
    {TBL_TEAMS, "tblteams",
     "CREATE TABLE IF NOT EXISTS `tblteams` (\n"
     "  `tmsID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `tmsTeamNr` INT NOT NULL DEFAULT 0,\n"
     "  `tmsTeamName` VARCHAR(25) NOT NULL DEFAULT '',\n"
     "  PRIMARY KEY (`tmsID`)\n"
     ") ENGINE=InnoDB DEFAULT CHARSET=latin1"},
    {TBL_VALIDDISTANCES, "tblvaliddistances",
     "CREATE TABLE IF NOT EXISTS `tblvaliddistances` (\n"
     "  `vdsDistance` INT NOT NULL DEFAULT 0,\n"
     "  PRIMARY KEY (`vdsDistance`)\n"
     ") ENGINE=InnoDB DEFAULT CHARSET=latin1"},
    {TBL_ALLRECORDTIMES, "tblallrecordtimes",
     "CREATE TABLE IF NOT EXISTS `tblallrecordtimes` (\n"
     "  `recID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `recDeleted` TINYINT NOT NULL DEFAULT 0,\n"
     "  `recDistance` INT NOT NULL DEFAULT 0,\n"
     "  `recRecordType` TINYINT NOT NULL DEFAULT 0,\n"
     "  `recRecordCode` CHAR(4) NOT NULL DEFAULT '0',\n"
     "  `recGender` TINYINT NOT NULL DEFAULT 0,\n"
     "  `recAgeFrom` INT NOT NULL DEFAULT 0,\n"
     "  `recAgeTill` INT NOT NULL DEFAULT 0,\n"
     "  `recFinalTime` INT NOT NULL DEFAULT 0,\n"
     "  `recDate` INT NOT NULL DEFAULT 0,\n"
     "  `recIcerinkID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `recRecordHolder` VARCHAR(25) NOT NULL DEFAULT '',\n"
     "  `recHolderCountry` VARCHAR(3) NOT NULL DEFAULT '',\n"
     "  `recComment` VARCHAR(25) NOT NULL DEFAULT '',\n"
     "  `recSyncAge` INT NOT NULL DEFAULT 0,\n"
     "  `recSyncGeneration` INT NOT NULL DEFAULT 0,\n"
     "  PRIMARY KEY (`recID`),\n"
     "  KEY `ix_recRecordType_recDistance` (`recRecordType`,`recDistance`),\n"
     "  KEY `ix_recIcerinkID` (`recIcerinkID`),\n"
     "  KEY `ix_recSyncGeneration` (`recSyncGeneration`)\n"
     ") ENGINE=InnoDB DEFAULT CHARSET=latin1"},
    {TBL_SELECTIONS, "tbllbselections",
     "CREATE TABLE IF NOT EXISTS `tbllbselections` (\n"
     "  `selID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `selSelectionCode` VARCHAR(3) NOT NULL DEFAULT '',\n"
     "  `selName1` VARCHAR(25) NOT NULL DEFAULT '',\n"
     "  `selName2` VARCHAR(25) NOT NULL DEFAULT '',\n"
     "  `selName3` VARCHAR(25) NOT NULL DEFAULT '',\n"
     "  `selName4` VARCHAR(25) NOT NULL DEFAULT '',\n"
     "  `selName5` VARCHAR(25) NOT NULL DEFAULT '',\n"
     "  PRIMARY KEY (`selID`),\n"
     "  KEY `ix_selSelectionCode` (`selSelectionCode`)\n"
     ") ENGINE=InnoDB DEFAULT CHARSET=latin1"},
    {TBL_NODES, "tblnodes",
     "CREATE TABLE IF NOT EXISTS `tblnodes` (\n"
     "  `nodIcerinkID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `nodSeason` SMALLINT NOT NULL DEFAULT 0,\n"
     "  `nodNr` INT NOT NULL DEFAULT 0,\n"
     "  `nodMaxGeneration` INT NOT NULL DEFAULT 0,\n"
     "  `nodZZmin` INT NOT NULL DEFAULT 0,\n"
     "  `nodZZmax` INT NOT NULL DEFAULT 0,\n"
     "  `nodLastImport` INT NOT NULL DEFAULT 0,\n"
     "  PRIMARY KEY (`nodIcerinkID`),\n"
     "  KEY `ix_nodSeason_nodNr` (`nodSeason`,`nodNr`)\n"
     ") ENGINE=InnoDB DEFAULT CHARSET=latin1"},
    {TBL_PERSONS, "tblpersons",
     "CREATE TABLE IF NOT EXISTS `tblpersons` (\n"
     PERSON_COLUMNS
     "  PRIMARY KEY (`prsID`),\n"
     "  KEY `ix_prsNatRefNr` (`prsNatRefNr`),\n"
     "  KEY `ix_prsLastName_prsFirstName` (`prsLastName`,`prsFirstName`),\n"
     "  KEY `ix_prsLicenceNr` (`prsLicenceNr`),\n"
     "  KEY `ix_prsClubID` (`prsClubID`),\n"
     "  KEY `ix_prsIceRinkID` (`prsIceRinkID`),\n"
     "  KEY `ix_prsAreaID` (`prsAreaID`),\n"
     "  KEY `ix_prsLBCategoryID` (`prsLBCategoryID`),\n"
     "  KEY `ix_prsSyncGeneration` (`prsSyncGeneration`)\n"
     ") ENGINE=InnoDB DEFAULT CHARSET=latin1"},
    {TBL_CONFIG, "tblconfig",
     "CREATE TABLE IF NOT EXISTS `tblconfig` (\n"
     "  `cfgKey` VARCHAR(20) NOT NULL,\n"
     "  `cfgValue` TEXT NOT NULL DEFAULT '',\n"
     "  PRIMARY KEY (`cfgKey`)\n"
     ") ENGINE=InnoDB DEFAULT CHARSET=latin1"},
    {TBL_ARCHIVESEASONTIMES, "archiveseasontimes",
     "CREATE TABLE IF NOT EXISTS `archiveseasontimes` (\n"
     SEASONTIME_COLUMNS
     "  PRIMARY KEY (`sstID`),\n"
     "  KEY `ix_sstPersonID_sstDistance` (`sstPersonID`,`sstDistance`)\n"
     ") ENGINE=InnoDB DEFAULT CHARSET=latin1"},
    {TBL_SEASONTIMES, "tblseasontimes",
     "CREATE TABLE IF NOT EXISTS `tblseasontimes` (\n"
     SEASONTIME_COLUMNS
     "  PRIMARY KEY (`sstID`),\n"
     "  KEY `ix_sstPersonID_sstDistance` (`sstPersonID`,`sstDistance`),\n"
     "  KEY `ix_sstCompetitionID` (`sstCompetitionID`),\n"
     "  KEY `ix_sstDate` (`sstDate`),\n"
     "  KEY `ix_sstSyncGeneration` (`sstSyncGeneration`)\n"
     ") ENGINE=InnoDB DEFAULT CHARSET=latin1"},
    {TBL_SEASONTIMES_INDEX, "tblseasontimes_index",
     "CREATE TABLE IF NOT EXISTS `tblseasontimes_index` (\n"
     "  `stiPersonID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `stiDistance` INT NOT NULL DEFAULT 0,\n"
     "  `sti_PB` VARCHAR(20) NOT NULL DEFAULT '',\n"
     "  `sti_PBtime` INT NOT NULL DEFAULT 0,\n"
     "  `sti_PBetmode` TINYINT NOT NULL DEFAULT 0,\n"
     "  `sti_PBdate` INT NOT NULL DEFAULT 0,\n"
     "  `sti_PBtrack` VARCHAR(3) NOT NULL DEFAULT '',\n"
     "  `sti_PBlaps` VARCHAR(250) NOT NULL DEFAULT '',\n"
     "  `sti_national1` VARCHAR(20) NOT NULL DEFAULT '',\n"
     "  `sti_national1Time` INT NOT NULL DEFAULT 0,\n"
     "  `sti_national1Etmode` TINYINT NOT NULL DEFAULT 0,\n"
     "  `sti_national1Date` INT NOT NULL DEFAULT 0,\n"
     "  `sti_national1Track` VARCHAR(3) NOT NULL DEFAULT '',\n"
     "  `sti_national1Laps` VARCHAR(250) NOT NULL DEFAULT '',\n"
     "  `sti_national2` VARCHAR(20) NOT NULL DEFAULT '',\n"
     "  `sti_national2Time` INT NOT NULL DEFAULT 0,\n"
     "  `sti_national2Etmode` TINYINT NOT NULL DEFAULT 0,\n"
     "  `sti_national2Date` INT NOT NULL DEFAULT 0,\n"
     "  `sti_national2Track` VARCHAR(3) NOT NULL DEFAULT '',\n"
     "  `sti_national2Laps` VARCHAR(250) NOT NULL DEFAULT '',\n"
     "  `sti_national3` VARCHAR(20) NOT NULL DEFAULT '',\n"
     "  `sti_national3Time` INT NOT NULL DEFAULT 0,\n"
     "  `sti_national3Etmode` TINYINT NOT NULL DEFAULT 0,\n"
     "  `sti_national3Date` INT NOT NULL DEFAULT 0,\n"
     "  `sti_national3Track` VARCHAR(3) NOT NULL DEFAULT '',\n"
     "  `sti_national3Laps` VARCHAR(250) NOT NULL DEFAULT '',\n"
     "  `sti_foreign` VARCHAR(20) NOT NULL DEFAULT '',\n"
     "  `sti_foreignTime` INT NOT NULL DEFAULT 0,\n"
     "  `sti_foreignEtmode` TINYINT NOT NULL DEFAULT 0,\n"
     "  `sti_foreignDate` INT NOT NULL DEFAULT 0,\n"
     "  `sti_foreignTrack` VARCHAR(3) NOT NULL DEFAULT '',\n"
     "  `sti_foreignTLaps` VARCHAR(250) NOT NULL DEFAULT '',\n"
     "  `sti_owntrack` VARCHAR(20) NOT NULL DEFAULT '',\n"
     "  `sti_owntrackTime` INT NOT NULL DEFAULT 0,\n"
     "  `sti_owntrackEtmode` TINYINT NOT NULL DEFAULT 0,\n"
     "  `sti_owntrackDate` INT NOT NULL DEFAULT 0,\n"
     "  `sti_owntrackTrack` VARCHAR(3) NOT NULL DEFAULT '',\n"
     "  `sti_owntrackLaps` VARCHAR(250) NOT NULL DEFAULT '',\n"
     "  `sti_overall` VARCHAR(20) NOT NULL DEFAULT '',\n"
     "  `sti_overallTime` INT NOT NULL DEFAULT 0,\n"
     "  `sti_overallEtmode` TINYINT NOT NULL DEFAULT 0,\n"
     "  `sti_overallDate` INT NOT NULL DEFAULT 0,\n"
     "  `sti_overallTrack` VARCHAR(3) NOT NULL DEFAULT '',\n"
     "  `sti_overallLaps` VARCHAR(250) NOT NULL DEFAULT '',\n"
     "  PRIMARY KEY (`stiPersonID`,`stiDistance`),\n"
     "  KEY `ix_stiDistance` (`stiDistance`)\n"
     ") ENGINE=InnoDB DEFAULT CHARSET=latin1"},
    {TBL_USERS, "tblusers",
     "CREATE TABLE IF NOT EXISTS `tblusers` (\n"
     "  `usrID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `usrDeleted` TINYINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `usrName` VARCHAR(15) NOT NULL DEFAULT '',\n"
     "  `usrRink` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `usrPasswrd` VARCHAR(128) NOT NULL DEFAULT '',\n"
     "  `usrFullname` VARCHAR(25) NOT NULL DEFAULT '',\n"
     "  `usrClass` INT NOT NULL DEFAULT 0,\n"
     "  `usrChecksum` BIGINT NOT NULL DEFAULT 0,\n"
     "  `usrSyncAge` INT NOT NULL DEFAULT 0,\n"
     "  `usrSyncGeneration` INT NOT NULL DEFAULT 0,\n"
     "  PRIMARY KEY (`usrID`),\n"
     "  KEY `ix_usrName_usrRink` (`usrName`,`usrRink`)\n"
     ") ENGINE=InnoDB DEFAULT CHARSET=latin1"},
    {TBL_USERCLASSES, "tbluserclasses",
     "CREATE TABLE IF NOT EXISTS `tbluserclasses` (\n"
     "  `uclClassNr` INT NOT NULL DEFAULT 0,\n"
     "  `uclRights` VARCHAR(255) NOT NULL DEFAULT '',\n"
     "  `uclChecksum` BIGINT NOT NULL DEFAULT 0,\n"
     "  `uclDescription` VARCHAR(50) NOT NULL DEFAULT '',\n"
     "  PRIMARY KEY (`uclClassNr`)\n"
     ") ENGINE=InnoDB DEFAULT CHARSET=latin1"},
    {TBL_KERNEL, "tblkernel",
     "CREATE TABLE IF NOT EXISTS `tblkernel` (\n"
     "  `krnYear` INT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `krnUser` INT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `krnIcerink` INT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `krnIcerinkID` BIGINT NOT NULL DEFAULT 0,\n"
     "  `krnUsersChecksum` INT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `krnUserClassesChecksum` INT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `krnChecksum1` INT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `krnChecksum2` INT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `krnIDSequenceNr` INT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `krnChecksum3` INT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `krnMaxUserNr` INT UNSIGNED NOT NULL DEFAULT 0\n"
     ") ENGINE=InnoDB DEFAULT CHARSET=latin1"},
    {TBL_ARCHIVEPERSONS, "archivepersons",
     "CREATE TABLE IF NOT EXISTS `archivepersons` (\n"
     PERSON_COLUMNS
     "  PRIMARY KEY (`prsID`),\n"
     "  KEY `ix_prsNatRefNr` (`prsNatRefNr`)\n"
     ") ENGINE=InnoDB DEFAULT CHARSET=latin1"},
    {TBL_TRANSPONDERS, "tbltransponders",
     "CREATE TABLE IF NOT EXISTS `tbltransponders` (\n"
     "  `trnID` BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `trnSetName` CHAR(4) DEFAULT NULL,\n"
     "  `trnLeftTransponder` CHAR(20) DEFAULT NULL,\n"
     "  `trnRightTransponder` CHAR(20) DEFAULT NULL,\n"
     "  `trnStatus` CHAR(10) DEFAULT NULL,\n"
     "  PRIMARY KEY (`trnID`),\n"
     "  KEY `ix_trnSetName` (`trnSetName`)\n"
     ") ENGINE=InnoDB DEFAULT CHARSET=latin1"},
    {TBL_REGISTEREDNODES, "tblregisterednodes",
     "CREATE TABLE IF NOT EXISTS `tblregisterednodes` (\n"
     "  `rgnSeason` SMALLINT NOT NULL DEFAULT 0,\n"
     "  `rgnNodeNr` INT UNSIGNED NOT NULL DEFAULT 0,\n"
     "  `rgnIcerinkID` BIGINT NOT NULL DEFAULT 0,\n"
     "  `rgnComputerOwner` CHAR(25) DEFAULT NULL,\n"
     "  `rgnOwnerEmail` CHAR(50) DEFAULT NULL,\n"
     "  PRIMARY KEY (`rgnSeason`,`rgnNodeNr`)\n"
     ") ENGINE=InnoDB DEFAULT CHARSET=latin1"},
    {-1, nullptr, nullptr},
};

// Searches the array from the front and hands out the statement of the first entry with this ID.
// For TBL_CLUBS the first entry does not match and the second does, so the tblclubs text comes
// back. The pointer leads to a string literal, which lives as long as the program and must not be
// freed.
const char* tovoSchemaCreateStatement(int tableId)
{
    // The end is tested before the IDs are compared, so asking for -1 does not match the closing
    // entry. An entry given a negative ID by mistake would hide every table after it.
    for (const TovoSchemaTable* t = tovoSchemaTables; t->tableId >= 0; ++t)
        if (t->tableId == tableId) return t->createStatement;
    // An ID without an entry gives null, so the caller has to test the result before making a
    // std::string of it.
    return nullptr;
}

// Joins the statements of all tables into one text without needing a session, so it works with no
// server at hand. It takes no account of which tables a temporary database holds: unlike
// createTovoSchema it has no such choice.
std::string tovoSchemaScript()
{
    std::string script;
    for (const TovoSchemaTable* t = tovoSchemaTables; t->tableId >= 0; ++t) {
        script += t->createStatement;
        // The stored statements carry no semicolon because createTovoSchema sends each by itself;
        // in a script something has to separate them. The end of one table and the start of the
        // next then read "CHARSET=latin1;", a line break and "CREATE TABLE IF NOT EXISTS" with the
        // next name.
        script += ";\n";
    }
    return script;
}

// Tells whether a table belongs in a temporary database, which is recorded not in the schema array
// but in the maintenance catalogue. The two lists are matched by table ID alone, so a table added
// here needs an entry there as well before createTovoSchema makes it with temporaryOnly.
static bool keptInTemporary(int tableId)
{
    // This list too ends at a negative ID. The first entry for a table decides; a second one with
    // another flag would have no effect.
    for (const TovoMaintenanceEntry* e = tovoMaintenanceTables; e->tableId >= 0; ++e)
        if (e->tableId == tableId) return e->tempFlag;
    // A table the catalogue does not know is left out of a temporary database without a log line
    // or an error.
    return false;
}

// Creates the tables one by one over the session's command and returns true on failure, with the
// reason in the log. It stops at the first table the server refuses. The tables made before that
// remain, because MySQL commits each CREATE TABLE at once and a rollback does not undo it. A later
// call can start from the beginning again, as IF NOT EXISTS passes over the tables that are
// already there.
bool createTovoSchema(TovoClientSession* session, int& err, bool temporaryOnly)
{
    // Reset first, so that after success the caller finds 0 and not the error of an earlier call.
    err = 0;
    // The order matters: the command is asked for only when there is a session. This test stands
    // before the loop, so without a connection no table is attempted and the log gets one line
    // instead of one for each table.
    if (!session || !session->command()) {
        // Uses the same wording as a refusal by the server, so one search of the log finds both.
        // The number is 0 because no server has answered.
        logPrintf("SQL CREATE TABLE failed: %i - %s", 0, "no open session");
        err = 5;
        return true;
    }
    for (const TovoSchemaTable* t = tovoSchemaTables; t->tableId >= 0; ++t) {
        // Without temporaryOnly the catalogue is not consulted and every table is created. With
        // it, a table whose tempFlag is false is passed over, and so is one that the catalogue
        // lacks.
        if (temporaryOnly && !keptInTemporary(t->tableId)) continue;
        // The try stands inside the loop so that the handler still knows which table failed and
        // can log its statement. Only MySQLException is turned into a return value; an exception
        // of another type leaves the function.
        try {
            // A table that exists already counts as success, even when its columns differ from the
            // ones given here. Changing a column in the array therefore affects new databases
            // only; an existing one needs an ALTER TABLE of its own.
            session->command()->executeNonQuery(t->createStatement);
        } catch (const MySQLException& e) {
            logPrintf("SQL CREATE TABLE failed: %i - %s", e.errorNumber(), e.message());
            // The statement goes in as an argument and not as the format, so a percent sign in a
            // table definition would be printed as it is. It gets a line of its own because it
            // runs over many lines, and the error stays readable above it.
            logPrintf("%s", t->createStatement);
            // The caller gets 5 for every refusal, whatever the server's own number was. That
            // number, for example 1142 for a missing privilege, is found only in the log line
            // above.
            err = 5;
            return true;
        }
    }
    // Reached when each wanted table was created or was there before; the result does not tell
    // which of the two it was.
    return false;
}

// Asks the server's own catalogue, so the database itself need not be selected. The server lists
// only databases for which the account has some privilege, so false can also mean that the
// database exists but is hidden from this account. A MySQLException is not caught here and reaches
// the caller, unlike in createTovoSchema.
bool tovoDatabaseExists(MySQLCommand& command, const char* name)
{
    // The name is compared with =, so an underscore in it stands for itself. With LIKE it would
    // match any character, and a search for my_db would also find myXdb.
    std::string sql = "SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ";
    // Here the name is a value to compare with and is quoted as a string; in tovoCreateDatabase it
    // is an identifier and needs the other kind of quoting. The two are not interchangeable.
    sqlAppendQuotedValue(sql, name);
    // COUNT(*) without GROUP BY yields one row even when nothing matches, so a missing database is
    // answered with 0 and not with an empty result.
    const char* answer = command.executeScalar(sql.c_str());
    // Null is tested first because a std::string cannot be made from it, and it counts as not
    // existing. The conversion is needed as well: comparing the bare pointer with "0" would
    // compare addresses and not texts. So "1" gives true, while "0" and null give false.
    return answer && std::string(answer) != "0";
}

// Creates the database but does not select it. The connection keeps the database it had, so the
// caller has to switch to the new one before createTovoSchema, or the tables end up elsewhere.
// There is no return value: a refusal shows only as the exception that passes through to the
// caller.
void tovoCreateDatabase(MySQLCommand& command, const char* name)
{
    // An existing database is left alone and keeps its own character set. The tables state latin1
    // themselves; the setting here covers tables made later without one. The collation ignores
    // case, so 'Jansen' and 'jansen' compare as equal in a search and in a unique key. In latin1 a
    // character takes one byte, so a VARCHAR(7) holds seven bytes of text.
    const std::string sql =
        "CREATE DATABASE IF NOT EXISTS " + sqlQuotedIdentifier(name) + " CHARACTER SET latin1 COLLATE latin1_swedish_ci";
    command.executeNonQuery(sql.c_str());
}

// Makes the functions of the shared library known to the server, one statement for each. On
// failure it returns true with the function's name in failed and the reason in message; it writes
// nothing to the log, so reporting is up to the caller. It stops at the first failure, and a
// function registered before that stays registered.
bool tovoRegisterServerFunctions(TovoClientSession* session, std::string& failed, std::string& message)
{
    // Each pair is the function's name and its SQL return type. The server looks the name up as a
    // symbol in the library, so it has to be spelled as the library exports it. The type tells the
    // server how to read the result and has to agree with the library's code as well.
    static const char* const FUNCTIONS[][2] = {{"_KAVLOMCU", "INTEGER"}, {"_KAVLOMGP", "STRING"}};
    // Emptied first, so after success both texts are empty and nothing from an earlier call
    // remains.
    failed.clear();
    message.clear();
    for (const auto& f : FUNCTIONS) {
        // The first pair gives "CREATE FUNCTION IF NOT EXISTS _KAVLOMCU RETURNS INTEGER SONAME
        // 'libTovoUdf.so'". This form of the statement has no parameter list. The library is named
        // without a path because the server loads it from its plugin directory, so the file has to
        // be there on the server's machine, not on the client's. The names come from the constant
        // list above and go in unquoted.
        const std::string sql = std::string("CREATE FUNCTION IF NOT EXISTS ") + f[0] + " RETURNS " + f[1] +
                                " SONAME 'libTovoUdf.so'";
        // Tested inside the loop so that failed can name a function here too. Without a session
        // that is the first of the list, and the second is not tried.
        if (!session || !session->command()) {
            failed = f[0];
            message = "no open session";
            return true;
        }
        try {
            session->command()->executeNonQuery(sql.c_str());
        } catch (const MySQLException& e) {
            failed = f[0];
            // The text is copied into the caller's string while the exception still exists; it is
            // gone once the handler ends.
            message = e.message();
            return true;
        }
    }
    // Both functions are registered now or were already; IF NOT EXISTS does not replace an older
    // registration under the same name.
    return false;
}
