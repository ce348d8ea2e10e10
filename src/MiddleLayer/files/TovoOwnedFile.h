#pragma once
// A C file that its reader owns: closed when the owner lets it go, on every path.
#include <cstdio>
#include <memory>

struct TovoFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using TovoOwnedFile = std::unique_ptr<std::FILE, TovoFileCloser>;
// Where a record's layout names a FILE*, the owned file takes its place.
static_assert(sizeof(TovoOwnedFile) == sizeof(std::FILE*));
