#include "platform/db/query_only.h"

#include "platform/db/prepared_statement.h"
#include "platform/db/sql_literal.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace wy::db {

namespace {

DbError notAQuery()
{
    return DbError::make(ErrorCategory::Syntax, u"Only one SELECT statement that reads data is allowed."_s,
                         u"只能运行一条只读取数据的查询语句（SELECT），该语句已被拒绝。"_s);
}

QString literal(const text::Value& value)
{
    switch (value.kind()) {
    case text::Value::Kind::Empty:
    case text::Value::Kind::Null: return u"NULL"_s;
    case text::Value::Kind::Boolean: return value.asInteger() ? u"-1"_s : u"0"_s;
    case text::Value::Kind::Integer: return QString::number(value.asInteger());
    case text::Value::Kind::Double:
    case text::Value::Kind::Currency: {
        // Written as SQLite reads what was bound: infinity as a number too
        // large for a double, not-a-number as NULL.
        const double number = value.asDouble();
        if (std::isnan(number))
            return u"NULL"_s;
        if (std::isinf(number))
            return number > 0 ? u"9e999"_s : u"-9e999"_s;
        return text::numberText(number);
    }
    case text::Value::Kind::Date: return u'\'' + text::dateTimeText(value.asDate()) + u'\'';
    default: return u'\'' + QString(value.toText()).replace(u'\'', u"''"_s) + u'\'';
    }
}

} // namespace

QString withLiterals(const QString& sql, const std::vector<text::Value>& values)
{
    QString out;
    std::size_t next = 0;
    QChar closing; // the end of the quoted text or bracketed name we are in
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!closing.isNull()) {
            // A doubled closing character stands for itself ('' in a text, ]] in a name).
            if (c == closing && i + 1 < sql.size() && sql[i + 1] == closing)
                out += sql[i++];
            else if (c == closing)
                closing = QChar();
        } else if (c == u'\'' || c == u'"') {
            closing = c;
        } else if (c == u'[') {
            closing = u']';
        } else if (c == u'?' && next < values.size()) {
            out += literal(values[next++]);
            continue;
        }
        out += c;
    }
    return out;
}

DbError openQuery(Recordset& rows, const QString& sql, const std::vector<text::Value>& values, Connection& connection,
                  CursorType cursorType)
{
    rows.close();
    PreparedStatement statement;
    if (DbError error = connection.prepare(sql, statement); error.isError())
        return error.category == ErrorCategory::Other ? notAQuery() : error;
    if (!statement.onlyReads())
        return notAQuery();
    statement.finalize();
    return rows.open(sql, connection, cursorType, LockType::ReadOnly, values);
}

} // namespace wy::db
