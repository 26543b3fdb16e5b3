/*
 * Converts table scripts in SQLite's form into PostgreSQL statements through one shared helper;
 * the two public conversions differ in how a failure ends. For the program's own script it stops
 * the program, while for a table the office added it comes back as a DbError with a message for
 * the operator.
 */
#include "platform/db/server_tables.h"

#include "platform/db/postgres/server_ddl.h"

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

QStringList serverFormOf(const QStringList& sqliteStatements)
{
    std::vector<std::string> script;
    for (const QString& statement : sqliteStatements)
        script.push_back(statement.toStdString());
    QStringList statements;
    for (const std::string& statement : postgres::serverTableStatements(script))
        statements << QString::fromStdString(statement);
    return statements;
}

} // namespace

QStringList serverTableStatements(const QStringList& sqliteStatements)
{
    try {
        return serverFormOf(sqliteStatements);
    } catch (const postgres::ServerDdlError& error) {
        qFatal("the program's table script has no server form: %s", error.what());
    }
}

DbError serverTableStatementsOf(const QStringList& sqliteStatements, QStringList& statements)
{
    // Cleared first, so that a refusal leaves an empty list: the result is assigned only once the
    // whole script has converted.
    statements.clear();
    try {
        statements = serverFormOf(sqliteStatements);
        return {};
    } catch (const postgres::ServerNameTooLong& tooLong) {
        return serverNameRefused(QString::fromStdString(tooLong.name));
    } catch (const postgres::ServerDdlError& error) {
        return DbError::make(ErrorCategory::Other, QString::fromUtf8(error.what()),
                             u"数据库服务器上没有对应的表定义：%1"_s.arg(QString::fromUtf8(error.what())));
    }
}

DbError serverNameRefused(const QString& name)
{
    // Counted in UTF-8 bytes, not characters: with the limit at 63, 21 Chinese characters of three
    // bytes each just fit, and 22 make 66 and are refused.
    const qsizetype bytes = name.toUtf8().size();
    if (bytes <= qsizetype(postgres::MaxNameBytes))
        return {};
    const QString most = QString::number(postgres::MaxNameBytes);
    return DbError::make(
        ErrorCategory::Other,
        u"The name %1 has %2 bytes: a server keeps at most %3 and would cut it."_s.arg(name, QString::number(bytes),
                                                                                       most),
        u"名称“%1”有 %2 个字节，数据库服务器的名称最多 %3 个字节，会被截短"_s.arg(name, QString::number(bytes), most));
}

} // namespace wy::db
