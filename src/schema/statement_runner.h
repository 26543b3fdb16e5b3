#pragma once
// Runs the schema's statements one by one on a connection and names the one
// that failed.
#include "platform/db/connection.h"
#include "platform/db/write_steps.h"
#include "schema/schema_scripts.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace wy::schema {

// Empty on success; otherwise the statement, a line break and the database's
// description. Stops at the first failure. The values are bound, in order, to
// the statement's "?" marks.
QString runStatement(db::Connection& connection, const db::Sql& sql, const std::vector<text::Value>& values = {});
QString runStatements(db::Connection& connection, const QStringList& statements);
inline QString runScript(db::Connection& connection, SchemaScript script)
{
    return runStatements(connection, schemaStatements(script));
}

// Opens an existing database as a workstation's configuration names it (a
// file, or a database on a server: db::ConnectionString::forDatabase); empty
// on success, else the failure.
QString openDatabase(db::Connection& connection, const QString& path);

// Opens the existing file at path on a connection with options and runs
// work(connection) as one write: committed when work returns empty, rolled
// back otherwise. Returns work's text or the begin's or commit's failure.
template <typename Work>
QString inTransactionOnFile(const QString& path, const db::ConnectionOptions& options, Work&& work)
{
    db::Connection connection(options);
    if (QString failure = openDatabase(connection, path); !failure.isEmpty())
        return failure;
    db::WriteSteps steps(connection, QString());
    steps.perform(QString(), [&] { return work(connection); });
    return steps.finish(QString());
}

} // namespace wy::schema
