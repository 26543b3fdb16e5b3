#include "platform/db/server_databases.h"

#include "platform/db/postgres/postgres_error.h"
#include "platform/db/postgres/server_login.h"

#include <libpq-fe.h>

#include <memory>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;

namespace wy::db {

namespace {

using ConnectionHandle = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using ResultHandle = std::unique_ptr<PGresult, decltype(&PQclear)>;

// libpq's keyword and value arrays of a login, dbname set to database where given.
struct LoginArrays {
    std::vector<const char*> keywords;
    std::vector<const char*> values;

    LoginArrays(const ServerLogin& login, const char* database)
    {
        for (std::size_t i = 0; i < login.keywords.size(); ++i) {
            if (database && login.keywords[i] == "dbname")
                continue;
            keywords.push_back(login.keywords[i].c_str());
            values.push_back(login.values[i].c_str());
        }
        if (database) {
            keywords.push_back("dbname");
            values.push_back(database);
        }
        keywords.push_back(nullptr);
        values.push_back(nullptr);
    }
};

DbError connectionFailure(PGconn* connection)
{
    const QString why = QString::fromUtf8(connection ? PQerrorMessage(connection) : "").trimmed();
    return DbError::make(ErrorCategory::Other, u"Could not connect to the database server (%1)."_s.arg(why),
                         u"不能连接数据库服务器：%1"_s.arg(why));
}

// Starting a connection reads the service file and the defaults before any network step.
QString namedDatabase(const ServerLogin& login)
{
    const LoginArrays named(login, nullptr);
    const ConnectionHandle start(PQconnectStartParams(named.keywords.data(), named.values.data(), 0), &PQfinish);
    const char* database = start ? PQdb(start.get()) : nullptr;
    return QString::fromUtf8(database ? database : "");
}

// A connection to the server's maintenance database with the login of serverConnection.
DbError connectMaintenance(const QString& serverConnection, ConnectionHandle& out, QString& database)
{
    ServerLogin login;
    if (DbError error = readServerLogin(serverConnection, login); error.isError())
        return error;
    database = namedDatabase(login);
    if (database.isEmpty())
        return DbError::make(ErrorCategory::Other, u"The server connection string names no database."_s,
                             u"数据库服务器的连接字符串没有指定数据库。"_s);
    DbError failure;
    for (const char* maintenance : {"postgres", "template1"}) {
        const LoginArrays arrays(login, maintenance);
        ConnectionHandle connection(PQconnectdbParams(arrays.keywords.data(), arrays.values.data(), 0), &PQfinish);
        if (connection && PQstatus(connection.get()) == CONNECTION_OK) {
            out = std::move(connection);
            return {};
        }
        failure = connectionFailure(connection.get());
    }
    return failure;
}

// Runs "<before> <the database's name> <after>" on the maintenance database,
// the name quoted as an identifier.
DbError runNaming(const QString& serverConnection, const char* before, const char* after)
{
    ConnectionHandle connection(nullptr, &PQfinish);
    QString database;
    if (DbError error = connectMaintenance(serverConnection, connection, database); error.isError())
        return error;
    const QByteArray name = database.toUtf8();
    char* quoted = PQescapeIdentifier(connection.get(), name.constData(), std::size_t(name.size()));
    if (!quoted)
        return errorFromPostgres(nullptr, connection.get());
    const std::string sql = std::string(before) + ' ' + quoted + ' ' + after;
    PQfreemem(quoted);
    const ResultHandle result(PQexec(connection.get(), sql.c_str()), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        return errorFromPostgres(result.get(), connection.get());
    return {};
}

} // namespace

bool carriesPassword(const QString& serverConnection)
{
    const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
        PQconninfoParse(serverConnection.toUtf8().constData(), nullptr), &PQconninfoFree);
    for (const PQconninfoOption* option = options.get(); option && option->keyword; ++option)
        if (option->val && std::string_view(option->keyword) == "password")
            return true;
    return false;
}

DbError serverDatabaseName(const QString& serverConnection, QString& name)
{
    name.clear();
    ServerLogin login;
    if (DbError error = readServerLogin(serverConnection, login); error.isError())
        return error;
    name = namedDatabase(login);
    return {};
}

DbError serverDatabaseExists(const QString& serverConnection, bool& exists)
{
    exists = false;
    ConnectionHandle connection(nullptr, &PQfinish);
    QString database;
    if (DbError error = connectMaintenance(serverConnection, connection, database); error.isError())
        return error;
    const QByteArray name = database.toUtf8();
    const char* values[] = {name.constData()};
    const ResultHandle result(
        PQexecParams(connection.get(), "SELECT 1 FROM pg_database WHERE datname = $1", 1, nullptr, values, nullptr,
                     nullptr, 0),
        &PQclear);
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        return errorFromPostgres(result.get(), connection.get(), LockMet::Reading);
    exists = PQntuples(result.get()) > 0;
    return {};
}

DbError createServerDatabase(const QString& serverConnection)
{
    return runNaming(serverConnection, "CREATE DATABASE", "ENCODING 'UTF8' TEMPLATE template0");
}

DbError dropServerDatabase(const QString& serverConnection)
{
    return runNaming(serverConnection, "DROP DATABASE", "");
}

} // namespace wy::db
