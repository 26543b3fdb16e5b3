/*
 * Converts between SQLite's storage classes and the typed values of ADO fields, in both
 * directions. On the way in, cellOfColumn makes a RawCell and fieldValueOfCell turns it into a
 * Value, building the common pairs of storage and type directly and leaving the rest to
 * toFieldType. On the way out, storageOf makes the RawCell that bindCell hands to a statement,
 * with the caller's holder owning any bytes in between. A value that cannot be converted comes
 * back unchanged, so a caller that needs a certain kind must check for it.
 */
#include "platform/db/field_values.h"

#include "platform/text/dates.h"

#include <sqlite3.h>

#include <QHash>

#include <optional>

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

// Text goes through a double first, so "1e3" becomes 1000, and asInteger() decides what happens to
// a fraction. Text that is no number stays text.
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

bool isDigits(const char* p, int count)
{
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
    }
    return true;
}

// The digits must have passed isDigits first. At most four are read here, so the int cannot
// overflow: "2024" builds up as 2, 20, 202, 2024.
int number(const char* p, int count)
{
    int n = 0;
    for (int i = 0; i < count; ++i)
        n = n * 10 + (p[i] - '0');
    return n;
}

// The canonical date texts the layer stores, "yyyy-MM-dd" and
// "yyyy-MM-dd HH:mm:ss", read without the general parser. Nullopt for any
// other text.
std::optional<QDateTime> canonicalDate(const char* p, int size)
{
    // The size is tested first because the fixed offsets below are read without any other bounds
    // check.
    if ((size != 10 && size != 19) || !isDigits(p, 4) || p[4] != '-' || !isDigits(p + 5, 2) || p[7] != '-'
        || !isDigits(p + 8, 2))
        return std::nullopt;
    const QDate date(number(p, 4), number(p + 5, 2), number(p + 8, 2));
    QTime time(0, 0);
    if (size == 19) {
        if (p[10] != ' ' || !isDigits(p + 11, 2) || p[13] != ':' || !isDigits(p + 14, 2) || p[16] != ':'
            || !isDigits(p + 17, 2))
            return std::nullopt;
        time = QTime(number(p + 11, 2), number(p + 14, 2), number(p + 17, 2));
    }
    // Digits in the right places are not yet a date: "2023-02-30" passes the layout test and is
    // refused here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

// A stored date text as a date. Dates repeat (a period's deadline, a day's
// payments) and making a local date-time is slow, so recent ones are kept.
std::optional<QDateTime> dateFromStoredText(const char* p, int size)
{
    // One table per thread, so no lock is needed.
    thread_local QHash<QByteArray, QDateTime> recent;
    // The key borrows the caller's bytes, so a lookup that hits copies no text.
    const QByteArray key = QByteArray::fromRawData(p, size);
    if (const auto found = recent.constFind(key); found != recent.constEnd())
        return *found;
    std::optional<QDateTime> date = canonicalDate(p, size);
    // Only canonical texts are cached; anything else goes through the general parser each time it
    // is met.
    if (!date)
        return text::parseDateText(QString::fromUtf8(p, size));
    // Emptying the whole table at 4096 entries bounds its memory without tracking which dates are
    // old.
    if (recent.size() >= 4096)
        recent.clear();
    // The stored key must be a deep copy. The borrowed one would point at bytes that SQLite may
    // reuse on the next step.
    recent.insert(QByteArray(p, size), *date);
    return date;
}

// Whole numbers go through fromInteger rather than through a double. Text that parse() refuses,
// dates and bytes come back as they were.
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

// Only text is converted; a number stays a number and is not read as a count of days.
Value toDate(const Value& value)
{
    if (value.kind() == Value::Kind::Text) {
        if (const auto date = text::parseDateText(value.toText()))
            return Value(*date);
    }
    return value;
}

// Text is tried as the words True and False, then as a number: "-1" and "2" give true, "0" gives
// false, and "yes" stays text.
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

// Text and blob bytes are copied, so the Value may outlive the memory the cell points into.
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
        if (type == AdoType::Currency)
            return Value(text::Currency::fromDouble(cell.real));
        if (type == AdoType::Double || type == AdoType::Single || type == AdoType::Numeric || type == AdoType::Empty)
            return Value(cell.real);
        break;
    case RawCell::Kind::Text:
        if (type == AdoType::VarWChar || type == AdoType::LongVarWChar || type == AdoType::Empty)
            return Value(QString::fromUtf8(cell.bytes, cell.size));
        if (type == AdoType::Date) {
            // Text that is no date drops to the general path, which fails to parse it too and
            // returns it as text.
            if (const auto date = dateFromStoredText(cell.bytes, cell.size))
                return Value(*date);
        }
        break;
    case RawCell::Kind::Blob: break;
    }
    return toFieldType(valueOfCell(cell), type);
}

Value toFieldType(const Value& value, AdoType type)
{
    // Null and Empty keep their kind whatever the type, so a missing value never turns into 0 or
    // an empty text.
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

// For dates, text and bytes the cell points into holder, which must stay alive and unchanged until
// the cell has been bound. Null and Empty both leave the cell in its default state.
RawCell storageOf(const Value& value, QByteArray& holder)
{
    RawCell cell;
    switch (value.kind()) {
    case Value::Kind::Empty:
    case Value::Kind::Null: break;
    case Value::Kind::Boolean:
        cell.kind = RawCell::Kind::Integer;
        // True is written as -1, as Access does; fieldValueOfCell takes any nonzero integer as
        // true.
        cell.integer = value.asBool() ? -1 : 0;
        break;
    case Value::Kind::Integer:
        cell.kind = RawCell::Kind::Integer;
        cell.integer = value.asInteger();
        break;
    case Value::Kind::Double:
    case Value::Kind::Currency:
        // Money is stored as a plain real. It becomes Currency again on reading only because the
        // field's type says so.
        cell.kind = RawCell::Kind::Real;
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
    if (cell.kind == RawCell::Kind::Text || cell.kind == RawCell::Kind::Blob) {
        // The pointer is taken only after holder has its final content, since assigning to holder
        // would invalidate an earlier one.
        cell.bytes = holder.constData();
        cell.size = static_cast<int>(holder.size());
    }
    return cell;
}

// Parameters count from 1 here, as in SQLite. SQLITE_TRANSIENT makes SQLite copy the bytes before
// the call returns, so the holder can be reused for the next parameter.
int bindCell(sqlite3_stmt* statement, int index, const RawCell& cell)
{
    switch (cell.kind) {
    case RawCell::Kind::Null: return sqlite3_bind_null(statement, index);
    case RawCell::Kind::Integer: return sqlite3_bind_int64(statement, index, cell.integer);
    case RawCell::Kind::Real: return sqlite3_bind_double(statement, index, cell.real);
    case RawCell::Kind::Text: return sqlite3_bind_text(statement, index, cell.bytes, cell.size, SQLITE_TRANSIENT);
    case RawCell::Kind::Blob: return sqlite3_bind_blob(statement, index, cell.bytes, cell.size, SQLITE_TRANSIENT);
    }
    return SQLITE_MISUSE;
}

// Columns count from 0, unlike parameters. Text and blob bytes belong to the statement and last
// only until it is stepped, reset or finalized. The type is asked before any value is read,
// because a conversion by SQLite would leave it undefined.
RawCell cellOfColumn(sqlite3_stmt* statement, int index)
{
    RawCell cell;
    switch (sqlite3_column_type(statement, index)) {
    case SQLITE_INTEGER:
        cell.kind = RawCell::Kind::Integer;
        cell.integer = sqlite3_column_int64(statement, index);
        break;
    case SQLITE_FLOAT:
        cell.kind = RawCell::Kind::Real;
        cell.real = sqlite3_column_double(statement, index);
        break;
    case SQLITE_TEXT:
        cell.kind = RawCell::Kind::Text;
        cell.bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
        // The size is asked after the text, so that it counts the bytes of the UTF-8 form just
        // fetched.
        cell.size = sqlite3_column_bytes(statement, index);
        break;
    case SQLITE_BLOB:
        cell.kind = RawCell::Kind::Blob;
        // SQLite returns a null pointer for a zero-length blob, so bytes can be null while size is
        // 0.
        cell.bytes = static_cast<const char*>(sqlite3_column_blob(statement, index));
        cell.size = sqlite3_column_bytes(statement, index);
        break;
    default: break;
    }
    return cell;
}

} // namespace wy::db
