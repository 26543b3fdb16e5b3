#pragma once
// Runs the schema's statements one by one on a connection and names the one
// that failed.
#include "platform/db/connection.h"
#include "schema/schema_scripts.h"

#include <QString>
#include <QStringList>

namespace wy::schema {

// Empty on success; otherwise the statement, a line break and the database's
// description. Stops at the first failure.
QString runStatement(db::Connection& connection, const QString& sql);
QString runStatements(db::Connection& connection, const QStringList& statements);
inline QString runScript(db::Connection& connection, SchemaScript script)
{
    return runStatements(connection, schemaStatements(script));
}

// Opens an existing file; empty on success, else the failure.
QString openDatabase(db::Connection& connection, const QString& path);

// A text literal of Access SQL: in apostrophes, apostrophes inside doubled.
QString sqlText(const QString& text);

// Runs work inside a transaction of the connection: commits when it returns
// empty, rolls back otherwise. Returns work's text or the commit's failure.
template <typename Work>
QString inTransaction(db::Connection& connection, Work&& work)
{
    if (const db::DbError begun = connection.beginTrans(); begun.isError())
        return begun.description;
    QString failure = work();
    if (!failure.isEmpty()) {
        connection.rollbackTrans();
        return failure;
    }
    if (const db::DbError committed = connection.commitTrans(); committed.isError())
        return committed.description;
    return {};
}

// Opens the existing file at path on a connection with options and runs
// work(connection) inside one transaction, as inTransaction does.
template <typename Work>
QString inTransactionOnFile(const QString& path, const db::ConnectionOptions& options, Work&& work)
{
    db::Connection connection(options);
    if (QString failure = openDatabase(connection, path); !failure.isEmpty())
        return failure;
    return inTransaction(connection, [&] { return work(connection); });
}

} // namespace wy::schema
