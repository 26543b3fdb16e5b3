/*
 * Opens a recordset on a statement only after a trial prepare shows that it writes nothing; a
 * refused one is not opened and leaves the recordset closed.
 */
#include "platform/db/query_only.h"

#include "platform/db/prepared_statement.h"

using namespace Qt::StringLiterals;

namespace wy::db {

namespace {

DbError notAQuery()
{
    return DbError::make(ErrorCategory::Syntax, u"Only one SELECT statement that reads data is allowed."_s,
                         u"只能运行一条只读取数据的查询语句（SELECT），该语句已被拒绝。"_s);
}

} // namespace

DbError openQuery(Recordset& rows, const Sql& sql, const std::vector<text::Value>& values, Connection& connection,
                  CursorType cursorType)
{
    rows.close();
    PreparedStatement statement;
    // Category Other is answered as a refusal; an error of another category reaches the caller as
    // it came.
    if (DbError error = connection.prepare(sql, statement); error.isError())
        return error.category == ErrorCategory::Other ? notAQuery() : error;
    if (!statement.onlyReads())
        return notAQuery();
    statement.finalize();
    return rows.open(sql, connection, cursorType, LockType::ReadOnly, values);
}

} // namespace wy::db
