/*
 * Plays a federation's season on real installations, a central office and its rinks, and keeps its
 * own books of what each should hold. The constructor fills the central office, writes a full file
 * and has every rink take it. Each later step acts on an installation and then enters the result
 * in the books, stamped from the shared counter step_, whose order tells what a file can hold and
 * what a rink lost when it was made anew. reconcile() sets the databases against the books and
 * returns the differences as findings, so a step done on a node without its method here would show
 * up as a difference.
 */
#include "support/FederationSeason.h"

#include "MiddleLayer/files/ExchangeTestSupport.h"
#include "competition/TovoCompetitionSessionControl.h"
#include "files/TovoImportStateMachine.h"
#include "files/TovoPersonImport.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <iterator>

namespace tovotest {

namespace {

using Rows = FederationSeason::Rows;

// Takes its argument by value, so the caller's rows keep their order.
Rows sorted(Rows rows)
{
    std::sort(rows.begin(), rows.end());
    return rows;
}

// What a holds beyond b, as multisets.
Rows beyond(const Rows& a, const Rows& b)
{
    // set_difference needs both sides sorted and counts repeats: {x, x} beyond {x} leaves {x}, so
    // a row that is there twice does not go unnoticed.
    Rows sa = sorted(a), sb = sorted(b), out;
    std::set_difference(sa.begin(), sa.end(), sb.begin(), sb.end(), std::back_inserter(out));
    return out;
}

std::string lower(std::string text)
{
    // tolower() is undefined for a negative char, hence the cast.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The reference number of two letters and a number.
std::string referenceNumber(const std::string& letters, int n)
{
    char digits[16];
    // The remainder keeps the number within five digits: letters "AB" and 7 give "AB00007".
    std::snprintf(digits, sizeof digits, "%05d", n % 100000);
    return letters.substr(0, 2) + digits;
}

std::vector<std::string> split(const std::string& text, char by)
{
    // Empty parts are kept, so "a//b" gives three parts and an empty text gives one empty part.
    // Callers rely on the number of parts.
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t next; (next = text.find(by, at)) != std::string::npos; at = next + 1) out.push_back(text.substr(at, next - at));
    out.push_back(text.substr(at));
    return out;
}

// A line of the import log that tells of an error or of rows refused.
bool refusalLine(const std::string& line)
{
    // The marks must be in lower case, as the line is lowered before the search. They match
    // anywhere in it, so "error" also finds "errors".
    static const char* const MARKS[] = {"not taken over", "cannot", "error", "refused", "abort", "wrong",
                                        "unregistred", "incorrect", "unexpected"};
    const std::string text = lower(line);
    for (const char* mark : MARKS)
        if (text.find(mark) != std::string::npos) return true;
    return false;
}

// A season time as content: its competition (or "hand" for one entered by hand), person and
// time.
const char* const TIME_ROW = "CONCAT(IF(sstCompetitionID IN ('', '0'), 'hand', sstCompetitionID), '/', sstPersonID, "
                             "'/', sstFinalTime)";

Rows liveTimes(FederationInstallation& node)
{
    // The query sets no order, so the rows are sorted here.
    return sorted(node.db.rows(std::string("SELECT ") + TIME_ROW + " FROM tblseasontimes WHERE sstDeleted = 0"));
}

Rows regularPersons(FederationInstallation& node)
{
    // Numbers compare as text: "AB00007" comes before 'ZZ' and is a regular one, while those from
    // 'ZZ' on are provisional. CONCAT_WS skips a null field, where CONCAT would turn the whole row
    // into null.
    return node.db.rows("SELECT CONCAT_WS('/', prsID, prsNatRefNr, prsFirstName, prsLastName, prsDateOfBirth, "
                        "prsIceRinkID) FROM tblpersons WHERE prsDeleted = 0 AND prsNatRefNr < 'ZZ' ORDER BY prsID");
}

Rows activeProvisional(FederationInstallation& node)
{
    return sorted(node.db.rows("SELECT prsID FROM tblpersons WHERE prsDeleted = 0 AND prsNatRefNr >= 'ZZ'"));
}

Rows records(FederationInstallation& node)
{
    return node.db.rows("SELECT CONCAT_WS('/', recID, recDistance, recRecordType, recFinalTime, recRecordHolder) "
                        "FROM tblallrecordtimes ORDER BY recID");
}

} // namespace

std::ostream& operator<<(std::ostream& out, const FederationFinding& finding)
{
    return out << finding.node << ": " << finding.check << ": " << finding.found;
}

// ---------------------------------------------------------------------------------------
// The federation installed

FederationSeason::FederationSeason(const std::string& tag, const std::vector<FederationRinkSpec>& rinks,
                                   const Options& options)
{
    central_ = std::make_unique<FederationInstallation>(
        tag + "central", root_.path(),
        std::vector<std::string>{"--role", "central", "--node", "1", "--season", std::to_string(SEASON), "--country", "NED"});
    for (size_t i = 0; i < rinks.size(); ++i) {
        Rink r;
        r.spec = rinks[i];
        r.id = std::to_string(rinks[i].id);
        r.withCountry = !options.withoutCountry.count(int(i));
        // The rink goes into rinks_ before its installation is made, because installArgs() looks
        // it up there by index.
        rinks_.push_back(std::move(r));
        rinks_.back().node = std::make_unique<FederationInstallation>(tag + lower(rinks[i].code), root_.path(), installArgs(i));
    }
    // The order matters: the master data needs the list of rinks, the member file needs the club,
    // areas and rinks, and the full file must come last, as the rinks get all of it from there.
    masterData();
    memberFile(options);
    size_t full = writeCentralFile(-1, file("full.tovo"), DATAEXPORT_FULL);
    for (size_t i = 0; i < rinks_.size(); ++i) {
        Rink& r = rinks_[i];
        import(*r.node, r.spec.code, centralFiles_[full].path, 0);
        // From here on the full file's snapshot is what the rink is expected to hold.
        r.seen = int(full);
        // The rink's own rink arrived with the central office's file.
        r.node->install({"--rink", r.spec.code});
        EXPECT_EQ(std::string((*r.node)->getDB()->ownIcerinkID), r.id);
    }
}

std::vector<std::string> FederationSeason::installArgs(size_t rink) const
{
    // Serves the first installation and remakeRink() alike, so a rink made anew comes up in the
    // season it had reached, not in the one it began with.
    const Rink& r = rinks_.at(rink);
    std::vector<std::string> args = {"--role", "icerink", "--node", std::to_string(r.spec.node), "--season",
                                     std::to_string(r.season)};
    if (r.withCountry) args.insert(args.end(), {"--country", "NED"});
    return args;
}

// The central office's master data (its country entered on the country page), the rinks'
// nodes and a national record.
void FederationSeason::masterData()
{
    CountryDataRec country{};
    std::strcpy(country.cntCountryCode, "NED");
    std::strcpy(country.cntName1, "Nederland");
    char handle[TOVO_HANDLE_SIZE] = {};
    int err = -1;
    EXPECT_FALSE((*central_)->country->createNewRecord(handle, &country, 0, err)) << err;
    // The handle that comes back is the country's id in the database; the rink rows below refer to
    // it.
    ned_ = handle;
    EXPECT_NE(ned_, "37");
    TestDatabase& db = central_->db;
    // Areas 11 and 12 carry the numbers 3 and 5. memberLine() writes these numbers by the same
    // even and odd rule as the rinks below, so the two places must change together.
    db.exec("INSERT INTO tblareas (areID, areAreaCode, areAreaNr, areAreaName) VALUES (11, 'FR', 3, 'Friesland'), "
            "(12, 'ZH', 5, 'Zuid-Holland')");
    TestData data(db);
    // Number 101 is the club that every line of the member file names.
    data.add(ClubRow(31).number(101).code("IJV"));
    std::vector<TableRow> rinkRows;
    for (size_t i = 0; i < rinks_.size(); ++i)
        rinkRows.push_back(RinkRow(rinks_[i].spec.id).code(rinks_[i].spec.code).name(rinks_[i].spec.name).country(Sql(ned_)).area(i % 2 ? 12 : 11));
    data.add(rinkRows);
    // For each gender the ages 0 to 18 and 19 to 200 meet without a gap, so no skater falls
    // between two categories.
    db.exec("INSERT INTO tbllbcategories (lbcID, lbcCategoryCode, lbcGender, lbcAgeFrom, lbcAgeTill) VALUES "
            "(41, 'JF', 0, 0, 18), (42, 'SF', 0, 19, 200), (43, 'JM', 1, 0, 18), (44, 'SM', 1, 19, 200)");
    // Holds 1000, the distance that handTime() enters.
    db.exec("INSERT INTO tblvaliddistances (vdsDistance) VALUES (500), (1000), (1500)");
    for (const Rink& r : rinks_) {
        const std::string node = std::to_string(r.spec.node);
        // Each rink's range of provisional numbers comes from its spec. The ranges should not
        // overlap, since numbers() reports a provisional number that two persons hold anywhere in
        // the federation.
        db.exec("INSERT INTO tblnodes (nodIcerinkID, nodSeason, nodNr, nodMaxGeneration, nodZZmin, nodZZmax) VALUES (" +
                r.id + ", " + std::to_string(SEASON) + ", " + node + ", 0, " + std::to_string(r.spec.zzMin) + ", " +
                std::to_string(r.spec.zzMax) + ")");
        db.exec("INSERT INTO tblregisterednodes (rgnSeason, rgnNodeNr, rgnIcerinkID) VALUES (" + std::to_string(SEASON) +
                ", " + node + ", " + r.id + ")");
    }
    // Reaches the rinks through the central files; rinkContent() compares the records by content.
    db.exec("INSERT INTO tblallrecordtimes (recID, recDistance, recRecordType, recRecordCode, recFinalTime, "
            "recRecordHolder) VALUES (7001, 500, 1, 'NR', 34000, 'National Holder')");
}

std::string FederationSeason::memberLine(size_t rink, int i, const std::string& number, size_t home,
                                         int seasonCode) const
{
    // The name comes from rink and i, but area, number and ice rink come from home. A double
    // therefore has the name and birth date of the member it doubles, with another rink and
    // number, and a "D" behind its licence number.
    const std::string& code = rinks_[rink].spec.code;
    const std::string n = std::to_string(i);
    char birth[16];
    // The day is always 15; year and month follow from i. For i = 13 that is 1990 + 3 and month 1
    // + 12 % 12 = 1, so 19930115.
    std::snprintf(birth, sizeof birth, "%04d%02d15", 1990 + i % 10, 1 + (i - 1) % 12);
    // The fields stand in the order of MEMBER_HEADER, 21 of them; empty ones keep their comma.
    return "L" + code + n + (home == rink ? "" : "D") + ",101,,Rijder" + code + n + ",Lid" + n + ",Baan " + n +
           ",x,1234AB,Stad,,,," + birth + "," + (i % 2 ? "M" : "F") + "," + (home % 2 ? "5" : "3") + "," + number +
           "," + rinks_[home].spec.code + ",NED,NED," + std::to_string(seasonCode) + ",xA\r\n";
}

static const char* const MEMBER_HEADER = "LICENCENR,CLUBNR,PREFIX,LASTNAME,FIRSTNAME,ADDRESS,vNVT,ZIPCODE,CITY,TELEPHONE,"
                                         "MOBILEPHONE,EMAIL,DATEOFBIRTH,GENDER,AREANR,NATREFNR,ICERINK,COUNTRY,"
                                         "NATIONALITY,SEASONCODE,OORMERK\r\n";

// The members of each rink from the member administration's file, and the doubles it holds.
void FederationSeason::memberFile(const Options& options)
{
    // In an ordinary line rink and home are the same; a line where they differ is a double, and
    // the loops below tell them apart by that alone.
    struct Line {
        size_t rink, home;
        int i;
        std::string number;
    };
    std::vector<Line> lines;
    for (size_t r = 0; r < rinks_.size(); ++r)
        for (int i = 1; i <= options.members; ++i) {
            lines.push_back({r, r, i, referenceNumber(rinks_[r].spec.letters, i)});
        }
    for (const auto& [r, m] : options.doubles) {
        // A double lives at the next rink, the last rink's at the first. Member m counts from
        // zero, so m + 1 is the i of the original. Its number starts at 900: m = 0 gives 00900
        // behind the home rink's letters, which stays clear of ordinary members while there are
        // fewer than 900 a rink. It takes at least two rinks, as with one the home would be the
        // rink itself.
        size_t home = (size_t(r) + 1) % rinks_.size();
        lines.push_back({size_t(r), home, m + 1, referenceNumber(rinks_[home].spec.letters, 900 + m)});
    }
    std::string text = MEMBER_HEADER;
    for (const Line& l : lines) text += memberLine(l.rink, l.i, l.number, l.home, SEASON - 1900);
    // The import has to come first: the central office gives out the person ids that the loop
    // below looks up by number.
    importMembers(text, int(lines.size()));
    for (const Line& l : lines) {
        std::string id = central_->db.scalar("SELECT prsID FROM tblpersons WHERE prsNatRefNr = '" + l.number + "'");
        // A double counts as a member of its home rink, behind the ordinary ones.
        rinks_[l.home].members.push_back(id);
        seasonCodes_[id] = SEASON - 1900;
        memberLines_[id] = {l.rink, l.home, l.i, l.number};
        labels_[id] = l.home == l.rink ? rinks_[l.rink].spec.code + " member " + std::to_string(l.i)
                                       : "double of " + rinks_[l.rink].spec.code + " member " + std::to_string(l.i);
        // The key is the rink and the member counted from zero, as doubleOf() asks for it; i - 1
        // undoes the m + 1 above.
        if (l.home != l.rink) doubles_[std::to_string(l.rink) + "/" + std::to_string(l.i - 1)] = id;
    }
}

void FederationSeason::importMembers(const std::string& text, int expected)
{
    // One file name a season: a second import in the same season overwrites the first file.
    std::string path = file("members" + std::to_string(centralSeason_) + ".csv");
    writeFile(path, text);
    int err = -1;
    ImportPersonsHandle* h = (*central_)->admin->ImportPersons_INIT(path.data(), err);
    // Leaves the function at once, as the loop below would go through a null handle.
    ASSERT_NE(h, nullptr) << err;
    // Every line but the header comes in.
    while ((*central_)->admin->ImportPersons_RUN(h))
        if (h->message[0] && h->lineNr > 1) ADD_FAILURE() << h->message;
    // A first import adds persons and a renewal updates them, so the sum is what has to match the
    // lines written. The counts are read before ImportPersons_DONE() takes the handle.
    EXPECT_EQ(h->added + h->updated, expected);
    EXPECT_EQ(h->invalid, 0);
    EXPECT_EQ(h->headers, 1);
    EXPECT_FALSE((*central_)->admin->ImportPersons_DONE(h, err)) << err;
}

std::string FederationSeason::doubleOf(size_t rink, size_t member) const
{
    // Throws std::out_of_range for a member whose double was not asked for in the options.
    return doubles_.at(std::to_string(rink) + "/" + std::to_string(member));
}

// ---------------------------------------------------------------------------------------
// The season's steps

std::string FederationSeason::newSkater(size_t rink, const std::string& first)
{
    Rink& r = rinks_.at(rink);
    std::string person = exchangetest::provisionalSkater(**r.node, first.c_str());
    // rinkContent() expects the persons in this set to be active at the rink until a merge reaches
    // it.
    r.provisional.insert(person);
    labels_[person] = r.spec.code + " " + first;
    return person;
}

size_t FederationSeason::competition(size_t rink, const std::string& code, const std::vector<std::string>& skaters,
                                     int day)
{
    Rink& r = rinks_.at(rink);
    Competition c;
    c.rink = rink;
    c.code = code;
    c.season = r.season;
    std::vector<int> times;
    for (size_t i = 0; i < skaters.size(); ++i) {
        // The last skater gets 0, no time, so each competition also has a race that must not turn
        // into a season time. With one competition made before and three skaters the times are
        // 39000, 39037 and 0.
        int time = i + 1 == skaters.size() ? 0 : 38000 + int(competitions_.size()) * 1000 + int(i) * 37;
        times.push_back(time);
        c.races.push_back({skaters[i], time});
    }
    c.handle = exchangetest::competition(**r.node, r.node->db, code.c_str(), skaters, times, day, r.id.c_str());
    int err = -1;
    // Closed at the rink, a competition is expected in state 1 there; it goes to 2 once a central
    // file brings back the log of it.
    EXPECT_FALSE((*r.node)->competition->closeCompetition(c.handle.data(), nullptr, err)) << code << " " << err;
    // Compared later with the rink's installed step, which tells whether the competition outlived
    // a loss of the database.
    c.step = ++step_;
    competitions_.push_back(c);
    return competitions_.size() - 1;
}

int FederationSeason::handTime(size_t rink, const std::string& person, int day)
{
    Rink& r = rinks_.at(rink);
    HandTime h;
    h.rink = rink;
    h.person = person;
    // Different for each call, first 76013, then 76026: a row by hand carries no competition, so
    // person and time alone tell it from others.
    h.time = 76000 + ++handTimeCount_ * 13;
    SeasonTimeDataRec rec{};
    copyField(rec.sstPersonID, person.c_str());
    copyField(rec.sstIcerinkID, r.id.c_str());
    rec.sstDate = day;
    rec.sstDistance = 1000;
    rec.sstFinalTime = h.time;
    char handle[TOVO_HANDLE_SIZE] = {};
    int err = -1;
    // A copy, as the call takes a pointer to writable characters.
    std::string owner = person;
    EXPECT_FALSE((*r.node)->seasonTimes->createNewRecord(handle, &rec, owner.data(), 0, err, true)) << err;
    h.step = ++step_;
    handTimes_.push_back(h);
    return h.time;
}

size_t FederationSeason::rinkFile(size_t rink)
{
    Rink& r = rinks_.at(rink);
    RinkFile f;
    f.rink = rink;
    f.season = r.season;
    // The running number in the name keeps earlier files, so a test can take them late or twice.
    f.path = exchangetest::exportFile(**r.node, file(r.spec.code + "-" + std::to_string(rinkFiles_.size()) + ".tovo"),
                                      DATAEXPORT_DELTA);
    // What the rink holds unsent: its competitions still scheduled (of its season and the one
    // before) and its times by hand that no central file it took holds yet.
    const Snapshot* seen = seenBy(r);
    for (size_t c = 0; c < competitions_.size(); ++c) {
        const Competition& comp = competitions_[c];
        // Step numbers up to installed belong to the database the rink lost. A competition goes
        // into each new file until the log of it has come back, so the central office may get the
        // same one several times.
        if (comp.rink == rink && comp.step > r.installed && comp.season >= r.season - 1 && !r.closed.count(c))
            f.competitions.push_back(c);
    }
    // Unlike a competition, a time by hand stops being sent when the newest central file taken
    // holds it.
    for (size_t h = 0; h < handTimes_.size(); ++h)
        if (handTimes_[h].rink == rink && handTimes_[h].step > r.installed && !(seen && seen->handTimes.count(h)))
            f.handTimes.push_back(h);
    ++step_;
    rinkFiles_.push_back(f);
    return rinkFiles_.size() - 1;
}

size_t FederationSeason::centralFile(size_t rink)
{
    const Rink& r = rinks_.at(rink);
    return writeCentralFile(int(rink), file("to" + r.spec.code + "-" + std::to_string(centralFiles_.size()) + ".tovo"),
                            DATAEXPORT_DELTA);
}

size_t FederationSeason::fullFile(size_t rink)
{
    const Rink& r = rinks_.at(rink);
    return writeCentralFile(int(rink), file("full" + r.spec.code + "-" + std::to_string(centralFiles_.size()) + ".tovo"),
                            DATAEXPORT_FULL);
}

size_t FederationSeason::writeCentralFile(int rink, const std::string& path, int content)
{
    CentralFile f;
    f.rink = rink;
    f.season = centralSeason_;
    // Only a delta names its target rink to the export. A full file made for one rink still keeps
    // that rink in f.rink, where takeAtRink() finds it.
    const char* target = rink >= 0 && content == DATAEXPORT_DELTA ? rinks_.at(size_t(rink)).id.c_str() : nullptr;
    f.path = exchangetest::exportFile(**central_, path, DATAEXPORT_CONTENT(content), target);
    // The snapshot stands for what the file holds, so nothing may change the central office
    // between the export and this line.
    f.snapshot = snapshot();
    // Higher than the step of everything before it: a merge with a lower step is known to this
    // file, one with a higher step is not.
    f.step = ++step_;
    centralFiles_.push_back(f);
    return centralFiles_.size() - 1;
}

FederationSeason::Snapshot FederationSeason::snapshot()
{
    Snapshot s;
    // Persons, times and records are read from the database itself; the sets below come from the
    // books.
    s.persons = regularPersons(*central_);
    s.times = liveTimes(*central_);
    s.records = records(*central_);
    for (size_t c = 0; c < competitions_.size(); ++c)
        if (competitions_[c].atCentral) s.competitions.insert(c);
    for (size_t h = 0; h < handTimes_.size(); ++h)
        if (handTimes_[h].atCentral) s.handTimes.insert(h);
    // Narrower than the competitions above: after a change of season, one that was logged in the
    // season before is left out until the central office takes it again.
    for (size_t c = 0; c < competitions_.size(); ++c)
        if (competitions_[c].atCentral && competitions_[c].logged == centralSeason_) s.logged.insert(c);
    return s;
}

int FederationSeason::takeAtCentral(size_t index)
{
    const RinkFile& f = rinkFiles_.at(index);
    const bool sameSeason = f.season == centralSeason_;
    // A file of another season should be refused as a whole, and then the books stay as they are.
    int err = import(*central_, "central", f.path, sameSeason ? 0 : TOVO_IMPORT_ERR_SOURCE);
    if (sameSeason) {
        // A competition the central office has already is logged again in its season.
        for (size_t c : f.competitions) {
            competitions_[c].atCentral = true;
            competitions_[c].logged = centralSeason_;
        }
        // A time by hand has no log, so holding it is all there is to note.
        for (size_t h : f.handTimes) handTimes_[h].atCentral = true;
    }
    return err;
}

int FederationSeason::takeAtRink(size_t index)
{
    const CentralFile& f = centralFiles_.at(index);
    // The file's own rink takes it. The first full file has rink -1, which at() answers with an
    // exception.
    Rink& r = rinks_.at(size_t(f.rink));
    const bool sameSeason = f.season == r.season;
    const bool older = r.seen >= 0 && centralFiles_[size_t(r.seen)].step > f.step;
    int err = import(*r.node, r.spec.code, f.path, sameSeason ? 0 : TOVO_IMPORT_ERR_SOURCE);
    // An older file does not replace the newer one as the measure of what the rink holds. After
    // files 3 and 2, in that order, seen stays at 3.
    if (sameSeason && !older) r.seen = int(index);
    // The logged competitions add up over the files, also from an older one, since a closed
    // competition does not open again.
    if (sameSeason) r.closed.insert(f.snapshot.logged.begin(), f.snapshot.logged.end());
    return err;
}

std::string FederationSeason::importLog() const
{
    // One log under the common root serves all nodes, which is why import() looks only at the part
    // that was added.
    return readFile(root_.path() + "/logs/import_logging.txt");
}

// The import of a file at the node; what it found amiss waits for the next reconciliation:
// an error other than the expected one, and a line of its import log that tells of an error or
// of rows refused in a file that should lose nothing. A file older than one the node took is
// no exception: it is passed over as everything it holds has come already.
int FederationSeason::import(FederationInstallation& node, const std::string& nodeName, const std::string& path,
                             int expected)
{
    // The log may only grow during the import: if it became shorter, substr() below would throw.
    const size_t before = importLog().size();
    std::string name = path;
    int err = -1;
    // The return value is dropped on purpose, as err is what gets compared.
    static_cast<void>(node->admin->importSyncData(name.data(), err, nullptr));
    const std::string text = importLog().substr(before);
    // Without a slash rfind() gives npos, and npos + 1 is 0, so the whole name is used.
    const std::string fileName = path.substr(path.rfind('/') + 1);
    if (err != expected)
        pending_.push_back({nodeName, "import",
                            fileName + " answered " + std::to_string(err) + ", expected " + std::to_string(expected) +
                                (expected ? " (a file of the other season)" : "")});
    // A file that had to be refused rightly leaves such lines in the log, so they are not looked
    // at.
    if (expected != 0) return err;
    std::string refused;
    for (const std::string& line : split(text, '\n'))
        if (refusalLine(line)) refused += (refused.empty() ? "" : " | ") + line;
    if (!refused.empty()) pending_.push_back({nodeName, "import log", fileName + ": " + refused});
    return err;
}

void FederationSeason::merge(const std::string& kept, const std::string& merged)
{
    int err = -1;
    std::string k = kept, m = merged;
    EXPECT_FALSE((*central_)->person->mergePerson(k.data(), m.data(), err)) << err;
    // Entered as merged, kept, step, the other way round from the arguments. The step decides
    // through learned() which central files carry the merge.
    merges_.push_back({merged, kept, ++step_});
}

std::string FederationSeason::centralSeason(int season)
{
    std::string out = central_->install({"--season", std::to_string(season)});
    // Set after the step has run: from now on takeAtCentral() expects files of the old season to
    // be refused, and files written here carry the new one.
    centralSeason_ = season;
    ++step_;
    return out;
}

void FederationSeason::renewMembers(const std::vector<std::string>& persons)
{
    std::string text = MEMBER_HEADER;
    for (const std::string& p : persons) {
        // Only persons from the member file have a line; at() throws for a provisional skater. The
        // same number as before lets the import update the person, and only the season code
        // differs.
        const MemberLine& l = memberLines_.at(p);
        text += memberLine(l.rink, l.i, l.number, l.home, centralSeason_ - 1900);
        seasonCodes_[p] = centralSeason_ - 1900;
    }
    importMembers(text, int(persons.size()));
    ++step_;
}

void FederationSeason::deleteOldPersons()
{
    int err = -1;
    EXPECT_FALSE((*central_)->person->deleteOldPersons(err)) << err;
    // Members whose last season code lies before the central season lapse: after a change from
    // season S to S + 1, those not renewed still have the code of S. Provisional skaters have no
    // code and are not touched here.
    for (const auto& [person, code] : seasonCodes_)
        if (code < centralSeason_ - 1900) lapsed_.insert(person);
    ++step_;
}

void FederationSeason::archiveOldSeasonTimes()
{
    int err = -1;
    // The books need no change: centralTimes() reads live and archived times together, and the
    // next snapshot takes the live ones from the database.
    EXPECT_FALSE((*central_)->seasonTimes->archiveOldSeasonTimes(err)) << err;
    ++step_;
}

std::string FederationSeason::rinkSeason(size_t rink, int season)
{
    Rink& r = rinks_.at(rink);
    std::string out = r.node->install({"--season", std::to_string(season)});
    // Files the rink writes from here on carry this season, and central files of another one are
    // expected to be refused.
    r.season = season;
    ++step_;
    return out;
}

void FederationSeason::remakeRink(size_t rink)
{
    Rink& r = rinks_.at(rink);
    r.node->remake(installArgs(rink));
    // Everything this rink made with a step up to here is gone from its database; rinkFile() and
    // rinkContent() leave it out by this number.
    r.installed = ++step_;
    // Moved and not dropped: the central office may know these skaters from earlier files and send
    // them back, so rinkContent() allows them without expecting them.
    r.lost.insert(r.provisional.begin(), r.provisional.end());
    r.provisional.clear();
    r.closed.clear();
    // The new database is empty of federation data, so a delta would not do. The central office
    // must be in the rink's season, as the import below expects no refusal.
    size_t full = fullFile(rink);
    import(*r.node, r.spec.code, centralFiles_[full].path, 0);
    r.seen = int(full);
    // As at the first installation, the rink can be named only after the file has brought the list
    // of rinks.
    r.node->install({"--rink", r.spec.code});
    EXPECT_EQ(std::string((*r.node)->getDB()->ownIcerinkID), r.id);
}

// ---------------------------------------------------------------------------------------
// What the season has brought

std::string FederationSeason::kept(const std::string& person) const
{
    // Follows merges one after another: with A merged into B and B into C, A gives C, in whatever
    // order they were entered. The merges must not form a circle, since the loop ends when none
    // applies any more.
    std::string p = person;
    for (bool changed = true; changed;) {
        changed = false;
        for (const Merge& m : merges_)
            if (m.merged == p) {
                p = m.kept;
                changed = true;
            }
    }
    return p;
}

// A merge reaches a rink with the first central file written after it.
bool FederationSeason::learned(const Rink& rink, const Merge& merge) const
{
    // A rink that has taken no central file has seen -1 and knows of no merge.
    return rink.seen >= 0 && centralFiles_[size_t(rink.seen)].step > merge.step;
}

bool FederationSeason::mergedAt(const Rink& rink, const std::string& person) const
{
    // Tells what this rink knows, where kept() tells what holds at the central office. In between,
    // the rink may rightly still have the merged person active.
    for (const Merge& m : merges_)
        if (m.merged == person && learned(rink, m)) return true;
    return false;
}

const FederationSeason::Snapshot* FederationSeason::seenBy(const Rink& rink) const
{
    // Points into centralFiles_, so it must not be used after another central file has been
    // written, as the vector may move its elements.
    return rink.seen >= 0 ? &centralFiles_[size_t(rink.seen)].snapshot : nullptr;
}

FederationSeason::Rows FederationSeason::expectedHeats(const Competition& c) const
{
    Rows out;
    // Races with time 0 belong here too, while the checks of season times leave them out.
    for (const auto& [person, time] : c.races) out.push_back(kept(person) + "/" + std::to_string(time));
    return sorted(out);
}

// The races of a competition at the node, each under the person it stands for at the central
// office.
FederationSeason::Rows FederationSeason::heats(FederationInstallation& node, const Competition& c) const
{
    Rows out;
    for (const std::string& r : node.db.rows("SELECT CONCAT(cptPersonID, '/', crtFinalTime) FROM tbllbcompritten "
                                             "JOIN tbllbcompetitors ON crtCompetitorID = cptID WHERE "
                                             "crtCompetitionID = " + c.handle)) {
        size_t slash = r.find('/');
        // Both sides of the comparison go through kept(), so a node that has not heard of a merge
        // yet compares equal to one that has. The second substr() keeps the slash.
        out.push_back(kept(r.substr(0, slash)) + r.substr(slash));
    }
    return sorted(out);
}

std::string FederationSeason::label(const std::string& person) const
{
    auto l = labels_.find(person);
    // A person the books do not know is shown by id, such as P12.
    return l == labels_.end() ? "P" + person : l->second;
}

// A season-time row for people: the competition's code (or "hand"), the person, the time.
std::string FederationSeason::showTime(const std::string& row) const
{
    std::vector<std::string> f = split(row, '/');
    // Other rows are given back as they are; "hand" matches no competition's handle and stays as
    // it is.
    if (f.size() != 3) return row;
    std::string where = f[0];
    for (const Competition& c : competitions_)
        if (c.handle == f[0]) where = c.code;
    return where + " " + label(f[1]) + " " + f[2];
}

std::string FederationSeason::show(const Rows& rows) const
{
    std::string out;
    for (const std::string& row : rows) {
        std::vector<std::string> f = split(row, '/');
        // Three fields make a season time. Otherwise a first field that is a known person is
        // replaced by the label with the rest kept, and any other row is shown as it stands.
        std::string shown = f.size() == 3 ? showTime(row) : labels_.count(f[0]) ? label(f[0]) + row.substr(f[0].size()) : row;
        out += (out.empty() ? "" : ", ") + shown;
    }
    return "[" + out + "]";
}

// found against expected; what allowed holds may be found beside it (each once).
void FederationSeason::compare(std::vector<FederationFinding>& out, const std::string& node, const std::string& check,
                               const Rows& expected, const Rows& found, const Rows& allowed) const
{
    // Each allowed row covers one extra: expected {a}, found {a, b, b} and allowed {b} still
    // report one b. An allowed row that is absent is not missed.
    Rows missing = beyond(expected, found), extra = beyond(beyond(found, expected), allowed);
    if (missing.empty() && extra.empty()) return;
    std::string text;
    if (!missing.empty()) text += std::to_string(missing.size()) + " missing " + show(missing);
    if (!extra.empty()) text += std::string(text.empty() ? "" : "; ") + std::to_string(extra.size()) + " not expected " + show(extra);
    out.push_back({node, check, text});
}

// ---------------------------------------------------------------------------------------
// The reconciliation

std::vector<FederationFinding> FederationSeason::reconcile()
{
    // Findings of the imports are handed out once, whereas the checks below look at the databases
    // anew at every call. The clear() gives the moved vector a defined, empty state.
    std::vector<FederationFinding> out = std::move(pending_);
    pending_.clear();
    numbers(out);
    mergesGone(out);
    centralPersons(out);
    centralTimes(out);
    centralCompetitions(out);
    for (size_t r = 0; r < rinks_.size(); ++r) rinkContent(out, r);
    return out;
}

// No person doubled: no number twice among a node's active persons, and no provisional number
// given to two persons anywhere.
void FederationSeason::numbers(std::vector<FederationFinding>& out)
{
    std::vector<std::pair<std::string, FederationInstallation*>> nodes = {{"central", central_.get()}};
    for (Rink& r : rinks_) nodes.push_back({r.spec.code, r.node.get()});
    std::map<std::string, std::map<std::string, std::string>> holders;   // number -> person -> nodes
    for (auto& [name, node] : nodes) {
        // This check counts active persons only. The one on provisional numbers below also takes
        // in deleted persons, so a number that is given out again to somebody else is found as
        // well.
        Rows twice = node->db.rows("SELECT prsNatRefNr FROM tblpersons WHERE prsDeleted = 0 GROUP BY prsNatRefNr "
                                   "HAVING COUNT(*) > 1");
        if (!twice.empty()) out.push_back({name, "an active number twice", show(twice)});
        for (const std::string& row : node->db.rows("SELECT CONCAT(prsNatRefNr, '/', prsID) FROM tblpersons WHERE "
                                                    "prsNatRefNr >= 'ZZ'")) {
            std::vector<std::string> f = split(row, '/');
            // The same person at several nodes shares one entry that gathers the nodes' names; a
            // second entry under a number means a second person.
            std::string& at = holders[f[0]][f[1]];
            at += (at.empty() ? "" : " ") + name;
        }
    }
    for (const auto& [number, persons] : holders) {
        if (persons.size() < 2) continue;
        std::string text = number + ":";
        for (const auto& [person, at] : persons) text += " " + label(person) + " (P" + person + ", at " + at + ")";
        out.push_back({"federation", "a provisional number held by two persons", text});
    }
}

// A merged person is active nowhere the merge has reached.
void FederationSeason::mergesGone(std::vector<FederationFinding>& out)
{
    auto active = [](FederationInstallation& node, const std::string& person) {
        // Counts the rows, so a person who is not in the database at all is as inactive as a
        // deleted one.
        return node.db.scalar("SELECT COUNT(*) FROM tblpersons WHERE prsDeleted = 0 AND prsID = " + person) != "0";
    };
    for (const Merge& m : merges_) {
        if (active(*central_, m.merged)) out.push_back({"central", "a merged person still active", label(m.merged)});
        // A rink whose newest file is from before the merge is passed over, as it cannot know yet.
        for (Rink& r : rinks_)
            if (learned(r, m) && active(*r.node, m.merged))
                out.push_back({r.spec.code, "a merged person still active", label(m.merged)});
    }
}

// The central office's persons: the members of the member file that are not merged into
// another and whose season has not lapsed, and the provisional skaters of the competitions it
// has that are not merged.
void FederationSeason::centralPersons(std::vector<FederationFinding>& out)
{
    std::set<std::string> merged;
    for (const Merge& m : merges_) merged.insert(m.merged);
    Rows regular, provisional;
    for (const auto& [person, line] : memberLines_)
        if (!merged.count(person) && !lapsed_.count(person)) regular.push_back(person);
    // A set, since a skater in several competitions is still one person.
    std::set<std::string> skaters;
    for (const Competition& c : competitions_)
        if (c.atCentral)
            for (const auto& [person, time] : c.races)
                if (!memberLines_.count(person) && !merged.count(person)) skaters.insert(person);
    provisional.assign(skaters.begin(), skaters.end());
    compare(out, "central", "active members", regular,
            central_->db.rows("SELECT prsID FROM tblpersons WHERE prsDeleted = 0 AND prsNatRefNr < 'ZZ'"));
    compare(out, "central", "active provisional skaters", provisional, activeProvisional(*central_));
}

// Each timed race of the competitions the central office has, and each time by hand it has,
// once there (live, or archived from a season before) under the person it stands for.
void FederationSeason::centralTimes(std::vector<FederationFinding>& out)
{
    // Races without a time make no season time and are left out. Persons go through kept(), so a
    // merge must have moved their times along.
    Rows races, byHand;
    for (const Competition& c : competitions_)
        if (c.atCentral)
            for (const auto& [person, time] : c.races)
                if (time > 0) races.push_back(c.handle + "/" + kept(person) + "/" + std::to_string(time));
    for (const HandTime& h : handTimes_)
        if (h.atCentral) byHand.push_back("hand/" + kept(h.person) + "/" + std::to_string(h.time));
    // UNION ALL keeps repeated rows. A plain UNION would merge a time that is both live and
    // archived into one and hide the double.
    Rows found = central_->db.rows(std::string("SELECT ") + TIME_ROW + " FROM tblseasontimes WHERE sstDeleted = 0 "
                                   "UNION ALL SELECT " + TIME_ROW + " FROM archiveseasontimes WHERE sstDeleted = 0");
    Rows foundRaces, foundByHand;
    // rfind() from position 0 asks whether the row begins with "hand/".
    for (const std::string& row : found) (row.rfind("hand/", 0) == 0 ? foundByHand : foundRaces).push_back(row);
    compare(out, "central", "competition times once (live or archived)", races, foundRaces);
    compare(out, "central", "times by hand once (live or archived)", byHand, foundByHand);
}

// The central office holds each competition it was sent once, closed, its heats whole, and
// logged once.
void FederationSeason::centralCompetitions(std::vector<FederationFinding>& out)
{
    int sent = 0;
    for (const Competition& c : competitions_) {
        if (!c.atCentral) continue;
        ++sent;
        std::string done = central_->db.scalar("SELECT cmpDone FROM tbllbcompetitions WHERE cmpID = " + c.handle);
        if (done != "2") out.push_back({"central", "competition closed", c.code + " is in state '" + done + "'"});
        compare(out, "central", "heats of " + c.code, expectedHeats(c), heats(*central_, c));
    }
    // The loop above sees just the competitions in the books. These totals also catch one that the
    // books do not know, or one that was logged twice.
    std::string held = central_->db.scalar("SELECT COUNT(*) FROM tbllbcompetitions");
    std::string logged = central_->db.scalar("SELECT COUNT(*) FROM tbllbcompetitions_log");
    if (held != std::to_string(sent) || logged != std::to_string(sent))
        out.push_back({"central", "competitions held and logged",
                       held + " held and " + logged + " logged, " + std::to_string(sent) + " sent"});
}

// A rink holds the active persons, season times and records of the newest central file it
// took, beside its own provisional skaters and what it made that no central file it took holds
// yet; its competitions whole, closed once the central office's log came back.
void FederationSeason::rinkContent(std::vector<FederationFinding>& out, size_t index)
{
    Rink& r = rinks_[index];
    FederationInstallation& node = *r.node;
    const std::string& name = r.spec.code;
    const Snapshot* seen = seenBy(r);
    // Stands in for a rink that has taken no central file: nothing of the central office's is
    // expected there. It must live as long as the reference below.
    const Snapshot none;
    const Snapshot& s = seen ? *seen : none;
    compare(out, name, "active members as the central office's", s.persons, regularPersons(node));
    compare(out, name, "records as the central office's", s.records, records(node));

    // The first list must be there, the second is passed as allowed. In both, persons whose merge
    // has reached the rink are left out, so they count as an error if still active.
    Rows provisional, formerly;
    for (const std::string& p : r.provisional)
        if (!mergedAt(r, p)) provisional.push_back(p);
    // Those it made before it was made anew may come back.
    for (const std::string& p : r.lost)
        if (!mergedAt(r, p)) formerly.push_back(p);
    compare(out, name, "active provisional skaters", provisional, activeProvisional(node), formerly);

    Rows times = s.times, allowed;
    int own = 0;
    for (size_t c = 0; c < competitions_.size(); ++c) {
        const Competition& comp = competitions_[c];
        // The step test leaves out what the rink made before it was made anew, so the count of its
        // own competitions starts again from there.
        if (comp.rink != index || comp.step <= r.installed) continue;
        ++own;
        for (const auto& [person, time] : comp.races) {
            // Of its own competitions the rink is expected to have times at once for its
            // provisional skaters only. With member M and provisional skater P in a race each,
            // just P's row is added here; M's counts when it is in the central file's times.
            if (time <= 0 || !r.provisional.count(person) || mergedAt(r, person)) continue;
            const std::string row = comp.handle + "/" + person + "/" + std::to_string(time);
            // Its own copy of a time that the central office holds but no longer sends (archived
            // from a season before) may stay.
            if (!s.competitions.count(c)) times.push_back(row);
            else if (std::find(s.times.begin(), s.times.end(), row) == s.times.end()) allowed.push_back(row);
        }
        compare(out, name, "heats of " + comp.code, expectedHeats(comp), heats(node, comp));
        std::string done = node.db.scalar("SELECT cmpDone FROM tbllbcompetitions WHERE cmpID = " + comp.handle);
        const bool closed = r.closed.count(c) > 0;
        // The state follows the logs taken, not whether the central office has the competition:
        // until a file with the log arrives, 1 is right.
        if (done != (closed ? "2" : "1"))
            out.push_back({name, "competition state", comp.code + " is in state '" + done + "', expected " +
                                                          (closed ? "2 (closed)" : "1 (scheduled)")});
    }
    for (size_t h = 0; h < handTimes_.size(); ++h) {
        const HandTime& hand = handTimes_[h];
        // A time that the newest file already holds is covered by that file's own times, where it
        // stands under the person the central office keeps. Adding it here would expect it twice.
        if (hand.rink != index || hand.step <= r.installed || s.handTimes.count(h)) continue;
        (mergedAt(r, hand.person) ? allowed : times).push_back("hand/" + hand.person + "/" + std::to_string(hand.time));
    }
    compare(out, name, "season times as the central office's and its own", times, liveTimes(node), allowed);
    // Central files bring a rink no competitions of others, so the number held must equal those it
    // made since its last installation.
    std::string held = node.db.scalar("SELECT COUNT(*) FROM tbllbcompetitions");
    if (held != std::to_string(own))
        out.push_back({name, "competitions held", held + " held, " + std::to_string(own) + " made there"});
}

} // namespace tovotest
