#pragma once
// Small free functions that many parts of the library share.

// 1 when v > 0, -1 when v < 0, else 0.
int intSign(int v);

// True when the path exists (directories count too).
bool fileExists(const char* path);

// Compares two handle texts: null, "" and "0" all mean "no record" and equal each other;
// real handles are equal when their texts are equal byte for byte.
bool numberTextsEqual(const char* a, const char* b);

// Reads a whole file into a new[] buffer of its size (a zero byte follows, not counted).
// What is no regular file (a folder, a device, a pipe), a file that cannot be opened or read,
// and memory that runs out give data null, size 0, err 14 and true.
[[nodiscard]] bool readWholeFile(const char* path, char** data, int* size, int& err);

// Reads one field of a tab-separated line from [*cursor, end) into field, at most maxLen
// bytes with the byte that ends it. True when the field is longer than maxLen (nothing
// consumed). lineEnded tells whether the field ended its line.
bool readTabField(bool* lineEnded, char** cursor, char* end, char* field, int maxLen);

// The decimal number at the start of text: blanks, then a sign, then digits up to the first
// other character; no digits give 0. False when the number lies beyond int (value is then the
// nearest end of int): numbers of files and lines that go into an int field are refused so,
// never wrapped.
[[nodiscard]] bool leadingIntFits(const char* text, int& value);

// The storage form of person contact fields and its inverse; dst holds strlen(src) + 1.
char* scrambleText(char* dst, const char* src);
void unscrambleText(char* dst, const char* src);

// Today's local date as day number: year * 372 + (month - 1) * 31 + (day - 1).
int todayAsDayNumber();

// Exactly width characters of src, cut or padded with blanks, then a zero (dst holds width + 1).
void copyPadded(char* dst, const char* src, int width);

// Copies src into a field of size bytes, cut to size - 1 and always zero-ended.
// Every text that goes into a fixed record field passes through it.
void copyField(char* dst, const char* src, int size);
template <int N> inline void copyField(char (&dst)[N], const char* src) { copyField(dst, src, N); }
