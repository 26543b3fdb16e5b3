#pragma once
// The account set's tables in the form a PostgreSQL database stores them: the
// template's SQLite statements (their declared types, COLLATE NOCASE, CHECKs,
// keys, indexes) mapped to the server's types, collations and indexes. The
// schema reader and the dialect rely on this mapping exactly:
//   TEXT(n) / MEMO TEXT        varchar(n) / text, COLLATE acc_nocase when the
//                              column is NOCASE, else COLLATE "C"
//   SHORT LONG DOUBLE SINGLE   smallint integer double precision real
//   CURRENCY REAL              numeric(19,4)
//   YESNO                      acc_yesno (its CHECK IN (-1, 0) is the domain's)
//   DATETIME                   timestamp(0) without time zone (the GLOB
//                              check of its text form dropped)
//   DECIMAL [BLOB](p,s)        numeric(p,s)
//   BYTE                       smallint with a 0 to 255 CHECK
//   LONGBINARY [BLOB]          bytea
// A table without a primary key gets wy_rowid (ServerRowidColumn), an
// identity, as its last column and key. A key or UNIQUE over NOCASE columns stays and gains a unique index
// over them folded (acc_fold), which makes it case-blind; an index column
// COLLATE acc_text becomes acc_text_key(column), a NOCASE one acc_fold(column).
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace wy::db::postgres {

// The stand-in for SQLite's rowid that a table without a key of its own
// carries as its last column, an identity; hidden from the Access dialect.
inline constexpr std::string_view ServerRowidColumn = "wy_rowid";

// A statement or type the mapping does not know: refused, never passed on.
struct ServerDdlError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// PostgreSQL cuts a longer name to this many bytes (NAMEDATALEN - 1), so
// that two indexes could end up with one name.
inline constexpr std::size_t MaxNameBytes = 63;

// A name longer than the server keeps (it would cut it without a word).
struct ServerNameTooLong : ServerDdlError {
    explicit ServerNameTooLong(std::string tooLong)
        : ServerDdlError("a name longer than the server keeps: " + tooLong), name(std::move(tooLong))
    {
    }
    std::string name;
};

// One declared type of the template's vocabulary ("TEXT(10)", "MEMO TEXT",
// "CURRENCY REAL" …) as the server's column type with its collation; nocase
// when the column is COLLATE NOCASE. A BYTE column's range is a CHECK that
// serverColumnDefinition adds.
std::string serverColumnType(std::string_view sqliteDeclared, bool nocase);

// What follows the column's name in a column definition ("TEXT(10) COLLATE
// NOCASE NOT NULL DEFAULT ''") in the server's form, as ALTER TABLE … ADD and
// CREATE TABLE write it.
std::string serverColumnDefinition(std::string_view column, std::string_view sqliteDefinition);

// The statements of a script of CREATE TABLE, CREATE INDEX and INSERT … VALUES
// statements of the template's form, in order, as the server's statements. An
// index names a table created earlier in the same script.
std::vector<std::string> serverTableStatements(const std::vector<std::string>& sqliteScript);

// The same column as ALTER TABLE … ADD writes it on a server, from Jet's type
// name: "text(10)" → "varchar(10) COLLATE acc_nocase", "yesno" → "acc_yesno
// NOT NULL DEFAULT 0" …; nullopt for a name Jet does not know.
std::optional<std::string> serverTypeOfDdl(std::string_view column, std::string_view typeName,
                                           const std::vector<long long>& arguments);

} // namespace wy::db::postgres
