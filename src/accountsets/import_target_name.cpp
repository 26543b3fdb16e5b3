/*
 * Finds or checks a name for a new set. The two free-name functions try the base name, then count
 * up from _2 until a name is not taken, one among the files of a folder, the other among the
 * databases of a server. typedTargetName judges the typed text alone and does not look whether the
 * name is in use.
 */
#include "accountsets/import_target_name.h"

#include "platform/db/connection.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/server_databases.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace wy::accountsets {

using namespace Qt::StringLiterals;

namespace {

const QString SetSuffix = u".ZQ"_s;

} // namespace

QString freeSetFileName(const QString& folder, const QString& baseName)
{
    const QDir dir(folder);
    QString name = baseName + SetSuffix;
    // With WY.ZQ and WY_2.ZQ in the folder the result is WY_3.ZQ. Nothing is created, so the name
    // is free only as of this look.
    for (int number = 2; QFileInfo::exists(dir.filePath(name)); ++number)
        name = u"%1_%2%3"_s.arg(baseName).arg(number).arg(SetSuffix);
    return name;
}

db::DbError freeServerDatabaseName(const std::function<QString(const QString& database)>& connectionTo,
                                   const QString& baseName, QString& name)
{
    name = baseName;
    QStringList databases;
    if (const db::DbError error = db::serverDatabaseNames(connectionTo(baseName), databases); error.isError())
        return error;
    // A database of the name is taken unless it holds no table: looked at
    // through a connection that installs nothing, as the copy looks at it.
    const auto taken = [&](const QString& database) {
        if (!databases.contains(database))
            return false;
        db::Connection probe(db::nativeSqlite());
        QStringList tables;
        // A database that cannot be opened or read counts as taken, so the search goes on to the
        // next number instead of offering it.
        if (probe.openServer(connectionTo(database)).isError() || db::readTableNames(probe, tables).isError())
            return true;
        (void)probe.close(); // it only read: a failed close loses nothing
        return !tables.isEmpty();
    };
    for (int number = 2; taken(name); ++number)
        name = db::fittedServerDatabaseName(baseName, u"_%1"_s.arg(number));
    return {};
}

TargetName typedTargetName(const QString& typed, bool toServer)
{
    QString name = typed.trimmed();
    // The suffix is dropped in whatever case it was typed: "wy.zq" becomes "wy.ZQ" as a file and
    // "wy" on a server.
    const QString bare = name.endsWith(SetSuffix, Qt::CaseInsensitive) ? name.chopped(SetSuffix.size()) : name;
    if (bare.trimmed().isEmpty())
        return {{}, u"请在“导入成”一栏为新帐套填一个名字。"_s};
    if (name.contains(u'/') || name.contains(u'\\') || bare == u"."_s || bare == u".."_s)
        return {{},
                u"“%1”不能作为名字：名字里不能有“/”或“\\”，新帐套放在%2。"_s.arg(
                    name, toServer ? u"连接设置页的服务器上"_s : u"程序文件夹中"_s)};
    if (toServer)
        return {bare.toLower(), {}};
    return {bare + SetSuffix, {}};
}

} // namespace wy::accountsets
