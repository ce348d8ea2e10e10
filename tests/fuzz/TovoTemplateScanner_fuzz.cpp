// Fuzz target of the report template scanner: any bytes as a template, in the settings of
// either engine, through the stand-in engine of the scanner's tests. The first byte chooses
// the engine (bit 0), the length of every list (bits 1 and 2), a person list that cannot be
// built (bit 3) and a second distance that cannot be read (bit 4); the rest is the template.
#include "files/TovoTemplateScanner.h"

#include "TemplateDriver.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tovotest;
    if (size < 1 || size > (1 << 20)) return 0;
    const Engine engine = (data[0] & 1) ? Engine::Global : Engine::Competition;
    TemplateDriver driver(engine);
    driver.counts.fill((data[0] >> 1) & 3);
    driver.keys = {"A", "A", "B", "C"};
    if (data[0] & 8) driver.listErrors[1] = 5;
    if (data[0] & 16) driver.badElement[0] = 1;

    TovoTemplateScanner scanner(languageOf(engine), driver);
    int err = 0;
    scanner.startRun(err);
    scanner.useTemplate(reinterpret_cast<const char*>(data + 1), (int)(size - 1));
    if (scanner.createOutput("/dev/null")) return 0;
    // Any template may fail; the target looks for crashes, not for answers.
    static_cast<void>(scanner.createReport());
    static_cast<void>(scanner.finishReport());
    return 0;
}
