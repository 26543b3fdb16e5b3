#include "platform/db/sqlite/kept_cells.h"

#include "platform/db/kept_cells.h"
#include "platform/db/row_digest.h"
#include "platform/text/currency.h"
#include "platform/text/numbers.h"
#include "platform/text/utf8_text.h"

#include <QDate>

#include <sqlite3.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace wy::db {
namespace {

// Each check below takes a cell that is not Null.

// A real zero with its sign, which a copy writes as zero (the engines' writers give a zero no sign): a cell
// the value copy does not write as stored.
bool signedZero(double real)
{
    return real == 0 && std::signbit(real);
}

bool wholeWithin(sqlite3_value* cell, int type, std::int64_t lowest, std::int64_t highest)
{
    if (type != SQLITE_INTEGER)
        return false;
    const std::int64_t whole = sqlite3_value_int64(cell);
    return whole >= lowest && whole <= highest;
}

bool realWithin(sqlite3_value* cell, int type, double largest)
{
    if (type == SQLITE_INTEGER)
        return true;
    const double real = sqlite3_value_double(cell);
    return type == SQLITE_FLOAT && std::isfinite(real) && std::fabs(real) <= largest && !signedZero(real);
}

// As Currency::fromDouble reads a Double that is an exact ten-thousandth, within what a file keeps exactly:
// ticks receives its ten-thousandths.
bool money(sqlite3_value* cell, int type, std::int64_t& ticks)
{
    using text::Currency;
    if (type == SQLITE_INTEGER) {
        const std::int64_t whole = sqlite3_value_int64(cell);
        if (!text::withinEitherWay(whole, Currency::DoubleExactTicks / Currency::Scale))
            return false;
        ticks = whole * Currency::Scale;
        return true;
    }
    if (type != SQLITE_FLOAT)
        return false;
    const double real = sqlite3_value_double(cell);
    if (signedZero(real))
        return false;
    const double scaled = real * Currency::Scale;
    if (!(std::fabs(scaled) <= double(Currency::DoubleExactTicks)))
        return false;
    ticks = std::llround(scaled);
    return double(ticks) / Currency::Scale == real;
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
bool date(const unsigned char* text, int size)
{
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

// Whether the text cell is a date as the program writes it, folded then as
// the day and time the reader's value of it gives.
bool foldedDate(RowDigest& digest, sqlite3_value* cell)
{
    const unsigned char* text = sqlite3_value_text(cell);
    const int size = sqlite3_value_bytes(cell);
    if (!date(text, size))
        return false;
    const QDate day(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2));
    const int second = size == 19 ? digits(text, 11, 2) * 3600 + digits(text, 14, 2) * 60 + digits(text, 17, 2) : 0;
    digest.date(day.toJulianDay(), std::int64_t(second) * 1000);
    return true;
}

// Whether the cell is as its kind asks (Null where the column allows it), folded then as the value a field of
// its kind reads of it: each cell's type asked once, each check's work the fold's too.
bool folded(RowDigest& digest, char kind, bool required, sqlite3_value* cell)
{
    const int type = sqlite3_value_type(cell);
    if (type == SQLITE_NULL) {
        digest.noValue();
        return !required;
    }
    switch (KeptCell(kind)) {
    case KeptCell::Money: {
        std::int64_t ticks = 0;
        if (!money(cell, type, ticks))
            return false;
        digest.ticks(ticks);
        return true;
    }
    case KeptCell::SmallWhole:
        if (!wholeWithin(cell, type, -32768, 32767))
            return false;
        break;
    case KeptCell::Whole:
        if (!wholeWithin(cell, type, INT32_MIN, INT32_MAX))
            return false;
        break;
    case KeptCell::Byte:
        if (!wholeWithin(cell, type, 0, 255))
            return false;
        break;
    case KeptCell::YesNo:
        if (!wholeWithin(cell, type, -1, 0))
            return false;
        break;
    case KeptCell::Single:
    case KeptCell::Real:
        if (!realWithin(cell, type, KeptCell(kind) == KeptCell::Single ? FLT_MAX : DBL_MAX))
            return false;
        digest.real(sqlite3_value_double(cell));
        return true;
    case KeptCell::Date: return type == SQLITE_TEXT && foldedDate(digest, cell);
    case KeptCell::Bytes:
        if (type != SQLITE_BLOB)
            return false;
        digest.bytes(sqlite3_value_blob(cell), std::size_t(sqlite3_value_bytes(cell)));
        return true;
    case KeptCell::NoBytes:
        if (type == SQLITE_BLOB)
            return false;
        if (type == SQLITE_FLOAT) {
            if (signedZero(sqlite3_value_double(cell)))
                return false;
            digest.real(sqlite3_value_double(cell));
            return true;
        }
        break;
    case KeptCell::Text: {
        if (type == SQLITE_INTEGER)
            break;
        if (type != SQLITE_TEXT)
            return false;
        // Its digits, as a text column's whole number is read, and any other text without U+0000.
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(cell));
        const int size = sqlite3_value_bytes(cell);
        if (std::memchr(text, 0, std::size_t(size)) != nullptr)
            return false;
        break;
    }
    default: return false;
    }
    // A whole number (of a text column as its digits), or a text: one SQLite was given as bytes that are
    // no UTF-8 is the value copy's to refuse.
    if (type == SQLITE_INTEGER && KeptCell(kind) != KeptCell::Text) {
        digest.whole(sqlite3_value_int64(cell));
        return true;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(cell));
    const int size = sqlite3_value_bytes(cell);
    if (type == SQLITE_TEXT && !text::isUtf8({text, std::size_t(size)}))
        return false;
    digest.utf8Text(text, size);
    return true;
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
    int at = 0;
    for (int i = first; i < count; ++i) {
        if (at >= known) {
            sqlite3_result_null(context);
            return;
        }
        const char kind = kinds[at++];
        const bool required = at < known && kinds[at] == KeptCellRequired;
        at += required ? 1 : 0;
        if (!folded(digest, kind, required, values[i])) {
            sqlite3_result_null(context);
            return;
        }
    }
    if (at != known)
        sqlite3_result_null(context);
    else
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
