#include "competition/TovoCompReportOptions.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int clampedLevel(int level) { return std::clamp(level, 0, TOVO_MAX_SPLIT_LEVEL); }

// A digit, then "C" when split by class as well; a first character below "0" (or none)
// gives level 0 without class.
void decodeSplit(const char* text, int& level, bool& byClass)
{
    level = 0;
    byClass = false;
    if (!text || text[0] < '0') return;
    level = clampedLevel(text[0] - '0');
    char second = text[1];
    byClass = second == 'C' || second == 'c' || second == 'K' || second == 'k';
}

void encodeSplit(char* text, int level, bool byClass)
{
    text[0] = char('0' + clampedLevel(level));
    text[1] = byClass ? 'C' : 0;
    text[2] = 0;
}

// The decimal number at text (leading blanks and a sign allowed, 0 when none), kept within int.
int leadingNumber(const char* text)
{
    errno = 0;
    long value = std::strtol(text, nullptr, 10);
    return int(std::clamp<long>(value, INT_MIN, INT_MAX));
}

} // namespace

void TovoCompReportOptions::decode(const char* options, const char* splitText,
                                   const char* pointsSplitText)
{
    *this = TovoCompReportOptions{};
    const char* p = options ? options : "";
    for (; *p; ++p) {
        char letter = *p;
        // A and U take the character behind them; at the end of the text there is none.
        if ((letter == 'A' || letter == 'U') && !p[1]) break;
        switch (letter) {
        case 'S': optionS = true; break;
        case 'F': showFastest = true; break;
        case 'D': showDisqualified = true; break;
        case 'C': addTimes = true; break;
        case 'N': detectClassification = true; break;
        case 'T': groupSplit = true; break;
        case 'I': incompleteQuartetAtEnd = true; break;
        case 'A': infoKind = static_cast<signed char>(*++p - '0'); break;
        case 'U':
            // The character right behind U is passed over with the number, the rest of the
            // number as digits.
            reportOptionIndex = leadingNumber(++p);
            break;
        default: break;
        }
    }
    decodeSplit(splitText, splitLevel, splitLevelC);
    decodeSplit(pointsSplitText, pointsSplitLevel, pointsSplitLevelC);
}

void TovoCompReportOptions::encode(char* options, char* splitText, char* pointsSplitText) const
{
    char letters[16] = {};
    size_t n = 0;
    if (optionS) letters[n++] = 'S';
    if (showFastest) letters[n++] = 'F';
    if (showDisqualified) letters[n++] = 'D';
    if (addTimes) letters[n++] = 'C';
    letters[n++] = 'A';
    letters[n++] = char('0' + infoKind);
    if (groupSplit) letters[n++] = 'T';
    if (detectClassification) letters[n++] = 'N';
    if (incompleteQuartetAtEnd) letters[n++] = 'I';
    letters[n] = 0;
    // At most 10 letters and an int: within the 22 characters of the column.
    std::snprintf(options, TOVO_REPORT_OPTIONS_SIZE, "%sU%d", letters, reportOptionIndex);
    encodeSplit(splitText, splitLevel, splitLevelC);
    encodeSplit(pointsSplitText, pointsSplitLevel, pointsSplitLevelC);
}
