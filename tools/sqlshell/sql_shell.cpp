#include "sql_shell.h"

#include "platform/db/recordset.h"

namespace wy::tools {

namespace {

using db::DbError;

// Statements that return rows: queries, and a table named alone.
bool returnsRows(const QString& statement)
{
    const QString word = statement.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).toUpper();
    return !statement.contains(QLatin1Char(' ')) || word == QLatin1String("SELECT") || word == QLatin1String("PRAGMA")
           || word == QLatin1String("WITH") || word == QLatin1String("VALUES");
}

// A value as one cell of a line: Null as NULL, bytes in hex, and the
// characters that would break the line escaped.
QString cellText(const text::Value& value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    if (value.kind() == text::Value::Kind::Bytes)
        return QStringLiteral("0x") + QString::fromLatin1(value.asBytes().toHex());
    QString cell = value.toText();
    cell.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    cell.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    cell.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    cell.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return cell;
}

DbError printRows(db::Connection& connection, const QString& statement, QTextStream& out)
{
    db::Recordset rs;
    if (DbError error = rs.open(statement, connection, db::CursorType::ForwardOnly); error.isError())
        return error;
    QStringList cells;
    for (; !rs.eof(); rs.moveNext()) {
        cells.clear();
        for (int i = 0; i < rs.fieldCount(); ++i)
            cells << cellText(rs.value(i));
        out << cells.join(QLatin1Char('\t')) << '\n';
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
            error = connection.execute(statement, &changed);
            if (!error.isError())
                out << changed << '\n';
        }
        if (error.isError()) {
            out << "error: " << db::categoryName(error.category) << ": " << error.description << '\n';
            ++failures;
        }
        out.flush();
    }
    return failures;
}

} // namespace wy::tools
