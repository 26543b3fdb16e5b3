#include "sql_shell.h"

#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "written_developer_shell.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace wy::tools {

namespace {

using db::DbError;

bool isNameCharacter(QChar c)
{
    return c.unicode() >= 0x80 || c.isLetterOrNumber() || c == u'_';
}

// One table name alone: an identifier, or a name in brackets with "]]" for "]".
bool isTableName(const QString& statement)
{
    if (statement.size() >= 3 && statement.front() == u'[' && statement.back() == u']') {
        for (qsizetype i = 1; i < statement.size() - 1; ++i) {
            if (statement[i] == u']' && (i + 2 == statement.size() || statement[++i] != u']'))
                return false;
        }
        return true;
    }
    return std::all_of(statement.begin(), statement.end(), isNameCharacter);
}

// Statements that return rows: queries, and a table named alone. The first
// word ends at any character that is no part of a name, so that
// "UPDATE[t]SET[n]=1" runs as the statement it is.
bool returnsRows(const QString& statement)
{
    if (isTableName(statement))
        return true;
    const auto end = std::find_if_not(statement.begin(), statement.end(), isNameCharacter);
    const QString word = QStringView(statement.begin(), end).toString().toUpper();
    return word == QLatin1String("SELECT") || word == QLatin1String("PRAGMA") || word == QLatin1String("WITH")
        || word == QLatin1String("VALUES");
}

bool breaksTheLine(QChar c)
{
    return c == u'\\' || c == u'\t' || c == u'\n' || c == u'\r';
}

// A value as one cell of a line: Null as NULL, bytes in hex, and the
// characters that would break the line escaped in one pass; most cells have
// none and are returned as they are.
QString cellText(const text::Value& value)
{
    if (value.isNull())
        return u"NULL"_s;
    if (value.kind() == text::Value::Kind::Bytes)
        return u"0x"_s + QString::fromLatin1(value.asBytes().toHex());
    QString cell = value.toText();
    const auto first = std::find_if(cell.cbegin(), cell.cend(), breaksTheLine);
    if (first == cell.cend())
        return cell;
    QString escaped;
    escaped.reserve(cell.size() + 8);
    escaped.append(QStringView(cell.cbegin(), first));
    for (auto c = first; c != cell.cend(); ++c) {
        switch (c->unicode()) {
        case u'\\': escaped.append(u"\\\\"); break;
        case u'\t': escaped.append(u"\\t"); break;
        case u'\n': escaped.append(u"\\n"); break;
        case u'\r': escaped.append(u"\\r"); break;
        default: escaped.append(*c);
        }
    }
    return escaped;
}

DbError printRows(db::Connection& connection, const QString& statement, QTextStream& out)
{
    db::Recordset rs;
    if (DbError error = rs.open(db::Sql::asWritten(statement, db::Sql::Written::DeveloperShell{}), connection,
                                db::CursorType::ForwardOnly);
        error.isError())
        return error;
    for (; !rs.eof(); db::nextRow(rs)) {
        for (int i = 0; i < rs.fieldCount(); ++i) {
            if (i)
                out << '\t';
            out << cellText(rs.value(i));
        }
        out << '\n';
    }
    return {};
}

} // namespace

int runSqlShell(db::Connection& connection, QTextStream& in, QTextStream& out)
{
    int failures = 0;
    QString line;
    while (in.readLineInto(&line)) {
        const QString statement = line.trimmed();
        if (statement.isEmpty())
            continue;
        DbError error;
        if (returnsRows(statement)) {
            error = printRows(connection, statement, out);
        } else {
            long long changed = 0;
            error = connection.execute(db::Sql::asWritten(statement, db::Sql::Written::DeveloperShell{}), &changed);
            if (!error.isError())
                out << changed << '\n';
        }
        if (error.isError()) {
            out << "error: " << db::categoryName(error.category) << ": " << error.jetText << '\n';
            ++failures;
        }
        out.flush();
    }
    return failures;
}

} // namespace wy::tools
