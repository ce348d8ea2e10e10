#include "db/TovoPassword.h"

#include <crypt.h>

#include <cstring>
#include <memory>

namespace {

// The hash method of new passwords; the verify call takes whatever method a stored hash names.
const char* const HASH_PREFIX = "$y$";

// Compares without an early exit, so the time taken tells nothing of where texts differ.
bool sameBytes(const char* a, size_t aLength, const char* b, size_t bLength)
{
    if (aLength != bLength) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < aLength; ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Wipes a work copy of a password before its memory is given back.
void wipe(std::string& s)
{
    volatile char* p = s.data();
    for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
    s.clear();
}

void wipe(crypt_data& data)
{
    volatile unsigned char* p = reinterpret_cast<volatile unsigned char*>(&data);
    for (size_t i = 0; i < sizeof data; ++i) p[i] = 0;
}

} // namespace

const char* const TOVO_DUMMY_PASSWORD_HASH =
    "$y$j9T$k02kRDlglnwEPJruB8Afo1$EVfUTaZFWgcYO0vBWbnFCXHsrCIeDXD5r8ENNzoPVH/";

std::string tovoNormalizePassword(const char* typed, size_t length)
{
    std::string out;
    if (!typed) return out;
    for (size_t i = 0; i < length && out.size() < static_cast<size_t>(TOVO_PASSWORD_MAX); ++i) {
        unsigned char c = static_cast<unsigned char>(typed[i]);
        if (length == std::string::npos && c == 0) break;
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
        else if (c > 127) c = ' ';
        out.push_back(static_cast<char>(c));
    }
    return out;
}

bool tovoIsPasswordHash(const char* text)
{
    return text && text[0] == '$' && std::strchr(text + 1, '$') != nullptr;
}

bool tovoHashPassword(const char* typed, size_t length, char* out, size_t outSize)
{
    if (!out || outSize == 0) return true;
    out[0] = 0;
    if (outSize < static_cast<size_t>(TOVO_PASSWORD_HASH_SIZE)) return true;

    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    // No random bytes given: libxcrypt takes them from the system's source.
    if (!crypt_gensalt_rn(HASH_PREFIX, 0, nullptr, 0, setting, sizeof setting)) return true;

    std::string plain = tovoNormalizePassword(typed, length);
    // crypt_data is about 32 KB: on the heap, not on a server thread's small stack.
    auto data = std::make_unique<crypt_data>();
    std::memset(data.get(), 0, sizeof(crypt_data));
    const char* hash = crypt_rn(plain.c_str(), setting, data.get(), sizeof(crypt_data));
    wipe(plain);
    bool failed = !hash || hash[0] == '*' || std::strlen(hash) >= outSize;
    if (!failed) std::memcpy(out, hash, std::strlen(hash) + 1);
    wipe(*data);
    return failed;
}

bool tovoVerifyPassword(const char* typed, size_t length, const char* stored, size_t storedLength)
{
    if (!stored) return false;
    std::string hash = storedLength == std::string::npos ? std::string(stored)
                                                         : std::string(stored, storedLength);
    if (hash.find('\0') != std::string::npos || !tovoIsPasswordHash(hash.c_str())) return false;

    std::string plain = tovoNormalizePassword(typed, length);
    auto data = std::make_unique<crypt_data>();
    std::memset(data.get(), 0, sizeof(crypt_data));
    const char* result = crypt_rn(plain.c_str(), hash.c_str(), data.get(), sizeof(crypt_data));
    wipe(plain);
    bool match = result && result[0] != '*' &&
                 sameBytes(result, std::strlen(result), hash.data(), hash.size());
    wipe(*data);
    return match;
}
