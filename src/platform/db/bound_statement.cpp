#include "platform/db/bound_statement.h"

#include "platform/db/connection.h"
#include "platform/db/prepared_statement.h"

namespace wy::db {

DbError executeBound(Connection& connection, const QString& sql, const std::vector<text::Value>& values,
                     long long* rowsAffected)
{
    PreparedStatement statement;
    DbError error = connection.prepare(sql, statement);
    for (int i = 0; !error.isError() && i < int(values.size()); ++i)
        error = statement.bind(i, values[i]);
    if (!error.isError())
        error = statement.execute(rowsAffected);
    return error;
}

} // namespace wy::db
