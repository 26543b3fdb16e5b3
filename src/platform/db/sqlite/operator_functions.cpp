/*
 * Gives SQLite the arithmetic, logical, text, date and conversion operators with Jet's rules for
 * Null, rounding and overflow. Each body runs as a lambda inside guarded() and reports a bad
 * operand or result through raise(). Operands are read by their SQLite type, with texts converted
 * on the way, and Null is generally settled before any conversion. The table at the end ties each
 * body to its SQL name and argument count, and registration walks that table for one connection.
 * The only thing kept between calls is the compiled Like pattern, which SQLite holds.
 */
#include "platform/db/sqlite/operator_functions.h"
#include "platform/db/dialect/dialect_error.h"
#include "platform/db/dialect/jet_dates.h"
#include "platform/db/dialect/like_pattern.h"
#include "platform/db/sqlite/jet_conversions.h"
#include "platform/db/sqlite/sql_arguments.h"
#include "platform/text/currency.h"
#include "platform/text/dates.h"
#include "platform/text/decimal_digits.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"
#include "platform/text/text_limits.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <sqlite3.h>

namespace wy::db::dialect {

namespace {

// Callers test this before they read an operand, so Null wins over a conversion error: Null
// divided by a text that is no number is Null, not a type mismatch.
bool anyNull(int count, sqlite3_value** values)
{
    for (int i = 0; i < count; ++i)
        if (sqlite3_value_type(values[i]) == SQLITE_NULL)
            return true;
    return false;
}

// A number for the bitwise and integer operators: rounded half-even.
long long wholeOf(sqlite3_value* value)
{
    if (sqlite3_value_type(value) == SQLITE_INTEGER)
        return sqlite3_value_int64(value);
    // The limits are half the 64-bit range. As a Double the largest long long rounds up to 2^63,
    // which no longer fits the type, while its half rounds to 2^62, which does. Values stored as
    // integers return above and keep all 64 bits.
    return toWholeNumber(numberOfValue(value), std::numeric_limits<long long>::min() / 2,
                         std::numeric_limits<long long>::max() / 2);
}

// Null, whole numbers and Doubles keep their type; anything else must convert and comes back as a
// Double.
void number(sqlite3_context* context, int, sqlite3_value** v)
{
    guarded(context, [&] {
        const int type = sqlite3_value_type(v[0]);
        if (type == SQLITE_NULL || type == SQLITE_INTEGER || type == SQLITE_FLOAT)
            sqlite3_result_value(context, v[0]);
        else
            sqlite3_result_double(context, numberOfValue(v[0]));
    });
}

// "+": two texts join, otherwise numbers add (a text must read as a number).
void add(sqlite3_context* context, int count, sqlite3_value** v)
{
    guarded(context, [&] {
        if (anyNull(count, v)) {
            sqlite3_result_null(context);
            return;
        }
        const int a = sqlite3_value_type(v[0]), b = sqlite3_value_type(v[1]);
        if (a == SQLITE_TEXT && b == SQLITE_TEXT) {
            setTextResult(context, textOfValue(v[0]) + textOfValue(v[1]));
            return;
        }
        // Whole numbers stay whole while the sum fits 64 bits. When it does not, the addition is
        // done again in Doubles below, so 9223372036854775807 + 1 gives about 9.22e18 instead of
        // wrapping. A text beside a number also ends there.
        long long sum = 0;
        if (a == SQLITE_INTEGER && b == SQLITE_INTEGER
            && !__builtin_add_overflow(sqlite3_value_int64(v[0]), sqlite3_value_int64(v[1]), &sum)) {
            sqlite3_result_int64(context, sum);
            return;
        }
        sqlite3_result_double(context, numberOfValue(v[0]) + numberOfValue(v[1]));
    });
}

// A Double beyond its range is "Overflow", never an infinity.
double checkedFinite(double x)
{
    // This is false for NaN as well as for the infinities, so a NaN is reported as Overflow too.
    if (!std::isfinite(x))
        raise(raised::Overflow);
    return x;
}

// The result of SQLite's own arithmetic on Doubles, checked.
void finite(sqlite3_context* context, int, sqlite3_value** v)
{
    guarded(context, [&] {
        // Only a Double can be infinite, so every other type, Null included, passes unchanged.
        if (sqlite3_value_type(v[0]) == SQLITE_FLOAT)
            sqlite3_result_double(context, checkedFinite(sqlite3_value_double(v[0])));
        else
            sqlite3_result_value(context, v[0]);
    });
}

// The result of SQLite's own arithmetic on whole numbers, checked: past 64
// bits SQLite gives a Double, which a Long read of it would clamp.
void checkedWhole(sqlite3_context* context, int, sqlite3_value** v)
{
    guarded(context, [&] {
        constexpr double Beyond = 9223372036854775808.0; // 2^63: a whole result at -2^63 is no Double
        // A Double below 2^63 in size passes as it is. SQLite's 9223372036854775807 + 1 arrives as
        // the Double 2^63 and is refused.
        if (sqlite3_value_type(v[0]) == SQLITE_FLOAT && std::fabs(sqlite3_value_double(v[0])) >= Beyond)
            raise(raised::Overflow);
        sqlite3_result_value(context, v[0]);
    });
}

// The result of SQLite's own arithmetic on money, checked.
void checkedMoney(sqlite3_context* context, int, sqlite3_value** v)
{
    guarded(context, [&] {
        const int type = sqlite3_value_type(v[0]);
        // The whole-number limit is 9223372036854775807 / 10000 without its fraction, so a whole
        // amount within it still fits 64 bits when counted in ten-thousandths. Doubles can carry
        // that fraction and go through the range test made for them.
        if ((type == SQLITE_INTEGER && !wy::text::withinEitherWay(sqlite3_value_int64(v[0]), 922337203685477LL))
            || (type == SQLITE_FLOAT && !withinCurrencyRange(sqlite3_value_double(v[0]))))
            raise(raised::Overflow);
        sqlite3_result_value(context, v[0]);
    });
}

// acc_money_kept(money, column): money converted for a Currency column, which
// a file keeps as a Double, exact to the ten-thousandth only under 100 billion.
void keptMoney(sqlite3_context* context, int, sqlite3_value** v)
{
    guarded(context, [&] {
        // DoubleExactTicks counts ten-thousandths, so dividing by Scale gives the same limit in
        // whole units for integer values. A Double becomes Currency first, because its decimals
        // count toward the limit. The second argument is read only to build the error.
        constexpr long long WholeUnitsKept = wy::text::Currency::DoubleExactTicks / wy::text::Currency::Scale;
        const int type = sqlite3_value_type(v[0]);
        if ((type == SQLITE_INTEGER && !wy::text::withinEitherWay(sqlite3_value_int64(v[0]), WholeUnitsKept))
            || (type == SQLITE_FLOAT
                && !wy::text::Currency::fromDouble(sqlite3_value_double(v[0])).heldExactlyByDouble()))
            raise(raised::moneyBeyondFile(textOfValue(v[1])));
        sqlite3_result_value(context, v[0]);
    });
}

// The result is a Double even for two whole numbers: 7 / 2 gives 3.5.
void divide(sqlite3_context* context, int count, sqlite3_value** v)
{
    guarded(context, [&] {
        if (anyNull(count, v)) {
            sqlite3_result_null(context);
            return;
        }
        const double a = numberOfValue(v[0]), b = numberOfValue(v[1]);
        // Tested before dividing, because a / 0 in Doubles is an infinity or NaN and would be
        // reported as Overflow instead.
        if (b == 0)
            raise(raised::DivisionByZero);
        sqlite3_result_double(context, checkedFinite(a / b));
    });
}

// One body serves both the integer quotient and the remainder. Operands are rounded half-even
// before the division, and the quotient is cut toward zero: 7.5 by 2 becomes 8 by 2 and gives 4.
// The remainder takes the sign of the left operand, so -7 by 3 leaves -1.
template <bool Modulo>
void integerDivide(sqlite3_context* context, int count, sqlite3_value** v)
{
    guarded(context, [&] {
        if (anyNull(count, v)) {
            sqlite3_result_null(context);
            return;
        }
        const long long a = wholeOf(v[0]), b = wholeOf(v[1]);
        if (b == 0)
            raise(raised::DivisionByZero);
        // The lowest long long has no positive counterpart, so both / and % of it by -1 are
        // undefined in C++ and must not be reached. Here the quotient is a plain negation, with
        // that one value raising Overflow, and the remainder is 0 whatever the left operand.
        if (b == -1) {
            if (!Modulo && a == std::numeric_limits<long long>::min())
                raise(raised::Overflow);
            sqlite3_result_int64(context, Modulo ? 0 : -a);
            return;
        }
        sqlite3_result_int64(context, Modulo ? a % b : a / b);
    });
}

void power(sqlite3_context* context, int count, sqlite3_value** v)
{
    guarded(context, [&] {
        if (anyNull(count, v)) {
            sqlite3_result_null(context);
            return;
        }
        const double base = numberOfValue(v[0]), exponent = numberOfValue(v[1]);
        // Neither case has a finite real result, and pow would answer with NaN or an infinity that
        // the check below reports as Overflow. So -8 to the power 0.5 is an invalid call, while -2
        // to the power 3 goes through and gives -8.
        if ((base < 0 && exponent != std::trunc(exponent)) || (base == 0 && exponent < 0))
            raise(raised::InvalidCall);
        const double result = std::pow(base, exponent);
        if (!std::isfinite(result))
            raise(raised::Overflow);
        sqlite3_result_double(context, result);
    });
}

// VB's logical operators on numbers work bit by bit. With one operand Null
// the result is known only where the other operand decides it alone: Null And
// 0 is 0, Null Or -1 is -1, 0 Imp Null and Null Imp -1 are -1; otherwise Null
// (Xor and Eqv without reading the other operand).
struct BitwiseOperator {
    // Called only with both operands present and already read as whole numbers.
    long long (*apply)(long long a, long long b);
    // Reads the other operand only where it may decide.
    std::optional<long long> (*withNull)(sqlite3_value* other, bool otherIsLeft);
};

// For Xor and Eqv, changing a bit of the missing operand changes that bit of the result whatever
// the other operand holds, so nothing can be known.
std::optional<long long> neverDecided(sqlite3_value*, bool)
{
    return std::nullopt;
}

// Any set bit in the present operand leaves the result open, so 5 And Null is Null.
constexpr BitwiseOperator BitwiseAnd{
    [](long long a, long long b) { return a & b; },
    [](sqlite3_value* other, bool) { return wholeOf(other) == 0 ? std::optional(0LL) : std::nullopt; }};
// Only -1 has all bits set; a single clear bit leaves the result open, so 1 Or Null is Null.
constexpr BitwiseOperator BitwiseOr{
    [](long long a, long long b) { return a | b; },
    [](sqlite3_value* other, bool) { return wholeOf(other) == -1 ? std::optional(-1LL) : std::nullopt; }};
constexpr BitwiseOperator BitwiseXor{[](long long a, long long b) { return a ^ b; }, &neverDecided};
// The complement of Xor sets the bits in which the operands agree: 5 Eqv 3 is ~6, which is -7.
constexpr BitwiseOperator BitwiseEqv{[](long long a, long long b) { return ~(a ^ b); }, &neverDecided};
constexpr BitwiseOperator BitwiseImp{[](long long a, long long b) { return ~a | b; },
                                     [](sqlite3_value* other, bool otherIsLeft) {
                                         // In ~a | b a left 0 inverts to all ones and a right -1
                                         // is all ones already, so either one sets every bit
                                         // whatever the missing operand is. The deciding value
                                         // therefore depends on the side the present operand
                                         // stands on.
                                         return wholeOf(other) == (otherIsLeft ? 0 : -1) ? std::optional(-1LL)
                                                                                         : std::nullopt;
                                     }};

// The operator is a template argument, so each instantiation is a plain function whose address
// fits the table below.
template <const BitwiseOperator& Op>
void bitwise(sqlite3_context* context, int, sqlite3_value** v)
{
    guarded(context, [&] {
        const bool nullA = sqlite3_value_type(v[0]) == SQLITE_NULL, nullB = sqlite3_value_type(v[1]) == SQLITE_NULL;
        if (nullA && nullB) {
            sqlite3_result_null(context);
            return;
        }
        if (nullA || nullB) {
            // When the right operand is Null the present one is the left, so nullB doubles as
            // otherIsLeft. For 0 Imp Null the present 0 is compared with 0 and gives -1; for Null
            // Imp 0 it is compared with -1 and the result is Null.
            if (const auto decided = Op.withNull(nullA ? v[1] : v[0], nullB))
                sqlite3_result_int64(context, *decided);
            else
                sqlite3_result_null(context);
            return;
        }
        const long long a = wholeOf(v[0]); // the left operand's error first
        sqlite3_result_int64(context, Op.apply(a, wholeOf(v[1])));
    });
}

// Inverting every bit turns n into -n - 1. This swaps -1 and 0, the two Yes/No values, but Not 1
// is -2, which is still non-zero.
void bitwiseNot(sqlite3_context* context, int, sqlite3_value** v)
{
    guarded(context, [&] {
        if (sqlite3_value_type(v[0]) == SQLITE_NULL)
            sqlite3_result_null(context);
        else
            sqlite3_result_int64(context, ~wholeOf(v[0]));
    });
}

// "&": Null counts as "" unless every operand is Null.
void concatenate(sqlite3_context* context, int count, sqlite3_value** v)
{
    guarded(context, [&] {
        std::string text;
        bool allNull = true;
        // Runs across all operands and is tested before each part is appended, so the joined text
        // never grows past the limit. It counts characters, not bytes: a two-byte letter counts
        // once.
        long long characters = 0;
        for (int i = 0; i < count; ++i) {
            if (sqlite3_value_type(v[i]) == SQLITE_NULL)
                continue;
            allNull = false;
            const std::string part = textOfValue(v[i]);
            // UTF-8: every byte but a continuation byte begins a character.
            characters += std::count_if(part.begin(), part.end(), [](char c) { return (c & 0xC0) != 0x80; });
            if (characters > wy::text::LongestBuiltText)
                raise(raised::InvalidCall);
            text += part;
        }
        if (allNull)
            sqlite3_result_null(context);
        else
            setTextResult(context, text);
    });
}

void like(sqlite3_context* context, int count, sqlite3_value** v)
{
    guarded(context, [&] {
        if (anyNull(count, v)) {
            sqlite3_result_null(context);
            return;
        }
        // SQLite can keep this data from row to row while the pattern argument is constant in the
        // statement, so a literal pattern is compiled once. A pattern that changes per row is
        // compiled again each time.
        auto* pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(context, 1));
        if (!pattern) {
            pattern = new LikePattern(QString::fromStdString(textOfValue(v[1])));
            sqlite3_set_auxdata(context, 1, pattern, [](void* p) { delete static_cast<LikePattern*>(p); });
            // From the call above SQLite owns the pattern and may delete it at once, for instance
            // when memory runs out. The local pointer may then dangle, so it is fetched again, and
            // null means the pattern was not kept.
            pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(context, 1));
            if (!pattern) {
                sqlite3_result_error_nomem(context);
                return;
            }
        }
        sqlite3_result_int(context, pattern->matches(QString::fromStdString(textOfValue(v[0]))) ? 1 : 0);
    });
}

// acc_cv(type, value): the value converted for a column of the ADO type.
void convert(sqlite3_context* context, int, sqlite3_value** v)
{
    guarded(context, [&] {
        const int code = sqlite3_value_int(v[0]);
        sqlite3_value* value = v[1];
        const int type = sqlite3_value_type(value);
        // Stands before the Null test on purpose of order: toYesNo receives a Null as well, and as
        // it returns an int, this type never yields Null. For the other types Null stays Null.
        if (code == 11) {
            sqlite3_result_int(context, toYesNo(value));
            return;
        }
        if (type == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
        switch (code) {
        case 202:
            // Numbers are written out as text; texts and blobs pass unchanged.
            if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
                setTextResult(context, textOfValue(value));
            else
                sqlite3_result_value(context, value);
            return;
        case 7: setTextResult(context, toDateText(value)); return;
        case 6:
            // A whole amount in range needs no rounding and stays an integer, which avoids a
            // detour through Double. Everything else is rounded and range-checked by toCurrency.
            if (type == SQLITE_INTEGER && wy::text::withinEitherWay(sqlite3_value_int64(value), 922337203685477LL))
                sqlite3_result_value(context, value);
            else
                sqlite3_result_double(context, toCurrency(value));
            return;
        case 5:
        case 131: sqlite3_result_double(context, numberOfValue(value)); return;
        case 4: sqlite3_result_double(context, toSingle(numberOfValue(value))); return;
        // For this type and the next two, rounding comes before the range test. With the limits 0
        // and 255, 255.4 is stored as 255, but 255.5 rounds to 256 and overflows.
        case 3: sqlite3_result_int64(context, toWholeNumber(numberOfValue(value), -2147483648LL, 2147483647LL)); return;
        case 2: sqlite3_result_int64(context, toWholeNumber(numberOfValue(value), -32768, 32767)); return;
        case 17: sqlite3_result_int64(context, toWholeNumber(numberOfValue(value), 0, 255)); return;
        // A type code without a case here leaves the value as it is and raises no error.
        default: sqlite3_result_value(context, value);
        }
    });
}

// acc_rounded_format(value, pattern, thenVal): Format(value, pattern) for a
// pattern of decimals ("0", "0.", "0.00"), where the text is read back as a
// number at once (stored in a number column, or by Val when thenVal is 1). A
// number is rounded as Format rounds it and given as the number its text reads
// back as, without the text; any other value takes Format's own way.
void roundedFormat(sqlite3_context* context, int, sqlite3_value** v)
{
    guarded(context, [&] {
        const int type = sqlite3_value_type(v[0]);
        if (type == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
        // There are no decimals to round, so the pattern is not read.
        if (type == SQLITE_INTEGER) {
            sqlite3_result_double(context, double(sqlite3_value_int64(v[0])));
            return;
        }
        // The translator writes the pattern as a literal.
        const std::string_view pattern(reinterpret_cast<const char*>(sqlite3_value_text(v[1])),
                                       std::size_t(sqlite3_value_bytes(v[1])));
        if (type == SQLITE_FLOAT) {
            // The decimals are the characters after the point: "0.00" has size 4 and its point at
            // 1, which gives 2, while "0." and "0" both give 0.
            const std::size_t point = pattern.find('.');
            const int decimals = point == std::string_view::npos ? 0 : int(pattern.size() - point - 1);
            // Halves go away from zero here, unlike the half-even rounding in acc_cv: 2.5 with the
            // pattern "0" gives 3, where a whole-number column would get 2.
            sqlite3_result_double(context,
                                  wy::text::DecimalDigits::fromDouble(sqlite3_value_double(v[0]))
                                      .rounded(decimals, wy::text::Rounding::HalfAwayFromZero)
                                      .toDouble());
            return;
        }
        // Covers the value alone; the pattern and thenVal are read directly from v.
        const Arguments arguments(1, v);
        const wy::text::Value formatted =
            wy::text::format(arguments.value(0), QString::fromUtf8(pattern.data(), qsizetype(pattern.size())));
        // Without thenVal the formatted result is returned as it stands. With it the text is read
        // as a number, and Null is kept apart so that it stays Null.
        if (sqlite3_value_int(v[2]) == 0)
            setResult(context, formatted);
        else if (formatted.isNull())
            sqlite3_result_null(context);
        else
            sqlite3_result_double(context, wy::text::val(formatted.toText()));
    });
}

// A date plus a number of days (fractions are times of day).
void dateAdd(sqlite3_context* context, int count, sqlite3_value** v)
{
    guarded(context, [&] {
        if (anyNull(count, v)) {
            sqlite3_result_null(context);
            return;
        }
        const double serial = serialOfDate(toDate(v[0])) + numberOfValue(v[1]);
        // The negated comparison also catches NaN, which fails every comparison. It keeps huge
        // serials away from the date conversion and is deliberately wider than the valid dates, as
        // the last day of 9999 is serial 2958465; the year test below sets the exact limits.
        if (!(std::fabs(serial) < 3e6))
            raise(raised::Overflow);
        const QDateTime result = dateOfSerial(serial);
        if (result.date().year() < 100 || result.date().year() > 9999)
            raise(raised::Overflow);
        setTextResult(context, wy::text::dateTimeText(result));
    });
}

// The left date less the right one in days, with times of day as fractions: noon on 2 January 2000
// less midnight on 1 January 2000 gives 1.5.
void dateDiff(sqlite3_context* context, int count, sqlite3_value** v)
{
    guarded(context, [&] {
        if (anyNull(count, v))
            sqlite3_result_null(context);
        else
            sqlite3_result_double(context, serialOfDate(toDate(v[0])) - serialOfDate(toDate(v[1])));
    });
}

struct OperatorFunction {
    const char* name;
    // SQLite refuses a call with a different number of arguments, which is why the bodies index v
    // without checking count. A change here must be matched in the body; -1 accepts any number.
    int arguments;
    void (*body)(sqlite3_context*, int, sqlite3_value**);
};

constexpr OperatorFunction operators[] = {
    {"acc_num", 1, number},
    {"acc_finite", 1, finite},
    {"acc_money_checked", 1, checkedMoney},
    {"acc_whole_checked", 1, checkedWhole},
    {"acc_money_kept", 2, keptMoney},
    {"acc_add", 2, add},
    {"acc_div", 2, divide},
    {"acc_idiv", 2, integerDivide<false>},
    {"acc_mod", 2, integerDivide<true>},
    {"acc_pow", 2, power},
    {"acc_and", 2, bitwise<BitwiseAnd>},
    {"acc_or", 2, bitwise<BitwiseOr>},
    {"acc_xor", 2, bitwise<BitwiseXor>},
    {"acc_eqv", 2, bitwise<BitwiseEqv>},
    {"acc_imp", 2, bitwise<BitwiseImp>},
    {"acc_not", 1, bitwiseNot},
    {"acc_cat", -1, concatenate},
    {"acc_like", 2, like},
    {"acc_cv", 2, convert},
    {"acc_rounded_format", 3, roundedFormat},
    {"acc_date_add", 2, dateAdd},
    {"acc_date_diff", 2, dateDiff},
};

} // namespace

void registerOperatorFunctions(sqlite3* db)
{
    // Deterministic lets SQLite reuse a result for equal arguments, so no body may depend on the
    // clock or other changing state. Innocuous allows the functions in views and triggers even
    // where the schema is not trusted.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (const OperatorFunction& f : operators)
        sqlite3_create_function_v2(db, f.name, f.arguments, flags, nullptr, f.body, nullptr, nullptr, nullptr);
}

} // namespace wy::db::dialect
