/*
 * Runs the dialect's own SQL through an engine's prepare, bind and step calls, turning a DbError
 * into a thrown DialectError. Queries and commands share one loop, while the compile checks stop
 * after preparing, so their statement is never stepped.
 */
#include "platform/db/dialect/engine_calls.h"
#include "platform/db/dialect/dialect_error.h"
#include "platform/db/engine/field_values.h"

namespace wy::db::dialect {

namespace {

[[noreturn]] void failWith(const DbError& error)
{
    fail(error.category, error.description.toStdString());
}

} // namespace

void eachRow(EngineConnection& engine, const std::string& sql, const std::vector<std::string>& parameters,
             const std::function<void(const EngineStatement&)>& visit, LockMet lock)
{
    StatementHandle statement;
    // Only a failure to prepare is reworded for reading; errors from binding and stepping keep
    // their category.
    if (DbError error = engine.prepare(sql, statement); error.isError())
        failWith(lock == LockMet::Reading ? asReadError(error) : error);
    // Parameters are numbered from 1, the vector from 0.
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (DbError error = statement->bind(int(i) + 1, textCell(parameters[i])); error.isError())
            failWith(error);
    EngineStatement::Step step;
    while ((step = statement->step()) == EngineStatement::Step::Row)
        visit(*statement);
    // The loop ends both when rows run out and on failure; visit may already have seen some rows
    // by then.
    if (step == EngineStatement::Step::Failed)
        failWith(statement->failure());
}

void execute(EngineConnection& engine, const std::string& sql)
{
    eachRow(
        engine, sql, {}, [](const EngineStatement&) {}, LockMet::Updating);
}

void checkCompiles(EngineConnection& engine, const std::string& sql)
{
    StatementHandle statement;
    if (DbError error = engine.prepare(sql, statement); error.isError())
        failWith(error);
}

bool compiles(EngineConnection& engine, const std::string& sql)
{
    StatementHandle statement;
    // Any failure to prepare gives false, whatever its category.
    return !engine.prepare(sql, statement).isError();
}

std::string cellText(const EngineStatement& statement, int column)
{
    const RawCell cell = statement.cell(column);
    // The size is passed along, so bytes after a zero byte are kept. A cell of another kind, a
    // number for instance, reads as empty text.
    if (cell.kind == RawCell::Kind::Text || cell.kind == RawCell::Kind::Blob)
        return std::string(cell.bytes ? cell.bytes : "", std::size_t(cell.size));
    return {};
}

long long cellInteger(const EngineStatement& statement, int column)
{
    return integerOfCell(statement.cell(column));
}

} // namespace wy::db::dialect
