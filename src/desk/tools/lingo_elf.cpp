// Writes the scrambled twin of a plain language file, for installations that are not the
// central database:  tovo_lingo_elf <plain .xls> <scrambled .elf>
#include "desk/shell/Lingoscrambler.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <plain language file> <scrambled language file>\n", argv[0]);
        return 2;
    }
    if (!LingoScrambler::writeScrambledFile(argv[1], argv[2])) {
        std::fprintf(stderr, "%s: cannot write %s from %s\n", argv[0], argv[2], argv[1]);
        return 1;
    }
    return 0;
}
