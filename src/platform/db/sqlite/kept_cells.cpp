#include "platform/db/sqlite/kept_cells.h"

#include "platform/db/kept_cells.h"
#include "platform/db/row_digest.h"
#include "platform/text/currency.h"

#include <QDate>

#include <sqlite3.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace wy::db {
namespace {

bool wholeWithin(sqlite3_value* cell, std::int64_t lowest, std::int64_t highest)
{
    if (sqlite3_value_type(cell) != SQLITE_INTEGER)
        return false;
    const std::int64_t whole = sqlite3_value_int64(cell);
    return whole >= lowest && whole <= highest;
}

bool realWithin(sqlite3_value* cell, double largest)
{
    const int type = sqlite3_value_type(cell);
    if (type == SQLITE_INTEGER)
        return true;
    const double real = sqlite3_value_double(cell);
    return type == SQLITE_FLOAT && std::isfinite(real) && std::fabs(real) <= largest;
}

// As Currency::fromDouble reads a Double that is an exact ten-thousandth, within what a file keeps exactly.
bool money(sqlite3_value* cell)
{
    using text::Currency;
    const int type = sqlite3_value_type(cell);
    if (type == SQLITE_INTEGER)
        return std::llabs(sqlite3_value_int64(cell)) <= Currency::DoubleExactTicks / Currency::Scale;
    if (type != SQLITE_FLOAT)
        return false;
    const double real = sqlite3_value_double(cell);
    const double scaled = real * Currency::Scale;
    if (!(std::fabs(scaled) <= double(Currency::DoubleExactTicks)))
        return false;
    return double(std::llround(scaled)) / Currency::Scale == real;
}

int digits(const unsigned char* text, int from, int count)
{
    int number = 0;
    for (int i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        number = number * 10 + (text[i] - '0');
    }
    return number;
}

// The texts the program writes of a date (text::dateTimeText): the day alone at midnight.
bool date(sqlite3_value* cell)
{
    if (sqlite3_value_type(cell) != SQLITE_TEXT)
        return false;
    const unsigned char* text = sqlite3_value_text(cell);
    const int size = sqlite3_value_bytes(cell);
    const bool timed = size == 19;
    if ((size != 10 && !timed) || text[4] != '-' || text[7] != '-'
        || (timed && (text[10] != ' ' || text[13] != ':' || text[16] != ':')))
        return false;
    const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    if (year < 100 || month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > days[month - 1] + (month == 2 && leap ? 1 : 0))
        return false;
    if (!timed)
        return true;
    const int hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60
        && hour + minute + second > 0;
}

bool text(sqlite3_value* cell)
{
    const int type = sqlite3_value_type(cell);
    if (type == SQLITE_INTEGER)
        return true;
    if (type != SQLITE_TEXT)
        return false;
    const void* bytes = sqlite3_value_text(cell);
    return std::memchr(bytes, 0, std::size_t(sqlite3_value_bytes(cell))) == nullptr;
}

bool kept(char kind, sqlite3_value* cell)
{
    if (sqlite3_value_type(cell) == SQLITE_NULL)
        return true;
    switch (KeptCell(kind)) {
    case KeptCell::NoBytes: return sqlite3_value_type(cell) != SQLITE_BLOB;
    case KeptCell::Money: return money(cell);
    case KeptCell::SmallWhole: return wholeWithin(cell, -32768, 32767);
    case KeptCell::Whole: return wholeWithin(cell, INT32_MIN, INT32_MAX);
    case KeptCell::Byte: return wholeWithin(cell, 0, 255);
    case KeptCell::YesNo: return wholeWithin(cell, -1, 0);
    case KeptCell::Single: return realWithin(cell, FLT_MAX);
    case KeptCell::Real: return realWithin(cell, DBL_MAX);
    case KeptCell::Date: return date(cell);
    case KeptCell::Text: return text(cell);
    case KeptCell::Bytes: return sqlite3_value_type(cell) == SQLITE_BLOB;
    }
    return false;
}

// The date's day and time as the reader's value of a kept date text gives them.
void foldDate(RowDigest& digest, const unsigned char* text, int size)
{
    const QDate day(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2));
    const int second = size == 19 ? digits(text, 11, 2) * 3600 + digits(text, 14, 2) * 60 + digits(text, 17, 2) : 0;
    digest.date(day.toJulianDay(), std::int64_t(second) * 1000);
}

// A kept cell folded as the value a field of its kind reads of it.
void fold(RowDigest& digest, char kind, sqlite3_value* cell)
{
    const int type = sqlite3_value_type(cell);
    if (type == SQLITE_NULL) {
        digest.noValue();
        return;
    }
    switch (KeptCell(kind)) {
    case KeptCell::Money:
        if (type == SQLITE_FLOAT)
            digest.ticks(text::Currency::fromDouble(sqlite3_value_double(cell)).ticks());
        else
            digest.whole(sqlite3_value_int64(cell));
        return;
    case KeptCell::Single:
    case KeptCell::Real: digest.real(sqlite3_value_double(cell)); return;
    case KeptCell::Date: foldDate(digest, sqlite3_value_text(cell), sqlite3_value_bytes(cell)); return;
    case KeptCell::Bytes: digest.bytes(sqlite3_value_blob(cell), std::size_t(sqlite3_value_bytes(cell))); return;
    case KeptCell::NoBytes:
        if (type == SQLITE_FLOAT) {
            digest.real(sqlite3_value_double(cell));
            return;
        }
        break;
    case KeptCell::SmallWhole:
    case KeptCell::Whole:
    case KeptCell::Byte:
    case KeptCell::YesNo:
    case KeptCell::Text: break;
    }
    // A whole number, or a text (of a text column also a whole number, as its digits).
    if (type == SQLITE_INTEGER && KeptCell(kind) != KeptCell::Text)
        digest.whole(sqlite3_value_int64(cell));
    else
        digest.utf8Text(reinterpret_cast<const char*>(sqlite3_value_text(cell)), sqlite3_value_bytes(cell));
}

// acc_row_digest(kinds, c1, …) and acc_row_digest_on(prior, kinds, c1, …):
// the row's digest state after its cells, Null where one is not kept.
void rowDigest(sqlite3_context* context, int count, sqlite3_value** values)
{
    const bool resumed = sqlite3_user_data(context) != nullptr;
    if (resumed && sqlite3_value_type(values[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    RowDigest digest = resumed ? RowDigest::resumed(std::uint64_t(sqlite3_value_int64(values[0]))) : RowDigest();
    const int first = resumed ? 2 : 1;
    const auto* kinds = reinterpret_cast<const char*>(sqlite3_value_text(values[first - 1]));
    const int known = kinds ? sqlite3_value_bytes(values[first - 1]) : 0;
    if (count - first != known) {
        sqlite3_result_null(context);
        return;
    }
    for (int i = first; i < count; ++i) {
        const char kind = kinds[i - first];
        if (!kept(kind, values[i])) {
            sqlite3_result_null(context);
            return;
        }
        fold(digest, kind, values[i]);
    }
    sqlite3_result_int64(context, std::int64_t(digest.state()));
}

// acc_rows_digest(state): the sum of the rows' parts, Null when a row's state is.
struct RowsDigest {
    std::uint64_t sum = 0;
    bool unkept = false;
};

void addRow(sqlite3_context* context, int, sqlite3_value** values)
{
    auto* rows = static_cast<RowsDigest*>(sqlite3_aggregate_context(context, sizeof(RowsDigest)));
    if (!rows) {
        sqlite3_result_error_nomem(context);
        return;
    }
    if (sqlite3_value_type(values[0]) != SQLITE_INTEGER)
        rows->unkept = true;
    else if (!rows->unkept)
        rows->sum += RowDigest::resumed(std::uint64_t(sqlite3_value_int64(values[0]))).endRow();
}

void rowsDigest(sqlite3_context* context)
{
    const auto* rows = static_cast<RowsDigest*>(sqlite3_aggregate_context(context, 0));
    if (rows && rows->unkept)
        sqlite3_result_null(context);
    else
        sqlite3_result_int64(context, rows ? std::int64_t(rows->sum) : 0);
}

} // namespace

void registerKeptCells(sqlite3* db)
{
    constexpr int Flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    static int resumed = 1;
    sqlite3_create_function_v2(db, "acc_row_digest", -1, Flags, nullptr, rowDigest, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "acc_row_digest_on", -1, Flags, &resumed, rowDigest, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "acc_rows_digest", 1, Flags, nullptr, nullptr, addRow, rowsDigest, nullptr);
}

} // namespace wy::db
