/*
 * Builds a number set by folding each added run into a sorted vector, so that two neighbouring
 * runs have at least one free number between them. The lookups rest on that order: they search by
 * the end of a run, and nextFree() needs no second look after it. fromText() and text() read the
 * set from words and write it back.
 */
#include "db/TovoNumberRanges.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A number of decimal digits only, within int.
bool wholeNumber(const std::string& text, int& value)
{
    // Nine digits at most, so a parsed value is 999999999 or less and neither atoi() nor the + 1
    // in add() overflows an int.
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    value = std::atoi(text.c_str());
    return true;
}

} // namespace

TovoNumberRanges TovoNumberRanges::fromText(const std::string& text)
{
    TovoNumberRanges ranges;
    size_t from = 0;
    while (from < text.size()) {
        size_t blank = text.find(' ', from);
        if (blank == std::string::npos) blank = text.size();
        std::string word = text.substr(from, blank - from);
        from = blank + 1;
        if (word.empty()) continue;
        size_t dash = word.find('-');
        int low = 0, high = 0;
        // Without a dash the word is parsed twice, so 90015 becomes the run 90015-90015; a leading
        // dash leaves an empty low part, which fails.
        bool ok = dash == std::string::npos ? wholeNumber(word, low) && wholeNumber(word, high)
                                            : wholeNumber(word.substr(0, dash), low) &&
                                                  wholeNumber(word.substr(dash + 1), high) && low <= high;
        if (ok)
            ranges.add(low, high);
        else
            ranges.valid_ = false;
    }
    return ranges;
}

void TovoNumberRanges::add(int low, int high)
{
    if (low > high) return;
    // The runs that meet or touch the new one are folded into it.
    auto first = std::find_if(runs_.begin(), runs_.end(), [&](const auto& run) { return run.second + 1 >= low; });
    auto last = first;
    // With runs 1-3 and 7-9, adding 4-6 starts at 1-3 because 3 + 1 >= 4, goes on to 7-9 because 7
    // <= 6 + 1, and leaves the one run 1-9.
    while (last != runs_.end() && last->first <= high + 1) {
        low = std::min(low, last->first);
        high = std::max(high, last->second);
        ++last;
    }
    // erase() returns the place after the removed runs, also when none was removed, so the insert
    // keeps the order.
    runs_.insert(runs_.erase(first, last), {low, high});
}

void TovoNumberRanges::add(const TovoNumberRanges& other)
{
    for (const auto& [low, high] : other.runs_) add(low, high);
    valid_ = valid_ && other.valid_;
}

bool TovoNumberRanges::contains(int value) const
{
    auto run = std::lower_bound(runs_.begin(), runs_.end(), value,
                                [](const std::pair<int, int>& r, int v) { return r.second < v; });
    return run != runs_.end() && run->first <= value;
}

int TovoNumberRanges::nextFree(int value) const
{
    auto run = std::lower_bound(runs_.begin(), runs_.end(), value,
                                [](const std::pair<int, int>& r, int v) { return r.second < v; });
    if (run == runs_.end() || run->first > value) return value;
    return run->second + 1;   // runs never touch: the number after a run is free
}

TovoNumberRanges TovoNumberRanges::within(int low, int high) const
{
    TovoNumberRanges part;
    // Cut runs keep their order and gaps, so they can be pushed without add().
    for (const auto& [first, last] : runs_)
        if (first <= high && last >= low) part.runs_.push_back({std::max(first, low), std::min(last, high)});
    return part;
}

std::vector<std::string> TovoNumberRanges::text(size_t maxLength) const
{
    std::vector<std::string> pieces;
    std::string piece;
    for (const auto& [low, high] : runs_) {
        std::string word = low == high ? std::to_string(low) : std::to_string(low) + "-" + std::to_string(high);
        if (maxLength > 0 && !piece.empty() && piece.size() + 1 + word.size() > maxLength) {
            pieces.push_back(piece);
            piece.clear();
        }
        if (!piece.empty()) piece += ' ';
        piece += word;
    }
    // An empty set still gives one piece, the empty text.
    if (!piece.empty() || pieces.empty()) pieces.push_back(piece);
    return pieces;
}
