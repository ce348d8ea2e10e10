#pragma once
// A competitor as the layers below the competitions see it: the record that travels between
// the programs and the library, and the competition's competitors as a condition. The
// competitor control owns the table; the person control fills a competitor's person data and
// the season-time control reads the times of a competition's skaters by them.
#include <string>

// One competitor as it travels between the programs and the library (texts zero-ended, handles
// record IDs in decimal in 80 characters, empty for none). The record carries neither its own
// handle nor the competition: those travel beside it.
struct CompetitorDataRec {
    char cptPersonID[80];
    char cptGroupID[80];          // the competitor's distance set
    int cptStartNumber;
    char cptCategoryID[80];
    char cptClubID[80];
    char cptCountryID[80];
    int cptClass;
    char cptDrawGroup[26];        // one letter per distance of the group, "A" for none
    char cptDrawRankings[26];
    char transponderIDs[4][80];   // stored together in cptTransponderIDs
    int cptTriggerCount;          // the transponder set used for the finish, 1 to 4
    char cptTeamSelection[7];     // "0" or "1" per team member of the person
};

// The condition "column IN (competitorColumn of every competitor of the competition)", for
// the reads that take a whole competition's rows at once.
std::string competitorsOfCompetition(int fieldCode, int competitorFieldCode, const char* competition, int& err);
