#pragma once
// What an import of competitor entries looks up, read for all its entries at once before
// anything is created: per entry the persons holding its reference number, the categories of
// its code and the clubs of its number (each matched by the server, as a read of one entry
// matches it); the competition's groups and its competitors' persons and start numbers, the
// latter kept up to date as the import adds competitors.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class TovoCompetitorSessionControl;
class TovoResultSet;
struct CompetitorDataRec;
struct ImportCompetitor;

class TovoCompetitorEntries {
public:
    explicit TovoCompetitorEntries(TovoCompetitorSessionControl& control);
    ~TovoCompetitorEntries();

    // Reads what the entries (numbered by their place in the vector) and the competition need
    // in a few statements; true on failure.
    [[nodiscard]] bool read(char* competition, const std::vector<const ImportCompetitor*>& entries, int& err);

    // The person holding entry k's number, an active one first, into handle; 1005 none, 1007
    // (handle written all the same) a deactivated one only.
    [[nodiscard]] bool person(size_t k, char* handle, int& err) const;
    // Class, club, category and country of that person into rec, with the person control's
    // refusals (1009 suspended, 1008 no valid season code).
    [[nodiscard]] bool personData(size_t k, CompetitorDataRec& rec, int& err) const;
    // The first category holding entry k's code (a live one first), the first live club holding
    // its club number; true (handle "") when there is none.
    bool category(size_t k, char* handle) const;
    bool club(size_t k, char* handle) const;
    // The competition's group of the number; true (handle "") none.
    bool groupOfNr(int number, char* handle) const;
    // The competition's group that admits the category and class most specifically; true
    // (handle "") none.
    bool bestGroup(const char* category, int classNr, char* handle) const;

    bool entered(const std::string& person) const { return persons_.count(person) > 0; }
    bool numberUsed(int number) const { return numbers_.count(number) > 0; }
    // The highest start number of the competition, 0 without competitors.
    int lastNumber() const { return last_; }
    // A competitor of the person under the start number has been added.
    void add(const std::string& person, int number);

private:
    TovoCompetitorSessionControl& control_;
    std::vector<std::unique_ptr<TovoResultSet>> holderSets_;   // per statement
    std::vector<std::pair<int, int>> holder_;                  // per entry: set and row, set -1 none
    std::vector<std::string> category_, club_;                 // per entry: first handle, "" none
    std::unique_ptr<TovoResultSet> groups_;
    std::unordered_map<std::string, std::string> categoryCodes_;   // every category's code by handle
    std::unordered_set<std::string> persons_;
    std::unordered_set<int> numbers_;
    int last_ = 0;
};
