/*
 * Brings next() into a range by its remainder: 32767 with a range of 10 gives 7.
 */
#include "desk/ui/RandomSource.h"

namespace ui {

int RandomSource::below(int range)
{
    // Also keeps a range of 0 from dividing by zero.
    if (range < 1)
        return 0;
    return next() % range;
}

} // namespace ui
