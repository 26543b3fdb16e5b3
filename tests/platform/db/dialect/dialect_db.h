#pragma once
// A database with the Access dialect attached, run the way the connection
// runs statements: translate, the setup steps, the main statement. On SQLite
// it is in memory; on PostgreSQL it is a schema of its own in the test
// server's database of the process, dropped at the end. Results come back as
// text so that table-driven tests can compare them: rows "a, b; c, d", Null
// as NULL, texts in quotes, numbers as VB writes them.
#include "platform/db/engine/sql_dialect.h"
#include "platform/db/test_database.h"
#include <QStringList>
#include <memory>
#include <optional>
#include <ostream>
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
    std::string translated; // the engine's text of the main statement
};

class DialectDb {
public:
    explicit DialectDb(TestEngine engine = TestEngine::Sqlite);
    ~DialectDb();
    DialectDb(const DialectDb&) = delete;
    DialectDb& operator=(const DialectDb&) = delete;

    // Why the database could not be made; empty when it is there.
    const std::string& failure() const { return failure_; }

    // An Access statement through the dialect.
    Outcome run(const std::string& access, bool updatable = false);
    // A statement straight to the engine (transactions, checks of the stored data).
    Outcome runNative(const std::string& sql);
    // Statements of the template's form (SQLite's declared types) straight to
    // the engine, each in its form; empty, or the statement that failed and why.
    std::string createTables(const QStringList& sqliteStatements);
    // The engine's own statements straight to it; empty, or the statement that failed and why.
    std::string runAll(const QStringList& statements);

    // Interrupts any statement that runs longer than about this many SQLite
    // instructions (fuzz runs must not hang on a statement that is merely
    // slow). SQLite only.
    void limitSteps(long long instructions);

    TestEngine kind() const { return kind_; }
    // The SQLite handle; SQLite only.
    sqlite3* handle() const { return db_; }
    EngineConnection& engine() { return *engine_; }
    SqlDialect& dialect() { return *dialect_; }

private:
    Outcome execute(const std::string& sql, Outcome outcome);
    std::string withServerNames(const std::string& sql);

    TestEngine kind_;
    std::string failure_;
    std::unique_ptr<EngineConnection> engine_;
    sqlite3* db_ = nullptr; // the SQLite engine's
    std::optional<TestDatabase> server_;
    std::unique_ptr<SqlDialect> dialect_;
    long long stepLimit_ = 0;
    long long stepsUsed_ = 0;
};

// Builds fixture F (fixture_f.h) in the database and sets the clock to
// 2024-03-15 00:30; empty on success, else the statement that failed and why.
// On the server it is buildServerFixtureF's: call it before the database's
// first statement through the dialect, whose tables it has not read then.
std::string buildFixtureF(DialectDb& db);

// The text with every `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to);

// "syntax", "object missing", "parameter", "key violation", "type",
// "function", "locked", "other".
std::string categoryText(ErrorCategory category);

} // namespace wy::db::test
