#pragma once
// How often a table has changed through the library in this process. A control that caches
// rows of a table keeps the cache in the control itself (so a live control and its twin on the
// temporary session, or the controls of two installations in one process, each answer from
// their own database) together with the count it was filled at; once the count has moved the
// cache is read anew. So a change through any control is seen at once by every other. The
// count is all the controls share, and it can only make a cache read again, never give it
// another control's value.
#include <atomic>

class TovoTableChangeCount {
public:
    // Called before every write to the table that goes ahead and after a take-over.
    void changed() { count_.fetch_add(1, std::memory_order_relaxed); }
    unsigned long long now() const { return count_.load(std::memory_order_relaxed); }

private:
    std::atomic<unsigned long long> count_{0};
};
