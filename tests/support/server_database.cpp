/*
 * Creates, drops and logs in to PostgreSQL databases through plain libpq calls. ServerDatabase
 * makes a unique name and a connection string for it, then has runOnServer open a short connection
 * to the given server string for CREATE DATABASE and later another for DROP DATABASE. The
 * resulting connection string is what a LoginSession extends with a login and password; it holds
 * one connection for its whole life. Failures travel as text or as a ServerAnswer, not as
 * exceptions.
 */
#include "support/server_database.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QStringList>

#include <libpq-fe.h>

#include <atomic>
#include <cstring>
#include <memory>

namespace wy::test {

using namespace Qt::StringLiterals;

namespace {

QString pgErrorText(PGconn* connection)
{
    // libpq ends its messages with a newline, which trimming removes.
    return QString::fromUtf8(PQerrorMessage(connection)).trimmed();
}

// Test databases of parallel test processes, and of one process over time, never share a name.
QString uniqueDatabaseName(const QString& prefix)
{
    // Process id, counter and random hex number follow the prefix: the first name made by process
    // 4711 from "t" begins t_4711_1_.
    static std::atomic<int> made{0};
    return prefix
        + u"_%1_%2_%3"_s.arg(QString::number(QCoreApplication::applicationPid()), QString::number(++made),
                             QString::number(QRandomGenerator::global()->generate(), 16));
}

// A value in libpq's keyword='value' form.
QString quotedSetting(const QString& value)
{
    QString escaped = value;
    // Backslashes are doubled first; the other way round, those put before quotes would be doubled
    // too. For example, it's becomes it\'s.
    escaped.replace(u"\\"_s, u"\\\\"_s).replace(u"'"_s, u"\\'"_s);
    return u"'"_s + escaped + u"'"_s;
}

// The server's connection string with its dbname replaced, every other setting as given.
QString withDatabase(const QString& server, const QString& database, QString& failure)
{
    char* message = nullptr;
    PQconninfoOption* options = PQconninfoParse(server.toUtf8().constData(), &message);
    if (!options) {
        failure = u"not a libpq connection string: "_s + QString::fromUtf8(message ? message : "out of memory");
        PQfreemem(message);
        return {};
    }
    QStringList settings;
    // The array ends at a null keyword. Settings without a value are skipped, except dbname, which
    // is written even when the server string names none.
    for (const PQconninfoOption* option = options; option->keyword; ++option) {
        const bool isDatabase = std::strcmp(option->keyword, "dbname") == 0;
        if (option->val || isDatabase)
            settings << QString::fromUtf8(option->keyword) + u"="_s
                    + quotedSetting(isDatabase ? database : QString::fromUtf8(option->val));
    }
    PQconninfoFree(options);
    return settings.join(u' ');
}

// Runs "<command> <database> <tail>" on the server's maintenance database.
bool runOnServer(const QString& server, const char* command, const QString& database, const char* tail,
                 QString& failure)
{
    const std::unique_ptr<PGconn, decltype(&PQfinish)> connection(PQconnectdb(server.toUtf8().constData()), &PQfinish);
    if (PQstatus(connection.get()) != CONNECTION_OK) {
        failure = u"no connection to the server ("_s + server + u"): "_s + pgErrorText(connection.get());
        return false;
    }
    const QByteArray name = database.toUtf8();
    // A database name cannot be a bound parameter, so it is quoted as an identifier, which also
    // keeps its letter case.
    char* quoted = PQescapeIdentifier(connection.get(), name.constData(), size_t(name.size()));
    if (!quoted) {
        failure = pgErrorText(connection.get());
        return false;
    }
    const QByteArray sql = QByteArray(command) + ' ' + quoted + ' ' + tail;
    PQfreemem(quoted);
    const std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(connection.get(), sql.constData()), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
        failure = QString::fromUtf8(sql) + u": "_s + pgErrorText(connection.get());
        return false;
    }
    return true;
}

} // namespace

ServerDatabase::ServerDatabase(const QString& server, const QString& prefix, const QString& like) : server_(server)
{
    const QString name = uniqueDatabaseName(prefix);
    const QString connectionString = withDatabase(server_, name, failure_);
    // Copying the template's files beats logging its every page when nothing is synced to disk.
    QByteArray options = "STRATEGY = FILE_COPY";
    if (!like.isEmpty()) {
        // The name quoted as an identifier: a test's prefix makes it, never outside input.
        QString quoted = like;
        options += " TEMPLATE = \"" + quoted.replace(u"\""_s, u"\"\""_s).toUtf8() + '"';
    }
    // An empty connection string means failure_ is already set, and no statement is sent.
    if (connectionString.isEmpty() || !runOnServer(server_, "CREATE DATABASE", name, options.constData(), failure_))
        return;
    // Set only once the database exists, since a name here tells drop() there is something to
    // remove.
    name_ = name;
    connectionString_ = connectionString;
}

ServerDatabase::~ServerDatabase()
{
    drop();
}

QString ServerDatabase::drop()
{
    QString failure;
    if (!name_.isEmpty())
        runOnServer(server_, "DROP DATABASE", name_, "WITH (FORCE)", failure);
    // Cleared even when the drop failed, so a later call or the destructor does not try again.
    name_.clear();
    connectionString_.clear();
    return failure;
}

LoginSession::LoginSession(const QString& connectionString, const QString& login, const QString& password)
{
    // Appended last because libpq lets a later setting override an earlier one, so this login
    // replaces any user in the string.
    const QByteArray settings =
        (connectionString + u" user="_s + quotedSetting(login) + u" password="_s + quotedSetting(password)).toUtf8();
    connection_ = PQconnectdb(settings.constData());
    if (PQstatus(connection_) != CONNECTION_OK)
        login_ = {u"08001"_s, pgErrorText(connection_)}; // the server's own reason is in the message
}

LoginSession::~LoginSession()
{
    PQfinish(connection_);
}

ServerAnswer LoginSession::run(const QString& sql)
{
    // After a refused login each statement gets that same answer and nothing is sent.
    if (login_.refused())
        return login_;
    PGresult* result = PQexec(connection_, sql.toUtf8().constData());
    ServerAnswer answer;
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        // An error raised by libpq itself, such as a lost connection, carries no SQLSTATE; the
        // placeholder keeps refused() true.
        const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        answer = {QString::fromUtf8(state ? state : "?????"), pgErrorText(connection_)};
    }
    PQclear(result);
    return answer;
}

} // namespace wy::test
