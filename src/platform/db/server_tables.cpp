#include "platform/db/server_tables.h"

#include "platform/db/postgres/server_ddl.h"

namespace wy::db {

QStringList serverTableStatements(const QStringList& sqliteStatements)
{
    std::vector<std::string> script;
    for (const QString& statement : sqliteStatements)
        script.push_back(statement.toStdString());
    try {
        QStringList statements;
        for (const std::string& statement : postgres::serverTableStatements(script))
            statements << QString::fromStdString(statement);
        return statements;
    } catch (const postgres::ServerDdlError& error) {
        qFatal("the program's table script has no server form: %s", error.what());
    }
}

} // namespace wy::db
