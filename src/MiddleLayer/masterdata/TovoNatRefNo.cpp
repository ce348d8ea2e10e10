/*
 * Brings typed reference numbers into standard form, tests what kind of number a text is, and
 * converts between provisional numbers and their integer values. The functions work on the text
 * alone and keep no state. Only natRefNoValid checks the full form; the ZZ and ZXZZ tests look at
 * two characters.
 */
#include "masterdata/TovoNatRefNo.h"

#include <cstdio>
#include <cstring>

namespace {

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return isLower(c) ? char(c - 'a' + 'A') : c; }

// The longest text the search test looks at.
constexpr size_t SEARCH_COPY = 19;

} // namespace

std::string formatNatRefNoText(const std::string& number, const char* prefix)
{
    // With the prefix "AB", "12l" becomes "AB12l", then "AB121", and two zeros behind the letters
    // make it "AB00121".
    std::string text = number;
    if (!text.empty() && isDigit(text[0]) && prefix) text = prefix + text;
    if (text.size() <= 2) return text;
    size_t blank = text.find(' ');
    if (blank != std::string::npos) text.resize(blank);
    for (size_t i = 0; i < text.size() && i < 2; ++i) text[i] = upper(text[i]);
    for (size_t i = 2; i < text.size(); ++i) {
        char& c = text[i];
        if (c == 'l' || c == 'L' || c == 'i' || c == 'I') c = '1';
        else if (c == 'o' || c == 'O') c = '0';
    }
    // The lower bound matters: a blank among the first two characters leaves a shorter text, and
    // insert at position 2 would throw.
    if (text.size() >= 2 && text.size() < 7) text.insert(2, 7 - text.size(), '0');
    return text;
}

void formatNatRefNoInPlace(char* number, const char* prefix)
{
    if (!number) return;
    size_t room = std::strlen(number);
    if (room < TOVO_NATREFNO_SIZE - 1) room = TOVO_NATREFNO_SIZE - 1;
    std::string text = formatNatRefNoText(number, prefix);
    if (text.size() > room) text.resize(room);
    std::memcpy(number, text.c_str(), text.size() + 1);
}

bool natRefNoValid(const char* number)
{
    if (!number || std::strlen(number) != 7) return false;
    if (!isUpper(number[0]) || !isUpper(number[1])) return false;
    for (int i = 2; i < 7; ++i)
        if (!isDigit(number[i])) return false;
    return true;
}

bool isNatRefNoText(const char* text)
{
    if (!text) return false;
    std::string copy(text, strnlen(text, SEARCH_COPY));
    if (copy.size() < 3) return false;
    for (char& c : copy) c = upper(c);
    if (!isUpper(copy[0]) || !isUpper(copy[1])) return false;
    for (size_t i = 2; i < copy.size(); ++i) {
        // "AB1 x" is a number, but "AB 1" is not, because its blank comes before the first digit.
        if (copy[i] == ' ' && i >= 3) return true;
        if (!isDigit(copy[i])) return false;
    }
    return true;
}

bool isNatRefNoZZText(const char* number)
{
    // The second character is read only after a "Z", so an empty text is not read past its zero
    // byte.
    return number && upper(number[0]) == 'Z' && upper(number[1]) == 'Z';
}

bool isNatRefNoZXZZText(const char* number)
{
    if (!number || upper(number[0]) != 'Z') return false;
    char second = upper(number[1]);
    return second >= 'X' && second <= 'Z';
}

int natRefNoValue(const char* number)
{
    if (!number || !number[0] || !number[1]) return 0;
    long value = 0;
    // The bound stops the loop at 999999999 at most, which still fits a 32-bit int.
    for (const char* p = number + 2; isDigit(*p) && value < 100000000; ++p) value = value * 10 + (*p - '0');
    return int(value);
}

std::string provisionalNatRefNo(int value)
{
    char text[24];
    // 42 gives "ZZ00042". A value above 99999 gives more than five digits, which natRefNoValid
    // refuses.
    std::snprintf(text, sizeof text, "ZZ%05i", value);
    return text;
}
