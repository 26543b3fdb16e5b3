/*
 * Turns the arguments SQLite hands to a SQL function into C++ and Qt values, and a computed value
 * back into the call's result. The readers branch on the storage class SQLite reports, and input
 * they refuse leaves through raise as an exception, which guarded in the header turns into the
 * call's SQL error. Readers that can raise must therefore run inside guarded, since an exception
 * must not unwind through SQLite's C frames.
 */
#include "platform/db/sqlite/sql_arguments.h"
#include "platform/db/dialect/dialect_error.h"
#include "platform/db/dialect/jet_dates.h"
#include "platform/db/dialect/jet_numbers.h"
#include "platform/db/sqlite/jet_conversions.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include <cmath>

namespace wy::db::dialect {

void raise(std::string_view message)
{
    throw RaisedError{std::string(message)};
}

namespace {

std::string_view rawText(sqlite3_value* value)
{
    // The text is asked for before its byte count, since asking may convert the value to UTF-8 and
    // change its length. The view points into SQLite's memory and must be used or copied before
    // the value is converted again or the call ends.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? std::string_view(text, std::size_t(sqlite3_value_bytes(value))) : std::string_view();
}

} // namespace

std::string textOfValue(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: return std::to_string(sqlite3_value_int64(value));
    case SQLITE_FLOAT: return wy::text::numberText(sqlite3_value_double(value)).toStdString();
    case SQLITE_NULL: return {};
    default: return std::string(rawText(value));
    }
}

wy::text::Value Arguments::value(int i) const
{
    sqlite3_value* v = values_[i];
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return wy::text::Value(static_cast<std::int64_t>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return wy::text::Value(sqlite3_value_double(v));
    case SQLITE_TEXT: {
        const std::string_view text = rawText(v);
        return wy::text::Value(QString::fromUtf8(text.data(), qsizetype(text.size())));
    }
    case SQLITE_BLOB:
        return wy::text::Value(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default: return wy::text::Value::null();
    }
}

QString Arguments::text(int i) const
{
    if (isNull(i))
        raise(raised::InvalidNull);
    return QString::fromStdString(textOfValue(values_[i]));
}

double numberOfValue(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: return double(sqlite3_value_int64(value));
    case SQLITE_FLOAT: return sqlite3_value_double(value);
    case SQLITE_NULL: raise(raised::InvalidNull);
    // A text that does not parse falls through and ends as a type mismatch, just like a blob.
    case SQLITE_TEXT:
        if (const auto parsed = parseJetNumber(rawText(value)))
            return *parsed;
        [[fallthrough]];
    default: raise(raised::TypeMismatch);
    }
}

long long Arguments::integer(int i) const
{
    // A stored integer skips the double, which would lose digits past 2^53: 9007199254740993 would
    // come back as 9007199254740992.
    if (sqlite3_value_type(values_[i]) == SQLITE_INTEGER)
        return sqlite3_value_int64(values_[i]);
    const double rounded = wy::text::roundHalfEven(number(i), 0);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    // The bounds lie just inside the 64-bit range, which keeps the cast below defined.
    if (!(rounded >= -9.2e18 && rounded <= 9.2e18))
        raise(raised::Overflow);
    return static_cast<long long>(rounded);
}

QDateTime Arguments::date(int i) const
{
    sqlite3_value* v = values_[i];
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: raise(raised::InvalidNull);
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return toDate(v); // a serial beyond the years 100 … 9999 is "Overflow"
    case SQLITE_TEXT: {
        const std::string_view text = rawText(v);
        if (const auto moment =
                wy::text::parseDateText(QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed()))
            return *moment;
        [[fallthrough]];
    }
    default: raise(raised::TypeMismatch);
    }
}

void setTextResult(sqlite3_context* context, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so a caller may pass a buffer that
    // dies on return, as the QString overload does.
    sqlite3_result_text64(context, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void setTextResult(sqlite3_context* context, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    setTextResult(context, std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

void setResult(sqlite3_context* context, const wy::text::Value& value)
{
    using Kind = wy::text::Value::Kind;
    switch (value.kind()) {
    case Kind::Empty:
    case Kind::Null: sqlite3_result_null(context); return;
    // True is written as -1, not 1.
    case Kind::Boolean: sqlite3_result_int(context, value.asBool() ? -1 : 0); return;
    case Kind::Integer: sqlite3_result_int64(context, value.asInteger()); return;
    case Kind::Double:
    case Kind::Currency: sqlite3_result_double(context, value.asDouble()); return;
    // Dates go back as text, so Arguments::date meets them again in its text branch, not as serial
    // numbers.
    case Kind::Date: setTextResult(context, wy::text::dateTimeText(value.asDate())); return;
    case Kind::Text: setTextResult(context, value.toText()); return;
    case Kind::Bytes: {
        const QByteArray& bytes = value.asBytes();
        sqlite3_result_blob64(context, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

} // namespace wy::db::dialect
