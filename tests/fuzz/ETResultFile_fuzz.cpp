// The fuzz target of the timing client's result file: any bytes read line by line as the server
// reads them (CR LF or LF, lines cut at their limit), each line split by kind and its status
// applied to a heat, as the server does before it stores a time.
#include "competition/TovoRitSessionControl.h"
#include "files/TovoETResultFile.h"

#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!f) return 0;
    std::string line;
    while (readResultLine(f, line)) {
        ETResultRec rec;
        parseResultLine(&rec, line.c_str());
        RitDataRec heat{};
        applyResultStatus(rec, &heat, 3);
        if (isPairWinner(rec)) heat.crtPairWinner = 1;
        if (rec.kind == ETLINE_RESULT && (heat.crtTimeValid != 0 && heat.crtFinalTime != 0)) __builtin_trap();
    }
    std::fclose(f);
    return 0;
}
