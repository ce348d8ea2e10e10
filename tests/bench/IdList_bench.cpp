// The ID-list code of many record IDs: encoding them through the table manager beside decoding
// the same code again, in one process. Run with `./tovo bench [ids]` (100,000 by default).
#include "bench/BenchSupport.h"
#include "db/TovoListSets.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoTableManager.h"

#include <cstring>
#include <vector>

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    tovotest::TempRoot root;   // the library log goes into a root of its own
    // Record IDs as the kernel makes them: season, node and role above, a sequence below.
    std::vector<long long> ids;
    for (int i = 0; i < count; ++i) ids.push_back((2026LL << 40 | 7LL << 34 | 1LL << 32) + 3 * i + 1);
    TovoTableManager manager(fc::prsID, TovoPersonListSet::KIND);
    std::vector<char> code(size_t(count) * 11 + 1);
    std::vector<long long> decoded(count);
    int err = 0, found = 0;
    bool failed = false;
    double encode = tovobench::fastest(3, [&] {
        failed |= manager.encodeSelIDs(ids.data(), count, code.data(), int(code.size()), err);
    });
    double decode = tovobench::fastest(3, [&] {
        failed |= manager.decodeSelIDs(decoded.data(), found, code.data(), count, err);
    });
    if (failed || found != count || decoded != ids) std::printf("  (the code does not read back)\n");
    std::printf("ID-list code of %d IDs (%zu bytes): encode %7.1f ms, decode %7.1f ms, ratio %.2f\n",
                count, std::strlen(code.data()), encode * 1000, decode * 1000, encode / decode);
    return 0;
}
