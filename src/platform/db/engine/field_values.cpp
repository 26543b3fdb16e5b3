/*
 * Converts between the engines' raw cells and the program's Values, by the type of the field. For
 * reading, fieldValueOfCell turns the plain pairs of cell and type directly and sends the rest
 * through valueOfCell and toFieldType, which picks one converter by type; a converter hands back a
 * value it cannot turn unchanged instead of failing. For writing, storageOf makes a cell whose
 * text or bytes lie in a buffer the caller owns. Stored date texts pass through a store of recent
 * dates that each thread has for itself, so it needs no lock.
 */
#include "platform/db/engine/field_values.h"

#include "platform/text/dates.h"
#include "platform/text/decimal_digits.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace wy::db {

using text::Value;

namespace {

// A number written as text ("3", " -0.5 ", "1e3"); nothing else.
std::optional<double> numberInText(const QString& text)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// A numeric text becomes a double first and then an integer, so "1e3" gives 1000 and a fraction is
// treated just as a Double value's is. Other text comes back unchanged.
Value toInteger(const Value& value)
{
    if (value.isNumeric())
        return Value(value.asInteger());
    if (value.kind() == Value::Kind::Text) {
        if (const auto number = numberInText(value.toText()))
            return Value(Value(*number).asInteger());
    }
    return value;
}

Value toDouble(const Value& value)
{
    if (value.isNumeric())
        return Value(value.asDouble());
    if (value.kind() == Value::Kind::Text) {
        if (const auto number = numberInText(value.toText()))
            return Value(*number);
    }
    return value;
}

// Reads count bytes without looking for an end, so the caller checks the length first.
bool isDigits(const char* p, int count)
{
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
    }
    return true;
}

int number(const char* p, int count)
{
    int n = 0;
    for (int i = 0; i < count; ++i)
        n = n * 10 + (p[i] - '0');
    return n;
}

// The canonical date texts the layer stores, "yyyy-MM-dd" and
// "yyyy-MM-dd HH:mm:ss", as one number: seven bits for each two-digit field
// from the seconds up, the year above them and the top bit set. Read without
// the general parser; nullopt for any other text.
constexpr int DateFieldBits = 7;

// The size is tested first, which keeps every later read inside the text. A date alone gets zeros
// for its time, so "2024-03-05" and "2024-03-05 00:00:00" have the same key and share one slot.
std::optional<std::uint64_t> canonicalDateKey(const char* p, int size)
{
    if ((size != 10 && size != 19) || !isDigits(p, 4) || p[4] != '-' || !isDigits(p + 5, 2) || p[7] != '-'
        || !isDigits(p + 8, 2))
        return std::nullopt;
    if (size == 19
        && (p[10] != ' ' || !isDigits(p + 11, 2) || p[13] != ':' || !isDigits(p + 14, 2) || p[16] != ':'
            || !isDigits(p + 17, 2)))
        return std::nullopt;
    auto key = std::uint64_t(number(p, 4));
    // The places are those of month, day, hour, minute and second. For "2024-03-05" the year ends
    // up shifted by 35 bits, the 3 by 28 and the 5 by 21. The test of at keeps a text of 10 bytes
    // from being read past its end.
    for (const int at : {5, 8, 11, 14, 17})
        key = key << DateFieldBits | std::uint64_t(size == 19 || at < 10 ? number(p + at, 2) : 0);
    // The top bit keeps a key from being 0, which is what an unused slot holds; without it
    // "0000-00-00" would match an empty slot and return its null date.
    return key | std::uint64_t(1) << 63;
}

// A stored date text as a date. Dates repeat (a period's deadline, a day's
// payments) and making a local date-time is slow (the time zone is looked up
// each time), so the dates met last are held by their canonical fields, in
// sets of a few slots, so that a column whose dates alternate or a row of
// several date columns does not push out its own.
std::optional<QDateTime> dateFromStoredText(const char* p, int size)
{
    const std::optional<std::uint64_t> key = canonicalDateKey(p, size);
    if (!key)
        return text::parseDateText(QString::fromUtf8(p, size));
    struct Recent {
        std::uint64_t key = 0;
        QDateTime date;
    };
    // 2048 sets of 4 slots hold up to 8192 dates for each thread, allocated when the thread first
    // reads a canonical date.
    constexpr int SetBits = 11;
    constexpr std::size_t Ways = 4;
    using Set = std::array<Recent, Ways>;
    thread_local std::unique_ptr<std::array<Set, std::size_t(1) << SetBits>> recent;
    if (!recent)
        recent = std::make_unique<std::array<Set, std::size_t(1) << SetBits>>();
    // The multiplication carries the key's low bits up into the high ones, and the top 11 bits
    // give the index, 0 to 2047. Near dates thus do not crowd into one set.
    Set& set = (*recent)[(*key * 0x9E3779B97F4A7C15ull) >> (64 - SetBits)];
    // A hit does not move its slot, so a set drops the date that was put in first, not the one
    // used longest ago.
    for (const Recent& slot : set) {
        if (slot.key == *key)
            return slot.date;
    }
    // Place 0 is the seconds and place 4 the month, the reverse of the order in the text. The
    // year's mask of 16 bits leaves out the marker bit at the top.
    auto field = [&](int place) { return int(*key >> (place * DateFieldBits) & ((1u << DateFieldBits) - 1)); };
    const QDate date(int(*key >> (5 * DateFieldBits) & 0xffff), field(4), field(3));
    const QTime time(field(2), field(1), field(0));
    // Canonical in form is not yet a real date: "2024-02-30" gets this far, goes to the general
    // parser and is not kept.
    if (!date.isValid() || !time.isValid())
        return text::parseDateText(QString::fromUtf8(p, size));
    // The newest comes first and the oldest of the set leaves.
    std::move_backward(set.begin(), set.end() - 1, set.end());
    set.front() = {*key, QDateTime(date, time)};
    return set.front().date;
}

Value toCurrency(const Value& value)
{
    switch (value.kind()) {
    case Value::Kind::Currency: return value;
    case Value::Kind::Boolean:
    case Value::Kind::Integer: return Value(text::Currency::fromInteger(value.asInteger()));
    case Value::Kind::Double: return Value(text::Currency::fromDouble(value.asDouble()));
    case Value::Kind::Text:
        if (const auto money = text::Currency::parse(value.toText()))
            return Value(*money);
        return value;
    default: return value;
    }
}

// Only text is parsed; a number in a date field stays a number.
Value toDate(const Value& value)
{
    if (value.kind() == Value::Kind::Text) {
        if (const auto date = text::parseDateText(value.toText()))
            return Value(*date);
    }
    return value;
}

// The words are tried before the number, without regard to case or outer spaces. Any number other
// than zero is true, so "0.5" gives True, and a text that is neither stays a text.
Value toBoolean(const Value& value)
{
    if (value.isNumeric())
        return Value(value.asBool());
    if (value.kind() == Value::Kind::Text) {
        const QString text = value.toText().trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return Value(true);
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return Value(false);
        if (const auto number = numberInText(text))
            return Value(*number != 0);
    }
    return value;
}

Value toText(const Value& value)
{
    switch (value.kind()) {
    case Value::Kind::Boolean:
    case Value::Kind::Integer:
    case Value::Kind::Double:
    case Value::Kind::Currency:
    case Value::Kind::Date: return Value(value.toText());
    default: return value;
    }
}

} // namespace

// Knows no field type, so a stored Boolean comes out as an integer and money in ten-thousandths as
// its double; fieldValueOfCell is the one that tells them apart.
Value valueOfCell(const RawCell& cell)
{
    switch (cell.kind) {
    case RawCell::Kind::Null: return Value::null();
    case RawCell::Kind::Integer: return Value(cell.integer);
    case RawCell::Kind::Real: return Value(cell.real);
    case RawCell::Kind::Text: return Value(QString::fromUtf8(cell.bytes, cell.size));
    case RawCell::Kind::Blob: return Value(QByteArray(cell.bytes, cell.size));
    }
    return Value::null();
}

// A case that returns spares the general way; one that breaks goes to toFieldType at the end. An
// integer cell in a Double field, for example, breaks, becomes an Integer value and then a double.
// Type Empty keeps the cell's own kind.
Value fieldValueOfCell(const RawCell& cell, AdoType type)
{
    switch (cell.kind) {
    case RawCell::Kind::Null: return Value::null();
    case RawCell::Kind::Integer:
        if (type == AdoType::Integer || type == AdoType::SmallInt || type == AdoType::UnsignedTinyInt
            || type == AdoType::Empty)
            return Value(cell.integer);
        if (type == AdoType::Boolean)
            return Value(cell.integer != 0);
        if (type == AdoType::Currency)
            return Value(text::Currency::fromInteger(cell.integer));
        break;
    case RawCell::Kind::Real:
        // Money marked as ten-thousandths is taken from the integer, so 123400 is exactly 12.34;
        // only an unmarked real is converted from the double.
        if (type == AdoType::Currency)
            return Value(cell.tenThousandths ? text::Currency::fromTicks(cell.integer)
                                             : text::Currency::fromDouble(cell.real));
        if (type == AdoType::Double || type == AdoType::Single || type == AdoType::Numeric || type == AdoType::Empty)
            return Value(cell.real);
        break;
    case RawCell::Kind::Text:
        if (type == AdoType::VarWChar || type == AdoType::LongVarWChar || type == AdoType::Empty)
            return Value(QString::fromUtf8(cell.bytes, cell.size));
        // A Decimal beyond a Double, as the engines read one: its every digit.
        if (type == AdoType::Numeric && text::decimalBeyondDouble(std::string(cell.bytes, std::size_t(cell.size))))
            return Value(QString::fromUtf8(cell.bytes, cell.size));
        // A text that is no date falls through and comes back as the text it is.
        if (type == AdoType::Date) {
            if (auto date = dateFromStoredText(cell.bytes, cell.size))
                return Value(std::move(*date));
        }
        break;
    case RawCell::Kind::Blob: break;
    }
    return toFieldType(valueOfCell(cell), type);
}

// True promises that reading the cell with fieldValueOfCell and writing it with storageOf gives
// the same kind and number. A Boolean stored as 1 reads as True but would be written as -1, hence
// the test for -1 and 0. False promises nothing: text gives false even in a text field.
bool storedAsItStands(const RawCell& cell, AdoType type)
{
    switch (cell.kind) {
    case RawCell::Kind::Null: return true;
    case RawCell::Kind::Integer:
        return type == AdoType::Integer || type == AdoType::SmallInt || type == AdoType::UnsignedTinyInt
            || (type == AdoType::Boolean && (cell.integer == -1 || cell.integer == 0));
    case RawCell::Kind::Real:
        // Money in ten-thousandths is stored so as money only; a Double's or Single's value is its real.
        return cell.tenThousandths ? type == AdoType::Currency : type == AdoType::Double || type == AdoType::Single;
    case RawCell::Kind::Text:
    case RawCell::Kind::Blob: return false;
    }
    return false;
}

Value toFieldType(const Value& value, AdoType type)
{
    // Null and Empty pass before the type is looked at, so that no converter turns them into zero
    // or an empty text.
    if (value.isNull() || value.isEmpty())
        return value;
    switch (type) {
    case AdoType::VarWChar:
    case AdoType::LongVarWChar: return toText(value);
    case AdoType::SmallInt:
    case AdoType::Integer:
    case AdoType::UnsignedTinyInt: return toInteger(value);
    case AdoType::Single:
    case AdoType::Double:
    case AdoType::Numeric: return toDouble(value);
    case AdoType::Currency: return toCurrency(value);
    case AdoType::Date: return toDate(value);
    case AdoType::Boolean: return toBoolean(value);
    case AdoType::LongVarBinary:
    case AdoType::Empty: return value;
    }
    return value;
}

// For a text, a date or bytes the cell points into holder, so holder must outlive the cell and
// stay unchanged; using it again for another value spoils the cell made before. Numbers leave it
// untouched.
RawCell storageOf(const Value& value, QByteArray& holder)
{
    RawCell cell;
    switch (value.kind()) {
    case Value::Kind::Empty:
    case Value::Kind::Null: break;
    case Value::Kind::Boolean:
        cell.kind = RawCell::Kind::Integer;
        cell.integer = value.asBool() ? -1 : 0;
        break;
    case Value::Kind::Integer:
        cell.kind = RawCell::Kind::Integer;
        cell.integer = value.asInteger();
        break;
    case Value::Kind::Double:
        cell.kind = RawCell::Kind::Real;
        cell.real = value.asDouble();
        break;
    // Carries the amount twice: 12.34 gives the integer 123400, which is exact, and the real 12.34
    // for a reader that wants a double.
    case Value::Kind::Currency:
        cell.kind = RawCell::Kind::Real;
        cell.tenThousandths = true;
        cell.integer = value.asCurrency().ticks();
        cell.real = value.asDouble();
        break;
    case Value::Kind::Date:
        holder = text::dateTimeText(value.asDate()).toUtf8();
        cell.kind = RawCell::Kind::Text;
        break;
    case Value::Kind::Text:
        holder = value.toText().toUtf8();
        cell.kind = RawCell::Kind::Text;
        break;
    case Value::Kind::Bytes:
        holder = value.asBytes();
        cell.kind = RawCell::Kind::Blob;
        break;
    }
    // The pointer is taken only after holder has its final contents, since assigning to it may
    // replace its buffer.
    if (cell.kind == RawCell::Kind::Text || cell.kind == RawCell::Kind::Blob) {
        cell.bytes = holder.constData();
        cell.size = static_cast<int>(holder.size());
    }
    return cell;
}

// A real loses its fraction toward zero, -2.9 giving -2. Text is read up to the first character
// that does not fit, so "12ab" gives 12 and "ab" gives 0; the copy supplies the ending zero
// strtoll needs. Null and Blob give 0.
std::int64_t integerOfCell(const RawCell& cell)
{
    switch (cell.kind) {
    case RawCell::Kind::Integer: return cell.integer;
    case RawCell::Kind::Real: return static_cast<std::int64_t>(cell.real);
    case RawCell::Kind::Text: return std::strtoll(std::string(cell.bytes, cell.size).c_str(), nullptr, 10);
    default: return 0;
    }
}

// Differs from integerOfCell in reading an exponent: "1e3" is 1000 here and 1 there.
double realOfCell(const RawCell& cell)
{
    switch (cell.kind) {
    case RawCell::Kind::Integer: return static_cast<double>(cell.integer);
    case RawCell::Kind::Real: return cell.real;
    case RawCell::Kind::Text: return std::strtod(std::string(cell.bytes, cell.size).c_str(), nullptr);
    default: return 0;
    }
}

// Must run before the statement's next step or reset, which ends the life of the cells' bytes. The
// cells go in by column order, and count must not exceed the statement's columns.
void encodeColumns(const EngineStatement& statement, int count, RowEncoder& row)
{
    for (int i = 0; i < count; ++i)
        row.add(statement.cell(i));
}

} // namespace wy::db
