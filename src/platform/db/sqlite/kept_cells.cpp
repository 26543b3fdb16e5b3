#include "platform/db/sqlite/kept_cells.h"

#include "platform/db/kept_cells.h"
#include "platform/text/currency.h"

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

void firstUnkept(sqlite3_context* context, int count, sqlite3_value** values)
{
    const auto* kinds = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    const int known = kinds ? sqlite3_value_bytes(values[0]) : 0;
    for (int i = 1; i < count; ++i)
        if (i > known || !kept(kinds[i - 1], values[i])) {
            sqlite3_result_int(context, i);
            return;
        }
    sqlite3_result_int(context, 0);
}

} // namespace

void registerKeptCells(sqlite3* db)
{
    sqlite3_create_function_v2(db, "acc_first_unkept", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                               nullptr, firstUnkept, nullptr, nullptr, nullptr);
}

} // namespace wy::db
