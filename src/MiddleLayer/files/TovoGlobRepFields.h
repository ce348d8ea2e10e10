#pragma once
// The fields of a global report: for each of the eight classes (Rink, Comp, Pers, Area, Club,
// Cat, Sel, Record) its field names in the order of their tables and the text each writes,
// made from the current records of a run. The Rink, Comp, Area, Club, Cat and Sel fields
// write "-" for an empty value, the Pers and Record fields nothing.
#include "competition/TovoCompetitionSessionControl.h"
#include "files/TovoGlobRepMasterData.h"
#include "files/TovoGlobRepPersonList.h"
#include "masterdata/TovoAllRecordTimesSessionControl.h"
#include "masterdata/TovoAreaSessionControl.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "masterdata/TovoClubSessionControl.h"
#include "masterdata/TovoGlobRepInput.h"
#include "masterdata/TovoIcerinkSessionControl.h"

#include <string>

class TovoSessionControl;

// The field classes, by their index (the class word's place in varCode less one).
enum TOVO_GLOBREP_CLASS : int {
    GLOBCLASS_RINK = 0,
    GLOBCLASS_COMP = 1,
    GLOBCLASS_PERS = 2,
    GLOBCLASS_AREA = 3,
    GLOBCLASS_CLUB = 4,
    GLOBCLASS_CAT = 5,
    GLOBCLASS_SEL = 6,
    GLOBCLASS_RECORD = 7
};

// What the fields print: the current records of a run.
struct TovoGlobRepCurrent {
    IcerinkDataRec rink;
    CompetitionDataRec competition;
    ClubDataRec club;
    CategoryDataRec category;
    AreaDataRec area;
    GlobRepPersonRec person;
    bool havePerson;            // a person loop has made a person current
    RecordTimeDataRec record;
    bool haveRecord;            // a record loop has made a record current
    GlobRepInput selection;     // the run's copy of the caller's selection
    int distanceCount;          // leading selection distances of 1 or more (0 to 4)
};

class TovoGlobRepFields {
public:
    static const char* const rinkFields[];
    static const char* const compFields[];
    static const char* const persFields[];
    static const char* const areaFields[];
    static const char* const clubFields[];
    static const char* const catFields[];
    static const char* const selFields[];
    static const char* const recTimeFields[];
    // The tables by class index.
    static const char* const* const fieldTables[];

    // master: the run's records of rinks, categories and countries, which the fields read.
    TovoGlobRepFields(TovoSessionControl* owner, TovoGlobRepMasterData* master) : owner_(owner), master_(master) {}

    // The text of a field of a class of the current records; always 0 (a name that is not in
    // the table never reaches here).
    int fieldValue(int classIndex, int field, const TovoGlobRepCurrent& current, std::string& text) const;

private:
    std::string rink(int field, const TovoGlobRepCurrent& c) const;
    std::string comp(int field, const TovoGlobRepCurrent& c) const;
    std::string pers(int field, const TovoGlobRepCurrent& c) const;
    std::string area(int field, const TovoGlobRepCurrent& c) const;
    std::string club(int field, const TovoGlobRepCurrent& c) const;
    std::string cat(int field, const TovoGlobRepCurrent& c) const;
    std::string sel(int field, const TovoGlobRepCurrent& c) const;
    std::string record(int field, const TovoGlobRepCurrent& c) const;
    // The status text of the first index time of distance 1.
    std::string info(const GlobRepPersonRec& p) const;
    std::string countryCode(const char* handle) const;

    TovoSessionControl* owner_;
    TovoGlobRepMasterData* master_;
};
