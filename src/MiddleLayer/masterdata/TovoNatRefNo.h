#pragma once
// The national reference number of a person: two capital letters and five digits. Regular
// numbers sort below "ZX"; ZX numbers begin "ZX"; provisional numbers ("ZZ" and five digits)
// come from the range of the node that gave them out. These are the rules on the text alone;
// what needs the database (the next free provisional number, whether a number is taken) is
// the person control's.
#include <string>

// Room for a reference number, its zero byte included.
constexpr int TOVO_NATREFNO_SIZE = 8;

// The standard form of a typed number: a prefix in front of a text that starts with a digit;
// then, for a text longer than two characters, cut at its first blank, the first two letters
// upper case, from the third character on l/L/i/I read as 1 and o/O as 0, and zeros behind
// the first two characters until it has 7. A text cut to fewer than two characters stays so.
std::string formatNatRefNoText(const std::string& number, const char* prefix);
// The same in place; number must hold TOVO_NATREFNO_SIZE bytes or its own length and zero
// byte, whichever is more (the prefix and the zeros never make it longer than that).
void formatNatRefNoInPlace(char* number, const char* prefix);

// Exactly 7 characters: two capitals "A" to "Z", five digits.
bool natRefNoValid(const char* number);
// A search text that is a number rather than a name: two letters (either case), then only
// digits, a blank from the fourth character on ending the number. Null and texts of fewer
// than three characters are not.
bool isNatRefNoText(const char* text);
// The first two characters are "Z" (either case).
bool isNatRefNoZZText(const char* number);
// The first is "Z" and the second X, Y or Z (either case).
bool isNatRefNoZXZZText(const char* number);
// The value of the digits from the third character on (none: 0).
int natRefNoValue(const char* number);
// "ZZ%05i" of the value.
std::string provisionalNatRefNo(int value);
