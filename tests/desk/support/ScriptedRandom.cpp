/*
 * Hands out queued numbers first in, first out, then zeros.
 */
#include "support/ScriptedRandom.h"

namespace ui {

int ScriptedRandom::next()
{
    if (values_.empty())
        return 0;
    int v = values_.front();
    values_.pop_front();
    return v;
}

} // namespace ui
