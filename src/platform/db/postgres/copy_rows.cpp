/*
 * Turns the cells of many rows into one text and sends it with a single COPY … FROM STDIN. The
 * shape of the rows, the connection and the open transaction are checked before any text is built.
 * Where the session guards each statement, a savepoint travels in the same command, released after
 * success and rolled back to after a failure.
 */
#include "platform/db/postgres/copy_rows.h"

#include "platform/db/dialect/sql_text.h"
#include "platform/db/postgres/postgres_error.h"
#include "platform/db/postgres/postgres_values.h"

using namespace Qt::StringLiterals;

namespace wy::db {

namespace {

constexpr const char* CopySavepoint = "wy_copy";

std::string copyStatement(const std::string& table, const std::vector<std::string>& columns)
{
    std::string sql = "COPY " + dialect::quoteName(table) + " (";
    for (std::size_t i = 0; i < columns.size(); ++i)
        sql += (i ? ", " : "") + dialect::quoteName(columns[i]);
    return sql + ") FROM STDIN";
}

} // namespace

DbError copyRowsToServer(PostgresSession& session, const std::string& table, const std::vector<std::string>& columns,
                         const std::vector<RawCell>& cells)
{
    // The empty test comes first, as it keeps the remainder from dividing by zero. Seven cells for
    // three columns are refused; no cells at all pass as zero rows.
    if (columns.empty() || cells.size() % columns.size() != 0)
        return DbError::make(ErrorCategory::Parameter, u"The rows do not fill the table's columns."_s);
    if (DbError error = session.reconnectWhenLost(); error.isError())
        return error;
    if (!session.inTransaction())
        return DbError::make(ErrorCategory::Other, u"Rows are copied in only inside a transaction."_s);
    std::string data;
    data.reserve(cells.size() * 8);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        appendCopyField(data, cells[i]);
        // With three columns, cells 0 and 1 end in a tab and cell 2 in a newline, as (2 + 1) % 3
        // is 0.
        data += (i + 1) % columns.size() == 0 ? '\n' : '\t';
    }
    const bool guarded = session.guardsEachStatement();
    const std::string savepoint = guarded ? std::string("SAVEPOINT ") + CopySavepoint + "; " : std::string();
    const PgResult result = session.copyIn(savepoint + copyStatement(table, columns), data);
    if (succeeded(result.get()))
        return guarded ? session.run(std::string("RELEASE ") + CopySavepoint) : DbError{};
    const DbError error = errorFromPostgres(result.get(), session.connection(), LockMet::Updating);
    if (guarded && session.inTransaction())
        (void)session.run(std::string("ROLLBACK TO SAVEPOINT ") + CopySavepoint + "; RELEASE "
                          + CopySavepoint); // after the failure told
    return error;
}

} // namespace wy::db
