/*
 * Runs SQL for the dialect tests on an in-memory SQLite database or a PostgreSQL test server and
 * turns what comes back into text that can be compared. Access statements go through run, which
 * translates them and executes the setup steps before the main statement; native ones go through
 * runNative, which only adjusts names for the server. Both end in execute, which fills an Outcome
 * with rows, names, types and error. Failures are returned as values: check failure() after
 * construction, and read an empty string from the building functions as success.
 */
#include "dialect_db.h"
#include "platform/db/connection.h"
#include "platform/db/dialect/sql_text.h"
#include "platform/db/dialect/tokenizer.h"
#include "platform/db/fixture_f.h"
#include "platform/db/postgres/postgres_engine.h"
#include "platform/db/server_tables.h"
#include "platform/db/sqlite/sqlite_engine.h"
#include "platform/text/clock.h"
#include "platform/text/decimal_digits.h"
#include "platform/text/numbers.h"
#include "schema/schema_scripts.h"
#include <cctype>
#include <map>

#include <sqlite3.h>

namespace wy::db::test {

namespace {

std::string cellText(const RawCell& cell)
{
    switch (cell.kind) {
    case RawCell::Kind::Null: return "NULL";
    case RawCell::Kind::Integer: return std::to_string(cell.integer);
    case RawCell::Kind::Real:
        // A money cell carries its value in the integer field as ten-thousandths, so 1234600
        // prints as 123.46 without passing through a double.
        return cell.tenThousandths ? wy::text::DecimalDigits::fromTicks(cell.integer).standardText()
                                   : wy::text::numberText(cell.real).toStdString();
    case RawCell::Kind::Text: return "'" + std::string(cell.bytes, std::size_t(cell.size)) + "'";
    case RawCell::Kind::Blob: break;
    }
    return "<blob>";
}

} // namespace

std::string categoryText(ErrorCategory category)
{
    switch (category) {
    case ErrorCategory::None: return "none";
    case ErrorCategory::Syntax: return "syntax";
    case ErrorCategory::ObjectMissing: return "object missing";
    case ErrorCategory::Parameter: return "parameter";
    case ErrorCategory::KeyViolation: return "key violation";
    case ErrorCategory::Type: return "type";
    case ErrorCategory::Function: return "function";
    case ErrorCategory::Locked: return "locked";
    case ErrorCategory::RowChanged: return "row changed";
    case ErrorCategory::Interrupted: return "interrupted";
    case ErrorCategory::Other: return "other";
    }
    return "other";
}

// Does not throw: the first thing to go wrong is kept as text in failure_, which stays empty on
// success. buildFixtureF looks at it before touching the engine.
DialectDb::DialectDb(TestEngine engine) : kind_(engine), dialect_(makeAccessDialect())
{
    if (kind_ == TestEngine::Sqlite) {
        sqlite3_open(":memory:", &db_);
        engine_ = std::make_unique<SqliteEngine>(db_);
        failure_ = dialect_->attach(*engine_).description.toStdString();
        return;
    }
    server_.emplace(TestEngine::Postgres);
    DbError error;
    if (server_->failure().isEmpty())
        error = openPostgres(server_->location(), false, engine_);
    // Each stage runs only if the one before it succeeded, so engine_ can still be null after a
    // failed start; the destructor tests for that.
    if (engine_ && !error.isError())
        error = dialect_->attach(*engine_);
    failure_ = server_->failure().isEmpty() ? error.description.toStdString() : server_->failure().toStdString();
}

DialectDb::~DialectDb()
{
    if (engine_ && engine_->isOpen() && engine_->inTransaction())
        (void)engine_->rollback(); // a test's own transaction left open: nothing stays
}

void DialectDb::limitSteps(long long instructions)
{
    Q_ASSERT(kind_ == TestEngine::Sqlite);
    constexpr int Period = 1000;
    // The handler is called about once per 1000 instructions, so the limit is kept in calls: 10000
    // instructions allow 10 calls, and the 11th returns 1, which makes SQLite interrupt the
    // statement. Limits below 1000 round down to 0 and stop at the first call.
    stepLimit_ = instructions / Period;
    sqlite3_progress_handler(
        db_, Period,
        [](void* self) {
            auto* db = static_cast<DialectDb*>(self);
            return ++db->stepsUsed_ > db->stepLimit_ ? 1 : 0;
        },
        this);
}

Outcome DialectDb::run(const std::string& access, bool updatable)
{
    // The step limit applies to a whole call, setup steps included, so the count starts again here
    // and not in execute.
    stepsUsed_ = 0;
    TranslatedStatement translated;
    Outcome outcome;
    TranslateOptions options;
    options.updatable = updatable;
    if (!dialect_->translate(*engine_, access, options, translated, outcome.error))
        return outcome;
    for (const std::string& step : translated.setup) {
        outcome = execute(step, std::move(outcome));
        if (outcome.error.isError())
            return outcome;
    }
    outcome.translated = translated.main;
    // An empty main statement means that the setup steps did all the work; their outcome is the
    // result.
    if (translated.main.empty())
        return outcome;
    outcome = execute(translated.main, std::move(outcome));
    // A type the translation knows replaces the one read from the engine's declaration; an unset
    // entry leaves the engine's in place.
    for (std::size_t i = 0; i < outcome.types.size() && i < translated.columnTypes.size(); ++i)
        if (translated.columnTypes[i])
            outcome.types[i] = *translated.columnTypes[i];
    outcome.changes = dialect_->changes(*engine_);
    return outcome;
}

Outcome DialectDb::runNative(const std::string& sql)
{
    stepsUsed_ = 0;
    return execute(kind_ == TestEngine::Sqlite ? sql : withServerNames(sql), Outcome{});
}

// The tables' names and their columns' stay as written on a server, where
// an unquoted name is lowered: the native statements of the tables, written
// for both engines, name them bare.
std::string DialectDb::withServerNames(const std::string& sql)
{
    // Maps the folded spelling to the stored one, so that fperiod in a statement is found as
    // FPeriod and written quoted.
    std::map<std::string, std::string> spelled; // by folded name
    StatementHandle names;
    if (engine_
            ->prepare("SELECT relname FROM pg_class WHERE relnamespace = current_schema()::regnamespace UNION "
                      "SELECT attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                      "WHERE c.relnamespace = current_schema()::regnamespace AND a.attnum > 0",
                      names)
            .isError())
        return sql;
    while (names->step() == EngineStatement::Step::Row) {
        const RawCell name = names->cell(0);
        const std::string text(name.bytes, std::size_t(name.size));
        spelled[dialect::foldName(text)] = text;
    }
    const auto isNamePart = [](char c) {
        // Bytes from 0x80 up count as name characters, which keeps a UTF-8 name such as IC交费 in
        // one piece.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
    };
    std::string out;
    for (std::size_t i = 0; i < sql.size();) {
        const char c = sql[i];
        // Texts and names already quoted or bracketed are copied unchanged. A doubled quote inside
        // a text reads as two texts side by side and comes out the same; one left unclosed runs to
        // the end of the statement.
        if (c == '\'' || c == '"' || c == '[') {
            const char close = c == '[' ? ']' : c;
            const std::size_t end = std::min(sql.find(close, i + 1), sql.size() - 1);
            out.append(sql, i, end + 1 - i);
            i = end + 1;
        } else if (isNamePart(c) && !std::isdigit(static_cast<unsigned char>(c))) {
            std::size_t end = i;
            while (end < sql.size() && isNamePart(sql[end]))
                ++end;
            const std::string word = sql.substr(i, end - i);
            const auto found = spelled.find(dialect::foldName(word));
            out += found == spelled.end() ? word : dialect::quoteName(found->second);
            i = end;
        } else {
            out.push_back(c);
            ++i;
        }
    }
    return out;
}

Outcome DialectDb::execute(const std::string& sql, Outcome outcome)
{
    StatementHandle statement;
    if (outcome.error = engine_->prepare(sql, statement); outcome.error.isError())
        return outcome;
    const int columns = statement->columnCount();
    // Cleared because the outcome passed in may hold the columns of a setup step; its translated
    // text is kept for failure messages.
    outcome.names.clear();
    outcome.types.clear();
    for (int i = 0; i < columns; ++i) {
        outcome.names.push_back(statement->columnName(i));
        outcome.types.push_back(columnTypeFromDeclared(statement->declaredType(i)));
    }
    std::string rows;
    outcome.rowCount = 0;
    EngineStatement::Step step;
    while ((step = statement->step()) == EngineStatement::Step::Row) {
        if (outcome.rowCount++)
            rows += "; ";
        for (int i = 0; i < columns; ++i)
            rows += (i ? ", " : "") + cellText(statement->cell(i));
    }
    if (step == EngineStatement::Step::Failed)
        outcome.error = statement->failure();
    // Rows read before a failure are kept beside the error.
    outcome.rows = std::move(rows);
    return outcome;
}

namespace {

std::string failureText(const std::string& statement, const Outcome& outcome)
{
    return statement + " → " + categoryText(outcome.error.category) + ": " + outcome.error.description.toStdString()
        + (outcome.translated.empty() ? "" : "\n" + outcome.translated);
}

} // namespace

std::string DialectDb::createTables(const QStringList& sqliteStatements)
{
    return runAll(kind_ == TestEngine::Sqlite ? sqliteStatements : serverTableStatements(sqliteStatements));
}

std::string DialectDb::runAll(const QStringList& statements)
{
    for (const QString& statement : statements) {
        const Outcome outcome = execute(statement.toStdString(), Outcome{});
        if (outcome.error.isError())
            return failureText(statement.toStdString(), outcome);
    }
    return {};
}

namespace {

std::string buildFixtureFStatements(DialectDb& db)
{
    // The tables are created by statements already in the engine's own SQL; the fixture's rows
    // then go through run and so through the translation.
    if (std::string failed = db.runAll(schemaStatements(db.kind(), wy::schema::SchemaScript::TemplateTables));
        !failed.empty())
        return failed;
    for (const std::string& statement : fixtureFStatements()) {
        const Outcome outcome = db.run(statement);
        if (outcome.error.isError())
            return failureText(statement, outcome);
    }
    return {};
}

} // namespace

std::string buildFixtureF(DialectDb& db)
{
    if (!db.failure().empty())
        return db.failure();
    // Set before the fixture is built and left fixed afterwards, so that Date() gives '2024-03-15'
    // in the tests.
    wy::text::Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(0, 30)));
    return db.kind() == TestEngine::Postgres ? buildServerFixtureF(db.engine()) : buildFixtureFStatements(db);
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text ends: "a" to "aa" turns "aba" into "aabaa". The searched text must not be empty.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace wy::db::test
