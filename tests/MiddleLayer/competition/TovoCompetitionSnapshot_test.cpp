// The competition snapshot answers every read as the control's own read of one record does:
// one table of cases (found, none, several, a row that is gone, a competitor without a heat, a
// person or competitor of another competition, handles that name nothing) runs over the
// controls and over snapshots of the competition read whole and for one length, fresh for each
// case and kept over all of them, and each case must give the same answer on every path.
#include "HeatsTestSupport.h"

#include "competition/TovoCompetitionSnapshot.h"
#include "db/TovoRecordText.h"
#include "db/TovoSessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// What a read answers, as text: "ok" or "fails", the error code, then what it filled in.
std::string answer(bool failed, int err, const std::string& filled)
{
    // Status, code and data go into one string, so a single comparison covers all three. With
    // nothing filled in, the separating space is dropped too: answer(true, 1036, "") gives "fails
    // 1036", while answer(false, 1037, "12") gives "ok 1037 12". A read can succeed with a nonzero
    // code, so neither part may be derived from the other.
    return std::string(failed ? "fails " : "ok ") + std::to_string(err) + (filled.empty() ? "" : " " + filled);
}

// The text forms decide what counts as the same answer: a field that is not listed takes no part
// in the comparison, so a field that callers come to rely on has to be added here.
std::string text(const DistanceDataRec& d)
{
    return std::to_string(d.cdsDistanceNumber) + "/" + std::to_string(d.cdsDistance) + "/" + fieldText(d.cdsIcerinkID) +
           "/" + std::to_string(d.cdsETMode);
}

// The start number alone does not tell the competitors of this test apart: cDeleted and cTie both
// have 5, and ca and cOther both have 1. Their person IDs differ, so a mix-up shows.
std::string text(const CompetitorDataRec& c)
{
    return fieldText(c.cptPersonID) + "/" + std::to_string(c.cptStartNumber) + "/" + fieldText(c.cptGroupID);
}

// Serves the read of a person by handle as well as the joined read of competitor and person, so
// both are held to the same fields.
std::string text(const PersonDataRec& p)
{
    return fieldText(p.prsNatRefNr) + "/" + fieldText(p.prsFirstName) + "/" + std::to_string(p.prsGender) + "/" +
           std::to_string(p.prsDateOfBirth) + "/" + fieldText(p.prsNationalityID) + "/" + fieldText(p.prsTeamMembers);
}

// The timing mode belongs in the text because a read may replace a stored mode 4 by that of the
// heat's distance, which both forms have to do alike.
std::string text(const RitDataRec& r)
{
    return fieldText(r.crtDistanceID) + "/" + fieldText(r.crtCompetitorID) + "/" + std::to_string(r.crtPairNr) + "/" +
           std::to_string(r.crtTrack) + "/" + std::to_string(r.crtFinalTime) + "/" + std::to_string(r.crtETMode);
}

// Every field, so that a read that touches one it should leave shows.
std::string text(const SeasonTimeIndexedDataRec& s)
{
    return fieldText(s.sstID) + "/" + std::to_string(s.sstDate) + "/" + std::to_string(s.sstFinalTime) + "/" +
           std::to_string(s.sstTimeType) + "/" + std::to_string(s.sstTimeInfo) + "/" + fieldText(s.irkIcerinkCode) +
           "/" + fieldText(s.sstPersonID) + "/" + std::to_string(s.sstDistance) + "/" + fieldText(s.sstLaps);
}

// The one layout for both forms of personInfo: the control fills character arrays and the snapshot
// fills strings, and both arrive here as strings.
std::string info(const std::string& person, ENUM_GENDER gender, int age, const std::string& nationality)
{
    return person + "/" + std::to_string(gender) + "/" + std::to_string(age) + "/" + nationality;
}

// What a caller hands in to be filled: every field set, so that what a read leaves shows.
SeasonTimeIndexedDataRec handedIn()
{
    // Both forms must start from these same values, or fields that a read leaves alone would
    // differ for no reason. A record that nobody touched reads "old/11/11/1/1/ZZ/12/333/laps", so
    // a read that clears a field on failure is told apart from one that does not.
    SeasonTimeIndexedDataRec rec{};
    std::strcpy(rec.sstID, "old");
    rec.sstDate = rec.sstFinalTime = 11;
    rec.sstTimeType = rec.sstTimeInfo = 1;
    std::strcpy(rec.irkIcerinkCode, "ZZ");
    std::strcpy(rec.sstPersonID, "12");
    rec.sstDistance = 333;
    std::strcpy(rec.sstLaps, "laps");
    return rec;
}

// The reads the snapshot answers, each in the two forms: the control's and the snapshot's.
class Reads {
public:
    virtual ~Reads() = default;
    virtual std::string heatOnDistance(std::string distance, std::string competitor) = 0;
    virtual std::string byStartNumber(int startNumber) = 0;
    virtual std::string personInfo(std::string competitor) = 0;
    virtual std::string bestTime(std::string person, int length) = 0;
    // The group is a plain int and is cast to TIME_TYPE only at the call, so that the cases can
    // also ask for 7 and -1.
    virtual std::string indexedTime(std::string person, int length, int group) = 0;
    virtual std::string competitorAndPerson(std::string handle) = 0;

    // The record by handle; a heat's record is shown also when the read fails (as far as it
    // filled it).
    template <class Rec> std::string record(const std::string& handle)
    {
        // The record starts zeroed and the code at -1, so a read that never sets its code shows as
        // -1 instead of passing for 0.
        Rec rec{};
        int err = -1;
        // A template cannot be virtual, so the type of rec picks one of the four protected
        // overloads below, and that one dispatches to the control or the snapshot. A further kind
        // of record needs its own overload in both derived classes.
        bool failed = read(handle, rec, err);
        // What a failed read leaves in a distance, competitor or person record is not compared.
        // For a heat it is, so the snapshot must fill the same fields as the control before it
        // gives up, as with hGoneDistance.
        return answer(failed, err, failed && !std::is_same_v<Rec, RitDataRec> ? "" : text(rec));
    }

protected:
    virtual bool read(const std::string& handle, DistanceDataRec& rec, int& err) = 0;
    virtual bool read(const std::string& handle, CompetitorDataRec& rec, int& err) = 0;
    virtual bool read(const std::string& handle, PersonDataRec& rec, int& err) = 0;
    virtual bool read(const std::string& handle, RitDataRec& rec, int& err) = 0;
};

class ControlReads : public Reads {
public:
    // The control is only referred to and has to outlive this object. The competition is copied,
    // which also gives the writable buffer that byStartNumber passes on.
    ControlReads(TovoSessionControl& control, std::string competition)
        : c_(control), competition_(std::move(competition))
    {
    }
    std::string heatOnDistance(std::string distance, std::string competitor) override
    {
        // The buffer starts empty, so a read that fills in nothing gives just "fails 1036". The
        // parameters are taken by value because the control wants writable character pointers:
        // data() then points into a copy and not into the fixture's handles.
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = -1;
        bool failed = c_.heats->getHandleFromDistanceCompetitor(handle, distance.data(), competitor.data(), err);
        return answer(failed, err, handle);
    }
    std::string byStartNumber(int startNumber) override
    {
        char handle[TOVO_HANDLE_SIZE] = {}, number[8] = {};
        int err = -1;
        bool failed = c_.competitor->getHandleFromStartNo(handle, number, competition_.data(), startNumber, err);
        // The slash is there even when both parts are empty, so a failure that fills in nothing
        // reads "fails 1034 /". The expected text is compared as a beginning only, so it still
        // fits.
        return answer(failed, err, std::string(handle) + "/" + number);
    }
    std::string personInfo(std::string competitor) override
    {
        char person[TOVO_HANDLE_SIZE] = {}, nationality[TOVO_HANDLE_SIZE] = {};
        // Gender and age start at the same values here and in the snapshot's form. Where a read
        // leaves them alone both texts agree, and where only one form sets them the texts differ.
        ENUM_GENDER gender = GENDER_FEMALE;
        int age = -1, err = -1;
        bool failed = c_.competitor->getPersonInfo(person, &gender, &age, nationality, competitor.data(), err);
        return answer(failed, err, info(person, gender, age, nationality));
    }
    std::string bestTime(std::string person, int length) override
    {
        // Both records are handed in preset and both are shown, so a time written into the wrong
        // one of the two, or a record left half filled, changes the answer.
        SeasonTimeIndexedDataRec best = handedIn(), season = handedIn();
        int err = -1;
        bool failed = c_.seasonTimes->getBestTime(&best, &season, person.data(), length, err);
        return answer(failed, err, text(best) + " " + text(season));
    }
    std::string indexedTime(std::string person, int length, int group) override
    {
        SeasonTimeIndexedDataRec rec = handedIn();
        int err = -1;
        bool failed = c_.seasonTimes->getIndexedTime(&rec, person.data(), length, TIME_TYPE(group), err);
        return answer(failed, err, text(rec));
    }
    std::string competitorAndPerson(std::string handle) override
    {
        // Unlike the season times, these records start zeroed: a field that the read does not set
        // shows its zero value in both forms.
        PersonDataRec p{};
        CompetitorDataRec c{};
        int err = -1;
        // The person comes before the competitor in the call, whereas the text shows the
        // competitor first; the snapshot's form prints in that same order.
        bool failed = c_.competitor->getCptrAndPersRecord(&p, &c, handle.data(), err);
        return answer(failed, err, text(c) + " " + text(p));
    }

protected:
    // These overrides only choose the control that belongs to the record type; the call itself is
    // the same for all four and is made in of().
    bool read(const std::string& h, DistanceDataRec& r, int& e) override { return of(c_.distance, h, r, e); }
    bool read(const std::string& h, CompetitorDataRec& r, int& e) override { return of(c_.competitor, h, r, e); }
    bool read(const std::string& h, PersonDataRec& r, int& e) override { return of(c_.person, h, r, e); }
    bool read(const std::string& h, RitDataRec& r, int& e) override { return of(c_.heats, h, r, e); }

private:
    // Works for a control whose getRecordFromHandle accepts this record type. The handle is a copy
    // because the call needs a writable pointer, also for the empty handle, where data() still
    // points to a terminated string.
    template <class Control, class Rec> static bool of(Control* control, std::string handle, Rec& rec, int& err)
    {
        return control->getRecordFromHandle(&rec, handle.data(), 0, err);
    }

    TovoSessionControl& c_;
    std::string competition_;
};

// The snapshot's reads; a new snapshot for every read unless it is kept.
class SnapshotReads : public Reads {
public:
    // A length of 0 leaves the snapshot on the whole competition, and a positive one narrows it.
    // With kept set, one snapshot serves all reads of this object, so what an earlier case made it
    // load is there for the later ones.
    SnapshotReads(TovoSessionControl& control, std::string competition, int length, bool kept)
        : control_(control), competition_(std::move(competition)), length_(length), kept_(kept)
    {
    }
    std::string heatOnDistance(std::string distance, std::string competitor) override
    {
        // Starts as "?" where the control's buffer starts empty, so the snapshot has to overwrite
        // it even when it finds nothing: a handle left alone would give "fails 1036 ?" against the
        // control's "fails 1036".
        std::string handle = "?";
        int err = -1;
        bool failed = snapshot().heatOnDistance(distance.c_str(), competitor.c_str(), handle, err);
        return answer(failed, err, handle);
    }
    std::string byStartNumber(int startNumber) override
    {
        // Both strings have to be written on every outcome. For start number 99 the control's
        // empty buffers give "/", and an untouched pair here would give "?/?".
        std::string handle = "?", number = "?";
        int err = -1;
        bool failed = snapshot().competitorByStartNumber(startNumber, handle, number, err);
        return answer(failed, err, handle + "/" + number);
    }
    std::string personInfo(std::string competitor) override
    {
        // Person and nationality must be set or cleared by the read, but gender and age start as
        // in the control's form, so a read may leave those two alone where the control does.
        std::string person = "?", nationality = "?";
        ENUM_GENDER gender = GENDER_FEMALE;
        int age = -1, err = -1;
        bool failed = snapshot().personInfo(competitor.c_str(), person, gender, age, nationality, err);
        return answer(failed, err, info(person, gender, age, nationality));
    }
    std::string bestTime(std::string person, int length) override
    {
        // Preset exactly as for the control, so the snapshot has to leave alone the same fields,
        // on success and on failure.
        SeasonTimeIndexedDataRec best = handedIn(), season = handedIn();
        int err = -1;
        bool failed = snapshot().bestTime(&best, &season, person.c_str(), length, err);
        return answer(failed, err, text(best) + " " + text(season));
    }
    std::string indexedTime(std::string person, int length, int group) override
    {
        SeasonTimeIndexedDataRec rec = handedIn();
        int err = -1;
        bool failed = snapshot().indexedTime(&rec, person.c_str(), length, TIME_TYPE(group), err);
        return answer(failed, err, text(rec));
    }
    std::string competitorAndPerson(std::string handle) override
    {
        PersonDataRec p{};
        CompetitorDataRec c{};
        int err = -1;
        bool failed = snapshot().competitorAndPerson(handle.c_str(), &p, &c, err);
        return answer(failed, err, text(c) + " " + text(p));
    }

protected:
    bool read(const std::string& h, DistanceDataRec& r, int& e) override
    {
        // The reads by handle go through snapshot() as well, so they too get a new snapshot each
        // time unless it is kept.
        return snapshot().distance(h.c_str(), r, e);
    }
    bool read(const std::string& h, CompetitorDataRec& r, int& e) override
    {
        return snapshot().competitor(h.c_str(), r, e);
    }
    bool read(const std::string& h, PersonDataRec& r, int& e) override { return snapshot().person(h.c_str(), r, e); }
    bool read(const std::string& h, RitDataRec& r, int& e) override { return snapshot().heat(h.c_str(), r, e); }

private:
    // Every read gets its snapshot here. The reference is good only until the next call, which
    // replaces the object when it is not kept, so a read must call this once and not hold on to
    // the result.
    TovoCompetitionSnapshot& snapshot()
    {
        if (!held_ || !kept_) {
            held_ = std::make_unique<TovoCompetitionSnapshot>(&control_, competition_.c_str());
            // The length is set straight after construction and before any read, so a narrowed
            // snapshot never answers a case while it still covers the whole competition.
            if (length_ > 0) held_->focusOnLength(length_);
        }
        return *held_;
    }

    TovoSessionControl& control_;
    std::string competition_;
    int length_;
    bool kept_;
    // Declared after competition_, so it is destroyed first and the string whose pointer it was
    // given is still there at that time.
    std::unique_ptr<TovoCompetitionSnapshot> held_;
};

// One question with the answer it should get. Because ask takes the base class, the same function
// runs unchanged against the control and every snapshot, and the two cannot drift apart.
struct Case {
    std::string what;
    std::string expected;   // how the answer begins: "ok 0", "fails 1036", ... ("" any answer)
    std::function<std::string(Reads&)> ask;
};

class TovoCompetitionSnapshotTest : public heatstest::HeatsTest {
protected:
    void SetUp() override
    {
        HeatsTest::SetUp();
        // A second competition, whose rows test the edge of what a snapshot covers: its distance,
        // competitor and heats are asked for through snapshots of the first one.
        other = base.newCompetition("OT", comptest::day(2026, 10, 11), comptest::RINK_HEE);
        d500 = distance(1, 500);
        d1000 = distance(2, 1000);
        // The same length as d500 but without a heat. Asking for ca here must fail with 1036
        // although ca has a heat over 500 metres, so heats are matched by the distance's ID and
        // not by its length.
        d500b = distance(3, 500);
        // Has number 1 and 500 metres just like d500 and differs by its competition, so a lookup
        // by number or length would confuse the two.
        dOther = data.add(tovotest::DistanceRow(other).id(++nextId).number(1).metres(500).rink(comptest::RINK_HEE));

        int born = comptest::day(2000, 3, 4);
        pa = person("AB00001", "Ada", "A",
                    "prsGender = 1, prsNationalityID = 37, prsDateOfBirth = " + std::to_string(born));
        pb = person("AB00002", "Bea", "B", "prsGender = 0, prsDateOfBirth = " + std::to_string(born));
        pDeleted = person("AB00003", "Cor", "C", "prsDeleted = 1");
        // Created before the team, whose member list needs this ID. No competitor row names this
        // person, so the only link to the competition is through pTeam.
        pm = person("AB00005", "Mem", "M");
        // The list names one person who exists and one who does not, so working through the
        // members has to cope with an ID without a row.
        pTeam = person("AB00004", "Team", "T", "prsTeamMembers = '" + pm + ";" + gone + ";'");
        pn = person("AB00006", "Nel", "N");
        pOut = person("AB00007", "Out", "O");

        ca = competitor(1, pa);
        cb = competitor(2, pb);
        // The person ID is set but no row has it, which differs from cNoPerson below: personInfo
        // succeeds for this one and fails with code 0 for the other.
        cGonePerson = competitor(3, gone);
        cNoPerson = competitor(4);
        cDeleted = competitor(5, pDeleted);
        // Takes start number 5 a second time, so looking up 5 finds two competitors and fails with
        // 1035 instead of choosing one.
        cTie = data.add(tovotest::CompetitorRow(competition).id(++nextId).startNumber(5).person(pn));
        cTeam = competitor(6, pTeam);
        // Shares person pn with cTie, so one person stands behind two competitors, and neither of
        // them is given a heat.
        cNoHeat = competitor(7, pn);
        cOther = data.add(tovotest::CompetitorRow(other).id(++nextId).startNumber(1).person(pOut));

        hA = heat(d500, 1, 0, ca, 1, 40000);
        // With the next row, cb has two heats on d500. The lookup then still succeeds, but with
        // code 1037, unlike the start number that occurs twice, which fails.
        hB1 = heat(d500, 1, 1, cb);
        hB2 = heat(d500, 2, 0, cb);
        hA1000 = heat(d1000, 1, 0, ca, 1, 80000);
        // Puts a competitor of the other competition into a heat of this one, so its handle has to
        // be found on d500 although its own record belongs elsewhere.
        hForeign = heat(d500, 3, 0, cOther);
        // Timing mode 4 takes the distance's: the read of one whose distance is gone fails.
        hGoneDistance = data.add(
            tovotest::HeatRow(competition).id(++nextId).distance(gone).competitor(cDeleted).pair(1).etMode(4));
        hTeam = heat(d1000, 1, 1, cTeam);
        hOtherOwn = data.add(tovotest::HeatRow(other).id(++nextId).distance(dOther).competitor(cOther).pair(1));
        // The reverse of hForeign: our competitor ca in a heat of the other competition. Asking
        // for ca on dOther must find it, so a snapshot may not answer "none" merely because its
        // own heats lack the pair.
        hOtherOurs = data.add(tovotest::HeatRow(other).id(++nextId).distance(dOther).competitor(ca).pair(2));

        // One index row of a person and length (the table's key); pa has two lengths.
        db.exec("INSERT INTO tblseasontimes_index (stiPersonID, stiDistance, sti_PB, sti_PBtime, sti_PBdate, "
                "sti_PBtrack, sti_PBlaps, sti_overall, sti_overallTime, sti_overallEtmode) VALUES "
                "(" + pa + ", 500, '901', 39000, 3, 'HEE', '10.1', '902', 40000, 1), "
                "(" + pa + ", 1000, '903', 79000, 4, 'A', '', '', 0, 0), "
                "(" + pm + ", 1500, '904', 120000, 5, 'GR', '', '905', 121000, 2), "
                "(" + pOut + ", 500, '906', 41000, 6, 'HEE', '', '', 0, 0), "
                "(" + pn + ", 500, '907', 42000, 7, '', '', '', 0, 0)");
    }

    // Built only after SetUp, since the functions read the handles from the fixture when they are
    // called. They capture the fixture by pointer and so must not be used after the test has
    // ended.
    std::vector<Case> cases()
    {
        using R = Reads;
        std::vector<Case> table = {
            // The heat of a competitor on a distance: the first by ID, 1036 none, 1037 several.
            {"one heat", "ok 0", [&](R& r) { return r.heatOnDistance(d500, ca); }},
            {"two heats on the distance", "ok 1037", [&](R& r) { return r.heatOnDistance(d500, cb); }},
            {"a competitor without heat", "fails 1036", [&](R& r) { return r.heatOnDistance(d500, cNoHeat); }},
            {"heats on other distances only", "fails 1036", [&](R& r) { return r.heatOnDistance(d500b, ca); }},
            {"on another competition's distance", "ok 0", [&](R& r) { return r.heatOnDistance(dOther, ca); }},
            {"another competition's competitor here", "ok 0", [&](R& r) { return r.heatOnDistance(d500, cOther); }},
            {"another competition's competitor there", "ok 0",
             [&](R& r) { return r.heatOnDistance(dOther, cOther); }},
            {"on a distance that is gone", "ok 0", [&](R& r) { return r.heatOnDistance(gone, cDeleted); }},
            {"on a distance that is no record ID", "fails 1036", [&](R& r) { return r.heatOnDistance("x", ca); }},
            {"of no competitor", "fails 1036", [&](R& r) { return r.heatOnDistance(d500, ""); }},
            {"of a competitor that is not there", "fails 1036", [&](R& r) { return r.heatOnDistance(d500, gone); }},

            // The competitor by start number with its person's number: 1034 none, 1035 several.
            {"start number 1", "ok 0", [&](R& r) { return r.byStartNumber(1); }},
            {"start number of a person gone", "ok 0", [&](R& r) { return r.byStartNumber(3); }},
            {"start number without person", "ok 0", [&](R& r) { return r.byStartNumber(4); }},
            {"start number twice", "fails 1035", [&](R& r) { return r.byStartNumber(5); }},
            {"start number of a deleted person", "ok 0", [&](R& r) { return r.byStartNumber(6); }},
            {"start number nobody has", "fails 1034", [&](R& r) { return r.byStartNumber(99); }},
            {"start number 0", "fails 1034", [&](R& r) { return r.byStartNumber(0); }},

            // The competitor's person, gender, age and nationality: 1032 no competitor.
            {"info of a man", "ok 0", [&](R& r) { return r.personInfo(ca); }},
            {"info of a woman of nationality 0", "ok 0", [&](R& r) { return r.personInfo(cb); }},
            {"info of a person gone", "ok 0", [&](R& r) { return r.personInfo(cGonePerson); }},
            {"info without person", "fails 0", [&](R& r) { return r.personInfo(cNoPerson); }},
            {"info of a deleted person", "ok 0", [&](R& r) { return r.personInfo(cDeleted); }},
            {"info of another competition's", "ok 0", [&](R& r) { return r.personInfo(cOther); }},
            {"info of no competitor", "fails 1032", [&](R& r) { return r.personInfo(gone); }},
            {"info of an empty handle", "fails 1032", [&](R& r) { return r.personInfo(""); }},

            // The index row of a person and length: 1044 none, 1043 several (any length).
            {"best times", "ok 0", [&](R& r) { return r.bestTime(pa, 500); }},
            {"best times of another length", "ok 0", [&](R& r) { return r.bestTime(pa, 1000); }},
            {"best times of a length without row", "fails 1044", [&](R& r) { return r.bestTime(pa, 1500); }},
            {"best times of any length, two rows", "fails 1043", [&](R& r) { return r.bestTime(pa, 0); }},
            {"best times of any length, one row", "ok 0", [&](R& r) { return r.bestTime(pn, 0); }},
            {"best times of a team member", "ok 0", [&](R& r) { return r.bestTime(pm, 1500); }},
            {"best times of no competitor's person", "ok 0", [&](R& r) { return r.bestTime(pOut, 500); }},
            {"best times of a person gone", "fails 1044", [&](R& r) { return r.bestTime(gone, 500); }},
            {"best times of no person", "fails 1044", [&](R& r) { return r.bestTime("", 500); }},
            {"indexed personal best", "ok 0", [&](R& r) { return r.indexedTime(pa, 500, TIME_PB); }},
            {"indexed season best", "ok 0", [&](R& r) { return r.indexedTime(pa, 500, TIME_OVERALL); }},
            {"indexed empty group", "ok 0", [&](R& r) { return r.indexedTime(pa, 1000, TIME_OVERALL); }},
            {"indexed group 7", "ok 0", [&](R& r) { return r.indexedTime(pa, 500, 7); }},
            {"indexed group -1", "ok 0", [&](R& r) { return r.indexedTime(pa, 500, -1); }},
            {"indexed without row", "fails 1044", [&](R& r) { return r.indexedTime(pb, 500, TIME_PB); }},
            {"indexed of any length", "fails 1043", [&](R& r) { return r.indexedTime(pa, 0, TIME_PB); }},
            {"indexed of another's person", "ok 0", [&](R& r) { return r.indexedTime(pOut, 500, TIME_PB); }},

            {"competitor and person", "ok 0", [&](R& r) { return r.competitorAndPerson(ca); }},
            // A competitor or person that is not there reads as a placeholder.
            {"competitor and person gone", "ok 1005", [&](R& r) { return r.competitorAndPerson(cGonePerson); }},
            {"competitor without person", "ok 0", [&](R& r) { return r.competitorAndPerson(cNoPerson); }},
            {"competitor gone and person", "ok 1032", [&](R& r) { return r.competitorAndPerson(gone); }},
        };
        // Every handle of the world, and some that name nothing, read as each kind of record
        // (the snapshot holds some of each, of the competition and of its competitors, and asks
        // the control for the others).
        const std::vector<std::string> handles = {d500, dOther, ca, cNoPerson, cDeleted, cOther, pa, pDeleted, pm,
                                                  pOut, hA, hB2, hGoneDistance, hOtherOwn, hOtherOurs, gone, "", "x"};
        // 18 handles read as 4 kinds of record give 72 more cases, many of them with a handle of
        // the wrong kind, such as a competitor's read as a distance.
        for (const std::string& h : handles) {
            // The handle is captured by value because the list it comes from is gone once cases()
            // returns. The expected beginning is empty, so the control's answer is taken as it is
            // and only the agreement of the snapshots is tested.
            table.push_back({"distance " + h, "", [=](R& r) { return r.record<DistanceDataRec>(h); }});
            table.push_back({"competitor " + h, "", [=](R& r) { return r.record<CompetitorDataRec>(h); }});
            table.push_back({"person " + h, "", [=](R& r) { return r.record<PersonDataRec>(h); }});
            table.push_back({"heat " + h, "", [=](R& r) { return r.record<RitDataRec>(h); }});
        }
        return table;
    }

    std::string other, d500, d1000, d500b, dOther;
    std::string gone = "88888";   // a record ID no row has
    std::string pa, pb, pDeleted, pm, pTeam, pn, pOut;
    std::string ca, cb, cGonePerson, cNoPerson, cDeleted, cTie, cTeam, cNoHeat, cOther;
    std::string hA, hB1, hB2, hA1000, hForeign, hGoneDistance, hTeam, hOtherOwn, hOtherOurs;
};

TEST_F(TovoCompetitionSnapshotTest, EveryReadAnswersAsTheControlsOwnRead)
{
    ControlReads controls(control, competition);
    std::vector<Case> table = cases();
    std::vector<std::string> expected;
    for (const Case& c : table) {
        // The control answers first, and its full text becomes the measure for each snapshot
        // below, at the same index as the case.
        expected.push_back(c.ask(controls));
        // Compares just the beginning: for "fails 1036" the first 10 characters. This makes sure
        // that the case hits the situation it is named for; otherwise a control and a snapshot
        // that are wrong in the same way would still agree.
        EXPECT_EQ(expected.back().substr(0, c.expected.size()), c.expected) << c.what << ": " << expected.back();
    }
    // The whole competition and one length of it; kept, every case is asked twice, the second
    // time from what the snapshot holds.
    for (int length : {0, 500, 1000})
        for (bool kept : {false, true}) {
            // One object for each of the six pairs of length and kept. A snapshot narrowed to 500
            // is asked the cases over 1000 and 1500 metres too, so narrowing may change what is
            // loaded but never an answer.
            SnapshotReads snapshot(control, competition, length, kept);
            // Without keeping, a second round would only repeat the first, as each read starts
            // anew. Over the three lengths the table is therefore run 3 x (1 + 2) = 9 times.
            for (int round = 0; round < (kept ? 2 : 1); ++round)
                for (size_t i = 0; i < table.size(); ++i)
                    EXPECT_EQ(table[i].ask(snapshot), expected[i])
                        << table[i].what << " (length " << length << (kept ? ", kept" : "") << ")";
        }
}

} // namespace
