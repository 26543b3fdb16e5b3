#include "session/ais_connection.h"

#include "platform/db/connection.h"
#include "platform/ui/globals.h"
#include "session/database_connections.h"

#include <QDir>

namespace wy::services {

namespace {

QString& lastAisFile()
{
    static QString file;
    return file;
}

} // namespace

db::Connection& AisConn()
{
    static db::Connection connection;
    return connection;
}

QString LastAisFile()
{
    return lastAisFile();
}

QString OpenAisConn(bool showErrors)
{
    ui::Globals& g = ui::globals();
    db::Connection& connection = AisConn();
    if (g.AisFile != lastAisFile()) {
        if (connection.isOpen())
            connection.close();
        g.ConnRefCount = 0;
    }
    if (connection.state() != db::ObjectState::Closed) {
        ++g.ConnRefCount;
        return {};
    }
    const QString error = OpenDB(QStringLiteral("ACCESS"), connection, QDir(g.DataPath).filePath(g.AisFile), false);
    if (!error.isEmpty()) {
        if (showErrors)
            ShowConnectionError(error, QStringLiteral("打开帐套数据库"));
        return error;
    }
    lastAisFile() = g.AisFile;
    g.ConnRefCount = 1;
    return {};
}

QString CloseAisConn(bool showErrors)
{
    ui::Globals& g = ui::globals();
    db::Connection& connection = AisConn();
    if (connection.state() == db::ObjectState::Closed) {
        g.ConnRefCount = 0;
        return {};
    }
    if (--g.ConnRefCount != 0)
        return {};
    return CloseDB(connection, showErrors);
}

void ResetAisConn()
{
    AisConn().close();
    lastAisFile().clear();
}

} // namespace wy::services
