#pragma once
// An in-memory SQLite database with the Access dialect attached, run the way
// the connection runs statements: translate, the setup steps, the main
// statement. Results come back as text so that table-driven tests can compare
// them: rows "a, b; c, d", Null as NULL, texts in quotes, numbers as VB
// writes them.
#include "platform/db/engine/sql_dialect.h"
#include "platform/db/engine/sqlite_engine.h"
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace wy::db::test {

struct Outcome {
    DbError error;
    std::string rows; // "a, b; c, d"
    std::size_t rowCount = 0;
    std::vector<std::string> names; // result column names
    std::vector<ColumnType> types;  // the dialect's type, else the declared type
    long long changes = 0;
    std::string translated; // the SQLite text of the main statement
};

class DialectDb {
public:
    DialectDb();
    ~DialectDb();
    DialectDb(const DialectDb&) = delete;
    DialectDb& operator=(const DialectDb&) = delete;

    // An Access statement through the dialect.
    Outcome run(const std::string& access, bool updatable = false);
    // A statement straight to SQLite (transactions, checks of the stored data).
    Outcome runSqlite(const std::string& sql);

    // Interrupts any statement that runs longer than about this many SQLite
    // instructions (fuzz runs must not hang on a statement that is merely slow).
    void limitSteps(long long instructions);

    sqlite3* handle() const { return db_; }
    EngineConnection& engine() { return *engine_; }
    SqlDialect& dialect() { return *dialect_; }

private:
    Outcome execute(const std::string& sql, Outcome outcome);

    std::unique_ptr<SqliteEngine> engine_;
    sqlite3* db_ = nullptr; // the engine's
    std::unique_ptr<SqlDialect> dialect_;
    long long stepLimit_ = 0;
    long long stepsUsed_ = 0;
};

// Builds fixture F (fixture_f.h) in the database and sets the clock to
// 2024-03-15 00:30; empty on success, else the statement that failed and why.
std::string buildFixtureF(DialectDb& db);

// The text with every `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to);

// "syntax", "object missing", "parameter", "key violation", "type",
// "function", "locked", "other".
std::string categoryText(ErrorCategory category);

} // namespace wy::db::test
