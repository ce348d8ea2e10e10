#pragma once
// Random numbers of the desktop pages, in the range of the C library's rand on the system
// the texts come from (0 to 32767).
namespace ui {

constexpr int RANDOM_MAX = 0x7FFF;

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual int next() = 0;   // 0 .. RANDOM_MAX
    // 0 .. range - 1 (0 for a range below 1).
    int below(int range);
};

} // namespace ui
