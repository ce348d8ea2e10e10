#include "db/TovoHelpers.h"

#include "platform/Clock.h"
#include "platform/InstallRoot.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

int intSign(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

bool fileExists(const char* path)
{
    struct stat st;
    return path && ::stat(path, &st) == 0;
}

namespace {

bool isNoRecord(const char* h) { return !h || !*h || std::strcmp(h, "0") == 0; }

// The substitution of the contact-field scrambler: the control bytes 0..31 stay as they
// are (so zero still ends a text and no field gains a TAB or line end); 32..255 are
// permuted among themselves by an affine map. Every installation uses the same table.
struct ScrambleTables {
    std::array<unsigned char, 256> forward{}, inverse{};
    ScrambleTables()
    {
        for (int b = 0; b < 256; ++b) {
            int s = b < 32 ? b : 32 + ((b - 32) * 101 + 77) % 224;
            forward[b] = (unsigned char)s;
            inverse[s] = (unsigned char)b;
        }
    }
};

const ScrambleTables& tables()
{
    static const ScrambleTables t;
    return t;
}

} // namespace

bool numberTextsEqual(const char* a, const char* b)
{
    bool emptyA = isNoRecord(a), emptyB = isNoRecord(b);
    if (emptyA || emptyB) return emptyA == emptyB;
    return std::strcmp(a, b) == 0;
}

bool readWholeFile(const char* path, char** data, int* size, int& err)
{
    *data = nullptr;
    *size = 0;
    err = 0;
    // Only a regular file is read, and only as far as an int can count it.
    std::string text;
    char* buffer = nullptr;
    if (path && platform::readRegularFile(path, text, size_t(INT_MAX) - 1))
        buffer = new (std::nothrow) char[text.size() + 1];
    if (!buffer) {
        err = 14;
        return true;
    }
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = 0;
    *data = buffer;
    *size = int(text.size());
    return false;
}

bool readTabField(bool* lineEnded, char** cursor, char* end, char* field, int maxLen)
{
    char* p = *cursor;
    int n = 0;
    bool stoppedAtControl = false;
    unsigned char last = 0;
    while (p < end && n < maxLen) {
        unsigned char c = (unsigned char)*p++;
        field[n++] = (char)c;
        if (c < 32) {
            stoppedAtControl = true;
            last = c;
            break;
        }
    }
    // maxLen bytes without the one that ends the field leave no room for the zero: too long,
    // also when the buffer ends right there.
    if (!stoppedAtControl && n == maxLen) return true;

    if (stoppedAtControl)
        field[n - 1] = 0;
    else
        field[n] = 0;
    *lineEnded = !(stoppedAtControl && last == '\t');
    // The LF of a CR LF pair belongs to the same line end; ESC starts the next block.
    if (*lineEnded && p < end && (unsigned char)*p < 32 && *p != 27) ++p;
    *cursor = p;
    return false;
}

bool leadingIntFits(const char* text, int& value)
{
    const char* p = text ? text : "";
    while (*p == ' ') ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    // Once the digits pass INT_MAX + 1 (the size of INT_MIN) the number lies beyond int,
    // whatever digits follow; they are read no further, so nothing overflows.
    constexpr long long LIMIT = INT_MAX + 1LL;
    long long number = 0;
    bool beyond = false;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (!beyond) {
            number = number * 10 + (*p - '0');
            beyond = number > LIMIT;
        }
    if (negative) number = -number;
    value = beyond ? (negative ? INT_MIN : INT_MAX) : int(std::clamp<long long>(number, INT_MIN, INT_MAX));
    return !beyond && number >= INT_MIN && number <= INT_MAX;
}

char* scrambleText(char* dst, const char* src)
{
    size_t n = std::strlen(src);
    const auto& fwd = tables().forward;
    size_t front = 0, back = n;
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = (i % 2 == 0) ? (unsigned char)src[front++] : (unsigned char)src[--back];
        dst[i] = (char)fwd[c];
    }
    dst[n] = 0;
    return dst;
}

void unscrambleText(char* dst, const char* src)
{
    size_t n = std::strlen(src);
    const auto& inv = tables().inverse;
    size_t front = 0, back = n;
    for (size_t i = 0; i < n; ++i) {
        char c = (char)inv[(unsigned char)src[i]];
        if (i % 2 == 0)
            dst[front++] = c;
        else
            dst[--back] = c;
    }
    dst[n] = 0;
}

int todayAsDayNumber()
{
    std::tm t = platform::clock().localNow();
    return ((t.tm_year + 1900) * 12 + (t.tm_mon + 1)) * 31 + t.tm_mday - 32;
}

void copyPadded(char* dst, const char* src, int width)
{
    if (width < 0) width = 0;
    int i = 0;
    if (src)
        for (; i < width && src[i]; ++i) dst[i] = src[i];
    for (; i < width; ++i) dst[i] = ' ';
    dst[width] = 0;
}

void copyField(char* dst, const char* src, int size)
{
    if (!dst || size <= 0) return;
    size_t n = src ? strnlen(src, size_t(size - 1)) : 0;
    if (n) std::memcpy(dst, src, n);
    dst[n] = 0;
}
