#pragma once
// A statement's text read by the server's lexical rules: quoted texts (with
// E'…' escapes), quoted names, dollar-quoted texts, nested block comments and
// line comments ended by either line break. The layer's "?" marks and
// bracketed names are rewritten only outside them. Internal to the layer.
#include <string>

namespace wy::db {

// A statement in PostgreSQL's words: "?" and "?n" parameter marks as "$n",
// and names in brackets, which the layer's own statements and the Access
// dialect use, as quoted names; quoted texts, quoted names and comments stay
// as they are. A bracket right after a name, ")" or "]", or after ARRAY, and
// an empty one, are PostgreSQL's own (a subscript, an array, a type's "[]").
std::string postgresStatement(const std::string& sql);

// What a statement in PostgreSQL's words does.
struct StatementKind {
    std::string firstWord; // upper case
    // Reads and changes nothing: a query, or a WITH whose parts and main
    // statement all only read (no INSERT, UPDATE, DELETE, MERGE or INTO
    // outside texts and comments).
    bool onlyReads = false;
    // Makes or changes an object only this connection sees, read from its
    // words, never from its texts or comments: TEMP or TEMPORARY where CREATE
    // or INTO takes it, a name in pg_temp, or either in a DO block's code.
    bool createsTemporary = false;
};

StatementKind statementKind(const std::string& postgresSql);

} // namespace wy::db
