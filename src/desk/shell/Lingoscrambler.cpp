/*
 * Scrambles language texts with a running XOR key and reverses it. Both directions give nextKey
 * the plain byte and its position, so they pass through the same sequence of keys.
 * writeScrambledFile does this for a whole file.
 */
#include "desk/shell/Lingoscrambler.h"

#include "platform/InstallRoot.h"

#include <cstdio>
#include <fstream>

namespace {

inline unsigned char nextKey(unsigned char key, unsigned char plain, size_t position)
{
    // Positions count from 0, so the first byte takes this branch.
    if (position % 2 == 0)
        return static_cast<unsigned char>(key ^ plain);
    return static_cast<unsigned char>((key & LingoScrambler::KEY_MASK) ^ plain ^ LingoScrambler::KEY_SALT);
}

} // namespace

std::string LingoScrambler::scramble(const std::string& plain, unsigned char key)
{
    std::string out(plain.size() + 1, '\0');
    unsigned char k = key;
    // With key A7 the text "AB" (41 42) becomes E6 A4 A7: 41 ^ A7 = E6, the next key is also E6,
    // and 42 ^ E6 = A4.
    for (size_t i = 0; i < plain.size(); ++i) {
        const unsigned char p = static_cast<unsigned char>(plain[i]);
        out[i] = static_cast<char>(p ^ k);
        k = nextKey(k, p, i);
    }
    out[plain.size()] = static_cast<char>(key);
    return out;
}

void LingoScrambler::unscramble(char* data, size_t size)
{
    if (size == 0)
        return;
    unsigned char k = static_cast<unsigned char>(data[size - 1]);
    for (size_t i = 0; i + 1 < size; ++i) {
        const unsigned char p = static_cast<unsigned char>(static_cast<unsigned char>(data[i]) ^ k);
        data[i] = static_cast<char>(p);
        k = nextKey(k, p, i);
    }
    data[size - 1] = ' ';
}

bool LingoScrambler::writeScrambledFile(const std::string& plainPath, const std::string& scrambledPath,
                                        unsigned char key)
{
    std::string plain;
    if (!platform::readRegularFile(plainPath, plain))
        return false;
    const std::string scrambled = scramble(plain, key);
    const std::string temp = scrambledPath + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(scrambled.data(), std::streamsize(scrambled.size()));
        out.close();
        // Closing writes out what is still buffered, so a full disk may show only here.
        if (!out) {
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), scrambledPath.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}
