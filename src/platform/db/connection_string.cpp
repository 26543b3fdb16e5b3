#include "platform/db/connection_string.h"

#include <QList>

namespace wy::db {

namespace {

// Splits "a=1;b='x;y'" at the semicolons outside quotes.
QList<QString> entries(const QString& text)
{
    QList<QString> parts;
    QString current;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            current += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            current += c;
        } else if (c == QLatin1Char(';')) {
            parts.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.append(current);
    return parts;
}

QString unquoted(const QString& value)
{
    const QString v = value.trimmed();
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

// A value with a ";" or a leading quote or blank is written in quotes.
QString quotedWhenNeeded(const QString& value)
{
    const bool plain = !value.contains(QLatin1Char(';')) && value.trimmed() == value
                       && !value.startsWith(QLatin1Char('"')) && !value.startsWith(QLatin1Char('\''));
    if (plain)
        return value;
    const QChar quote = value.contains(QLatin1Char('"')) ? QLatin1Char('\'') : QLatin1Char('"');
    return quote + value + quote;
}

} // namespace

std::optional<ConnectionString> ConnectionString::parse(const QString& text)
{
    ConnectionString result;
    result.provider.clear();
    for (const QString& entry : entries(text)) {
        const int equals = entry.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = entry.left(equals).trimmed();
        const QString value = unquoted(entry.mid(equals + 1));
        auto is = [&key](const char* name) { return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
        if (is("Provider"))
            result.provider = value;
        else if (is("Data Source"))
            result.dataSource = value;
        else if (is("Jet OLEDB:System Database"))
            result.systemDatabase = value;
        else if (is("Jet OLEDB:Database Password"))
            result.password = value;
    }
    if (result.dataSource.isEmpty())
        return std::nullopt;
    return result;
}

QString ConnectionString::toString() const
{
    return QStringLiteral("Provider=") + quotedWhenNeeded(provider) + QStringLiteral(";Data Source=")
           + quotedWhenNeeded(dataSource) + QStringLiteral(";Jet OLEDB:System Database=")
           + quotedWhenNeeded(systemDatabase)
           + QStringLiteral(";Persist Security Info=False;Jet OLEDB:Database Password=") + quotedWhenNeeded(password);
}

} // namespace wy::db
