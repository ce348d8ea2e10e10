#include "desk/shell/Ownedlistset.h"

#include "desk/shell/Controlsaccessor.h"

#include "db/TovoSessionControl.h"

void ListSetHandBack::operator()(TovoResultSet* set) const noexcept
{
    TovoSessionControl* owner = session ? session : ControlAccessor ? ControlAccessor->session : nullptr;
    // Without a session (the program ends) there is no one left to take it back.
    if (set && owner)
        owner->destroyResultSet(set);
}
