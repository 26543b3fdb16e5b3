#include "dialect_db.h"
#include "platform/db/connection.h"
#include "platform/db/engine/sqlite_error.h"
#include "platform/db/fixture_f.h"
#include "platform/text/clock.h"
#include "platform/text/numbers.h"
#include "schema/schema_scripts.h"
#include <sqlite3.h>

namespace wy::db::test {

namespace {

std::string cellText(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL: return "NULL";
    case SQLITE_INTEGER: return std::to_string(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT: return wy::text::numberText(sqlite3_column_double(statement, column)).toStdString();
    case SQLITE_TEXT:
        return "'" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, column))) + "'";
    default: return "<blob>";
    }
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

DialectDb::DialectDb() : dialect_(makeAccessDialect())
{
    sqlite3_open(":memory:", &db_);
    engine_ = std::make_unique<SqliteEngine>(db_);
    dialect_->attach(*engine_);
}

DialectDb::~DialectDb() = default;

void DialectDb::limitSteps(long long instructions)
{
    constexpr int Period = 1000;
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
    if (translated.main.empty())
        return outcome;
    outcome = execute(translated.main, std::move(outcome));
    for (std::size_t i = 0; i < outcome.types.size() && i < translated.columnTypes.size(); ++i)
        if (translated.columnTypes[i])
            outcome.types[i] = *translated.columnTypes[i];
    outcome.changes = dialect_->changes(*engine_);
    return outcome;
}

Outcome DialectDb::runSqlite(const std::string& sql)
{
    stepsUsed_ = 0;
    return execute(sql, Outcome{});
}

Outcome DialectDb::execute(const std::string& sql, Outcome outcome)
{
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), int(sql.size()), &statement, nullptr);
    if (rc != SQLITE_OK) {
        outcome.error = errorFromSqlite(db_, rc);
        sqlite3_finalize(statement);
        return outcome;
    }
    const int columns = sqlite3_column_count(statement);
    outcome.names.clear();
    outcome.types.clear();
    for (int i = 0; i < columns; ++i) {
        outcome.names.emplace_back(sqlite3_column_name(statement, i));
        const char* declared = sqlite3_column_decltype(statement, i);
        outcome.types.push_back(columnTypeFromDeclared(declared ? declared : ""));
    }
    std::string rows;
    outcome.rowCount = 0;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (outcome.rowCount++)
            rows += "; ";
        for (int i = 0; i < columns; ++i)
            rows += (i ? ", " : "") + cellText(statement, i);
    }
    if (rc != SQLITE_DONE)
        outcome.error = errorFromSqlite(db_, rc);
    sqlite3_finalize(statement);
    outcome.rows = std::move(rows);
    return outcome;
}

std::string buildFixtureF(DialectDb& db)
{
    wy::text::Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(0, 30)));
    const auto failure = [](const std::string& statement, const Outcome& outcome) {
        return statement + " → " + categoryText(outcome.error.category) + ": "
            + outcome.error.description.toStdString();
    };
    for (const QString& statement : wy::schema::schemaStatements(wy::schema::SchemaScript::TemplateTables)) {
        const Outcome outcome = db.runSqlite(statement.toStdString());
        if (outcome.error.isError())
            return failure(statement.toStdString(), outcome);
    }
    for (const std::string& statement : fixtureFStatements()) {
        const Outcome outcome = db.run(statement);
        if (outcome.error.isError())
            return failure(statement, outcome);
    }
    return {};
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace wy::db::test
