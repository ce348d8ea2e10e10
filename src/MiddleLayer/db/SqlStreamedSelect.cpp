#include "db/SqlStreamedSelect.h"

namespace {

// Each program runs on one thread; per thread all the same, so that a set never streams by a
// request made elsewhere.
thread_local bool requested = false;

} // namespace

SqlStreamedSelect::SqlStreamedSelect() { requested = true; }

SqlStreamedSelect::~SqlStreamedSelect() { requested = false; }

bool SqlStreamedSelect::takeRequest()
{
    bool asked = requested;
    requested = false;
    return asked;
}
