#include "schema/statement_runner.h"

#include "platform/db/bound_statement.h"
#include "platform/db/connection_string.h"
#include "schema/written_schema.h"

using namespace Qt::StringLiterals;

namespace wy::schema {

QString runStatement(db::Connection& connection, const db::Sql& sql, const std::vector<text::Value>& values)
{
    // A script's statements (its DDL among them) have no values and run as the layer runs them.
    const db::DbError error = values.empty() ? connection.execute(sql) : db::executeBound(connection, sql, values);
    return error.isError() ? sql.text() + u'\n' + error.description : QString();
}

QString runStatements(db::Connection& connection, const QStringList& statements)
{
    if (statements.isEmpty())
        return u"no statements"_s; // a built-in script went missing
    for (const QString& sql : statements)
        if (QString failure = runStatement(connection, db::Sql::asWritten(sql, db::Sql::Written::Schema{}));
            !failure.isEmpty())
            return failure;
    return {};
}

QString openDatabase(db::Connection& connection, const QString& path)
{
    const db::DbError opened = connection.open(db::ConnectionString::forDatabase(path).toString());
    return opened.isError() ? opened.description : QString();
}

} // namespace wy::schema
