/*
 * Looks up, creates, renames, swaps, drops and claims whole databases on a PostgreSQL server
 * through libpq. Most functions open a ServerConnection of their own for one task, usually to the
 * maintenance database, since a session cannot rename or drop the database it is in. Values are
 * bound as parameters, while database names, which cannot be bound, are quoted by the open
 * connection. Failures come back as a DbError and results through reference arguments. Only
 * ServerDatabaseClaim keeps its connection beyond the call, because its lock lives as long as that
 * session.
 */
#include "platform/db/server_databases.h"

#include "platform/db/postgres/postgres_error.h"
#include "platform/db/postgres/server_ddl.h"
#include "platform/db/postgres/server_maintenance.h"

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;

namespace wy::db {

namespace {

// Signed like the sizes of Qt's byte arrays it is compared with.
constexpr qsizetype NameBytes = qsizetype(postgres::MaxNameBytes);
const QString MaintenanceDatabase = u"postgres"_s;
// "database … is being accessed by other users"
const std::string ObjectInUse = "55006";
// Counts the first try as well: the third failure is returned.
constexpr int SwapAttempts = 3;

// Frees a libpq result on every way out of a function, early returns included.
struct ResultClear {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultClear>;

// One statement, its values bound as texts.
Result runStatement(PGconn* connection, const std::string& sql, const std::vector<std::string>& values = {})
{
    // Holds bare pointers into the strings of values, which therefore must stay alive and
    // unchanged until the call below returns.
    std::vector<const char*> bound;
    for (const std::string& value : values)
        bound.push_back(value.c_str());
    // With no types given the server infers them from the statement, and the final 0 asks for
    // results as text, which the callers parse. PQexecParams takes a single statement only; a
    // string with several has to go through PQexec.
    return Result(PQexecParams(connection, sql.c_str(), int(bound.size()), nullptr, bound.data(), nullptr, nullptr, 0));
}

// A statement on the maintenance database; its rows in out when asked.
DbError onServer(const QString& serverConnection, const std::string& sql, const std::vector<std::string>& values = {},
                 Result* out = nullptr)
{
    // Opened for this one statement. The rows handed out stay readable afterwards, as a PGresult
    // does not depend on its connection.
    ServerConnection server;
    if (DbError error = server.open(serverConnection, MaintenanceDatabase); error.isError())
        return error;
    Result result = runStatement(server.get(), sql, values);
    if (!succeeded(result.get()))
        return errorFromPostgres(result.get(), server.get());
    if (out)
        *out = std::move(result);
    return {};
}

// A statement naming a database, quoted by the server's rules.
DbError aboutDatabase(const QString& serverConnection, const std::string& before, const QString& database,
                      const std::string& after)
{
    // The connection comes first because quotedName needs it, and the same one then runs the
    // statement. The name goes between before and after, which have to bring their own spaces.
    ServerConnection server;
    if (DbError error = server.open(serverConnection, MaintenanceDatabase); error.isError())
        return error;
    Result result = runStatement(server.get(), before + server.quotedName(database) + after);
    return succeeded(result.get()) ? DbError{} : errorFromPostgres(result.get(), server.get());
}

} // namespace

// Connects with the login read from serverConnection. An empty database leaves the choice to that
// login; a given one replaces it. login_ is set only once the connection stands, so it never
// describes a failed attempt.
DbError ServerConnection::open(const QString& serverConnection, const QString& database)
{
    ServerLogin login;
    if (DbError error = readServerLogin(serverConnection, login); error.isError())
        return error;
    if (!database.isEmpty())
        login = loginToDatabase(login, database);
    DbError error;
    connection_.reset(connectWithLogin(login, error));
    if (!connection_)
        return error;
    // Notices ("does not exist, skipping") are no failures and go nowhere.
    PQsetNoticeProcessor(
        connection_.get(), [](void*, const char*) {}, nullptr);
    login_ = std::move(login);
    return {};
}

// Needs an open connection, whose encoding libpq uses. The result includes the surrounding quotes,
// with inner ones doubled: a"b gives "a""b". libpq allocates the text, so it is copied and then
// released with PQfreemem.
std::string ServerConnection::quotedName(const QString& name) const
{
    const QByteArray text = name.toUtf8();
    char* quoted = PQescapeIdentifier(connection_.get(), text.constData(), std::size_t(text.size()));
    std::string out = quoted ? quoted : "";
    PQfreemem(quoted);
    return out;
}

// Really connects, so the name is that of the database the login reaches, defaults resolved. On
// failure name is left as it was.
DbError serverDatabaseName(const QString& serverConnection, QString& name)
{
    ServerConnection server;
    if (DbError error = server.open(serverConnection); error.isError())
        return error;
    name = QString::fromUtf8(PQdb(server.get()));
    return {};
}

// Finds the database a connection string leads to without waiting for a login. The name is cleared
// first and stays empty when the login cannot be read or no database is known.
DbError namedServerDatabase(const QString& serverConnection, QString& name)
{
    name.clear();
    ServerLogin login;
    if (DbError error = readServerLogin(serverConnection, login); error.isError())
        return error;
    const LoginArrays arrays(login);
    // Starting a connection reads the service file and the defaults before any network step.
    PGconn* start = PQconnectStartParams(arrays.keywords.data(), arrays.values.data(), 0);
    // PQdb's text belongs to the connection, so it is copied before PQfinish. PQfinish is due even
    // when the start failed, and accepts null.
    const char* database = start ? PQdb(start) : nullptr;
    name = QString::fromUtf8(database ? database : "");
    PQfinish(start);
    return {};
}

// Looks only at the string itself: PQconninfoParse adds no defaults, environment or service file.
// It lists each option it knows, with a null value where the string gives none, so the value
// decides and not the keyword's presence. A string it cannot parse returns null and counts as
// carrying no password.
bool carriesPassword(const QString& serverConnection)
{
    PQconninfoOption* options = PQconninfoParse(serverConnection.toUtf8().constData(), nullptr);
    bool carries = false;
    for (const PQconninfoOption* option = options; option && option->keyword; ++option)
        carries = carries || (option->val && std::strcmp(option->keyword, "password") == 0);
    PQconninfoFree(options);
    return carries;
}

// Rewrites the connection string for another database on the same server. It opens no connection
// and does not ask whether that database exists.
DbError serverConnectionTo(const QString& serverConnection, const QString& database, QString& other)
{
    ServerLogin login;
    if (DbError error = readServerLogin(serverConnection, login); error.isError())
        return error;
    other = loginToDatabase(login, database).shown;
    return {};
}

// Shortens the stem from its end until stem and suffix together fit the server's limit, which
// counts UTF-8 bytes; the suffix stays whole. With room for four bytes of stem, two Chinese
// characters of three bytes each are cut to one. A suffix too long by itself comes back alone and
// over the limit.
QString fittedServerDatabaseName(const QString& stem, const QString& suffix)
{
    QString fitted = stem;
    // A character outside the basic plane takes two QChars, and both go together so that no half
    // of a pair remains.
    while (!fitted.isEmpty() && (fitted + suffix).toUtf8().size() > NameBytes)
        fitted.chop(fitted.size() > 1 && fitted.back().isLowSurrogate() ? 2 : 1);
    return fitted + suffix;
}

// Answers without asking the server; an empty DbError means the name may be used. The comparison
// is exact, since quoted names keep their case and Postgres would be a different database from
// postgres.
DbError serverDatabaseRefused(const QString& database)
{
    if (database == MaintenanceDatabase || database == u"template0"_s || database == u"template1"_s)
        return DbError::make(ErrorCategory::Other,
                             u"The database %1 is the server's own: a set is never made in it."_s.arg(database),
                             u"“%1”是数据库服务器自用的%2，不能把帐套放在其中（%3）；请换一个数据库名"_s.arg(
                                 database, database == MaintenanceDatabase ? u"维护数据库"_s : u"模板数据库"_s,
                                 database == MaintenanceDatabase ? u"服务器的工具都连接它"_s
                                                                 : u"以后新建的每个数据库都会带上其中的表"_s));
    // Measured in UTF-8 bytes and not characters, as the server does: 22 Chinese characters of
    // three bytes are already 66 bytes.
    if (const qsizetype bytes = database.toUtf8().size(); bytes > NameBytes)
        return DbError::make(
            ErrorCategory::Other,
            u"The database name %1 has %2 bytes: the server keeps at most %3 and would cut it."_s.arg(
                database, QString::number(bytes), QString::number(NameBytes)),
            u"数据库名“%1”有 %2 个字节，数据库服务器的名称最多 %3 个字节，会被截短；请换一个短些的数据库名"_s.arg(
                database, QString::number(bytes), QString::number(NameBytes)));
    return {};
}

// An error also sets exists to false, so the returned error has to be looked at before the answer
// is believed.
DbError serverDatabaseExists(const QString& serverConnection, const QString& database, bool& exists)
{
    Result rows;
    const DbError error =
        onServer(serverConnection, "SELECT 1 FROM pg_database WHERE datname = $1", {database.toStdString()}, &rows);
    exists = !error.isError() && PQntuples(rows.get()) > 0;
    return error;
}

// The list is unfiltered and holds the templates and the maintenance database too. It is emptied
// first, so a failure leaves no older names in it.
DbError serverDatabaseNames(const QString& serverConnection, QStringList& names)
{
    names.clear();
    Result rows;
    if (DbError error = onServer(serverConnection, "SELECT datname FROM pg_database", {}, &rows); error.isError())
        return error;
    for (int row = 0; row < PQntuples(rows.get()); ++row)
        names << QString::fromUtf8(PQgetvalue(rows.get(), row, 0));
    return {};
}

// Counts the other clients in the database the string leads to, at this moment only. This
// function's own session is left out by its pid; otherwise the count could never be zero. An
// aggregate without GROUP BY returns one row even when nothing matches, so row 0 can be read
// without a test.
DbError serverDatabaseSessions(const QString& serverConnection, QString& database, int& sessions)
{
    ServerConnection server;
    if (DbError error = server.open(serverConnection); error.isError())
        return error;
    // The server's own workers (autovacuum's) come and go on their own, and a rename ends them.
    const Result rows = runStatement(server.get(),
                                     "SELECT current_database(), count(*) FROM pg_stat_activity "
                                     "WHERE datname = current_database() AND pid <> pg_backend_pid() "
                                     "AND backend_type = 'client backend'");
    if (!succeeded(rows.get()))
        return errorFromPostgres(rows.get(), server.get());
    database = QString::fromUtf8(PQgetvalue(rows.get(), 0, 0));
    sessions = std::atoi(PQgetvalue(rows.get(), 0, 1));
    return {};
}

// Creates an empty database with the encoding and locale of the one named in like. These settings
// are read in a first connection, and a second one creates the database.
DbError createServerDatabase(const QString& serverConnection, const QString& database, const QString& like)
{
    Result rows;
    if (DbError error = onServer(serverConnection,
                                 "SELECT pg_encoding_to_char(encoding), datcollate, datctype FROM pg_database "
                                 "WHERE datname = $1",
                                 {like.toStdString()}, &rows);
        error.isError())
        return error;
    // No row means that like does not exist. Reading the settings below relies on row 0.
    if (PQntuples(rows.get()) == 0)
        return DbError::make(ErrorCategory::ObjectMissing, u"Database '%1' not found."_s.arg(like),
                             u"数据库服务器上没有数据库“%1”。"_s.arg(like));
    ServerConnection server;
    if (DbError error = server.open(serverConnection, MaintenanceDatabase); error.isError())
        return error;
    // The settings are the server's own, quoted all the same.
    std::string sql = "CREATE DATABASE " + server.quotedName(database) + " TEMPLATE template0";
    // The numbers are the columns of the SELECT above and must follow its order. TEMPLATE
    // template0 is what allows an encoding or locale other than that of template1, the default
    // template. The loop appends, for example, ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'.
    for (const auto& [word, column] : {std::pair{"ENCODING", 0}, {"LC_COLLATE", 1}, {"LC_CTYPE", 2}}) {
        const char* value = PQgetvalue(rows.get(), 0, column);
        char* literal = PQescapeLiteral(server.get(), value, std::strlen(value));
        sql += std::string(" ") + word + " " + (literal ? literal : "''");
        PQfreemem(literal);
    }
    Result result = runStatement(server.get(), sql);
    return succeeded(result.get()) ? DbError{} : errorFromPostgres(result.get(), server.get());
}

// Puts replacement in the place of database and keeps the former one under the name replaced. The
// name replaced must be free.
DbError replaceServerDatabase(const QString& serverConnection, const QString& database, const QString& replacement,
                              const QString& replaced)
{
    ServerConnection server;
    if (DbError error = server.open(serverConnection, MaintenanceDatabase); error.isError())
        return error;
    // The first rename frees the name that the second one takes, so their order matters. In one
    // transaction either both happen or neither, and the name database is never left without a
    // database.
    const std::string sql = "BEGIN; ALTER DATABASE " + server.quotedName(database) + " RENAME TO "
        + server.quotedName(replaced) + "; ALTER DATABASE " + server.quotedName(replacement) + " RENAME TO "
        + server.quotedName(database) + "; COMMIT";
    // The server ends autovacuum's workers on a database it renames, but waits
    // only a few seconds for them, and one may start on the other database
    // meanwhile: the swap is tried again while no client is on either.
    for (int attempt = 1;; ++attempt) {
        // PQexec, because the text holds several statements.
        Result result(PQexec(server.get(), sql.c_str()));
        if (succeeded(result.get()))
            return {};
        const DbError error = errorFromPostgres(result.get(), server.get());
        // A failure inside the block leaves the transaction aborted, and the server would refuse
        // the count below until it is ended. The error is taken before this, as a further command
        // replaces the connection's last message.
        Result ended(PQexec(server.get(), "ROLLBACK"));
        if (attempt == SwapAttempts || sqlStateOf(result.get()) != ObjectInUse)
            return error;
        // A client on either database would make the next try fail too, so the swap gives up with
        // its own error, also when this count itself fails. With no clients the loop tries again
        // at once.
        Result clients = runStatement(server.get(),
                                      "SELECT count(*) FROM pg_stat_activity WHERE datname IN ($1, $2) "
                                      "AND backend_type = 'client backend'",
                                      {database.toStdString(), replacement.toStdString()});
        if (!succeeded(clients.get()) || std::atoi(PQgetvalue(clients.get(), 0, 0)) > 0)
            return error;
    }
}

// A single rename with a single try: a database in use or a name already taken comes back as the
// server's error.
DbError renameServerDatabase(const QString& serverConnection, const QString& database, const QString& name)
{
    ServerConnection server;
    if (DbError error = server.open(serverConnection, MaintenanceDatabase); error.isError())
        return error;
    const std::string sql = "ALTER DATABASE " + server.quotedName(database) + " RENAME TO " + server.quotedName(name);
    Result result(PQexec(server.get(), sql.c_str()));
    return succeeded(result.get()) ? DbError{} : errorFromPostgres(result.get(), server.get());
}

ServerDatabaseClaim::ServerDatabaseClaim() = default;
ServerDatabaseClaim::~ServerDatabaseClaim() = default;

// Claims a database by name, without waiting. The lock is taken in the maintenance database so
// that all claimants meet in one place, and so that the claim does not occupy the database it is
// about, which may be renamed or dropped meanwhile. hashtext turns the name into the integer the
// two-key lock wants.
DbError ServerDatabaseClaim::take(const QString& serverConnection, const QString& database, bool& taken)
{
    return takeOn(serverConnection, MaintenanceDatabase, "SELECT pg_try_advisory_lock(2026121401, hashtext($1))",
                  database.toStdString(), taken);
}

// Claims a piece of work within the string's own database. The first key differs from that of
// take, so the two kinds of claim never meet.
DbError ServerDatabaseClaim::takeWork(const QString& serverConnection, const QString& work, bool& taken)
{
    // An advisory lock belongs to the database it is taken in: the key needs no database's name.
    return takeOn(serverConnection, {}, "SELECT pg_try_advisory_lock(2026121402, hashtext($1))", work.toStdString(),
                  taken);
}

DbError ServerDatabaseClaim::takeOn(const QString& serverConnection, const QString& database, const char* lock,
                                    const std::string& name, bool& taken)
{
    // Cleared first, so an error never reads as a claim. A lock held by another session is no
    // error: the function then succeeds with taken still false.
    taken = false;
    auto holder = std::make_unique<ServerConnection>();
    if (DbError error = holder->open(serverConnection, database); error.isError())
        return error;
    // A session's advisory lock, in a key space of the claims' own.
    Result result = runStatement(holder->get(), lock, {name});
    if (!succeeded(result.get()))
        return errorFromPostgres(result.get(), holder->get());
    // Booleans arrive as t or f in the text format.
    taken = std::string_view(PQgetvalue(result.get(), 0, 0)) == "t";
    // The lock ends with its session, so the connection is kept for as long as the claim is to
    // last. Without the lock it is let go on return.
    if (taken)
        holder_ = std::move(holder);
    return {};
}

// A database that does not exist counts as dropped, as IF EXISTS makes that a notice. FORCE ends
// the sessions still connected to it instead of failing because of them.
DbError dropServerDatabase(const QString& serverConnection, const QString& database)
{
    return aboutDatabase(serverConnection, "DROP DATABASE IF EXISTS ", database, " WITH (FORCE)");
}

} // namespace wy::db
