#pragma once
// The storage form of user passwords: a salted yescrypt hash (libxcrypt), made from the
// password as the login compares it: at most 15 bytes, letters lower-cased, bytes above 127
// turned into blanks. Passwords are therefore compared without regard to letter case. The
// user control and the MySQL server functions use the same two calls, so a hash made by one
// is checked by the other. No call here logs or keeps a password.
#include <cstddef>
#include <string>

// The longest password that counts: further bytes are not looked at.
constexpr int TOVO_PASSWORD_MAX = 15;
// Room for a stored hash, the terminating zero included (usrPasswrd holds up to 128 bytes;
// a yescrypt hash of the default cost has 73).
constexpr int TOVO_PASSWORD_HASH_SIZE = 128;

// The password as it is hashed: its first 15 bytes (length bytes of typed, or up to its
// zero when length is npos), A-Z lowered, bytes above 127 blanked.
std::string tovoNormalizePassword(const char* typed, size_t length = std::string::npos);

// A fresh salted hash of the normalised password into out (outSize bytes, at least
// TOVO_PASSWORD_HASH_SIZE). True on failure (no random salt, or out too small); out is then
// the empty text.
[[nodiscard]] bool tovoHashPassword(const char* typed, size_t length, char* out, size_t outSize);

// True when typed (normalised) matches the stored hash. A stored text that is not a hash
// ("<DELETED>", empty, cut) matches nothing.
[[nodiscard]] bool tovoVerifyPassword(const char* typed, size_t length, const char* stored,
                        size_t storedLength = std::string::npos);

// True when text has the form of a stored hash ("$y$...", "$2b$..." and kin).
bool tovoIsPasswordHash(const char* text);

// A fixed hash of the method and cost of new passwords. The login checks a typed password
// against it when the name has no hash of its own, so that an unknown name takes as long to
// refuse as a wrong password.
extern const char* const TOVO_DUMMY_PASSWORD_HASH;
