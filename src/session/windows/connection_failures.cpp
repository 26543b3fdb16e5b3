/*
 * Wraps the open and close calls so that their failures reach the user as well as the caller. They
 * all end in shown, which does nothing on an empty text and hands it back either way; an empty
 * result therefore still means success.
 */
#include "session/windows/connection_failures.h"

#include "platform/ui/dialogs.h"
#include "session/ais_connection.h"
#include "session/database_connections.h"

using namespace Qt::StringLiterals;

namespace wy::session {

namespace {

// Returns what it was given, so an open can be called, shown and returned in one expression.
QString shown(const QString& failure, const QString& operation)
{
    if (!failure.isEmpty())
        ui::msgBox(failure, ui::MsgButtons::OK, ui::MsgIcon::Critical, operation);
    return failure;
}

} // namespace

void showCloseFailure(const QString& failure)
{
    shown(failure, u"关闭数据库"_s);
}

QString openDBShowing(const QString& dialect, db::Connection& connection, const QString& dataSource)
{
    return shown(OpenDB(dialect, connection, dataSource), u"打开数据库"_s);
}

QString closeDBShowing(db::Connection& connection)
{
    const QString failure = CloseDB(connection);
    showCloseFailure(failure);
    return failure;
}

QString openAisConnShowing()
{
    return shown(OpenAisConn(), u"打开帐套数据库"_s);
}

QString closeAisConnShowing()
{
    const QString failure = CloseAisConn();
    showCloseFailure(failure);
    return failure;
}

} // namespace wy::session
