#include "session/database_connections.h"

#include "platform/db/connection.h"
#include "platform/db/connection_string.h"
#include "platform/ui/dialogs.h"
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

QString failed(const QString& description, const QString& operation, bool showErrors)
{
    if (showErrors)
        showConnectionError(description, operation);
    return description;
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

QString OpenDB(const QString& dialect, db::Connection& connection, const QString& dataSource, bool showErrors)
{
    const QString operation = u"打开数据库"_s;
    // A connection that does not close cleanly is not opened again as if all were well.
    if (connection.state() != db::ObjectState::Closed) {
        if (const db::DbError error = connection.close(); error.isError())
            return failed(error.description, operation, showErrors);
    }
    const db::DbError error = connection.open(connectionStringFor(dialect, dataSource));
    return error.isError() ? failed(error.description, operation, showErrors) : QString();
}

QString CloseDB(db::Connection& connection, bool showErrors)
{
    if (connection.state() == db::ObjectState::Closed)
        return {};
    const db::DbError error = connection.close();
    return error.isError() ? failed(error.description, u"关闭数据库"_s, showErrors) : QString();
}

void showConnectionError(const QString& description, const QString& operation)
{
    ui::msgBox(description, ui::MsgButtons::OK, ui::MsgIcon::Critical, operation);
}

} // namespace wy::session
