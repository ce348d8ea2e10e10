#pragma once
// A set of whole numbers kept as ascending runs, and its text: the runs separated by blanks,
// each "LOW-HIGH" or a single number ("90000-90012 90015"). The provisional numbers a node
// has given out are kept and sent so. The numbers are those of up to nine digits.
#include <string>
#include <utility>
#include <vector>

class TovoNumberRanges {
public:
    TovoNumberRanges() = default;
    // The runs of a text; a word that is no number or run (or a run that goes down) is passed
    // over and makes valid() false.
    static TovoNumberRanges fromText(const std::string& text);

    void add(int value) { add(value, value); }
    void add(int low, int high);
    void add(const TovoNumberRanges& other);
    bool contains(int value) const;
    // The lowest number from value upward that the set does not hold.
    int nextFree(int value) const;
    // The numbers of the set from low to high.
    TovoNumberRanges within(int low, int high) const;
    bool empty() const { return runs_.empty(); }
    bool valid() const { return valid_; }

    // The runs as text, in pieces of at most maxLength characters each (a run is never cut),
    // or as one piece when maxLength is 0.
    std::vector<std::string> text(size_t maxLength = 0) const;
    bool operator==(const TovoNumberRanges& other) const { return runs_ == other.runs_; }

private:
    std::vector<std::pair<int, int>> runs_;   // ascending, neither overlapping nor touching
    bool valid_ = true;
};
