/*
 * Turns SQLite result codes and messages into the layer's DbError. errorFromSqlite reads the code
 * and message from the connection and hands them to errorFromMessage, whose tests run in order
 * with the first match deciding: interruption and locks by code, then mostly SQLite's message
 * texts, then a general text by primary code. lockMetBy judges separately whether a statement
 * reads or updates, and callers pass that verdict to errorFromSqlite. Apart from regular
 * expressions built once, nothing is kept between calls.
 */
#include "platform/db/sqlite/sqlite_error.h"
#include "platform/db/db_error_texts.h"

#include <QRegularExpression>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace wy::db {

namespace {

// The name after a prefix such as "no such table: ", without a schema qualifier.
QString nameAfter(const QString& message, const QString& prefix)
{
    // The prefix is cut by length alone, so callers test startsWith first. Only a leading "main."
    // or "temp." goes: "main.Orders" gives "Orders", while "Orders.Name" stays whole.
    QString name = message.mid(prefix.size()).trimmed();
    const int dot = name.indexOf(QLatin1Char('.'));
    if (name.startsWith(QLatin1String("main.")) || name.startsWith(QLatin1String("temp.")))
        name = name.mid(dot + 1);
    return name;
}

bool isOneOf(const QString& message, std::initializer_list<const char*> texts)
{
    // Compares the whole message, so a longer text that merely contains one of these does not
    // match.
    for (const char* text : texts) {
        if (message.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// What a failure SQLite reports in its own words means to the operator.
QString resultCodeText(int primary)
{
    // Expects a primary code; an extended one would fall to the default.
    switch (primary) {
    case SQLITE_READONLY: return u"数据库文件或其所在的文件夹是只读的，不能保存更改。"_s;
    case SQLITE_CANTOPEN: return u"不能打开数据库文件（文件或其所在的文件夹无法访问）。"_s;
    case SQLITE_PERM:
    case SQLITE_AUTH: return u"没有访问数据库文件的权限。"_s;
    case SQLITE_IOERR: return u"读写数据库文件时出错（磁盘或网络故障）。"_s;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return u"数据库文件已损坏，或不是本程序的数据库文件。"_s;
    case SQLITE_FULL: return u"磁盘已满，不能保存更改。"_s;
    case SQLITE_NOMEM: return u"内存不足。"_s;
    case SQLITE_TOOBIG: return u"数据太长，超出了数据库的限度。"_s;
    case SQLITE_CONSTRAINT: return u"数据不符合表的规则（必填字段为空或取值不允许）。"_s;
    case SQLITE_INTERRUPT: return u"数据库操作被中断。"_s;
    case SQLITE_PROTOCOL: return u"数据库文件正被其他工作站锁定。请稍后再试。"_s;
    default: return u"数据库操作失败。"_s;
    }
}

} // namespace

DbError errorFromMessage(int rc, const QString& message)
{
    // An extended code keeps its primary code in the low byte: SQLITE_CONSTRAINT_UNIQUE is 2067,
    // and 2067 & 0xff is 19, SQLITE_CONSTRAINT.
    const int primary = rc & 0xff;
    if (primary == SQLITE_INTERRUPT)
        return DbError::make(ErrorCategory::Interrupted, u"操作已被取消。"_s);
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return DbError::make(ErrorCategory::Locked, u"Could not update; currently locked."_s);
    // The full rc is compared here, since the primary code 19 is shared by all constraint
    // failures. The message test catches a duplicate when rc carries only the primary code.
    if (rc == SQLITE_CONSTRAINT_PRIMARYKEY || rc == SQLITE_CONSTRAINT_UNIQUE
        || message.startsWith(QLatin1String("UNIQUE constraint failed"))) {
        return DbError::make(ErrorCategory::KeyViolation,
                             u"The changes you requested to the table were not successful because "
                             "they would create duplicate values in the index or primary key."_s);
    }
    // "NOT NULL constraint failed: Orders.Name" passes "Orders.Name" on, table and field together.
    if (message.startsWith(QLatin1String("NOT NULL constraint failed: "))) {
        return DbError::make(ErrorCategory::Other,
                             requiredFieldText(nameAfter(message, QLatin1String("NOT NULL constraint failed: "))));
    }
    for (const char* prefix : {"no such table: ", "no such view: "}) {
        if (message.startsWith(QLatin1String(prefix))) {
            return DbError::make(
                ErrorCategory::ObjectMissing,
                u"Cannot find the input table or query '%1'."_s.arg(nameAfter(message, QLatin1String(prefix))));
        }
    }
    // SQLite reports an unknown name as a missing column where Jet takes it for a parameter
    // without a value.
    if (message.startsWith(QLatin1String("no such column: ")))
        return DbError::make(ErrorCategory::Parameter, u"No value given for one or more required parameters."_s);
    if (message.startsWith(QLatin1String("no such function: "))) {
        return DbError::make(
            ErrorCategory::Syntax,
            u"Undefined function '%1' in expression."_s.arg(nameAfter(message, QLatin1String("no such function: "))));
    }
    // SQLite's parser has room for so many levels of brackets, calls and signs.
    if (message == QLatin1String("parser stack overflow"))
        return DbError::make(ErrorCategory::Syntax, u"Syntax error in SQL statement: expression nested too deeply."_s);
    // SQLite puts the offending word first, as in near "FROM": syntax error, so the text is
    // searched for anywhere in the message.
    if (message.contains(QLatin1String("syntax error")) || message.startsWith(QLatin1String("incomplete input")))
        return DbError::make(ErrorCategory::Syntax, u"Syntax error in SQL statement (%1)."_s.arg(message));
    // A declaration the engine cannot read (a table declared STRICT over the program's own type words, say): the
    // file is refused as damaged, naming the object and why.
    static const QRegularExpression malformed(u"^malformed database schema \\((.*)\\) - (.*)$"_s);
    // The first capture is the object's name, the second SQLite's reason.
    if (const QRegularExpressionMatch found = malformed.match(message); found.hasMatch())
        return DbError::make(ErrorCategory::Other, message,
                             u"数据库文件中“%1”的声明不能读取（%2），文件已损坏，或不是本程序的数据库文件。"_s.arg(
                                 found.captured(1), found.captured(2)));
    if (primary == SQLITE_MISMATCH)
        return DbError::make(ErrorCategory::Type, u"Data type mismatch in criteria expression."_s);
    if (isOneOf(message, {"Type mismatch", "Data type mismatch in criteria expression."}))
        return DbError::make(ErrorCategory::Type, message);
    // "Overflow: " is matched as a prefix because details follow it; the other texts must match
    // whole.
    if (isOneOf(message, {"Invalid procedure call or argument", "Invalid use of Null", "Division by zero", "Overflow"})
        || message.startsWith(QLatin1String("Overflow: ")))
        return DbError::make(ErrorCategory::Function, message);
    // The unmatched message is kept beside the general text, so the detail is not lost.
    return DbError::make(ErrorCategory::Other, message, resultCodeText(primary));
}

LockMet lockMetBy(sqlite3_stmt* statement)
{
    // Without a statement, the stricter Updating is assumed.
    if (!statement || !sqlite3_stmt_readonly(statement))
        return LockMet::Updating;
    // SQLite counts BEGIN, COMMIT and their kin as reading; their lock is a write's.
    static const QRegularExpression transactionWord(u"^\\s*(BEGIN|COMMIT|END|ROLLBACK|SAVEPOINT|RELEASE)\\b"_s,
                                                    QRegularExpression::CaseInsensitiveOption);
    // Leading blanks and letter case do not matter: "  begin immediate" gives Updating, a SELECT
    // gives Reading.
    return transactionWord.match(QString::fromUtf8(sqlite3_sql(statement))).hasMatch() ? LockMet::Updating
                                                                                       : LockMet::Reading;
}

DbError errorFromSqlite(sqlite3* db, int rc, LockMet lock)
{
    // The connection describes only its latest call, so this must run before another call on db or
    // its closing. With no db, rc alone supplies both text and code.
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    DbError error = errorFromMessage(db ? sqlite3_extended_errcode(db) : rc, message);
    return lock == LockMet::Reading ? asReadError(std::move(error)) : error;
}

} // namespace wy::db
