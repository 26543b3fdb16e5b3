/*
 * Adds up money as whole ten-thousandths in a 64-bit integer, so no rounding error builds up from
 * row to row. Both aggregates share one step function, whose running total lives in SQLite's
 * per-group context, and they differ only in the final step that turns it into a Double. A total
 * past 64 bits raises Overflow.
 */
#include "platform/db/sqlite/money_aggregates.h"
#include "platform/db/dialect/dialect_error.h"
#include "platform/db/sqlite/sql_arguments.h"
#include "platform/text/currency.h"
#include <cstdint>
#include <cstdlib>
#include <sqlite3.h>

namespace wy::db::dialect {

namespace {

using wy::text::Currency;

struct MoneyTotal {
    std::int64_t ticks = 0;
    std::int64_t count = 0; // values that were not Null
};

// Each value as Jet stores it into Currency (half-even to four decimals).
void addValue(sqlite3_context* context, int, sqlite3_value** v)
{
    guarded(context, [&] {
        if (sqlite3_value_type(v[0]) == SQLITE_NULL)
            return;
        // SQLite zeroes this memory on the group's first call and no constructor runs, so all-zero
        // bytes must stay a valid empty total.
        auto* total = static_cast<MoneyTotal*>(sqlite3_aggregate_context(context, sizeof(MoneyTotal)));
        if (!total)
            throw std::bad_alloc();
        const std::int64_t ticks = Currency::fromDouble(numberOfValue(v[0])).ticks();
        if (__builtin_add_overflow(total->ticks, ticks, &total->ticks))
            raise(raised::Overflow);
        ++total->count;
    });
}

// Null when every value was Null, as SUM and AVG give.
const MoneyTotal* finalTotal(sqlite3_context* context)
{
    // Asking for 0 bytes allocates nothing, so a group whose step stored no value gives a null
    // pointer here.
    const auto* total = static_cast<const MoneyTotal*>(sqlite3_aggregate_context(context, 0));
    if (!total || total->count == 0) {
        sqlite3_result_null(context);
        return nullptr;
    }
    return total;
}

void sum(sqlite3_context* context)
{
    if (const MoneyTotal* total = finalTotal(context))
        sqlite3_result_double(context, Currency::fromTicks(total->ticks).toDouble());
}

// The mean rounded half-even to a ten-thousandth.
void average(sqlite3_context* context)
{
    const MoneyTotal* total = finalTotal(context);
    if (!total)
        return;
    std::int64_t quotient = total->ticks / total->count;
    const std::int64_t remainder = total->ticks % total->count;
    const std::uint64_t twice = 2 * std::uint64_t(std::llabs(remainder));
    // Division truncates toward zero, so the quotient moves one away from zero when the remainder
    // is over half the count, or exactly half with an odd quotient. Over 2 rows, 5 ticks stay at
    // 2, 7 go from 3 to 4, and -7 from -3 to -4.
    if (twice > std::uint64_t(total->count) || (twice == std::uint64_t(total->count) && quotient % 2 != 0))
        quotient += remainder < 0 ? -1 : 1;
    sqlite3_result_double(context, Currency::fromTicks(quotient).toDouble());
}

} // namespace

void registerMoneyAggregates(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, "acc_money_sum", 1, flags, nullptr, nullptr, addValue, sum, nullptr);
    sqlite3_create_function_v2(db, "acc_money_avg", 1, flags, nullptr, nullptr, addValue, average, nullptr);
}

} // namespace wy::db::dialect
