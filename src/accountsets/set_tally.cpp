#include "accountsets/set_tally.h"

#include "platform/db/forward_reader.h"
#include "platform/db/sql_literal.h"

#include <algorithm>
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

void addText(RowHash& hash, const QChar* text, qsizetype size)
{
    hash.word(Text);
    hash.bytes(text, std::size_t(size) * sizeof(QChar));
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
        addText(hash, text.constData(), text.size());
        return;
    }
    case text::Value::Kind::Bytes:
        hash.word(Bytes);
        hash.bytes(value.asBytes().constData(), std::size_t(value.asBytes().size()));
        return;
    }
}

// The text of UTF-8 as QString::fromUtf8 reads it; ASCII, the most of a
// set's texts, widened into the buffer without a string of its own.
void addUtf8(RowHash& hash, const char* utf8, int size, std::vector<QChar>& buffer)
{
    if (std::all_of(utf8, utf8 + size, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        buffer.assign(utf8, utf8 + size);
        addText(hash, buffer.data(), size);
        return;
    }
    const QString text = QString::fromUtf8(utf8, size);
    addText(hash, text.constData(), text.size());
}

// What addValue adds of the field's value, read from the stored cell where
// the field's value is plain (a number, money, Yes/No, a text): a whole set
// read back makes no value of its millions of cells. A date, a Decimal and
// bytes are read as the field's value.
void addField(RowHash& hash, const db::ForwardReader& rows, int index, std::vector<QChar>& buffer)
{
    using Kind = db::RawCell::Kind;
    using db::AdoType;
    const db::RawCell cell = rows.cell(index);
    const AdoType type = rows.fieldType(index).type;
    switch (cell.kind) {
    case Kind::Null: hash.word(NoValue); return;
    case Kind::Integer:
        if (type == AdoType::Integer || type == AdoType::SmallInt || type == AdoType::UnsignedTinyInt
            || type == AdoType::Empty) {
            addWhole(hash, cell.integer);
            return;
        }
        if (type == AdoType::Boolean) {
            addWhole(hash, cell.integer != 0 ? -1 : 0);
            return;
        }
        break;
    case Kind::Real:
        if (type == AdoType::Currency) {
            const text::Currency money =
                cell.tenThousandths ? text::Currency::fromTicks(cell.integer) : text::Currency::fromDouble(cell.real);
            hash.word(Ticks);
            hash.word(static_cast<std::uint64_t>(money.ticks()));
            return;
        }
        if (type == AdoType::Double || type == AdoType::Single || type == AdoType::Numeric || type == AdoType::Empty) {
            addReal(hash, cell.real);
            return;
        }
        break;
    case Kind::Text:
        if (type == AdoType::VarWChar || type == AdoType::LongVarWChar || type == AdoType::Empty) {
            addUtf8(hash, cell.bytes, cell.size, buffer);
            return;
        }
        break;
    case Kind::Blob: break;
    }
    addValue(hash, rows.value(index));
}

} // namespace

void TableTally::addRow(const std::vector<text::Value>& values)
{
    RowHash hash;
    for (const text::Value& value : values)
        addValue(hash, value);
    add(hash.value());
}

void TableTally::add(std::uint64_t rowHash)
{
    checksum += rowHash;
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
    std::vector<QChar> buffer;
    while (rows.next()) {
        RowHash hash;
        for (int i = 0; i < columns.size(); ++i)
            addField(hash, rows, i, buffer);
        tally.add(hash.value());
    }
    return rows.error();
}

} // namespace wy::accountsets
