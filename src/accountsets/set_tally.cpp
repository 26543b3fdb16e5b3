#include "accountsets/set_tally.h"

#include "accountsets/backup_money.h"
#include "platform/db/forward_reader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

// A row's values are folded into 64 bits, a word at a time. Each step is one
// to one in the state and in the word, so a row that differs from another in
// one word (a tick of money, a digit, a bit of a real, a character) always
// hashes differently; the sum over the rows then always differs as well.
std::uint64_t mixed(std::uint64_t x)
{
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// What a value is to the checksum: its kind and its content. A number is
// one whatever kind holds it: a whole number, money, or a real that is an
// exact ten-thousandth is its ten-thousandths; another real is its every bit.
enum Key : std::uint64_t { NoValue = '0', Ticks = 'm', Whole = 'i', Real = 'r', Date = 'd', Text = 's', Bytes = 'b' };

} // namespace

void RowTally::word(std::uint64_t word)
{
    state_ = std::rotl(state_ ^ mixed(word), 29) * 0x9e3779b97f4a7c15ULL;
}

// The bytes, their length first, in words (the last one filled with zeros).
void RowTally::bytes(const void* data, std::size_t size)
{
    word(size);
    const auto* at = static_cast<const unsigned char*>(data);
    for (; size >= 8; at += 8, size -= 8) {
        std::uint64_t piece;
        std::memcpy(&piece, at, 8);
        word(piece);
    }
    if (size > 0) {
        std::uint64_t piece = 0;
        std::memcpy(&piece, at, size);
        word(piece);
    }
}

void RowTally::text(const QChar* text, qsizetype size)
{
    word(Text);
    bytes(text, std::size_t(size) * sizeof(QChar));
}

void RowTally::real(double real)
{
    if (const double scaled = real * 10000; std::isfinite(real) && std::fabs(scaled) < 9.2e18) {
        const auto ticks = static_cast<std::int64_t>(std::llround(scaled));
        if (static_cast<double>(ticks) / 10000 == real) {
            word(Ticks);
            word(static_cast<std::uint64_t>(ticks));
            return;
        }
    }
    word(Real);
    word(std::bit_cast<std::uint64_t>(real));
}

void RowTally::whole(std::int64_t whole)
{
    constexpr std::int64_t MostTicked = std::numeric_limits<std::int64_t>::max() / 10000;
    const bool ticked = whole >= -MostTicked && whole <= MostTicked;
    word(ticked ? Ticks : Whole);
    word(static_cast<std::uint64_t>(ticked ? whole * 10000 : whole));
}

void RowTally::addValue(const text::Value& value)
{
    switch (value.kind()) {
    case text::Value::Kind::Empty:
    case text::Value::Kind::Null: word(NoValue); return;
    case text::Value::Kind::Boolean: whole(value.asBool() ? -1 : 0); return;
    case text::Value::Kind::Integer: whole(value.asInteger()); return;
    case text::Value::Kind::Currency:
        word(Ticks);
        word(static_cast<std::uint64_t>(value.asCurrency().ticks()));
        return;
    case text::Value::Kind::Double: real(value.asDouble()); return;
    case text::Value::Kind::Date: {
        // To the millisecond, as the date's ISO text tells it.
        const QDateTime date = value.asDate();
        word(Date);
        word(static_cast<std::uint64_t>(date.date().toJulianDay()));
        word(static_cast<std::uint64_t>(date.time().msecsSinceStartOfDay()));
        return;
    }
    case text::Value::Kind::Text: {
        const QString content = value.toText();
        text(content.constData(), content.size());
        return;
    }
    case text::Value::Kind::Bytes:
        word(Bytes);
        bytes(value.asBytes().constData(), std::size_t(value.asBytes().size()));
        return;
    }
}

// As the layer's reader makes a field's value of a cell (engine/field_values.h).
bool RowTally::addCell(const db::RawCell& cell, db::AdoType type)
{
    using Kind = db::RawCell::Kind;
    using db::AdoType;
    switch (cell.kind) {
    case Kind::Null: word(NoValue); return true;
    case Kind::Integer:
        if (type == AdoType::Integer || type == AdoType::SmallInt || type == AdoType::UnsignedTinyInt
            || type == AdoType::Empty) {
            whole(cell.integer);
            return true;
        }
        if (type == AdoType::Boolean) {
            whole(cell.integer != 0 ? -1 : 0);
            return true;
        }
        return false;
    case Kind::Real:
        if (type == AdoType::Currency) {
            const text::Currency money =
                cell.tenThousandths ? text::Currency::fromTicks(cell.integer) : text::Currency::fromDouble(cell.real);
            word(Ticks);
            word(static_cast<std::uint64_t>(money.ticks()));
            return true;
        }
        if (type == AdoType::Double || type == AdoType::Single || type == AdoType::Numeric || type == AdoType::Empty) {
            real(cell.real);
            return true;
        }
        return false;
    case Kind::Text: {
        if (type != AdoType::VarWChar && type != AdoType::LongVarWChar && type != AdoType::Empty)
            return false;
        // ASCII, most of a set's texts, is its UTF-16 widened; another text as QString::fromUtf8 reads it.
        const char* utf8 = cell.bytes;
        if (std::all_of(utf8, utf8 + cell.size, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            widened_.assign(utf8, utf8 + cell.size);
            text(widened_.data(), cell.size);
        } else {
            const QString content = QString::fromUtf8(utf8, cell.size);
            text(content.constData(), content.size());
        }
        return true;
    }
    case Kind::Blob:
        // A backup's money beyond a file's range is its amount (backup_money.h).
        if (type == AdoType::Currency)
            if (const std::optional<text::Currency> money = moneyOfBackupCell(cell)) {
                word(Ticks);
                word(static_cast<std::uint64_t>(money->ticks()));
                return true;
            }
        return false;
    }
    return false;
}

void TableTally::addRow(const std::vector<text::Value>& values)
{
    RowTally row;
    for (const text::Value& value : values)
        row.addValue(value);
    addRow(row);
}

void TableTally::addRow(RowTally& row)
{
    checksum += mixed(row.state_);
    row.state_ = RowTally::Start;
    ++rows;
}

QString TableTally::checksumText() const
{
    return u"%1"_s.arg(checksum, 16, 16, QLatin1Char('0'));
}

db::Sql selectColumnsSql(const QString& table, const QStringList& columns)
{
    std::vector<db::Sql> names;
    for (const QString& column : columns)
        names.push_back(db::Sql::name(column));
    return u"SELECT " + db::Sql::joined(names, u", ") + u" FROM " + db::Sql::name(table);
}

db::DbError tallyTable(db::Connection& connection, const QString& table, const QStringList& columns, TableTally& tally)
{
    tally = {table};
    db::ForwardReader rows;
    if (db::DbError error = rows.open(selectColumnsSql(table, columns), connection); error.isError())
        return error;
    RowTally row;
    while (rows.next()) {
        for (int i = 0; i < columns.size(); ++i)
            if (!row.addCell(rows.cell(i), rows.fieldType(i).type))
                row.addValue(rows.value(i));
        tally.addRow(row);
    }
    return rows.error();
}

} // namespace wy::accountsets
