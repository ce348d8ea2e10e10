#pragma once
// The texts the person control makes from a person's columns: the full name, the search
// condition on the joined name and the fields of the export files. (A person's texts go into
// the library log through logPrintf, which escapes their control characters.)
#include <string>

// "first [prefix] last": the prefix and its blank only when there is one.
std::string fullName(const std::string& first, const std::string& prefix, const std::string& last);

// The condition "the first name, prefix and last name joined by one blank each contain text"
// (CONCAT_WS, so an empty prefix leaves two blanks), with text taken literally: quotes,
// backslashes, "%" and "_" match themselves.
std::string joinedNameContains(const std::string& text);

// A field of a comma-separated line: enclosed in double quotes when it holds a comma (inner
// double quotes doubled, which the reader passes over), else as it is.
std::string commaField(const std::string& text);

// A day number as "dd-mm-yyyy" and as "yyyymmdd".
std::string dayText(int dayNumber);
std::string dayDigits(int dayNumber);
