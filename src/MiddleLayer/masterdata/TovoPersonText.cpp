/*
 * Builds names, export fields and dates as text; a day number counts every month as 31 days and
 * every year as 372, which the two date functions undo.
 */
#include "masterdata/TovoPersonText.h"

#include "db/TovoCondition.h"
#include "db/TovoTableCatalogue.h"

#include <cstdio>

std::string fullName(const std::string& first, const std::string& prefix, const std::string& last)
{
    std::string name = first;
    if (!prefix.empty()) name += ' ' + prefix;
    return name + ' ' + last;
}

std::string joinedNameContains(const std::string& text)
{
    return cond::contains({fc::prsFirstName, fc::prsPreFix, fc::prsLastName}, text).text();
}

std::string commaField(const std::string& text)
{
    if (text.find(',') == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

std::string dayText(int dayNumber)
{
    char text[32];
    // Day 753004 is 2024 * 372 + 76; 76 / 31 gives 2, so month 3, and 76 % 31 gives 14, so day 15:
    // "15-03-2024".
    std::snprintf(text, sizeof text, "%02i-%02i-%04i", dayNumber % 372 % 31 + 1, dayNumber % 372 / 31 + 1,
                  dayNumber / 372);
    return text;
}

std::string dayDigits(int dayNumber)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04i%02i%02i", dayNumber / 372, dayNumber % 372 / 31 + 1,
                  dayNumber % 372 % 31 + 1);
    return text;
}
