#include "accountsets/set_tally.h"

#include "platform/db/forward_reader.h"
#include "platform/db/sql_literal.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

// A row's values folded into 64 bits, a word at a time. Each step is one to
// one in the state and in the word, so a row that differs from another in
// one word (a tick of money, a digit, a bit of a real, a character) always
// hashes differently; the sum over the rows then always differs as well.
class RowHash {
public:
    void word(std::uint64_t word) { state_ = std::rotl(state_ ^ mixed(word), 29) * 0x9e3779b97f4a7c15ULL; }
    // The bytes, their length first, in words (the last one filled with zeros).
    void bytes(const void* data, std::size_t size)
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
    std::uint64_t value() const { return mixed(state_); }

private:
    static std::uint64_t mixed(std::uint64_t x)
    {
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
        return x ^ (x >> 31);
    }
    std::uint64_t state_ = 0x243f6a8885a308d3ULL;
};

// What a value is to the checksum: its kind and its content. A number is
// one whatever kind holds it: a whole number, money, or a real that is an
// exact ten-thousandth is its ten-thousandths; another real is its every bit.
enum Key : std::uint64_t { NoValue = '0', Ticks = 'm', Whole = 'i', Real = 'r', Date = 'd', Text = 's', Bytes = 'b' };

void addReal(RowHash& hash, double real)
{
    if (const double scaled = real * 10000; std::isfinite(real) && std::fabs(scaled) < 9.2e18) {
        const auto ticks = static_cast<std::int64_t>(std::llround(scaled));
        if (static_cast<double>(ticks) / 10000 == real) {
            hash.word(Ticks);
            hash.word(static_cast<std::uint64_t>(ticks));
            return;
        }
    }
    hash.word(Real);
    hash.word(std::bit_cast<std::uint64_t>(real));
}

void addWhole(RowHash& hash, std::int64_t whole)
{
    constexpr std::int64_t MostTicked = std::numeric_limits<std::int64_t>::max() / 10000;
    const bool ticked = whole >= -MostTicked && whole <= MostTicked;
    hash.word(ticked ? Ticks : Whole);
    hash.word(static_cast<std::uint64_t>(ticked ? whole * 10000 : whole));
}

void addValue(RowHash& hash, const text::Value& value)
{
    switch (value.kind()) {
    case text::Value::Kind::Empty:
    case text::Value::Kind::Null: hash.word(NoValue); return;
    case text::Value::Kind::Boolean: addWhole(hash, value.asBool() ? -1 : 0); return;
    case text::Value::Kind::Integer: addWhole(hash, value.asInteger()); return;
    case text::Value::Kind::Currency:
        hash.word(Ticks);
        hash.word(static_cast<std::uint64_t>(value.asCurrency().ticks()));
        return;
    case text::Value::Kind::Double: addReal(hash, value.asDouble()); return;
    case text::Value::Kind::Date: {
        // To the millisecond, as the date's ISO text tells it.
        const QDateTime date = value.asDate();
        hash.word(Date);
        hash.word(static_cast<std::uint64_t>(date.date().toJulianDay()));
        hash.word(static_cast<std::uint64_t>(date.time().msecsSinceStartOfDay()));
        return;
    }
    case text::Value::Kind::Text: {
        const QString text = value.toText();
        hash.word(Text);
        hash.bytes(text.constData(), std::size_t(text.size()) * sizeof(QChar));
        return;
    }
    case text::Value::Kind::Bytes:
        hash.word(Bytes);
        hash.bytes(value.asBytes().constData(), std::size_t(value.asBytes().size()));
        return;
    }
}

} // namespace

void TableTally::addRow(const std::vector<text::Value>& values)
{
    RowHash hash;
    for (const text::Value& value : values)
        addValue(hash, value);
    checksum += hash.value();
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
