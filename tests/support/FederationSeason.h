#pragma once
// A federation through a season as its installations live it: a central office and its ice
// rinks, each an installation made with the installation step (FederationInstallation), the
// steps of the season (members from the member file, provisional skaters, competitions closed
// at the rinks, times by hand, the transfer files both ways, merges at the central office,
// the season change, a rink made anew from the central office's FULL file), what each step
// brings every node, and the reconciliation of every node by content against it.
//
// What a node should hold follows from the steps: a competition reaches the central office
// with the first file of its rink that the central office takes in the rink's season; a rink
// holds what the newest central file it took held at the central office when it was written
// (its snapshot), beside its own changes that no central file it took holds yet; a merge
// reaches a rink with the first central file written after it.
//
//     tovotest::FederationSeason season("fed", {{"HV", "Thialf", 500, 5, 90000, 90999, "AB"}, ...});
//     std::string piet = season.newSkater(0, "Piet");
//     season.competition(0, "HV1", {season.member(0, 0), piet}, season.START);
//     season.take(0, season.rinkFile(0));          // at the central office
//     for (const auto& f : season.reconcile()) ADD_FAILURE() << f;
#include "support/FederationInstallation.h"
#include "support/TestEnv.h"

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace tovotest {

// An ice rink of the federation as the central office's master data name it.
struct FederationRinkSpec {
    std::string code, name;
    long long id = 0;      // its record ID
    int node = 0;          // its node number
    int zzMin = 0, zzMax = 0;   // the provisional numbers of its node
    std::string letters;   // the two letters of its members' reference numbers
};

// What a reconciliation found amiss: the node, the check, what was found.
struct FederationFinding {
    std::string node, check, found;
};
std::ostream& operator<<(std::ostream& out, const FederationFinding& finding);

class FederationSeason {
public:
    using Rows = std::vector<std::string>;
    static constexpr int SEASON = 2026;
    static constexpr int START = SEASON * 372 + 9 * 31 + 9;   // 10 October of the season

    struct Options {
        int members = 12;                        // of each rink in the member file
        std::vector<std::pair<int, int>> doubles; // (rink, member): that member once more, as a member of the next rink
        std::set<int> withoutCountry;            // rinks installed without naming their home country
    };

    // The central office (its country entered on the country page, its master data, the
    // rinks' nodes, a national record, the member file) and the rinks, each installed, given
    // the central office's FULL file and then its home rink. Databases and folders are named
    // after tag.
    FederationSeason(const std::string& tag, const std::vector<FederationRinkSpec>& rinks, const Options& options);
    FederationSeason(const std::string& tag, const std::vector<FederationRinkSpec>& rinks)
        : FederationSeason(tag, rinks, Options())
    {
    }

    // ---- the season's steps; what they bring is recorded ----

    // A new provisional skater of the rink, as its person page makes one.
    std::string newSkater(size_t rink, const std::string& first);
    // A competition of the rink on the day with the skaters, each a time but the last, closed
    // there; its index.
    size_t competition(size_t rink, const std::string& code, const std::vector<std::string>& skaters, int day);
    // A time by hand over 1000 m at the rink for the person on the day, entered there; the
    // time (each one slower than the one before).
    int handTime(size_t rink, const std::string& person, int day);
    // The rink's DELTA file to the central office; its index.
    size_t rinkFile(size_t rink);
    // The central office's DELTA file to the rink; its index.
    size_t centralFile(size_t rink);
    // The central office's FULL file, to be taken at the rink; its index.
    size_t fullFile(size_t rink);
    // The rink's file taken at the central office, or the central office's file at its rink;
    // the import's error code.
    int takeAtCentral(size_t rinkFile);
    int takeAtRink(size_t centralFile);
    // The central office finds merged to be kept (a provisional skater or a double of the
    // member file).
    void merge(const std::string& kept, const std::string& merged);
    // The central office's season change: the installation step with the season; what it printed.
    std::string centralSeason(int season);
    // The member file of the central office's season for the members, as renewed.
    void renewMembers(const std::vector<std::string>& persons);
    // The central office's clean-ups of a new season: old persons, then old season times.
    void deleteOldPersons();
    void archiveOldSeasonTimes();
    // The rink's season change; what the step printed.
    std::string rinkSeason(size_t rink, int season);
    // The rink made anew: its database lost, installed again with its identity, given the
    // central office's FULL file and its home rink.
    void remakeRink(size_t rink);

    // ---- reading ----
    FederationInstallation& central() { return *central_; }
    FederationInstallation& node(size_t rink) { return *rinks_.at(rink).node; }
    // The import log of every node.
    std::string importLog() const;
    const std::string& code(size_t rink) const { return rinks_.at(rink).spec.code; }
    size_t rinkCount() const { return rinks_.size(); }
    // Member i of the rink in the member file (a double of another rink's member among them).
    const std::string& member(size_t rink, size_t i) const { return rinks_.at(rink).members.at(i); }
    // The double of (rink, member) that the options named.
    std::string doubleOf(size_t rink, size_t member) const;
    const std::string& handle(size_t competition) const { return competitions_.at(competition).handle; }
    std::vector<std::pair<std::string, int>> races(size_t competition) const { return competitions_.at(competition).races; }
    int rinkSeasonOf(size_t rink) const { return rinks_.at(rink).season; }

    // Every node reconciled against what the season has brought it, with what the imports
    // since the last reconciliation found amiss.
    std::vector<FederationFinding> reconcile();

private:
    struct Rink {
        FederationRinkSpec spec;
        std::string id;
        std::unique_ptr<FederationInstallation> node;
        std::vector<std::string> members;      // its persons of the member file
        std::set<std::string> provisional;     // the provisional skaters it made since it was installed
        std::set<std::string> lost;            // those it made before it was made anew
        int season = SEASON;
        int seen = -1;                         // the newest central file it took
        std::set<size_t> closed;               // its competitions whose log row came back
        int installed = 0;                     // the step of its (last) installation
        bool withCountry = true;
    };
    struct Competition {
        size_t rink = 0;
        std::string handle, code;
        int season = SEASON;
        int step = 0;
        std::vector<std::pair<std::string, int>> races;
        bool atCentral = false;
        int logged = 0;   // the central office's season in which it was last logged or met again
    };
    struct HandTime {
        size_t rink = 0;
        std::string person;
        int time = 0;
        int step = 0;
        bool atCentral = false;
    };
    struct Merge {
        std::string merged, kept;
        int step = 0;
    };
    // What the central office held when it wrote a file: its active regular persons, live
    // season times and records, which competitions and times by hand it had then, and the
    // competitions whose log rows the file carries (those logged in its season).
    struct Snapshot {
        Rows persons, times, records;
        std::set<size_t> competitions, handTimes, logged;
    };
    struct CentralFile {
        int rink = -1;   // -1: the FULL file
        std::string path;
        int season = SEASON;
        int step = 0;
        Snapshot snapshot;
    };
    struct MemberLine {
        size_t rink, home;   // the rink it is a member of, and the one its line names
        int i;               // its number among that rink's members
        std::string number;
    };
    struct RinkFile {
        size_t rink = 0;
        std::string path;
        int season = SEASON;
        std::vector<size_t> competitions, handTimes;
    };

    void masterData();
    void memberFile(const Options& options);
    void importMembers(const std::string& text, int expectedAdded);
    std::string memberLine(size_t rink, int i, const std::string& number, size_t homeRink, int seasonCode) const;
    std::vector<std::string> installArgs(size_t rink) const;
    size_t writeCentralFile(int rink, const std::string& file, int content);
    Snapshot snapshot();
    int import(FederationInstallation& node, const std::string& nodeName, const std::string& file, int expected);
    std::string file(const std::string& name) const { return root_.path() + "/transfer/" + name; }

    // ---- what the season has brought ----
    std::string kept(const std::string& person) const;
    bool learned(const Rink& rink, const Merge& merge) const;
    bool mergedAt(const Rink& rink, const std::string& person) const;
    const Snapshot* seenBy(const Rink& rink) const;
    Rows expectedHeats(const Competition& c) const;
    Rows heats(FederationInstallation& node, const Competition& c) const;
    std::string label(const std::string& person) const;
    std::string show(const Rows& rows) const;
    std::string showTime(const std::string& row) const;
    void compare(std::vector<FederationFinding>& out, const std::string& node, const std::string& check,
                 const Rows& expected, const Rows& found, const Rows& allowed = {}) const;

    // ---- the reconciliation's checks ----
    void numbers(std::vector<FederationFinding>& out);
    void mergesGone(std::vector<FederationFinding>& out);
    void centralPersons(std::vector<FederationFinding>& out);
    void centralTimes(std::vector<FederationFinding>& out);
    void centralCompetitions(std::vector<FederationFinding>& out);
    void rinkContent(std::vector<FederationFinding>& out, size_t index);

    TempRoot root_;
    std::unique_ptr<FederationInstallation> central_;
    std::vector<Rink> rinks_;
    std::string ned_;                          // the handle of the home country
    int centralSeason_ = SEASON;
    int step_ = 0;
    int handTimeCount_ = 0;
    std::map<std::string, MemberLine> memberLines_;   // regular person -> its line of the member file
    std::map<std::string, int> seasonCodes_;   // regular person -> its season code at the central office
    std::set<std::string> lapsed_;             // regular persons deactivated for a season not renewed
    std::map<std::string, std::string> labels_;
    std::map<std::string, std::string> doubles_;   // "rink/member" -> its double
    std::vector<Competition> competitions_;
    std::vector<HandTime> handTimes_;
    std::vector<Merge> merges_;
    std::vector<CentralFile> centralFiles_;
    std::vector<RinkFile> rinkFiles_;
    std::vector<FederationFinding> pending_;   // what the imports found since the last reconciliation
};

} // namespace tovotest
