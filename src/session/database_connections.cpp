#include "session/database_connections.h"

#include "platform/db/connection.h"
#include "platform/db/connection_string.h"
#include "session/registry_values.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::StringLiterals;

namespace wy::session {

namespace {

// The files are not encrypted; the setting is carried for a database server,
// and is empty unless set.
QString databasePassword()
{
    return RegGetString(u"DatabasePassword"_s, QString());
}

} // namespace

QString connectionStringFor(const QString& dialect, const QString& dataSource)
{
    if (dialect.compare(QLatin1String("ACCESS"), Qt::CaseInsensitive) != 0)
        return {};
    db::ConnectionString string = db::ConnectionString::forDatabase(dataSource);
    string.systemDatabase = QDir(QCoreApplication::applicationDirPath()).filePath(u"system.mdw"_s);
    string.password = databasePassword();
    return string.toString();
}

QString OpenDB(const QString& dialect, db::Connection& connection, const QString& dataSource)
{
    // A connection that does not close cleanly is not opened again as if all were well.
    if (connection.state() != db::ObjectState::Closed) {
        if (const db::DbError error = connection.close(); error.isError())
            return error.description;
    }
    const db::DbError error = connection.open(connectionStringFor(dialect, dataSource));
    return error.isError() ? error.description : QString();
}

QString CloseDB(db::Connection& connection)
{
    if (connection.state() == db::ObjectState::Closed)
        return {};
    const db::DbError error = connection.close();
    return error.isError() ? error.description : QString();
}

} // namespace wy::session
