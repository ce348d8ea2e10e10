#pragma once
// The scrambled form of the language files (".elf") that installations other than the
// central database read: a running XOR over every byte, keyed by one extra byte at the end
// of the file. The key starts as that last byte; after each byte it takes in the plain byte
// just produced, by two rules in turn:
//   1st, 3rd, ... byte: key ^= plain
//   2nd, 4th, ... byte: key = (key & KEY_MASK) ^ plain ^ KEY_SALT
// Unscrambling leaves a blank in place of the key byte, so the plain text keeps its length
// plus one.
#include <cstddef>
#include <string>

class LingoScrambler {
public:
    static constexpr unsigned char KEY_MASK = 0x5F;
    static constexpr unsigned char KEY_SALT = 0x3A;
    static constexpr unsigned char DEFAULT_KEY = 0xA7;

    // The scrambled bytes of plain: one byte more than plain, the key last.
    static std::string scramble(const std::string& plain, unsigned char key = DEFAULT_KEY);
    // Unscrambles size bytes in place; the last one becomes a blank.
    static void unscramble(char* data, size_t size);

    // Reads a plain language file and writes its scrambled twin; false when either fails
    // (the target is then left as it was).
    static bool writeScrambledFile(const std::string& plainPath, const std::string& scrambledPath,
                                   unsigned char key = DEFAULT_KEY);
};
