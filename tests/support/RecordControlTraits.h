/*
 * Describes each record control to the generic tests at compile time, so that one test body can
 * run against several of them. A specialisation of RecordControlTraits supplies types, names,
 * expected answers and sample records, and inherits what it does not redefine. The templates after
 * them use requires to find which signature a control offers and call that one. A test calls
 * prepare before it stores samples, since some samples refer to rows that prepare inserts.
 * createRecord reports failure as true, and the helper create turns that into a test failure.
 */
#pragma once
// What the tests need to know of each record control to drive it without knowing it: its
// record and list set, its table and key, sample records, how it hands sets back, its log
// lines, and where its contract differs from the one every record control shares (see
// RecordControlContract_test.cpp). With them come the shared verbs in the form each control
// has them (create, take-over) and the typed helpers (create, list, line, lines, rows) that
// the tests of every control use.
//
// RecordControlTraits<Control> names one control. A trait left out is the shared contract
// (TraitsDefaults).
#include "db/TovoListSets.h"
#include "db/TovoRitListSet.h"
#include "db/TovoSeasonTimesListSet.h"
#include "db/TovoNodeSessionControl.h"
#include "db/TovoRegisteredNodeSessionControl.h"
#include "db/TovoResultSet.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoTableManager.h"
#include "db/TovoUserSessionControl.h"
#include "db/TovoUsrClsSessionControl.h"
#include "competition/TovoCompetitionSessionControl.h"
#include "competition/TovoCompetitorSessionControl.h"
#include "competition/TovoDistanceSessionControl.h"
#include "competition/TovoGroupSessionControl.h"
#include "competition/TovoQVPointSessionControl.h"
#include "competition/TovoRitSessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"
#include "masterdata/TovoAreaSessionControl.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "masterdata/TovoClubSessionControl.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"
#include "masterdata/TovoLbSelCodeSessionControl.h"
#include "db/TovoRecordControl.h"
#include "masterdata/TovoTeamSessionControl.h"
#include "masterdata/TovoTransponderSessionControl.h"
#include "masterdata/TovoValidDistanceSessionControl.h"
#include "support/RecordControlTest.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tovotest {

// What an operation answers when handed a set of another kind.
struct ForeignSetAnswer {
    // Both members have initialisers, so a plain ForeignSetAnswer{} already stands for the usual
    // refusal: the call fails and err holds TOVO_ERR_FOREIGN_SET. A trait writes out a pair only
    // for a different answer.
    bool fails = true;                 // its result (for getIndexOfHandle: -1)
    int err = TOVO_ERR_FOREIGN_SET;    // KEEPS_ERR: err as it was before the call
};
constexpr int KEEPS_ERR = -12345;
// The base's getIndexOfHandle, which no set reaches: -1 with err 0.
constexpr ForeignSetAnswer BASE_INDEX{true, 0};

// One answer per row form (every operation that takes a set and a row, or a set and a
// handle); a control without the form is simply not asked.
struct ForeignSetAnswers {
    // Each member starts as the usual refusal, so a specialisation changes just the ones that
    // differ. A row form added here gets the shared answer for every control at once.
    ForeignSetAnswer listInfo, listInfoHandle, handle, indexOfHandle, record, modify, remove;
};

// These are static members that a specialisation hides by declaring the same name; nothing is
// virtual. Read them through RecordControlTraits<Control>, since code that names TraitsDefaults
// directly gets the default even where a control has its own value. A hiding member needs the
// exact name, or the default stays in force without a compile error.
struct TraitsDefaults {
    static constexpr ForeignSetAnswers foreignSet{};
    // Installation of the shared contract's tests.
    static constexpr Installation installation = CENTRAL_DB;
    // The record-kind tag of a control with untyped records (0: typed).
    static constexpr int tag = 0;
    // Log lines; null where the control has none.
    static constexpr const char* badStorage = nullptr;
    // A control that does not redefine this hands the test a null pointer, so the test must ask
    // for null before it compares the text with a log.
    static constexpr const char* badDuplicate = nullptr;
    // Rows the control's records refer to, made before the test.
    static void prepare(TestDatabase&) {}
    // The competition the samples of a control of a competition's rows belong to: their
    // creates, lists, table section and take-over name it. "" for a table of its own.
    static constexpr const char* parent = "";
    // A take-over replaces only the rows the import brings and keeps the others.
    static constexpr bool takeOverKeepsOtherRows = false;
    // The list mode that lists the samples (of the parent).
    static constexpr int listMode = 0;
    // The control reaches other members of its owner: every member is attached for the test.
    static constexpr bool reachesOthers = false;
    // getHandle empties the handle before it looks at the set.
    static constexpr bool handleEmptiedFirst = false;
    // getListInfo empties the line of a set of another kind.
    static constexpr bool foreignLineEmptied = true;
};

// The competition the rows of a competition's own tables belong to in the contract, and what
// of it they refer to: made by prepare.
struct CompetitionRows : TraitsDefaults {
    // prepare below inserts a competition with this ID. A derived specialisation that hid parent
    // would not change that row, because prepare reads the member of this struct.
    static constexpr const char* parent = "4242";
    static constexpr bool takeOverKeepsOtherRows = true;
    static constexpr bool reachesOthers = true;
    static void prepare(TestDatabase& db)
    {
        // The ID is fixed, so a second call in one test would insert the same competition again.
        // Between tests RecordControlTest empties the tables, which frees the number.
        db.exec(std::string("INSERT INTO tbllbcompetitions (cmpID, cmpCompetitionCode) VALUES (") + parent +
                ", 'PT')");
    }
};

// There is no general definition, so using a control without a specialisation stops the compile
// instead of running with defaults.
template <class Control> struct RecordControlTraits;

// Decimal text of a number.
inline std::string decimal(long long value) { return std::to_string(value); }

// A text into a record's field, cut to the field.
template <size_t N> void setText(char (&field)[N], const std::string& text)
{
    // One place is kept for the closing zero: for a field of 5, "Area 0" has 6 characters, n
    // becomes 4 and "Area" is stored. The bytes behind the zero keep what they held; the samples
    // start from a zeroed record, which makes these zero too. The field must be a real array,
    // since N is deduced from it.
    size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = 0;
}

// ---- the master data ----

template <> struct RecordControlTraits<TovoAreaSessionControl> : TraitsDefaults {
    using Record = AreaDataRec;
    using ListSet = TovoAreaListSet;
    static constexpr const char* name = "Areas";
    static constexpr const char* table = "tblareas";
    static constexpr const char* key = "areID";
    // createRecord passes this number to getFieldText when it reads a new row's key back from a
    // set, so it has to belong to the same table as the name above.
    static constexpr int tableId = TBL_AREAS;
    // The size of the buffer that line hands to getListInfo. The call is not told this size, so a
    // value below what the control writes would let it run past the end of the buffer.
    static constexpr int lineSize = TOVO_MASTERDATA_LINE_SIZE;
    static constexpr const char* badCall =
        "Bad call: Request to destroy a AreaResultSet on a foreign object, ignored.";
    static constexpr const char* badStorage =
        "Bad storage, insertion of general Area data in database without succes.";
    static constexpr const char* badDuplicate = "Bad duplicate: Reading Area record failed.";
    // The reference points at a control the owner holds, so it may be used only while the owner
    // lives and keeps that control.
    static TovoAreaSessionControl& of(TovoSessionControl& owner) { return *owner.area; }
    static Record sample(int i)
    {
        // The braces zero the whole record, so a field that the sample does not set is empty or 0
        // and not left over from the stack.
        Record r{};
        // The code is a single letter: sample 0 gets A, and sample 1 gets B with number 2 and the
        // name "Area 1". Past sample 25 the characters are no longer letters.
        setText(r.areAreaCode, std::string(1, char('A' + i)));
        setText(r.areRegionCode, "N");
        setText(r.areCountryID, "37");
        r.areAreaNr = i + 1;
        setText(r.areAreaName, "Area " + decimal(i));
        return r;
    }
    // The controls name their destroy calls after their own records. This wrapper gives the call
    // one name, which createRecord uses to release a set that a create handed back.
    static void destroy(TovoAreaSessionControl& c, TovoResultSet* set) { c.destroyAreaResultSet(set); }
};

template <> struct RecordControlTraits<TovoClubSessionControl> : TraitsDefaults {
    using Record = ClubDataRec;
    using ListSet = TovoClubListSet;
    static constexpr const char* name = "Clubs";
    static constexpr const char* table = "tblclubs";
    static constexpr const char* key = "clbID";
    static constexpr int tableId = TBL_CLUBS;
    static constexpr int lineSize = TOVO_MASTERDATA_LINE_SIZE;
    static constexpr const char* badCall =
        "Bad call: Request to destroy a ClubResultSet on a foreign object, ignored.";
    static constexpr const char* badStorage =
        "Bad storage, insertion of general Club data in database without succes.";
    static constexpr const char* badDuplicate = "Bad duplicate: Reading Club record failed.";
    static TovoClubSessionControl& of(TovoSessionControl& owner) { return *owner.club; }
    static Record sample(int i)
    {
        Record r{};
        // Numbers count from 1 while the texts count from 0, so sample 2 is club number 3 with the
        // code C2 and the city "City 2". Expected rows have to allow for that offset.
        r.clbClubNr = i + 1;
        setText(r.clbCity, "City " + decimal(i));
        setText(r.clbClubCode, "C" + decimal(i));
        setText(r.clbClubName, "Club " + decimal(i));
        return r;
    }
    static void destroy(TovoClubSessionControl& c, TovoResultSet* set) { c.destroyClubResultSet(set); }
};

template <> struct RecordControlTraits<TovoCountrySessionControl> : TraitsDefaults {
    using Record = CountryDataRec;
    using ListSet = TovoCountryListSet;
    static constexpr const char* name = "Countries";
    static constexpr const char* table = "tblcountries";
    static constexpr const char* key = "cntID";
    static constexpr int tableId = TBL_COUNTRIES;
    static constexpr int lineSize = TOVO_MASTERDATA_LINE_SIZE;
    static constexpr int tag = TOVO_RECORD_TAG_COUNTRY;
    static constexpr const char* badCall =
        "Bad call: Request to destroy a CountryResultSet on a foreign object, ignored.";
    static constexpr const char* badStorage =
        "Bad storage, insertion of general Country data in database without succes.";
    static constexpr const char* badDuplicate = "Bad duplicate: Reading Country record failed.";
    static TovoCountrySessionControl& of(TovoSessionControl& owner) { return *owner.country; }
    static Record sample(int i)
    {
        Record r{};
        setText(r.cntCountryCode, "C" + decimal(i));
        r.cntCountryNr = i + 1;
        // The two names get different words, "Country 1" and "Land 1" for sample 1, so two swapped
        // columns show up in a comparison.
        setText(r.cntName1, "Country " + decimal(i));
        setText(r.cntName2, "Land " + decimal(i));
        return r;
    }
    static void destroy(TovoCountrySessionControl& c, TovoResultSet* set) { c.destroyCountryResultSet(set); }
};

template <> struct RecordControlTraits<TovoIcerinkSessionControl> : TraitsDefaults {
    using Record = IcerinkDataRec;
    using ListSet = TovoIcerinkListSet;
    static constexpr const char* name = "Icerinks";
    static constexpr const char* table = "tblicerinks";
    static constexpr const char* key = "irkID";
    static constexpr int tableId = TBL_ICERINKS;
    static constexpr int lineSize = TOVO_ICERINK_LINE_SIZE;
    static constexpr int tag = TOVO_RECORD_TAG_ICERINK;
    static constexpr const char* badCall =
        "Bad call: Request to destroy a IcerinkResultSet on a foreign object, ignored.";
    static constexpr const char* badStorage =
        "Bad storage, insertion of general Icerink data in database without succes.";
    static constexpr const char* badDuplicate = "Bad duplicate: Reading Icerink record failed.";
    static TovoIcerinkSessionControl& of(TovoSessionControl& owner) { return *owner.icerink; }
    static Record sample(int i)
    {
        Record r{};
        setText(r.irkIcerinkCode, "R" + decimal(i));
        r.irkIcerinkNum = i + 1;
        setText(r.irkIcerinkName, "Rink " + decimal(i));
        // Country 37 and area 5 are plain ID texts. This trait does not redefine prepare, so no
        // rows are inserted for them.
        setText(r.irkCountryID, "37");
        r.irkContinentID = 2;
        setText(r.irkCity, "City " + decimal(i));
        setText(r.irkAreaID, "5");
        // Alternates between 0 and 1, so two neighbouring samples already cover both values.
        r.irkTrackLength = char(i % 2);
        return r;
    }
    static void destroy(TovoIcerinkSessionControl& c, TovoResultSet* set) { c.destroyIcerinkResultSet(set); }
};

template <> struct RecordControlTraits<TovoCategorySessionControl> : TraitsDefaults {
    using Record = CategoryDataRec;
    using ListSet = TovoCategoryListSet;
    static constexpr const char* name = "Categories";
    static constexpr const char* table = "tbllbcategories";
    static constexpr const char* key = "lbcID";
    static constexpr int tableId = TBL_CATEGORIES;
    static constexpr int lineSize = TOVO_CATEGORY_LINE_SIZE;
    static constexpr const char* badCall =
        "Bad call: Request to destroy a LbCategoryResultSet on a foreign object, ignored.";
    static constexpr const char* badStorage =
        "Bad storage, insertion of general LbCategory data in database without succes.";
    static constexpr const char* badDuplicate = "Bad duplicate: Reading Category record failed.";
    static TovoCategorySessionControl& of(TovoSessionControl& owner) { return *owner.category; }
    static Record sample(int i)
    {
        Record r{};
        setText(r.lbcCategoryCode, "C" + decimal(i));
        setText(r.lbcDisplayAs, "D" + decimal(i));
        // Sample 0 is female and sample 1 male, and so on in turn.
        r.lbcGender = i % 2 ? GENDER_MALE : GENDER_FEMALE;
        setText(r.lbcDescCategory, "Category " + decimal(i));
        setText(r.lbcDescCategory1, "c");
        setText(r.lbcDescCategory2, "cc");
        // The age ranges follow one another without overlap: sample 0 covers 10 to 11, sample 1
        // covers 12 to 13 and sample 2 covers 14 to 15. An age therefore belongs to one sample at
        // most.
        r.lbcAgeFrom = 10 + 2 * i;
        r.lbcAgeTill = 11 + 2 * i;
        return r;
    }
    static void destroy(TovoCategorySessionControl& c, TovoResultSet* set)
    {
        c.destroyCategoryResultSet(set);
    }
};

template <> struct RecordControlTraits<TovoTeamSessionControl> : TraitsDefaults {
    using Record = TeamDataRec;
    using ListSet = TovoTeamListSet;
    static constexpr const char* name = "Teams";
    static constexpr const char* table = "tblteams";
    static constexpr const char* key = "tmsID";
    static constexpr int tableId = TBL_TEAMS;
    static constexpr int lineSize = TOVO_TEAM_LINE_SIZE;
    // Slot 2 is the base's: teams have no row search.
    static constexpr ForeignSetAnswers foreignSet = [] {
        // Begins with the shared refusals and replaces a single one, so the other row forms still
        // expect TOVO_ERR_FOREIGN_SET. The lambda is called on the spot, and its result is a
        // compile-time constant.
        ForeignSetAnswers a;
        a.indexOfHandle = BASE_INDEX;
        return a;
    }();
    static constexpr const char* badCall =
        "Bad call: Request to destroy a TeamResultSet on a foreign object, ignored.";
    static constexpr const char* badStorage =
        "Bad storage, insertion of general Team data in database without succes.";
    static constexpr const char* badDuplicate = "Bad duplicate: Reading Team record failed.";
    static TovoTeamSessionControl& of(TovoSessionControl& owner) { return *owner.team; }
    static Record sample(int i)
    {
        Record r{};
        r.tmsTeamNr = i + 1;
        setText(r.tmsTeamName, "Team " + decimal(i));
        return r;
    }
    static void destroy(TovoTeamSessionControl& c, TovoResultSet* set) { c.destroyTeamResultSet(set); }
};

template <> struct RecordControlTraits<TovoValidDistanceSessionControl> : TraitsDefaults {
    using Record = ValidDistanceDataRec;
    using ListSet = TovoValidDistanceListSet;
    static constexpr const char* name = "ValidDistances";
    static constexpr const char* table = "tblvaliddistances";
    static constexpr const char* key = "vdsDistance";   // the length is the key
    static constexpr int tableId = TBL_VALIDDISTANCES;
    static constexpr int lineSize = TOVO_MASTERDATA_LINE_SIZE;
    // No handles, so slot 2 is the base's; a length is never changed in place, so the row
    // form of modifyRecord changes nothing and leaves err alone, whatever the set.
    static constexpr ForeignSetAnswers foreignSet = [] {
        ForeignSetAnswers a;
        a.indexOfHandle = BASE_INDEX;
        // The call reports failure, yet err must still hold what it held before. A test has to put
        // a known value into err first and compare with that, whereas for the other row forms the
        // expected err stands in the table itself.
        a.modify = {true, KEEPS_ERR};
        return a;
    }();
    static constexpr const char* badCall =
        "Bad call: Request to destroy a ValidDistancesResultSet on a foreign object, ignored.";
    static constexpr const char* badStorage =
        "Bad storage, insertion of general ValidDistances data in database without succes.";
    static constexpr const char* badDuplicate = "Bad duplicate: Reading Valid distance record failed.";
    static TovoValidDistanceSessionControl& of(TovoSessionControl& owner) { return *owner.validDistance; }
    // The length is the record's only initialiser and also the key, so the samples have to differ
    // in it: 500, 1000, 1500 and so on.
    static Record sample(int i) { return Record{500 * (i + 1)}; }
    static void destroy(TovoValidDistanceSessionControl& c, TovoResultSet* set)
    {
        c.destroyValidDistanceResultSet(set);
    }
};

template <> struct RecordControlTraits<TovoLbSelCodeSessionControl> : TraitsDefaults {
    using Record = LbSelCodeDataRec;
    using ListSet = TovoLbSelCodeListSet;
    static constexpr const char* name = "SelectionCodes";
    static constexpr const char* table = "tbllbselections";
    static constexpr const char* key = "selID";
    static constexpr int tableId = TBL_SELECTIONS;
    static constexpr int lineSize = TOVO_MASTERDATA_LINE_SIZE;
    static constexpr const char* badCall =
        "Bad call: Request to destroy a LbSelCodeResultSet on a foreign object, ignored.";
    static constexpr const char* badStorage =
        "Bad storage, insertion of general LbSelCode data in database without succes.";
    static constexpr const char* badDuplicate = "Bad duplicate: Reading Selcode record failed.";
    static TovoLbSelCodeSessionControl& of(TovoSessionControl& owner) { return *owner.selectionCode; }
    static Record sample(int i)
    {
        Record r{};
        setText(r.selSelectionCode, "S" + decimal(i));
        setText(r.selName1, "Selection " + decimal(i));
        return r;
    }
    static void destroy(TovoLbSelCodeSessionControl& c, TovoResultSet* set)
    {
        c.destroyLbSelCodeResultSet(set);
    }
};

template <> struct RecordControlTraits<TovoTransponderSessionControl> : TraitsDefaults {
    using Record = TransponderDataRec;
    using ListSet = TovoTransponderListSet;
    static constexpr const char* name = "TransponderSets";
    static constexpr const char* table = "tbltransponders";
    static constexpr const char* key = "trnID";
    static constexpr int tableId = TBL_TRANSPONDERS;
    static constexpr int lineSize = TOVO_MASTERDATA_LINE_SIZE;
    static constexpr const char* badCall =
        "Bad call: Request to destroy a TransponderResultSet on a foreign object, ignored.";
    static constexpr const char* badStorage =
        "Bad storage, insertion of general Transponder data indatabase without succes.";
    static constexpr const char* badDuplicate = "Bad duplicate: Reading Transponder record failed.";
    static TovoTransponderSessionControl& of(TovoSessionControl& owner) { return *owner.transponders; }
    static Record sample(int i)
    {
        Record r{};
        setText(r.trnSetName, "T" + decimal(i));
        // Left and right get the same number behind a different letter, L1003 and R1003 for sample
        // 3. Counting from 1000 keeps these texts equally long up to sample 8999.
        setText(r.trnLeftTransponder, "L" + decimal(1000 + i));
        setText(r.trnRightTransponder, "R" + decimal(1000 + i));
        // True for the even samples, so sample 0 has the status set and sample 1 has not.
        r.trnStatus = i % 2 == 0;
        return r;
    }
    static void destroy(TovoTransponderSessionControl& c, TovoResultSet* set)
    {
        c.destroyTransponderResultSet(set);
    }
};

template <> struct RecordControlTraits<TovoPersonSessionControl> : TraitsDefaults {
    using Record = PersonDataRec;
    using ListSet = TovoPersonListSet;
    static constexpr const char* name = "Persons";
    static constexpr const char* table = "tblpersons";
    static constexpr const char* key = "prsID";
    static constexpr int tableId = TBL_PERSONS;
    static constexpr int lineSize = TOVO_PERSON_LINE_SIZE;
    static constexpr bool reachesOthers = true;
    static constexpr const char* badCall =
        "Bad call: Request to destroy a PersonResultSet on a foreign object, ignored.";
    static constexpr const char* badStorage =
        "Bad storage, insertion of general Person data in database without succes.";
    // Persons are merged by sync age (mergeWithTemp), never taken over whole.
    static TovoPersonSessionControl& of(TovoSessionControl& owner) { return *owner.person; }
    static Record sample(int i)
    {
        Record r{};
        // One digit follows the fixed part for samples 0 to 9, which gives seven characters, as in
        // AB00003. Sample 10 would get a longer number.
        setText(r.prsNatRefNr, "AB0000" + decimal(i));
        // The first name is the same for the samples; the number and the last name tell them
        // apart.
        setText(r.prsFirstName, "Anna");
        setText(r.prsLastName, "Person " + decimal(i));
        // The product is 740280, so samples 0, 1 and 2 get 740280, 740281 and 740282, different
        // values that rise with i.
        r.prsDateOfBirth = 1990 * 372 + i;
        r.prsGender = i % 2 == 0;
        return r;
    }
    static void destroy(TovoPersonSessionControl& c, TovoResultSet* set) { c.destroyPersonResultSet(set); }
};

template <> struct RecordControlTraits<TovoSeasonTimesSessionControl> : TraitsDefaults {
    using Record = SeasonTimeDataRec;
    using ListSet = TovoSeasonTimesListSet;
    static constexpr const char* name = "SeasonTimes";
    static constexpr const char* table = "tblseasontimes";
    static constexpr const char* key = "sstID";
    static constexpr int tableId = TBL_SEASONTIMES;
    static constexpr int lineSize = TOVO_SEASONTIME_LINE_SIZE;
    static constexpr ForeignSetAnswers foreignSet = [] {
        ForeignSetAnswers a;
        // Only the search by handle departs from the shared answers: it must give -1 with err 0,
        // where a refused set would give TOVO_ERR_FOREIGN_SET.
        a.indexOfHandle = BASE_INDEX;
        return a;
    }();
    // The person whose times the samples are.
    static constexpr const char* parent = "4343";
    static constexpr bool reachesOthers = true;
    static constexpr const char* badCall =
        "Bad call: Request to destroy a SeasonTimesResultSet on a foreign object, ignored.";
    static constexpr const char* badStorage =
        "Bad storage, insertion of general SeasonTimeDataRec data in database without succes.";
    // Season times are merged by sync age (mergeWithTemp), never taken over whole.
    static TovoSeasonTimesSessionControl& of(TovoSessionControl& owner) { return *owner.seasonTimes; }
    static void prepare(TestDatabase& db)
    {
        // The samples carry this person's ID, so the person has to be stored before the first of
        // them. The row is made with TestData on the database and not through the person control,
        // which keeps that control out of these tests' set-up.
        TestData(db).add(PersonRow(parent).number("AB01234").last("Skater"));
    }
    static Record sample(int i)
    {
        Record r{};
        setText(r.sstPersonID, parent);
        // 2007 * 372 is 746604, so sample 0 gets 746614 and each further sample one more. The
        // final time rises with i as well, from 40000 in steps of 100, so sorting by date or by
        // time gives the samples in the same order.
        r.sstDate = 2007 * 372 + 10 + i;
        r.sstDistance = 500;
        r.sstFinalTime = 40000 + 100 * i;
        return r;
    }
    static void destroy(TovoSeasonTimesSessionControl& c, TovoResultSet* set)
    {
        c.destroySeasonTimesResultSet(set);
    }
};

// ---- users, user classes, nodes ----

template <> struct RecordControlTraits<TovoUserSessionControl> : TraitsDefaults {
    using Record = UserDataRec;
    using ListSet = TovoUserListSet;
    static constexpr const char* name = "Users";
    static constexpr const char* table = "tblusers";
    static constexpr const char* key = "usrID";
    static constexpr int tableId = TBL_USERS;
    static constexpr int lineSize = TOVO_USER_LINE_SIZE;
    static constexpr int tag = TOVO_RECORD_TAG_USER;
    // A set of another kind leaves the line as it was. To see the difference a test must put a
    // known text into the line before the call.
    static constexpr bool foreignLineEmptied = false;
    static constexpr const char* badCall =
        "Bad call: Request to destroy a UserResultSet on a foreign object, ignored.";
    // Users are merged by sync age (mergeWithTemp), never taken over whole.
    static TovoUserSessionControl& of(TovoSessionControl& owner) { return *owner.users; }
    static Record sample(int i)
    {
        Record r{};
        setText(r.name, "user" + decimal(i));
        setText(r.password, "secret" + decimal(i));
        setText(r.fullName, "User " + decimal(i));
        r.userClass = 5;
        r.passwordChanged = true;
        // Comes last, because the checksum is calculated from the record as it stands at this
        // moment. A test that changes the sample afterwards has to calculate it again if record
        // and checksum are to match.
        r.checksum = TovoUserSessionControl::calcGUIChecksum(&r);
        return r;
    }
    static void destroy(TovoUserSessionControl& c, TovoResultSet* set) { c.destroyUserResultSet(set); }
};

template <> struct RecordControlTraits<TovoUsrClsSessionControl> : TraitsDefaults {
    using Record = UsrClsDataRec;
    using ListSet = TovoUsrClsListSet;
    static constexpr const char* name = "UserClasses";
    static constexpr const char* table = "tbluserclasses";
    static constexpr const char* key = "uclClassNr";
    static constexpr int tableId = TBL_USERCLASSES;
    static constexpr int lineSize = TOVO_USRCLS_LINE_SIZE;
    static constexpr int tag = TOVO_RECORD_TAG_USERCLASS;
    static constexpr bool foreignLineEmptied = false;
    static constexpr const char* badCall =
        "Bad call: Request to destroy a UsrClsResultSet on a foreign object, ignored.";
    // The take-over is one set-based copy: no row is read on its own, so no "Bad duplicate".
    static TovoUsrClsSessionControl& of(TovoSessionControl& owner) { return *owner.userClasses; }
    static Record sample(int i)
    {
        Record r{};
        // The class number is the key, and the sample brings its own: class 10 for sample 0, class
        // 13 for sample 3.
        r.classNr = 10 + i;
        setText(r.description, "Class " + decimal(i));
        // Sets one right in the first row of the array, at the sample's own index, so two samples
        // differ in their rights too. i must stay below the length of that row.
        r.rights[0][i] = true;
        // Taken after the right is set, as the checksum is calculated from the filled record.
        r.checksum = TovoUsrClsSessionControl::calcGUIChecksum(&r);
        return r;
    }
    static void destroy(TovoUsrClsSessionControl& c, TovoResultSet* set) { c.destroyUsrClsResultSet(set); }
};

// The rinks of the node samples: record IDs as a kernel makes them; the first is the own rink
// of the installation the node tests run on.
inline std::string nodeRink(int i) { return decimal(24117441LL << 32 | (77 + i)); }

template <> struct RecordControlTraits<TovoNodeSessionControl> : TraitsDefaults {
    using Record = NodeDataRec;
    using ListSet = TovoNodeListSet;
    static constexpr const char* name = "Nodes";
    static constexpr const char* table = "tblnodes";
    static constexpr const char* key = "nodIcerinkID";
    static constexpr int tableId = TBL_NODES;
    static constexpr int lineSize = TOVO_NODE_LINE_SIZE;
    // Only an ice-rink database takes the node table over; it must be its rink's node.
    static constexpr Installation installation{2024, DBROLE_ICERINK, 1, 24117441LL << 32 | 77};
    static constexpr const char* badCall =
        "Bad call: Request to destroy a NodeResultSet on a foreign object, ignored.";
    // One set-based copy, as for user classes.
    static TovoNodeSessionControl& of(TovoSessionControl& owner) { return *owner.nodes; }
    static void prepare(TestDatabase& db)
    {
        // Makes the rinks of samples 0 to 3, whose IDs are the keys of the nodes. Sample 4 and
        // later ones would name a rink that is not in the table.
        for (int i = 0; i < 4; ++i)
            db.exec("INSERT INTO tblicerinks (irkID, irkIcerinkCode, irkIcerinkName) VALUES (" + nodeRink(i) +
                    ", 'R" + decimal(i) + "', 'Rink " + decimal(i) + "')");
    }
    static Record sample(int i)
    {
        Record r{};
        setText(r.nodIcerinkID, nodeRink(i));
        r.nodSeason = 2024;
        r.nodNr = i + 1;
        // The ranges hold 1000 numbers each and touch without overlapping: sample 0 has 1000 to
        // 1999 and sample 1 has 2000 to 2999.
        r.nodZZmin = 1000 * (i + 1);
        r.nodZZmax = 1000 * (i + 1) + 999;
        return r;
    }
    static void destroy(TovoNodeSessionControl& c, TovoResultSet* set) { c.destroyNodeResultSet(set); }
};

template <> struct RecordControlTraits<TovoRegisteredNodeSessionControl> : TraitsDefaults {
    using Record = RegisteredNodeDataRec;
    using ListSet = TovoRegisteredNodeListSet;
    static constexpr const char* name = "RegisteredNodes";
    static constexpr const char* table = "tblregisterednodes";
    static constexpr const char* key = "rgnNodeNr";   // with the season, which the samples share
    static constexpr int tableId = TBL_REGISTEREDNODES;
    static constexpr int lineSize = TOVO_REGISTERED_NODE_LINE_SIZE;
    // The text-handle form of slot 2 is the base's (the key is season and node number).
    static constexpr ForeignSetAnswers foreignSet = [] {
        ForeignSetAnswers a;
        a.indexOfHandle = BASE_INDEX;
        return a;
    }();
    static constexpr const char* badCall =
        "Bad call: Request to destroy a RegisteredNodeResultSet on a foreign object, ignored.";
    static TovoRegisteredNodeSessionControl& of(TovoSessionControl& owner) { return *owner.registeredNodes; }
    static Record sample(int i)
    {
        Record r{};
        // The season is the same for the samples, so the node number alone keeps their keys apart:
        // 2007 with 1, 2007 with 2 and so on. Ordering by the node number is enough for the
        // samples, but not for rows of several seasons.
        r.rgnSeason = 2007;
        r.rgnNodeNr = i + 1;
        setText(r.rgnComputerOwner, "Owner " + decimal(i));
        setText(r.rgnOwnerEmail, "pc" + decimal(i) + "@rink");
        return r;
    }
    static void destroy(TovoRegisteredNodeSessionControl& c, TovoResultSet* set)
    {
        c.destroyRegisteredNodeResultSet(set);
    }
};

// ---- the rows of a competition ----

template <> struct RecordControlTraits<TovoQVPointSessionControl> : TraitsDefaults {
    using Record = QVPointDataRec;
    using ListSet = TovoQVPointListSet;
    static constexpr const char* name = "PointsTables";
    static constexpr const char* table = "tbllbcompqvpoints";
    static constexpr const char* key = "qvpID";
    static constexpr int tableId = TBL_COMPQVPOINTS;
    static constexpr int lineSize = TOVO_QVPOINT_LINE_SIZE;
    static constexpr ForeignSetAnswers foreignSet = [] {
        ForeignSetAnswers a;
        a.indexOfHandle = BASE_INDEX;
        return a;
    }();
    // Parent, take-over rule and prepare are written out here because the struct builds on
    // TraitsDefaults and not on CompetitionRows. Unlike the traits that do build on
    // CompetitionRows, this one keeps reachesOthers false.
    static constexpr const char* parent = "4242";
    static constexpr bool takeOverKeepsOtherRows = true;
    static constexpr const char* badCall =
        "Bad call: Request to destroy a QVpointResultSet on a foreign object, ignored.";
    static constexpr const char* badStorage =
        "Bad storage, insertion of general QVPointDataRec data in database without succes.";
    static constexpr const char* badDuplicate = "Bad duplicate: Reading QVPoint record failed.";
    static TovoQVPointSessionControl& of(TovoSessionControl& owner) { return *owner.pointsTable; }
    static void prepare(TestDatabase& db)
    {
        db.exec(std::string("INSERT INTO tbllbcompetitions (cmpID, cmpCompetitionCode) VALUES (") + parent +
                ", 'PT')");
    }
    static Record sample(int i)
    {
        Record r{};
        // Sample 0 holds "10,8,6" and sample 1 "11,8,6". The text has three numbers and the table
        // size below is 3, so the two lines have to change together.
        setText(r.qvpPointsStr, decimal(10 + i) + ",8,6");
        r.qvpTableSize = 3;
        setText(r.qvpDescription, "Table " + decimal(i));
        return r;
    }
    static void destroy(TovoQVPointSessionControl& c, TovoResultSet* set) { c.destroyQVPointResultSet(set); }
};

template <> struct RecordControlTraits<TovoCompetitionSessionControl> : TraitsDefaults {
    using Record = CompetitionDataRec;
    using ListSet = TovoCompetitionListSet;
    static constexpr const char* name = "Competitions";
    static constexpr const char* table = "tbllbcompetitions";
    static constexpr const char* key = "cmpID";
    static constexpr int tableId = TBL_COMPETITIONS;
    static constexpr int lineSize = TOVO_COMPETITION_LINE_SIZE;
    static constexpr int tag = TOVO_RECORD_TAG_COMPETITION;
    // The record of a row is read from the set itself, whatever its kind.
    static constexpr ForeignSetAnswers foreignSet = [] {
        ForeignSetAnswers a;
        // Expects the read to succeed on a set of another kind and err to stay as the caller left
        // it. A check of the set's kind added to this operation would have to change this line
        // too.
        a.record = {false, KEEPS_ERR};
        return a;
    }();
    static constexpr bool reachesOthers = true;
    static constexpr const char* badCall =
        "Bad call: Request to destroy a CompetitionResultSet on a foreign object, ignored.";
    static constexpr const char* badStorage =
        "Bad storage, insertion of general competition data in database without succes.";
    // A competition is taken over by its revision rules (duplicateFromTemp with a mode),
    // never as a whole table.
    static TovoCompetitionSessionControl& of(TovoSessionControl& owner) { return *owner.competition; }
    static Record sample(int i)
    {
        Record r{};
        setText(r.cmpCompetitionCode, "C" + decimal(i));
        setText(r.cmpCompetitionName, "Competition " + decimal(i));
        // Date and time both go up by one a sample: 746604 with 540 for sample 0, 746605 with 541
        // for sample 1.
        r.cmpStartDate = 2007 * 372 + i;
        r.cmpStartTime = 9 * 60 + i;
        setText(r.cmpQVPointsSchemeID, "0");
        return r;
    }
    static void destroy(TovoCompetitionSessionControl& c, TovoResultSet* set)
    {
        c.destroyCompetitionResultSet(set);
    }
};

// Builds on CompetitionRows, so the parent, the competition's row, the take-over rule and
// reachesOthers come from there and need no lines here.
template <> struct RecordControlTraits<TovoDistanceSessionControl> : CompetitionRows {
    using Record = DistanceDataRec;
    using ListSet = TovoDistanceListSet;
    static constexpr const char* name = "Distances";
    static constexpr const char* table = "tbllbcompdistances";
    static constexpr const char* key = "cdsID";
    static constexpr int tableId = TBL_COMPDISTANCES;
    static constexpr int lineSize = TOVO_DISTANCE_LINE_SIZE;
    static constexpr const char* badCall =
        "Bad call: Request to destroy a DistanceResultSet on a foreign object, ignored.";
    static constexpr const char* badStorage = "Bad storage, insertion of distance data in database without succes.";
    static constexpr const char* badDuplicate = "Bad duplicate: Reading distance record failed.";
    static TovoDistanceSessionControl& of(TovoSessionControl& owner) { return *owner.distance; }
    static Record sample(int i)
    {
        Record r{};
        // Number and length go up together: sample 0 is distance 1 over 500 and sample 1 is
        // distance 2 over 1000. The sample sets no competition; the create names it through the
        // parent.
        r.cdsDistanceNumber = i + 1;
        r.cdsDistance = 500 * (i + 1);
        r.cdsDate = 2007 * 372 + i;
        r.cdsStartTime = 10 * 60 + i;
        setText(r.cdsDescription, "Distance " + decimal(i));
        setText(r.cdsQVPointsSchemeID, "0");
        return r;
    }
    static void destroy(TovoDistanceSessionControl& c, TovoResultSet* set) { c.destroyDistanceResultSet(set); }
};

template <> struct RecordControlTraits<TovoGroupSessionControl> : CompetitionRows {
    using Record = GroupDataRec;
    using ListSet = TovoGroupListSet;
    static constexpr const char* name = "Groups";
    static constexpr const char* table = "tbllbcompgroups";
    static constexpr const char* key = "grpID";
    static constexpr int tableId = TBL_COMPGROUPS;
    static constexpr int lineSize = TOVO_GROUP_LINE_SIZE;
    static constexpr const char* badCall =
        "Bad call: Request to destroy a GroupResultSet on a foreign object, ignored.";
    static constexpr const char* badStorage = "Bad storage, insertion of group data in database without succes.";
    static constexpr const char* badDuplicate = "Bad duplicate: Reading group record failed.";
    static TovoGroupSessionControl& of(TovoSessionControl& owner) { return *owner.group; }
    static Record sample(int i)
    {
        Record r{};
        // The number starts at 1 and the priority at 0, so within one row the two columns differ,
        // and a mix-up of them shows.
        r.grpGroupNr = i + 1;
        r.grpPriority = i;
        setText(r.grpDescription, "Group " + decimal(i));
        setText(r.grpSelCategoryMask, "*");
        return r;
    }
    static void destroy(TovoGroupSessionControl& c, TovoResultSet* set) { c.destroyGroupResultSet(set); }
};

template <> struct RecordControlTraits<TovoCompetitorSessionControl> : CompetitionRows {
    using Record = CompetitorDataRec;
    using ListSet = TovoCompetitorListSet;
    static constexpr const char* name = "Competitors";
    static constexpr const char* table = "tbllbcompetitors";
    static constexpr const char* key = "cptID";
    static constexpr int tableId = TBL_COMPETITORS;
    static constexpr int lineSize = TOVO_COMPETITOR_LINE_SIZE;
    static constexpr const char* badCall =
        "Bad call: Request to destroy a CompetitorResultSet on a foreign object, ignored.";
    static constexpr const char* badStorage =
        "Bad storage, insertion of Competitor data in database without succes.";
    static constexpr const char* badDuplicate = "Bad duplicate: Create competitor record failed.";
    static TovoCompetitorSessionControl& of(TovoSessionControl& owner) { return *owner.competitor; }
    static void prepare(TestDatabase& db)
    {
        // This prepare hides the one of CompetitionRows, so the competition has to be inserted by
        // an explicit call. After it come the persons 4300 to 4303, one for each of samples 0 to
        // 3; sample 4 would name a person that is not there.
        CompetitionRows::prepare(db);
        for (int i = 0; i < 4; ++i)
            TestData(db).add(PersonRow(4300 + i).number("AB0100" + decimal(i)).last("Skater " + decimal(i)));
    }
    static Record sample(int i)
    {
        Record r{};
        setText(r.cptPersonID, decimal(4300 + i));
        r.cptStartNumber = i + 1;
        r.cptClass = i;
        setText(r.cptDrawGroup, "A");
        // One transponder is given, 9100 for sample 0 and 9101 for sample 1. Further entries stay
        // empty from the zeroed record.
        setText(r.transponderIDs[0], decimal(9100 + i));
        r.cptTriggerCount = 1;
        setText(r.cptTeamSelection, "000000");
        return r;
    }
    static void destroy(TovoCompetitorSessionControl& c, TovoResultSet* set)
    {
        c.destroyCompetitorResultSet(set);
    }
};

template <> struct RecordControlTraits<TovoRitSessionControl> : CompetitionRows {
    using Record = RitDataRec;
    using ListSet = TovoRitListSet;
    static constexpr const char* name = "Heats";
    static constexpr const char* table = "tbllbcompritten";
    static constexpr const char* key = "crtID";
    static constexpr int tableId = TBL_COMPRITTEN;
    static constexpr int lineSize = TOVO_RIT_LINE_SIZE;
    // Slot 2 is the base's: heats are found by distance and competitor.
    static constexpr ForeignSetAnswers foreignSet = [] {
        ForeignSetAnswers a;
        a.indexOfHandle = BASE_INDEX;
        return a;
    }();
    // The competition's heats by ID.
    static constexpr int listMode = 3;
    // A refused set therefore still leaves an empty handle here. A test can tell this from the
    // default by filling the handle before the call.
    static constexpr bool handleEmptiedFirst = true;
    static constexpr const char* badCall =
        "Bad call: Request to destroy a CompTimesResultSet on a foreign object, ignored.";
    static constexpr const char* badStorage = "Bad storage, insertion of ritten data in database without succes.";
    static constexpr const char* badDuplicate = "Bad duplicate: Create rit record failed.";
    static TovoRitSessionControl& of(TovoSessionControl& owner) { return *owner.heats; }
    // The distance the samples are ridden on and their skaters.
    static void prepare(TestDatabase& db)
    {
        // The order follows the references: the competition first, then distance 4400 and the
        // competitors 4500 to 4503, which name it. sample uses the same numbers, so a change here
        // needs the same change there, and samples beyond 3 have no competitor.
        CompetitionRows::prepare(db);
        // The distance gets cdsETMode 1, the same number the samples carry in crtETMode.
        db.exec(std::string("INSERT INTO tbllbcompdistances (cdsID, cdsCompetitionID, cdsDistanceNumber, "
                            "cdsDistance, cdsETMode) VALUES (4400, ") + parent + ", 1, 500, 1)");
        for (int i = 0; i < 4; ++i)
            db.exec("INSERT INTO tbllbcompetitors (cptID, cptCompetitionID, cptStartNumber) VALUES (" +
                    decimal(4500 + i) + ", " + parent + ", " + decimal(i + 1) + ")");
    }
    static Record sample(int i)
    {
        Record r{};
        setText(r.crtDistanceID, "4400");
        setText(r.crtCompetitorID, decimal(4500 + i));
        // Two samples share a pair: 0 and 1 are pair 1 on tracks 0 and 1, and 2 and 3 are pair 2
        // on tracks 0 and 1. The whole-number division i / 2 does the grouping, and the remainder
        // gives the track.
        r.crtTrack = static_cast<signed char>(i % 2);
        r.crtPairNr = i / 2 + 1;
        r.crtFinalTime = 40000 + 10 * i;
        r.crtETMode = 1;
        r.crtTimeProfile = 1;
        setText(r.crtLaps, "!");
        // Has to be set by hand, because the zeroed record would hold 0, and rows are counted from
        // 0.
        r.rowIndex = -1;
        return r;
    }
    static void destroy(TovoRitSessionControl& c, TovoResultSet* set) { c.destroyRitResultSet(set); }
};

// ---- the shared verbs, in the form each control has ----

// The create of a new record: the form that gives the handle, else the one that reads the
// new row back into a set (whose key is the handle), else the plain one (no handle). True on
// failure.
template <class Control, class Record = typename RecordControlTraits<Control>::Record>
bool createRecord(Control& c, Record& record, std::string& handle, int& err)
{
    using Traits = RecordControlTraits<Control>;
    // The forms are tried from top to bottom and the first one that compiles is used. The other
    // branches are discarded without being instantiated, so they may contain calls this control
    // does not have. A control with several overloads ends up at the topmost matching form, and a
    // change of order can change which create is tested.
    if constexpr (requires(char* h) { c.createNewRecord(h, &record, 0, err); }) {
        char h[TOVO_HANDLE_SIZE] = {};
        bool failed = c.createNewRecord(h, &record, 0, err);
        // Copied whether or not the create failed. After a failure handle holds what the call left
        // in h, which is empty if it wrote nothing.
        handle = h;
        return failed;
    } else if constexpr (requires(char* h, char* p) { c.createNewRecord(h, &record, p, 0, err); }) {
        char h[TOVO_HANDLE_SIZE] = {};
        // The trait's parent is a constant, but the call is tried with a char* that is not const.
        // The local string provides a writable, zero-terminated copy that lives until the function
        // returns.
        std::string parent = Traits::parent;
        bool failed = c.createNewRecord(h, &record, parent.data(), 0, err);
        handle = h;
        return failed;
    } else if constexpr (requires(char* h, char* p) { c.createNewRecord(h, &record, p, 0, err, true); }) {
        // A time of the parent (the person), its index row rebuilt as the page stores it.
        char h[TOVO_HANDLE_SIZE] = {};
        std::string parent = Traits::parent;
        // If a control gave the last parameter a default value, the form above would match first
        // and the call would run with that default.
        bool failed = c.createNewRecord(h, &record, parent.data(), 0, err, true);
        handle = h;
        return failed;
    } else if constexpr (requires(TovoResultSet** s) { c.createNewRecord(s, &record, 0, err); }) {
        // Starts as null, so a create that makes no set is noticed below, and handle stays as the
        // caller passed it.
        TovoResultSet* set = nullptr;
        bool failed = c.createNewRecord(&set, &record, 0, err);
        // Exactly one row is expected. A create that succeeds with any other number of rows still
        // returns false and leaves handle alone, so success by itself does not prove that handle
        // was filled.
        if (!failed && set && set->getRowCount() == 1) handle = set->getFieldText(0, Traits::tableId);
        // Has to come after the key was read, because the field belongs to the set. It also runs
        // after a failed create, so a set that was already made is released.
        Traits::destroy(c, set);
        return failed;
    } else {
        // This form tells nothing about the key, and clearing handle keeps an older value from
        // being taken for the new row's.
        handle.clear();
        return c.createNewRecord(&record, 0, err);
    }
}

// The control takes its table over whole from the temporary database (duplicateFromTemp).
template <class Control>
constexpr bool takesOver = requires(Control& c, TovoClientSession* t, int& e) {
    // One of three calls has to compile: with a session, without one, or with a parent and a
    // session. Only the signatures are checked and nothing is run. An overload with other
    // arguments, such as a mode, does not count. Ask this before using takeOver, whose last branch
    // does not compile for a control without any of the three.
    c.duplicateFromTemp(t, e);
} || requires(Control& c, int& e) { c.duplicateFromTemp(e); } || requires(Control& c, char* p, TovoClientSession* t, int& e) {
    c.duplicateFromTemp(p, t, e);
};

template <class Control> bool takeOver(Control& c, TovoClientSession* tempSession, int& err)
{
    // The copy is needed only for the parent form, which wants a writable text. In the last branch
    // tempSession is not used, so the session a caller passes has no influence there.
    std::string parent = RecordControlTraits<Control>::parent;
    if constexpr (requires { c.duplicateFromTemp(tempSession, err); })
        return c.duplicateFromTemp(tempSession, err);
    else if constexpr (requires { c.duplicateFromTemp(parent.data(), tempSession, err); })
        return c.duplicateFromTemp(parent.data(), tempSession, err);   // the parent's rows
    else
        return c.duplicateFromTemp(err);   // on the session's own temporary database
}

// The control's table section (writeToFile), of the parent's rows where it has a parent.
template <class Control> bool writeTable(Control& c, void* file, int& err)
{
    // Read only in the second branch, for a control whose section is limited to a parent. file is
    // handed on as it is, so opening and closing it are up to the caller.
    std::string parent = RecordControlTraits<Control>::parent;
    if constexpr (requires { c.writeToFile(file, err); })
        return c.writeToFile(file, err);
    else
        return c.writeToFile(parent.data(), file, err);
}

// ---- typed helpers ----

// Stores the record through the control; the create must succeed. Gives the new handle.
template <class Control, class Record = typename RecordControlTraits<Control>::Record>
std::string create(Control& control, Record record)
{
    // record is a copy, so what the create changes in it does not reach the caller, who can
    // compare the original with the stored row.
    std::string handle;
    // Starts at -1, so a create that reports success without setting err fails the check for 0
    // below.
    int err = -1;
    EXPECT_FALSE(createRecord(control, record, handle, err)) << err;
    EXPECT_EQ(err, 0);
    // The expectations record a failure but do not stop the test, so the handle can be empty here.
    // It is also empty after a create of the plain form, which has no handle to give.
    return handle;
}

// The control's list of the mode (selections sel1 and sel2); the list must succeed.
template <class Control>
std::unique_ptr<TovoResultSet> list(Control& control, int mode, const std::string& sel1 = "",
                                    const std::string& sel2 = "")
{
    TovoResultSet* set = nullptr;
    // No row count is -1, so a getList that does not set count fails the comparison with the set
    // below.
    int count = -1, err = -1;
    // getList is given char pointers that are not const, so each selection is copied into a vector
    // of its own. The zero added to each makes it a C string, and for an empty selection it is the
    // only element, which gives the call an empty text and not a null pointer.
    std::vector<char> s1(sel1.begin(), sel1.end()), s2(sel2.begin(), sel2.end());
    s1.push_back(0);
    s2.push_back(0);
    EXPECT_FALSE(control.getList(&set, count, mode, err, s1.data(), s2.data())) << err;
    EXPECT_EQ(err, 0);
    EXPECT_NE(set, nullptr);
    // EXPECT_NE goes on after a failure, so the row count may be asked only behind this test.
    if (set) {
        EXPECT_EQ(count, set->getRowCount());
    }
    // From here the set belongs to the caller and is deleted together with the pointer. It can be
    // null after a failed call, which a test must check before it goes on to lines.
    return std::unique_ptr<TovoResultSet>(set);
}

// The display line of a row; the line must succeed.
template <class Control> std::string line(Control& control, TovoResultSet* set, int row, int format = 0)
{
    // The array ends with this function; the return value is a string copied from it up to the
    // first zero.
    char text[RecordControlTraits<Control>::lineSize];
    int err = -1;
    EXPECT_FALSE(control.getListInfo(set, text, row, format, err)) << err;
    return text;
}

// The display lines of every row.
template <class Control>
std::vector<std::string> lines(Control& control, TovoResultSet* set, int format = 0)
{
    // An empty set gives an empty vector, while a null set is not allowed, since its row count is
    // asked at once. A row whose line fails is reported by line, and the rows after it are still
    // read.
    std::vector<std::string> out;
    for (int row = 0; row < set->getRowCount(); ++row) out.push_back(line(control, set, row, format));
    return out;
}

// Every row of the table as the database holds it, columns joined by '|', in the order given.
inline std::vector<std::string> rows(TestDatabase& db, const std::string& table, const std::string& orderBy)
{
    // Both texts go into the statement unchanged, so table may carry its schema and orderBy may
    // name several columns. Rows that are equal in the order's columns can come back in any
    // sequence, so order by a unique key when comparing whole lists.
    return db.rows("SELECT * FROM " + table + " ORDER BY " + orderBy);
}

} // namespace tovotest
