/*
 * Reads and updates the workstation's row of MMPosSet. The three saves go through updatePosSet,
 * which opens the database, runs one UPDATE with bound values and closes it again;
 * readConnectionSettings does its own open and close. No state is kept between calls, so a save is
 * seen by the next read. accountSetPath then turns the folder and file name that were read into
 * the path to open.
 */
#include "accountsets/connection_settings.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/write_steps.h"
#include "services/nz_field.h"
#include "services/text_helpers.h"
#include "session/database_connections.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

using services::CrLf;
const QString Dialect = u"ACCESS"_s;

// One statement on POS_CONFIG with the values bound; the table holds one row,
// so a statement that changes none failed.
QString updatePosSet(const QString& posConfigPath, const db::Sql& sql, const std::vector<text::Value>& values)
{
    db::Connection posConfig;
    const QString opened = session::OpenDB(Dialect, posConfig, posConfigPath);
    if (!opened.isEmpty())
        return u"打开工作端设置数据库错误。"_s + CrLf + opened;
    // The inner block ends the life of steps before the connection it was built on is closed.
    QString failure;
    {
        const QString step = u"更新工作端设置表失败。"_s;
        db::WriteSteps steps(posConfig, step, CrLf);
        steps.run(step, sql, values, 1);
        failure = steps.finish(step);
    }
    session::CloseDB(posConfig);
    return failure;
}

} // namespace

QString readConnectionSettings(const QString& posConfigPath, ConnectionSettings& settings)
{
    db::Connection posConfig;
    const QString opened = session::OpenDB(Dialect, posConfig, posConfigPath);
    if (!opened.isEmpty())
        return u"打开设置数据库错误。"_s + CrLf + opened;
    db::Recordset row;
    db::DbError error = row.open(u"MMPosSet", posConfig, db::CursorType::ForwardOnly, db::LockType::ReadOnly);
    // An empty table is turned into an error, so that blank settings are not mistaken for saved
    // ones.
    if (!error.isError() && row.eof())
        error = db::DbError::make(db::ErrorCategory::Other, u"MMPosSet 中没有记录。"_s);
    // Targets and column names pair by position, and the 5 in the loop counts both: a new setting
    // changes all three together.
    QString* targets[] = {&settings.server, &settings.user, &settings.database, &settings.dataPath,
                          &settings.backupPath};
    const char* columns[] = {"FSQL_Server", "FSQL_User", "FSQL_Database", "FDataPath", "FBackupPath"};
    // The loop stops at the first error, with the fields before it already overwritten: if
    // FDataPath is missing, server, user and database have been set. Callers must look at the
    // returned text before using settings.
    for (int i = 0; !error.isError() && i < 5; ++i) {
        const QString column = QString::fromLatin1(columns[i]);
        if (row.fieldIndex(column) < 0)
            error = db::DbError::make(db::ErrorCategory::Parameter, u"MMPosSet 中没有列 "_s + column);
        else if (targets[i])
            *targets[i] = services::NzField(row.field(column)).toText();
    }
    row.close();
    session::CloseDB(posConfig);
    return error.isError() ? u"读取工作端设置表失败。"_s + CrLf + error.description : QString();
}

QString saveConnection(const QString& posConfigPath, const QString& dataPath, const QString& database)
{
    return updatePosSet(posConfigPath,
                        u"UPDATE MMPosSet SET FDataPath = ?, FSQL_Database = ?, FSQL_Server = '', "
                        "FSQL_Password = ''",
                        {withoutTrailingSeparator(dataPath), database});
}

// FDataPath and FBackupPath keep what they held.
QString saveServerConnection(const QString& posConfigPath, const session::ServerLocation& location)
{
    return updatePosSet(posConfigPath,
                        u"UPDATE MMPosSet SET FSQL_Server = ?, FSQL_User = ?, FSQL_Database = ?, "
                        "FSQL_Password = ''",
                        {location.server.trimmed(), location.user.trimmed(), location.database.trimmed()});
}

QString saveBackupPath(const QString& posConfigPath, const QString& backupPath)
{
    return updatePosSet(posConfigPath, u"UPDATE MMPosSet SET FBackupPath = ?", {backupPath});
}

QString withoutTrailingSeparator(const QString& folder)
{
    // One separator goes at most: "/data/" gives "/data", "/data//" gives "/data/", and "/" stays
    // because of the length test.
    if (folder.size() > 1 && (folder.endsWith(u'\\') || folder.endsWith(u'/')))
        return folder.chopped(1);
    return folder;
}

QString accountSetPath(const QString& dataPath, const QString& database, const QString& programFolder)
{
    // Trimming comes first, since a blank after the separator would hide it; a folder of blanks
    // only becomes empty and falls back to the program folder.
    QString folder = withoutTrailingSeparator(dataPath.trimmed());
    if (folder.isEmpty())
        folder = programFolder;
    // QDir::filePath returns an absolute file name as it is, so the folder counts only for a
    // relative one.
    return QDir(folder).filePath(database.trimmed());
}

QString openSavedSetQuestion(bool programRunning)
{
    return programRunning ? u"连接设置已保存。\r\n要现在关闭已打开的帐套，按新的设置登录并打开帐套吗？\r\n"
                            "（选“否”则继续使用已打开的帐套，下次打开帐套时按新的设置。）"_s
                          : u"连接设置已保存。\r\n要现在退出数据库工具，按新的设置登录吗？"_s;
}

} // namespace wy::accountsets
