/*
 * Turns failures reported by libpq into DbError values. A failed statement is sorted by its
 * SQLSTATE, read from the result, and an exact code has to be tested before the two-character
 * class it belongs to. A failed connection leaves no result, so its cause is read from libpq's
 * message text: first a code printed in it, then the system's or resolver's wording. Null results
 * and null connections are accepted by the classifying functions and have meanings of their own.
 */
#include "platform/db/postgres/postgres_error.h"
#include "platform/db/db_error_texts.h"

#include <QRegularExpression>

#include <netdb.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace wy::db {

namespace {

// Gives an empty string both for a null result and for a field the server did not send, so callers
// need only test for emptiness.
QString field(const PGresult* result, int code)
{
    const char* text = result ? PQresultErrorField(result, code) : nullptr;
    return text ? QString::fromUtf8(text) : QString();
}

// The name the server's message quotes ("relation \"t\" does not exist").
QString quotedName(const QString& message)
{
    // For relation "t" does not exist, open is 9 and close is 11, so mid(10, 1) gives t. Without a
    // pair of quotes the whole message is returned, so the caller's text is never left blank.
    const qsizetype open = message.indexOf(u'"');
    const qsizetype close = message.indexOf(u'"', open + 1);
    return open >= 0 && close > open ? message.mid(open + 1, close - open - 1) : message;
}

// What a failure the server reports in its own words means to the operator.
QString classText(const QString& state)
{
    if (state.startsWith(u"28"_s))
        return u"数据库服务器拒绝了登录。"_s;
    if (state == u"42501"_s)
        return u"没有访问数据库的权限。"_s;
    // Has to precede the test for class 53, which would also match 53100 and give the vaguer text
    // about resources.
    if (state == u"53100"_s)
        return u"数据库服务器的磁盘已满，不能保存更改。"_s;
    if (state.startsWith(u"53"_s))
        return u"数据库服务器资源不足。"_s;
    if (state.startsWith(u"23"_s))
        return u"数据不符合表的规则（必填字段为空或取值不允许）。"_s;
    return u"数据库操作失败。"_s;
}

// Whether libpq's message carries the system's text for one of the errors;
// both speak the program's language, so the texts are compared as they are.
bool saysSystemError(const QString& message, std::initializer_list<int> errors)
{
    // Compares wording because libpq offers no errno for a failed connection; one matching text
    // out of the list is enough.
    return std::any_of(errors.begin(), errors.end(),
                       [&](int error) { return message.contains(QString::fromLocal8Bit(std::strerror(error))); });
}

bool saysNoSuchHost(const QString& message)
{
    // The resolver's failures have their own numbers and texts, apart from errno, so gai_strerror
    // has to be asked here instead of strerror.
    static constexpr int failures[] = {EAI_NONAME, EAI_FAIL, EAI_AGAIN, EAI_NODATA};
    return std::any_of(std::begin(failures), std::end(failures),
                       [&](int error) { return message.contains(QString::fromLocal8Bit(gai_strerror(error))); });
}

QString text(const char* value)
{
    return QString::fromUtf8(value ? value : "");
}

} // namespace

bool succeeded(const PGresult* result)
{
    // A missing result counts as a fatal error. An empty query counts as success, which a command
    // without any statement in it, such as ";", relies on.
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY;
}

std::string sqlStateOf(const PGresult* result)
{
    // The pointer is null when the result carries no SQLSTATE, and a std::string must not be built
    // from null.
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return state ? state : std::string();
}

DbError errorFromPostgres(const PGresult* result, const PGconn* connection, LockMet lock)
{
    // Becomes empty for a null result or one libpq made itself; no code below then matches, and
    // the failure ends in the general error at the bottom unless the connection is bad.
    const QString state = QString::fromStdString(sqlStateOf(result));
    // The server went away (a restart, a network failure): the connection
    // is opened again at the next statement.
    if ((connection && PQstatus(connection) == CONNECTION_BAD) || state.startsWith(u"08"_s) || state == u"57P01"_s
        || state == u"57P02"_s) {
        return DbError::make(ErrorCategory::Other, u"The connection to the database server was lost."_s,
                             u"与数据库服务器的连接已断开"_s);
    }
    // A result libpq made itself has no message field, so the connection's own message stands in
    // for it.
    QString message = field(result, PG_DIAG_MESSAGE_PRIMARY);
    if (message.isEmpty())
        message = QString::fromUtf8(connection ? PQerrorMessage(connection) : "").trimmed();
    // lock_not_available: the wait for another connection's lock ran out;
    // a deadlock is a lock the server broke.
    if (state == u"55P03"_s || state == u"40P01"_s) {
        // The kind of access changes the wording alone; the category is Locked either way, so
        // callers can test for it without knowing what was attempted.
        return DbError::make(ErrorCategory::Locked,
                             lock == LockMet::Reading ? u"Could not read; currently locked."_s
                                                      : u"Could not update; currently locked."_s);
    }
    if (state == u"57014"_s)
        return DbError::make(ErrorCategory::Interrupted, u"操作已被取消。"_s);
    // Tested ahead of the general class 23 text, so that callers can tell a duplicate key from
    // other broken table rules by its category.
    if (state == u"23505"_s) {
        return DbError::make(ErrorCategory::KeyViolation,
                             u"The changes you requested to the table were not successful because "
                             "they would create duplicate values in the index or primary key."_s);
    }
    if (state == u"23502"_s) {
        // The table and column come from the result's separate fields, not from the message: table
        // t and column c are passed on as t.c.
        return DbError::make(
            ErrorCategory::Other,
            requiredFieldText(field(result, PG_DIAG_TABLE_NAME) + u'.' + field(result, PG_DIAG_COLUMN_NAME)));
    }
    if (state == u"42P01"_s) {
        return DbError::make(ErrorCategory::ObjectMissing,
                             u"Cannot find the input table or query '%1'."_s.arg(quotedName(message)));
    }
    if (state == u"42703"_s)
        return DbError::make(ErrorCategory::Parameter, u"No value given for one or more required parameters."_s);
    if (state == u"42883"_s) {
        return DbError::make(ErrorCategory::Syntax,
                             u"Undefined function '%1' in expression."_s.arg(quotedName(message).section(u'(', 0, 0)));
    }
    if (state == u"54001"_s)
        return DbError::make(ErrorCategory::Syntax, u"Syntax error in SQL statement: expression nested too deeply."_s);
    // Takes what is left of class 42, so the codes with an error of their own stand above it.
    // 42501 is let through to reach the permission text at the end, and 42804 to reach the type
    // mismatch below.
    if (state.startsWith(u"42"_s) && state != u"42501"_s && state != u"42804"_s)
        return DbError::make(ErrorCategory::Syntax, u"Syntax error in SQL statement (%1)."_s.arg(message));
    // The dialect's functions raise VB's own words; they stand as raised.
    if (state == u"22P02"_s && message == u"Type mismatch"_s)
        return DbError::make(ErrorCategory::Type, message);
    if (state == u"22023"_s || state == u"22004"_s)
        return DbError::make(ErrorCategory::Function, message);
    // 22P02 arrives here only when its message was not the exact one passed on above.
    if (state == u"42804"_s || state == u"22P02"_s || state == u"22007"_s || state == u"22008"_s)
        return DbError::make(ErrorCategory::Type, u"Data type mismatch in criteria expression."_s);
    if (state == u"22012"_s)
        return DbError::make(ErrorCategory::Function, u"Division by zero"_s);
    if (state == u"22003"_s)
        return DbError::make(ErrorCategory::Function, u"Overflow"_s);
    // The server's message is kept as it came, and the description adds what its class means:
    // 53100, for example, gets the text about the full disk.
    return DbError::make(ErrorCategory::Other, message, classText(state));
}

QString refusalState(const PGconn* connection)
{
    // Finds the code between a colon with two spaces and the next colon: "FATAL:  3D000: ..."
    // gives 3D000. A message libpq wrote itself has no such part and gives an empty string.
    static const QRegularExpression state(u":  ([0-9A-Z]{5}): "_s);
    const QRegularExpressionMatch found = state.match(text(PQerrorMessage(connection)));
    return found.hasMatch() ? found.captured(1) : QString();
}

DbError errorFromConnect(const PGconn* connection)
{
    // Keeps libpq's reason in the message and puts the operator's explanation in the description,
    // whichever case below applies. A null connection has no message to read, so the reason is
    // then given as a timeout.
    const auto refused = [&](const QString& description) {
        const QString why = text(connection ? PQerrorMessage(connection) : "timeout expired").trimmed();
        return DbError::make(ErrorCategory::Other, u"Could not connect to the database server (%1)."_s.arg(why),
                             description);
    };
    // Null is how a wait that ran out is reported, so it is settled before anything is asked of
    // the connection.
    if (!connection)
        return refused(u"连接数据库服务器超时：网络不通，或服务器没有应答。"_s);
    const QString host = text(PQhost(connection));
    const QString user = text(PQuser(connection));
    const QString database = text(PQdb(connection));
    // Asked of libpq directly: here the server wanted a password and none was at hand, which is a
    // different case from a password refused with 28P01.
    if (PQconnectionNeedsPassword(connection))
        return refused(u"数据库服务器要求用户“%1”输入密码。"_s.arg(user));
    const QString state = refusalState(connection);
    if (state == u"28P01"_s)
        return refused(u"用户名或密码错误：数据库服务器拒绝了用户“%1”的登录。"_s.arg(user));
    if (state == u"28000"_s)
        return refused(u"数据库服务器拒绝了用户“%1”从本机登录（没有该用户，或服务器的访问规则不允许）。"_s.arg(user));
    if (state == u"3D000"_s)
        return refused(u"数据库服务器上没有数据库“%1”。"_s.arg(database));
    if (state == u"42501"_s)
        return refused(u"用户“%1”没有连接数据库“%2”的权限。"_s.arg(user, database));
    if (state == u"53300"_s)
        return refused(u"数据库服务器的连接已满，请稍后再试。"_s);
    if (state == u"57P03"_s)
        return refused(u"数据库服务器正在启动或关闭，请稍后再试。"_s);
    const QString message = text(PQerrorMessage(connection));
    // The server answered with a code not treated above, so the operator gets the server's own
    // words.
    if (!state.isEmpty()) {
        // Skips the five characters of the code and the colon and space after it. In "FATAL:
        // 0A000: x" the code starts at 8, so from is 8 + 5 + 2 = 15, where x stands. The text ends
        // at the line break, which leaves out the detail lines that follow.
        const qsizetype from = message.indexOf(state) + state.size() + 2;
        return refused(u"数据库服务器拒绝了连接："_s + message.mid(from, message.indexOf(u'\n', from) - from));
    }
    if (saysNoSuchHost(message))
        return refused(u"找不到数据库服务器“%1”：主机名无法解析。"_s.arg(host));
    // ENOENT belongs with a refused connection: for a local socket it means that the socket file
    // is not there, so nobody is listening.
    if (saysSystemError(message, {ECONNREFUSED, ENOENT}))
        return refused(
            u"数据库服务器“%1”拒绝连接：端口 %2 上没有数据库服务在运行。"_s.arg(host, text(PQport(connection))));
    if (saysSystemError(message, {ETIMEDOUT, EHOSTUNREACH, ENETUNREACH}))
        return refused(u"连接数据库服务器超时：网络不通，或服务器没有应答。"_s);
    // No known wording was found, so the raw message is shown rather than a guessed cause.
    return refused(u"不能连接数据库服务器：%1"_s.arg(message.trimmed()));
}

} // namespace wy::db
