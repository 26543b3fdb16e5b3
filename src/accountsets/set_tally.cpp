#include "accountsets/set_tally.h"

#include "platform/db/forward_reader.h"
#include "platform/db/sql_literal.h"

#include <QCryptographicHash>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

// One number's text, whatever kind holds it: a whole number, or money and
// reals at four decimals where they are exact there, else a real's every digit.
QString numberKey(const text::Value& value)
{
    switch (value.kind()) {
    case text::Value::Kind::Boolean: return value.asBool() ? u"-1"_s : u"0"_s;
    case text::Value::Kind::Integer: return QString::number(value.asInteger());
    case text::Value::Kind::Currency: return value.asCurrency().toString();
    default: break;
    }
    const double real = value.asDouble();
    const text::Currency money = text::Currency::fromDouble(real);
    return money.toDouble() == real ? money.toString() : QString::number(real, 'g', 17);
}

// The value as the checksum reads it: a kind letter and its bytes, length first.
void appendKey(QByteArray& row, const text::Value& value)
{
    char kind = 'n';
    QByteArray bytes;
    switch (value.kind()) {
    case text::Value::Kind::Empty:
    case text::Value::Kind::Null: kind = '0'; break;
    case text::Value::Kind::Date: kind = 'd', bytes = value.asDate().toString(Qt::ISODateWithMs).toUtf8(); break;
    case text::Value::Kind::Text: kind = 's', bytes = value.toText().toUtf8(); break;
    case text::Value::Kind::Bytes: kind = 'b', bytes = value.asBytes(); break;
    default: bytes = numberKey(value).toLatin1(); break;
    }
    row += kind;
    const quint32 size = qToLittleEndian(quint32(bytes.size()));
    row.append(reinterpret_cast<const char*>(&size), sizeof size);
    row += bytes;
}

} // namespace

void TableTally::addRow(const std::vector<text::Value>& values)
{
    QByteArray row;
    for (const text::Value& value : values)
        appendKey(row, value);
    const QByteArray digest = QCryptographicHash::hash(row, QCryptographicHash::Sha256);
    checksum += qFromLittleEndian<quint64>(digest.constData());
    ++rows;
}

QString TableTally::checksumText() const
{
    return u"%1"_s.arg(checksum, 16, 16, QLatin1Char('0'));
}

QString selectColumnsSql(const QString& table, const QStringList& columns)
{
    QStringList names;
    for (const QString& column : columns)
        names << db::bracketedName(column);
    return u"SELECT "_s + names.join(u", "_s) + u" FROM "_s + db::bracketedName(table);
}

db::DbError tallyTable(db::Connection& connection, const QString& table, const QStringList& columns, TableTally& tally)
{
    tally = {table};
    db::ForwardReader rows;
    if (db::DbError error = rows.open(selectColumnsSql(table, columns), connection); error.isError())
        return error;
    std::vector<text::Value> values(std::size_t(columns.size()));
    while (rows.next()) {
        for (int i = 0; i < columns.size(); ++i)
            values[std::size_t(i)] = rows.value(i);
        tally.addRow(values);
    }
    return rows.error();
}

} // namespace wy::accountsets
