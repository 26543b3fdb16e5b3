/*
 * Runs SQL with values bound to its marks, either through a statement made for one call or through
 * one kept in a map and found again by its SQL text. Both ways end in the same bind and run, and
 * the first error ends the call.
 */
#include "platform/db/bound_statement.h"

#include "platform/db/connection.h"
#include "platform/db/prepared_statement.h"

namespace wy::db {

namespace {

// A failed binding returns before the run, so the statement does not run with part of its values.
DbError bindAndRun(PreparedStatement& statement, const std::vector<text::Value>& values, long long* rowsAffected)
{
    DbError error = statement.bindAll(values);
    if (!error.isError())
        error = statement.execute(rowsAffected);
    return error;
}

} // namespace

DbError executeBound(Connection& connection, const Sql& sql, const std::vector<text::Value>& values,
                     long long* rowsAffected)
{
    if (rowsAffected)
        *rowsAffected = 0;
    PreparedStatement statement;
    if (DbError error = connection.prepare(sql, statement); error.isError())
        return error;
    return bindAndRun(statement, values, rowsAffected);
}

// The pointer given out leads into the map, whose entries stay where they are when others are
// added. A statement that fails to prepare is not kept, so the next call tries it again.
DbError ReusedStatements::prepared(const Sql& sql, PreparedStatement*& statement)
{
    auto found = prepared_.find(sql.text());
    if (found == prepared_.end()) {
        PreparedStatement made;
        if (DbError error = connection_.prepare(sql, made); error.isError())
            return error;
        found = prepared_.emplace(sql.text(), std::move(made)).first;
    }
    statement = &found->second;
    return {};
}

DbError ReusedStatements::execute(const Sql& sql, const std::vector<text::Value>& values, long long* rowsAffected)
{
    if (rowsAffected)
        *rowsAffected = 0;
    PreparedStatement* statement = nullptr;
    if (DbError error = prepared(sql, statement); error.isError())
        return error;
    return bindAndRun(*statement, values, rowsAffected);
}

DbError ReusedStatements::executeEach(const Sql& sql, const std::vector<std::vector<text::Value>>& rows,
                                      std::vector<long long>& changes)
{
    // Emptied first, so a failed prepare leaves no counts from an earlier call.
    changes.clear();
    PreparedStatement* statement = nullptr;
    if (DbError error = prepared(sql, statement); error.isError())
        return error;
    return statement->executeEach(rows, changes);
}

} // namespace wy::db
