/*
 * Converts numbers and SQLite values to the types of Jet: whole numbers, Currency, Single, Yes/No
 * and dates. A value of a fitting kind but outside the type's range ends in raised::Overflow, and
 * one that cannot be read as a Yes/No or a date ends in raised::TypeMismatch. The functions that
 * take an sqlite3_value choose by its storage class first, because text needs reading of its own.
 */
#include "platform/db/sqlite/jet_conversions.h"
#include "platform/db/dialect/dialect_error.h"
#include "platform/db/dialect/jet_dates.h"
#include "platform/db/dialect/jet_numbers.h"
#include "platform/db/dialect/tokenizer.h"
#include "platform/db/sqlite/sql_arguments.h"
#include "platform/text/currency.h"
#include "platform/text/dates.h"
#include "platform/text/decimal_digits.h"
#include "platform/text/numbers.h"
#include <cfloat>
#include <cmath>

namespace wy::db::dialect {

namespace {

// ±922,337,203,685,477.5807, the range of Jet's Currency.
constexpr double CurrencyLimit = 922337203685477.5807;

} // namespace

long long toWholeNumber(double value, long long low, long long high)
{
    const double rounded = wy::text::roundHalfEven(value, 0);
    // The range is tested after rounding: with 0 to 255, 255.4 passes and 255.6 does not. The
    // negated form also refuses a NaN, for which both comparisons are false.
    if (!(rounded >= double(low) && rounded <= double(high)))
        raise(raised::Overflow);
    return static_cast<long long>(rounded);
}

bool withinCurrencyRange(double value)
{
    return std::fabs(value) <= CurrencyLimit;
}

double toCurrency(double value)
{
    // Money is read from a Double by its fifteen digits: just below the
    // range's end they round past it, save the Double that stands for it.
    const bool nearEnd = std::fabs(value) >= 9e14 && std::fabs(value) != CurrencyLimit;
    // The Double 922337203685477.5 lies inside the range, but its fifteen digits read
    // 922337203685478, which is past the end, so it overflows. The costlier reading by digits is
    // done only from 9e14 upwards.
    if (!withinCurrencyRange(value) || (nearEnd && !wy::text::DecimalDigits::fromDouble(value).toTicks()))
        raise(raised::Overflow);
    return wy::text::Currency::fromDouble(value).toDouble();
}

// Numeric text is held to the range by the digits as written, not by the fifteen of a Double, so
// "922337203685477.5" is accepted here though the same number as a Double is refused. Other
// values, and text that either parser rejects, take the way through numberOfValue.
double toCurrency(sqlite3_value* value)
{
    if (sqlite3_value_type(value) == SQLITE_TEXT) {
        const std::string text = textOfValue(value);
        if (const auto digits = wy::text::DecimalDigits::parse(text); digits && parseJetNumber(text)) {
            if (!digits->toTicks())
                raise(raised::Overflow);
            return wy::text::Currency::fromDouble(numberOfValue(value)).toDouble();
        }
    }
    return toCurrency(numberOfValue(value));
}

// Infinities and NaN pass through; a finite value such as 1e39 overflows before the cast, which
// could not represent it. The result carries the loss of the narrower type: 0.1 comes back as
// about 0.1000000015.
double toSingle(double value)
{
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX)
        raise(raised::Overflow);
    return double(static_cast<float>(value));
}

int toYesNo(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL: return 0;
    case SQLITE_INTEGER: return sqlite3_value_int64(value) != 0 ? -1 : 0;
    case SQLITE_FLOAT: return sqlite3_value_double(value) != 0 ? -1 : 0;
    case SQLITE_TEXT: {
        const std::string text = QString::fromStdString(textOfValue(value)).trimmed().toStdString();
        for (const char* word : {"true", "yes", "on"})
            if (sameName(text, word))
                return -1;
        for (const char* word : {"false", "no", "off"})
            if (sameName(text, word))
                return 0;
        if (const auto number = parseJetNumber(text))
            return *number != 0 ? -1 : 0;
        break;
    }
    default: break;
    }
    raise(raised::TypeMismatch);
}

// NULL and blobs are a type mismatch, so a caller that allows NULL must deal with it first. The
// limit to years 100 to 9999 is applied here to serial numbers only.
QDateTime toDate(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        const QDateTime moment = dateOfSerial(sqlite3_value_double(value));
        if (!moment.isValid() || moment.date().year() < 100 || moment.date().year() > 9999)
            raise(raised::Overflow);
        return moment;
    }
    case SQLITE_TEXT:
        if (const auto moment = wy::text::parseDateText(QString::fromStdString(textOfValue(value)).trimmed()))
            return *moment;
        break;
    default: break;
    }
    raise(raised::TypeMismatch);
}

namespace {

// A text already written "yyyy-MM-dd", of a date that exists, reads back as
// itself: a date a statement stores for every row it writes (a payment date)
// is then taken as it stands instead of parsed and written again.
bool isStoredDateText(sqlite3_value* value)
{
    // The length is settled first, so the fixed positions read below all lie within the text.
    if (sqlite3_value_type(value) != SQLITE_TEXT || sqlite3_value_bytes(value) != 10)
        return false;
    const unsigned char* t = sqlite3_value_text(value);
    const auto digits = [&](int from, int count) {
        int n = 0;
        for (int i = from; i < from + count; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return -1;
            n = n * 10 + (t[i] - '0');
        }
        return n;
    };
    const int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
    // A part that is not all digits came back as -1 and fails here. "2024-02-30" has the right
    // shape but is no real date, so it goes to the full parser.
    return t[4] == '-' && t[7] == '-' && year > 0 && month >= 0 && day >= 0 && QDate(year, month, day).isValid();
}

} // namespace

std::string toDateText(sqlite3_value* value)
{
    if (isStoredDateText(value))
        return std::string(reinterpret_cast<const char*>(sqlite3_value_text(value)), 10);
    return wy::text::dateTimeText(toDate(value)).toStdString();
}

} // namespace wy::db::dialect
