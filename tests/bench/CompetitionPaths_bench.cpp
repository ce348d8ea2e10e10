// The paths that read or write a whole competition, timed through the library's public
// controls on generated competitions (support/GeneratedCompetition.h) of S/4 and S
// competitors over four distances (125 and 500 by default, S at least a quarter of a
// championship of 2,000) in a federation of 25,000 persons, each beside its anchor: the same
// work done the plain way in the same run, on the same server, checked to give the same file or
// the same rows. Per path and size it prints the project's time, the anchor's, their ratio and
// the statements the project sent; then the growth of both from S/4 to S.
//
// Run with `./tovo bench CompetitionPaths_bench [competitors ...]`.
#include "BenchSupport.h"

#include "competition/TovoCompReportOptionsPlus.h"
#include "competition/TovoCompetitorSessionControl.h"
#include "competition/TovoCompetitionSessionControl.h"
#include "competition/TovoGroupSessionControl.h"
#include "competition/TovoPairSessionControl.h"
#include "db/MySQLclient.h"
#include "db/TovoCodes.h"
#include "db/TovoClientSession.h"
#include "db/TovoConfig.h"
#include "db/TovoHelpers.h"
#include "db/TovoRecordText.h"
#include "db/TovoSessionControl.h"
#include "files/ET_ServerContext.h"
#include "files/TovoAdminProcessControl.h"
#include "files/TovoETResultFile.h"
#include "files/TovoETSessionControl.h"
#include "files/TovoReportProcessControl.h"
#include "files/TovoReportText.h"
#include "masterdata/TovoAllRecordTimesSessionControl.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "masterdata/TovoPersonText.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"
#include "platform/InstallRoot.h"
#include "support/GeneratedCompetition.h"
#include "support/TestData.h"
#include "support/TestInstallation.h"

#include <mysql.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstdarg>
#include <cstring>
#include <functional>
#include <map>
#include <tuple>
#include <string>
#include <vector>

namespace {

// Its season member goes both to the competition generator and, through closing, to anchorClose.
// The two have to agree, because anchorClose works out the season's first and last day from that
// number.
constexpr tovotest::Installation BENCH_DB{2026, DBROLE_CENTRAL, 1, 0};
constexpr int FEDERATION = 25000;
// The project and the anchor each run this often per path and size. The anchors that write rows
// move their ID base on by 100,000 per run, so five runs use 500,000 IDs and ten (two import
// formats) use 1,000,000. That stays within the 10,000,000 that lie between two neighbouring
// sizes.
constexpr int RUNS = 5;

// One path at one size.
struct Measured {
    int size;
    // Seconds of the fastest run of each side, as measure found them. The ratio it prints is
    // project divided by anchor, so 2.00 means the project took twice as long as the plain way.
    double project, anchor;
    long long statements;
};

struct Bench {
    tovotest::TestInstallation& installation;
    TovoSessionControl& owner;
    // One entry per path name, holding one Measured per size in the order main runs the sizes. The
    // first entry is the base that summary divides by.
    std::map<std::string, std::vector<Measured>> figures;
    // The path names in the order they were first measured. The map above sorts by name, so
    // without this list the summary would print the paths alphabetically.
    std::vector<std::string> order;

    // A running total of the project's session. measure reads it before and after a run and keeps
    // the difference, so the absolute value has no meaning here.
    long long statements() { return installation.session->command()->statementCount(); }

    // One path's work: the project's and the anchor's, each run RUNS times after prepare (both
    // untimed), the fastest taken and the project's statements counted in its last run;
    // afterProject and afterAnchor take what each left after its last run, and check compares
    // the two (the bench stops when they differ).
    struct Path {
        // Empty functions stand in for the optional steps, so measure can call them without a
        // test. project, anchor and check have no such default: a path that leaves one unset makes
        // std::function throw when measure calls it.
        std::function<void()> prepare = [] {};
        std::function<void()> project, anchor;
        std::function<void()> afterProject = [] {}, afterAnchor = [] {};
        std::function<bool(std::string& why)> check;
    };

    // All project runs come first, then all anchor runs, with prepare before each of the ten. A
    // path that changes the database therefore has to undo in prepare what either side may have
    // left, and to take its results in afterProject and afterAnchor, because the next prepare
    // wipes them.
    void measure(const std::string& name, int size, const Path& path)
    {
        long long sent = -1;
        double best = 0, bare = 0;
        for (int i = 0; i < RUNS; ++i) {
            path.prepare();
            // Read after prepare, so that statements prepare sends through the project's own
            // session do not count as the path's.
            long long before = statements();
            double t = tovobench::timed(path.project);
            sent = statements() - before;   // the last run's: a first run may store settings
            // best starts at 0, which no real time would undercut. The test for the first run puts
            // a measured time there before any comparison.
            if (i == 0 || t < best) best = t;
        }
        // This has to happen before the anchor's first prepare: for the closing, import,
        // result-file and copy paths that call deletes or resets the rows the project has just
        // written.
        path.afterProject();
        for (int i = 0; i < RUNS; ++i) {
            path.prepare();
            double t = tovobench::timed(path.anchor);
            if (i == 0 || t < bare) bare = t;
        }
        path.afterAnchor();
        std::string why;
        // The figures are stored and printed only after the check has passed, so a ratio is never
        // shown for two sides that did different work.
        if (!path.check(why)) {
            std::fprintf(stderr, "%s, %d competitors: the anchor differs from the project: %s\n", name.c_str(), size,
                         why.c_str());
            std::exit(1);
        }
        // A path measured at a second size is already in figures and keeps its place in order. The
        // test has to come before the next line, whose operator[] creates the entry.
        if (!figures.count(name)) order.push_back(name);
        figures[name].push_back({size, best, bare, sent});
        std::printf("%s, %d competitors: %.4f s beside the anchor's %.4f s, ratio %.2f, %lld statements\n",
                    name.c_str(), size, best, bare, best / bare, sent);
        std::fflush(stdout);
    }

    // Compares each later size with the first one. With 125 and 500 competitors the line says
    // x4.0, and a project time that went from 0.010 s to 0.040 s shows a growth of 4.00, which is
    // linear. A growth well above the factor means the path costs more per competitor as the
    // competition grows. With a single size nothing but the blank line is printed.
    void summary()
    {
        std::printf("\n");
        for (const std::string& path : order) {
            const std::vector<Measured>& f = figures[path];
            for (size_t i = 1; i < f.size(); ++i)
                std::printf("%s, growth %d -> %d competitors (x%.1f): %.2f, the anchor's %.2f; statements %lld -> "
                            "%lld\n",
                            path.c_str(), f[0].size, f[i].size, double(f[i].size) / f[0].size,
                            f[i].project / f[0].project, f[i].anchor / f[0].anchor, f[0].statements,
                            f[i].statements);
        }
    }
};

// ---------------------------------------------------------------------------------------
// A query of the anchors, straight on the client library.

struct Query {
    // Owned by this object and freed in its destructor. The rows next returns point into it, so a
    // MYSQL_ROW and its char pointers must not be used after the Query has gone out of scope; the
    // callers copy what they keep into strings or numbers.
    MYSQL_RES* result = nullptr;
    Query(tovotest::TestDatabase& db, const std::string& sql)
    {
        if (mysql_query(db.raw(), sql.c_str()) != 0) {
            std::fprintf(stderr, "anchor refused: %s: %s\n", sql.c_str(), mysql_error(db.raw()));
            std::exit(1);
        }
        // Fetches the whole result to the client at once. The connection is then free for other
        // statements while the rows are still being read, and the transfer is part of the anchor's
        // time.
        result = mysql_store_result(db.raw());
    }
    ~Query() { mysql_free_result(result); }
    // Returns null after the last row, which ends the callers' while loops, and also when the
    // statement gave no result set.
    MYSQL_ROW next() { return result ? mysql_fetch_row(result) : nullptr; }
};

// SQL NULL and an empty string both become "". Where the difference matters, as for a LEFT JOIN
// that found no row, the callers test the column pointer itself before converting it.
std::string text(const char* value) { return value ? value : ""; }

// The rows of a query, one a line.
std::string rowsText(tovotest::TestDatabase& db, const std::string& sql)
{
    std::string out;
    for (const std::string& row : db.rows(sql)) out += row + "\n";
    return out;
}

// The first line where two texts differ, from each.
std::string firstDifference(const std::string& one, const std::string& other)
{
    // The check functions also call this for texts that turn out equal. When such a text ends in a
    // newline, at and line both reach its size and the two excerpts are empty, so building the
    // reason early does no harm.
    size_t at = 0;
    while (at < one.size() && at < other.size() && one[at] == other[at]) ++at;
    size_t line = one.rfind('\n', at);
    line = line == std::string::npos ? 0 : line + 1;
    return "\n  " + one.substr(line, one.find('\n', at) - line) + "\n  " +
           other.substr(line, other.find('\n', at) - line);
}
// NULL counts as 0, so an ID of a row that a LEFT JOIN did not find looks the same as an ID of 0.
// It holds an int; the 64-bit row IDs are read with atoll instead.
int number(const char* value) { return value ? std::atoi(value) : 0; }

// ---------------------------------------------------------------------------------------
// The report engine: a start list and a result list

const char* const START_LIST =
    "#%[%1%Dist]#%[%1&]Distance #%[Dist(No)] #%[Dist(Length)] m\n"
    "#%[%2%Pair]#%[%2&]#%[Pair(No)] #%[Pair(CptrNoI)] #%[Pair(CptrNameI)] #%[Pair(ClubI)] #%[Pair(CptrCatI)] "
    "#%[Pair(CptrSBI)] | #%[Pair(CptrNoO)] #%[Pair(CptrNameO)] #%[Pair(ClubO)] #%[Pair(CptrCatO)] #%[Pair(CptrSBO)]\n"
    "#%[%2+]#%[%2#]#%[%1+]#%[%1#]";
// anchorResultList builds the same lines by hand and the check compares the two files byte for
// byte. A change to a column, a space or the point after the rank has to be made in both places,
// or the bench stops with a difference.
const char* const RESULT_LIST =
    "#%[%1%Dist]#%[%1&]Distance #%[Dist(No)] #%[Dist(Length)] m\n"
    "#%[%2%Pair:1Time]#%[%2&]#%[Pair(RankI)]. #%[Pair(CptrNoI)] #%[Pair(CptrNameI)] #%[Pair(ClubI)] "
    "#%[Pair(TimeI)] #%[Pair(adI)] #%[Pair(PointsI)]\n"
    "#%[%2+]#%[%2#]#%[%1+]#%[%1#]";

// Returns true on failure, as the callers rely on when they exit. Writing the template is part of
// the call and so of the project's timed work.
bool runReport(TovoSessionControl& owner, const std::string& competition, const std::string& templateText,
               const std::string& name)
{
    // The file is written under the test root, while the engine is given a C:\Kavlom path for the
    // same template. Both must lead to the same file, and the checks likewise read the report back
    // through rootPath.
    tovotest::writeFile(platform::rootPath("templates/" + name + ".tpl"), templateText);
    std::string tpl = "C:\\Kavlom\\templates\\" + name + ".tpl", out = "C:\\Kavlom\\reports\\" + name + ".txt";
    char viewer[] = "C:\\Kavlom\\bin\\html.bat";
    TovoCompReportOptionsPlus options{};
    options.options.decode("", "0", "0");
    int err = 0;
    // A copy, because the report call takes a pointer to writable characters and competition is
    // const here.
    std::string handle = competition;
    return owner.report->report(handle.data(), nullptr, 0, nullptr, tpl.data(), viewer, out.data(), &options, err);
}

// What a skater prints beside the heat: name, club code and category as the engine reads them.
struct Skater {
    // Stays false for a heat without a competitor ID. The start list then prints four blanks, the
    // separators between five empty fields, which matches what the template leaves when every
    // field is empty.
    bool present = false;
    std::string number, name, club, category, seasonBest;
};

// The anchor's one joined SELECT of a competition's heats with their competitors, persons,
// clubs, categories and season bests, by distance and pair.
const char* const HEAT_COLUMNS =
    "d.cdsID, d.cdsDistanceNumber, d.cdsDistance, d.cdsPairnumberOffset, h.crtID, h.crtPairNr, h.crtTrack, "
    "h.crtCompetitorID, h.crtFinalTime, h.crtTimeProfile, h.crtTimeValid, h.crtTimeInfo, h.crtETMode, "
    "h.crtPersonalBest, h.crtRecords, c.cptID, c.cptStartNumber, c.cptPersonID, p.prsID, p.prsFirstName, "
    "p.prsPreFix, p.prsLastName, b.clbClubCode, g.lbcDisplayAs, "
    "(SELECT IF(COUNT(*) = 1, MAX(i.sti_overallTime), -1) FROM tblseasontimes_index i WHERE i.stiPersonID = "
    "c.cptPersonID AND i.stiDistance = d.cdsDistance) ";

// Reads its columns by position in HEAT_COLUMNS: r[7] is the heat's competitor ID, r[15] the
// competitor row found, r[17] its person ID, r[18] the person row found. A column added in the
// middle of that list shifts all the indices here and in both list functions.
Skater skaterOf(MYSQL_ROW r)
{
    Skater s;
    if (number(r[7]) == 0) return s;
    s.present = true;
    PersonDataRec person{};
    // Three cases are kept apart. The heat names a competitor that has no row; the competitor
    // names a person that has no row; or the names are taken as they are. A competitor whose
    // person ID is 0 falls in the last case and gets empty names.
    if (!r[15]) {
        copyField(person.prsFirstName, "!");
        copyField(person.prsLastName, "NO COMPETITOR");
    } else if (number(r[17]) != 0 && !r[18]) {
        copyField(person.prsFirstName, "!");
        copyField(person.prsLastName, "UNKNOWN PERSON");
    } else {
        copyField(person.prsFirstName, text(r[19]).c_str());
        copyField(person.prsPreFix, text(r[20]).c_str());
        copyField(person.prsLastName, text(r[21]).c_str());
    }
    char name[TOVO_PERSON_LINE_SIZE] = {};
    // The name is joined by the project's own function, so both sides spell prefixes and spaces
    // alike and a difference in the files points to the data that was read.
    TovoPersonSessionControl(nullptr).makeFullName(name, &person);
    s.number = std::to_string(number(r[16]));
    s.name = name;
    s.club = text(r[22]);
    s.category = text(r[23]);
    // The subselect gives -1 unless exactly one index row exists for the person and distance. No
    // row and several rows therefore both print an empty season best, while a stored time of 0
    // still goes through reportRaceTime.
    int best = r[24] ? std::atoi(r[24]) : -1;
    s.seasonBest = number(r[17]) != 0 && best >= 0 ? reportRaceTime(best) : "";
    return s;
}

std::string anchorStartList(tovotest::TestDatabase& db, const std::string& competition)
{
    // The joins are LEFT JOINs from the distances outwards, so a distance without heats still
    // yields one row and gets its header. The order by distance number and ID keeps the rows of a
    // distance together, which the loop below needs to notice where the next one begins.
    Query q(db, std::string("SELECT ") + HEAT_COLUMNS +
                    "FROM tbllbcompdistances d LEFT JOIN tbllbcompritten h ON h.crtDistanceID = d.cdsID "
                    "LEFT JOIN tbllbcompetitors c ON h.crtCompetitorID = c.cptID LEFT JOIN tblpersons p ON "
                    "c.cptPersonID = p.prsID LEFT JOIN tblclubs b ON c.cptClubID = b.clbID LEFT JOIN tbllbcategories g "
                    "ON c.cptCategoryID = g.lbcID WHERE d.cdsCompetitionID = " + competition +
                    " ORDER BY d.cdsDistanceNumber, d.cdsID, h.crtPairNr, h.crtTrack, h.crtID");
    std::string out;
    struct Pair {
        Skater lane[2];
    };
    std::string distance;
    std::map<int, Pair> pairs;
    int offset = 1, number_ = 0, length = 0;
    // Writes the distance collected so far and empties the pairs for the next one. The distance ID
    // is empty before the first row, so the first call does nothing; an empty ID means that no
    // header is due yet.
    auto flush = [&]() {
        if (distance.empty()) return;
        out += "Distance " + std::to_string(number_) + " " + std::to_string(length) + " m\n";
        if (!pairs.empty()) {
            // The list runs without gaps from the lower of the offset and the first pair to the
            // higher of the offset and the last pair. With offset 1 and heats in pairs 3 and 5 it
            // prints pairs 1 to 5, with 1, 2 and 4 empty.
            int low = std::min(offset, pairs.begin()->first), high = std::max(offset, pairs.rbegin()->first);
            for (int p = low; p <= high; ++p) {
                // The operator[] adds the missing pairs as two absent skaters. low and high were
                // taken before the loop, so these additions do not change its range.
                Pair& pair = pairs[p];
                auto side = [](const Skater& s) {
                    return s.present ? s.number + " " + s.name + " " + s.club + " " + s.category + " " + s.seasonBest
                                     : std::string("    ");
                };
                out += std::to_string(p) + " " + side(pair.lane[0]) + " | " + side(pair.lane[1]) + "\n";
            }
        }
        pairs.clear();
    };
    while (MYSQL_ROW r = q.next()) {
        // The finished distance has to be flushed before its number, length and offset are
        // overwritten, since flush prints them.
        if (text(r[0]) != distance) {
            flush();
            distance = text(r[0]);
            number_ = number(r[1]);
            length = number(r[2]);
            offset = std::max(1, number(r[3]));
        }
        if (!r[4]) continue;
        // Track 1 goes to the second lane and any other value to the first. When two heats share
        // pair and track, the one with the higher ID comes later in the order and replaces the
        // earlier.
        pairs[number(r[5])].lane[number(r[6]) == 1 ? 1 : 0] = skaterOf(r);
    }
    // No further row announces the end of the last distance, so it would be missing from the list
    // without this call.
    flush();
    return out;
}

std::string anchorResultList(tovotest::TestDatabase& db, TovoSessionControl& owner, const std::string& competition)
{
    // The conditions on the time profile and validity stand in the ON clause, not in WHERE. A
    // distance with no heat that meets them then still gives a row with an empty heat, and so its
    // header. WHERE only drops heats whose competitor has no row.
    Query q(db, std::string("SELECT ") + HEAT_COLUMNS +
                    "FROM tbllbcompdistances d LEFT JOIN tbllbcompritten h ON h.crtDistanceID = d.cdsID "
                    "AND h.crtTimeProfile <= 1 AND h.crtTimeValid = 0 LEFT JOIN tbllbcompetitors c ON "
                    "h.crtCompetitorID = c.cptID LEFT JOIN tblpersons p ON c.cptPersonID = p.prsID LEFT JOIN tblclubs "
                    "b ON c.cptClubID = b.clbID LEFT JOIN tbllbcategories g ON c.cptCategoryID = g.lbcID WHERE "
                    "d.cdsCompetitionID = " + competition + " AND (h.crtID IS NULL OR c.cptID IS NOT NULL) ORDER BY "
                    "d.cdsDistanceNumber, d.cdsID, h.crtTimeValid, h.crtTimeProfile, h.crtFinalTime, c.cptStartNumber");
    std::string out, distance;
    int rank = 0;
    while (MYSQL_ROW r = q.next()) {
        if (text(r[0]) != distance) {
            distance = text(r[0]);
            // The ranks count rows, starting again at 1 for each distance. Two skaters with the
            // same time get successive ranks, ordered by start number through the query.
            rank = 0;
            out += "Distance " + text(r[1]) + " " + text(r[2]) + " m\n";
        }
        if (!r[4]) continue;
        Skater s = skaterOf(r);
        RitDataRec heat{};
        heat.crtFinalTime = number(r[8]);
        heat.crtTimeProfile = static_cast<signed char>(number(r[9]));
        heat.crtTimeValid = static_cast<signed char>(number(r[10]));
        heat.crtTimeInfo = static_cast<signed char>(number(r[11]));
        heat.crtETMode = static_cast<signed char>(number(r[12]));
        heat.crtPersonalBest = number(r[13]) > 0 ? 1 : 0;
        copyField(heat.crtRecords, text(r[14]).c_str());
        // Runs before any field is used, so the time, status and points below are all taken from
        // the record as this call leaves it.
        owner.heats->verifyRecordData(&heat);
        // The text of the heat's status, or nothing when it begins with OK, ok or two underscores.
        // Besides its own column it takes the place of a time or points value that cannot be
        // given.
        auto status = [&]() -> std::string {
            char t[TOVO_RIT_STATUS_SIZE] = {};
            owner.heats->getTimePropsStr(t, &heat, true, true);
            std::string st = t;
            if (st.rfind("OK", 0) == 0 || st.rfind("ok", 0) == 0 || st.rfind("__", 0) == 0) return "";
            return st;
        };
        // A time below 1 is no time. The column then shows the status, so the same text can appear
        // twice in the line.
        std::string time = heat.crtFinalTime >= 1 ? reportRaceTime(heat.crtFinalTime) : status();
        int length = number(r[2]);
        std::string points;
        if (heat.crtFinalTime <= 0 || heat.crtTimeValid != 0 || heat.crtTimeProfile >= 2) {
            points = status();
        } else {
            long long p = heat.crtFinalTime;
            // Points are the time per 500 m, rounded down to a thousandth of a second. A time of
            // 114,321 ms on 1500 m gives 114321 * 500 / 1500 = 38107, or 38.107. The product is
            // taken in long long so that it cannot overflow an int, and a length of 0 is left out
            // to avoid dividing by it.
            if (length != 500 && length != 0) p = p * 500 / length;
            points = p >= 1 ? reportThousandths(p) : status();
        }
        ++rank;
        auto lane = [&](const std::string& t) { return s.present ? t : std::string(); };
        out += std::to_string(rank) + ". " + lane(s.number) + " " + lane(s.name) + " " + lane(s.club) + " " +
               lane(time) + " " + lane(status()) + " " + lane(points) + "\n";
    }
    return out;
}

// Both paths share written. That works because measure runs a path to its end, check included,
// before the next one is set up. The same holds for the references these lambdas capture.
void reports(Bench& bench, const tovotest::GeneratedCompetition& g, int size)
{
    std::string written;
    Bench::Path start;
    start.project = [&] {
        if (runReport(bench.owner, g.competition, START_LIST, "startlist")) std::exit(1);
    };
    start.anchor = [&] {
        written = anchorStartList(bench.installation.db, g.competition);
        // The file is written within the timed part, because the project's report also ends in a
        // file on disk. The check reads the project's file and compares it with the text in
        // memory.
        tovotest::writeFile(platform::rootPath("reports/anchor-startlist.txt"), written);
    };
    start.check = [&](std::string& why) {
        why = "the start lists differ";
        return tovotest::readFile(platform::rootPath("reports/startlist.txt")) == written;
    };
    bench.measure("report engine, start list", size, start);
    Bench::Path results;
    results.project = [&] {
        if (runReport(bench.owner, g.competition, RESULT_LIST, "resultlist")) std::exit(1);
    };
    results.anchor = [&] {
        written = anchorResultList(bench.installation.db, bench.owner, g.competition);
        tovotest::writeFile(platform::rootPath("reports/anchor-resultlist.txt"), written);
    };
    results.check = [&](std::string& why) {
        why = "the result lists differ";
        return tovotest::readFile(platform::rootPath("reports/resultlist.txt")) == written;
    };
    bench.measure("report engine, result list", size, results);
}


// ---------------------------------------------------------------------------------------
// The timing link's start: TOVOINFO.DAT, the start lists and the transponder lists

__attribute__((format(printf, 1, 2))) std::string format(const char* pattern, ...)
{
    // vsnprintf stops at 511 characters and its terminating zero, so a longer line would be cut
    // without notice. Longer texts are built by adding several results together.
    char buffer[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

// Uses the project's own time formatting, with the mode passed on. The extra column and the two
// best times of the start list use mode 2; raceTime further down uses mode 0.
std::string timeText(int ms, int mode)
{
    char text[TOVO_RACE_TIME_SIZE] = {};
    return TovoResultSet::time2char(ms, text, mode);
}

// The files the link writes, made from one joined SELECT of the competition's heats with their
// distances, competitors, persons, categories, clubs and index rows, and one of the transponder
// sets: name -> text.
std::map<std::string, std::string> anchorStartFiles(tovotest::TestDatabase& db, TovoSessionControl& owner,
                                                    const std::string& competition)
{
    // One row of the joined SELECT. The booleans record whether the LEFT JOINs found a row, since
    // the strings and numbers beside them turn NULL into "" and 0 and can no longer tell.
    struct Heat {
        long long id;
        int pair, track, time, profile, valid, info, mode, pb;
        std::string records;
        bool hasCompetitor, competitorFound;
        int start, trigger;
        long long person;
        bool personFound;
        std::string first, prefix, last, natRef, display, left, right, category, club, sets;
        int indexRows, pbTime, overallTime;
        std::string pbTrack, overallTrack;
        long long competitorId;
    };
    struct Distance {
        std::string id;
        int number, length, date, offset, mode;
        std::string description, rink;
        bool rinkFound;
        // byCompetitor and the pairs map hold pointers to the elements of this vector and to the
        // distances around it. Neither vector may grow after those pointers have been taken.
        std::vector<Heat> heats;
    };
    std::string code, startDate;
    {
        Query c(db, "SELECT cmpCompetitionCode, cmpStartDate FROM tbllbcompetitions WHERE cmpID = " + competition);
        MYSQL_ROW r = c.next();
        code = text(r[0]);
        startDate = text(r[1]);
    }
    std::vector<Distance> distances;
    Query q(db,
            "SELECT d.cdsID, d.cdsDistanceNumber, d.cdsDistance, d.cdsDate, d.cdsPairnumberOffset, d.cdsDescription, "
            "d.cdsETMode, r.irkIcerinkCode, r.irkID, h.crtID, h.crtPairNr, h.crtTrack, h.crtCompetitorID, "
            "h.crtFinalTime, h.crtTimeProfile, h.crtTimeValid, h.crtTimeInfo, h.crtETMode, h.crtPersonalBest, "
            "h.crtRecords, c.cptID, c.cptStartNumber, c.cptPersonID, c.cptTransponderIDs, c.cptTriggerCount, p.prsID, "
            "p.prsFirstName, p.prsPreFix, p.prsLastName, p.prsNatRefNr, p.prsDisplayName, p.prsLeftTransponder, "
            "p.prsRightTransponder, g.lbcCategoryCode, b.clbClubCode, (SELECT COUNT(*) FROM tblseasontimes_index i "
            "WHERE i.stiPersonID = c.cptPersonID AND i.stiDistance = d.cdsDistance), i.sti_PBtime, i.sti_PBtrack, "
            "i.sti_overallTime, i.sti_overallTrack FROM tbllbcompdistances d LEFT JOIN tblicerinks r ON "
            "d.cdsIcerinkID = r.irkID LEFT JOIN tbllbcompritten h ON h.crtDistanceID = d.cdsID LEFT JOIN "
            "tbllbcompetitors c ON h.crtCompetitorID = c.cptID LEFT JOIN tblpersons p ON c.cptPersonID = p.prsID "
            "LEFT JOIN tbllbcategories g ON c.cptCategoryID = g.lbcID LEFT JOIN tblclubs b ON c.cptClubID = b.clbID "
            "LEFT JOIN tblseasontimes_index i ON i.stiPersonID = c.cptPersonID AND i.stiDistance = d.cdsDistance "
            "WHERE d.cdsCompetitionID = " + competition +
                " ORDER BY d.cdsDistanceNumber, d.cdsID, h.crtPairNr, h.crtTrack, h.crtID");
    while (MYSQL_ROW r = q.next()) {
        // Relies on the ORDER BY, which keeps the rows of one distance next to each other.
        // Comparing with the last distance alone is then enough to find where a new one starts.
        if (distances.empty() || distances.back().id != text(r[0])) {
            Distance d{text(r[0]), number(r[1]), number(r[2]), number(r[3]), std::max(1, number(r[4])),
                       number(r[6]), text(r[5]), text(r[7]), r[8] != nullptr, {}};
            distances.push_back(d);
        }
        // A distance without heats stays in the list with an empty vector, so its two files and
        // its overview line are still written.
        if (!r[9]) continue;
        Heat h{};
        h.id = std::atoll(r[9]);
        h.pair = number(r[10]);
        h.track = number(r[11]);
        h.competitorId = r[12] ? std::atoll(r[12]) : 0;
        h.hasCompetitor = h.competitorId != 0;
        h.time = number(r[13]);
        h.profile = number(r[14]);
        h.valid = number(r[15]);
        h.info = number(r[16]);
        h.mode = number(r[17]);
        h.pb = number(r[18]);
        h.records = text(r[19]);
        h.competitorFound = r[20] != nullptr;
        h.start = number(r[21]);
        h.person = r[22] ? std::atoll(r[22]) : 0;
        h.sets = text(r[23]);
        h.trigger = number(r[24]);
        h.personFound = r[25] != nullptr;
        h.first = text(r[26]);
        h.prefix = text(r[27]);
        h.last = text(r[28]);
        h.natRef = text(r[29]);
        h.display = text(r[30]);
        h.left = text(r[31]);
        h.right = text(r[32]);
        h.category = text(r[33]);
        h.club = text(r[34]);
        h.indexRows = number(r[35]);
        h.pbTime = number(r[36]);
        h.pbTrack = text(r[37]);
        h.overallTime = number(r[38]);
        h.overallTrack = text(r[39]);
        distances.back().heats.push_back(h);
    }
    // Every transponder set is read once into memory, by ID. The competitors hold their sets as a
    // comma-separated list in one column, which a plain join could not follow.
    std::map<long long, std::pair<std::string, std::string>> sets;
    {
        Query t(db, "SELECT trnID, trnLeftTransponder, trnRightTransponder FROM tbltransponders");
        while (MYSQL_ROW r = t.next()) sets[std::atoll(r[0])] = {text(r[1]), text(r[2])};
    }

    char id[TOVO_ET_ID_SIZE] = {};
    ET_ServerContext::makeCompetitionId(id, std::atoi(startDate.c_str()), code.c_str());
    std::map<std::string, std::string> files;
    std::string info = "NR. |AFSTAND  |DATUM     |BAAN|ET-filenaam\n----+---------+----------+----+-----------\n";
    // A competitor's heats over the distances, by distance number.
    std::map<long long, std::vector<std::pair<const Distance*, const Heat*>>> byCompetitor;
    // Distances are visited in order of number, so each competitor's list comes out sorted by it.
    // The summing loop in lane depends on that when it stops at the first later distance.
    for (const Distance& d : distances)
        for (const Heat& h : d.heats)
            if (h.hasCompetitor) byCompetitor[h.competitorId].push_back({&d, &h});
    // Gives the status text of a heat. A heat with mode 4 takes over the mode of its distance
    // before the record is checked, as anchorClose does for the time type.
    auto status = [&](const Heat& h, const Distance& d) {
        RitDataRec rec{};
        rec.crtTimeProfile = static_cast<signed char>(h.profile);
        rec.crtTimeValid = static_cast<signed char>(h.valid);
        rec.crtTimeInfo = static_cast<signed char>(h.info);
        rec.crtETMode = static_cast<signed char>(h.mode == 4 ? d.mode : h.mode);
        rec.crtPersonalBest = h.pb > 0 ? 1 : 0;
        copyField(rec.crtRecords, h.records.c_str());
        owner.heats->verifyRecordData(&rec);
        char t[TOVO_RIT_STATUS_SIZE] = {};
        owner.heats->getTimePropsStr(t, &rec, false, true);
        return std::string(t);
    };
    // The three forms are seven characters wide, which keeps the column straight. A
    // disqualification wins over a sum, a sum of 0 shows question marks, and 76107 becomes
    // 076.107.
    auto points = [](long long value, bool dq) {
        return dq ? std::string("[DQ___]") : value == 0 ? std::string("???.???")
                                                        : format("%03i.%03i", int(value / 1000), int(value % 1000));
    };
    for (const Distance& d : distances) {
        char date[TOVO_DATE_TEXT_SIZE] = {};
        TovoResultSet::dateToStr(date, d.date, 1);
        // The length takes five digits and the distance number two, so 500 m as distance 1 gives
        // C00500M.D01. The transponder list of the same distance has an A in place of the C.
        std::string cName = format("C%05iM.D%02i", d.length, d.number);
        info += format("%3i  %-5im.   %-10s  %-2s  %s   %-30.30s  #%s", d.number, d.length, date,
                       d.rinkFound ? d.rink.c_str() : "??", cName.c_str(), d.description.c_str(), id) +
                "\n";
        // The heats of a pair, with track 1 second and any other track first. A later heat on the
        // same pair and track replaces the earlier one, in the same way as in anchorStartList.
        std::map<int, std::pair<const Heat*, const Heat*>> pairs;
        for (const Heat& h : d.heats) {
            auto& p = pairs[h.pair];
            (h.track == 1 ? p.second : p.first) = &h;
        }
        // A distance without pairs gets the range 0 to -1, so the loop that writes the lanes does
        // not run. The header prints 0 pairs for it instead of working the count out from low and
        // high.
        int low = pairs.empty() ? 0 : std::min(d.offset, pairs.begin()->first);
        int high = pairs.empty() ? -1 : std::max(d.offset, pairs.rbegin()->first);
        std::string c = format("%03i %03i E #%02i: %s\n", pairs.empty() ? 0 : high - low + 1, d.offset - 1, d.number,
                               d.description.c_str());
        // The text after the lane letter: 000 for an empty lane, otherwise the skater with the
        // best time before this distance, the points sums, the own result and the working time.
        auto lane = [&](const Heat* h) -> std::string {
            if (!h || !h->hasCompetitor) return "000";
            // The best before this distance: the indexed one, or an earlier faster time of the
            // competition on the same length.
            bool indexed = h->indexRows == 1;
            int best = indexed ? h->pbTime : 0, work = indexed ? h->overallTime : 0;
            std::string bestTrack = indexed ? h->pbTrack : "", workTrack = indexed ? h->overallTrack : "";
            bool any = false;
            int earlier = 0, earlierNumber = 0, earlierPair = 0;
            for (const Distance& o : distances) {
                // Looks only at distances of the same length with a lower number. A later result
                // must not show up as a best that the skater brought to this start.
                if (o.length != d.length || o.number >= d.number) continue;
                for (const Heat& e : o.heats) {
                    if (!e.competitorFound || e.person != h->person || e.profile != 1 || e.valid != 0) continue;
                    // With a known best, a time counts only when it is no slower and more than
                    // four fifths of it. For a best of 40,000 ms that is 32,001 to 40,000; 32,000
                    // itself is skipped. The factor is applied in long long, and without a best
                    // any valid time passes.
                    if (best > 0 && (e.time > best || e.time <= static_cast<long long>(best) * 4 / 5)) continue;
                    // Keeps the fastest time. Equal times are settled by the lower distance number
                    // and then by the lower pair, so the choice does not depend on the order of
                    // the rows.
                    if (!any || e.time < earlier || (e.time == earlier && o.number < earlierNumber) ||
                        (e.time == earlier && o.number == earlierNumber && e.pair < earlierPair)) {
                        any = true;
                        earlier = e.time;
                        earlierNumber = o.number;
                        earlierPair = e.pair;
                    }
                }
            }
            // An equal time leaves the indexed best and its track as they were. A faster one
            // replaces both times, and the track text already held for the working time is kept
            // for the two.
            if (any && (best == 0 || earlier < best)) {
                work = earlier;
                best = earlier;
                bestTrack = workTrack;
            }
            long long before = 0, with = 0;
            bool dqBefore = false, dqWith = false;
            const Heat* own = nullptr;
            // Adds up the points of the competitor's heats up to this distance, once without it
            // and once with it. After 38,000 on 500 m and 114,321 on 1500 m the third start shows
            // before = 38000 + 38107 = 76107. Each term is rounded down before it is added.
            for (const auto& [od, oh] : byCompetitor[h->competitorId]) {
                if (od->number > d.number) break;
                long long p = od->length > 0 ? static_cast<long long>(oh->time) * 500 / od->length : 0;
                if (od->number < d.number) {
                    before += p;
                    dqBefore = dqBefore || oh->valid != 0;
                }
                with += p;
                dqWith = dqWith || oh->valid != 0;
                // The first heat of this distance number supplies the time and status at the end
                // of the line. If there is none, the line shows a time of 0 and two underscores.
                if (od->number == d.number && !own) own = oh;
            }
            std::string extra = format("%7s %7s %10s (%s)", points(before, dqBefore).c_str(), points(with, dqWith).c_str(),
                                       timeText(own ? own->time : 0, 2).c_str(), own ? status(*own, d).c_str() : "__");
            PersonDataRec person{};
            if (h->personFound) {
                copyField(person.prsFirstName, h->first.c_str());
                copyField(person.prsPreFix, h->prefix.c_str());
                copyField(person.prsLastName, h->last.c_str());
            }
            char name[TOVO_PERSON_LINE_SIZE] = {};
            TovoPersonSessionControl(nullptr).makeFullName(name, &person);
            // The precisions cut long values, so a club code longer than seven characters cannot
            // push the later columns aside. The name has a minimum width only.
            return format("%03i %-25s %-7.7s %-3.3s %-7.7s %-16.16s %-10s %05i m %s %-10s %s", h->start, name,
                          h->club.c_str(), h->category.c_str(), h->natRef.c_str(), h->display.c_str(),
                          timeText(best, 2).c_str(), d.length, extra.c_str(), timeText(work, 2).c_str(),
                          (work > 0 ? workTrack : bestTrack).c_str());
        };
        for (int p = low; p <= high; ++p) {
            // Uses find, so an absent pair gives two null heats and the map is not filled up,
            // unlike the loop in anchorStartList.
            auto found = pairs.find(p);
            const Heat* inner = found == pairs.end() ? nullptr : found->second.first;
            const Heat* outer = found == pairs.end() ? nullptr : found->second.second;
            // The file numbers its pairs from 1 whatever the offset is. When the range starts at
            // 20, pair 22 is written as 003.
            c += format("%03i I %s\n", p - low + 1, lane(inner).c_str());
            c += format("%03i O %s\n", p - low + 1, lane(outer).c_str());
        }
        files[cName] = c;
        std::string a = "Snr Pas DID  Trans-L1  Trans-R1  Trans-L2  Trans-R2  Trans-L3  Trans-R3  Trans-L4  Trans-R4\n";
        for (const Heat& h : d.heats) {
            // A transponder line needs the competitor's own row, for the start number and the
            // sets. A heat that names a missing competitor has a lane line in the C file but none
            // here.
            if (!h.hasCompetitor || !h.competitorFound) continue;
            std::vector<long long> slots;
            // Splits the list at its commas into at most four IDs, an empty part counting as 0.
            // "12,,15" gives 12, 0, 15. The comparison is <=, so an empty text and an empty part
            // after a last comma still yield an entry.
            for (size_t at = 0; at <= h.sets.size() && slots.size() < 4;) {
                size_t end = h.sets.find(',', at);
                std::string one = h.sets.substr(at, end == std::string::npos ? std::string::npos : end - at);
                slots.push_back(one.empty() ? 0 : std::atoll(one.c_str()));
                if (end == std::string::npos) break;
                at = end + 1;
            }
            // Fills up to four places, so the loop over k can index them without a check.
            slots.resize(4, 0);
            std::string line = format("%03u %03u %03u ", unsigned(h.start), unsigned(h.trigger), 0u);
            for (int k = 0; k < 4; ++k) {
                // An ID that has no set prints question marks in both columns. Where the first
                // place is empty, the person's own transponders take it, provided both are known;
                // other empty places add nothing to the line.
                if (slots[size_t(k)] != 0) {
                    auto set = sets.find(slots[size_t(k)]);
                    line += set == sets.end() ? std::string(" ????????? ?????????")
                                              : format(" %-9.9s %-9.9s", set->second.first.c_str(),
                                                       set->second.second.c_str());
                } else if (k == 0 && h.personFound && !h.left.empty() && !h.right.empty()) {
                    line += format(" %-9.9s %-9.9s", h.left.c_str(), h.right.c_str());
                }
            }
            a += line + "\n";
        }
        files[format("A%05iM.D%02i", d.length, d.number)] = a;
    }
    files["TOVOINFO.DAT"] = info;
    return files;
}

// Compares files by name: the project writes its files into the exchange folder, the anchor hands
// back a map from the same names to their text.
void timingLink(Bench& bench, const tovotest::GeneratedCompetition& g, int size, const std::string& folder)
{
    std::map<std::string, std::string> written;
    Bench::Path start;
    start.project = [&] {
        ET_ServerContext* context = nullptr;
        std::string handle = g.competition;
        if (bench.owner.timingLink->init_ET_Server(handle.data(), &context)) std::exit(1);
        // Start and end of the link are both within the timed work. The files have to outlast the
        // end of the link, since the check reads them only after all runs.
        bench.owner.timingLink->done_ET_Server(context);
        char message[TOVO_ET_MESSAGE_SIZE];
        while (bench.owner.timingLink->messageAvailable()) bench.owner.timingLink->getMessage(message);
    };
    start.anchor = [&] {
        written = anchorStartFiles(bench.installation.db, bench.owner, g.competition);
        // The prefix keeps the anchor from overwriting the project's files in the same folder.
        // Otherwise the check would compare the anchor with itself.
        for (const auto& [name, body] : written) tovotest::writeFile(folder + "/anchor-" + name, body);
    };
    start.check = [&](std::string& why) {
        for (const auto& [name, body] : written) {
            std::string made = tovotest::readFile(folder + "/" + name);
            if (made == body) continue;
            why = name + " differs:" + firstDifference(made, body);
            return false;
        }
        // Four distances with a start list and a transponder list each, and TOVOINFO.DAT, make 2 *
        // 4 + 1 = 9. The count guards against a competition that gave fewer files, which the loop
        // above would pass.
        return written.size() == 9;
    };
    bench.measure("timing-link start, its files written", size, start);
}

// ---------------------------------------------------------------------------------------
// Closing: the competition's valid times into the season times, the index rows of its skaters

// The rows closing leaves, without the IDs that the kernel gives out.
std::string closedRows(tovotest::TestDatabase& db, const std::string& competition)
{
    // The season time IDs differ between the two sides, so the rows are ordered by content:
    // person, distance, date, time, deleted mark, sync age and laps. Without a fixed order equal
    // rows could come back in a different sequence and look like a difference.
    std::string out = rowsText(db, "SELECT sstDeleted, sstPersonID, sstDate, sstIcerinkID, sstDistance, sstFinalTime, "
                                   "HEX(sstLaps), sstBM, sstTimeType, sstTimeInfo, sstSyncAge, sstSyncGeneration FROM "
                                   "tblseasontimes WHERE sstCompetitionID = '" + competition +
                                   "' ORDER BY 2, 5, 3, 6, 1, 11, 7");
    std::string columns;
    // Builds the column names of the seven groups. PB has its endings in lower case and the laps
    // of the foreign group stand in sti_foreignTLaps; anchorClose makes the same two exceptions.
    // The ID column of each group is left out, because the IDs differ between project and anchor.
    for (const char* g : {"PB", "national1", "national2", "national3", "foreign", "owntrack", "overall"}) {
        bool pb = std::strcmp(g, "PB") == 0;
        std::string p = std::string("sti_") + g;
        columns += ", " + p + (pb ? "time" : "Time") + ", " + p + (pb ? "date" : "Date") + ", " + p +
                   (pb ? "etmode" : "Etmode") + ", " + p + (pb ? "track" : "Track") + ", HEX(" +
                   (std::strcmp(g, "foreign") == 0 ? std::string("sti_foreignTLaps") : p + (pb ? "laps" : "Laps")) + ")";
    }
    // Takes the index rows of all skaters entered in the competition, not just of those whose
    // times were stored. A row that either side touched by mistake for another entered skater
    // therefore shows up too.
    return out + rowsText(db, "SELECT stiPersonID, stiDistance" + columns + " FROM tblseasontimes_index WHERE "
                              "stiPersonID IN (SELECT cptPersonID FROM tbllbcompetitors WHERE cptCompetitionID = " +
                                  competition + ") ORDER BY 1, 2");
}

// The same close the plain way, in one transaction: the old times marked deleted, the valid
// heats' times in one INSERT ... SELECT, the index rows of their skaters and distances deleted
// and written again in one INSERT ... SELECT over window functions.
void anchorClose(tovotest::TestDatabase& db, const std::string& competition, int season, long long firstId)
{
    // Day numbers count 372 to a year, and the season starts 186 into its year. For a season of
    // 2026 that is 2026 * 372 + 186 = 753858 up to and including 754229. The two bounds go into a
    // BETWEEN, which includes both.
    const std::string first = std::to_string(season * 372 + 186), last = std::to_string(season * 372 + 186 + 371);
    db.exec("START TRANSACTION");
    // In this bench prepare has already removed the competition's season times, so the statement
    // matches no row. It stays in the timed work because a plain close has to send it.
    db.exec("UPDATE tblseasontimes SET sstDeleted = 1, sstSyncAge = sstSyncAge + 1000, sstSyncGeneration = 0 WHERE "
            "sstCompetitionID = '" + competition + "' AND sstDeleted = 0");
    // sstBM is the XOR of the four bytes of time XOR date. A time of 38,000 on day 754,000 gives
    // 0xB1520, and 0x20 ^ 0x15 ^ 0x0B = 0x3E, or 62. The joins restrict the heats: the skater
    // needs a person with a reference number, and the length has to stand in tblvaliddistances,
    // which main fills before the first run.
    db.exec("INSERT INTO tblseasontimes (sstID, sstPersonID, sstDate, sstIcerinkID, sstDistance, sstFinalTime, sstLaps, "
            "sstBM, sstTimeType, sstTimeInfo, sstCompetitionID) "
            "SELECT " + std::to_string(firstId) + " + ROW_NUMBER() OVER (ORDER BY c.cptPersonID, h.crtID), c.cptPersonID, "
            "d.cdsDate, d.cdsIcerinkID, d.cdsDistance, h.crtFinalTime, h.crtLaps, "
            "((h.crtFinalTime ^ d.cdsDate) & 255) ^ (((h.crtFinalTime ^ d.cdsDate) >> 8) & 255) ^ "
            "(((h.crtFinalTime ^ d.cdsDate) >> 16) & 255) ^ (((h.crtFinalTime ^ d.cdsDate) >> 24) & 255), "
            "CASE WHEN h.crtETMode IN (2, 3) THEN 3 WHEN h.crtETMode = 4 THEN d.cdsETMode "
            "ELSE h.crtETMode END, h.crtTimeInfo, '" + competition + "' "
            "FROM tbllbcompritten h JOIN tbllbcompetitors c ON h.crtCompetitorID = c.cptID JOIN tblpersons p ON "
            "c.cptPersonID = p.prsID JOIN tbllbcompdistances d ON h.crtDistanceID = d.cdsID JOIN tblvaliddistances v ON "
            "v.vdsDistance = d.cdsDistance WHERE h.crtCompetitionID = " + competition + " AND p.prsNatRefNr <> '' AND "
            "h.crtFinalTime > 0 AND h.crtTimeProfile IN (1, 2) AND h.crtTimeValid = 0");
    // The persons and distances for which the competition has season times, as pairs. The INSERT
    // above has to come first, or the new times would name no pair and their index rows would stay
    // old.
    const std::string scope = " IN (SELECT sstPersonID, sstDistance FROM tblseasontimes WHERE sstCompetitionID = '" +
                              competition + "')";
    // Clears the rows that the last INSERT writes again. A pair left without a usable time simply
    // ends up without an index row.
    db.exec("DELETE FROM tblseasontimes_index WHERE (stiPersonID, stiDistance)" + scope);
    // Each group of columns with the rank condition that picks its row. The three national groups
    // share one numbering and take its first, second and third place; the other groups take the
    // first place of their own.
    const char* groups[7][2] = {{"PB", "rn_all = 1"},        {"national1", "rn_nat = 1"}, {"national2", "rn_nat = 2"},
                                {"national3", "rn_nat = 3"}, {"foreign", "rn_for = 1"},   {"owntrack", "rn_home = 1"},
                                {"overall", "rn_season = 1"}};
    const char* suffix[6] = {"", "Time", "Etmode", "Date", "Track", "Laps"};
    const char* lower[6] = {"", "time", "etmode", "date", "track", "laps"};
    // These arrays run in parallel with suffix and lower: position k names a column, the value
    // from the query for it, and what is stored when the group has no row. A change in order has
    // to be made in all of them.
    const char* value[6] = {"sstID", "ft", "tt", "dt", "code", "laps"};
    const char* none[6] = {"''", "0", "0", "0", "''", "''"};
    std::string columns = "stiPersonID, stiDistance", values = "p, d";
    for (int g = 0; g < 7; ++g)
        for (int k = 0; k < 6; ++k) {
            // Group 0 with k = 1 becomes sti_PBtime, group 1 with k = 1 becomes sti_national1Time.
            // Position 0 has an empty ending, so sti_PB itself holds the ID of the season time.
            std::string column = std::string("sti_") + groups[g][0] + (g == 0 ? lower[k] : suffix[k]);
            if (g == 4 && k == 5) column = "sti_foreignTLaps";
            columns += ", " + column;
            // At most one row per person and distance has the wanted rank, so MAX over the CASE
            // picks that row's value. Without such a row MAX gives NULL and COALESCE puts in the
            // empty value.
            values += std::string(", COALESCE(MAX(CASE WHEN ") + groups[g][1] + " THEN " + value[k] + " END), " + none[k] + ")";
        }
    // Equal times go to the earlier date and then to the lower ID. The numbering is then settled
    // for each partition, though two equal times on one day depend on the IDs, which the two sides
    // give out themselves.
    const std::string order = "ORDER BY ft, dt, sstID";
    // t gathers the times of the affected pairs with three flags: in the season, at a national
    // rink, at the skater's own rink. w numbers them per person and distance. A flag is part of
    // the PARTITION BY as well as of the IF, so the rows without it are numbered apart and do not
    // use up ranks of those that have it.
    db.exec("INSERT INTO tblseasontimes_index (" + columns + ") "
            "WITH t AS (SELECT s.sstID, s.sstPersonID p, s.sstDistance d, s.sstDate dt, s.sstFinalTime ft, "
            "s.sstTimeType tt, s.sstLaps laps, LEFT(r.irkIcerinkCode, 2) code, s.sstDate BETWEEN " + first + " AND " +
            last + " ins, COALESCE(r.irkCountryID = 37, 0) nat, COALESCE(s.sstIcerinkID = pr.prsIceRinkID AND "
            "s.sstIcerinkID <> 0, 0) home FROM tblseasontimes s LEFT JOIN tblicerinks r ON s.sstIcerinkID = r.irkID "
            "LEFT JOIN tblpersons pr ON s.sstPersonID = pr.prsID WHERE (s.sstPersonID, s.sstDistance)" + scope +
            " AND s.sstDeleted = 0 AND pr.prsDeleted = 0 AND s.sstPersonID <> 0 AND s.sstDistance <> 0 AND "
            "s.sstFinalTime <> 0), "
            "w AS (SELECT t.*, ROW_NUMBER() OVER (PARTITION BY p, d " + order + ") rn_all, "
            "IF(ins, ROW_NUMBER() OVER (PARTITION BY p, d, ins " + order + "), NULL) rn_season, "
            "IF(ins AND nat, ROW_NUMBER() OVER (PARTITION BY p, d, ins, nat " + order + "), NULL) rn_nat, "
            "IF(ins AND NOT nat, ROW_NUMBER() OVER (PARTITION BY p, d, ins, nat " + order + "), NULL) rn_for, "
            "IF(ins AND nat AND home, ROW_NUMBER() OVER (PARTITION BY p, d, ins, nat, home " + order + "), NULL) "
            "rn_home FROM t) SELECT " + values + " FROM w GROUP BY p, d");
    db.exec("UPDATE tbllbcompetitions SET cmpDone = 2 WHERE cmpID = " + competition);
    db.exec("COMMIT");
}

void closing(Bench& bench, const tovotest::GeneratedCompetition& g, int size, int season)
{
    tovotest::TestDatabase& db = bench.installation.db;
    std::string projectRows, anchorRows;
    // A base above the IDs used elsewhere in the run, moved by size. Size 125 starts from
    // 901,250,000,000 and size 500 from 905,000,000,000, so the anchor's IDs of one size do not
    // meet those of another.
    long long anchorIds = 900000000000LL + 10000000LL * size;
    Bench::Path close;
    // Each run closes the open competition afresh: no season times, no log row, not closed.
    close.prepare = [&] {
        // The season times go first and the index is rebuilt after them, at the end of this
        // function. The other order would leave the index showing times that no longer exist, and
        // the second run would start from other data than the first.
        db.exec("DELETE FROM tblseasontimes WHERE sstCompetitionID = '" + g.competition + "'");
        db.exec("DELETE FROM tbllbcompetitions_log WHERE cmlCompetitionID = " + g.competition);
        db.exec("UPDATE tbllbcompetitions SET cmpDone = 0 WHERE cmpID = " + g.competition);
        int err = 0;
        std::string handle = g.competition;
        // err tells.
        static_cast<void>(bench.owner.seasonTimes->createIndexOfCompetition(handle.data(), err));
    };
    close.project = [&] {
        int err = 0;
        std::string handle = g.competition;
        if (bench.owner.competition->closeCompetition(handle.data(), nullptr, err)) {
            std::fprintf(stderr, "closing failed (%d)\n", err);
            std::exit(1);
        }
    };
    close.afterProject = [&] { projectRows = closedRows(db, g.competition); };
    // Each run takes its IDs from a fresh block. ROW_NUMBER counts up from the base, so a
    // competition may store fewer than 100,000 times before two blocks would touch.
    close.anchor = [&] { anchorClose(db, g.competition, season, anchorIds += 100000); };
    close.afterAnchor = [&] { anchorRows = closedRows(db, g.competition); };
    close.check = [&](std::string& why) {
        why = "the season times or index rows differ";
        // Two empty texts are equal as well. The second test stops the bench when neither side
        // stored anything, which would otherwise time a close without work.
        return projectRows == anchorRows && !projectRows.empty();
    };
    bench.measure("closing a competition (central)", size, close);
}

// ---------------------------------------------------------------------------------------
// The competitor files: a competition's competitors read from its text or XML file into another

// The competitors the files left in the competition, without the IDs that the kernel gives out.
std::string importedRows(tovotest::TestDatabase& db, const std::string& competition)
{
    // A NULL team selection is written as the word NULL, so that it does not compare equal to an
    // empty one. The order is by start number and person, since the competitor IDs are not part of
    // the rows.
    return rowsText(db, "SELECT cptStartNumber, cptPersonID, cptGroupID, cptCategoryID, cptClubID, cptCountryID, "
                        "cptClass, cptDrawGroup, cptDrawRankings, cptTransponderIDs, cptTriggerCount, "
                        "IFNULL(cptTeamSelection, 'NULL') FROM tbllbcompetitors WHERE cptCompetitionID = " +
                            competition + " ORDER BY 1, 2");
}

// The condition on a person p that may start for this installation: a provisional number, or
// the season code of the season where the home country asks for one; not suspended at the
// own rink.
std::string mayStart(TovoSessionControl& owner)
{
    // The text refers to the person table as p, so a statement that uses it has to give tblpersons
    // that alias. It is worked out within the anchor's timed run, as its callers ask for it there.
    TovoInstanceInfoStruct* info = owner.getDB();
    bool required = false, second = false;
    owner.country->getAdministrativeSettings(info->ownCountryID, required, second);
    std::string own = handleText(info->ownIcerinkID);
    // The season code is the year less 1900, so 126 for 2026. Where the country does not ask for a
    // code, the added OR 1 makes the bracket true for everyone and only the suspension is left to
    // decide.
    std::string allowed = "(UPPER(LEFT(p.prsNatRefNr, 2)) IN ('ZX', 'ZY', 'ZZ') OR p.prsSeasonCode = " +
                          std::to_string(info->season - 1900) + (required ? "" : " OR 1") + ")";
    // Without an own rink, an empty or zero ID, there is no rink at which a suspension could
    // apply, and the condition is left out.
    if (!own.empty() && own != "0")
        allowed += " AND NOT (p.prsSuspendedUntil > " + std::to_string(todayAsDayNumber()) + " AND p.prsIceRinkID = " +
                   own + ")";
    return allowed;
}

// The entries of a file in the anchor's table: (line, natRefNr, grp, startNr, cat, club, class,
// draw group, draw rankings), then one INSERT ... SELECT that takes the entries of an active
// person allowed to start, with the group of the number, the live category of the code and the
// live club of the number, under new IDs from firstId on.
void anchorEntriesInto(tovotest::TestDatabase& db, TovoSessionControl& owner, const std::string& competition,
                       long long firstId, int triggerCount)
{
    // An entry whose reference number finds no person is dropped by the inner join. Group,
    // category and club are LEFT JOINs, so an unknown number or code becomes 0 and the entry
    // stays. An empty category, or a club or class of 0, means that the file says nothing and the
    // person's own value is used.
    const std::string allowed = mayStart(owner);
    // The anchor's own timed statement, not test data.
    db.exec("INSERT INTO tbllbcompetitors (cptID, cptCompetitionID, cptStartNumber, cptPersonID, cptGroupID, "
            "cptCategoryID, cptClubID, cptCountryID, cptClass, cptDrawGroup, cptDrawRankings, cptTriggerCount, "
            "cptTeamSelection) "
            "SELECT " + std::to_string(firstId) + " + ROW_NUMBER() OVER (ORDER BY e.line), " + competition +
            ", e.startNr, p.prsID, COALESCE(g.grpID, 0), IF(e.cat = '', p.prsLBCategoryID, COALESCE(c.lbcID, 0)), "
            "IF(e.club > 0, COALESCE(b.clbID, 0), p.prsClubID), p.prsCountryID, IF(e.class > 0, e.class, "
            "p.prsLBClass), e.drawGroup, e.drawRankings, " + std::to_string(triggerCount) +
            ", '' FROM entries e JOIN tblpersons p ON p.prsNatRefNr = e.natRefNr AND p.prsDeleted = 0 "
            "LEFT JOIN tbllbcompgroups g ON g.grpCompetitionID = " + competition + " AND g.grpGroupNr = e.grp "
            "LEFT JOIN tbllbcategories c ON c.lbcCategoryCode = e.cat AND c.lbcDeleted = 0 "
            "LEFT JOIN tblclubs b ON b.clbClubNr = e.club AND b.clbDeleted = 0 WHERE " + allowed);
    // The next run creates the table again on the same connection and would fail if it were still
    // there. The word TEMPORARY matters too: in MySQL a plain DROP TABLE would commit the open
    // transaction.
    db.exec("DROP TEMPORARY TABLE entries");
}

void anchorEntriesTable(tovotest::TestDatabase& db)
{
    // line numbers the entries in the order they come in, which anchorEntriesInto uses to give out
    // the IDs. The draw columns default to empty because the text file has no values for them.
    db.exec("CREATE TEMPORARY TABLE entries (line INT AUTO_INCREMENT PRIMARY KEY, natRefNr VARCHAR(9), grp INT, "
            "startNr INT, cat VARCHAR(3), club INT, class INT, drawGroup VARCHAR(25) NOT NULL DEFAULT '', "
            "drawRankings VARCHAR(25) NOT NULL DEFAULT '')");
}

// The text file in one LOAD DATA.
void anchorImportText(tovotest::TestDatabase& db, TovoSessionControl& owner, const std::string& competition,
                      const std::string& path, long long firstId)
{
    db.exec("START TRANSACTION");
    anchorEntriesTable(db);
    // The columns in brackets follow the order in the exported text file, whose first line holds
    // headings. LOCAL makes the client read the file, so both the client library and the server
    // have to permit it.
    db.exec("LOAD DATA LOCAL INFILE '" + path + "' INTO TABLE entries FIELDS TERMINATED BY '\\t' LINES "
            "TERMINATED BY '\\r\\n' IGNORE 1 LINES (natRefNr, grp, startNr, cat, club, class)");
    // The 3 is the trigger count. It has to equal the last argument that competitorFiles hands to
    // the project's imports, since the check compares that column.
    anchorEntriesInto(db, owner, competition, firstId, 3);
    db.exec("COMMIT");
}

// The XML file parsed whole, its entries in one multi-row INSERT.
void anchorImportXml(tovotest::TestDatabase& db, TovoSessionControl& owner, const std::string& competition,
                     const std::string& path, long long firstId)
{
    pugi::xml_document document;
    if (!document.load_file(path.c_str())) std::exit(1);
    std::string rows;
    // pugixml returns an empty node for a child that is not there and an empty string for its
    // value. A missing element therefore reads as "" or 0, the same as an empty one.
    for (pugi::xml_node c : document.child("competition").child("competitors").children("competitor")) {
        std::string natRefNr = c.child_value("natrefno");
        if (natRefNr.empty()) continue;
        std::string group, rankings;
        for (pugi::xml_node e : c.child("drawgroup").children("drawelement")) {
            // Each draw element adds one letter to both texts, with A for 0, B for 1 and so on.
            // Trailing A's are taken off afterwards, so the blocks 1, 0, 0 end up as B and a draw
            // of zeros as an empty text.
            group += char('A' + std::atoi(e.child_value("block")));
            rankings += char('A' + std::atoi(e.child_value("order")));
        }
        while (!group.empty() && group.back() == 'A') group.pop_back();
        while (!rankings.empty() && rankings.back() == 'A') rankings.pop_back();
        // The comma goes before every row but the first. The numbers pass through atoi and back,
        // so an empty element becomes a 0 that SQL can read.
        rows += std::string(rows.empty() ? "" : ",") + "('" + natRefNr + "', " +
                std::to_string(std::atoi(c.child_value("distancesetid"))) + ", " +
                std::to_string(std::atoi(c.child_value("startno"))) + ", '" + c.child_value("category") + "', " +
                std::to_string(std::atoi(c.child_value("clubno"))) + ", " +
                std::to_string(std::atoi(c.child_value("classno"))) + ", '" + group + "', '" + rankings + "')";
    }
    db.exec("START TRANSACTION");
    anchorEntriesTable(db);
    db.exec("INSERT INTO entries (natRefNr, grp, startNr, cat, club, class, drawGroup, drawRankings) VALUES " + rows);
    anchorEntriesInto(db, owner, competition, firstId, 3);
    db.exec("COMMIT");
}

// Exports the generated competition once, untimed, and then imports the two files into its empty
// twin. The source itself stays unchanged by this path.
void competitorFiles(Bench& bench, const tovotest::GeneratedCompetition& g, int size, const std::string& folder)
{
    tovotest::TestDatabase& db = bench.installation.db;
    std::string text = folder + "/competitors-" + std::to_string(size) + ".txt";
    std::string xml = folder + "/competitors-" + std::to_string(size) + ".xml";
    int err = 0;
    std::string handle = g.competition;
    if (bench.owner.competitor->exportToFile(handle.data(), text.data(), err) ||
        bench.owner.competitor->exportToFileXML(handle.data(), xml.data(), err))
        std::exit(1);
    // Declared outside the loop, so the XML runs carry on from where the text runs stopped and do
    // not use their IDs again.
    long long anchorIds = 910000000000LL + 10000000LL * size;
    for (bool asXml : {false, true}) {
        std::string projectRows, anchorRows;
        const std::string& path = asXml ? xml : text;
        Bench::Path import;
        import.prepare = [&] { db.exec("DELETE FROM tbllbcompetitors WHERE cptCompetitionID = " + g.emptyTwin); };
        import.project = [&] {
            // The import is taken as done only when it reports no failure and its "ok" message has
            // text. The second test catches an import that ran through without taking anyone in.
            ImportMessages messages;
            int e = 0;
            // Copies, since the import functions take pointers to writable characters.
            std::string twin = g.emptyTwin, file = path;
            bool failed = asXml ? bench.owner.competitor->importFromFileXML(twin.data(), file.data(), e, messages, 3)
                                : bench.owner.competitor->importFromFile(twin.data(), file.data(), e, messages, 3);
            if (failed || messages["ok"].empty()) {
                std::fprintf(stderr, "the import failed (%d)\n", e);
                std::exit(1);
            }
        };
        import.afterProject = [&] { projectRows = importedRows(db, g.emptyTwin); };
        import.anchor = [&] {
            anchorIds += 100000;
            if (asXml) anchorImportXml(db, bench.owner, g.emptyTwin, path, anchorIds);
            else anchorImportText(db, bench.owner, g.emptyTwin, path, anchorIds);
        };
        import.afterAnchor = [&] { anchorRows = importedRows(db, g.emptyTwin); };
        import.check = [&](std::string& why) {
            why = "the imported competitors differ";
            // The test for an empty result keeps two imports that both brought nobody from passing
            // as equal.
            return projectRows == anchorRows && !projectRows.empty();
        };
        bench.measure(asXml ? "competitor file import, XML" : "competitor file import, text", size, import);
    }
}

// ---------------------------------------------------------------------------------------
// The timing link's result file of the first distance: every pair's two result lines and two
// lap lines, times slower than every record or (beaten) faster than the national and track
// records

std::string raceTime(int ms)
{
    char text[TOVO_RACE_TIME_SIZE] = {};
    return TovoResultSet::time2char(ms, text, 0);
}

// The lines of a pair as the timing client writes them.
std::string resultFileLine(int pair, int clockMinutes, int startNumber, const std::string& natRefNr, int time,
                           const char* status)
{
    // The clock is given in minutes, so 601 becomes 10:01:00. A time of 0 leaves its field blank
    // at full width. The widths matter because the project and the anchor both read the line back
    // with the project's own parser.
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d:00", clockMinutes / 60, clockMinutes % 60);
    std::string name = "Skater " + std::to_string(startNumber);
    return format("%4i %-8s  %3i %-25.25s%13s%-7.7s %8s  %-2s", pair, clock, startNumber, name.c_str(), "",
                  natRefNr.c_str(), time > 0 ? raceTime(time).c_str() : "", status);
}

std::string lapFileLine(int lap, int inner, int outer)
{
    // Keeps the widths when a lane has no time, so that the outer time does not slide into the
    // place of the inner one.
    return format("%14s(%3i)%4s%9s%7s --- %10s", "", lap, "", inner > 0 ? raceTime(inner).c_str() : "", "",
                  outer > 0 ? raceTime(outer).c_str() : "");
}

// A heat as the anchor reads it: the columns the file and the marks look at.
struct AnchorHeat {
    long long id;
    int number, length, pair, track;
    long long rink, competitor;
    bool hasCompetitor;
    int start;
    long long person;
    bool hasPerson;
    int gender, birth;
    long long nationality;
    std::string natRef;
    // Starts as the stored heat, is replaced by the file's result when one applies, and then
    // receives the marks. What it holds at the end is written back.
    RitDataRec rec;
    // How many index rows the skater has on this length and the best time in them. The best is
    // used only when the count is exactly 1.
    int indexRows, indexedBest;
    // Set by a result from the file or by a mark that differs from before. Only heats with this
    // flag go into the final upsert.
    bool changed = false;
};

// anchorResultFile reads these 27 columns by position, r[0] to r[26], so the order here and there
// has to stay the same. Rows without a competitor or person stay in, with NULL in those columns.
const char* const RESULT_HEAT_COLUMNS =
    "SELECT h.crtID, d.cdsDistanceNumber, d.cdsDistance, h.crtPairNr, h.crtTrack, d.cdsIcerinkID, h.crtCompetitorID, "
    "c.cptID IS NOT NULL, c.cptStartNumber, c.cptPersonID, p.prsID IS NOT NULL, p.prsGender, p.prsDateOfBirth, "
    "p.prsNationalityID, p.prsNatRefNr, h.crtFinalTime, h.crtTimeProfile, h.crtTimeValid, h.crtTimeInfo, "
    "h.crtETMode, h.crtPairWinner, h.crtLaps, h.crtPersonalBest, h.crtRecords, h.crtDistanceID, "
    "(SELECT COUNT(*) FROM tblseasontimes_index i WHERE i.stiPersonID = c.cptPersonID AND i.stiDistance = "
    "d.cdsDistance), (SELECT MAX(i.sti_PBtime) FROM tblseasontimes_index i WHERE i.stiPersonID = c.cptPersonID AND "
    "i.stiDistance = d.cdsDistance) FROM tbllbcompritten h JOIN tbllbcompdistances d ON h.crtDistanceID = d.cdsID "
    "LEFT JOIN tbllbcompetitors c ON h.crtCompetitorID = c.cptID LEFT JOIN tblpersons p ON c.cptPersonID = p.prsID ";

// The result file the plain way: the competition's heats on the length with their skaters and
// index rows in one SELECT, the records in one, the file's times and the marks worked out in
// memory, the changed heats in one multi-row upsert and the end time in one UPDATE, in one
// transaction.
void anchorResultFile(tovotest::TestDatabase& db, TovoSessionControl& owner, const std::string& competition,
                      const std::string& distance, const std::string& path, bool allMarks)
{
    db.exec("START TRANSACTION");
    std::vector<AnchorHeat> heats;
    {
        // Takes the heats of all the competition's distances of this length, not just the file's
        // own. A record mark depends on whether another heat on the same length was faster, so the
        // others are needed for comparison even though they are not written.
        Query q(db, std::string(RESULT_HEAT_COLUMNS) + "WHERE h.crtCompetitionID = " + competition +
                        " AND d.cdsDistance = (SELECT cdsDistance FROM tbllbcompdistances WHERE cdsID = " + distance +
                        ") ORDER BY h.crtPairNr, h.crtTrack, h.crtID");
        while (MYSQL_ROW r = q.next()) {
            AnchorHeat h{};
            h.id = std::atoll(r[0]);
            h.number = number(r[1]);
            h.length = number(r[2]);
            h.pair = number(r[3]);
            h.track = number(r[4]);
            h.rink = std::atoll(r[5]);
            h.competitor = std::atoll(r[6]);
            h.hasCompetitor = number(r[7]) != 0;
            h.start = number(r[8]);
            h.person = r[9] ? std::atoll(r[9]) : 0;
            h.hasPerson = number(r[10]) != 0;
            h.gender = number(r[11]);
            h.birth = number(r[12]);
            h.nationality = r[13] ? std::atoll(r[13]) : 0;
            h.natRef = text(r[14]);
            h.rec.crtFinalTime = number(r[15]);
            h.rec.crtTimeProfile = static_cast<signed char>(number(r[16]));
            h.rec.crtTimeValid = static_cast<signed char>(number(r[17]));
            h.rec.crtTimeInfo = static_cast<signed char>(number(r[18]));
            h.rec.crtETMode = static_cast<signed char>(number(r[19]));
            h.rec.crtPairWinner = static_cast<signed char>(number(r[20]));
            copyField(h.rec.crtLaps, text(r[21]).c_str());
            h.rec.crtPersonalBest = number(r[22]) > 0 ? 1 : 0;
            copyField(h.rec.crtRecords, text(r[23]).c_str());
            copyField(h.rec.crtDistanceID, text(r[24]).c_str());
            h.indexRows = number(r[25]);
            h.indexedBest = number(r[26]);
            heats.push_back(h);
        }
    }
    struct Record {
        int type, gender, from, till, time;
        long long rink;
        std::string code;
    };
    std::vector<Record> records;
    {
        // A record of another length can never apply, so only the one length is read. The order by
        // ID settles which of two records comes first when the stable sort further down finds them
        // equal.
        Query q(db, "SELECT recRecordType, recGender, recAgeFrom, recAgeTill, recFinalTime, recIcerinkID, recRecordCode "
                    "FROM tblallrecordtimes WHERE recDeleted = 0 AND recDistance = " + std::to_string(heats.empty() ? 0 : heats[0].length) +
                    " ORDER BY recID");
        while (MYSQL_ROW r = q.next())
            records.push_back({number(r[0]), number(r[1]), number(r[2]), number(r[3]), number(r[4]),
                               std::atoll(r[5]), text(r[6])});
    }
    const long long ownDistance = std::atoll(distance.c_str());
    // Maps a start number to its heat in the file's distance, taking the lowest heat ID when there
    // are several. startCount keeps the number of them, because a result is applied only when the
    // number is unambiguous.
    std::map<int, AnchorHeat*> byStart;
    std::map<int, int> startCount;
    for (AnchorHeat& h : heats)
        if (h.hasCompetitor && std::atoll(h.rec.crtDistanceID) == ownDistance) {
            ++startCount[h.start];
            if (!byStart.count(h.start) || h.id < byStart[h.start]->id) byStart[h.start] = &h;
        }

    // The file's pairs: two result lines and their lap lines.
    FILE* file = std::fopen(path.c_str(), "rb");
    std::string line;
    std::vector<ETResultRec> lines;
    // Line reading and parsing are the project's own functions, so the anchor differs in how it
    // reaches the database and not in how it understands the file.
    while (readResultLine(file, line)) {
        ETResultRec r;
        parseResultLine(&r, line.c_str());
        lines.push_back(r);
    }
    std::fclose(file);
    int endTime = 0;
    // Steps through groups of four: inner result, outer result and two lap lines, as resultFiles
    // writes them for each pair. A file with another number of lap lines would be read out of
    // step.
    for (size_t at = 0; at + 1 < lines.size(); at += 4) {
        const ETResultRec* lane[2] = {&lines[at], &lines[at + 1]};
        endTime = std::max(endTime, lane[0]->clockMinutes);
        const bool innerWinner = isPairWinner(*lane[0]);
        // The winner gets 1 and the other lane 2. An inner winner gives 1 and 2, an outer winner
        // first gives 0 and 1, and the next line then turns the 0 into 2. Without a winner both
        // stay 0.
        int winner[2] = {innerWinner ? 1 : 0, innerWinner ? 2 : isPairWinner(*lane[1]) ? 1 : 0};
        if (winner[1] == 1) winner[0] = 2;
        for (int k = 0; k < 2; ++k) {
            auto found = byStart.find(lane[k]->startNumber);
            // A result is applied only to a start number that occurs exactly once in the distance
            // and whose reference number agrees with the file. Anything else leaves the stored
            // heat alone.
            if (lane[k]->startNumber == 0 || found == byStart.end() || startCount[lane[k]->startNumber] != 1 ||
                found->second->natRef != lane[k]->natRefNr)
                continue;
            RitDataRec heat{};
            applyResultStatus(*lane[k], &heat, owner.heats->ManualMode());
            // A line whose status leaves no time profile brings no result, and the heat is passed
            // over without being marked as changed.
            if (heat.crtTimeProfile == 0) continue;
            // The two lap lines carry both lanes side by side, so the inner lane takes the left
            // value of each and the outer lane the right one.
            int passings[2] = {k == 0 ? lines[at + 2].innerPassing : lines[at + 2].outerPassing,
                               k == 0 ? lines[at + 3].innerPassing : lines[at + 3].outerPassing};
            int e = 0;
            // Fixed bench data fits.
            static_cast<void>(TovoResultSet::encodeLapTimes(passings, 2, heat.crtLaps, int(sizeof heat.crtLaps), e));
            heat.crtPairWinner = static_cast<signed char>(winner[k]);
            // The new record starts out empty. Without its distance ID the loop over the marks
            // would take the heat for one of another distance and skip it.
            copyField(heat.crtDistanceID, found->second->rec.crtDistanceID);
            found->second->rec = heat;
            found->second->changed = true;
        }
    }

    // The marks over the heats as they now stand: the personal best against the indexed one, the
    // first record (world, national, track; the widest age range first) whose time the heat meets
    // and for which it is the first qualifying time of the competition on the length.
    const int first = owner.admin->firstDateInSeason();
    const long long own = std::atoll(owner.getDB()->ownCountryID);
    // Holds pointers into heats, which must not grow from here on. It is filled after the file has
    // been applied, so a record is judged on the new times. The loop over the marks changes only
    // the marks, so the order stays right.
    std::vector<const AnchorHeat*> timed;
    for (const AnchorHeat& h : heats)
        if (h.hasCompetitor && h.rec.crtTimeProfile == 1 && h.rec.crtTimeValid == 0) timed.push_back(&h);
    std::stable_sort(timed.begin(), timed.end(), [](const AnchorHeat* a, const AnchorHeat* b) {
        return std::tie(a->rec.crtFinalTime, a->number, a->pair) < std::tie(b->rec.crtFinalTime, b->number, b->pair);
    });
    // Tells whether this heat is the one to carry the record: no other skater who qualifies for it
    // may have been faster, or as fast in an earlier distance.
    auto candidate = [&](const AnchorHeat& h, const Record& record) {
        const bool track = record.type == RECORDTIME_TRACK;
        if (track && record.rink != h.rink) return false;
        // The span of birth days that fits the record's ages at the start of the season. With
        // first = 753858 and ages 13 to 14, it runs from 753858 - 5208 - 371 = 748279 to 753858 -
        // 4836 = 749022, which is two years of 372 days.
        const int earliest = first - 372 * record.till - 371, latest = first - 372 * record.from;
        for (const AnchorHeat* t : timed) {
            // timed is sorted by time, so from the first slower heat on nothing can take the
            // record away and the search can stop.
            if (t->rec.crtFinalTime > h.rec.crtFinalTime) break;
            // Passes over the heat itself, heats at another rink when the record is a track
            // record, and heats without a person, whose gender and age are unknown.
            if (t->id == h.id || (track && t->rink != record.rink) || !t->person || !t->hasPerson) continue;
            if ((t->gender ? 1 : 0) != record.gender || t->birth < earliest || t->birth > latest ||
                (record.type == RECORDTIME_NATIONAL && t->nationality != own))
                continue;
            // Reached only by another heat that qualifies and is no slower. A lower time, or the
            // same time in an earlier distance, settles it against this heat; failing that, the
            // pair numbers decide.
            if (t->rec.crtFinalTime < h.rec.crtFinalTime || t->number < h.number) return false;
            return t->pair >= h.pair;
        }
        return true;
    };
    for (AnchorHeat& h : heats) {
        // With allMarks every heat of the distance is judged again; otherwise only those the file
        // has just changed. Heats of other distances on the same length were read for comparison
        // and are not touched.
        if (std::atoll(h.rec.crtDistanceID) != ownDistance || !(allMarks || h.changed)) continue;
        RitDataRec& rec = h.rec;
        // The old marks are kept so that a heat whose marks come out the same is not written
        // again.
        const unsigned char oldPb = rec.crtPersonalBest;
        const std::string oldRecords = rec.crtRecords;
        // A heat without a valid time cannot hold a mark, so marks left from an earlier result are
        // cleared here.
        if (rec.crtTimeProfile == 0 || rec.crtTimeValid != 0 || rec.crtFinalTime < 1) {
            rec.crtPersonalBest = 0;
            rec.crtRecords[0] = 0;
        } else {
            const int best = h.indexRows == 1 ? h.indexedBest : 0;
            // Without an indexed best any time is a personal best, and equalling the best counts
            // as one too.
            rec.crtPersonalBest = best == 0 || rec.crtFinalTime <= best ? 1 : 0;
            rec.crtRecords[0] = 0;
            // The age in whole years of 372 days on the day before the season starts. With first =
            // 753858 and a birth day of 749000, that is 4857 / 372 = 13. A heat without a person
            // counts as birth day 0 and so gets an age that fits hardly any record.
            const int gender = h.hasPerson && h.gender != 0 ? 1 : 0, age = (first - 1 - (h.hasPerson ? h.birth : 0)) / 372;
            // Skaters without a nationality count as foreign. They can still meet world and track
            // records, but no national one.
            const bool foreign = h.nationality == 0 || h.nationality != own;
            std::vector<const Record*> met;
            for (const Record& r : records)
                if (r.gender == gender && r.from <= age && r.till >= age && r.time >= rec.crtFinalTime &&
                    !(foreign && r.type == RECORDTIME_NATIONAL))
                    met.push_back(&r);
            std::stable_sort(met.begin(), met.end(), [](const Record* a, const Record* b) {
                // Sorts by record type first, then by the highest upper age, then by the lowest
                // starting age. The upper age is negated so that the wider category comes first.
                return std::make_tuple(a->type, -a->till, a->from) < std::make_tuple(b->type, -b->till, b->from);
            });
            for (const Record* r : met) {
                // A time more than a tenth under the world record is not believed and gets
                // question marks. For a record of 34,000 ms the limit is 30,600: a time of 30,599
                // is marked so, 30,600 is not. No further record is looked at after that.
                if (r->type == RECORDTIME_WORLD && static_cast<long long>(rec.crtFinalTime) * 10 < static_cast<long long>(r->time) * 9) {
                    copyField(rec.crtRecords, "???");
                    break;
                }
                if (candidate(h, *r)) {
                    copyField(rec.crtRecords, r->code.c_str());
                    break;
                }
            }
        }
        if (rec.crtPersonalBest != oldPb || oldRecords != rec.crtRecords) h.changed = true;
    }

    std::string rows;
    for (const AnchorHeat& h : heats) {
        if (!h.changed) continue;
        const RitDataRec& r = h.rec;
        // The laps are stored as bytes that need not be printable, so they go into the statement
        // as a hexadecimal literal. An empty value has to be written as '', because 0x without
        // digits is not a literal. The loop ends at the first zero byte.
        std::string laps = "''";
        if (r.crtLaps[0]) {
            laps = "0x";
            for (const char* c = r.crtLaps; *c; ++c) laps += format("%02X", static_cast<unsigned char>(*c));
        }
        // The heat ID comes first because the upsert finds the existing row by it. The columns
        // that the statement does not list keep the values they have.
        rows += std::string(rows.empty() ? "" : ",") + "(" + std::to_string(h.id) + "," + std::to_string(r.crtFinalTime) +
                "," + std::to_string(r.crtTimeProfile) + "," + std::to_string(r.crtTimeValid) + "," +
                std::to_string(r.crtTimeInfo) + "," + std::to_string(r.crtETMode) + "," + std::to_string(r.crtPairWinner) +
                "," + laps + "," + std::to_string(r.crtPersonalBest) + ",'" + r.crtRecords + "')";
    }
    // The anchor's own timed statement, not test data.
    if (!rows.empty())
        db.exec("INSERT INTO tbllbcompritten (crtID, crtFinalTime, crtTimeProfile, crtTimeValid, crtTimeInfo, crtETMode, "
                "crtPairWinner, crtLaps, crtPersonalBest, crtRecords) VALUES " + rows + " ON DUPLICATE KEY UPDATE "
                "crtFinalTime = VALUES(crtFinalTime), crtTimeProfile = VALUES(crtTimeProfile), crtTimeValid = "
                "VALUES(crtTimeValid), crtTimeInfo = VALUES(crtTimeInfo), crtETMode = VALUES(crtETMode), crtPairWinner = "
                "VALUES(crtPairWinner), crtLaps = VALUES(crtLaps), crtPersonalBest = VALUES(crtPersonalBest), crtRecords = "
                "VALUES(crtRecords)");
    // The end time is written as hours and minutes run together, so 601 minutes become 1001. The
    // condition lets it only move forward: reading an older file again leaves a later end time in
    // place.
    db.exec("UPDATE tbllbcompdistances SET cdsEndTime = " + format("%02d%02d", endTime / 60, endTime % 60) +
            " WHERE cdsID = " + distance + " AND cdsEndTime < " + format("%02d%02d", endTime / 60, endTime % 60));
    db.exec("COMMIT");
}

// The heats of the distance and its end time, as the check compares them.
std::string distanceRows(tovotest::TestDatabase& db, const std::string& distance)
{
    // The heat IDs are included here, since both sides work on the same restored heats. The record
    // mark stands last in each row, and the check in resultFiles relies on that when it cuts out
    // the text after the last bar.
    return db.scalar("SELECT cdsEndTime FROM tbllbcompdistances WHERE cdsID = " + distance) + "\n" +
           rowsText(db, "SELECT crtID, crtPairNr, crtTrack, crtCompetitorID, crtFinalTime, crtTimeProfile, "
                        "crtTimeValid, crtTimeInfo, crtETMode, crtPairWinner, HEX(crtLaps), crtPersonalBest, crtRecords "
                        "FROM tbllbcompritten WHERE crtDistanceID = " + distance + " ORDER BY crtID");
}

void resultFiles(Bench& bench, const tovotest::GeneratedCompetition& g, int size, const std::string& folder)
{
    tovotest::TestDatabase& db = bench.installation.db;
    // The first distance of the generated competition. The file name below is made for 500 m as
    // distance 1, so the two have to belong together.
    const std::string& distance = g.distances[0];
    // The heats as generated, laid back before every run; skaters the timing client could not
    // know (no person, or one that is gone) have no time, and a heat without a time has no time
    // profile (a time of 0 that counts would come before every time the file brings).
    db.exec("UPDATE tbllbcompritten SET crtTimeProfile = 0 WHERE crtFinalTime = 0 AND crtCompetitionID = " +
            g.competition);
    db.exec("UPDATE tbllbcompritten h LEFT JOIN tbllbcompetitors c ON h.crtCompetitorID = c.cptID LEFT JOIN tblpersons "
            "p ON c.cptPersonID = p.prsID SET h.crtTimeProfile = 0, h.crtFinalTime = 0 WHERE h.crtCompetitionID = " +
            g.competition + " AND p.prsID IS NULL");
    // The function runs once per size, so a table left from the previous size has to go before the
    // new copy is made.
    db.exec("DROP TABLE IF EXISTS bench_heats");
    // Taken after the two updates above, so that restoring brings back the adjusted heats and not
    // those first generated.
    db.exec("CREATE TABLE bench_heats AS SELECT * FROM tbllbcompritten WHERE crtDistanceID = " + distance);
    const std::string endTime = db.scalar("SELECT cdsEndTime FROM tbllbcompdistances WHERE cdsID = " + distance);
    auto restore = [&] {
        db.exec("DELETE FROM tbllbcompritten WHERE crtDistanceID = " + distance);
        db.exec("INSERT INTO tbllbcompritten SELECT * FROM bench_heats");   // the saved rows, column for column
        db.exec("UPDATE tbllbcompdistances SET cdsEndTime = " + endTime + " WHERE cdsID = " + distance);
    };

    // The link is opened once and stays open for both files and all runs. Its start is therefore
    // not part of these times, which cover only the reading of the file.
    ET_ServerContext* context = nullptr;
    std::string handle = g.competition;
    if (bench.owner.timingLink->init_ET_Server(handle.data(), &context)) std::exit(1);
    // With faster stored times kept, a run could leave heats untouched that the anchor overwrites.
    // The flag is set once, on the context that every run uses.
    context->keepFaster = false;
    char message[TOVO_ET_MESSAGE_SIZE];
    const std::string path = folder + "/" + resultFileName(500, 1);
    // The first file stays slower than the records, the second goes under them. The second makes
    // both sides search for the holder of each record, which is the costly part.
    for (bool beaten : {false, true}) {
        // The file: the pairs of the distance in order, a clock minute per five pairs.
        std::map<int, std::pair<std::string, std::string>> lanes[2];
        // By lane and pair: the start number as the file will show it, and the reference number. A
        // number above 999 does not fit the three digits of the file's column and becomes 0, as
        // does a skater without a reference number.
        std::map<int, std::pair<int, std::string>> skaters[2];
        for (const std::string& row :
             db.rows("SELECT h.crtPairNr, h.crtTrack, IFNULL(c.cptStartNumber, 0), IFNULL(p.prsNatRefNr, '') FROM "
                     "tbllbcompritten h LEFT JOIN tbllbcompetitors c ON h.crtCompetitorID = c.cptID LEFT JOIN "
                     "tblpersons p ON c.cptPersonID = p.prsID WHERE h.crtDistanceID = " + distance +
                     " ORDER BY h.crtPairNr, h.crtTrack")) {
            int pair = 0, track = 0, start = 0;
            char natRef[16] = {};
            // The rows come with bars between the columns. An empty reference number makes sscanf
            // stop after three values, and natRef then keeps the zeros it was set to.
            std::sscanf(row.c_str(), "%d|%d|%d|%15s", &pair, &track, &start, natRef);
            // The client knows the skaters of a person (with a reference number).
            skaters[track ? 1 : 0][pair] = {start > 999 || !natRef[0] ? 0 : start, natRef};
        }
        std::string text;
        int lane = 0;
        // The union of the pairs found in either lane. A pair with one skater still gets two
        // result lines, which the reading in steps of four depends on.
        std::map<int, int> pairs;
        for (int k = 0; k < 2; ++k)
            for (const auto& [pair, s] : skaters[k]) pairs[pair] = 0;
        int index = 0;
        for (const auto& [pair, unused] : pairs) {
            int times[2] = {};
            std::string line[2];
            for (int k = 0; k < 2; ++k) {
                auto s = skaters[k].find(pair);
                int start = s == skaters[k].end() ? 0 : s->second.first;
                std::string natRef = s == skaters[k].end() ? "" : s->second.second;
                ++lane;
                // Spreads the times over 20 steps; 37 and 20 have no common factor, so all 20 come
                // up. The slow file runs from 39,000 to 39,950 ms, the fast one from 37,400 to
                // 38,160. Several lanes share each time, so ties are tested as well.
                int spread = (lane * 37) % 20;
                times[k] = beaten ? 38000 - 600 + spread * 40 : 38000 + 1000 + spread * 50;
                // Fixed by the lane's running number, so each run of the bench makes the same
                // file. Every 13th lane gets DQ, every 17th FL, and the inner lane of every fifth
                // pair PW when neither applies. Lane 221 fits both 13 and 17 and gets DQ.
                const char* status = lane % 13 == 0 ? "DQ" : lane % 17 == 0 ? "FL" : k == 0 && index % 5 == 0 ? "PW" : "";
                // Every 19th lane has no time, which covers a result line with an empty time
                // field.
                if (lane % 19 == 0) times[k] = 0;
                line[k] = resultFileLine(pair, 600 + index / 5, start, natRef, times[k], status);
            }
            // Two result lines and two lap lines, each ended by CR and LF. The first lap passes at
            // a fifth of the time and the second at the full time: 39,000 ms gives 7,800 and
            // 39,000.
            text += line[0] + "\r\n" + line[1] + "\r\n" + lapFileLine(1, times[0] / 5, times[1] / 5) + "\r\n" +
                    lapFileLine(2, times[0], times[1]) + "\r\n";
            ++index;
        }
        std::string projectRows, anchorRows;
        int marked = 0;
        Bench::Path read;
        // Brings heats, end time and file back to the same state. Otherwise the second run would
        // meet the results and marks of the first and have less to change.
        read.prepare = [&] {
            restore();
            tovotest::writeFile(path, text);
        };
        read.project = [&] {
            int e = 0;
            std::string d = distance;
            if (bench.owner.timingLink->parseETResultsFile(context, d.data(), 1, false, e)) {
                std::fprintf(stderr, "the result file was not read (%d)\n", e);
                std::exit(1);
            }
            while (bench.owner.timingLink->messageAvailable()) bench.owner.timingLink->getMessage(message);
        };
        read.afterProject = [&] { projectRows = distanceRows(db, distance); };
        // In the fast file the anchor judges the marks of every heat in the distance, in the slow
        // one only those of the changed heats.
        read.anchor = [&] { anchorResultFile(db, bench.owner, g.competition, distance, path, beaten); };
        read.afterAnchor = [&] { anchorRows = distanceRows(db, distance); };
        read.check = [&](std::string& why) {
            why = "the heats differ:" + firstDifference(projectRows, anchorRows);
            if (projectRows != anchorRows) return false;
            std::map<std::string, int> codes;
            for (size_t at = 0, end; (end = projectRows.find('\n', at)) != std::string::npos; at = end + 1) {
                // Cuts the rows into lines and counts them by their last column, the record mark.
                // The first line holds the end time without a bar, so rfind gives npos, and adding
                // 1 makes that 0: the whole line is taken as a code.
                std::string l = projectRows.substr(at, end - at);
                ++codes[l.substr(l.rfind('|') + 1)];
            }
            marked = 0;
            for (auto& [c, k] : codes)
                if (!c.empty() && c != "???") marked += k;
            why = "no record was beaten";
            // The fast file must leave at least one mark. Without this test the path could be
            // measured although no record was ever written.
            return !beaten || marked > 0;
        };
        bench.measure(beaten ? "timing result file, records beaten" : "timing result file", size, read);
        std::printf("  (%zu lines; %d heats of the distance carry a record mark after it)\n", size_t(std::count(text.begin(), text.end(), '\n')),
                    marked);
    }
    // Leaves the distance as it was before the runs, since the copy and the list paths use the
    // same competition afterwards.
    restore();
    bench.owner.timingLink->done_ET_Server(context);
    while (bench.owner.timingLink->messageAvailable()) bench.owner.timingLink->getMessage(message);
}

// ---------------------------------------------------------------------------------------
// The copy of a competition: its distances, points tables, groups and competitors (anew from
// their persons) under new IDs

// The columns of a table in their order.
std::vector<std::string> columnsOf(tovotest::TestDatabase& db, const std::string& table)
{
    // The order by position gives copyStatement the same column list each time it asks.
    return db.rows("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                   "TABLE_NAME = '" + table + "' ORDER BY ORDINAL_POSITION");
}

// "INSERT INTO table (every column) SELECT ..." with the given columns' values replaced.
std::string copyStatement(tovotest::TestDatabase& db, const std::string& table,
                          const std::map<std::string, std::string>& replaced)
{
    // Takes the columns from the server, so a column added to a table is copied along without a
    // change here. Values in replaced are SQL expressions and go in as they stand, so text has to
    // come with its own quotes. The caller adds the FROM clause.
    std::string columns, values;
    for (const std::string& c : columnsOf(db, table)) {
        auto r = replaced.find(c);
        columns += (columns.empty() ? "" : ", ") + c;
        values += (values.empty() ? "" : ", ") + (r != replaced.end() ? r->second : c);
    }
    return "INSERT INTO " + table + " (" + columns + ") SELECT " + values + " ";
}

std::string hexText(const std::string& bytes)
{
    // The distance list of a group is stored as packed bytes, so it goes into the statement as
    // hexadecimal digits. An empty one is written as '', since 0x needs at least one digit.
    if (bytes.empty()) return "''";
    std::string out = "0x";
    for (unsigned char c : bytes) out += format("%02X", c);
    return out;
}

// The copy the plain way, in one transaction: the competition, its points tables, distances,
// groups and competitors each in one INSERT ... SELECT, the groups' distance lists worked out
// from one read of the distances.
void anchorCopy(tovotest::TestDatabase& db, TovoSessionControl& owner, const std::string& source,
                const CompetitionDataRec& record, long long base)
{
    const std::string to = std::to_string(base), src = source;
    // All new IDs are offsets from the one base, so the statements below can refer to rows of each
    // other without asking the server what ID was given out.
    auto id = [&](long long k) { return std::to_string(base + k); };
    db.exec("START TRANSACTION");
    // New IDs: the competition base, the points tables from base + 10, the distances from
    // base + 100, the groups from base + 200, the competitors from base + 1000.
    const std::string chosen = "(SELECT COUNT(*) FROM tbllbcompqvpoints q WHERE q.qvpCompetitionID = " + src +
                               " AND q.qvpID <= s.cmpQVPointsSchemeID)";
    db.exec(copyStatement(db, "tbllbcompetitions",
                          {{"cmpID", to}, {"cmpCompetitionCode", "'" + std::string(record.cmpCompetitionCode) + "'"},
                           {"cmpCompetitionName", "'" + std::string(record.cmpCompetitionName) + "'"},
                           {"cmpDefaultStarter", "''"}, {"cmpDefaultReferee", "''"},
                           {"cmpQVPointsSchemeID", "IF(s.cmpQVPointsSchemeID IN (SELECT qvpID FROM tbllbcompqvpoints "
                                                   "WHERE qvpCompetitionID = " + src + "), " + id(10) + " + " + chosen +
                                                   ", 0)"}}) +
            "FROM tbllbcompetitions s WHERE s.cmpID = " + src);
    // Numbers the points tables by their ID. The expression chosen above counts the tables up to
    // the selected one and so arrives at the same number: with tables 40, 41 and 45 and 41
    // selected it gives 2, and both statements say base + 12.
    db.exec(copyStatement(db, "tbllbcompqvpoints",
                          {{"qvpID", id(10) + " + ROW_NUMBER() OVER (ORDER BY qvpID)"}, {"qvpCompetitionID", to}}) +
            "FROM tbllbcompqvpoints WHERE qvpCompetitionID = " + src);
    // The distances keep number, length, description, quartet, points table and pair offset;
    // the rink is the copy's, the dates stay (the copy starts on the source's day).
    using tovotest::Sql;
    // The ROW_NUMBER runs over distance number and ID, the same order in which the query below
    // walks the distances to fill newDistance.
    tovotest::TestData(db).addFrom(tovotest::DistanceRow(Sql(to))
                                       .id(Sql(id(100) + " + ROW_NUMBER() OVER (ORDER BY cdsDistanceNumber, cdsID)"))
                                       .number(Sql("cdsDistanceNumber"))
                                       .metres(Sql("cdsDistance"))
                                       .description(Sql("cdsDescription"))
                                       .with("cdsQuartet", Sql("cdsQuartet"))
                                       .pointsTable(Sql("cdsQVPointsSchemeID"))
                                       .firstPair(Sql("cdsPairnumberOffset"))
                                       .rink(Sql(handleText(record.cmpIcerinkID)))
                                       .date(Sql("cdsDate"))
                                       .with("cdsReferenceDistance", 0),
                                   " FROM tbllbcompdistances WHERE cdsCompetitionID = " + src);
    // Old distance ID to new one. The counter is raised before use, so the first distance gets
    // base + 101, just as ROW_NUMBER starts at 1 on top of base + 100.
    std::map<long long, long long> newDistance;
    {
        Query q(db, "SELECT cdsID FROM tbllbcompdistances WHERE cdsCompetitionID = " + src +
                        " ORDER BY cdsDistanceNumber, cdsID");
        long long k = 100;
        while (MYSQL_ROW r = q.next()) newDistance[std::atoll(r[0])] = base + ++k;
    }
    // Two CASE expressions grow side by side: one gives each group its new list of distances, the
    // other turns an old group ID into the new one for the competitors.
    std::string codes = "CASE grpID", groups = "CASE c.cptGroupID";
    {
        Query q(db, "SELECT grpID, grpDistanceIDs FROM tbllbcompgroups WHERE grpCompetitionID = " + src +
                        " ORDER BY grpGroupNr, grpID");
        long long k = 200;
        while (MYSQL_ROW r = q.next()) {
            std::vector<long long> ids;
            int e = 0;
            // e tells.
            static_cast<void>(decodeIdList(text(r[1]).c_str(), -1, ids, e));
            // Puts the new IDs in place of the old ones. An ID that is not among the source's
            // distances stays as it is.
            for (long long& d : ids)
                if (newDistance.count(d)) d = newDistance[d];
            char code[sizeof(GroupDataRec::grpDistanceIDs)] = {};
            // Fixed bench data fits.
            static_cast<void>(encodeIdList(ids.data(), int(ids.size()), code, int(sizeof code), e, true));
            codes += std::string(" WHEN ") + r[0] + " THEN " + hexText(code);
            // Counts groups in the order of number and ID that the INSERT of the groups uses for
            // its ROW_NUMBER. Were the two orders to differ, competitors would land in the wrong
            // group.
            groups += std::string(" WHEN ") + r[0] + " THEN " + id(++k);
        }
    }
    db.exec(copyStatement(db, "tbllbcompgroups",
                          {{"grpID", id(200) + " + ROW_NUMBER() OVER (ORDER BY grpGroupNr, grpID)"},
                           {"grpCompetitionID", to},
                           {"grpDistanceIDs", codes + " END"}}) +
            "FROM tbllbcompgroups WHERE grpCompetitionID = " + src);
    // The competitors anew from their persons: those of a person that is there and may start.
    const std::string allowed = mayStart(owner);
    // The anchor's own timed statement, not test data.
    db.exec("INSERT INTO tbllbcompetitors (cptID, cptCompetitionID, cptStartNumber, cptPersonID, cptGroupID, "
            "cptCategoryID, cptClubID, cptCountryID, cptClass, cptTriggerCount, cptTeamSelection) SELECT " + id(1000) +
            " + ROW_NUMBER() OVER (ORDER BY c.cptStartNumber, c.cptID), " + to + ", c.cptStartNumber, c.cptPersonID, " +
            groups + " ELSE 0 END, p.prsLBCategoryID, p.prsClubID, p.prsCountryID, p.prsLBClass, 0, '' FROM "
            "tbllbcompetitors c JOIN tblpersons p ON c.cptPersonID = p.prsID WHERE c.cptCompetitionID = " + src +
            " AND " + allowed);
    db.exec("COMMIT");
}

// The source record is read once and given a new code and name. Both sides start from it, the
// project through duplicate and the anchor through its own statements.
void copies(Bench& bench, const tovotest::GeneratedCompetition& g, int size)
{
    tovotest::TestDatabase& db = bench.installation.db;
    CompetitionDataRec record{};
    int err = 0;
    std::string source = g.competition;
    if (bench.owner.competition->getRecordFromHandle(source.data(), &record, 0, err)) std::exit(1);
    // prepare finds the copies of both sides by this code. If it is changed here alone, the old
    // copies stay behind and pile up with each run.
    std::snprintf(record.cmpCompetitionCode, sizeof record.cmpCompetitionCode, "KOPIE");
    std::snprintf(record.cmpCompetitionName, sizeof record.cmpCompetitionName, "Copy of the generated one");
    std::string copy, projectRows, anchorRows;
    long long anchorIds = 920000000000LL + 10000000LL * size;
    Bench::Path path;
    path.prepare = [&] {
        const std::string copies = "(SELECT cmpID FROM tbllbcompetitions WHERE cmpCompetitionCode = 'KOPIE')";
        // The rows that belong to a copy go first and the competition last, because the subselect
        // finds them through the competition's own row.
        db.exec("DELETE FROM tbllbcompetitors WHERE cptCompetitionID IN " + copies);
        db.exec("DELETE FROM tbllbcompgroups WHERE grpCompetitionID IN " + copies);
        db.exec("DELETE FROM tbllbcompdistances WHERE cdsCompetitionID IN " + copies);
        db.exec("DELETE FROM tbllbcompqvpoints WHERE qvpCompetitionID IN " + copies);
        db.exec("DELETE FROM tbllbcompetitions WHERE cmpCompetitionCode = 'KOPIE'");
    };
    path.project = [&] {
        char handle[TOVO_HANDLE_SIZE] = {};
        // handle goes in with the source's ID and comes back with that of the copy, which is what
        // afterProject reads the rows by.
        copyField(handle, g.competition.c_str());
        char points[TOVO_HANDLE_SIZE] = {};
        // A fresh copy of the record for each run, so that anything the call writes into it does
        // not reach the next run or the anchor.
        CompetitionDataRec rec = record;
        int e = 0;
        if (bench.owner.competition->duplicate(handle, e, source.data(), points, &rec)) {
            std::fprintf(stderr, "the copy failed (%d)\n", e);
            std::exit(1);
        }
        copy = handle;
    };
    path.afterProject = [&] { projectRows = tovotest::competitionRows(db, copy); };
    // The assignment both moves the base and passes it on, so afterAnchor finds the new
    // competition under the current value of anchorIds.
    path.anchor = [&] { anchorCopy(db, bench.owner, g.competition, record, anchorIds += 100000); };
    path.afterAnchor = [&] { anchorRows = tovotest::competitionRows(db, std::to_string(anchorIds)); };
    path.check = [&](std::string& why) {
        why = "the copies differ:" + firstDifference(projectRows, anchorRows);
        // Besides being equal, the copies have to contain a competitor entry. Two copies without
        // competitors would otherwise pass, although they are the largest part of the work.
        return projectRows == anchorRows && projectRows.find("cpt1|") != std::string::npos;
    };
    bench.measure("competition copy", size, path);
    // Removes the last copy, so the lists and the next size do not find it in the tables.
    path.prepare();
}

// ---------------------------------------------------------------------------------------
// The competitor list lines (the whole competition, form 1) and the pair list lines (the first
// distance, form 0), as the pages ask for them one line at a time; the anchor reads the same
// names in one joined SELECT. Compared as the sorted lines, the empty pairs left out.

std::string sortedLines(std::vector<std::string> lines)
{
    // The two sides may bring their lines in a different order, since the anchor's query for
    // competitors asks for none. Sorting removes that difference; a missing or doubled line still
    // shows.
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// The name line of a competitor as a list shows it: its start number, four wide, and the name.
std::string listName(const char* startNumber, const char* personId, const char* first, const char* prefix,
                     const char* last)
{
    char digits[16];
    // Start number 12 gives two blanks and 12. Cutting at four characters means that a longer
    // number loses its last digits, where it would otherwise push the name to the right.
    std::snprintf(digits, sizeof digits, "%4d", number(startNumber));
    digits[4] = 0;
    // Tests the person's ID from the LEFT JOIN, so a person that exists but has no names yields an
    // empty name and not the error text.
    std::string name = personId ? fullName(text(first), text(prefix), text(last)) : "ERROR: Person not found";
    return std::string(digits) + "  " + name.substr(0, TOVO_PERSON_LINE_SIZE - 1);
}

void listLines(Bench& bench, const tovotest::GeneratedCompetition& g, int size)
{
    tovotest::TestDatabase& db = bench.installation.db;
    std::vector<std::string> project, anchor;
    Bench::Path competitors;
    // Both lists are emptied before each run, because the runs append to them. The project's lines
    // are therefore turned into text in afterProject, before the anchor's first prepare clears
    // them.
    competitors.prepare = [&] { project.clear(), anchor.clear(); };
    competitors.project = [&] {
        TovoResultSet* set = nullptr;
        int count = 0, err = 0;
        std::string of = g.competition;
        if (bench.owner.competitor->getList(&set, count, 0, err, of.data(), nullptr)) std::exit(1);
        // Asks for one line per call, as a page does, so anything the project reads per line is
        // counted in its time and in its statements.
        for (int row = 0; row < count; ++row) {
            char line[TOVO_COMPETITOR_LINE_SIZE] = {};
            // A text that cannot be read stays empty.
            static_cast<void>(bench.owner.competitor->getListInfo(set, line, row, 1, err));
            project.push_back(line);
        }
        // The set belongs to the caller once getList has returned it, and releasing it is part of
        // the timed work.
        bench.owner.destroyResultSet(set);
    };
    competitors.anchor = [&] {
        Query q(db, "SELECT c.cptStartNumber, p.prsID, p.prsFirstName, p.prsPreFix, p.prsLastName "
                    "FROM tbllbcompetitors c LEFT JOIN tblpersons p ON p.prsID = c.cptPersonID "
                    "WHERE c.cptCompetitionID = " + g.competition);
        while (MYSQL_ROW r = q.next()) {
            std::string line = listName(r[0], r[1], r[2], r[3], r[4]);
            // listName puts two blanks after the number, as the pair list has them. The competitor
            // list has one, so the character at position 4 is taken out.
            anchor.push_back(line.erase(4, 1));   // one space after the number
        }
    };
    std::string projectText, anchorText;
    competitors.afterProject = [&] { projectText = sortedLines(project); };
    competitors.afterAnchor = [&] { anchorText = sortedLines(anchor); };
    competitors.check = [&](std::string& why) {
        why = "the competitor lines differ (" + std::to_string(project.size()) + " beside " +
              std::to_string(anchor.size()) + "):" + firstDifference(projectText, anchorText);
        return projectText == anchorText && !projectText.empty();
    };
    bench.measure("competitor list lines", size, competitors);

    // Starts as a copy of the competitors' path and so keeps its prepare, afterProject and
    // afterAnchor, which work on the same two vectors. project, anchor and check are replaced
    // below.
    Bench::Path pairs = competitors;
    pairs.project = [&] {
        TovoResultSet* set = nullptr;
        int count = 0, err = 0;
        std::string of = g.distances[0];
        // err tells.
        static_cast<void>(bench.owner.pair->getList(&set, count, 0, err, of.data(), nullptr));
        for (int pair = 0; pair < count; ++pair) {
            char line[TOVO_PAIR_LINE_SIZE] = {};
            // A text that cannot be read stays empty.
            static_cast<void>(bench.owner.pair->getListInfo(set, line, pair, 0, err));
            // Leaves out a line that has nothing but blanks and underscores after the three
            // characters of the pair number. The anchor knows only pairs that have a heat, so
            // empty pairs would have no counterpart.
            if (std::string(line).find_first_not_of(" _", 3) != std::string::npos) project.push_back(line);
        }
        bench.owner.destroyResultSet(set);
    };
    pairs.anchor = [&] {
        Query q(db, "SELECT h.crtPairNr, h.crtTrack, h.crtTimeProfile, c.cptStartNumber, p.prsID, p.prsFirstName, "
                    "p.prsPreFix, p.prsLastName, c.cptID FROM tbllbcompritten h "
                    "LEFT JOIN tbllbcompetitors c ON c.cptID = h.crtCompetitorID "
                    "LEFT JOIN tblpersons p ON p.prsID = c.cptPersonID WHERE h.crtDistanceID = " + g.distances[0] +
                    " ORDER BY h.crtID");
        std::map<int, std::pair<std::string, std::string>> lanes;   // by pair: inner, outer
        while (MYSQL_ROW r = q.next()) {
            // r[8] is the competitor's row from the LEFT JOIN. The error text starts with a blank
            // of its own and then gets the sign in front, like a normal name.
            std::string name = !r[8] ? " ERROR: NO COMPETITOR" : listName(r[3], r[4], r[5], r[6], r[7]);
            // Track 1 is the outer lane and stands second. The order by heat ID means that the
            // last heat on a lane is the one shown.
            std::string& lane = number(r[1]) == 1 ? lanes[number(r[0])].second : lanes[number(r[0])].first;
            // The plus sign marks a heat that has a time profile, and so a result; a blank keeps
            // the names of the others in the same column.
            lane = (number(r[2]) != 0 ? "+" : " ") + name;
        }
        for (auto& [pair, lane] : lanes) {
            char line[TOVO_PAIR_LINE_SIZE];
            auto half = [](const std::string& s) { return s.empty() ? std::string(" ") : s; };
            // Both halves are filled up to 32 characters with two underscores between them, which
            // is the layout of form 0 that the project's line is compared with.
            std::snprintf(line, sizeof line, "%3d %-32s __ %-32s", pair, half(lane.first).c_str(),
                          half(lane.second).c_str());
            anchor.push_back(line);
        }
    };
    pairs.check = [&](std::string& why) {
        why = "the pair lines differ (" + std::to_string(project.size()) + " beside " +
              std::to_string(anchor.size()) + "):" + firstDifference(projectText, anchorText);
        return projectText == anchorText && !projectText.empty();
    };
    bench.measure("pair list lines", size, pairs);
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<int> sizes = tovobench::sizes(argc, argv, {125, 500});
    // Declared before the installation and so destroyed after it: the files stay until the
    // installation has let go of them.
    tovotest::TempRoot root;
    tovotest::TestInstallation installation("pathsbench");
    installation.setIdentity(BENCH_DB);
    installation.attachMembers();
    tovobench::printServer(installation.db);
    // The persons are added once and serve the competitions of every size. The size of the
    // federation then stays the same, and growth in the figures comes from the competition.
    tovotest::addGeneratedPersons(installation.db, 1, FEDERATION);
    std::vector<tovotest::GeneratedCompetition> competitions;
    // All competitions are generated before the first path is timed, so the smaller size is
    // measured on the same filled tables as the larger.
    for (size_t i = 0; i < sizes.size(); ++i)
        competitions.push_back(tovotest::generateCompetition(installation.db, sizes[i], int(i), BENCH_DB.season));
    // anchorClose joins this table and would store no time for a length that is not in it.
    installation.db.exec("INSERT INTO tblvaliddistances (vdsDistance) VALUES (500), (1000), (1500), (3000), (5000)");
    int err = 0;
    // Builds the season-time index after all persons and competitions are in. The start lists read
    // their best times from it, and the closing path compares its rows.
    if (installation.owner->seasonTimes->createIndex(err, nullptr, nullptr, 0)) {
        std::fprintf(stderr, "no season-time index (%d)\n", err);
        return 1;
    }
    // Renews the server's table statistics after the bulk loading, so the query plans rest on the
    // real row counts and the two sides do not suffer from old ones.
    installation.db.exec("ANALYZE TABLE tbllbcompetitors, tbllbcompritten, tbllbcompdistances, tblpersons, "
                         "tblseasontimes, tblseasontimes_index");
    // Replaces the start of a viewer by a function that does nothing and reports success, so a
    // report ends with its file and no program opens during the runs.
    installation.owner->report->setViewerLauncher([](const std::vector<std::string>&) { return true; });
    installation.owner->report->setMessageFunc([](const char* text, const char* caption, TOVO_MESSAGE_ICON) {
        std::fprintf(stderr, "%s: %s\n", caption, text);
    });
    std::printf("a federation of %d persons; competitions of", FEDERATION);
    for (int s : sizes) std::printf(" %d", s);
    std::printf(" competitors over four distances\n\n");

    tovotest::TempDir exchange;
    // The timing link takes its folder from this setting. The same path is handed to timingLink
    // and resultFiles as folder, where they look for its files and put the result file.
    installation.config->setString(exchange.path().c_str(), "ETPath");

    Bench bench{installation, *installation.owner, {}, {}};
    // Each path finds the database as the one before left it. After closing, for instance, the
    // competition is marked closed and its season times and index rows are in place for the result
    // files that follow. Changing the order therefore changes what the later paths measure.
    for (size_t i = 0; i < sizes.size(); ++i) {
        reports(bench, competitions[i], sizes[i]);
        timingLink(bench, competitions[i], sizes[i], exchange.path());
        closing(bench, competitions[i], sizes[i], BENCH_DB.season);
        competitorFiles(bench, competitions[i], sizes[i], exchange.path());
        resultFiles(bench, competitions[i], sizes[i], exchange.path());
        copies(bench, competitions[i], sizes[i]);
        listLines(bench, competitions[i], sizes[i]);
    }
    // Comes after the last size, because the growth needs the figures of at least two sizes for
    // each path.
    bench.summary();
    return 0;
}
