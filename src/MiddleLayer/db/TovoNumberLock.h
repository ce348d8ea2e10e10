#pragma once
// A named lock of the server, "<database>.<name>", held on the session's connection from
// construction to destruction. A number that the library gives out once (a club number, a
// person's reference number) is checked and stored inside it, so that two programs on one
// database (a TovoDesk and a program that takes no desk lock) never both take it: a number is
// taken when it is stored. The wait for the lock is bounded by the session's lock-wait time.
#include <string>

class TovoClientSession;

class TovoNumberLock {
public:
    TovoNumberLock(TovoClientSession* session, const char* name);
    ~TovoNumberLock();
    TovoNumberLock(const TovoNumberLock&) = delete;
    TovoNumberLock& operator=(const TovoNumberLock&) = delete;

    // The lock is not held (refused, or held by another program past the wait; logged): err
    // 5 and true.
    [[nodiscard]] bool failed(int& err) const;

private:
    TovoClientSession* session_;
    std::string name_;   // escaped for a quoted literal
    bool held_ = false;
};
