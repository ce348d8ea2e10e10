#pragma once
// The installation's identity as the library reports it. Crosses the library boundary
// (the programs receive copies), so its layout is fixed.

struct TovoInstanceInfoStruct {
    int season = 0;              // four-digit season year
    char ownCountryID[80] = {};  // handle of the own country: the own rink's, else the home country
    char ownIcerinkID[80] = {};  // handle of the own rink; empty on the central database
    int nodeNr = 0;
    int dbRole = 0;              // 2 central, 1 ice rink, 0 not (validly) set
    int icerinkAgeStep = 10;
    int centralAgeStep = 1000;
};

// Database roles.
constexpr int DBROLE_NONE = 0;
constexpr int DBROLE_ICERINK = 1;
constexpr int DBROLE_CENTRAL = 2;
