#include "desk/shell/Ownedlistset.h"

#include "desk/shell/Controlsaccessor.h"

#include "db/TovoSessionControl.h"

void ListSetHandBack::operator()(TovoResultSet* set) const noexcept
{
    // Without a session (the program ends) there is no one left to take it back.
    if (set && ControlAccessor && ControlAccessor->session)
        ControlAccessor->session->destroyResultSet(set);
}
