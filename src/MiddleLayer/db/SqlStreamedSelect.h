#pragma once
// Asks the SQL engine for a streamed set: while a SqlStreamedSelect lives, the next SELECT that
// the engine runs on this thread gives a set whose rows come as the server sends them (an
// unbuffered result), read once, in order, by the set's dump. Memory then stays flat however
// long the table. Until that set is destroyed its session's connection carries the rows and must
// not be used for anything else.
//
// The request is taken by the first SELECT and ends with the scope in any case, so a SELECT
// after it, or one that never came, is not streamed by mistake.
class SqlStreamedSelect {
public:
    SqlStreamedSelect();
    ~SqlStreamedSelect();
    SqlStreamedSelect(const SqlStreamedSelect&) = delete;
    SqlStreamedSelect& operator=(const SqlStreamedSelect&) = delete;

    // For the engine: true once when a scope asks for a stream (the request is then taken).
    static bool takeRequest();
};
