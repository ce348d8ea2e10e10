#pragma once
// Whether the schema's tables are transactional. A take-over from the temporary database (and
// a merge) deletes live rows before it copies the new ones in; only a transactional table
// (InnoDB) can undo that when the copy fails part-way. A database carried over from an earlier
// layout may still hold MyISAM tables: the schema upgrade converts them, and work that
// deletes live rows refuses to start while one is left.
#include <string>
#include <vector>

class TovoClientSession;

// The tables of the schema (db/TovoSchema.h) in the session's database whose engine is not
// InnoDB, by name in the schema's order. True when the engines cannot be read (logged
// "SQL Select failed: %i - %s" and the statement, err 5).
[[nodiscard]] bool sqlNonTransactionalTables(TovoClientSession* session, std::vector<std::string>& names,
                               int& err);

// True, before anything is changed, when work that deletes live rows could not be undone on
// this database: a table of the schema is not transactional (logged "Take-over refused: table
// %s is not transactional") or the engines cannot be read; err 5 then.
[[nodiscard]] bool sqlRefuseNonTransactional(TovoClientSession* session, int& err);

// Converts every table of the schema that is not transactional to InnoDB. A refused
// conversion is logged ("SQL Alter table engine failed: %i - %s" and the statement) and the
// others go on; the refusal of take-overs then keeps that table whole.
void sqlConvertToTransactional(TovoClientSession* session);
