#pragma once
// A list set of the library that the desktop holds: handed back through the session when
// its owner lets it go (a refill, a reset, the owner's end), so that no path leaks it or
// hands it back twice. Library calls that make or remake a list through a pointer argument
// take the owner through inOut: the set goes into the call, and what the call leaves there
// is owned again when the call returns.
#include <memory>

class TovoResultSet;
class TovoSessionControl;

struct ListSetHandBack {
    TovoSessionControl* session = nullptr;   // the session that made the set; none: the main form's
    void operator()(TovoResultSet* set) const noexcept;
};

using OwnedListSet = std::unique_ptr<TovoResultSet, ListSetHandBack>;

// The owner as the pointer argument of one call (within one full expression): a call that
// hands the set back itself and makes a new one, or that makes one where there was none.
class ListSetInOut {
public:
    explicit ListSetInOut(OwnedListSet& owner) : owner_(owner), set_(owner.release()) {}
    ~ListSetInOut() { owner_.reset(set_); }
    ListSetInOut(const ListSetInOut&) = delete;
    ListSetInOut& operator=(const ListSetInOut&) = delete;

    operator TovoResultSet**() { return &set_; }
    operator TovoResultSet*&() { return set_; }

private:
    OwnedListSet& owner_;
    TovoResultSet* set_;
};

inline ListSetInOut inOut(OwnedListSet& owner)
{
    return ListSetInOut(owner);
}
