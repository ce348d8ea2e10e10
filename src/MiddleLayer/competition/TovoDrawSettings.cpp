/*
 * Translates the draw settings between their flags and a text of one letter per flag. Both
 * directions walk the same table, so an entry added there is read and written alike, and its place
 * in the table fixes its place in the text.
 */
#include "competition/TovoDrawSettings.h"

#include <cstring>

namespace {

// The letters in the order of the code, each with its flag.
struct Letter {
    char letter;
    bool TovoDrawSettings::*flag;
};
constexpr Letter LETTERS[] = {
    {'R', &TovoDrawSettings::random},           {'P', &TovoDrawSettings::combinePairs},
    {'S', &TovoDrawSettings::swapInnerOuter},   {'Q', &TovoDrawSettings::quickestFirst},
    {'O', &TovoDrawSettings::ownTrackTimeFirst}, {'C', &TovoDrawSettings::spreadClubs},
    {'G', &TovoDrawSettings::useGroups},        {'N', &TovoDrawSettings::continueNumbering},
    {'2', &TovoDrawSettings::emptySecond},      {'A', &TovoDrawSettings::quickestGroupFirst},
    {'B', &TovoDrawSettings::separatePairs},    {'D', &TovoDrawSettings::noDefaultGroup},
};

} // namespace

void TovoDrawSettings::decode(const char* code)
{
    *this = TovoDrawSettings{};
    for (const char* p = code ? code : ""; *p; ++p)
        for (const Letter& l : LETTERS)
            if (*p == l.letter) this->*l.flag = true;
}

void TovoDrawSettings::encode(char* code) const
{
    // The table has twelve letters, so n ends at 12 at most and the closing zero still fits the
    // buffer of 24 bytes.
    size_t n = 0;
    for (const Letter& l : LETTERS)
        if (this->*l.flag) code[n++] = l.letter;
    code[n] = 0;
}
